#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMeshAttributeSet.h"
#include "IndexTypes.h"

namespace UE::Geometry
{
enum class EMeshResult
{
	Ok = 0,
	Failed_NotAVertex,
	Failed_NotATriangle,
	Failed_NotAnEdge,
	Failed_IsBoundaryEdge,
	Failed_WouldCreateNonManifold,
	Failed_Unsupported
};

// An indexed triangle mesh with edge connectivity. Vertex, triangle and edge ids stay stable while elements are
// removed (the gaps are closed only by CompactInPlace); every edge has one or two triangles, so the mesh is always
// edge-manifold: a triangle that would give an edge a third triangle is refused.
class FDynamicMesh3
{
public:
	static constexpr int32 InvalidID = IndexConstants::InvalidID;
	static constexpr int32 NonManifoldID = -2;
	static constexpr int32 DuplicateTriangleID = -3;

	FDynamicMesh3();
	FDynamicMesh3(const FDynamicMesh3& Other);
	FDynamicMesh3(FDynamicMesh3&& Other);
	FDynamicMesh3& operator=(const FDynamicMesh3& Other);
	FDynamicMesh3& operator=(FDynamicMesh3&& Other);
	~FDynamicMesh3();

	void Copy(const FDynamicMesh3& Other) { *this = Other; }
	// Removes all geometry; triangle groups and attributes are discarded too.
	void Clear();

	int32 VertexCount() const { return NumVertices; }
	int32 TriangleCount() const { return NumTriangles; }
	int32 EdgeCount() const { return NumEdges; }
	int32 MaxVertexID() const { return Vertices.Num(); }
	int32 MaxTriangleID() const { return Triangles.Num(); }
	int32 MaxEdgeID() const { return Edges.Num(); }

	bool IsVertex(int32 VertexID) const { return VertexID >= 0 && VertexID < Vertices.Num() && VertexValid[VertexID]; }
	bool IsTriangle(int32 TriangleID) const { return TriangleID >= 0 && TriangleID < Triangles.Num() && TriangleValid[TriangleID]; }
	bool IsEdge(int32 EdgeID) const { return EdgeID >= 0 && EdgeID < Edges.Num() && Edges[EdgeID].bValid; }

	// Range-for over the valid ids.
	TArray<int32> VertexIndicesItr() const;
	TArray<int32> TriangleIndicesItr() const;
	TArray<int32> EdgeIndicesItr() const;

	FVector3d GetVertex(int32 VertexID) const { return Vertices[VertexID]; }
	void SetVertex(int32 VertexID, const FVector3d& Position)
	{
		Vertices[VertexID] = Position;
		++ChangeStamp;
	}
	FIndex3i GetTriangle(int32 TriangleID) const { return Triangles[TriangleID]; }
	FIndex3i GetTriEdges(int32 TriangleID) const { return TriangleEdges[TriangleID]; }
	FIndex2i GetEdgeV(int32 EdgeID) const { return Edges[EdgeID].Vert; }
	FIndex2i GetEdgeT(int32 EdgeID) const { return Edges[EdgeID].Tri; }
	int32 FindEdge(int32 VertexA, int32 VertexB) const;
	int32 FindTriangle(int32 A, int32 B, int32 C) const;
	bool IsBoundaryEdge(int32 EdgeID) const { return Edges[EdgeID].Tri.B == InvalidID; }
	bool IsBoundaryVertex(int32 VertexID) const;
	// True when no edge is a boundary edge: every edge has two triangles.
	bool IsClosed() const;
	const TArray<int32>& GetVtxEdges(int32 VertexID) const { return VertexEdges[VertexID]; }
	void GetVtxTriangles(int32 VertexID, TArray<int32>& OutTriangles) const;
	int32 GetVtxTriangleCount(int32 VertexID) const;

	int32 AppendVertex(const FVector3d& Position);
	// Returns the new triangle's id, or InvalidID (a repeated or missing vertex), NonManifoldID (an edge would get a
	// third triangle) or DuplicateTriangleID.
	int32 AppendTriangle(const FIndex3i& Triangle, int32 GroupID = 0);
	int32 AppendTriangle(int32 A, int32 B, int32 C, int32 GroupID = 0) { return AppendTriangle(FIndex3i(A, B, C), GroupID); }
	EMeshResult RemoveTriangle(int32 TriangleID, bool bRemoveIsolatedVertices = true);
	// Removes a vertex and every triangle that uses it.
	EMeshResult RemoveVertex(int32 VertexID);

	bool HasTriangleGroups() const { return bHasTriangleGroups; }
	void EnableTriangleGroups(int32 InitialGroup = 0);
	void DiscardTriangleGroups();
	int32 GetTriangleGroup(int32 TriangleID) const { return bHasTriangleGroups ? TriangleGroups[TriangleID] : 0; }
	void SetTriangleGroup(int32 TriangleID, int32 GroupID);
	int32 AllocateTriangleGroup() { return GroupIDCounter++; }
	// One more than the largest group id in use.
	int32 MaxGroupID() const { return GroupIDCounter; }

	bool HasAttributes() const { return AttributeSet.IsValid(); }
	// Adds one UV layer, primary normals and no material ids; a mesh that already has attributes keeps them.
	void EnableAttributes();
	void DiscardAttributes() { AttributeSet.Reset(); }
	FDynamicMeshAttributeSet* Attributes() { return AttributeSet.Get(); }
	const FDynamicMeshAttributeSet* Attributes() const { return AttributeSet.Get(); }

	void GetTriVertices(int32 TriangleID, FVector3d& V0, FVector3d& V1, FVector3d& V2) const;
	FVector3d GetTriNormal(int32 TriangleID) const;
	double GetTriArea(int32 TriangleID) const;
	FVector3d GetTriCentroid(int32 TriangleID) const;
	FBox GetBounds() const;

	bool IsCompact() const { return NumVertices == Vertices.Num() && NumTriangles == Triangles.Num() && NumEdges == Edges.Num(); }
	// Renumbers vertices, triangles, edges and overlay elements without gaps, keeping their order.
	void CompactInPlace();
	// Flips every triangle; normal-like overlays are negated when bFlipNormals is set.
	void ReverseOrientation(bool bFlipNormals = true);
	void ReverseTriOrientation(int32 TriangleID);
	// Changes with every edit of positions or connectivity, so caches (spatial trees) can tell they are stale.
	uint64 GetChangeStamp() const { return ChangeStamp; }

	// Internal consistency of the connectivity (used by tests).
	bool CheckValidity() const;

private:
	struct FEdge
	{
		FIndex2i Vert;
		FIndex2i Tri;
		bool bValid = false;
	};

	int32 AddEdgeInternal(int32 VertexA, int32 VertexB, int32 TriangleID);
	void RemoveEdgeFromVertex(int32 VertexID, int32 EdgeID);

	TArray<FVector3d> Vertices;
	TArray<bool> VertexValid;
	TArray<TArray<int32>> VertexEdges;
	TArray<FIndex3i> Triangles;
	TArray<FIndex3i> TriangleEdges;
	TArray<bool> TriangleValid;
	TArray<int32> TriangleGroups;
	TArray<FEdge> Edges;
	int32 NumVertices = 0;
	int32 NumTriangles = 0;
	int32 NumEdges = 0;
	bool bHasTriangleGroups = false;
	int32 GroupIDCounter = 0;
	uint64 ChangeStamp = 1;
	TUniquePtr<FDynamicMeshAttributeSet> AttributeSet;
};
} // namespace UE::Geometry
