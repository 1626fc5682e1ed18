#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"

namespace UE::GeometryScript
{
// The transform's rotation and translation place the box (or plane); its scale is the size of one UV unit, so a
// scale of 100 gives one texture repeat per metre. UVs of the whole mesh in that layer are replaced.
bool SetMeshUVsFromBoxProjection(FDynamicMesh3& Mesh, int32 UVSetIndex, const FTransform& BoxTransform, int32 MinIslandTriCount = 2);
bool SetMeshUVsFromPlanarProjection(FDynamicMesh3& Mesh, int32 UVSetIndex, const FTransform& PlaneTransform);
bool SetNumUVSets(FDynamicMesh3& Mesh, int32 NumUVSets);
} // namespace UE::GeometryScript
