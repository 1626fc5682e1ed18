#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"

struct FGeometryScriptCalculateNormalsOptions
{
	bool bAngleWeighted = true;
	bool bAreaWeighted = true;
};

struct FGeometryScriptSplitNormalsOptions
{
	bool bSplitByOpeningAngle = true;
	float OpeningAngleDeg = 15.0f;
	bool bSplitByFaceGroup = false;
};

enum class EGeometryScriptTangentTypes : uint8
{
	FastMikkT = 0,
	PerTriangle = 1
};

struct FGeometryScriptTangentsOptions
{
	EGeometryScriptTangentTypes Type = EGeometryScriptTangentTypes::FastMikkT;
	int32 UVLayer = 0;
};

namespace UE::GeometryScript
{
bool SetPerFaceNormals(FDynamicMesh3& Mesh);
bool SetPerVertexNormals(FDynamicMesh3& Mesh);
// Keeps the normal overlay's seams and recomputes its values.
bool RecomputeNormals(FDynamicMesh3& Mesh, const FGeometryScriptCalculateNormalsOptions& Options);
bool ComputeSplitNormals(FDynamicMesh3& Mesh, const FGeometryScriptSplitNormalsOptions& SplitOptions, const FGeometryScriptCalculateNormalsOptions& CalculateOptions);
// Fails when the mesh has no such UV layer.
bool ComputeTangents(FDynamicMesh3& Mesh, const FGeometryScriptTangentsOptions& Options);
bool FlipNormals(FDynamicMesh3& Mesh);
} // namespace UE::GeometryScript
