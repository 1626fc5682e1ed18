/*
 * Keeps the bounds, rendering and collision of a component in step with the mesh object it shows.
 * Mesh changes arrive through the mesh's event and end in NotifyMeshUpdated, which refreshes
 * bounds at once but only flags the collision triangles. Those are rebuilt by UpdateCollision or
 * by the first query that asks for them, unless updates are deferred. Traces and overlaps then go
 * either to the base class or to the simple boxes tested here. Rendering reads the mesh directly
 * and groups its triangles by material slot.
 */
#include "Components/DynamicMeshComponent.h"

#include "Rendering/PrimitiveRenderGeometry.h"

using UE::Geometry::FDynamicMesh3;

UDynamicMeshComponent::UDynamicMeshComponent()
{
	MeshObject = CreateDefaultSubobject<UDynamicMesh>(TEXT("DynamicMesh"));
	BindToMesh();
}

void UDynamicMeshComponent::SetDynamicMesh(UDynamicMesh* NewMesh)
{
	// Null is ignored rather than clearing the component, and setting the current mesh again
	// causes no refresh.
	if (!NewMesh || NewMesh == MeshObject)
	{
		return;
	}
	// Has to come before MeshObject is replaced, since the handle belongs to the old mesh's event.
	// Otherwise the old mesh would go on notifying this component.
	UnbindFromMesh();
	MeshObject = NewMesh;
	BindToMesh();
	// Swapping meshes broadcasts nothing by itself, so the refresh is started here.
	NotifyMeshUpdated();
}

void UDynamicMeshComponent::BindToMesh()
{
	if (MeshObject)
	{
		MeshChangedHandle = MeshObject->OnMeshChanged().AddUObject(this, &UDynamicMeshComponent::OnMeshObjectChanged);
	}
}

void UDynamicMeshComponent::UnbindFromMesh()
{
	if (MeshObject)
	{
		MeshObject->OnMeshChanged().Remove(MeshChangedHandle);
	}
	MeshChangedHandle.Reset();
}

void UDynamicMeshComponent::OnMeshObjectChanged(UDynamicMesh* ChangedMeshObject, FDynamicMeshChangeInfo ChangeInfo)
{
	NotifyMeshUpdated();
}

void UDynamicMeshComponent::NotifyMeshUpdated()
{
	++MeshUpdateCount;
	LocalBounds = GetMesh()->GetBounds();
	// The triangles are rebuilt when a query first needs them, so a chain of edits builds them once.
	bCollisionUpdatePending = true;
	UpdateBounds();
	MarkRenderStateDirty();
}

void UDynamicMeshComponent::ConfigureMaterialSet(const TArray<UMaterialInterface*>& NewMaterialSet)
{
	OverrideMaterials.Reset();
	for (UMaterialInterface* Material : NewMaterialSet)
	{
		OverrideMaterials.Add(Material);
	}
	MarkRenderStateDirty();
}

void UDynamicMeshComponent::SetNumMaterials(int32 NumMaterials)
{
	OverrideMaterials.SetNum(FMath::Max(0, NumMaterials));
	MarkRenderStateDirty();
}

UMaterialInterface* UDynamicMeshComponent::GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const
{
	SectionIndex = 0;
	const FDynamicMesh3* Mesh = GetMesh();
	// The face index is a triangle id, which may no longer exist if the mesh was edited after the
	// hit was recorded.
	if (!Mesh->IsTriangle(FaceIndex))
	{
		return nullptr;
	}
	if (Mesh->HasAttributes() && Mesh->Attributes()->HasMaterialID())
	{
		SectionIndex = Mesh->Attributes()->GetMaterialID()->GetValue(FaceIndex);
	}
	return GetMaterial(SectionIndex);
}

void UDynamicMeshComponent::SetColorOverrideMode(EDynamicMeshComponentColorOverrideMode NewMode)
{
	if (ColorMode != NewMode)
	{
		ColorMode = NewMode;
		MarkRenderStateDirty();
	}
}

void UDynamicMeshComponent::SetComplexAsSimpleCollisionEnabled(bool bEnabled, bool bImmediateUpdate)
{
	bEnableComplexCollision = bEnabled;
	CollisionType = bEnabled ? CTF_UseComplexAsSimple : CTF_UseDefault;
	bCollisionUpdatePending = true;
	// Deferral wins over an immediate request; the pending flag then keeps the work for later.
	if (bImmediateUpdate && !bDeferCollisionUpdates)
	{
		UpdateCollision(true);
	}
}

