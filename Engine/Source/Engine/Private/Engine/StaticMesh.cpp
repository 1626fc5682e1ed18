/*
 * Turns raw mesh data into render buffers, bounds and a collision mesh, and answers questions
 * about sections, materials and triangles. Building has two stages: PrepareBuild validates the
 * data and makes everything without touching a mesh object, then BuildFromPrepared moves the
 * result into one. BuildFromData runs both for LOD 0 and handles further LODs itself. Bounds and
 * collision come from LOD 0 alone, and a table of first collision faces, made together with the
 * collision mesh, leads from a hit face back to its section.
 */
#include "Engine/StaticMesh.h"

#include "Collision/CollisionTriangleMesh.h"

DEFINE_LOG_CATEGORY_STATIC(LogStaticMesh, Log, All);

// An index outside the array, including one on a buffer that was never filled, gives a zero vector
// instead of a failed array access.
FVector3f FStaticMeshVertexBuffer::VertexTangentZ(uint32 VertexIndex) const
{
	return TangentZ.IsValidIndex((int32)VertexIndex) ? TangentZ[(int32)VertexIndex] : FVector3f(0, 0, 0);
}

FVector3f FStaticMeshVertexBuffer::VertexTangentX(uint32 VertexIndex) const
{
	return TangentX.IsValidIndex((int32)VertexIndex) ? TangentX[(int32)VertexIndex] : FVector3f(0, 0, 0);
}

FVector3f FStaticMeshVertexBuffer::VertexTangentY(uint32 VertexIndex) const
{
	const float Sign = BinormalSign.IsValidIndex((int32)VertexIndex) ? BinormalSign[(int32)VertexIndex] : 1.0f;
	// The bitangent is derived from normal and tangent, with the sign telling mirrored UVs apart.
	// If either vector is missing the cross product is zero, whatever the sign.
	return (VertexTangentZ(VertexIndex) ^ VertexTangentX(VertexIndex)) * Sign;
}

FVector2f FStaticMeshVertexBuffer::GetVertexUV(uint32 VertexIndex, uint32 UVIndex) const
{
	if (!TexCoords.IsValidIndex((int32)UVIndex) || !TexCoords[(int32)UVIndex].IsValidIndex((int32)VertexIndex))
	{
		return FVector2f(0, 0);
	}
	return TexCoords[(int32)UVIndex][(int32)VertexIndex];
}

void FRawStaticIndexBuffer::SetIndices(const TArray<uint32>& InIndices, bool bForce32Bit)
{
	// Copies the list so that the caller keeps its own, then hands the copy to the moving
	// overload.
	SetIndices(TArray<uint32>(InIndices), bForce32Bit);
}

void FRawStaticIndexBuffer::SetIndices(TArray<uint32>&& InIndices, bool bForce32Bit)
{
	Indices = MoveTemp(InIndices);
	uint32 Largest = 0;
	for (uint32 Index : Indices)
	{
		Largest = FMath::Max(Largest, Index);
	}
	// The largest index decides the width: 65535 still fits 16 bits, 65536 does not. Indices
	// themselves stay stored as 32-bit values here.
	b32Bit = bForce32Bit || Largest > 0xFFFF;
}

int32 FStaticMeshLODResources::GetNumTriangles() const
{
	int32 Count = 0;
	for (const FStaticMeshSection& Section : Sections)
	{
		Count += (int32)Section.NumTriangles;
	}
	return Count;
}

UStaticMesh::UStaticMesh()
{
}

UStaticMesh::~UStaticMesh() = default;

