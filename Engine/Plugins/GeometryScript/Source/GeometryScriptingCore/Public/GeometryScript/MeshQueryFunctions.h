/*
 * Declares read-only mesh queries in two layers: free functions in UE::GeometryScript that take a
 * const FDynamicMesh3, and static functions of the same names that expose them to Blueprint on a
 * UDynamicMesh. Triangles are addressed by ID, and lookups that can miss report it through a bool.
 */
#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshQueryFunctions.generated.h"

namespace UE::GeometryScript
{
int32 GetNumTriangleIDs(const FDynamicMesh3& Mesh);
// Deleting triangles from an FDynamicMesh3 leaves holes in its ID range until it is compacted.
// With triangles 0, 1 and 3 left, ID 2 is a gap, so take IDs from this list instead of counting up
// from 0.
void GetAllTriangleIDs(const FDynamicMesh3& Mesh, TArray<int32>& TriangleIDs, bool& bHasTriangleIDGaps);
bool IsValidTriangleID(const FDynamicMesh3& Mesh, int32 TriangleID);
UE::Geometry::FIndex3i GetTriangleIndices(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle);
void GetTrianglePositions(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle, FVector& Vertex1, FVector& Vertex2, FVector& Vertex3);
FVector GetTriangleFaceNormal(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle);
// The corner normals of the primary normal layer; false when the triangle or its normals are not set.
bool GetTriangleNormals(const FDynamicMesh3& Mesh, int32 TriangleID, FVector& Normal1, FVector& Normal2, FVector& Normal3);
// UVs belong to triangle corners, not to vertices, so two triangles sharing a vertex can return
// different UVs for it along a seam.
void GetTriangleUVs(const FDynamicMesh3& Mesh, int32 UVSet, int32 TriangleID, FVector2D& UV1, FVector2D& UV2, FVector2D& UV3, bool& bHaveValidUVs);
FBox GetMeshBoundingBox(const FDynamicMesh3& Mesh);
// Signed volume (positive for outward-facing closed meshes) and surface area.
void GetMeshVolumeArea(const FDynamicMesh3& Mesh, double& SurfaceArea, double& Volume);
bool GetIsClosedMesh(const FDynamicMesh3& Mesh);
int32 GetVertexCount(const FDynamicMesh3& Mesh);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshQueryFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintPure)
	static int32 GetNumTriangleIDs(UDynamicMesh* TargetMesh);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* GetAllTriangleIDs(UDynamicMesh* TargetMesh, FGeometryScriptIndexList& TriangleIDList, bool& bHasTriangleIDGaps);
	UFUNCTION(BlueprintPure)
	static bool IsValidTriangleID(UDynamicMesh* TargetMesh, int32 TriangleID);
	// FIntVector replaces the free function's FIndex3i because a Blueprint node can only return
	// reflected types.
	UFUNCTION(BlueprintPure)
	static FIntVector GetTriangleIndices(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle);
	UFUNCTION(BlueprintPure)
	static void GetTrianglePositions(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle, FVector& Vertex1, FVector& Vertex2, FVector& Vertex3);
	UFUNCTION(BlueprintPure)
	static FVector GetTriangleFaceNormal(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle);
	// Callable gives the node an execution pin, so it runs once per call; a pure node may be
	// evaluated again for each node that reads it.
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* GetTriangleNormals(UDynamicMesh* TargetMesh, int32 TriangleID, FVector& Normal1, FVector& Normal2, FVector& Normal3,
											bool& bTriHasValidNormals);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* GetTriangleUVs(UDynamicMesh* TargetMesh, int32 UVSet, int32 TriangleID, FVector2D& UV1, FVector2D& UV2, FVector2D& UV3,
										bool& bHaveValidUVs);
	UFUNCTION(BlueprintPure)
	static FBox GetMeshBoundingBox(UDynamicMesh* TargetMesh);
	// Results are float here but double in the free function. Above 16,777,216 a float cannot hold
	// every whole number, and a cube 256 units wide already has that volume.
	UFUNCTION(BlueprintPure)
	static void GetMeshVolumeArea(UDynamicMesh* TargetMesh, float& SurfaceArea, float& Volume);
	UFUNCTION(BlueprintPure)
	static bool GetIsClosedMesh(UDynamicMesh* TargetMesh);
	UFUNCTION(BlueprintPure)
	static int32 GetVertexCount(UDynamicMesh* TargetMesh);
	UFUNCTION(BlueprintPure)
	static int32 GetNumUVSets(UDynamicMesh* TargetMesh);
	UFUNCTION(BlueprintPure)
	static bool GetHasMaterialIDs(UDynamicMesh* TargetMesh);
	UFUNCTION(BlueprintPure)
	static bool GetHasPolygroups(UDynamicMesh* TargetMesh);
};
