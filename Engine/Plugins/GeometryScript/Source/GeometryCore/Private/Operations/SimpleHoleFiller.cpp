/*
 * Closes each boundary loop of a mesh with a fan of triangles around a new vertex at the loop's
 * centroid. Boundary edges are first gathered into a map from vertex to successors, then the map
 * is consumed loop by loop while the mesh grows. Gathering first matters, since appending
 * triangles changes which edges are boundary. The result is true only if every chain closed and
 * every triangle was accepted; a mesh without boundary edges succeeds with FilledLoops at 0.
 */
#include "Operations/SimpleHoleFiller.h"

#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
bool FSimpleHoleFiller::FillAllHoles()
{
	FilledLoops = 0;
	if (!Mesh)
	{
		return false;
	}
	// Boundary edges as their triangles run them; a loop follows them head to tail.
	TMap<int32, TArray<int32>> Next;
	TMap<FIndex2i, int32> EdgeTriangle;
	for (int32 EdgeID : Mesh->EdgeIndicesItr())
	{
		if (!Mesh->IsBoundaryEdge(EdgeID))
		{
			continue;
		}
		const FIndex2i EdgeV = Mesh->GetEdgeV(EdgeID);
		const int32 TriangleID = Mesh->GetEdgeT(EdgeID).A;
		const FIndex3i Tri = Mesh->GetTriangle(TriangleID);
		const int32 Corner = Tri.IndexOf(EdgeV.A);
		const bool bForward = Tri[(Corner + 1) % 3] == EdgeV.B;
		const int32 From = bForward ? EdgeV.A : EdgeV.B;
		const int32 To = bForward ? EdgeV.B : EdgeV.A;
		Next.FindOrAdd(From).Add(To);
		EdgeTriangle.Add(FIndex2i(From, To), TriangleID);
	}
	bool bAllFilled = true;
	while (Next.Num() > 0)
	{
		int32 Start = -1;
		for (const TPair<int32, TArray<int32>>& Entry : Next)
		{
			Start = Entry.Key;
			break;
		}
		TArray<int32> Loop = {Start};
		int32 Current = Start;
		bool bClosed = false;
		while (TArray<int32>* Targets = Next.Find(Current))
		{
			// The target is copied out before the entry may be removed, because Targets points
			// into the map.
			const int32 To = Targets->Pop();
			if (Targets->Num() == 0)
			{
				Next.Remove(Current);
			}
			if (To == Start)
			{
				bClosed = true;
				break;
			}
			Loop.Add(To);
			Current = To;
		}
		// The edges of a rejected chain are already consumed, so skipping it cannot make the outer
		// loop repeat.
		if (!bClosed || Loop.Num() < 3)
		{
			bAllFilled = false;
			continue;
		}
		FVector3d Centroid(0, 0, 0);
		for (int32 VertexID : Loop)
		{
			Centroid += Mesh->GetVertex(VertexID);
		}
		const int32 Center = Mesh->AppendVertex(Centroid / Loop.Num());
		// Loop[0] to Loop[1] is an edge the walk followed, so this directed key exists.
		const int32 Material = (Mesh->HasAttributes() && Mesh->Attributes()->HasMaterialID())
								   ? Mesh->Attributes()->GetMaterialID()->GetValue(EdgeTriangle[FIndex2i(Loop[0], Loop[1])])
								   : 0;
		const int32 Group = Mesh->HasTriangleGroups() ? Mesh->AllocateTriangleGroup() : 0;
		bool bLoopFilled = true;
		for (int32 Index = 0; Index < Loop.Num(); ++Index)
		{
			const int32 A = Loop[Index];
			const int32 B = Loop[(Index + 1) % Loop.Num()];
			// B comes before A so the new triangle runs the shared edge against its neighbour and
			// both face the same way. Loop {4, 7, 9} gives (7, 4, Center), (9, 7, Center) and (4,
			// 9, Center).
			const int32 TriangleID = Mesh->AppendTriangle(FIndex3i(B, A, Center), Group);
			if (TriangleID < 0)
			{
				bLoopFilled = false;
				continue;
			}
			if (Mesh->HasAttributes() && Mesh->Attributes()->HasMaterialID())
			{
				Mesh->Attributes()->GetMaterialID()->SetValue(TriangleID, Material);
			}
		}
		FilledLoops += bLoopFilled ? 1 : 0;
		bAllFilled = bAllFilled && bLoopFilled;
	}
	return bAllFilled;
}
} // namespace UE::Geometry
