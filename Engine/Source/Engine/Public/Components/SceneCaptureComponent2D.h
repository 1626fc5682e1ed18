#pragma once

#include "CoreMinimal.h"
#include "Components/SceneCaptureComponent.h"
#include "Camera/CameraTypes.h"
#include "Engine/Scene.h"
#include "SceneCaptureComponent2D.generated.h"

class UTextureRenderTarget2D;
class USceneCaptureComponent2D;

UENUM()
enum ESceneCaptureCompositeMode : int
{
	SCCM_Overwrite,
	SCCM_Additive,
	SCCM_Composite,
};

/**
 * The hook through which a renderer draws scene captures. The renderer sets it once; it receives the capture,
 * its target and the view, and answers whether it drew. Without a hook, or when it declines, a capture clears its
 * target to the target's clear colour, so the capture is still seen to have happened.
 */
struct FSceneCaptureRenderer
{
	using FRenderFunction = TFunction<bool(USceneCaptureComponent2D& Capture, UTextureRenderTarget2D& Target, const FMinimalViewInfo& View)>;

	static void Set(FRenderFunction InRender);
	static void Reset();
	static bool IsSet();
	/** False (nothing drawn) without a hook. */
	static bool Render(USceneCaptureComponent2D& Capture, UTextureRenderTarget2D& Target, const FMinimalViewInfo& View);
};

/** Captures the scene through a perspective or orthographic view into a 2D render target. */
UCLASS()
class USceneCaptureComponent2D : public USceneCaptureComponent
{
	GENERATED_BODY()

public:
	/** Draws into TextureTarget now; nothing without a target. */
	void CaptureScene() override;

	/** The view a capture uses: the component's transform, projection, the target's aspect and the post-process. */
	FMinimalViewInfo GetCaptureView() const;
	/** Captures performed since the component was made. */
	int32 GetCaptureCount() const { return CaptureCount; }
	/** The view of the last capture. */
	const FMinimalViewInfo& GetLastCaptureView() const { return LastCaptureView; }

	UPROPERTY()
	TEnumAsByte<ECameraProjectionMode::Type> ProjectionType = ECameraProjectionMode::Perspective;
	/** Horizontal, in degrees. */
	UPROPERTY()
	float FOVAngle = 90.0f;
	/** Horizontal, in centimetres. */
	UPROPERTY()
	float OrthoWidth = 512.0f;
	UPROPERTY()
	TObjectPtr<UTextureRenderTarget2D> TextureTarget;
	UPROPERTY()
	TEnumAsByte<ESceneCaptureCompositeMode> CompositeMode = SCCM_Overwrite;
	UPROPERTY()
	FPostProcessSettings PostProcessSettings;
	UPROPERTY()
	float PostProcessBlendWeight = 1.0f;
	UPROPERTY()
	uint8 bOverride_CustomNearClippingPlane : 1 = 0;
	UPROPERTY()
	float CustomNearClippingPlane = 0.0f;
	UPROPERTY()
	uint8 bEnableClipPlane : 1 = 0;
	UPROPERTY()
	FVector ClipPlaneBase = FVector::ZeroVector;
	UPROPERTY()
	FVector ClipPlaneNormal = FVector(0.0, 0.0, 1.0);
	/** The next capture starts without history (no exposure adaptation carried over). */
	UPROPERTY()
	uint8 bCameraCutThisFrame : 1 = 0;

private:
	int32 CaptureCount = 0;
	FMinimalViewInfo LastCaptureView;
};
