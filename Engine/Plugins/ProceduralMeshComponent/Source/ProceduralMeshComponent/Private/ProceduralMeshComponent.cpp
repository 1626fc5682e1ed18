/*
 * Keeps a mesh as numbered sections of vertices and index triples, and derives bounds, collision
 * triangles and render geometry from them. Creating, updating, clearing or setting a section edits
 * the stored arrays and then goes through SectionsChanged, which unites the section boxes,
 * rebuilds collision when asked and marks the render state dirty. Collision and render geometry
 * each join the sections into one list, so a section's indices are shifted past the vertices added
 * before it. A section's number is also its material slot, which is why clearing one section
 * empties it in place.
 */
#include "ProceduralMeshComponent.h"

#include "Rendering/PrimitiveRenderGeometry.h"

DEFINE_LOG_CATEGORY_STATIC(LogProceduralComponent, Log, All);

namespace
{
// The largest section number accepted; a bad index must not make the component allocate without bound.
constexpr int32 MaxSectionIndex = 4095;

// Keeps the length: no linear colours give an empty array, which ApplyVertexAttributes then leaves
// out like a missing one.
TArray<FColor> ToColors(const TArray<FLinearColor>& LinearColors, bool bSRGBConversion)
{
	TArray<FColor> Colors;
	Colors.Reserve(LinearColors.Num());
	for (const FLinearColor& Color : LinearColors)
	{
		Colors.Add(Color.ToFColor(bSRGBConversion));
	}
	return Colors;
}

// Writes the optional per-vertex arrays into the section's vertices; arrays of another length are left out.
void ApplyVertexAttributes(FProcMeshSection& Section, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FColor>& VertexColors,
						   const TArray<FProcMeshTangent>& Tangents)
{
	const int32 NumVertices = Section.ProcVertexBuffer.Num();
	for (int32 Index = 0; Index < NumVertices; ++Index)
	{
		FProcMeshVertex& Vertex = Section.ProcVertexBuffer[Index];
		// The length must match exactly: with 4 vertices, an array of 3 normals changes none of
		// them. They keep the defaults after a create and the earlier values on an update.
		if (Normals.Num() == NumVertices)
		{
			Vertex.Normal = Normals[Index];
		}
		if (UV0.Num() == NumVertices)
		{
			Vertex.UV0 = UV0[Index];
		}
		if (VertexColors.Num() == NumVertices)
		{
			Vertex.Color = VertexColors[Index];
		}
		if (Tangents.Num() == NumVertices)
		{
			Vertex.Tangent = Tangents[Index];
		}
	}
}

void UpdateSectionBox(FProcMeshSection& Section)
{
	// Starts from an invalid box, which a section without vertices keeps; SectionsChanged skips
	// such a box instead of pulling the origin into the bounds.
	Section.SectionLocalBox = FBox(ForceInit);
	for (const FProcMeshVertex& Vertex : Section.ProcVertexBuffer)
	{
		Section.SectionLocalBox += Vertex.Position;
	}
}
} // namespace

UProceduralMeshComponent::UProceduralMeshComponent()
{
}

