/*
 * Answers line, sphere and box queries against a fixed triangle mesh through a tree of bounding
 * boxes. Build copies the mesh, lists the usable triangles in TriangleOrder and splits that list
 * recursively, so each tree leaf covers a run of it. The queries share Traverse, giving it a box
 * test to prune nodes and a visitor to test triangles exactly. Traces and sweeps shorten their
 * reach with each nearer hit, while overlap tests stop at the first. Triangles count as thin
 * surfaces, so a shape wholly inside a closed mesh and touching none does not overlap it.
 */
#include "Collision/CollisionTriangleMesh.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32 MaxTrianglesPerLeaf = 4;
// Median splits halve the range, so this depth is only reached by huge or pathological inputs.
constexpr int32 MaxTreeDepth = 48;
// Opening a node removes one entry and adds at most two, so the stack grows by one per level: 49
// entries at the depth limit, within this size.
constexpr int32 TraversalStackSize = MaxTreeDepth + 8;
// Barycentric slack so a segment through a shared edge hits one of the two triangles.
constexpr double EdgeTolerance = 1e-10;

/** Slab test of a segment against a box; TMax bounds the segment fraction still of interest. */
bool SegmentHitsBox(const FVector& Start, const FVector& InvDir, const FVector& Min, const FVector& Max, double TMax, double& OutEntry)
{
	double TNear = 0.0;
	double TFar = TMax;
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		if (InvDir[Axis] == 0.0)
		{
			// No motion along this axis: inside the slab or never, boundary included.
			if (Start[Axis] < Min[Axis] || Start[Axis] > Max[Axis])
			{
				return false;
			}
			continue;
		}
		double T0 = (Min[Axis] - Start[Axis]) * InvDir[Axis];
		double T1 = (Max[Axis] - Start[Axis]) * InvDir[Axis];
		if (T0 > T1)
		{
			std::swap(T0, T1);
		}
		// TNear starts at 0, so a start inside the box reports entry 0.
		TNear = FMath::Max(TNear, T0);
		TFar = FMath::Min(TFar, T1);
		if (TNear > TFar)
		{
			return false;
		}
	}
	OutEntry = TNear;
	return true;
}

/** Zero stands for "no motion along this axis", which the slab test handles on its own. */
double SafeInverse(double Value)
{
	return FMath::Abs(Value) > 1e-300 ? 1.0 / Value : 0.0;
}

/** Double-sided segment/triangle intersection; Time along Dir (Dir is End - Start). */
bool SegmentTriangle(const FVector& Start, const FVector& Dir, const FVector& A, const FVector& B, const FVector& C, double& OutTime)
{
	// Solves for the hit as weights U and V of B and C, plus the time T. With A (0,0,0), B
	// (10,0,0), C (0,10,0), Start (2,3,5) and Dir (0,0,-10), Det is 1000, U 0.2, V 0.3 and T 0.5.
	const FVector E1 = B - A;
	const FVector E2 = C - A;
	const FVector P = Dir ^ E2;
	const double Det = E1 | P;
	const double Scale = E1.Size() * E2.Size() * Dir.Size();
	// A tiny determinant means the segment runs parallel to the plane or the triangle is a sliver.
	// Scaling by the lengths makes the limit independent of the mesh's size.
	if (FMath::Abs(Det) <= 1e-14 * Scale || Scale <= 0.0)
	{
		return false;
	}
	const double InvDet = 1.0 / Det;
	const FVector S = Start - A;
	const double U = (S | P) * InvDet;
	if (U < -EdgeTolerance || U > 1.0 + EdgeTolerance)
	{
		return false;
	}
	const FVector Q = S ^ E1;
	const double V = (Dir | Q) * InvDet;
	if (V < -EdgeTolerance || U + V > 1.0 + EdgeTolerance)
	{
		return false;
	}
	const double T = (E2 | Q) * InvDet;
	if (T < 0.0 || T > 1.0)
	{
		return false;
	}
	OutTime = T;
	return true;
}