namespace
{
// Stops at the first problem and describes it in OutProblem. Normals, tangents, signs and colours
// may each be left out, but if present must have one entry per vertex. MakeLOD relies on these
// checks and indexes the arrays without repeating them.
bool ValidateBuildData(const FStaticMeshBuildData& Data, FString& OutProblem)
{
	const int32 NumVertices = Data.Positions.Num();
	if (Data.Normals.Num() != 0 && Data.Normals.Num() != NumVertices)
	{
		OutProblem = TEXT("normal count differs from the vertex count");
		return false;
	}
	if (Data.Tangents.Num() != 0 && Data.Tangents.Num() != NumVertices)
	{
		OutProblem = TEXT("tangent count differs from the vertex count");
		return false;
	}
	if (Data.BinormalSigns.Num() != 0 && Data.BinormalSigns.Num() != NumVertices)
	{
		OutProblem = TEXT("bitangent sign count differs from the vertex count");
		return false;
	}
	if (Data.Colors.Num() != 0 && Data.Colors.Num() != NumVertices)
	{
		OutProblem = TEXT("colour count differs from the vertex count");
		return false;
	}
	for (const TArray<FVector2f>& Channel : Data.UVs)
	{
		if (Channel.Num() != NumVertices)
		{
			OutProblem = TEXT("a UV channel's length differs from the vertex count");
			return false;
		}
	}
	if (Data.Indices.Num() % 3 != 0)
	{
		OutProblem = TEXT("index count is not a multiple of three");
		return false;
	}
	for (uint32 Index : Data.Indices)
	{
		if (Index >= (uint32)NumVertices)
		{
			OutProblem = TEXT("an index is out of range");
			return false;
		}
	}
	for (const FStaticMeshBuildData::FSection& Section : Data.Sections)
	{
		// Computed in 64 bits because three times a large triangle count could overflow 32. With
		// 12 indices, a section starting at 6 with 2 triangles ends at 12 and passes; with 3
		// triangles it ends at 15 and is refused.
		const int64 End = (int64)Section.FirstIndex + 3 * (int64)Section.NumTriangles;
		if (Section.MaterialIndex < 0 || Section.FirstIndex < 0 || Section.NumTriangles < 0 || Section.FirstIndex % 3 != 0 || End > Data.Indices.Num())
		{
			OutProblem = TEXT("a section lies outside the index list");
			return false;
		}
	}
	return true;
}
} // namespace

// The special members are defaulted here, where FCollisionTriangleMesh is a complete type, as
// destroying a unique pointer to it requires.
FStaticMeshPreparedBuild::FStaticMeshPreparedBuild() = default;
FStaticMeshPreparedBuild::~FStaticMeshPreparedBuild() = default;
FStaticMeshPreparedBuild::FStaticMeshPreparedBuild(FStaticMeshPreparedBuild&&) = default;
FStaticMeshPreparedBuild& FStaticMeshPreparedBuild::operator=(FStaticMeshPreparedBuild&&) = default;

// Takes its data by value, so callers either copy or move into it, and the arrays are then moved
// on into the LOD. The data must already have passed ValidateBuildData.
FStaticMeshLODResources UStaticMesh::MakeLOD(FStaticMeshBuildData Data)
{
	FStaticMeshLODResources LOD;
	// Read before Positions is moved out below, since the attribute arrays are still compared with
	// it afterwards.
	const int32 NumVertices = Data.Positions.Num();
	TArray<FStaticMeshBuildData::FSection> Sections = MoveTemp(Data.Sections);
	if (Sections.Num() == 0 && Data.Indices.Num() > 0)
	{
		// Data without sections gets a single one spanning the whole index list, so its triangles
		// are still counted and can collide.
		FStaticMeshBuildData::FSection All;
		All.NumTriangles = Data.Indices.Num() / 3;
		Sections.Add(All);
	}
	for (const FStaticMeshBuildData::FSection& Source : Sections)
	{
		FStaticMeshSection Section;
		Section.MaterialIndex = Source.MaterialIndex;
		Section.FirstIndex = (uint32)Source.FirstIndex;
		Section.NumTriangles = (uint32)Source.NumTriangles;
		Section.bEnableCollision = Source.bEnableCollision;
		Section.bCastShadow = Source.bCastShadow;
		// Starts at the largest value so that the first index lowers it; an empty section gets the
		// range 0 to 0. Both ends are inclusive: indices 4, 7, 5 give 4 and 7.
		uint32 MinVertex = Source.NumTriangles > 0 ? 0xFFFFFFFFu : 0;
		uint32 MaxVertex = 0;
		for (int32 At = Source.FirstIndex; At < Source.FirstIndex + 3 * Source.NumTriangles; ++At)
		{
			MinVertex = FMath::Min(MinVertex, Data.Indices[At]);
			MaxVertex = FMath::Max(MaxVertex, Data.Indices[At]);
		}
		Section.MinVertexIndex = MinVertex;
		Section.MaxVertexIndex = MaxVertex;
		LOD.Sections.Add(Section);
	}

	LOD.VertexBuffers.PositionVertexBuffer.Init(MoveTemp(Data.Positions));
	FStaticMeshVertexBuffer& Attributes = LOD.VertexBuffers.StaticMeshVertexBuffer;
	// Must be worked out before the tangents are moved, because both the signs and the tangents
	// depend on it.
	const bool bHasTangents = Data.Tangents.Num() == NumVertices;
	Attributes.TangentZ = Data.Normals.Num() == NumVertices ? MoveTemp(Data.Normals) : TArray<FVector3f>();
	Attributes.TangentZ.SetNum(NumVertices);
	// Signs have no meaning without tangents, so in that case they are dropped and 1 is used, the
	// same fallback as in VertexTangentY.
	if (bHasTangents && Data.BinormalSigns.Num() == NumVertices)
	{
		Attributes.BinormalSign = MoveTemp(Data.BinormalSigns);
	}
	else
	{
		Attributes.BinormalSign.Init(1.0f, NumVertices);
	}
	Attributes.TangentX = bHasTangents ? MoveTemp(Data.Tangents) : TArray<FVector3f>();
	Attributes.TangentX.SetNum(NumVertices);
	Attributes.TexCoords = MoveTemp(Data.UVs);
	if (Attributes.TexCoords.Num() == 0)
	{
		// Drawing code expects at least one UV channel.
		Attributes.TexCoords.AddDefaulted();
		Attributes.TexCoords[0].SetNum(NumVertices);
	}
	Attributes.bUseFullPrecisionUVs = Data.bUseFullPrecisionUVs;
	LOD.VertexBuffers.ColorVertexBuffer = MoveTemp(Data.Colors);
	// Moved last, because the default section and the vertex ranges above are read from this list.
	LOD.IndexBuffer.SetIndices(MoveTemp(Data.Indices));
	return LOD;
}