void UProceduralMeshComponent::CreateMeshSection(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles, const TArray<FVector>& Normals,
												 const TArray<FVector2D>& UV0, const TArray<FColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents,
												 bool bCreateCollision)
{
	if (SectionIndex < 0 || SectionIndex > MaxSectionIndex)
	{
		UE_LOG(LogProceduralComponent, Warning, TEXT("CreateMeshSection: section index %d is out of range"), SectionIndex);
		return;
	}
	if (SectionIndex >= ProcMeshSections.Num())
	{
		// With sections 0 and 1 present, creating section 5 grows the array to 6 and leaves 2, 3
		// and 4 empty.
		ProcMeshSections.SetNum(SectionIndex + 1);
	}
	// Taken only after SetNum, which can move the array and would leave an earlier reference
	// dangling.
	FProcMeshSection& Section = ProcMeshSections[SectionIndex];
	// Clears the flags too, so a section that was hidden is visible again once it is created anew.
	Section.Reset();
	Section.ProcVertexBuffer.SetNum(Vertices.Num());
	for (int32 Index = 0; Index < Vertices.Num(); ++Index)
	{
		Section.ProcVertexBuffer[Index].Position = Vertices[Index];
	}
	ApplyVertexAttributes(Section, Normals, UV0, VertexColors, Tangents);
	UpdateSectionBox(Section);

	const int32 NumTriangles = Triangles.Num() / 3;
	// Counts indices, not triangles. Ten indices make 3 triangles and start this at 1; if one of
	// those triangles names a missing vertex it ends at 4, and 6 indices are kept.
	int32 Dropped = Triangles.Num() % 3;
	Section.ProcIndexBuffer.Reserve(NumTriangles * 3);
	for (int32 Triangle = 0; Triangle < NumTriangles; ++Triangle)
	{
		const int32 A = Triangles[3 * Triangle];
		const int32 B = Triangles[3 * Triangle + 1];
		const int32 C = Triangles[3 * Triangle + 2];
		// Tested while the indices are still signed: after the cast below, a negative one would be
		// a huge unsigned number.
		if (!Vertices.IsValidIndex(A) || !Vertices.IsValidIndex(B) || !Vertices.IsValidIndex(C))
		{
			Dropped += 3;
			continue;
		}
		Section.ProcIndexBuffer.Add(static_cast<uint32>(A));
		Section.ProcIndexBuffer.Add(static_cast<uint32>(B));
		Section.ProcIndexBuffer.Add(static_cast<uint32>(C));
	}
	if (Dropped > 0)
	{
		UE_LOG(LogProceduralComponent, Warning, TEXT("CreateMeshSection: %d indices of section %d name no vertex or no whole triangle and were left out"), Dropped,
			   SectionIndex);
	}
	Section.bEnableCollision = bCreateCollision;
	// Collision is rebuilt even when bCreateCollision is false, because the section replaced here
	// may have had triangles in the collision mesh that must go.
	SectionsChanged(true);
}

void UProceduralMeshComponent::CreateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles,
															 const TArray<FVector>& Normals, const TArray<FVector2D>& UV0, const TArray<FLinearColor>& VertexColors,
															 const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision, bool bSRGBConversion)
{
	CreateMeshSection(SectionIndex, Vertices, Triangles, Normals, UV0, ToColors(VertexColors, bSRGBConversion), Tangents, bCreateCollision);
}

void UProceduralMeshComponent::UpdateMeshSection(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0,
												 const TArray<FColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents)
{
	FProcMeshSection* Section = GetProcMeshSection(SectionIndex);
	if (!Section)
	{
		UE_LOG(LogProceduralComponent, Warning, TEXT("UpdateMeshSection: there is no section %d"), SectionIndex);
		return;
	}
	// The triangles stay as they are, and their indices were checked against the old vertex count,
	// so another count is refused. An empty array passes and means that the positions stay.
	if (Vertices.Num() > 0 && Vertices.Num() != Section->ProcVertexBuffer.Num())
	{
		UE_LOG(LogProceduralComponent, Warning, TEXT("UpdateMeshSection: section %d has %d vertices, not %d"), SectionIndex, Section->ProcVertexBuffer.Num(),
			   Vertices.Num());
		return;
	}
	const bool bPositionsChanged = Vertices.Num() > 0;
	for (int32 Index = 0; bPositionsChanged && Index < Vertices.Num(); ++Index)
	{
		Section->ProcVertexBuffer[Index].Position = Vertices[Index];
	}
	ApplyVertexAttributes(*Section, Normals, UV0, VertexColors, Tangents);
	if (bPositionsChanged)
	{
		UpdateSectionBox(*Section);
	}
	// Normals, UVs, colours and tangents are not part of the collision mesh, so the costly rebuild
	// happens only when positions changed in a section that collides.
	SectionsChanged(bPositionsChanged && Section->bEnableCollision);
}

void UProceduralMeshComponent::UpdateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<FVector>& Normals,
															 const TArray<FVector2D>& UV0, const TArray<FLinearColor>& VertexColors,
															 const TArray<FProcMeshTangent>& Tangents, bool bSRGBConversion)
{
	UpdateMeshSection(SectionIndex, Vertices, Normals, UV0, ToColors(VertexColors, bSRGBConversion), Tangents);
}

