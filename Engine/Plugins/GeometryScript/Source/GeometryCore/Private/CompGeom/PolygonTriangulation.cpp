// The one translation unit that includes CGAL's 2D triangulation: constrained Delaunay with domain marking.
#include "CompGeom/PolygonTriangulation.h"

// CGAL names members "check"; the engine's assertion macro must not rewrite them.
#pragma push_macro("check")
#undef check
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#pragma pop_macro("check")

#include <list>

namespace UE::Geometry::PolygonTriangulation
{
namespace
{
// Travels with each CGAL vertex so that a finished face can be turned back into indices of the
// output vertex array.
struct FVertexInfo
{
	// Stays -1 on a vertex that CGAL creates itself where constraints cross, which is how
	// Triangulate finds the points it still has to append.
	int32 Index = -1;
};

struct FFaceInfo
{
	// Depth counted in constraint borders crossed from the outside; -1 means not visited yet. The
	// outside is 0, the area within the outer loop 1, a hole in it 2 and an island in that hole 3,
	// so odd values are solid. In C++ -1 % 2 is -1, so an unvisited face does not count as inside.
	int32 Nesting = -1;
	bool InDomain() const { return Nesting % 2 == 1; }
};

using FKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using FVertexBase = CGAL::Triangulation_vertex_base_with_info_2<FVertexInfo, FKernel>;
using FFaceInfoBase = CGAL::Triangulation_face_base_with_info_2<FFaceInfo, FKernel>;
using FFaceBase = CGAL::Constrained_triangulation_face_base_2<FKernel, FFaceInfoBase>;
using FTds = CGAL::Triangulation_data_structure_2<FVertexBase, FFaceBase>;
// Exact_intersections_tag lets crossing constraints (a self-touching outline) insert their crossing point
// instead of failing.
using FCdt = CGAL::Constrained_Delaunay_triangulation_2<FKernel, FTds, CGAL::Exact_intersections_tag>;

// Faces reached from the infinite face across an odd number of constraints lie inside the polygon.
void MarkDomains(FCdt& Cdt, FCdt::Face_handle Start, int32 Index, std::list<FCdt::Edge>& Border)
{
	if (Start->info().Nesting != -1)
	{
		return;
	}
	// Breadth-first flood that gives the same depth to every face reachable without crossing a
	// constraint.
	std::list<FCdt::Face_handle> Queue;
	Queue.push_back(Start);
	while (!Queue.empty())
	{
		FCdt::Face_handle Face = Queue.front();
		Queue.pop_front();
		if (Face->info().Nesting != -1)
		{
			continue;
		}
		Face->info().Nesting = Index;
		for (int Side = 0; Side < 3; ++Side)
		{
			FCdt::Edge Edge(Face, Side);
			FCdt::Face_handle Neighbor = Face->neighbor(Side);
			if (Neighbor->info().Nesting == -1)
			{
				if (Cdt.is_constrained(Edge))
				{
					// The far side belongs to another level, so the edge is handed to the caller
					// instead of being crossed here.
					Border.push_back(Edge);
				}
				else
				{
					Queue.push_back(Neighbor);
				}
			}
		}
	}
}

// Starts outside at depth 0 and works inwards: each flood queues its border edges, and each queued
// edge may start a flood one level deeper.
void MarkDomains(FCdt& Cdt)
{
	std::list<FCdt::Edge> Border;
	MarkDomains(Cdt, Cdt.infinite_face(), 0, Border);
	while (!Border.empty())
	{
		FCdt::Edge Edge = Border.front();
		Border.pop_front();
		FCdt::Face_handle Neighbor = Edge.first->neighbor(Edge.second);
		// The far side may have been marked since the edge was queued, for instance through
		// another edge of the same region or by a flood that went round the end of an open
		// constraint.
		if (Neighbor->info().Nesting == -1)
		{
			MarkDomains(Cdt, Neighbor, Edge.first->info().Nesting + 1, Border);
		}
	}
}

bool IsFinite(const FVector2d& P)
{
	return std::isfinite(P.X) && std::isfinite(P.Y);
}

void InsertLoop(FCdt& Cdt, const TArray<FVector2d>& Loop, int32 FirstIndex, TArray<FCdt::Vertex_handle>& Handles)
{
	const int32 Start = Handles.Num();
	for (int32 Index = 0; Index < Loop.Num(); ++Index)
	{
		FCdt::Vertex_handle Handle = Cdt.insert(FKernel::Point_2(Loop[Index].X, Loop[Index].Y));
		// A repeated point keeps the index of its first occurrence.
		if (Handle->info().Index < 0)
		{
			// Position in the concatenation of the loops: after a loop of 4 points, the second
			// point of the next loop gets 4 + 1 = 5.
			Handle->info().Index = FirstIndex + Index;
		}
		Handles.Add(Handle);
	}
	for (int32 Index = 0; Index < Loop.Num(); ++Index)
	{
		FCdt::Vertex_handle A = Handles[Start + Index];
		FCdt::Vertex_handle B = Handles[Start + (Index + 1) % Loop.Num()];
		// Neighbouring repeated points share one handle and would give a constraint without
		// length.
		if (A != B)
		{
			Cdt.insert_constraint(A, B);
		}
	}
}

// Loops[0] must be the outer boundary. Winding does not matter, because depth parity decides what
// is inside, and CGAL orders face vertices counterclockwise. On false OutTriangles is empty, but
// OutVertices may already hold points.
bool Triangulate(const TArray<const TArray<FVector2d>*>& Loops, TArray<FVector2d>& OutVertices, TArray<FIndex3i>& OutTriangles)
{
	OutVertices.Reset();
	OutTriangles.Reset();
	for (const TArray<FVector2d>* Loop : Loops)
	{
		for (const FVector2d& Point : *Loop)
		{
			if (!IsFinite(Point))
			{
				return false;
			}
			OutVertices.Add(Point);
		}
	}
	if (Loops.Num() == 0 || Loops[0]->Num() < 3)
	{
		return false;
	}

	FCdt Cdt;
	TArray<FCdt::Vertex_handle> Handles;
	int32 FirstIndex = 0;
	for (const TArray<FVector2d>* Loop : Loops)
	{
		if (Loop->Num() >= 2)
		{
			InsertLoop(Cdt, *Loop, FirstIndex, Handles);
		}
		// Advances even past a loop too short to insert, because its points already occupy slots
		// in OutVertices.
		FirstIndex += Loop->Num();
	}
	for (FCdt::Finite_vertices_iterator It = Cdt.finite_vertices_begin(); It != Cdt.finite_vertices_end(); ++It)
	{
		if (It->info().Index < 0)
		{
			It->info().Index = OutVertices.Num();
			OutVertices.Add(FVector2d(It->point().x(), It->point().y()));
		}
	}
	// Collinear input leaves no faces to walk.
	if (Cdt.dimension() != 2)
	{
		return false;
	}
	MarkDomains(Cdt);
	for (FCdt::Finite_faces_iterator It = Cdt.finite_faces_begin(); It != Cdt.finite_faces_end(); ++It)
	{
		if (It->info().InDomain())
		{
			OutTriangles.Add(FIndex3i(It->vertex(0)->info().Index, It->vertex(1)->info().Index, It->vertex(2)->info().Index));
		}
	}
	return OutTriangles.Num() > 0;
}
} // namespace

bool TriangulateSimplePolygon(const TArray<FVector2d>& Polygon, TArray<FIndex3i>& OutTriangles)
{
	TArray<FVector2d> Vertices;
	const TArray<const TArray<FVector2d>*> Loops = {&Polygon};
	if (!Triangulate(Loops, Vertices, OutTriangles))
	{
		OutTriangles.Reset();
		return false;
	}
	// A crossing point of a self-intersecting outline is not one of the polygon's vertices.
	for (const FIndex3i& Tri : OutTriangles)
	{
		// Input points end at Polygon.Num() - 1. The crossing of a four-point bow-tie gets index
		// 4, which the caller could not look up, as no vertex array is returned.
		if (Tri.A >= Polygon.Num() || Tri.B >= Polygon.Num() || Tri.C >= Polygon.Num())
		{
			OutTriangles.Reset();
			return false;
		}
	}
	return true;
}

bool TriangulateGeneralPolygon(const FGeneralPolygon2d& Polygon, TArray<FVector2d>& OutVertices, TArray<FIndex3i>& OutTriangles)
{
	TArray<const TArray<FVector2d>*> Loops;
	Loops.Add(&Polygon.GetOuter().GetVertices());
	for (const FPolygon2d& Hole : Polygon.GetHoles())
	{
		Loops.Add(&Hole.GetVertices());
	}
	return Triangulate(Loops, OutVertices, OutTriangles);
}
} // namespace UE::Geometry::PolygonTriangulation
