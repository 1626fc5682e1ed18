/*
 * Stores an indexed triangle mesh as parallel arrays in which an ID is an array position, with
 * edges derived from the triangles as they are appended. Removal only clears a slot's valid flag,
 * so IDs stay stable and arrays keep their length until CompactInPlace rebuilds everything.
 * Vertices list their edges, edges list up to two triangles and triangles list their three edges;
 * AppendTriangle and RemoveTriangle must keep these links in step, and CheckValidity tests the
 * links between edges and triangles. Vertices have to be appended before the triangles that use
 * them. Changes to triangles are passed on to the optional attribute set, which holds a pointer
 * back to this mesh.
 */
#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
FDynamicMesh3::FDynamicMesh3() = default;

FDynamicMesh3::FDynamicMesh3(const FDynamicMesh3& Other)
{
	*this = Other;
}

FDynamicMesh3::FDynamicMesh3(FDynamicMesh3&& Other)
{
	*this = MoveTemp(Other);
}

FDynamicMesh3::~FDynamicMesh3() = default;

// Deep copy. The attribute set cannot be shared, since it points at its mesh, so a new one is
// built for this mesh and filled from the other.
FDynamicMesh3& FDynamicMesh3::operator=(const FDynamicMesh3& Other)
{
	if (this == &Other)
	{
		return *this;
	}
	Vertices = Other.Vertices;
	VertexValid = Other.VertexValid;
	VertexEdges = Other.VertexEdges;
	Triangles = Other.Triangles;
	TriangleEdges = Other.TriangleEdges;
	TriangleValid = Other.TriangleValid;
	TriangleGroups = Other.TriangleGroups;
	Edges = Other.Edges;
	NumVertices = Other.NumVertices;
	NumTriangles = Other.NumTriangles;
	NumEdges = Other.NumEdges;
	bHasTriangleGroups = Other.bHasTriangleGroups;
	GroupIDCounter = Other.GroupIDCounter;
	// Ends above both old stamps, so a holder of either one sees a change: 5 and 9 give 10.
	ChangeStamp = FMath::Max(ChangeStamp, Other.ChangeStamp) + 1;
	AttributeSet.Reset();
	if (Other.AttributeSet.IsValid())
	{
		AttributeSet = MakeUnique<FDynamicMeshAttributeSet>(this);
		AttributeSet->Copy(*Other.AttributeSet);
	}
	return *this;
}

FDynamicMesh3& FDynamicMesh3::operator=(FDynamicMesh3&& Other)
{
	if (this == &Other)
	{
		return *this;
	}
	Vertices = MoveTemp(Other.Vertices);
	VertexValid = MoveTemp(Other.VertexValid);
	VertexEdges = MoveTemp(Other.VertexEdges);
	Triangles = MoveTemp(Other.Triangles);
	TriangleEdges = MoveTemp(Other.TriangleEdges);
	TriangleValid = MoveTemp(Other.TriangleValid);
	TriangleGroups = MoveTemp(Other.TriangleGroups);
	Edges = MoveTemp(Other.Edges);
	NumVertices = Other.NumVertices;
	NumTriangles = Other.NumTriangles;
	NumEdges = Other.NumEdges;
	bHasTriangleGroups = Other.bHasTriangleGroups;
	GroupIDCounter = Other.GroupIDCounter;
	ChangeStamp = FMath::Max(ChangeStamp, Other.ChangeStamp) + 1;
	AttributeSet = MoveTemp(Other.AttributeSet);
	if (AttributeSet.IsValid())
	{
		// The overlays point back at their mesh.
		AttributeSet->Reparent(this);
	}
	// The counters, group state and flag were copied, not moved, so the source must be cleared to
	// be a consistent empty mesh again.
	Other.Clear();
	return *this;
}

void FDynamicMesh3::Clear()
{
	// The stamp is raised and not reset with the other counters; going back to 0 could repeat a
	// value seen earlier.
	++ChangeStamp;
	Vertices.Reset();
	VertexValid.Reset();
	VertexEdges.Reset();
	Triangles.Reset();
	TriangleEdges.Reset();
	TriangleValid.Reset();
	TriangleGroups.Reset();
	Edges.Reset();
	NumVertices = NumTriangles = NumEdges = 0;
	bHasTriangleGroups = false;
	GroupIDCounter = 0;
	AttributeSet.Reset();
}