void UProceduralMeshComponent::ClearMeshSection(int32 SectionIndex)
{
	if (FProcMeshSection* Section = GetProcMeshSection(SectionIndex))
	{
		Section->Reset();
		SectionsChanged(true);
	}
}

void UProceduralMeshComponent::ClearAllMeshSections()
{
	ProcMeshSections.Empty();
	SectionsChanged(true);
}

void UProceduralMeshComponent::SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility)
{
	if (FProcMeshSection* Section = GetProcMeshSection(SectionIndex))
	{
		// Only drawing is affected: the bounds and the collision mesh still include a hidden
		// section, as neither looks at this flag.
		Section->bSectionVisible = bNewVisibility;
		MarkRenderStateDirty();
	}
}

bool UProceduralMeshComponent::IsMeshSectionVisible(int32 SectionIndex) const
{
	const FProcMeshSection* Section = GetProcMeshSection(SectionIndex);
	return Section && Section->bSectionVisible;
}

// The pointer leads into the section array, so it must not be kept across calls that grow or empty
// that array.
FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex)
{
	return ProcMeshSections.IsValidIndex(SectionIndex) ? &ProcMeshSections[SectionIndex] : nullptr;
}

const FProcMeshSection* UProceduralMeshComponent::GetProcMeshSection(int32 SectionIndex) const
{
	return ProcMeshSections.IsValidIndex(SectionIndex) ? &ProcMeshSections[SectionIndex] : nullptr;
}

void UProceduralMeshComponent::SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section)
{
	if (SectionIndex < 0 || SectionIndex > MaxSectionIndex)
	{
		return;
	}
	if (SectionIndex >= ProcMeshSections.Num())
	{
		ProcMeshSections.SetNum(SectionIndex + 1);
	}
	FProcMeshSection& Target = ProcMeshSections[SectionIndex];
	Target = Section;
	// The section came from outside: keep only whole triangles of existing vertices.
	TArray<uint32> Indices;
	const uint32 NumVertices = static_cast<uint32>(Target.ProcVertexBuffer.Num());
	// Stops before an incomplete triple: with 8 indices the loop reads those starting at 0 and 3,
	// and the last 2 are left out.
	for (int32 Index = 0; Index + 2 < Section.ProcIndexBuffer.Num(); Index += 3)
	{
		if (Section.ProcIndexBuffer[Index] < NumVertices && Section.ProcIndexBuffer[Index + 1] < NumVertices && Section.ProcIndexBuffer[Index + 2] < NumVertices)
		{
			Indices.Append({Section.ProcIndexBuffer[Index], Section.ProcIndexBuffer[Index + 1], Section.ProcIndexBuffer[Index + 2]});
		}
	}
	Target.ProcIndexBuffer = MoveTemp(Indices);
	// The box is computed from the vertices again, so the one the caller put into Section has no
	// effect.
	UpdateSectionBox(Target);
	SectionsChanged(true);
}

int32 UProceduralMeshComponent::GetNumMaterials() const
{
	// At least one slot per section, so that each section number is a valid slot even before a
	// material is set for it.
	return FMath::Max(ProcMeshSections.Num(), Super::GetNumMaterials());
}

UMaterialInterface* UProceduralMeshComponent::GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const
{
	// Set before the range check, so a face outside the collision mesh gives section 0 together
	// with a null material.
	SectionIndex = 0;
	if (FaceIndex < 0 || FaceIndex >= CollisionTriangles.NumTriangles())
	{
		return nullptr;
	}
	// The starts ascend, so the first one from the end that is not above the face owns it. With
	// starts 0 for section 0 and 10 for section 2, face 12 belongs to section 2 and face 9 to
	// section 0. Section 1 has no entry when it has no collision triangles.
	for (int32 Entry = CollisionSectionStarts.Num() - 1; Entry >= 0; --Entry)
	{
		if (FaceIndex >= CollisionSectionStarts[Entry].Value)
		{
			SectionIndex = CollisionSectionStarts[Entry].Key;
			return GetMaterial(SectionIndex);
		}
	}
	return nullptr;
}