FStaticMeshPreparedBuild UStaticMesh::PrepareBuild(const FStaticMeshBuildData& Data)
{
	return PrepareBuild(FStaticMeshBuildData(Data));
}

// Works on plain data without needing a mesh object. On refused data the result carries the
// problem text and no render data.
FStaticMeshPreparedBuild UStaticMesh::PrepareBuild(FStaticMeshBuildData&& Data)
{
	FStaticMeshPreparedBuild Prepared;
	if (!ValidateBuildData(Data, Prepared.Problem))
	{
		return Prepared;
	}
	Prepared.RenderData = MakeUnique<FStaticMeshRenderData>();
	FBox Box(ForceInit);
	for (const FVector3f& Position : Data.Positions)
	{
		Box += FVector(Position.X, Position.Y, Position.Z);
	}
	// A mesh without positions leaves the box invalid and gets zeroed bounds.
	Prepared.RenderData->Bounds = Box.IsValid ? FBoxSphereBounds(Box) : FBoxSphereBounds(ForceInit);
	// Data is given away here, so the bounds have to be computed from its positions first.
	// BuildCollision in turn reads LOD 0 and must follow.
	Prepared.RenderData->LODResources.Add(MakeLOD(MoveTemp(Data)));
	BuildCollision(Prepared);
	return Prepared;
}

bool UStaticMesh::BuildFromPrepared(FStaticMeshPreparedBuild&& Prepared)
{
	// A refused build returns before anything is assigned, so the mesh keeps whatever it had.
	if (!Prepared.IsValid() || !Prepared.CollisionMesh)
	{
		UE_LOG(LogStaticMesh, Warning, TEXT("%s: mesh data refused: %s"), *GetName(), Prepared.Problem.IsEmpty() ? TEXT("nothing was prepared") : *Prepared.Problem);
		return false;
	}
	// These three belong together: the face table refers to the sections of LOD 0 and to the face
	// order of this collision mesh. Earlier render data is replaced whole, further LODs included.
	RenderData = MoveTemp(Prepared.RenderData);
	CollisionMesh = MoveTemp(Prepared.CollisionMesh);
	SectionFirstCollisionFace = MoveTemp(Prepared.SectionFirstCollisionFace);
	return true;
}

bool UStaticMesh::BuildFromData(const FStaticMeshBuildData& Data, int32 LODIndex)
{
	if (LODIndex == 0)
	{
		return BuildFromPrepared(PrepareBuild(Data));
	}
	FString Problem;
	if (!ValidateBuildData(Data, Problem))
	{
		UE_LOG(LogStaticMesh, Warning, TEXT("%s: mesh data refused: %s"), *GetName(), *Problem);
		return false;
	}
	// An index may replace an existing LOD or add the next one, but leave no gap. With two LODs, 1
	// replaces, 2 appends and 3 is refused.
	if (LODIndex < 0 || LODIndex > GetNumLODs() || !RenderData)
	{
		UE_LOG(LogStaticMesh, Warning, TEXT("%s: LOD %d does not follow the existing LODs"), *GetName(), LODIndex);
		return false;
	}
	FStaticMeshLODResources LOD = MakeLOD(Data);
	if (LODIndex == GetNumLODs())
	{
		RenderData->LODResources.Add(MoveTemp(LOD));
	}
	else
	{
		RenderData->LODResources[LODIndex] = MoveTemp(LOD);
	}
	return true;
}

