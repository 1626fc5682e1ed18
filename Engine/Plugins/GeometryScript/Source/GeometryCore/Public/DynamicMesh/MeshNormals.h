#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMeshOverlay.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Normal overlay construction: per-face normals, splits at sharp edges, and weighted averages.
class FMeshNormals
{
public:
	// Every triangle gets its own elements carrying its face normal.
	static void InitializeOverlayToPerTriangleNormals(FDynamicMeshNormalOverlay* NormalOverlay);
	// One element per vertex: smooth everywhere.
	static void InitializeOverlayToPerVertexNormals(FDynamicMeshNormalOverlay* NormalOverlay);
	// One element per fan of triangles around a vertex whose neighbours meet at no more than the angle; with
	// bSplitByGroups, also split where polygroups differ. Values are then recomputed.
	static void InitializeOverlayTopologyFromOpeningAngle(const FDynamicMesh3* Mesh, FDynamicMeshNormalOverlay* NormalOverlay, double AngleThresholdDeg,
														  bool bSplitByGroups = false);
	// Keeps the overlay's topology and sets each element to the weighted mean of its triangles' normals.
	static void RecomputeOverlayNormals(FDynamicMeshNormalOverlay* NormalOverlay, bool bWeightByArea = true, bool bWeightByAngle = true);
	// Overlay triangles that are unset get per-vertex elements first.
	static bool QuickRecomputeOverlayNormals(FDynamicMesh3& Mesh, bool bInvert = false, bool bWeightByArea = true, bool bWeightByAngle = true);
	// The weight of a triangle's normal at one corner (area and/or corner angle), times the unit normal.
	static FVector3d WeightedTriangleNormal(const FDynamicMesh3& Mesh, int32 TriangleID, int32 Corner, bool bWeightByArea, bool bWeightByAngle);
};
} // namespace UE::Geometry