void UDynamicMeshComponent::SetDeferredCollisionUpdatesEnabled(bool bEnabled, bool bImmediateUpdate)
{
	bDeferCollisionUpdates = bEnabled;
	// Turning deferral off can catch up at once. Without bImmediateUpdate, the next query that
	// needs triangles does the pending rebuild.
	if (!bEnabled && bImmediateUpdate)
	{
		UpdateCollision(true);
	}
}

void UDynamicMeshComponent::UpdateCollision(bool bOnlyIfPending)
{
	if (bOnlyIfPending && !bCollisionUpdatePending)
	{
		return;
	}
	// Deferral is not checked here, so an explicit call refreshes the triangles even while queries
	// leave them alone.
	RebuildCollisionTriangles();
	bCollisionUpdatePending = false;
}

void UDynamicMeshComponent::RebuildCollisionTriangles() const
{
	const FDynamicMesh3& Mesh = *GetMesh();
	// Recorded before the early return too, so that GetCollisionTriangleMesh can tell when the
	// setting has changed since this build.
	bTrianglesBuiltWithComplex = bEnableComplexCollision;
	if (!bEnableComplexCollision || Mesh.TriangleCount() == 0)
	{
		CollisionTriangles.Reset();
		return;
	}
	// Indexed by vertex and triangle id, so that a hit's face index is the mesh's triangle id; the gaps left by
	// removed triangles are ill-indexed entries the collision mesh never hits.
	TArray<FVector> Vertices;
	// Sized by id range, not by count: with vertices 0, 1 and 3 there are four slots, and slot 2
	// stays zero and unreferenced.
	Vertices.SetNumZeroed(Mesh.MaxVertexID());
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		Vertices[VertexID] = Mesh.GetVertex(VertexID);
	}
	TArray<FIntVector> Triangles;
	Triangles.Init(FIntVector(-1, -1, -1), Mesh.MaxTriangleID());
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		const UE::Geometry::FIndex3i Triangle = Mesh.GetTriangle(TriangleID);
		Triangles[TriangleID] = FIntVector(Triangle.A, Triangle.B, Triangle.C);
	}
	CollisionTriangles.Build(Vertices, Triangles);
}

void UDynamicMeshComponent::SetSimpleCollisionShapes(const FDynamicMeshSimpleCollision& NewShapes, bool bUpdateCollision)
{
	AggGeom = NewShapes;
	if (bUpdateCollision)
	{
		// The box tests read AggGeom directly, so new shapes apply even without this call, which
		// only rebuilds the triangles.
		UpdateCollision(false);
	}
}

void UDynamicMeshComponent::ClearSimpleCollisionShapes(bool bUpdateCollision)
{
	SetSimpleCollisionShapes(FDynamicMeshSimpleCollision(), bUpdateCollision);
}

const FCollisionTriangleMesh* UDynamicMeshComponent::GetCollisionTriangleMesh() const
{
	// Also when bEnableComplexCollision was set directly since the last build.
	if ((bCollisionUpdatePending || bTrianglesBuiltWithComplex != bEnableComplexCollision) && !bDeferCollisionUpdates)
	{
		RebuildCollisionTriangles();
		bCollisionUpdatePending = false;
	}
	// While updates are deferred these may be the triangles of an earlier mesh state.
	return (bEnableComplexCollision && !CollisionTriangles.IsEmpty()) ? &CollisionTriangles : nullptr;
}

FBox UDynamicMeshComponent::GetLocalBounds() const
{
	return LocalBounds;
}

bool UDynamicMeshComponent::UsesTrianglesFor(bool bComplex) const
{
	if (!GetCollisionTriangleMesh())
	{
		return false;
	}
	// With CTF_UseDefault and some boxes, a simple query uses the boxes and a complex one the
	// triangles. With no boxes, both use the triangles.
	return CollisionType == CTF_UseComplexAsSimple || AggGeom.IsEmpty() || (bComplex && CollisionType != CTF_UseSimpleAsComplex);
}