// Packs the triangles of colliding sections into one list and notes where each section's faces
// begin. With sections of 2, 3 and 4 triangles, the second not colliding, the table reads 0,
// INDEX_NONE, 2.
void UStaticMesh::BuildCollision(FStaticMeshPreparedBuild& Prepared)
{
	Prepared.CollisionMesh = MakeUnique<FCollisionTriangleMesh>();
	Prepared.SectionFirstCollisionFace.Reset();
	const FStaticMeshLODResources& LOD = Prepared.RenderData->LODResources[0];
	TArray<int32> Indices;
	int32 Face = 0;
	for (const FStaticMeshSection& Section : LOD.Sections)
	{
		if (!Section.bEnableCollision)
		{
			// The placeholder keeps the table parallel to the section list.
			Prepared.SectionFirstCollisionFace.Add(INDEX_NONE);
			continue;
		}
		Prepared.SectionFirstCollisionFace.Add(Face);
		Indices.Reserve(Indices.Num() + 3 * (int32)Section.NumTriangles);
		for (uint32 At = Section.FirstIndex; At < Section.FirstIndex + 3 * Section.NumTriangles; ++At)
		{
			Indices.Add((int32)LOD.IndexBuffer.Indices[(int32)At]);
		}
		Face += (int32)Section.NumTriangles;
	}
	if (Face == 0)
	{
		// Nothing was asked to collide: the empty tree answers every query with a miss.
		return;
	}
	// The full vertex list is passed on, so the indices gathered above need no renumbering.
	TArray<FVector> Vertices;
	Vertices.Reserve(LOD.GetNumVertices());
	for (const FVector3f& Position : LOD.VertexBuffers.PositionVertexBuffer.Positions)
	{
		Vertices.Add(FVector(Position.X, Position.Y, Position.Z));
	}
	Prepared.CollisionMesh->Build(Vertices, Indices);
}

// Undoes the packing done by BuildCollision. For sections of 2, 3 and 4 triangles with the second
// not colliding, face 3 lies in 2 to 5 and gives section 2; face 6 belongs to none and gives
// INDEX_NONE.
int32 UStaticMesh::GetSectionFromCollisionFaceIndex(int32 FaceIndex) const
{
	if (FaceIndex < 0 || !RenderData || RenderData->LODResources.Num() == 0)
	{
		return INDEX_NONE;
	}
	const TArray<FStaticMeshSection>& Sections = RenderData->LODResources[0].Sections;
	for (int32 SectionIndex = 0; SectionIndex < Sections.Num() && SectionIndex < SectionFirstCollisionFace.Num(); ++SectionIndex)
	{
		const int32 First = SectionFirstCollisionFace[SectionIndex];
		if (First != INDEX_NONE && FaceIndex >= First && FaceIndex < First + (int32)Sections[SectionIndex].NumTriangles)
		{
			return SectionIndex;
		}
	}
	return INDEX_NONE;
}

int32 UStaticMesh::GetNumSections(int32 LODIndex) const
{
	return RenderData && RenderData->LODResources.IsValidIndex(LODIndex) ? RenderData->LODResources[LODIndex].Sections.Num() : 0;
}

int32 UStaticMesh::GetNumVertices(int32 LODIndex) const
{
	return RenderData && RenderData->LODResources.IsValidIndex(LODIndex) ? RenderData->LODResources[LODIndex].GetNumVertices() : 0;
}

int32 UStaticMesh::GetNumTriangles(int32 LODIndex) const
{
	return RenderData && RenderData->LODResources.IsValidIndex(LODIndex) ? RenderData->LODResources[LODIndex].GetNumTriangles() : 0;
}

int32 UStaticMesh::AddMaterial(UMaterialInterface* Material, FName SlotName)
{
	return StaticMaterials.Add(FStaticMaterial(Material, SlotName));
}

UMaterialInterface* UStaticMesh::GetMaterial(int32 MaterialIndex) const
{
	return StaticMaterials.IsValidIndex(MaterialIndex) ? StaticMaterials[MaterialIndex].MaterialInterface.Get() : nullptr;
}

// Replaces the material of an existing slot and keeps its name; an index outside the list is
// ignored, so new slots have to come from AddMaterial.
void UStaticMesh::SetMaterial(int32 MaterialIndex, UMaterialInterface* NewMaterial)
{
	if (StaticMaterials.IsValidIndex(MaterialIndex))
	{
		StaticMaterials[MaterialIndex].MaterialInterface = NewMaterial;
	}
}

// With duplicate names the first slot wins. None is refused up front, as it would otherwise match
// the first unnamed slot.
int32 UStaticMesh::GetMaterialIndex(FName MaterialSlotName) const
{
	if (MaterialSlotName.IsNone())
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < StaticMaterials.Num(); ++Index)
	{
		if (StaticMaterials[Index].MaterialSlotName == MaterialSlotName)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

FBoxSphereBounds UStaticMesh::GetBounds() const
{
	return RenderData ? RenderData->Bounds : FBoxSphereBounds(ForceInit);
}
