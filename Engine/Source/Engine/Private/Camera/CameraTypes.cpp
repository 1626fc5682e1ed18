#include "Camera/CameraTypes.h"

float FMinimalViewInfo::GetVerticalFieldOfView() const
{
	if (ProjectionMode == ECameraProjectionMode::Orthographic || AspectRatio <= 0.0f)
	{
		return 0.0f;
	}
	const float HalfHorizontal = FMath::DegreesToRadians(FOV * 0.5f);
	return FMath::RadiansToDegrees(2.0f * FMath::Atan(FMath::Tan(HalfHorizontal) / AspectRatio));
}

bool FMinimalViewInfo::Equals(const FMinimalViewInfo& Other) const
{
	return Location == Other.Location && Rotation == Other.Rotation && FOV == Other.FOV && OrthoWidth == Other.OrthoWidth && OrthoNearClipPlane == Other.OrthoNearClipPlane && OrthoFarClipPlane == Other.OrthoFarClipPlane && AspectRatio == Other.AspectRatio && bConstrainAspectRatio == Other.bConstrainAspectRatio && ProjectionMode == Other.ProjectionMode && OffCenterProjectionOffset == Other.OffCenterProjectionOffset;
}
