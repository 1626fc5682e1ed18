#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponentBase.h"
#include "SkyLightComponent.generated.h"

class UTextureCube;
class UWorld;

/** Where a sky light takes the distant environment from. */
UENUM()
enum ESkyLightSourceType : int
{
	/** The scene around the light, beyond SkyDistanceThreshold, captured into a cube. */
	SLS_CapturedScene,
	/** The given Cubemap. */
	SLS_SpecifiedCubemap,
	SLS_MAX,
};

/**
 * Ambient light from the distant environment. Its environment is captured into a cube on request: changing
 * the source marks the light for recapture, and UpdateSkyCaptureContents performs the pending captures of a
 * world through the capture hook a renderer sets (without one a capture only clears the request).
 */
UCLASS()
class USkyLightComponent : public ULightComponentBase
{
	GENERATED_BODY()

public:
	USkyLightComponent();

	/** Brightness only: no recapture needed. */
	void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
	void SetLightColor(FLinearColor NewLightColor) { LightColor = NewLightColor.ToFColorSRGB(); }
	void SetIndirectLightingIntensity(float NewIntensity) { IndirectLightingIntensity = NewIntensity; }
	void SetVolumetricScatteringIntensity(float NewIntensity) { VolumetricScatteringIntensity = NewIntensity; }
	/** A different cubemap marks the light for recapture. */
	void SetCubemap(UTextureCube* NewCubemap);
	UTextureCube* GetCubemap() const { return Cubemap; }
	/** Degrees the cubemap is turned about the vertical axis; a change marks the light for recapture. */
	void SetSourceCubemapAngle(float NewValue);
	void SetSourceType(ESkyLightSourceType NewSourceType);
	void SetCubemapResolution(int32 NewResolution);
	void SetLowerHemisphereIsBlack(bool bNewValue);
	void SetLowerHemisphereColor(const FLinearColor& InLowerHemisphereColor);
	void SetRealTimeCapture(bool bNewValue) { bRealTimeCapture = bNewValue ? 1 : 0; }
	void SetOcclusionTint(const FColor& InTint) { OcclusionTint = InTint; }
	void SetOcclusionContrast(float InOcclusionContrast) { Contrast = InOcclusionContrast; }
	void SetOcclusionExponent(float InOcclusionExponent) { OcclusionExponent = InOcclusionExponent; }
	void SetMinOcclusion(float InMinOcclusion) { MinOcclusion = InMinOcclusion; }

	/** Asks for the environment to be captured again at the next update of the light's world. */
	void RecaptureSky() { SetCaptureIsDirty(); }
	void SetCaptureIsDirty();
	bool IsCaptureDirty() const { return bCaptureDirty; }
	/** How many captures this light has had since it was made. */
	int32 GetCaptureCount() const { return CaptureCount; }
	/** Captures every sky light of the world that asked for it (all pending ones when World is null). */
	static void UpdateSkyCaptureContents(UWorld* WorldToUpdate);

	using FCaptureFunction = TFunction<void(USkyLightComponent& Light)>;
	/** What a renderer does for each capture (fills the light's processed environment); empty to remove it. */
	static void SetCaptureFunction(FCaptureFunction InCapture);

	UPROPERTY()
	TEnumAsByte<ESkyLightSourceType> SourceType = SLS_CapturedScene;
	UPROPERTY()
	TObjectPtr<UTextureCube> Cubemap;
	UPROPERTY()
	float SourceCubemapAngle = 0.0f;
	/** Edge of the captured cube in texels; a power of two. */
	UPROPERTY()
	int32 CubemapResolution = 128;
	/** Centimetres: what is nearer than this is the scene, not the sky, and is left out of a capture. */
	UPROPERTY()
	float SkyDistanceThreshold = 150000.0f;
	UPROPERTY()
	uint8 bCaptureEmissiveOnly : 1 = 0;
	UPROPERTY()
	uint8 bLowerHemisphereIsBlack : 1 = 1;
	UPROPERTY()
	FLinearColor LowerHemisphereColor = FLinearColor::Black;
	/** Captures every frame instead of on request. */
	UPROPERTY()
	uint8 bRealTimeCapture : 1 = 0;
	UPROPERTY()
	float OcclusionMaxDistance = 1000.0f;
	UPROPERTY()
	float Contrast = 0.0f;
	UPROPERTY()
	float OcclusionExponent = 1.0f;
	UPROPERTY()
	float MinOcclusion = 0.0f;
	UPROPERTY()
	FColor OcclusionTint = FColor::Black;
	UPROPERTY()
	uint8 bCloudAmbientOcclusion : 1 = 0;

protected:
	void OnRegister() override;

private:
	void CompleteCapture();

	bool bCaptureDirty = false;
	int32 CaptureCount = 0;
};