namespace
{
/** The indices below Slots that IsValid accepts, in order. */
template <typename PredicateType>
TArray<int32> ValidIndices(int32 Slots, int32 Expected, PredicateType IsValid)
{
	// The IDs are a snapshot, so a caller may change the mesh while looping over them, though an
	// ID may then have become invalid. Expected only sizes the reservation.
	TArray<int32> Result;
	Result.Reserve(Expected);
	for (int32 Index = 0; Index < Slots; ++Index)
	{
		if (IsValid(Index))
		{
			Result.Add(Index);
		}
	}
	return Result;
}
} // namespace

TArray<int32> FDynamicMesh3::VertexIndicesItr() const
{
	return ValidIndices(Vertices.Num(), NumVertices, [this](int32 Index) { return bool(VertexValid[Index]); });
}

TArray<int32> FDynamicMesh3::TriangleIndicesItr() const
{
	return ValidIndices(Triangles.Num(), NumTriangles, [this](int32 Index) { return bool(TriangleValid[Index]); });
}

TArray<int32> FDynamicMesh3::EdgeIndicesItr() const
{
	return ValidIndices(Edges.Num(), NumEdges, [this](int32 Index) { return Edges[Index].bValid; });
}

// Searches the edge list of VertexA alone, so the cost grows with that vertex's edge count. The
// order of the two vertices does not matter.
int32 FDynamicMesh3::FindEdge(int32 VertexA, int32 VertexB) const
{
	if (!IsVertex(VertexA) || !IsVertex(VertexB))
	{
		return InvalidID;
	}
	for (int32 EdgeID : VertexEdges[VertexA])
	{
		const FIndex2i& Vert = Edges[EdgeID].Vert;
		if ((Vert.A == VertexA && Vert.B == VertexB) || (Vert.A == VertexB && Vert.B == VertexA))
		{
			return EdgeID;
		}
	}
	return InvalidID;
}

// Looks at the at most two triangles on edge A-B and takes the one that also contains C, whatever
// its winding. C must differ from A and B, or any triangle on that edge would match.
int32 FDynamicMesh3::FindTriangle(int32 A, int32 B, int32 C) const
{
	const int32 EdgeID = FindEdge(A, B);
	if (EdgeID == InvalidID)
	{
		return InvalidID;
	}
	const FIndex2i Tri = Edges[EdgeID].Tri;
	for (int32 Index = 0; Index < 2; ++Index)
	{
		if (Tri[Index] != InvalidID && Triangles[Tri[Index]].Contains(C))
		{
			return Tri[Index];
		}
	}
	return InvalidID;
}

// VertexID is used as an index without a check, so it must be in range.
bool FDynamicMesh3::IsBoundaryVertex(int32 VertexID) const
{
	for (int32 EdgeID : VertexEdges[VertexID])
	{
		if (IsBoundaryEdge(EdgeID))
		{
			return true;
		}
	}
	return false;
}

// A mesh without triangles counts as open. Isolated vertices have no influence, as only edges are
// examined.
bool FDynamicMesh3::IsClosed() const
{
	if (NumTriangles == 0)
	{
		return false;
	}
	for (const FEdge& Edge : Edges)
	{
		// Testing Tri.B is enough, because a lone triangle is always kept in Tri.A.
		if (Edge.bValid && Edge.Tri.B == InvalidID)
		{
			return false;
		}
	}
	return true;
}

void FDynamicMesh3::GetVtxTriangles(int32 VertexID, TArray<int32>& OutTriangles) const
{
	OutTriangles.Reset();
	if (!IsVertex(VertexID))
	{
		return;
	}
	for (int32 EdgeID : VertexEdges[VertexID])
	{
		const FIndex2i Tri = Edges[EdgeID].Tri;
		for (int32 Index = 0; Index < 2; ++Index)
		{
			// A triangle touches the vertex with two of its edges and so turns up twice. Around an
			// inner vertex with six triangles, the six edges give twelve references for six
			// results.
			if (Tri[Index] != InvalidID && !OutTriangles.Contains(Tri[Index]))
			{
				OutTriangles.Add(Tri[Index]);
			}
		}
	}
}