/** The point of triangle ABC nearest to P (Ericson, Real-Time Collision Detection 5.1.5). */
FVector ClosestPointOnTriangle(const FVector& P, const FVector& A, const FVector& B, const FVector& C)
{
	// Tries the corners and edges in turn and reaches the face only when none of them is nearest.
	// The products are reused between tests, so their order matters.
	const FVector AB = B - A;
	const FVector AC = C - A;
	const FVector AP = P - A;
	const double D1 = AB | AP;
	const double D2 = AC | AP;
	if (D1 <= 0.0 && D2 <= 0.0)
	{
		return A;
	}
	const FVector BP = P - B;
	const double D3 = AB | BP;
	const double D4 = AC | BP;
	if (D3 >= 0.0 && D4 <= D3)
	{
		return B;
	}
	const double VC = D1 * D4 - D3 * D2;
	if (VC <= 0.0 && D1 >= 0.0 && D3 <= 0.0)
	{
		// D1 - D3 is the squared length of AB. With AB 10 long and P projecting 3 along it, D1 is
		// 30, D3 is -70 and V is 0.3.
		const double V = D1 / (D1 - D3);
		return A + AB * V;
	}
	const FVector CP = P - C;
	const double D5 = AB | CP;
	const double D6 = AC | CP;
	if (D6 >= 0.0 && D5 <= D6)
	{
		return C;
	}
	const double VB = D5 * D2 - D1 * D6;
	if (VB <= 0.0 && D2 >= 0.0 && D6 <= 0.0)
	{
		const double W = D2 / (D2 - D6);
		return A + AC * W;
	}
	const double VA = D3 * D6 - D5 * D4;
	if (VA <= 0.0 && (D4 - D3) >= 0.0 && (D5 - D6) >= 0.0)
	{
		const double W = (D4 - D3) / ((D4 - D3) + (D5 - D6));
		return B + (C - B) * W;
	}
	// The sum equals the squared length of AB x AC, which is above zero for the triangles
	// BuildHierarchy keeps.
	const double Denom = 1.0 / (VA + VB + VC);
	const double V = VB * Denom;
	const double W = VC * Denom;
	return A + AB * V + AC * W;
}

/** First time in [0, 1] at which a point moving Start + Dir t comes within Radius of the sphere centre V. */
bool SegmentSphere(const FVector& Start, const FVector& Dir, const FVector& Centre, double Radius, double& OutTime)
{
	const FVector M = Start - Centre;
	const double A = Dir | Dir;
	const double B = M | Dir;
	const double C = (M | M) - Radius * Radius;
	if (A <= 0.0)
	{
		return false;
	}
	// B is half the usual linear coefficient, so the factors 4 and 2 drop out of the formula.
	const double Disc = B * B - A * C;
	if (Disc < 0.0)
	{
		return false;
	}
	// The smaller root is the moment of entry. A start already inside the sphere gives a negative
	// one and returns false; SweepSphere handles that case beforehand.
	const double T = (-B - FMath::Sqrt(Disc)) / A;
	if (T < 0.0 || T > 1.0)
	{
		return false;
	}
	OutTime = T;
	return true;
}

/** First time a moving point comes within Radius of the segment PQ, counting only the cylinder side. */
bool SegmentCylinder(const FVector& Start, const FVector& Dir, const FVector& P, const FVector& Q, double Radius, double& OutTime)
{
	const FVector D = Q - P;
	const FVector M = Start - P;
	const double DD = D | D;
	if (DD <= 0.0)
	{
		return false;
	}
	const double MD = M | D;
	const double ND = Dir | D;
	const double NN = Dir | Dir;
	const double MN = M | Dir;
	// The terms are multiplied through by the squared axis length, which avoids dividing by it.
	const double A = DD * NN - ND * ND;
	// Motion along the axis never crosses the side; the corner spheres cover it.
	if (A <= 1e-12 * DD * NN)
	{
		return false;
	}
	const double K = (M | M) - Radius * Radius;
	const double C = DD * K - MD * MD;
	const double B = DD * MN - ND * MD;
	const double Disc = B * B - A * C;
	if (Disc < 0.0)
	{
		return false;
	}
	const double T = (-B - FMath::Sqrt(Disc)) / A;
	if (T < 0.0 || T > 1.0)
	{
		return false;
	}
	// The contact's place along PQ, scaled so that 0 is P and DD is Q. Beyond either end, contact
	// is left to the corner spheres.
	const double Along = MD + T * ND;
	if (Along < 0.0 || Along > DD)
	{
		return false;
	}
	OutTime = T;
	return true;
}

