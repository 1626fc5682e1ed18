/*
 * Turns a view description into projection matrices, angles, and conversions between world and
 * screen. GetProjectionHalfExtents settles which axis the field of view or ortho width spans, and
 * the angle and matrix methods build on it. CalculateViewProjectionMatrix adds the camera's
 * transform, and the two screen conversions go through that matrix in opposite directions. The
 * Fallback constraint counts only when the view sets none, so callers need to pass the same one to
 * get matching results.
 */
#include "Camera/CameraTypes.h"

namespace
{
// Centimetres: the engine's near clipping plane when a view names none.
constexpr float DefaultNearClipPlane = 10.0f;
} // namespace

EAspectRatioAxisConstraint FMinimalViewInfo::GetAspectRatioAxisConstraint(EAspectRatioAxisConstraint Fallback) const
{
	return AspectRatioAxisConstraint.Get(Fallback);
}

// Returns half the view's width and height: tangents at unit depth for perspective, world units
// for orthographic. With FOV 90 and aspect 16:9, keeping X gives (1, 0.5625), while keeping Y
// gives (1.778, 1).
FVector2D FMinimalViewInfo::GetProjectionHalfExtents(EAspectRatioAxisConstraint Fallback) const
{
	// A missing aspect ratio counts as square, which also keeps the division below away from zero.
	const double Aspect = AspectRatio > 0.0f ? AspectRatio : 1.0;
	// The lower limits keep the extents above zero, since the projection matrix divides by them;
	// 179 degrees stays short of the angle where the tangent has no bound.
	const double Constrained = ProjectionMode == ECameraProjectionMode::Orthographic
								   ? FMath::Max(OrthoWidth, 0.001f) * 0.5
								   : FMath::Tan(FMath::DegreesToRadians((double)FMath::Clamp(FOV, 0.001f, 179.0f)) * 0.5);
	EAspectRatioAxisConstraint Constraint = GetAspectRatioAxisConstraint(Fallback);
	if (Constraint == AspectRatio_MajorAxisFOV)
	{
		// The major axis is the longer one, and a square view counts as wide.
		Constraint = Aspect >= 1.0 ? AspectRatio_MaintainXFOV : AspectRatio_MaintainYFOV;
	}
	return Constraint == AspectRatio_MaintainYFOV ? FVector2D(Constrained * Aspect, Constrained) : FVector2D(Constrained, Constrained / Aspect);
}

float FMinimalViewInfo::GetHorizontalFieldOfView(EAspectRatioAxisConstraint Fallback) const
{
	// A parallel projection has no opening angle, so zero stands for none.
	if (ProjectionMode == ECameraProjectionMode::Orthographic)
	{
		return 0.0f;
	}
	return (float)FMath::RadiansToDegrees(2.0 * FMath::Atan(GetProjectionHalfExtents(Fallback).X));
}

float FMinimalViewInfo::GetVerticalFieldOfView(EAspectRatioAxisConstraint Fallback) const
{
	if (ProjectionMode == ECameraProjectionMode::Orthographic || AspectRatio <= 0.0f)
	{
		return 0.0f;
	}
	return (float)FMath::RadiansToDegrees(2.0 * FMath::Atan(GetProjectionHalfExtents(Fallback).Y));
}

// Compares exactly, without a tolerance. Post-process settings and DesiredFOV take no part, so
// views that differ only there count as equal.
bool FMinimalViewInfo::Equals(const FMinimalViewInfo& Other) const
{
	return Location == Other.Location && Rotation == Other.Rotation && FOV == Other.FOV && OrthoWidth == Other.OrthoWidth && OrthoNearClipPlane == Other.OrthoNearClipPlane && OrthoFarClipPlane == Other.OrthoFarClipPlane && AspectRatio == Other.AspectRatio && bConstrainAspectRatio == Other.bConstrainAspectRatio && ProjectionMode == Other.ProjectionMode && OffCenterProjectionOffset == Other.OffCenterProjectionOffset && AspectRatioAxisConstraint == Other.AspectRatioAxisConstraint;
}