int32 FDynamicMesh3::GetVtxTriangleCount(int32 VertexID) const
{
	TArray<int32> Tris;
	GetVtxTriangles(VertexID, Tris);
	return Tris.Num();
}

int32 FDynamicMesh3::AppendVertex(const FVector3d& Position)
{
	++ChangeStamp;
	Vertices.Add(Position);
	VertexValid.Add(true);
	VertexEdges.AddDefaulted();
	++NumVertices;
	return Vertices.Num() - 1;
}

// The caller must already know that no edge joins these vertices, since nothing here looks for
// one. The vertex pair is stored in ascending order, which CheckValidity relies on, and the
// triangle goes into Tri.A, leaving the edge a boundary.
int32 FDynamicMesh3::AddEdgeInternal(int32 VertexA, int32 VertexB, int32 TriangleID)
{
	FEdge Edge;
	Edge.Vert = VertexA < VertexB ? FIndex2i(VertexA, VertexB) : FIndex2i(VertexB, VertexA);
	Edge.Tri = FIndex2i(TriangleID, InvalidID);
	Edge.bValid = true;
	Edges.Add(Edge);
	const int32 EdgeID = Edges.Num() - 1;
	VertexEdges[VertexA].Add(EdgeID);
	VertexEdges[VertexB].Add(EdgeID);
	++NumEdges;
	return EdgeID;
}

void FDynamicMesh3::RemoveEdgeFromVertex(int32 VertexID, int32 EdgeID)
{
	// The swap removal changes the order of the list, so nothing may depend on the order of a
	// vertex's edges.
	VertexEdges[VertexID].RemoveSingleSwap(EdgeID);
}

// All checks come before the first write, so a refused triangle leaves the mesh and its stamp
// untouched. On success the result is the new ID, otherwise one of the error constants.
int32 FDynamicMesh3::AppendTriangle(const FIndex3i& Tri, int32 GroupID)
{
	if (!IsVertex(Tri.A) || !IsVertex(Tri.B) || !IsVertex(Tri.C) || Tri.A == Tri.B || Tri.B == Tri.C || Tri.C == Tri.A)
	{
		return InvalidID;
	}
	int32 ExistingEdges[3];
	for (int32 Corner = 0; Corner < 3; ++Corner)
	{
		ExistingEdges[Corner] = FindEdge(Tri[Corner], Tri[(Corner + 1) % 3]);
		// An edge holds two triangles at most. If (0,1,2) and (1,0,3) exist, a third triangle on
		// edge 0-1 is refused here.
		if (ExistingEdges[Corner] != InvalidID && !IsBoundaryEdge(ExistingEdges[Corner]))
		{
			return NonManifoldID;
		}
	}
	// Three existing edges alone do not prove a duplicate: they may surround a triangular hole
	// that this triangle is meant to fill. Winding is ignored, so (0,2,1) duplicates (0,1,2).
	if (ExistingEdges[0] != InvalidID && ExistingEdges[1] != InvalidID && ExistingEdges[2] != InvalidID && FindTriangle(Tri.A, Tri.B, Tri.C) != InvalidID)
	{
		return DuplicateTriangleID;
	}

	++ChangeStamp;
	const int32 TriangleID = Triangles.Num();
	Triangles.Add(Tri);
	TriangleValid.Add(true);
	// A value is added even with groups disabled, to keep the array parallel to Triangles.
	TriangleGroups.Add(bHasTriangleGroups ? GroupID : 0);
	FIndex3i TriEdges;
	for (int32 Corner = 0; Corner < 3; ++Corner)
	{
		if (ExistingEdges[Corner] != InvalidID)
		{
			Edges[ExistingEdges[Corner]].Tri.B = TriangleID;
			TriEdges[Corner] = ExistingEdges[Corner];
		}
		else
		{
			TriEdges[Corner] = AddEdgeInternal(Tri[Corner], Tri[(Corner + 1) % 3], TriangleID);
		}
	}
	TriangleEdges.Add(TriEdges);
	++NumTriangles;
	if (bHasTriangleGroups && GroupID >= GroupIDCounter)
	{
		// Keeps the counter above the groups in use: with a counter of 3, group 7 raises it to 8
		// and group 2 leaves it alone.
		GroupIDCounter = GroupID + 1;
	}
	if (AttributeSet.IsValid())
	{
		// Comes last, when the triangle and its edges are fully stored.
		AttributeSet->OnNewTriangle(TriangleID);
	}
	return TriangleID;
}

