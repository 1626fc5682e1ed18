/*
 * Normals and tangents of a dynamic mesh in two layers: plain functions on FDynamicMesh3 that
 * return success as a bool, and Blueprint nodes of the same names that take a UDynamicMesh. The
 * option structs choose the weighting, where normals split and which UV layer tangents follow.
 * Tangents depend on normals and UVs, so they go stale when either changes and are computed last.
 */
#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshNormalsFunctions.generated.h"

USTRUCT(BlueprintType)
struct FGeometryScriptCalculateNormalsOptions
{
	GENERATED_BODY()

	UPROPERTY()
	bool bAngleWeighted = true;
	UPROPERTY()
	bool bAreaWeighted = true;
};

USTRUCT(BlueprintType)
struct FGeometryScriptSplitNormalsOptions
{
	GENERATED_BODY()

	UPROPERTY()
	bool bSplitByOpeningAngle = true;
	// In degrees: at 15, a 36-sided cylinder's walls (10 degrees apart) stay smooth while a cube's
	// 90-degree edges split.
	UPROPERTY()
	float OpeningAngleDeg = 15.0f;
	UPROPERTY()
	bool bSplitByFaceGroup = false;
};

UENUM(BlueprintType)
enum class EGeometryScriptTangentTypes : uint8
{
	FastMikkT = 0,
	PerTriangle = 1
};

USTRUCT(BlueprintType)
struct FGeometryScriptTangentsOptions
{
	GENERATED_BODY()

	UPROPERTY()
	EGeometryScriptTangentTypes Type = EGeometryScriptTangentTypes::FastMikkT;
	// Should be the layer the normal map is sampled with, since tangents follow its U direction.
	UPROPERTY()
	int32 UVLayer = 0;
};

namespace UE::GeometryScript
{
bool SetPerFaceNormals(FDynamicMesh3& Mesh);
bool SetPerVertexNormals(FDynamicMesh3& Mesh);
// Keeps the normal overlay's seams and recomputes its values.
bool RecomputeNormals(FDynamicMesh3& Mesh, const FGeometryScriptCalculateNormalsOptions& Options);
// Unlike RecomputeNormals, places the seams anew from SplitOptions; CalculateOptions then weights
// the values.
bool ComputeSplitNormals(FDynamicMesh3& Mesh, const FGeometryScriptSplitNormalsOptions& SplitOptions, const FGeometryScriptCalculateNormalsOptions& CalculateOptions);
// Fails when the mesh has no such UV layer.
bool ComputeTangents(FDynamicMesh3& Mesh, const FGeometryScriptTangentsOptions& Options);
bool FlipNormals(FDynamicMesh3& Mesh);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshNormalsFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetPerFaceNormals(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetPerVertexNormals(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
	// The one node here with a defer flag, for batching edits: a caller that defers must broadcast
	// the change itself afterwards, or listeners keep stale data.
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* RecomputeNormals(UDynamicMesh* TargetMesh, FGeometryScriptCalculateNormalsOptions CalculateOptions, bool bDeferChangeNotifications = false,
										  UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* ComputeSplitNormals(UDynamicMesh* TargetMesh, FGeometryScriptSplitNormalsOptions SplitOptions,
											 FGeometryScriptCalculateNormalsOptions CalculateOptions, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* ComputeTangents(UDynamicMesh* TargetMesh, FGeometryScriptTangentsOptions Options, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* FlipNormals(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
};