bool UDynamicMeshComponent::LineTraceLocal(const FVector& LocalStart, const FVector& LocalEnd, bool bComplex, double& OutTime, FVector& OutLocalNormal,
										   int32& OutFaceIndex, bool& bOutStartInside) const
{
	if (AggGeom.IsEmpty() || UsesTrianglesFor(bComplex))
	{
		return Super::LineTraceLocal(LocalStart, LocalEnd, bComplex, OutTime, OutLocalNormal, OutFaceIndex, bOutStartInside);
	}
	// The simple boxes: the nearest entry of the segment into any of them (slab test per axis).
	OutFaceIndex = INDEX_NONE;
	bOutStartInside = false;
	bool bHit = false;
	// Starts at the segment's end, so the comparison with Enter below keeps the nearest box.
	OutTime = 1.0;
	const FVector Delta = LocalEnd - LocalStart;
	for (const FBox& Box : AggGeom.Boxes)
	{
		if (!Box.IsValid)
		{
			continue;
		}
		if (Box.IsInsideOrOn(LocalStart))
		{
			// Time 0 cannot be beaten, so the search ends here even if another box was hit
			// earlier. No face was crossed, so the normal points back along the segment.
			OutTime = 0.0;
			OutLocalNormal = -Delta.GetSafeNormal();
			bOutStartInside = true;
			return true;
		}
		double Enter = 0.0;
		double Exit = 1.0;
		int32 EnterAxis = -1;
		double EnterSign = 0.0;
		bool bMisses = false;
		for (int32 Axis = 0; Axis < 3 && !bMisses; ++Axis)
		{
			const double Start = LocalStart[Axis];
			const double Step = Delta[Axis];
			// A segment parallel to the slab stays inside or outside it for its whole length; this
			// also avoids dividing by almost zero.
			if (FMath::Abs(Step) < UE_SMALL_NUMBER)
			{
				bMisses = Start < Box.Min[Axis] || Start > Box.Max[Axis];
				continue;
			}
			// From -100 with a step of 200, a box spanning -50 to 50 gives T0 = 0.25, T1 = 0.75
			// and a normal sign of -1. Travelling the other way swaps the times and makes the sign
			// +1.
			double T0 = (Box.Min[Axis] - Start) / Step;
			double T1 = (Box.Max[Axis] - Start) / Step;
			double Sign = -1.0;
			if (T0 > T1)
			{
				Swap(T0, T1);
				Sign = 1.0;
			}
			// The segment is inside the box only once it has entered all three slabs, so the
			// latest entry is the hit and its axis names the face.
			if (T0 > Enter)
			{
				Enter = T0;
				EnterAxis = Axis;
				EnterSign = Sign;
			}
			Exit = FMath::Min(Exit, T1);
			bMisses = Enter > Exit;
		}
		if (!bMisses && EnterAxis >= 0 && Enter < OutTime)
		{
			bHit = true;
			OutTime = Enter;
			OutLocalNormal = FVector::ZeroVector;
			OutLocalNormal[EnterAxis] = EnterSign;
		}
	}
	return bHit;
}

bool UDynamicMeshComponent::OverlapComponentWithBox(const FVector& Center, const FQuat& Rotation, const FVector& HalfExtent, bool bTraceComplex) const
{
	if (AggGeom.IsEmpty() || UsesTrianglesFor(bTraceComplex))
	{
		return Super::OverlapComponentWithBox(Center, Rotation, HalfExtent, bTraceComplex);
	}
	const FTransform& ToWorld = GetComponentTransform();
	const FVector Scale = ToWorld.GetScale3D();
	// The half edges below are divided by the scale, so a flattened axis is reported as no
	// overlap.
	if (Scale.GetAbsMin() <= UE_SMALL_NUMBER)
	{
		return false;
	}
	// The query box in component space is a parallelepiped with these half edges; separating-axis test against each
	// box: the box axes, the parallelepiped's face normals and the cross products of their edges.
	const FVector LocalCenter = ToWorld.InverseTransformPosition(Center);
	const FQuat LocalRotation = ToWorld.GetRotation().Inverse() * Rotation;
	// Undoes rotation first and scale second. Uneven scale can skew the edges so that they are no
	// longer perpendicular.
	const FVector HalfEdges[3] = {LocalRotation.GetAxisX() * HalfExtent.X / Scale, LocalRotation.GetAxisY() * HalfExtent.Y / Scale,
								  LocalRotation.GetAxisZ() * HalfExtent.Z / Scale};
	// Three box axes, three face normals and nine edge cross products make 15, which fits the
	// inline storage.
	TArray<FVector, TInlineAllocator<15>> Axes;
	const FVector BoxAxes[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		Axes.Add(BoxAxes[Index]);
		Axes.Add(HalfEdges[(Index + 1) % 3] ^ HalfEdges[(Index + 2) % 3]);
		for (const FVector& Edge : HalfEdges)
		{
			Axes.Add(BoxAxes[Index] ^ Edge);
		}
	}
	for (const FBox& Box : AggGeom.Boxes)
	{
		if (!Box.IsValid)
		{
			continue;
		}
		const FVector BoxCenter = Box.GetCenter();
		const FVector BoxExtent = Box.GetExtent();
		bool bSeparated = false;
		for (const FVector& Axis : Axes)
		{
			// Parallel edges have a cross product near zero, which gives no direction to test.
			if (Axis.SizeSquared() < UE_SMALL_NUMBER)
			{
				continue;
			}
			// Axes need no normalising because both radii and the centre distance grow with the
			// axis length. On a unit axis, radii 10 and 50 with centres 70 apart are separated,
			// since 70 > 60.
			const double QueryRadius = FMath::Abs(HalfEdges[0] | Axis) + FMath::Abs(HalfEdges[1] | Axis) + FMath::Abs(HalfEdges[2] | Axis);
			const double BoxRadius = BoxExtent.X * FMath::Abs(Axis.X) + BoxExtent.Y * FMath::Abs(Axis.Y) + BoxExtent.Z * FMath::Abs(Axis.Z);
			if (FMath::Abs((LocalCenter - BoxCenter) | Axis) > QueryRadius + BoxRadius)
			{
				bSeparated = true;
				break;
			}
		}
		if (!bSeparated)
		{
			// Convex shapes with no separating axis overlap. The strict comparison above makes
			// touching count as well.
			return true;
		}
	}
	return false;
}