/** Separating-axis test of a triangle against an axis-aligned box centred at the origin (Akenine-Moller). */
bool TriangleOverlapsCentredBox(const FVector& V0, const FVector& V1, const FVector& V2, const FVector& H)
{
	// Looks for a direction in which the shapes are apart: the three box axes, the triangle's
	// normal, then the nine cross products of box axes and edges. The strict comparisons let
	// touching count as overlap.
	const FVector Edges[3] = {V1 - V0, V2 - V1, V0 - V2};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		const double Lo = FMath::Min(FMath::Min(V0[Axis], V1[Axis]), V2[Axis]);
		const double Hi = FMath::Max(FMath::Max(V0[Axis], V1[Axis]), V2[Axis]);
		if (Lo > H[Axis] || Hi < -H[Axis])
		{
			return false;
		}
	}
	const FVector Normal = Edges[0] ^ Edges[1];
	const double PlaneD = Normal | V0;
	// The farthest the box reaches from its centre along the normal, in the normal's own unscaled
	// length.
	const double Reach = H.X * FMath::Abs(Normal.X) + H.Y * FMath::Abs(Normal.Y) + H.Z * FMath::Abs(Normal.Z);
	if (FMath::Abs(PlaneD) > Reach)
	{
		return false;
	}
	const FVector BoxAxes[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
	for (const FVector& Edge : Edges)
	{
		for (const FVector& BoxAxis : BoxAxes)
		{
			const FVector Axis = BoxAxis ^ Edge;
			// An edge parallel to a box axis gives no usable direction.
			if (Axis.SizeSquared() <= 1e-20)
			{
				continue;
			}
			const double P0 = Axis | V0;
			const double P1 = Axis | V1;
			const double P2 = Axis | V2;
			const double R = H.X * FMath::Abs(Axis.X) + H.Y * FMath::Abs(Axis.Y) + H.Z * FMath::Abs(Axis.Z);
			if (FMath::Min(FMath::Min(P0, P1), P2) > R || FMath::Max(FMath::Max(P0, P1), P2) < -R)
			{
				return false;
			}
		}
	}
	return true;
}
} // namespace

void FCollisionTriangleMesh::Reset()
{
	Vertices.Reset();
	Triangles.Reset();
	TriangleOrder.Reset();
	Nodes.Reset();
	Bounds = FBox(ForceInit);
}

// Groups the flat index list into triples; one or two left over at the end are dropped, so 7
// indices give 2 triangles.
void FCollisionTriangleMesh::Build(const TArray<FVector>& InVertices, const TArray<int32>& InIndices)
{
	TArray<FIntVector> InTriangles;
	InTriangles.Reserve(InIndices.Num() / 3);
	for (int32 Index = 0; Index + 2 < InIndices.Num(); Index += 3)
	{
		InTriangles.Add(FIntVector(InIndices[Index], InIndices[Index + 1], InIndices[Index + 2]));
	}
	Build(InVertices, InTriangles);
}

void FCollisionTriangleMesh::Build(const TArray<FVector>& InVertices, const TArray<FIntVector>& InTriangles)
{
	Reset();
	Vertices = InVertices;
	// Stored in the caller's order, with unusable ones included, so the TriangleIndex of a hit
	// matches the input.
	Triangles = InTriangles;
	BuildHierarchy();
}

