#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMeshOverlay.h"
#include "FrameTypes.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Sets UVs of one UV layer by projection. Projected UVs are the point's coordinates in the projection frame divided
// by the dimensions, so a dimension of 100 cm gives one UV unit (one texture repeat) per metre.
class FDynamicMeshUVEditor
{
public:
	FDynamicMeshUVEditor(FDynamicMesh3* InMesh, int32 UVLayerIndex, bool bCreateIfMissing);

	FDynamicMeshUVOverlay* GetOverlay() const { return UVOverlay; }

	// U along the frame's X, V along its Y.
	void SetTriangleUVsFromPlanarProjection(const TArray<int32>& Triangles, const FFrame3d& ProjectionFrame, const FVector2d& Dimensions);

	// Each triangle is projected onto the box face its normal points to most. U runs to the right and V downwards as
	// seen from outside the face (the top is seen with the box's -Y edge at the bottom). Islands of fewer than
	// MinIslandTriCount triangles take the face of the largest neighbouring island so that thin strips follow it.
	void SetTriangleUVsFromBoxProjection(const TArray<int32>& Triangles, const FFrame3d& BoxFrame, const FVector3d& BoxDimensions, int32 MinIslandTriCount = 2);

	// The UV that box face Face (0..5 for +X, -X, +Y, -Y, +Z, -Z) gives a point in box coordinates.
	static FVector2d BoxFaceUV(int32 Face, const FVector3d& BoxPoint);

private:
	FDynamicMesh3* Mesh;
	FDynamicMeshUVOverlay* UVOverlay = nullptr;
};
} // namespace UE::Geometry
