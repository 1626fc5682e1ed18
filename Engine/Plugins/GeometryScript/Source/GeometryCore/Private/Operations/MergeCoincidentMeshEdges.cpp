/*
 * Closes cracks by welding boundary edges whose end points coincide within a tolerance. Edge
 * midpoints go into a hash grid to find candidate pairs, and a union-find over vertex ids records
 * which end points become one. The mesh is then taken apart into a triangle soup, its corners are
 * redirected to the chosen vertices, and it is rebuilt in place. After a merge, vertex and
 * triangle ids held from before are no longer valid.
 */
#include "Operations/MergeCoincidentMeshEdges.h"

#include "DynamicMesh/DynamicMesh3.h"
#include "DynamicMesh/MeshTriangleSoup.h"

namespace UE::Geometry
{
namespace
{
struct FCellKey
{
	int64 X;
	int64 Y;
	int64 Z;

	bool operator==(const FCellKey& Other) const { return X == Other.X && Y == Other.Y && Z == Other.Z; }
	friend uint32 GetTypeHash(const FCellKey& Key)
	{
		return HashCombineFast(HashCombineFast(::GetTypeHash(Key.X), ::GetTypeHash(Key.Y)), ::GetTypeHash(Key.Z));
	}
};

// Follows parents to the representative, which is its own parent, and shortens the path on the way
// so later lookups are quicker.
int32 FindRoot(TArray<int32>& Parents, int32 Index)
{
	while (Parents[Index] != Index)
	{
		Parents[Index] = Parents[Parents[Index]];
		Index = Parents[Index];
	}
	return Index;
}
} // namespace

// Returns false only without a mesh. True with MergedEdges at 0 means nothing matched, and the
// mesh and its ids are then untouched.
bool FMergeCoincidentMeshEdges::Apply()
{
	MergedEdges = 0;
	if (!Mesh)
	{
		return false;
	}
	TArray<int32> BoundaryEdges;
	for (int32 EdgeID : Mesh->EdgeIndicesItr())
	{
		if (Mesh->IsBoundaryEdge(EdgeID))
		{
			BoundaryEdges.Add(EdgeID);
		}
	}
	if (BoundaryEdges.Num() < 2)
	{
		return true;
	}
	// The lower bound keeps a zero or negative tolerance from producing a division by zero in the
	// cell size.
	const double Tolerance = FMath::Max(MergeVertexTolerance, 1e-12);
	// If both ends match within the tolerance, so do the midpoints, which is less than one cell.
	// Looking at the 27 surrounding cells therefore suffices: at tolerance 0.01 cells are 0.04
	// wide, and 0.039 and 0.041 fall into neighbouring cells 0 and 1.
	const double CellSize = Tolerance * 4.0;
	auto CellOf = [CellSize](const FVector3d& P)
	{
		// Rounds down rather than toward zero, which would make the cells around the origin twice
		// as wide.
		return FCellKey{(int64)FMath::FloorToDouble(P.X / CellSize), (int64)FMath::FloorToDouble(P.Y / CellSize), (int64)FMath::FloorToDouble(P.Z / CellSize)};
	};
	TMap<FCellKey, TArray<int32>> Grid;
	TArray<FVector3d> Midpoints;
	for (int32 Index = 0; Index < BoundaryEdges.Num(); ++Index)
	{
		const FIndex2i EdgeV = Mesh->GetEdgeV(BoundaryEdges[Index]);
		const FVector3d Midpoint = (Mesh->GetVertex(EdgeV.A) + Mesh->GetVertex(EdgeV.B)) * 0.5;
		Midpoints.Add(Midpoint);
		Grid.FindOrAdd(CellOf(Midpoint)).Add(Index);
	}

	// Partner lists: coincident midpoints and ends, different triangles, not already sharing both vertices.
	TArray<TArray<int32>> Partners;
	Partners.SetNum(BoundaryEdges.Num());
	for (int32 Index = 0; Index < BoundaryEdges.Num(); ++Index)
	{
		const FIndex2i EdgeV = Mesh->GetEdgeV(BoundaryEdges[Index]);
		const FVector3d A = Mesh->GetVertex(EdgeV.A);
		const FVector3d B = Mesh->GetVertex(EdgeV.B);
		const FCellKey Cell = CellOf(Midpoints[Index]);
		for (int64 DX = -1; DX <= 1; ++DX)
		{
			for (int64 DY = -1; DY <= 1; ++DY)
			{
				for (int64 DZ = -1; DZ <= 1; ++DZ)
				{
					const TArray<int32>* Candidates = Grid.Find(FCellKey{Cell.X + DX, Cell.Y + DY, Cell.Z + DZ});
					if (!Candidates)
					{
						continue;
					}
					for (int32 Other : *Candidates)
					{
						if (Other == Index)
						{
							continue;
						}
						const FIndex2i OtherV = Mesh->GetEdgeV(BoundaryEdges[Other]);
						const FVector3d C = Mesh->GetVertex(OtherV.A);
						const FVector3d D = Mesh->GetVertex(OtherV.B);
						const bool bSame = FVector3d::Distance(A, C) <= Tolerance && FVector3d::Distance(B, D) <= Tolerance;
						const bool bReversed = FVector3d::Distance(A, D) <= Tolerance && FVector3d::Distance(B, C) <= Tolerance;
						if (bSame || bReversed)
						{
							Partners[Index].Add(Other);
						}
					}
				}
			}
		}
	}

	TArray<int32> Parents;
	for (int32 VertexID = 0; VertexID < Mesh->MaxVertexID(); ++VertexID)
	{
		Parents.Add(VertexID);
	}
	for (int32 Index = 0; Index < BoundaryEdges.Num(); ++Index)
	{
		for (int32 Other : Partners[Index])
		{
			// Partnership is mutual, so each pair is in two lists and is handled at its lower
			// index.
			if (Other < Index)
			{
				continue;
			}
			// Three coincident edges have two partners each, so in this mode none of them merges.
			// The lists are complete before any union, which makes the outcome independent of edge
			// order.
			if (OnlyUniquePairs && (Partners[Index].Num() != 1 || Partners[Other].Num() != 1))
			{
				continue;
			}
			const FIndex2i EdgeV = Mesh->GetEdgeV(BoundaryEdges[Index]);
			const FIndex2i OtherV = Mesh->GetEdgeV(BoundaryEdges[Other]);
			const bool bSame = FVector3d::Distance(Mesh->GetVertex(EdgeV.A), Mesh->GetVertex(OtherV.A)) <= Tolerance;
			// For an edge running the other way, its B meets our A, so the ends are crossed over.
			const int32 MatchA = bSame ? OtherV.A : OtherV.B;
			const int32 MatchB = bSame ? OtherV.B : OtherV.A;
			// Linking root to root joins whole sets, so a vertex shared by several merged edges
			// ends up with one representative, whose position is kept.
			Parents[FindRoot(Parents, MatchA)] = FindRoot(Parents, EdgeV.A);
			Parents[FindRoot(Parents, MatchB)] = FindRoot(Parents, EdgeV.B);
			++MergedEdges;
		}
	}
	if (MergedEdges == 0)
	{
		return true;
	}

	FMeshTriangleSoup Soup;
	TArray<int32> SourceTriangles;
	Soup.FromMesh(*Mesh, &SourceTriangles);
	// The soup numbers vertices in id order without gaps.
	TArray<int32> SoupVertex;
	// Must repeat the numbering FromMesh uses; MeshVertex below is the reverse map.
	SoupVertex.Init(-1, Mesh->MaxVertexID());
	int32 Next = 0;
	for (int32 VertexID = 0; VertexID < Mesh->MaxVertexID(); ++VertexID)
	{
		if (Mesh->IsVertex(VertexID))
		{
			SoupVertex[VertexID] = Next++;
		}
	}
	TArray<int32> MeshVertex;
	for (int32 VertexID = 0; VertexID < Mesh->MaxVertexID(); ++VertexID)
	{
		if (Mesh->IsVertex(VertexID))
		{
			MeshVertex.Add(VertexID);
		}
	}
	for (FIndex3i& Tri : Soup.Triangles)
	{
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// Goes from soup index to mesh id, to its root, and back: soup 3 may be mesh vertex 5
			// with root 2, which is soup 1.
			Tri[Corner] = SoupVertex[FindRoot(Parents, MeshVertex[Tri[Corner]])];
		}
	}
	// Vertices that lost their last triangle vanish here, as do triangles whose corners fell
	// together.
	Soup.ToMesh(*Mesh);
	return true;
}
} // namespace UE::Geometry
