#pragma once

#include "CoreMinimal.h"
#include "GeneralPolygon2.h"
#include "IndexTypes.h"
#include "Polygon2.h"

namespace UE::Geometry::PolygonTriangulation
{
// Triangulates a simple polygon (convex or not) into counter-clockwise triangles of its own vertex indices.
// Returns false, with no triangles, when the polygon has fewer than three distinct vertices or no area.
bool TriangulateSimplePolygon(const TArray<FVector2d>& Polygon, TArray<FIndex3i>& OutTriangles);

// Constrained triangulation of an outer polygon with holes. OutVertices starts as the outer's vertices followed by
// each hole's in order; crossing edges add their crossing points after those. Triangles are counter-clockwise.
bool TriangulateGeneralPolygon(const FGeneralPolygon2d& Polygon, TArray<FVector2d>& OutVertices, TArray<FIndex3i>& OutTriangles);
} // namespace UE::Geometry::PolygonTriangulation