EMeshResult FDynamicMesh3::RemoveTriangle(int32 TriangleID, bool bRemoveIsolatedVertices)
{
	if (!IsTriangle(TriangleID))
	{
		return EMeshResult::Failed_NotATriangle;
	}
	++ChangeStamp;
	// TriEdges is a copy of the three edge IDs, and the dead slot keeps its own values.
	const FIndex3i TriEdges = TriangleEdges[TriangleID];
	for (int32 Corner = 0; Corner < 3; ++Corner)
	{
		FEdge& Edge = Edges[TriEdges[Corner]];
		if (Edge.Tri.A == TriangleID)
		{
			// Moves the surviving triangle into slot A. From (4,9), removing 4 leaves 9 in A and
			// removing 9 leaves 4 there; B becomes InvalidID either way.
			Edge.Tri.A = Edge.Tri.B;
		}
		Edge.Tri.B = InvalidID;
		if (Edge.Tri.A == InvalidID)
		{
			// No triangle is left, so the edge dies and both end vertices must forget it.
			Edge.bValid = false;
			RemoveEdgeFromVertex(Edge.Vert.A, TriEdges[Corner]);
			RemoveEdgeFromVertex(Edge.Vert.B, TriEdges[Corner]);
			--NumEdges;
		}
	}
	TriangleValid[TriangleID] = false;
	--NumTriangles;
	if (AttributeSet.IsValid())
	{
		for (int32 Layer = 0; Layer < AttributeSet->NumUVLayers(); ++Layer)
		{
			AttributeSet->GetUVLayer(Layer)->UnsetTriangle(TriangleID);
		}
		for (int32 Layer = 0; Layer < AttributeSet->NumNormalLayers(); ++Layer)
		{
			AttributeSet->GetNormalLayer(Layer)->UnsetTriangle(TriangleID);
		}
	}
	if (bRemoveIsolatedVertices)
	{
		// Still readable, because removal only cleared the valid flag. The edges were detached
		// above, so an empty edge list now means that no triangle uses the vertex.
		const FIndex3i Tri = Triangles[TriangleID];
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			if (VertexValid[Tri[Corner]] && VertexEdges[Tri[Corner]].Num() == 0)
			{
				VertexValid[Tri[Corner]] = false;
				--NumVertices;
			}
		}
	}
	return EMeshResult::Ok;
}

EMeshResult FDynamicMesh3::RemoveVertex(int32 VertexID)
{
	++ChangeStamp;
	if (!IsVertex(VertexID))
	{
		return EMeshResult::Failed_NotAVertex;
	}
	TArray<int32> Tris;
	// Collected up front, since each removal below edits the edge lists that this query walks.
	GetVtxTriangles(VertexID, Tris);
	for (int32 TriangleID : Tris)
	{
		// With true, RemoveTriangle could drop this very vertex and NumVertices would be lowered
		// twice. Neighbours left without triangles therefore stay in the mesh.
		RemoveTriangle(TriangleID, false);
	}
	VertexValid[VertexID] = false;
	VertexEdges[VertexID].Reset();
	--NumVertices;
	return EMeshResult::Ok;
}

// Does nothing when groups are already on, so existing assignments survive a repeated call.
void FDynamicMesh3::EnableTriangleGroups(int32 InitialGroup)
{
	if (bHasTriangleGroups)
	{
		return;
	}
	bHasTriangleGroups = true;
	for (int32& Group : TriangleGroups)
	{
		Group = InitialGroup;
	}
	GroupIDCounter = InitialGroup + 1;
}

void FDynamicMesh3::DiscardTriangleGroups()
{
	bHasTriangleGroups = false;
	for (int32& Group : TriangleGroups)
	{
		Group = 0;
	}
	GroupIDCounter = 0;
}

