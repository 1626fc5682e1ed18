#pragma once

#include "CoreMinimal.h"
#include "RayTypes.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// A bounding-volume hierarchy over a mesh's triangles for ray queries. It holds a pointer to the mesh and refuses
// queries once the mesh has changed since the build (rebuild it then).
class FDynamicMeshAABBTree3
{
public:
	FDynamicMeshAABBTree3() = default;
	explicit FDynamicMeshAABBTree3(const FDynamicMesh3* InMesh, bool bAutoBuild = true);

	void SetMesh(const FDynamicMesh3* InMesh, bool bAutoBuild = true);
	const FDynamicMesh3* GetMesh() const { return Mesh; }
	void Build();
	bool IsValid() const;

	// The nearest triangle the ray hits from either side, or InvalidID.
	int32 FindNearestHitTriangle(const FRay3d& Ray, double MaxDistance = TNumericLimits<double>::Max()) const;
	bool FindNearestHitTriangle(const FRay3d& Ray, double& OutDistance, int32& OutTriangleID, FVector3d& OutBarycentric,
								double MaxDistance = TNumericLimits<double>::Max()) const;

private:
	struct FNode
	{
		FBox Box;
		int32 First = 0;
		int32 Count = 0;
		int32 Left = -1;
		int32 Right = -1;
	};

	int32 BuildNode(int32 First, int32 Count, int32 Depth);

	const FDynamicMesh3* Mesh = nullptr;
	bool bBuilt = false;
	uint64 BuiltChangeStamp = 0;
	TArray<FNode> Nodes;
	TArray<int32> TriangleOrder;
	TArray<FVector3d> Centroids;
};
} // namespace UE::Geometry
