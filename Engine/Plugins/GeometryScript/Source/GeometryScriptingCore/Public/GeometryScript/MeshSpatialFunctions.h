#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "Spatial/DynamicMeshAABBTree3.h"

struct FGeometryScriptDynamicMeshBVH
{
	TSharedPtr<UE::Geometry::FDynamicMeshAABBTree3> Spatial;
};

struct FGeometryScriptSpatialQueryOptions
{
	// 0 means no limit.
	double MaxDistance = 0;
	bool bAllowUnsignedDistance = true;
	double WindingIsoThreshold = 0.5;
};

struct FGeometryScriptRayHitResult
{
	bool bHit = false;
	double RayParameter = 0;
	int32 HitTriangleID = -1;
	FVector HitPosition = FVector(0, 0, 0);
	FVector HitBaryCoords = FVector(0, 0, 0);
};

namespace UE::GeometryScript
{
bool BuildBVHForMesh(const FDynamicMesh3& Mesh, FGeometryScriptDynamicMeshBVH& OutBVH);
// False (and a result without hit) when the BVH was built for another mesh or nothing is hit.
bool FindNearestRayIntersectionWithMesh(const FDynamicMesh3& Mesh, const FGeometryScriptDynamicMeshBVH& BVH, const FVector& RayOrigin,
										const FVector& RayDirection, const FGeometryScriptSpatialQueryOptions& Options, FGeometryScriptRayHitResult& HitResult);
} // namespace UE::GeometryScript
