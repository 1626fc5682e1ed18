#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Welds boundary edges that lie on top of each other (ends within MergeVertexTolerance, either direction), as left
// by meshes built from separate faces. With OnlyUniquePairs an edge is welded only when it has exactly one partner
// and that partner has only it, so ambiguous spots stay open rather than being joined wrongly.
class FMergeCoincidentMeshEdges
{
public:
	explicit FMergeCoincidentMeshEdges(FDynamicMesh3* InMesh)
		: Mesh(InMesh)
	{
	}

	double MergeVertexTolerance = 1e-5;
	bool OnlyUniquePairs = false;

	bool Apply();

	int32 NumMergedEdges() const { return MergedEdges; }

private:
	FDynamicMesh3* Mesh;
	int32 MergedEdges = 0;
};
} // namespace UE::Geometry
