#pragma once

#include "CoreMinimal.h"
#include "IndexTypes.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Triangles with their attribute values stored per corner. Operations that change topology wholesale (booleans,
// cuts, welding, repair, generators) edit a soup and write it back; writing shares one overlay element among the
// corners of a vertex that carry the same value, so seams are exactly where values differ.
struct FMeshTriangleSoup
{
	TArray<FVector3d> Positions;
	TArray<FIndex3i> Triangles;
	TArray<int32> Groups;
	TArray<int32> MaterialIDs;

	bool bHasGroups = false;
	bool bHasAttributes = false;
	bool bHasMaterialIDs = false;
	// Per layer, three values per triangle, and per layer one flag per triangle telling whether it is set.
	TArray<TArray<FVector2f>> UVs;
	TArray<TArray<bool>> UVSet;
	TArray<TArray<FVector3f>> Normals;
	TArray<TArray<bool>> NormalSet;

	int32 NumUVLayers() const { return UVs.Num(); }
	int32 NumNormalLayers() const { return Normals.Num(); }
	int32 TriangleCount() const { return Triangles.Num(); }

	void Reset();
	void SetLayout(bool bAttributes, int32 InNumUVLayers, int32 InNumNormalLayers, bool bMaterialIDs, bool bGroups);
	// Same layout as another soup, no triangles.
	void CopyLayout(const FMeshTriangleSoup& Other);

	// Reads every valid triangle in id order; OutSourceTriangle (optional) receives the mesh triangle id of each.
	void FromMesh(const FDynamicMesh3& Mesh, TArray<int32>* OutSourceTriangle = nullptr);
	// Replaces Mesh with the soup. A triangle that would make an edge non-manifold gets its own copies of its
	// vertices instead of being dropped; triangles with a repeated vertex are dropped.
	void ToMesh(FDynamicMesh3& Mesh) const;

	int32 AppendVertex(const FVector3d& Position)
	{
		Positions.Add(Position);
		return Positions.Num() - 1;
	}
	// Adds a triangle with unset attributes, group 0 and material 0.
	int32 AppendTriangle(const FIndex3i& Triangle, int32 Group = 0, int32 MaterialID = 0);
	// Adds a copy of a triangle of another soup of the same layout with new vertex indices.
	int32 AppendTriangleFrom(const FMeshTriangleSoup& Source, int32 SourceTriangle, const FIndex3i& NewVertices);
	void SetUVs(int32 Layer, int32 Triangle, const FVector2f& A, const FVector2f& B, const FVector2f& C);
	void SetNormals(int32 Layer, int32 Triangle, const FVector3f& A, const FVector3f& B, const FVector3f& C);
	void FlipTriangle(int32 Triangle);
	void RemoveTriangles(const TArray<bool>& bRemove);
};
} // namespace UE::Geometry
