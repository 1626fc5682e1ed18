#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"

namespace UE::GeometryScript
{
bool EnableMaterialIDs(FDynamicMesh3& Mesh);
bool SetAllTriangleMaterialIDs(FDynamicMesh3& Mesh, int32 MaterialID);
bool SetTriangleMaterialID(FDynamicMesh3& Mesh, int32 TriangleID, int32 MaterialID, bool& bIsValidTriangle);
int32 GetTriangleMaterialID(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle);
// Every triangle of the polygroup gets the material id; returns false when no triangle has that group.
bool SetPolygroupMaterialID(FDynamicMesh3& Mesh, int32 PolygroupID, int32 MaterialID);
bool EnablePolygroups(FDynamicMesh3& Mesh);
int32 GetMaxMaterialID(const FDynamicMesh3& Mesh);
} // namespace UE::GeometryScript
