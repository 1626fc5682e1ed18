#include "Camera/CameraTypes.h"

namespace
{
// Centimetres: the engine's near clipping plane when a view names none.
constexpr float DefaultNearClipPlane = 10.0f;
} // namespace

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

FMatrix FMinimalViewInfo::CalculateProjectionMatrix() const
{
	const float Aspect = AspectRatio > 0.0f ? AspectRatio : 1.0f;
	FMatrix Projection;
	if (ProjectionMode == ECameraProjectionMode::Orthographic)
	{
		const float HalfWidth = FMath::Max(OrthoWidth, 0.001f) * 0.5f;
		const float HalfHeight = HalfWidth / Aspect;
		const float Depth = FMath::Max(OrthoFarClipPlane - OrthoNearClipPlane, UE_KINDA_SMALL_NUMBER);
		Projection = FReversedZOrthoMatrix(HalfWidth, HalfHeight, 1.0f / Depth, -OrthoNearClipPlane);
	}
	else
	{
		const float HalfFOV = FMath::DegreesToRadians(FMath::Clamp(FOV, 0.001f, 179.0f)) * 0.5f;
		const float NearPlane = PerspectiveNearClipPlane > 0.0f ? PerspectiveNearClipPlane : DefaultNearClipPlane;
		Projection = FReversedZPerspectiveMatrix(HalfFOV, Aspect, 1.0f, NearPlane);
	}
	// A lens shift moves the image centre by a fraction of the half size, as a shifted sensor does.
	Projection.M[2][0] = -OffCenterProjectionOffset.X;
	Projection.M[2][1] = -OffCenterProjectionOffset.Y;
	return Projection;
}

FMatrix FMinimalViewInfo::CalculateViewProjectionMatrix() const
{
	// The engine's view space looks down +Z with +X right and +Y up; the world's forward is +X and up +Z.
	const FMatrix AxisSwap(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
	const FMatrix ViewRotation = FInverseRotationMatrix(Rotation) * AxisSwap;
	return FTranslationMatrix(-Location) * ViewRotation * CalculateProjectionMatrix();
}

bool FMinimalViewInfo::ProjectWorldToScreen(const FVector& WorldLocation, const FIntRect& ViewRect, FVector2D& OutScreenPosition) const
{
	if (ViewRect.Width() <= 0 || ViewRect.Height() <= 0)
	{
		return false;
	}
	const FVector4 Clip = CalculateViewProjectionMatrix().TransformFVector4(FVector4(WorldLocation, 1.0));
	if (Clip.W <= UE_SMALL_NUMBER)
	{
		return false;
	}
	const double NormalizedX = Clip.X / Clip.W;
	const double NormalizedY = Clip.Y / Clip.W;
	OutScreenPosition.X = ViewRect.Min.X + (0.5 + NormalizedX * 0.5) * ViewRect.Width();
	OutScreenPosition.Y = ViewRect.Min.Y + (0.5 - NormalizedY * 0.5) * ViewRect.Height();
	return true;
}

bool FMinimalViewInfo::DeprojectScreenToWorld(const FVector2D& ScreenPosition, const FIntRect& ViewRect, FVector& OutWorldOrigin, FVector& OutWorldDirection) const
{
	OutWorldOrigin = FVector::ZeroVector;
	OutWorldDirection = FVector::ZeroVector;
	if (ViewRect.Width() <= 0 || ViewRect.Height() <= 0)
	{
		return false;
	}
	const double NormalizedX = 2.0 * (ScreenPosition.X - ViewRect.Min.X) / ViewRect.Width() - 1.0;
	const double NormalizedY = 1.0 - 2.0 * (ScreenPosition.Y - ViewRect.Min.Y) / ViewRect.Height();
	const FMatrix InverseViewProjection = CalculateViewProjectionMatrix().Inverse();
	// Reversed Z: depth 1 is the near plane; one half lies beyond it in both projections.
	const FVector4 Near = InverseViewProjection.TransformFVector4(FVector4(NormalizedX, NormalizedY, 1.0, 1.0));
	const FVector4 Farther = InverseViewProjection.TransformFVector4(FVector4(NormalizedX, NormalizedY, 0.5, 1.0));
	if (FMath::Abs(Near.W) <= UE_SMALL_NUMBER || FMath::Abs(Farther.W) <= UE_SMALL_NUMBER)
	{
		return false;
	}
	const FVector NearPoint(Near.X / Near.W, Near.Y / Near.W, Near.Z / Near.W);
	const FVector FartherPoint(Farther.X / Farther.W, Farther.Y / Farther.W, Farther.Z / Farther.W);
	OutWorldOrigin = NearPoint;
	OutWorldDirection = (FartherPoint - NearPoint).GetSafeNormal();
	return !OutWorldDirection.IsZero();
}