FMatrix FMinimalViewInfo::CalculateProjectionMatrix(EAspectRatioAxisConstraint Fallback) const
{
	const FVector2D HalfExtents = GetProjectionHalfExtents(Fallback);
	FMatrix Projection;
	if (ProjectionMode == ECameraProjectionMode::Orthographic)
	{
		// The floor keeps the division finite when the far plane is not beyond the near one. Depth
		// runs from 1 at the near plane to 0 at the far plane: with planes at 0 and 1000, a point
		// at 250 gets 0.75.
		const float Depth = FMath::Max(OrthoFarClipPlane - OrthoNearClipPlane, UE_KINDA_SMALL_NUMBER);
		Projection = FReversedZOrthoMatrix((float)HalfExtents.X, (float)HalfExtents.Y, 1.0f / Depth, -OrthoNearClipPlane);
	}
	else
	{
		const float NearPlane = PerspectiveNearClipPlane > 0.0f ? PerspectiveNearClipPlane : DefaultNearClipPlane;
		// The 45 degree half angle is a placeholder with tangent 1; only the depth terms of this
		// matrix survive, giving near plane divided by distance.
		Projection = FReversedZPerspectiveMatrix(UE_HALF_PI * 0.5f, 1.0f, 1.0f, NearPlane);
		// The tangents are set directly so that either axis may be the one the field of view spans.
		Projection.M[0][0] = 1.0 / HalfExtents.X;
		Projection.M[1][1] = 1.0 / HalfExtents.Y;
	}
	// A lens shift moves the image centre by a fraction of the half size, as a shifted sensor does: through the
	// divide by depth for perspective, directly for orthographic.
	const int32 ShiftRow = ProjectionMode == ECameraProjectionMode::Orthographic ? 3 : 2;
	// The sign is negative, so an offset of 0.1 moves the view's centre to -0.1 in normalised
	// coordinates.
	Projection.M[ShiftRow][0] = -OffCenterProjectionOffset.X;
	Projection.M[ShiftRow][1] = -OffCenterProjectionOffset.Y;
	return Projection;
}

// Returns a view for the whole frame in which the given rectangle shows what this view would show
// alone. The rectangle's shape stands in for this view's AspectRatio, and an empty rectangle or
// frame returns the view unchanged.
FMinimalViewInfo FMinimalViewInfo::ExtendedToFrame(const FVector2D& RectOrigin, const FVector2D& RectSize, const FVector2D& FrameSize, EAspectRatioAxisConstraint Fallback) const
{
	FMinimalViewInfo Result = *this;
	if (RectSize.X <= 0.0 || RectSize.Y <= 0.0 || FrameSize.X <= 0.0 || FrameSize.Y <= 0.0)
	{
		return Result;
	}
	EAspectRatioAxisConstraint Constraint = GetAspectRatioAxisConstraint(Fallback);
	if (Constraint == AspectRatio_MajorAxisFOV)
	{
		// The rectangle's major axis, which the frame's may not be.
		Constraint = RectSize.X >= RectSize.Y ? AspectRatio_MaintainXFOV : AspectRatio_MaintainYFOV;
	}
	// A rectangle 1600 wide in a frame 1920 wide widens by 1.2. The factor applies to the tangent
	// and not to the angle, so 90 degrees becomes about 100.4.
	const double Widening = Constraint == AspectRatio_MaintainYFOV ? FrameSize.Y / RectSize.Y : FrameSize.X / RectSize.X;
	if (ProjectionMode == ECameraProjectionMode::Orthographic)
	{
		Result.OrthoWidth = float(OrthoWidth * Widening);
	}
	else
	{
		const double HalfTangent = FMath::Tan(FMath::DegreesToRadians((double)FMath::Clamp(FOV, 0.001f, 179.0f)) * 0.5);
		Result.FOV = float(FMath::RadiansToDegrees(2.0 * FMath::Atan(HalfTangent * Widening)));
	}
	Result.AspectRatio = float(FrameSize.X / FrameSize.Y);
	// Stored explicitly, because the frame's own major axis or a later fallback could pick the
	// other axis.
	Result.AspectRatioAxisConstraint = Constraint;
	// The rectangle's centre in the frame's normalised coordinates (Y up), where the view's own centre must land.
	const FVector2D Centre(2.0 * (RectOrigin.X + RectSize.X * 0.5) / FrameSize.X - 1.0, 1.0 - 2.0 * (RectOrigin.Y + RectSize.Y * 0.5) / FrameSize.Y);
	// The old shift is a fraction of the rectangle's half size and is rescaled to the frame's. A
	// rectangle filling the left half has its centre at X -0.5, so an unshifted view gets offset
	// 0.5.
	Result.OffCenterProjectionOffset = FVector2D(OffCenterProjectionOffset.X * RectSize.X / FrameSize.X - Centre.X, OffCenterProjectionOffset.Y * RectSize.Y / FrameSize.Y - Centre.Y);
	return Result;
}

