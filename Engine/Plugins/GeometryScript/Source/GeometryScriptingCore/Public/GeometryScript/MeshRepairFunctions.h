#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"

enum class EGeometryScriptRepairMeshMode : uint8
{
	DeleteOnly = 0,
	RepairOrDelete = 1,
	RepairOrSkip = 2
};

struct FGeometryScriptDegenerateTriangleOptions
{
	EGeometryScriptRepairMeshMode Mode = EGeometryScriptRepairMeshMode::RepairOrDelete;
	double MinTriangleArea = 0.001;
	double MinEdgeLength = 0.0001;
	bool bCompactOnCompletion = true;
};

struct FGeometryScriptWeldEdgesOptions
{
	float Tolerance = 1e-06f;
	bool bOnlyUniquePairs = true;
};

struct FGeometryScriptCompactOptions
{
};

namespace UE::GeometryScript
{
// Short edges are collapsed and slivers flipped away where possible (repair); what cannot be repaired is deleted
// (or kept, in RepairOrSkip).
bool RepairMeshDegenerateGeometry(FDynamicMesh3& Mesh, const FGeometryScriptDegenerateTriangleOptions& Options);
bool RemoveUnusedVertices(FDynamicMesh3& Mesh);
bool CompactMesh(FDynamicMesh3& Mesh, const FGeometryScriptCompactOptions& Options = FGeometryScriptCompactOptions());
// Joins boundary edges whose ends coincide within the tolerance.
bool WeldMeshEdges(FDynamicMesh3& Mesh, const FGeometryScriptWeldEdgesOptions& Options);
} // namespace UE::GeometryScript