bool UDynamicMeshComponent::GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const
{
	const UE::Geometry::FDynamicMesh3* Mesh = MeshObject ? GetMesh() : nullptr;
	if (!Mesh || Mesh->TriangleCount() == 0)
	{
		return false;
	}
	const UE::Geometry::FDynamicMeshAttributeSet* Attributes = Mesh->Attributes();
	const UE::Geometry::FDynamicMeshUVOverlay* UVs = Attributes ? Attributes->PrimaryUV() : nullptr;
	const UE::Geometry::FDynamicMeshNormalOverlay* Normals = Attributes ? Attributes->PrimaryNormals() : nullptr;
	const UE::Geometry::FDynamicMeshMaterialAttribute* MaterialIDs = Attributes ? Attributes->GetMaterialID() : nullptr;
	// Corners are not shared, so each triangle keeps its own normals and UVs across seams.
	TMap<int32, TArray<int32>> TrianglesBySlot;
	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		// Negative material ids, and meshes without ids, fall into slot 0.
		TrianglesBySlot.FindOrAdd(MaterialIDs ? FMath::Max(0, MaterialIDs->GetValue(TriangleID)) : 0).Add(TriangleID);
	}
	TrianglesBySlot.KeySort([](int32 A, int32 B) { return A < B; });
	for (const TPair<int32, TArray<int32>>& Slot : TrianglesBySlot)
	{
		FPrimitiveRenderSection& Section = OutGeometry.Sections.AddDefaulted_GetRef();
		// Taken before this section's corners are added: after a first section of 2 triangles in
		// an empty geometry, the next starts at 6.
		Section.FirstIndex = OutGeometry.Indices.Num();
		Section.NumTriangles = Slot.Value.Num();
		Section.Material = GetMaterial(Slot.Key);
		for (int32 TriangleID : Slot.Value)
		{
			const UE::Geometry::FIndex3i Triangle = Mesh->GetTriangle(TriangleID);
			FVector2f UV[3] = {FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0)};
			FVector3f Normal[3] = {FVector3f::ZeroVector, FVector3f::ZeroVector, FVector3f::ZeroVector};
			if (UVs && UVs->IsSetTriangle(TriangleID))
			{
				UVs->GetTriElements(TriangleID, UV[0], UV[1], UV[2]);
			}
			if (Normals && Normals->IsSetTriangle(TriangleID))
			{
				Normals->GetTriElements(TriangleID, Normal[0], Normal[1], Normal[2]);
			}
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				// Read before the position is added, so it is the index of the corner about to be
				// stored. Normals and UVs grow in step, with zeros for unset triangles.
				OutGeometry.Indices.Add(uint32(OutGeometry.Positions.Num()));
				OutGeometry.Positions.Add(FVector3f(Mesh->GetVertex(Triangle[Corner])));
				OutGeometry.Normals.Add(Normal[Corner]);
				OutGeometry.UVs.Add(UV[Corner]);
			}
		}
	}
	return true;
}
