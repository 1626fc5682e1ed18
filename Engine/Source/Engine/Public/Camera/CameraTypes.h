#pragma once

#include "CoreMinimal.h"
#include "Engine/Scene.h"
#include "CameraTypes.generated.h"

UENUM()
namespace ECameraProjectionMode
{
enum Type : int32
{
	Perspective,
	Orthographic,
};
}

/** Which axis of the view its field of view (or orthographic width) spans; the other follows the aspect ratio. */
UENUM()
enum EAspectRatioAxisConstraint : int
{
	AspectRatio_MaintainYFOV,
	AspectRatio_MaintainXFOV,
	/** The longer side: horizontal in a landscape view, vertical in a portrait one. */
	AspectRatio_MajorAxisFOV,
};

/** One camera's view for a frame: where it is, how it projects and what post-processing it asks for. */
USTRUCT()
struct FMinimalViewInfo
{
	GENERATED_BODY()

	UPROPERTY()
	FVector Location = FVector::ZeroVector;
	UPROPERTY()
	FRotator Rotation = FRotator::ZeroRotator;
	/** In degrees, across the axis the aspect-ratio constraint names (horizontal by default). */
	UPROPERTY()
	float FOV = 90.0f;
	UPROPERTY()
	float DesiredFOV = 90.0f;
	/** Centimetres across the view, along the axis the aspect-ratio constraint names (horizontal by default). */
	UPROPERTY()
	float OrthoWidth = 512.0f;
	UPROPERTY()
	float OrthoNearClipPlane = 0.0f;
	UPROPERTY()
	float OrthoFarClipPlane = 2097152.0f;
	/** Below zero: the engine's near plane. */
	UPROPERTY()
	float PerspectiveNearClipPlane = -1.0f;
	/** Width over height. */
	UPROPERTY()
	float AspectRatio = 1.33333333f;
	/** Letterbox the view to AspectRatio instead of stretching to the viewport. */
	UPROPERTY()
	uint8 bConstrainAspectRatio : 1 = 0;
	UPROPERTY()
	uint8 bUseFieldOfViewForLOD : 1 = 1;
	UPROPERTY()
	TEnumAsByte<ECameraProjectionMode::Type> ProjectionMode = ECameraProjectionMode::Perspective;
	UPROPERTY()
	float PostProcessBlendWeight = 0.0f;
	UPROPERTY()
	FPostProcessSettings PostProcessSettings;
	/** Shifts the projection centre, as a fraction of the view's half size (a lens shift). */
	UPROPERTY()
	FVector2D OffCenterProjectionOffset = FVector2D::ZeroVector;
	/** The axis FOV and OrthoWidth span; unset, whoever projects the view decides (a local player uses its own). */
	TOptional<EAspectRatioAxisConstraint> AspectRatioAxisConstraint;

	/** The view's own constraint, or Fallback when it has none. */
	EAspectRatioAxisConstraint GetAspectRatioAxisConstraint(EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/**
	 * Half the view's size on screen X and Y: centimetres for orthographic, the tangents of the half angles for
	 * perspective. FOV or OrthoWidth gives the constrained axis, AspectRatio (width over height) the other.
	 */
	FVector2D GetProjectionHalfExtents(EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/** Horizontal field of view in degrees; 0 for orthographic. */
	float GetHorizontalFieldOfView(EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/** Vertical field of view in degrees; 0 for orthographic. */
	float GetVerticalFieldOfView(EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/**
	 * View space to clip space, reversed Z (depth 1 at the near plane): perspective with an infinite far plane,
	 * or orthographic between the ortho clip planes. Uses AspectRatio, the aspect-ratio constraint (Fallback when
	 * the view has none) and the off-centre offset.
	 */
	FMatrix CalculateProjectionMatrix(EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/** World space to clip space. */
	FMatrix CalculateViewProjectionMatrix(EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/**
	 * Where a world point appears, in pixels of ViewRect (top left is its Min). False when it lies behind a
	 * perspective view or the rectangle is empty.
	 */
	bool ProjectWorldToScreen(const FVector& WorldLocation, const FIntRect& ViewRect, FVector2D& OutScreenPosition, EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;
	/** The world ray through a pixel of ViewRect: from the near plane, away from the viewer. */
	bool DeprojectScreenToWorld(const FVector2D& ScreenPosition, const FIntRect& ViewRect, FVector& OutWorldOrigin, FVector& OutWorldDirection, EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;

	/**
	 * The same view widened to a whole frame of FrameSize pixels of which it fills the rectangle at RectOrigin of
	 * RectSize: within the rectangle it shows what this view shows there, and beyond it the scene goes on (a wider
	 * field, or width, and a lens shift). The frame's aspect ratio and the axis this view spans are set on it.
	 */
	FMinimalViewInfo ExtendedToFrame(const FVector2D& RectOrigin, const FVector2D& RectSize, const FVector2D& FrameSize, EAspectRatioAxisConstraint Fallback = AspectRatio_MaintainXFOV) const;

	/** Whether a view differs in anything but its post-processing. */
	bool Equals(const FMinimalViewInfo& Other) const;
};
