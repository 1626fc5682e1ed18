#pragma once

#include "CoreMinimal.h"

/** Where a segment or a moving sphere met a triangle mesh, in the mesh's own space. */
struct FTriangleMeshHit
{
	/** Fraction of the way along the query, 0..1. */
	double Time = 1.0;
	int32 TriangleIndex = INDEX_NONE;
	/** The contact point on the triangle. */
	FVector Point = FVector::ZeroVector;
	/** Unit normal of the triangle, turned to face the query's start. */
	FVector Normal = FVector::ZeroVector;
};

/**
 * Triangles for collision queries, with a bounding-volume hierarchy over them so a query visits only the
 * triangles near its path. Immutable between Build calls; face indices are the source triangle indices, also
 * for degenerate or ill-indexed triangles, which are kept out of the hierarchy and never hit.
 *
 * Any component type with its own triangles owns one, fills it when its geometry changes and returns it from
 * UPrimitiveComponent::GetCollisionTriangleMesh.
 */
class FCollisionTriangleMesh
{
public:
	FCollisionTriangleMesh() = default;

	/** Triangles are index triples into Vertices, three entries per triangle. */
	void Build(const TArray<FVector>& InVertices, const TArray<int32>& InIndices);
	void Build(const TArray<FVector>& InVertices, const TArray<FIntVector>& InTriangles);
	void Reset();

	bool IsEmpty() const { return Nodes.Num() == 0; }
	int32 NumTriangles() const { return Triangles.Num(); }
	int32 NumVertices() const { return Vertices.Num(); }
	/** Box of the triangles that can be hit; invalid when there are none. */
	const FBox& GetBounds() const { return Bounds; }
	/** False for an index out of range or a triangle whose corners are not all valid vertices. */
	bool GetTriangle(int32 TriangleIndex, FVector& OutA, FVector& OutB, FVector& OutC) const;

	/** The nearest triangle the segment crosses, from either side. */
	bool LineTrace(const FVector& Start, const FVector& End, FTriangleMeshHit& OutHit) const;
	/** The first contact of a sphere moving from Start to End; a sphere that starts touching reports Time 0. */
	bool SweepSphere(const FVector& Start, const FVector& End, double Radius, FTriangleMeshHit& OutHit) const;
	/** Whether any triangle touches the box (centre, rotation and half extents in mesh space). */
	bool OverlapsOrientedBox(const FVector& Center, const FQuat& Rotation, const FVector& HalfExtent) const;
	/** Whether any triangle comes within Radius of Center. */
	bool OverlapsSphere(const FVector& Center, double Radius) const;

	/** Nodes in the hierarchy; for tests and tuning. */
	int32 NumNodes() const { return Nodes.Num(); }

private:
	struct FNode
	{
		FVector Min;
		FVector Max;
		/** Leaf: first entry in TriangleOrder; inner node: index of the second child (the first follows the node). */
		int32 FirstOrChild = 0;
		/** Triangles in a leaf; 0 for an inner node. */
		int32 Count = 0;
	};

	void BuildHierarchy();
	int32 BuildNode(int32 Begin, int32 End, TArray<FVector>& Centroids, int32 Depth);
	template <typename BoxTest, typename LeafVisit>
	void Traverse(BoxTest&& TestBox, LeafVisit&& Visit) const;

	TArray<FVector> Vertices;
	TArray<FIntVector> Triangles;
	/** Triangle indices grouped by leaf. */
	TArray<int32> TriangleOrder;
	TArray<FNode> Nodes;
	FBox Bounds = FBox(ForceInit);
};
