#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "Spatial/DynamicMeshAABBTree3.h"
#include "UDynamicMesh.h"
#include "MeshSpatialFunctions.generated.h"

USTRUCT(BlueprintType)
struct FGeometryScriptDynamicMeshBVH
{
	GENERATED_BODY()

	TSharedPtr<UE::Geometry::FDynamicMeshAABBTree3> Spatial;
};

USTRUCT(BlueprintType)
struct FGeometryScriptSpatialQueryOptions
{
	GENERATED_BODY()

	// 0 means no limit.
	UPROPERTY()
	double MaxDistance = 0;
	UPROPERTY()
	bool bAllowUnsignedDistance = true;
	UPROPERTY()
	double WindingIsoThreshold = 0.5;
};

USTRUCT(BlueprintType)
struct FGeometryScriptRayHitResult
{
	GENERATED_BODY()

	UPROPERTY()
	bool bHit = false;
	UPROPERTY()
	double RayParameter = 0;
	UPROPERTY()
	int32 HitTriangleID = -1;
	UPROPERTY()
	FVector HitPosition = FVector(0, 0, 0);
	UPROPERTY()
	FVector HitBaryCoords = FVector(0, 0, 0);
};

namespace UE::GeometryScript
{
bool BuildBVHForMesh(const FDynamicMesh3& Mesh, FGeometryScriptDynamicMeshBVH& OutBVH);
// False (and a result without hit) when the BVH was built for another mesh or nothing is hit.
bool FindNearestRayIntersectionWithMesh(const FDynamicMesh3& Mesh, const FGeometryScriptDynamicMeshBVH& BVH, const FVector& RayOrigin,
										const FVector& RayDirection, const FGeometryScriptSpatialQueryOptions& Options, FGeometryScriptRayHitResult& HitResult);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshSpatial : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* BuildBVHForMesh(UDynamicMesh* TargetMesh, FGeometryScriptDynamicMeshBVH& OutputBVH, UGeometryScriptDebug* Debug = nullptr);
	/** True when the BVH was built for the mesh as it is now. */
	UFUNCTION(BlueprintCallable)
	static bool IsBVHValidForMesh(UDynamicMesh* TargetMesh, const FGeometryScriptDynamicMeshBVH& TestBVH, UGeometryScriptDebug* Debug = nullptr);
	/** The ray direction need not be normalised. A stale BVH (the mesh changed since the build) finds nothing. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* FindNearestRayIntersectionWithMesh(UDynamicMesh* TargetMesh, const FGeometryScriptDynamicMeshBVH& QueryBVH, FVector RayOrigin,
															FVector RayDirection, FGeometryScriptSpatialQueryOptions Options, FGeometryScriptRayHitResult& HitResult,
															EGeometryScriptSearchOutcomePins& Outcome, UGeometryScriptDebug* Debug = nullptr);
};
