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

/** One camera's view for a frame: where it is, how it projects and what post-processing it asks for. */
USTRUCT()
struct FMinimalViewInfo
{
	GENERATED_BODY()

	UPROPERTY()
	FVector Location = FVector::ZeroVector;
	UPROPERTY()
	FRotator Rotation = FRotator::ZeroRotator;
	/** Horizontal, in degrees. */
	UPROPERTY()
	float FOV = 90.0f;
	UPROPERTY()
	float DesiredFOV = 90.0f;
	/** Centimetres across the view. */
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

	/** Vertical field of view in degrees from the horizontal one and the aspect ratio; 0 for orthographic. */
	float GetVerticalFieldOfView() const;
	/** Whether a view differs in anything but its post-processing. */
	bool Equals(const FMinimalViewInfo& Other) const;
};