FMatrix FMinimalViewInfo::CalculateViewProjectionMatrix(EAspectRatioAxisConstraint Fallback) const
{
	// The engine's view space looks down +Z with +X right and +Y up; the world's forward is +X and up +Z.
	const FMatrix AxisSwap(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1));
	const FMatrix ViewRotation = FInverseRotationMatrix(Rotation) * AxisSwap;
	// Vectors are rows, so the factors apply from left to right: move to the camera, undo its
	// rotation, swap axes, project.
	return FTranslationMatrix(-Location) * ViewRotation * CalculateProjectionMatrix(Fallback);
}

// Returns true for points outside the rectangle too, with a position beyond its edges. On false
// the output is left as it was.
bool FMinimalViewInfo::ProjectWorldToScreen(const FVector& WorldLocation, const FIntRect& ViewRect, FVector2D& OutScreenPosition, EAspectRatioAxisConstraint Fallback) const
{
	if (ViewRect.Width() <= 0 || ViewRect.Height() <= 0)
	{
		return false;
	}
	const FVector4 Clip = CalculateViewProjectionMatrix(Fallback).TransformFVector4(FVector4(WorldLocation, 1.0));
	// In perspective W is the distance along the view direction, so this rejects points at or
	// behind the camera. In orthographic W is 1 and points behind pass.
	if (Clip.W <= UE_SMALL_NUMBER)
	{
		return false;
	}
	const double NormalizedX = Clip.X / Clip.W;
	const double NormalizedY = Clip.Y / Clip.W;
	OutScreenPosition.X = ViewRect.Min.X + (0.5 + NormalizedX * 0.5) * ViewRect.Width();
	// Screen Y grows downwards, hence the minus: normalised (0.5, 0.5) in a 1920 by 1080 rectangle
	// at the origin lands on (1440, 270).
	OutScreenPosition.Y = ViewRect.Min.Y + (0.5 - NormalizedY * 0.5) * ViewRect.Height();
	return true;
}

// Undoes ProjectWorldToScreen by unprojecting two depths under the same pixel and joining them.
// The origin lies on the near plane, not at the camera.
bool FMinimalViewInfo::DeprojectScreenToWorld(const FVector2D& ScreenPosition, const FIntRect& ViewRect, FVector& OutWorldOrigin, FVector& OutWorldDirection, EAspectRatioAxisConstraint Fallback) const
{
	OutWorldOrigin = FVector::ZeroVector;
	OutWorldDirection = FVector::ZeroVector;
	if (ViewRect.Width() <= 0 || ViewRect.Height() <= 0)
	{
		return false;
	}
	const double NormalizedX = 2.0 * (ScreenPosition.X - ViewRect.Min.X) / ViewRect.Width() - 1.0;
	const double NormalizedY = 1.0 - 2.0 * (ScreenPosition.Y - ViewRect.Min.Y) / ViewRect.Height();
	const FMatrix InverseViewProjection = CalculateViewProjectionMatrix(Fallback).Inverse();
	// Reversed Z: depth 1 is the near plane; one half lies beyond it in both projections.
	const FVector4 Near = InverseViewProjection.TransformFVector4(FVector4(NormalizedX, NormalizedY, 1.0, 1.0));
	// In perspective, depth 0.5 is twice the near distance; in orthographic it is halfway between
	// the planes.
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
