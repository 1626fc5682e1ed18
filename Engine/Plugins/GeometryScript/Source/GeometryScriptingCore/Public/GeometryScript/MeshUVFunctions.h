#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "GeometryScript/GeometryScriptSelectionTypes.h"
#include "MeshUVFunctions.generated.h"

namespace UE::GeometryScript
{
// The transform's rotation and translation place the box (or plane); its scale is the size of one UV unit, so a
// scale of 100 gives one texture repeat per metre. UVs of the whole mesh in that layer are replaced.
bool SetMeshUVsFromBoxProjection(FDynamicMesh3& Mesh, int32 UVSetIndex, const FTransform& BoxTransform, int32 MinIslandTriCount = 2);
bool SetMeshUVsFromPlanarProjection(FDynamicMesh3& Mesh, int32 UVSetIndex, const FTransform& PlaneTransform);
bool SetNumUVSets(FDynamicMesh3& Mesh, int32 NumUVSets);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshUVFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetNumUVSets(UDynamicMesh* TargetMesh, int32 NumUVSets, UGeometryScriptDebug* Debug = nullptr);
	/** An empty selection projects the whole mesh (its old UVs in that set are replaced); otherwise only the selected triangles get new UVs. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetMeshUVsFromBoxProjection(UDynamicMesh* TargetMesh, int32 UVSetIndex, FTransform BoxTransform, FGeometryScriptMeshSelection Selection,
													 int32 MinIslandTriCount = 2, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetMeshUVsFromPlanarProjection(UDynamicMesh* TargetMesh, int32 UVSetIndex, FTransform PlaneTransform, FGeometryScriptMeshSelection Selection,
														UGeometryScriptDebug* Debug = nullptr);
};
