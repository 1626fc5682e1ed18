// The reflected material, query, transform, UV, spatial and list libraries over the plain operations.
#include "GeometryScript/ListUtilityFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "GeometryScript/MeshSpatialFunctions.h"
#include "GeometryScript/MeshTransformFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GeometryScriptLibraryUtil.h"
#include "Parameterization/DynamicMeshUVEditor.h"

using namespace UE::GeometryScript;
using UE::Geometry::FDynamicMeshUVEditor;
using UE::Geometry::FFrame3d;

// Materials

UDynamicMesh* UGeometryScriptLibrary_MeshMaterialFunctions::EnableMaterialIDs(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	// Nothing is captured because the operation needs only the mesh.
	return EditTargetMesh(TargetMesh, Debug, TEXT("EnableMaterialIDs"), [](FDynamicMesh3& Mesh) { return UE::GeometryScript::EnableMaterialIDs(Mesh); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshMaterialFunctions::SetAllTriangleMaterialIDs(UDynamicMesh* TargetMesh, int32 MaterialID, bool bDeferChangeNotifications,
																					   UGeometryScriptDebug* Debug)
{
	// The defer flag is passed to EditTargetMesh and not to the operation, so notification is
	// decided by the shared edit path.
	return EditTargetMesh(
		TargetMesh, Debug, TEXT("SetAllTriangleMaterialIDs"), [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::SetAllTriangleMaterialIDs(Mesh, MaterialID); },
		bDeferChangeNotifications);
}

UDynamicMesh* UGeometryScriptLibrary_MeshMaterialFunctions::SetTriangleMaterialID(UDynamicMesh* TargetMesh, int32 TriangleID, int32 MaterialID, bool& bIsValidTriangle,
																				   bool bDeferChangeNotifications)
{
	// Cleared before the edit so that the caller reads false if the lambda never gets to run.
	bIsValidTriangle = false;
	// This signature has no debug object, hence the nullptr.
	return EditTargetMesh(
		TargetMesh, nullptr, TEXT("SetTriangleMaterialID"),
		[&](FDynamicMesh3& Mesh) {
			UE::GeometryScript::SetTriangleMaterialID(Mesh, TriangleID, MaterialID, bIsValidTriangle);
			// The edit counts as successful even for a bad triangle ID; the caller learns about
			// that from bIsValidTriangle alone.
			return true;
		},
		bDeferChangeNotifications);
}

int32 UGeometryScriptLibrary_MeshMaterialFunctions::GetTriangleMaterialID(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle)
{
	bIsValidTriangle = false;
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetTriangleMaterialID"));
	// A null mesh gives 0, which can also be a real material ID, so the flag has to be read before
	// the result is used.
	return Mesh ? UE::GeometryScript::GetTriangleMaterialID(*Mesh, TriangleID, bIsValidTriangle) : 0;
}

UDynamicMesh* UGeometryScriptLibrary_MeshMaterialFunctions::SetPolygroupMaterialID(UDynamicMesh* TargetMesh, FGeometryScriptGroupLayer GroupLayer, int32 PolygroupID,
																					int32 MaterialID, bool& bIsValidPolygroupID, bool bDeferChangeNotifications,
																					UGeometryScriptDebug* Debug)
{
	// Must start as false: the extended-layer branch below only ever sets it to true, on the first
	// triangle that matches.
	bIsValidPolygroupID = false;
	return EditTargetMesh(
		TargetMesh, Debug, TEXT("SetPolygroupMaterialID"),
		[&](FDynamicMesh3& Mesh) {
			// The mesh's own groups are handled by the plain function, while an extended layer is
			// walked here. In both branches a group that no triangle carries is not a failed edit;
			// it shows up as bIsValidPolygroupID staying false.
			if (GroupLayer.bDefaultLayer)
			{
				bIsValidPolygroupID = UE::GeometryScript::SetPolygroupMaterialID(Mesh, PolygroupID, MaterialID);
				return true;
			}
			const UE::Geometry::FDynamicMeshPolygroupAttribute* Layer =
				Mesh.HasAttributes() ? Mesh.Attributes()->GetPolygroupLayer(GroupLayer.ExtendedLayerIndex) : nullptr;
			// Tested before material IDs are enabled, so a request for a missing layer fails
			// without having changed the mesh.
			if (!Layer)
			{
				return false;
			}
			// Has to come before the loop, which writes through GetMaterialID() without a null
			// check. It also means that the mesh ends up with material IDs even when no triangle
			// matches.
			UE::GeometryScript::EnableMaterialIDs(Mesh);
			for (int32 TriangleID : Mesh.TriangleIndicesItr())
			{
				// With layer values 4, 7, 7 on three triangles, PolygroupID 7 and MaterialID 2,
				// the last two triangles get material 2 and the first keeps what it had.
				if (Layer->GetValue(TriangleID) == PolygroupID)
				{
					Mesh.Attributes()->GetMaterialID()->SetValue(TriangleID, MaterialID);
					bIsValidPolygroupID = true;
				}
			}
			return true;
		},
		bDeferChangeNotifications);
}

int32 UGeometryScriptLibrary_MeshMaterialFunctions::GetMaxMaterialID(UDynamicMesh* TargetMesh, bool& bHasMaterialIDs)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetMaxMaterialID"));
	// Worked out separately from the result because a maximum of 0 is ambiguous: it is returned
	// for a null mesh and is also the true maximum when every triangle uses material 0.
	bHasMaterialIDs = Mesh && Mesh->HasAttributes() && Mesh->Attributes()->HasMaterialID();
	return Mesh ? UE::GeometryScript::GetMaxMaterialID(*Mesh) : 0;
}

// Queries

int32 UGeometryScriptLibrary_MeshQueryFunctions::GetNumTriangleIDs(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetNumTriangleIDs"));
	return Mesh ? UE::GeometryScript::GetNumTriangleIDs(*Mesh) : 0;
}

UDynamicMesh* UGeometryScriptLibrary_MeshQueryFunctions::GetAllTriangleIDs(UDynamicMesh* TargetMesh, FGeometryScriptIndexList& TriangleIDList, bool& bHasTriangleIDGaps)
{
	// Reset allocates a new array, which makes the dereference of List below valid and leaves
	// other index lists that share the old array unchanged. With a null mesh the caller gets an
	// empty triangle list.
	TriangleIDList.Reset(EGeometryScriptIndexType::Triangle);
	bHasTriangleIDGaps = false;
	if (const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetAllTriangleIDs")))
	{
		UE::GeometryScript::GetAllTriangleIDs(*Mesh, *TriangleIDList.List, bHasTriangleIDGaps);
	}
	// The target is returned whether or not it could be read, so calls can be chained.
	return TargetMesh;
}

bool UGeometryScriptLibrary_MeshQueryFunctions::IsValidTriangleID(UDynamicMesh* TargetMesh, int32 TriangleID)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("IsValidTriangleID"));
	// The null test must stay on the left, since it guards the dereference.
	return Mesh && Mesh->IsTriangle(TriangleID);
}

FIntVector UGeometryScriptLibrary_MeshQueryFunctions::GetTriangleIndices(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle)
{
	bIsValidTriangle = false;
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetTriangleIndices"));
	if (!Mesh)
	{
		// A null mesh yields -1 in all three slots, because 0 would be a legal vertex ID.
		return FIntVector(-1, -1, -1);
	}
	const UE::Geometry::FIndex3i Triangle = UE::GeometryScript::GetTriangleIndices(*Mesh, TriangleID, bIsValidTriangle);
	// Converts the geometry type to the reflected FIntVector, keeping the corner order A, B, C.
	return FIntVector(Triangle.A, Triangle.B, Triangle.C);
}

void UGeometryScriptLibrary_MeshQueryFunctions::GetTrianglePositions(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle, FVector& Vertex1,
																	  FVector& Vertex2, FVector& Vertex3)
{
	bIsValidTriangle = false;
	// Gives the outputs defined values for the case where the mesh cannot be read and the plain
	// function is never called.
	Vertex1 = Vertex2 = Vertex3 = FVector::ZeroVector;
	if (const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetTrianglePositions")))
	{
		UE::GeometryScript::GetTrianglePositions(*Mesh, TriangleID, bIsValidTriangle, Vertex1, Vertex2, Vertex3);
	}
}

FVector UGeometryScriptLibrary_MeshQueryFunctions::GetTriangleFaceNormal(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle)
{
	bIsValidTriangle = false;
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetTriangleFaceNormal"));
	// The zero vector is no usable normal; callers should check bIsValidTriangle before relying on
	// the direction.
	return Mesh ? UE::GeometryScript::GetTriangleFaceNormal(*Mesh, TriangleID, bIsValidTriangle) : FVector::ZeroVector;
}

UDynamicMesh* UGeometryScriptLibrary_MeshQueryFunctions::GetTriangleNormals(UDynamicMesh* TargetMesh, int32 TriangleID, FVector& Normal1, FVector& Normal2,
																			FVector& Normal3, bool& bTriHasValidNormals)
{
	bTriHasValidNormals = false;
	Normal1 = Normal2 = Normal3 = FVector::ZeroVector;
	if (const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetTriangleNormals")))
	{
		// Here validity is the function's return value, not an out parameter as in the
		// neighbouring triangle queries.
		bTriHasValidNormals = UE::GeometryScript::GetTriangleNormals(*Mesh, TriangleID, Normal1, Normal2, Normal3);
	}
	return TargetMesh;
}

UDynamicMesh* UGeometryScriptLibrary_MeshQueryFunctions::GetTriangleUVs(UDynamicMesh* TargetMesh, int32 UVSet, int32 TriangleID, FVector2D& UV1, FVector2D& UV2,
																		FVector2D& UV3, bool& bHaveValidUVs)
{
	bHaveValidUVs = false;
	// Zero is also a legal UV, so only bHaveValidUVs separates real coordinates from these
	// defaults.
	UV1 = UV2 = UV3 = FVector2D::ZeroVector;
	if (const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetTriangleUVs")))
	{
		UE::GeometryScript::GetTriangleUVs(*Mesh, UVSet, TriangleID, UV1, UV2, UV3, bHaveValidUVs);
	}
	return TargetMesh;
}

FBox UGeometryScriptLibrary_MeshQueryFunctions::GetMeshBoundingBox(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetMeshBoundingBox"));
	// FBox(ForceInit) is a box marked as not valid, which differs from a valid box of zero size at
	// the origin; check IsValid before using its extents.
	return Mesh ? UE::GeometryScript::GetMeshBoundingBox(*Mesh) : FBox(ForceInit);
}

void UGeometryScriptLibrary_MeshQueryFunctions::GetMeshVolumeArea(UDynamicMesh* TargetMesh, float& SurfaceArea, float& Volume)
{
	SurfaceArea = Volume = 0;
	if (const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetMeshVolumeArea")))
	{
		// The plain function writes doubles while the reflected signature exposes floats, so the
		// results go through locals and are narrowed at the end. Large areas and volumes lose
		// precision in that step.
		double Area = 0;
		double MeshVolume = 0;
		UE::GeometryScript::GetMeshVolumeArea(*Mesh, Area, MeshVolume);
		SurfaceArea = static_cast<float>(Area);
		Volume = static_cast<float>(MeshVolume);
	}
}

bool UGeometryScriptLibrary_MeshQueryFunctions::GetIsClosedMesh(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetIsClosedMesh"));
	// A null mesh reports false, the same answer as an open mesh.
	return Mesh && UE::GeometryScript::GetIsClosedMesh(*Mesh);
}

int32 UGeometryScriptLibrary_MeshQueryFunctions::GetVertexCount(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetVertexCount"));
	return Mesh ? UE::GeometryScript::GetVertexCount(*Mesh) : 0;
}

int32 UGeometryScriptLibrary_MeshQueryFunctions::GetNumUVSets(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetNumUVSets"));
	// A mesh without an attribute set reports 0 here, whereas IsUVSetIndexValid below counts it as
	// having one.
	return (Mesh && Mesh->HasAttributes()) ? Mesh->Attributes()->NumUVLayers() : 0;
}

bool UGeometryScriptLibrary_MeshQueryFunctions::GetHasMaterialIDs(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetHasMaterialIDs"));
	return Mesh && Mesh->HasAttributes() && Mesh->Attributes()->HasMaterialID();
}

bool UGeometryScriptLibrary_MeshQueryFunctions::GetHasPolygroups(UDynamicMesh* TargetMesh)
{
	const FDynamicMesh3* Mesh = ReadTargetMesh(TargetMesh, TEXT("GetHasPolygroups"));
	return Mesh && Mesh->HasTriangleGroups();
}

// Transforms

UDynamicMesh* UGeometryScriptLibrary_MeshTransformFunctions::TransformMesh(UDynamicMesh* TargetMesh, FTransform Transform, bool bFixOrientationForNegativeScale,
																		   UGeometryScriptDebug* Debug)
{
	// bFixOrientationForNegativeScale matters when the scale mirrors the mesh, for example (-1, 1,
	// 1), because mirroring turns the triangle winding inside out.
	return EditTargetMesh(TargetMesh, Debug, TEXT("TransformMesh"),
						  [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::TransformMesh(Mesh, Transform, bFixOrientationForNegativeScale); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshTransformFunctions::TranslateMesh(UDynamicMesh* TargetMesh, FVector Translation, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("TranslateMesh"), [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::TranslateMesh(Mesh, Translation); });
}

// UVs

namespace
{
bool IsUVSetIndexValid(const FDynamicMesh3& Mesh, int32 UVSetIndex)
{
	// A mesh without attributes counts as having one set, so index 0 is accepted (0 < 1) and index
	// 1 is refused. The callers then construct the UV editor with its create flag set, so that set
	// 0 can be made on demand.
	const int32 NumUVSets = Mesh.HasAttributes() ? Mesh.Attributes()->NumUVLayers() : 1;
	return UVSetIndex >= 0 && UVSetIndex < NumUVSets;
}

TArray<int32> SelectedTriangles(const FDynamicMesh3& Mesh, const FGeometryScriptMeshSelection& Selection)
{
	TArray<int32> Triangles;
	// GetIndices() returns null for a selection that was never filled, so callers must rule out
	// IsEmpty() first, as both projections below do.
	for (int32 TriangleID : *Selection.GetIndices())
	{
		// Drops IDs that are not triangles of this mesh, such as ones removed since the selection
		// was made: with 3, 9, 12 selected and 9 gone, the result is 3, 12. Order and duplicates
		// are kept.
		if (Mesh.IsTriangle(TriangleID))
		{
			Triangles.Add(TriangleID);
		}
	}
	return Triangles;
}
} // namespace

UDynamicMesh* UGeometryScriptLibrary_MeshUVFunctions::SetNumUVSets(UDynamicMesh* TargetMesh, int32 NumUVSets, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("SetNumUVSets"), [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::SetNumUVSets(Mesh, NumUVSets); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshUVFunctions::SetMeshUVsFromBoxProjection(UDynamicMesh* TargetMesh, int32 UVSetIndex, FTransform BoxTransform,
																				  FGeometryScriptMeshSelection Selection, int32 MinIslandTriCount,
																				  UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("SetMeshUVsFromBoxProjection"), [&](FDynamicMesh3& Mesh) {
		// An empty selection means the whole mesh and is left to the plain function. Only a real
		// selection takes the direct route through the UV editor.
		if (Selection.IsEmpty())
		{
			return UE::GeometryScript::SetMeshUVsFromBoxProjection(Mesh, UVSetIndex, BoxTransform, MinIslandTriCount);
		}
		// The direct route bypasses the plain function, so the index has to be checked here before
		// the editor is constructed with its create flag set.
		if (!IsUVSetIndexValid(Mesh, UVSetIndex))
		{
			return false;
		}
		FDynamicMeshUVEditor Editor(&Mesh, UVSetIndex, true);
		// FFrame3d takes only the origin and rotation from the transform, so the scale has to be
		// passed separately or the box dimensions would be lost.
		Editor.SetTriangleUVsFromBoxProjection(SelectedTriangles(Mesh, Selection), FFrame3d(BoxTransform), BoxTransform.GetScale3D(), MinIslandTriCount);
		return true;
	});
}

UDynamicMesh* UGeometryScriptLibrary_MeshUVFunctions::SetMeshUVsFromPlanarProjection(UDynamicMesh* TargetMesh, int32 UVSetIndex, FTransform PlaneTransform,
																					 FGeometryScriptMeshSelection Selection, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("SetMeshUVsFromPlanarProjection"), [&](FDynamicMesh3& Mesh) {
		if (Selection.IsEmpty())
		{
			return UE::GeometryScript::SetMeshUVsFromPlanarProjection(Mesh, UVSetIndex, PlaneTransform);
		}
		if (!IsUVSetIndexValid(Mesh, UVSetIndex))
		{
			return false;
		}
		FDynamicMeshUVEditor Editor(&Mesh, UVSetIndex, true);
		const FVector Scale = PlaneTransform.GetScale3D();
		// A planar projection has two axes, so the Z scale is ignored: a scale of (100, 50, 7) is
		// passed on as (100, 50).
		Editor.SetTriangleUVsFromPlanarProjection(SelectedTriangles(Mesh, Selection), FFrame3d(PlaneTransform), FVector2d(Scale.X, Scale.Y));
		return true;
	});
}

// Spatial

UDynamicMesh* UGeometryScriptLibrary_MeshSpatial::BuildBVHForMesh(UDynamicMesh* TargetMesh, FGeometryScriptDynamicMeshBVH& OutputBVH, UGeometryScriptDebug* Debug)
{
	// Clears the output first, so a failed call does not leave the caller holding a tree from an
	// earlier build.
	OutputBVH = FGeometryScriptDynamicMeshBVH();
	if (!TargetMesh)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("BuildBVHForMesh: TargetMesh is null"));
		return nullptr;
	}
	UE::GeometryScript::BuildBVHForMesh(TargetMesh->GetMeshRef(), OutputBVH);
	return TargetMesh;
}

bool UGeometryScriptLibrary_MeshSpatial::IsBVHValidForMesh(UDynamicMesh* TargetMesh, const FGeometryScriptDynamicMeshBVH& TestBVH, UGeometryScriptDebug* Debug)
{
	// The order matters: the null tests guard the dereferences, then the tree must refer to this
	// very mesh object, and finally the tree's own validity check must pass. An equal copy of the
	// mesh does not match, because pointers are compared and not contents.
	return TargetMesh && TestBVH.Spatial.IsValid() && TestBVH.Spatial->GetMesh() == TargetMesh->GetMeshPtr() && TestBVH.Spatial->IsValid();
}

UDynamicMesh* UGeometryScriptLibrary_MeshSpatial::FindNearestRayIntersectionWithMesh(UDynamicMesh* TargetMesh, const FGeometryScriptDynamicMeshBVH& QueryBVH,
																					 FVector RayOrigin, FVector RayDirection, FGeometryScriptSpatialQueryOptions Options,
																					 FGeometryScriptRayHitResult& HitResult, EGeometryScriptSearchOutcomePins& Outcome,
																					 UGeometryScriptDebug* Debug)
{
	HitResult = FGeometryScriptRayHitResult();
	// Set explicitly because Found is the enum's zero value, so a zero-initialized outcome would
	// read as a hit.
	Outcome = EGeometryScriptSearchOutcomePins::NotFound;
	if (!TargetMesh)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("FindNearestRayIntersectionWithMesh: TargetMesh is null"));
		return nullptr;
	}
	// A mismatched tree is reported as an error but still returns the target with NotFound, unlike
	// a null target, which returns null.
	if (!IsBVHValidForMesh(TargetMesh, QueryBVH, Debug))
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("FindNearestRayIntersectionWithMesh: the BVH does not match the mesh"));
		return TargetMesh;
	}
	// The direction may have any length: (0, 0, -10) is passed on as (0, 0, -1). GetSafeNormal
	// turns a near-zero direction into the zero vector instead of dividing by zero.
	if (UE::GeometryScript::FindNearestRayIntersectionWithMesh(TargetMesh->GetMeshRef(), QueryBVH, RayOrigin, RayDirection.GetSafeNormal(), Options, HitResult))
	{
		Outcome = EGeometryScriptSearchOutcomePins::Found;
	}
	return TargetMesh;
}

// Lists

int32 UGeometryScriptLibrary_ListUtilityFunctions::GetIndexListLength(FGeometryScriptIndexList IndexList)
{
	return IndexList.Num();
}

int32 UGeometryScriptLibrary_ListUtilityFunctions::GetIndexListItem(FGeometryScriptIndexList IndexList, int32 Index, bool& bIsValidIndex)
{
	// Covers both a list that was never allocated and an index out of range. With three items, 0
	// to 2 are valid while -1 and 3 are not.
	bIsValidIndex = IndexList.List.IsValid() && IndexList.List->IsValidIndex(Index);
	return bIsValidIndex ? (*IndexList.List)[Index] : -1;
}

void UGeometryScriptLibrary_ListUtilityFunctions::ConvertIndexListToArray(FGeometryScriptIndexList IndexList, TArray<int32>& IndexArray)
{
	// Copies the elements, so later changes to IndexArray do not reach other holders of the shared
	// list.
	IndexArray = IndexList.List.IsValid() ? *IndexList.List : TArray<int32>();
}

void UGeometryScriptLibrary_ListUtilityFunctions::ConvertArrayToIndexList(const TArray<int32>& IndexArray, FGeometryScriptIndexList& IndexList,
																		   EGeometryScriptIndexType IndexType)
{
	// Allocates a new array before the assignment below dereferences it. Writing into the old one
	// would also change every other index list that shares it.
	IndexList.Reset(IndexType);
	*IndexList.List = IndexArray;
}
