/*
 * Declares functions that move a mesh's own geometry, for C++ on an FDynamicMesh3 and for
 * Blueprint on a UDynamicMesh.
 */
#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshTransformFunctions.generated.h"

namespace UE::GeometryScript
{
// An odd number of negative scale axes mirrors the mesh and turns its triangles inside out: (-1,
// 1, 1) does, (-1, -1, 1) does not.
bool TransformMesh(FDynamicMesh3& Mesh, const FTransform& Transform, bool bFixOrientationForNegativeScale = true);
bool TranslateMesh(FDynamicMesh3& Mesh, const FVector& Translation);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshTransformFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* TransformMesh(UDynamicMesh* TargetMesh, FTransform Transform, bool bFixOrientationForNegativeScale = true,
									   UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* TranslateMesh(UDynamicMesh* TargetMesh, FVector Translation, UGeometryScriptDebug* Debug = nullptr);
};