const FCollisionTriangleMesh* UProceduralMeshComponent::GetCollisionTriangleMesh() const
{
	return CollisionTriangles.IsEmpty() ? nullptr : &CollisionTriangles;
}

void UProceduralMeshComponent::SectionsChanged(bool bCollisionChanged)
{
	// United from the stored section boxes rather than from all vertices, so each section's box
	// must be up to date before this is called.
	LocalBounds = FBox(ForceInit);
	for (const FProcMeshSection& Section : ProcMeshSections)
	{
		if (Section.SectionLocalBox.IsValid)
		{
			LocalBounds += Section.SectionLocalBox;
		}
	}
	if (bCollisionChanged)
	{
		RebuildCollision();
	}
	UpdateBounds();
	MarkRenderStateDirty();
}

void UProceduralMeshComponent::RebuildCollision()
{
	TArray<FVector> Vertices;
	TArray<int32> Indices;
	CollisionSectionStarts.Reset();
	for (int32 SectionIndex = 0; SectionIndex < ProcMeshSections.Num(); ++SectionIndex)
	{
		const FProcMeshSection& Section = ProcMeshSections[SectionIndex];
		if (!Section.bEnableCollision || Section.ProcIndexBuffer.Num() == 0)
		{
			continue;
		}
		// The triangles gathered so far are the face index at which this section starts;
		// GetMaterialFromCollisionFaceIndex relies on the entries being added in this ascending
		// order.
		CollisionSectionStarts.Add(TPair<int32, int32>(SectionIndex, Indices.Num() / 3));
		const int32 FirstVertex = Vertices.Num();
		for (const FProcMeshVertex& Vertex : Section.ProcVertexBuffer)
		{
			Vertices.Add(Vertex.Position);
		}
		for (uint32 Index : Section.ProcIndexBuffer)
		{
			// Section indices count from the section's own first vertex. After a section of 4
			// vertices, index 2 of the next one becomes 6.
			Indices.Add(FirstVertex + static_cast<int32>(Index));
		}
	}
	if (Indices.Num() == 0)
	{
		// Without this, the triangles of a section that was just cleared would go on being hit.
		CollisionTriangles.Reset();
		return;
	}
	CollisionTriangles.Build(Vertices, Indices);
}

bool UProceduralMeshComponent::GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const
{
	for (int32 SectionIndex = 0; SectionIndex < ProcMeshSections.Num(); ++SectionIndex)
	{
		const FProcMeshSection& Section = ProcMeshSections[SectionIndex];
		if (!Section.bSectionVisible || Section.ProcIndexBuffer.Num() < 3)
		{
			continue;
		}
		// Counted from what OutGeometry already holds, so the geometry is appended and indices of
		// earlier sections stay valid.
		const uint32 Base = uint32(OutGeometry.Positions.Num());
		for (const FProcMeshVertex& Vertex : Section.ProcVertexBuffer)
		{
			OutGeometry.Positions.Add(FVector3f(Vertex.Position));
			OutGeometry.Normals.Add(FVector3f(Vertex.Normal));
			OutGeometry.UVs.Add(FVector2f(Vertex.UV0));
			OutGeometry.Colors.Add(Vertex.Color);
		}
		FPrimitiveRenderSection& Out = OutGeometry.Sections.AddDefaulted_GetRef();
		// Must be read before the loop below appends this section's indices.
		Out.FirstIndex = OutGeometry.Indices.Num();
		// Rounds down, and the loop copies just these whole triangles, so a stray index left by an
		// edit through GetProcMeshSection is not drawn.
		Out.NumTriangles = Section.ProcIndexBuffer.Num() / 3;
		Out.Material = GetMaterial(SectionIndex);
		Out.MaterialSlot = SectionIndex;
		for (int32 Corner = 0; Corner < Out.NumTriangles * 3; ++Corner)
		{
			OutGeometry.Indices.Add(Base + Section.ProcIndexBuffer[Corner]);
		}
	}
	return OutGeometry.Sections.Num() > 0;
}
