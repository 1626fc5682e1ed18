/*
 * Finds the nearest triangle a ray hits, using a tree of bounding boxes over the mesh. Building
 * orders the triangle IDs so that each node covers a contiguous range, split at the median
 * centroid along the widest axis. A query walks the tree with a stack and skips boxes beyond the
 * best hit so far. The tree records the mesh's change stamp when built, so after a change queries
 * report no hit until Build runs again.
 */
#include "Spatial/DynamicMeshAABBTree3.h"

#include "DynamicMesh/DynamicMesh3.h"

#include <algorithm>

namespace UE::Geometry
{
namespace
{
constexpr int32 LeafSize = 4;

// Clips the ray against the three pairs of box planes and keeps the overlap of the intervals. Near
// starts at 0, which rejects boxes behind the origin. Near equal to Far still counts, as the flat
// box of an axis-aligned triangle needs.
bool RayHitsBox(const FRay3d& Ray, const FBox& Box, double MaxDistance)
{
	double Near = 0;
	double Far = MaxDistance;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const double Origin = Ray.Origin[Axis];
		const double Direction = Ray.Direction[Axis];
		const double Min = Box.Min[Axis];
		const double Max = Box.Max[Axis];
		// A ray parallel to the planes cannot be divided through; it passes only if its origin
		// lies between them.
		if (FMath::Abs(Direction) < 1e-300)
		{
			if (Origin < Min || Origin > Max)
			{
				return false;
			}
			continue;
		}
		// Origin 0, direction 2 and planes at 4 and 6 give T0 = 2 and T1 = 3. A negative direction
		// reverses them, hence the swap.
		double T0 = (Min - Origin) / Direction;
		double T1 = (Max - Origin) / Direction;
		if (T0 > T1)
		{
			Swap(T0, T1);
		}
		Near = FMath::Max(Near, T0);
		Far = FMath::Min(Far, T1);
		if (Near > Far)
		{
			return false;
		}
	}
	return true;
}

// Two-sided Moller-Trumbore.
bool RayHitsTriangle(const FRay3d& Ray, const FVector3d& A, const FVector3d& B, const FVector3d& C, double& OutT, FVector3d& OutBary)
{
	const FVector3d E1 = B - A;
	const FVector3d E2 = C - A;
	const FVector3d P = Ray.Direction ^ E2;
	const double Det = E1 | P;
	// Near zero, the ray is parallel to the triangle or the triangle has no area. Testing the
	// absolute value accepts hits from both sides.
	if (FMath::Abs(Det) < 1e-20)
	{
		return false;
	}
	const double InvDet = 1.0 / Det;
	const FVector3d S = Ray.Origin - A;
	const double U = (S | P) * InvDet;
	if (U < 0 || U > 1)
	{
		return false;
	}
	const FVector3d Q = S ^ E1;
	const double V = (Ray.Direction | Q) * InvDet;
	if (V < 0 || U + V > 1)
	{
		return false;
	}
	OutT = (E2 | Q) * InvDet;
	// Weights for A, B and C in that order; they sum to 1.
	OutBary = FVector3d(1 - U - V, U, V);
	return OutT >= 0;
}
} // namespace

FDynamicMeshAABBTree3::FDynamicMeshAABBTree3(const FDynamicMesh3* InMesh, bool bAutoBuild)
{
	SetMesh(InMesh, bAutoBuild);
}

// Without bAutoBuild the tree stays invalid, and queries fail until Build is called.
void FDynamicMeshAABBTree3::SetMesh(const FDynamicMesh3* InMesh, bool bAutoBuild)
{
	Mesh = InMesh;
	bBuilt = false;
	if (bAutoBuild)
	{
		Build();
	}
}

bool FDynamicMeshAABBTree3::IsValid() const
{
	return Mesh != nullptr && bBuilt && Mesh->GetChangeStamp() == BuiltChangeStamp;
}

void FDynamicMeshAABBTree3::Build()
{
	Nodes.Reset();
	TriangleOrder.Reset();
	Centroids.Reset();
	bBuilt = false;
	if (!Mesh)
	{
		return;
	}
	TriangleOrder = Mesh->TriangleIndicesItr();
	// Indexed by triangle ID, not by position in TriangleOrder, so the array covers gaps in the
	// IDs as well.
	Centroids.Init(FVector3d(0, 0, 0), Mesh->MaxTriangleID());
	for (int32 TriangleID : TriangleOrder)
	{
		Centroids[TriangleID] = Mesh->GetTriCentroid(TriangleID);
	}
	if (TriangleOrder.Num() > 0)
	{
		BuildNode(0, TriangleOrder.Num(), 0);
	}
	bBuilt = true;
	BuiltChangeStamp = Mesh->GetChangeStamp();
}