// Returns false with the outputs untouched when the triangle's index or one of its vertex indices
// is out of range.
bool FCollisionTriangleMesh::GetTriangle(int32 TriangleIndex, FVector& OutA, FVector& OutB, FVector& OutC) const
{
	if (TriangleIndex < 0 || TriangleIndex >= Triangles.Num())
	{
		return false;
	}
	const FIntVector& Tri = Triangles[TriangleIndex];
	const int32 NumVerts = Vertices.Num();
	if (Tri.X < 0 || Tri.X >= NumVerts || Tri.Y < 0 || Tri.Y >= NumVerts || Tri.Z < 0 || Tri.Z >= NumVerts)
	{
		return false;
	}
	OutA = Vertices[Tri.X];
	OutB = Vertices[Tri.Y];
	OutC = Vertices[Tri.Z];
	return true;
}

// Lists only triangles with valid indices and a finite area above zero. The queries reach
// triangles through that list, which is why they can read Vertices without checking again.
void FCollisionTriangleMesh::BuildHierarchy()
{
	TArray<FVector> Centroids;
	Centroids.SetNum(Triangles.Num());
	for (int32 TriIndex = 0; TriIndex < Triangles.Num(); ++TriIndex)
	{
		FVector A, B, C;
		if (!GetTriangle(TriIndex, A, B, C))
		{
			continue;
		}
		const double Area2 = ((B - A) ^ (C - A)).SizeSquared();
		// Written as a negation so that a NaN area is rejected as well.
		if (!(Area2 > 0.0) || !std::isfinite(Area2))
		{
			continue;
		}
		// Indexed by triangle and not by slot, since TriangleOrder is rearranged during the build.
		Centroids[TriIndex] = (A + B + C) / 3.0;
		TriangleOrder.Add(TriIndex);
	}
	if (TriangleOrder.Num() == 0)
	{
		// With no usable triangle the tree stays empty and the queries find nothing.
		return;
	}
	Nodes.Reserve(2 * (TriangleOrder.Num() / MaxTrianglesPerLeaf + 1));
	BuildNode(0, TriangleOrder.Num(), Centroids, 0);
	Bounds = FBox(Nodes[0].Min, Nodes[0].Max);
}

// Builds the subtree for the slots from Begin up to but not including End, and returns its index.
// Ten triangles split into 5 and 5, then each five into leaves of 2 and 3.
int32 FCollisionTriangleMesh::BuildNode(int32 Begin, int32 End, TArray<FVector>& Centroids, int32 Depth)
{
	FVector Min(UE_BIG_NUMBER), Max(-UE_BIG_NUMBER);
	FVector CentreMin(UE_BIG_NUMBER), CentreMax(-UE_BIG_NUMBER);
	for (int32 Slot = Begin; Slot < End; ++Slot)
	{
		const FIntVector& Tri = Triangles[TriangleOrder[Slot]];
		Min = FVector::Min(Min, FVector::Min3(Vertices[Tri.X], Vertices[Tri.Y], Vertices[Tri.Z]));
		Max = FVector::Max(Max, FVector::Max3(Vertices[Tri.X], Vertices[Tri.Y], Vertices[Tri.Z]));
		CentreMin = FVector::Min(CentreMin, Centroids[TriangleOrder[Slot]]);
		CentreMax = FVector::Max(CentreMax, Centroids[TriangleOrder[Slot]]);
	}
	// Added before its children, so the first child always sits at the next index and only the
	// second needs storing.
	const int32 NodeIndex = Nodes.Add(FNode{Min, Max, Begin, End - Begin});
	const FVector Spread = CentreMax - CentreMin;
	const double Widest = Spread.GetMax();
	// When all centroids coincide no split can part them, so such a leaf may hold more than the
	// usual maximum.
	if (End - Begin <= MaxTrianglesPerLeaf || Depth >= MaxTreeDepth || !(Widest > 0.0))
	{
		return NodeIndex;
	}
	const int32 Axis = Spread.X >= Spread.Y && Spread.X >= Spread.Z ? 0 : (Spread.Y >= Spread.Z ? 1 : 2);
	const int32 Mid = Begin + (End - Begin) / 2;
	int32* Order = TriangleOrder.GetData();
	// Puts the median in place with smaller centroids before it and larger ones after, without a
	// full sort.
	std::nth_element(Order + Begin, Order + Mid, Order + End, [&Centroids, Axis](int32 L, int32 R)
					 { return Centroids[L][Axis] < Centroids[R][Axis]; });
	BuildNode(Begin, Mid, Centroids, Depth + 1);
	const int32 Second = BuildNode(Mid, End, Centroids, Depth + 1);
	// Looked up again by index, since the recursion may have grown the array. A Count of 0 marks
	// an inner node, whose FirstOrChild is the second child.
	Nodes[NodeIndex].FirstOrChild = Second;
	Nodes[NodeIndex].Count = 0;
	return NodeIndex;
}

