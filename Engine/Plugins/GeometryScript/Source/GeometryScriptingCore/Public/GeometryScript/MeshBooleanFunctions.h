#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"

enum class EGeometryScriptBooleanOperation : uint8
{
	Union,
	Intersection,
	Subtract
};

enum class EGeometryScriptBooleanOutputSpace : uint8
{
	TargetTransformSpace = 0,
	ToolTransformSpace = 1,
	SharedTransformSpace = 2
};

struct FGeometryScriptMeshBooleanOptions
{
	// Open inputs get their boundary loops closed (on a copy) before the boolean.
	bool bFillHoles = true;
	bool bSimplifyOutput = true;
	float SimplifyPlanarTolerance = 0.01f;
	bool bAllowEmptyResult = false;
	EGeometryScriptBooleanOutputSpace OutputTransformSpace = EGeometryScriptBooleanOutputSpace::TargetTransformSpace;
};

struct FGeometryScriptMeshPlaneCutOptions
{
	bool bFillHoles = true;
	// -1: the fill takes the material id of the cut triangle next to it.
	int32 HoleFillMaterialID = -1;
	bool bFillSpans = true;
	bool bFlipCutSide = false;
	float UVWorldDimension = 1.0f;
};

namespace UE::GeometryScript
{
// The boolean of two closed meshes; the tool's faces keep the tool's material ids. The result replaces the target
// only on success: an input that is not closed (after hole filling, when asked), a self-intersection or a disallowed
// empty result leaves it as it was.
bool ApplyMeshBoolean(FDynamicMesh3& TargetMesh, const FTransform& TargetTransform, const FDynamicMesh3& ToolMesh, const FTransform& ToolTransform,
					  EGeometryScriptBooleanOperation Operation, const FGeometryScriptMeshBooleanOptions& Options);

// Removes the part of the mesh on the side the cut frame's Z axis points to (the other side with bFlipCutSide) and
// closes the openings in the plane.
bool ApplyMeshPlaneCut(FDynamicMesh3& TargetMesh, const FTransform& CutFrame, const FGeometryScriptMeshPlaneCutOptions& Options);
} // namespace UE::GeometryScript