int32 FDynamicMeshAABBTree3::BuildNode(int32 First, int32 Count, int32 Depth)
{
	const int32 NodeIndex = Nodes.Num();
	Nodes.AddDefaulted();
	FBox Box(ForceInit);
	FBox CentroidBox(ForceInit);
	for (int32 Index = First; Index < First + Count; ++Index)
	{
		FVector3d A, B, C;
		Mesh->GetTriVertices(TriangleOrder[Index], A, B, C);
		Box += A;
		Box += B;
		Box += C;
		CentroidBox += Centroids[TriangleOrder[Index]];
	}
	// Nodes is indexed anew each time instead of holding a reference, because the recursive calls
	// grow the array and may move it.
	Nodes[NodeIndex].Box = Box;
	Nodes[NodeIndex].First = First;
	Nodes[NodeIndex].Count = Count;
	if (Count <= LeafSize || Depth > 60)
	{
		return NodeIndex;
	}
	const FVector3d Extent = CentroidBox.Max - CentroidBox.Min;
	const int32 Axis = (Extent.X >= Extent.Y && Extent.X >= Extent.Z) ? 0 : (Extent.Y >= Extent.Z ? 1 : 2);
	int32* Begin = TriangleOrder.GetData() + First;
	const int32 Half = Count / 2;
	// Only a partition around the median is needed, not a full sort. Splitting by count shrinks
	// both halves even when all centroids coincide: 9 triangles become 4 and 5, and the 5 become 2
	// and 3. Reordering stays inside this node's range, so its parents' ranges remain correct.
	std::nth_element(Begin, Begin + Half, Begin + Count, [this, Axis](int32 L, int32 R)
					 { return Centroids[L][Axis] < Centroids[R][Axis]; });
	const int32 Left = BuildNode(First, Half, Depth + 1);
	const int32 Right = BuildNode(First + Half, Count - Half, Depth + 1);
	Nodes[NodeIndex].Left = Left;
	Nodes[NodeIndex].Right = Right;
	return NodeIndex;
}

int32 FDynamicMeshAABBTree3::FindNearestHitTriangle(const FRay3d& Ray, double MaxDistance) const
{
	double Distance;
	int32 TriangleID;
	FVector3d Bary;
	return FindNearestHitTriangle(Ray, Distance, TriangleID, Bary, MaxDistance) ? TriangleID : IndexConstants::InvalidID;
}

// Distances are in multiples of the ray direction's length. A hit must be strictly nearer than
// MaxDistance, and on a miss OutBarycentric is left unwritten.
bool FDynamicMeshAABBTree3::FindNearestHitTriangle(const FRay3d& Ray, double& OutDistance, int32& OutTriangleID, FVector3d& OutBarycentric,
												   double MaxDistance) const
{
	OutTriangleID = IndexConstants::InvalidID;
	OutDistance = MaxDistance;
	if (!IsValid() || Nodes.Num() == 0)
	{
		return false;
	}
	TArray<int32> Stack = {0};
	while (Stack.Num() > 0)
	{
		const FNode& Node = Nodes[Stack.Pop()];
		// OutDistance doubles as the search limit: it starts at MaxDistance and shrinks with each
		// hit, so later boxes are rejected sooner.
		if (!RayHitsBox(Ray, Node.Box, OutDistance))
		{
			continue;
		}
		if (Node.Left < 0)
		{
			for (int32 Index = Node.First; Index < Node.First + Node.Count; ++Index)
			{
				const int32 TriangleID = TriangleOrder[Index];
				FVector3d A, B, C;
				Mesh->GetTriVertices(TriangleID, A, B, C);
				double T;
				FVector3d Bary;
				if (RayHitsTriangle(Ray, A, B, C, T, Bary) && T < OutDistance)
				{
					OutDistance = T;
					OutTriangleID = TriangleID;
					OutBarycentric = Bary;
				}
			}
			continue;
		}
		// The visiting order affects only how much is pruned, not the nearest distance found.
		Stack.Add(Node.Left);
		Stack.Add(Node.Right);
	}
	return OutTriangleID != IndexConstants::InvalidID;
}
} // namespace UE::Geometry
