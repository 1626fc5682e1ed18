#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"

namespace UE::GeometryScript
{
bool TransformMesh(FDynamicMesh3& Mesh, const FTransform& Transform, bool bFixOrientationForNegativeScale = true);
bool TranslateMesh(FDynamicMesh3& Mesh, const FVector& Translation);
} // namespace UE::GeometryScript