// Ignored while groups are disabled or when the triangle is not valid. The counter only ever rises
// here.
void FDynamicMesh3::SetTriangleGroup(int32 TriangleID, int32 GroupID)
{
	if (!bHasTriangleGroups || !IsTriangle(TriangleID))
	{
		return;
	}
	TriangleGroups[TriangleID] = GroupID;
	GroupIDCounter = FMath::Max(GroupIDCounter, GroupID + 1);
}

void FDynamicMesh3::EnableAttributes()
{
	if (!AttributeSet.IsValid())
	{
		AttributeSet = MakeUnique<FDynamicMeshAttributeSet>(this);
	}
}

void FDynamicMesh3::GetTriVertices(int32 TriangleID, FVector3d& V0, FVector3d& V1, FVector3d& V2) const
{
	const FIndex3i& Tri = Triangles[TriangleID];
	V0 = Vertices[Tri.A];
	V1 = Vertices[Tri.B];
	V2 = Vertices[Tri.C];
}

// Direction follows the winding through the cross product of two edges from V0; reversing the
// triangle negates it.
FVector3d FDynamicMesh3::GetTriNormal(int32 TriangleID) const
{
	FVector3d V0, V1, V2;
	GetTriVertices(TriangleID, V0, V1, V2);
	return ((V1 - V0) ^ (V2 - V0)).GetSafeNormal(0.0);
}

double FDynamicMesh3::GetTriArea(int32 TriangleID) const
{
	FVector3d V0, V1, V2;
	GetTriVertices(TriangleID, V0, V1, V2);
	// The cross product's length is the parallelogram's area: legs of 2 and 3 at a right angle
	// give 6, hence an area of 3.
	return 0.5 * ((V1 - V0) ^ (V2 - V0)).Size();
}

FVector3d FDynamicMesh3::GetTriCentroid(int32 TriangleID) const
{
	FVector3d V0, V1, V2;
	GetTriVertices(TriangleID, V0, V1, V2);
	return (V0 + V1 + V2) / 3.0;
}

FBox FDynamicMesh3::GetBounds() const
{
	FBox Box(ForceInit);
	for (int32 Index = 0; Index < Vertices.Num(); ++Index)
	{
		// Removed vertices keep their old position in the array and would otherwise enlarge the
		// box. Isolated but valid ones do count.
		if (VertexValid[Index])
		{
			Box += Vertices[Index];
		}
	}
	return Box;
}

// Renumbers vertices and triangles without gaps, in their old order, by appending them again to
// emptied arrays. Edges are created anew, so old edge IDs are meaningless afterwards, as are old
// vertex and triangle IDs.
void FDynamicMesh3::CompactInPlace()
{
	++ChangeStamp;
	TArray<int32> VertexMap;
	VertexMap.Init(InvalidID, Vertices.Num());
	TArray<FVector3d> NewVertices;
	for (int32 Index = 0; Index < Vertices.Num(); ++Index)
	{
		if (VertexValid[Index])
		{
			// Old ID to new ID: with slots valid, removed, valid the map is 0, InvalidID, 1.
			VertexMap[Index] = NewVertices.Num();
			NewVertices.Add(Vertices[Index]);
		}
	}
	TArray<int32> TriangleMap;
	TriangleMap.Init(InvalidID, Triangles.Num());
	TArray<FIndex3i> OldTriangles = MoveTemp(Triangles);
	TArray<int32> OldGroups = MoveTemp(TriangleGroups);
	TArray<bool> OldValid = MoveTemp(TriangleValid);
	// Detached during the rebuild, as AppendTriangle would otherwise report each triangle as new
	// to layers that still hold the old data.
	TUniquePtr<FDynamicMeshAttributeSet> Attribs = MoveTemp(AttributeSet);

	Vertices.Reset();
	VertexValid.Reset();
	VertexEdges.Reset();
	Triangles.Reset();
	TriangleEdges.Reset();
	TriangleValid.Reset();
	TriangleGroups.Reset();
	Edges.Reset();
	NumVertices = NumTriangles = NumEdges = 0;
	for (const FVector3d& Position : NewVertices)
	{
		AppendVertex(Position);
	}
	for (int32 Index = 0; Index < OldTriangles.Num(); ++Index)
	{
		if (!OldValid[Index])
		{
			continue;
		}
		const FIndex3i& Old = OldTriangles[Index];
		// The group flag and counter were not reset, so AppendTriangle stores the old group again.
		TriangleMap[Index] = AppendTriangle(FIndex3i(VertexMap[Old.A], VertexMap[Old.B], VertexMap[Old.C]), OldGroups[Index]);
	}
	if (Attribs.IsValid())
	{
		Attribs->CompactInPlace(VertexMap, TriangleMap, Triangles.Num());
		AttributeSet = MoveTemp(Attribs);
	}
}