// Walks the tree depth first, entering nodes that TestBox accepts and passing their triangles to
// Visit. Visit ends the whole walk by returning true.
template <typename BoxTest, typename LeafVisit>
void FCollisionTriangleMesh::Traverse(BoxTest&& TestBox, LeafVisit&& Visit) const
{
	if (Nodes.Num() == 0)
	{
		return;
	}
	int32 Stack[TraversalStackSize];
	int32 Top = 0;
	Stack[Top++] = 0;
	while (Top > 0)
	{
		const int32 NodeIndex = Stack[--Top];
		const FNode& Node = Nodes[NodeIndex];
		double Entry = 0.0;
		// Tested again on leaving the stack, because a hit found since it was pushed may have
		// shortened the search.
		if (!TestBox(Node.Min, Node.Max, Entry))
		{
			continue;
		}
		if (Node.Count > 0)
		{
			for (int32 Slot = Node.FirstOrChild; Slot < Node.FirstOrChild + Node.Count; ++Slot)
			{
				if (Visit(TriangleOrder[Slot]))
				{
					return;
				}
			}
			continue;
		}
		const int32 First = NodeIndex + 1;
		const int32 Second = Node.FirstOrChild;
		double EntryFirst = 0.0, EntrySecond = 0.0;
		const bool bFirst = TestBox(Nodes[First].Min, Nodes[First].Max, EntryFirst);
		const bool bSecond = TestBox(Nodes[Second].Min, Nodes[Second].Max, EntrySecond);
		// The nearer child goes on top so its hits shrink the search before the farther one is opened.
		if (bFirst && bSecond)
		{
			if (EntryFirst <= EntrySecond)
			{
				Stack[Top++] = Second;
				Stack[Top++] = First;
			}
			else
			{
				Stack[Top++] = First;
				Stack[Top++] = Second;
			}
		}
		else if (bFirst)
		{
			Stack[Top++] = First;
		}
		else if (bSecond)
		{
			Stack[Top++] = Second;
		}
	}
}

// Finds the earliest hit between Start and End. Time is a fraction of the way: 0.25 on a trace of
// 200 units is 50 units in. OutHit is written only on a hit.
bool FCollisionTriangleMesh::LineTrace(const FVector& Start, const FVector& End, FTriangleMeshHit& OutHit) const
{
	const FVector Dir = End - Start;
	const FVector InvDir(SafeInverse(Dir.X), SafeInverse(Dir.Y), SafeInverse(Dir.Z));
	double BestTime = 1.0;
	int32 BestTriangle = INDEX_NONE;
	Traverse(
		[&](const FVector& Min, const FVector& Max, double& Entry)
		{ return SegmentHitsBox(Start, InvDir, Min, Max, BestTime, Entry); },
		[&](int32 TriIndex)
		{
			const FIntVector& Tri = Triangles[TriIndex];
			double Time = 0.0;
			if (SegmentTriangle(Start, Dir, Vertices[Tri.X], Vertices[Tri.Y], Vertices[Tri.Z], Time))
			{
				// Equal times go to the lower triangle index, so the order of the tree does not
				// decide the result. The INDEX_NONE case admits a first hit exactly at the end,
				// where the time equals the starting BestTime of 1.
				if (Time < BestTime || (Time == BestTime && (BestTriangle == INDEX_NONE || TriIndex < BestTriangle)))
				{
					BestTime = Time;
					BestTriangle = TriIndex;
				}
			}
			return false;
		});
	if (BestTriangle == INDEX_NONE)
	{
		return false;
	}
	const FIntVector& Tri = Triangles[BestTriangle];
	FVector Normal = ((Vertices[Tri.Y] - Vertices[Tri.X]) ^ (Vertices[Tri.Z] - Vertices[Tri.X])).GetSafeNormal();
	// Triangles are hit from both sides, so the normal is turned against the motion.
	if ((Normal | Dir) > 0.0)
	{
		Normal = -Normal;
	}
	OutHit.Time = BestTime;
	OutHit.TriangleIndex = BestTriangle;
	OutHit.Point = Start + Dir * BestTime;
	OutHit.Normal = Normal;
	return true;
}

// Moves a sphere from Start to End and reports its first contact, testing each triangle for
// initial overlap, then its face, then its edges and corners. A radius that is zero, negative or
// NaN becomes a line trace.
bool FCollisionTriangleMesh::SweepSphere(const FVector& Start, const FVector& End, double Radius, FTriangleMeshHit& OutHit) const
{
	if (!(Radius > 0.0))
	{
		return LineTrace(Start, End, OutHit);
	}
	const FVector Dir = End - Start;
	const FVector InvDir(SafeInverse(Dir.X), SafeInverse(Dir.Y), SafeInverse(Dir.Z));
	// Growing a node's box by the radius lets the sphere's centre be tested as a point.
	const FVector Pad(Radius);
	double BestTime = 1.0;
	int32 BestTriangle = INDEX_NONE;
	FVector BestContact = FVector::ZeroVector;
	Traverse(
		[&](const FVector& Min, const FVector& Max, double& Entry)
		{ return SegmentHitsBox(Start, InvDir, Min - Pad, Max + Pad, BestTime, Entry); },
		[&](int32 TriIndex)
		{
			const FIntVector& Tri = Triangles[TriIndex];
			const FVector& A = Vertices[Tri.X];
			const FVector& B = Vertices[Tri.Y];
			const FVector& C = Vertices[Tri.Z];
			double HitTime = -1.0;
			FVector Contact = FVector::ZeroVector;
			const FVector StartClosest = ClosestPointOnTriangle(Start, A, B, C);
			if ((StartClosest - Start).SizeSquared() <= Radius * Radius)
			{
				// Already touching at the start, which counts as a hit at time 0.
				HitTime = 0.0;
				Contact = StartClosest;
			}
			else
			{
				// Face first: the sphere's leading point meets the plane inside the triangle.
				FVector Normal = ((B - A) ^ (C - A)).GetSafeNormal();
				double D0 = (Start - A) | Normal;
				double Speed = Dir | Normal;
				// Turns the normal towards the start, so a negative Speed means approaching.
				if (D0 < 0.0)
				{
					Normal = -Normal;
					D0 = -D0;
					Speed = -Speed;
				}
				if (Speed < 0.0)
				{
					// From a distance of 50 with radius 10 and a Speed of -100, contact comes at
					// 0.4. A negative result means the sphere already reaches the plane beside the
					// triangle, which leaves the edges and corners to test.
					const double T = (Radius - D0) / Speed;
					if (T >= 0.0 && T <= BestTime)
					{
						const FVector OnPlane = Start + Dir * T - Normal * Radius;
						// A point on the plane lies inside the triangle when its closest triangle
						// point is itself, within rounding.
						if ((ClosestPointOnTriangle(OnPlane, A, B, C) - OnPlane).SizeSquared() <= 1e-12 * FMath::Max(1.0, Radius * Radius))
						{
							HitTime = T;
							Contact = OnPlane;
						}
					}
				}
				if (HitTime < 0.0)
				{
					// Otherwise an edge or a corner is met first.
					const FVector Corners[3] = {A, B, C};
					// Above the valid range of 0 to 1, so it stands for no contact found.
					double Earliest = 2.0;
					for (int32 Edge = 0; Edge < 3; ++Edge)
					{
						double T = 0.0;
						if (SegmentCylinder(Start, Dir, Corners[Edge], Corners[(Edge + 1) % 3], Radius, T) && T < Earliest)
						{
							Earliest = T;
						}
						if (SegmentSphere(Start, Dir, Corners[Edge], Radius, T) && T < Earliest)
						{
							Earliest = T;
						}
					}
					if (Earliest <= 1.0)
					{
						HitTime = Earliest;
						Contact = ClosestPointOnTriangle(Start + Dir * Earliest, A, B, C);
					}
				}
			}
			if (HitTime >= 0.0 && (HitTime < BestTime || (HitTime == BestTime && (BestTriangle == INDEX_NONE || TriIndex < BestTriangle))))
			{
				BestTime = HitTime;
				BestTriangle = TriIndex;
				BestContact = Contact;
			}
			return false;
		});
	if (BestTriangle == INDEX_NONE)
	{
		return false;
	}
	const FIntVector& Tri = Triangles[BestTriangle];
	FVector Normal = ((Vertices[Tri.Y] - Vertices[Tri.X]) ^ (Vertices[Tri.Z] - Vertices[Tri.X])).GetSafeNormal();
	// Without motion the direction cannot pick a side, so the normal is turned towards the
	// sphere's centre.
	if ((Normal | Dir) > 0.0 || (Dir.IsNearlyZero() && (Normal | (Start - BestContact)) < 0.0))
	{
		Normal = -Normal;
	}
	OutHit.Time = BestTime;
	OutHit.TriangleIndex = BestTriangle;
	OutHit.Point = BestContact;
	OutHit.Normal = Normal;
	return true;
}