void FDynamicMesh3::ReverseTriOrientation(int32 TriangleID)
{
	++ChangeStamp;
	if (!IsTriangle(TriangleID))
	{
		return;
	}
	FIndex3i& Tri = Triangles[TriangleID];
	// Corner A stays in place. The shared edge records need no change, because their vertex pairs
	// are sorted and carry no direction.
	Swap(Tri.B, Tri.C);
	FIndex3i& TriEdges = TriangleEdges[TriangleID];
	// Corner order (A,C,B) has edges (A,C), (C,B), (B,A): the old third, second and first.
	TriEdges = FIndex3i(TriEdges.C, TriEdges.B, TriEdges.A);
	if (AttributeSet.IsValid())
	{
		AttributeSet->OnReverseTriOrientation(TriangleID);
	}
}

void FDynamicMesh3::ReverseOrientation(bool bFlipNormals)
{
	for (int32 TriangleID = 0; TriangleID < Triangles.Num(); ++TriangleID)
	{
		// Visits removed slots too; the callee skips them.
		ReverseTriOrientation(TriangleID);
	}
	if (bFlipNormals && AttributeSet.IsValid())
	{
		for (int32 Layer = 0; Layer < AttributeSet->NumNormalLayers(); ++Layer)
		{
			FDynamicMeshNormalOverlay* Overlay = AttributeSet->GetNormalLayer(Layer);
			for (int32 Element = 0; Element < Overlay->MaxElementID(); ++Element)
			{
				Overlay->SetElement(Element, -Overlay->GetElement(Element));
			}
		}
	}
}

// Checks the links in both directions, from edges to triangles and from triangles to edges, then
// the edge count. The vertices' edge lists and the vertex and triangle counts are not examined.
bool FDynamicMesh3::CheckValidity() const
{
	int32 CountedEdges = 0;
	for (int32 EdgeID = 0; EdgeID < Edges.Num(); ++EdgeID)
	{
		const FEdge& Edge = Edges[EdgeID];
		if (!Edge.bValid)
		{
			continue;
		}
		++CountedEdges;
		for (int32 Index = 0; Index < 2; ++Index)
		{
			const int32 TriangleID = Edge.Tri[Index];
			if (TriangleID == InvalidID)
			{
				// A valid edge must have a triangle in slot A; only slot B may be empty.
				if (Index == 0)
				{
					return false;
				}
				continue;
			}
			if (!IsTriangle(TriangleID) || !Triangles[TriangleID].Contains(Edge.Vert.A) || !Triangles[TriangleID].Contains(Edge.Vert.B))
			{
				return false;
			}
		}
	}
	for (int32 TriangleID = 0; TriangleID < Triangles.Num(); ++TriangleID)
	{
		if (!TriangleValid[TriangleID])
		{
			continue;
		}
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const int32 EdgeID = TriangleEdges[TriangleID][Corner];
			const FIndex2i Vert = Edges[EdgeID].Vert;
			// Edge number Corner runs from that corner to the next, so the third joins corners 2
			// and 0. Sorting matches the stored order.
			const FIndex2i Expected = FIndex2i(Triangles[TriangleID][Corner], Triangles[TriangleID][(Corner + 1) % 3]).Sorted();
			if (!Edges[EdgeID].bValid || Vert != Expected)
			{
				return false;
			}
		}
	}
	return CountedEdges == NumEdges;
}
} // namespace UE::Geometry