bool FCollisionTriangleMesh::OverlapsOrientedBox(const FVector& Center, const FQuat& Rotation, const FVector& HalfExtent) const
{
	const FVector H(FMath::Abs(HalfExtent.X), FMath::Abs(HalfExtent.Y), FMath::Abs(HalfExtent.Z));
	// The box's world-aligned reach, for pruning nodes.
	FBox Reach(ForceInit);
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// The three bits of Corner choose the signs: 5 is binary 101 and gives +X, -Y, +Z.
		const FVector Local((Corner & 1) ? H.X : -H.X, (Corner & 2) ? H.Y : -H.Y, (Corner & 4) ? H.Z : -H.Z);
		Reach += Center + Rotation.RotateVector(Local);
	}
	bool bFound = false;
	Traverse(
		[&](const FVector& Min, const FVector& Max, double& Entry)
		{
			Entry = 0.0;
			return Min.X <= Reach.Max.X && Max.X >= Reach.Min.X && Min.Y <= Reach.Max.Y && Max.Y >= Reach.Min.Y && Min.Z <= Reach.Max.Z && Max.Z >= Reach.Min.Z;
		},
		[&](int32 TriIndex)
		{
			const FIntVector& Tri = Triangles[TriIndex];
			// Moving the triangle into the box's own space makes the box axis-aligned and centred
			// at the origin, as the overlap test expects.
			const FVector V0 = Rotation.UnrotateVector(Vertices[Tri.X] - Center);
			const FVector V1 = Rotation.UnrotateVector(Vertices[Tri.Y] - Center);
			const FVector V2 = Rotation.UnrotateVector(Vertices[Tri.Z] - Center);
			bFound = TriangleOverlapsCentredBox(V0, V1, V2, H);
			return bFound;
		});
	return bFound;
}

bool FCollisionTriangleMesh::OverlapsSphere(const FVector& Center, double Radius) const
{
	// A negative radius acts as zero, so only a centre lying on a triangle overlaps.
	const double R = FMath::Max(0.0, Radius);
	bool bFound = false;
	Traverse(
		[&](const FVector& Min, const FVector& Max, double& Entry)
		{
			Entry = 0.0;
			// Clamping the centre to the node's box gives the box's nearest point: 15 against 0 to
			// 10 becomes 10, a distance of 5 on that axis.
			const FVector Closest = FVector::Max(Min, FVector::Min(Center, Max));
			return (Closest - Center).SizeSquared() <= R * R;
		},
		[&](int32 TriIndex)
		{
			const FIntVector& Tri = Triangles[TriIndex];
			bFound = (ClosestPointOnTriangle(Center, Vertices[Tri.X], Vertices[Tri.Y], Vertices[Tri.Z]) - Center).SizeSquared() <= R * R;
			return bFound;
		});
	return bFound;
}
