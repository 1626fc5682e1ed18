#pragma once

#include "CoreMinimal.h"
#include "Scene.generated.h"

class UWorld;

UENUM()
enum EAutoExposureMethod : int
{
	/** Adapts to a histogram of the scene's brightness. */
	AEM_Histogram,
	/** Adapts to the scene's mean brightness. */
	AEM_Basic,
	/** Fixed exposure from the camera's settings and the bias. */
	AEM_Manual,
	AEM_MAX,
};

UENUM()
enum EBloomMethod : int
{
	BM_SOG,
	BM_FFT,
	BM_MAX,
};

UENUM()
enum class ETemperatureMethod : uint8
{
	TEMP_WhiteBalance,
	TEMP_ColorTemperature,
};

/**
 * What a post-process volume, component or camera asks of the final image. A field takes effect only where its
 * bOverride_ flag is set; the others keep the value of the settings below it (ultimately these defaults).
 */
USTRUCT()
struct FPostProcessSettings
{
	GENERATED_BODY()

	// Override flags, in the order of the fields below.
	UPROPERTY()
	uint8 bOverride_WhiteTemp : 1 = 0;
	UPROPERTY()
	uint8 bOverride_WhiteTint : 1 = 0;
	UPROPERTY()
	uint8 bOverride_TemperatureType : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorSaturation : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorContrast : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGamma : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGain : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorOffset : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorSaturationShadows : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorContrastShadows : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGammaShadows : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGainShadows : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorOffsetShadows : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorSaturationMidtones : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorContrastMidtones : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGammaMidtones : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGainMidtones : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorOffsetMidtones : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorSaturationHighlights : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorContrastHighlights : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGammaHighlights : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorGainHighlights : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorOffsetHighlights : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorCorrectionShadowsMax : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorCorrectionHighlightsMin : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ColorCorrectionHighlightsMax : 1 = 0;
	UPROPERTY()
	uint8 bOverride_SceneColorTint : 1 = 0;
	UPROPERTY()
	uint8 bOverride_BlueCorrection : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ExpandGamut : 1 = 0;
	UPROPERTY()
	uint8 bOverride_ToneCurveAmount : 1 = 0;
	UPROPERTY()
	uint8 bOverride_FilmSlope : 1 = 0;
	UPROPERTY()
	uint8 bOverride_FilmToe : 1 = 0;
	UPROPERTY()
	uint8 bOverride_FilmShoulder : 1 = 0;
	UPROPERTY()
	uint8 bOverride_FilmBlackClip : 1 = 0;
	UPROPERTY()
	uint8 bOverride_FilmWhiteClip : 1 = 0;
	UPROPERTY()
	uint8 bOverride_Sharpen : 1 = 0;
	UPROPERTY()
	uint8 bOverride_VignetteIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_FilmGrainIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_SceneFringeIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_BloomMethod : 1 = 0;
	UPROPERTY()
	uint8 bOverride_BloomIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_BloomThreshold : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureMethod : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureBias : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureApplyPhysicalCameraExposure : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureLowPercent : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureHighPercent : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureMinBrightness : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureMaxBrightness : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureSpeedUp : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AutoExposureSpeedDown : 1 = 0;
	UPROPERTY()
	uint8 bOverride_HistogramLogMin : 1 = 0;
	UPROPERTY()
	uint8 bOverride_HistogramLogMax : 1 = 0;
	UPROPERTY()
	uint8 bOverride_LocalExposureHighlightContrastScale : 1 = 0;
	UPROPERTY()
	uint8 bOverride_LocalExposureShadowContrastScale : 1 = 0;
	UPROPERTY()
	uint8 bOverride_LocalExposureDetailStrength : 1 = 0;
	UPROPERTY()
	uint8 bOverride_LocalExposureBlurredLuminanceBlend : 1 = 0;
	UPROPERTY()
	uint8 bOverride_LocalExposureMiddleGreyBias : 1 = 0;
	UPROPERTY()
	uint8 bOverride_MotionBlurAmount : 1 = 0;
	UPROPERTY()
	uint8 bOverride_MotionBlurMax : 1 = 0;
	UPROPERTY()
	uint8 bOverride_MotionBlurTargetFPS : 1 = 0;
	UPROPERTY()
	uint8 bOverride_MotionBlurPerObjectSize : 1 = 0;
	UPROPERTY()
	uint8 bOverride_DepthOfFieldFstop : 1 = 0;
	UPROPERTY()
	uint8 bOverride_DepthOfFieldMinFstop : 1 = 0;
	UPROPERTY()
	uint8 bOverride_DepthOfFieldBladeCount : 1 = 0;
	UPROPERTY()
	uint8 bOverride_DepthOfFieldSensorWidth : 1 = 0;
	UPROPERTY()
	uint8 bOverride_DepthOfFieldFocalDistance : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AmbientOcclusionIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_AmbientOcclusionRadius : 1 = 0;
	UPROPERTY()
	uint8 bOverride_IndirectLightingIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingMaxBounces : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingSamplesPerPixel : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingMaxPathIntensity : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingEnableEmissiveMaterials : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingEnableReferenceDOF : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingEnableReferenceAtmosphere : 1 = 0;
	UPROPERTY()
	uint8 bOverride_PathTracingEnableDenoiser : 1 = 0;

	// White balance.
	UPROPERTY()
	float WhiteTemp = 6500.0f;
	UPROPERTY()
	float WhiteTint = 0.0f;
	UPROPERTY()
	ETemperatureMethod TemperatureType = ETemperatureMethod::TEMP_WhiteBalance;

	// Colour grading; each vector is (R, G, B, overall).
	UPROPERTY()
	FVector4 ColorSaturation = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorContrast = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGamma = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGain = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorOffset = FVector4(0.0, 0.0, 0.0, 0.0);
	UPROPERTY()
	FVector4 ColorSaturationShadows = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorContrastShadows = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGammaShadows = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGainShadows = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorOffsetShadows = FVector4(0.0, 0.0, 0.0, 0.0);
	UPROPERTY()
	FVector4 ColorSaturationMidtones = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorContrastMidtones = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGammaMidtones = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGainMidtones = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorOffsetMidtones = FVector4(0.0, 0.0, 0.0, 0.0);
	UPROPERTY()
	FVector4 ColorSaturationHighlights = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorContrastHighlights = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGammaHighlights = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorGainHighlights = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY()
	FVector4 ColorOffsetHighlights = FVector4(0.0, 0.0, 0.0, 0.0);
	UPROPERTY()
	float ColorCorrectionShadowsMax = 0.09f;
	UPROPERTY()
	float ColorCorrectionHighlightsMin = 0.5f;
	UPROPERTY()
	float ColorCorrectionHighlightsMax = 1.0f;
	UPROPERTY()
	FLinearColor SceneColorTint = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY()
	float BlueCorrection = 0.6f;
	UPROPERTY()
	float ExpandGamut = 1.0f;
	UPROPERTY()
	float ToneCurveAmount = 1.0f;

	// Film tone curve.
	UPROPERTY()
	float FilmSlope = 0.88f;
	UPROPERTY()
	float FilmToe = 0.55f;
	UPROPERTY()
	float FilmShoulder = 0.26f;
	UPROPERTY()
	float FilmBlackClip = 0.0f;
	UPROPERTY()
	float FilmWhiteClip = 0.04f;
	UPROPERTY()
	float Sharpen = 0.0f;

	// Lens.
	UPROPERTY()
	float VignetteIntensity = 0.4f;
	UPROPERTY()
	float FilmGrainIntensity = 0.0f;
	UPROPERTY()
	float SceneFringeIntensity = 0.0f;
	UPROPERTY()
	TEnumAsByte<EBloomMethod> BloomMethod = BM_SOG;
	UPROPERTY()
	float BloomIntensity = 0.675f;
	/** Below zero: no threshold, everything blooms a little. */
	UPROPERTY()
	float BloomThreshold = -1.0f;

	// Exposure.
	UPROPERTY()
	TEnumAsByte<EAutoExposureMethod> AutoExposureMethod = AEM_Histogram;
	/** In EV: each step doubles the brightness. */
	UPROPERTY()
	float AutoExposureBias = 1.0f;
	UPROPERTY()
	uint8 AutoExposureApplyPhysicalCameraExposure : 1 = 1;
	UPROPERTY()
	float AutoExposureLowPercent = 10.0f;
	UPROPERTY()
	float AutoExposureHighPercent = 90.0f;
	UPROPERTY()
	float AutoExposureMinBrightness = 0.03f;
	UPROPERTY()
	float AutoExposureMaxBrightness = 8.0f;
	UPROPERTY()
	float AutoExposureSpeedUp = 3.0f;
	UPROPERTY()
	float AutoExposureSpeedDown = 1.0f;
	UPROPERTY()
	float HistogramLogMin = -8.0f;
	UPROPERTY()
	float HistogramLogMax = 4.0f;

	// Local exposure.
	UPROPERTY()
	float LocalExposureHighlightContrastScale = 1.0f;
	UPROPERTY()
	float LocalExposureShadowContrastScale = 1.0f;
	UPROPERTY()
	float LocalExposureDetailStrength = 1.0f;
	UPROPERTY()
	float LocalExposureBlurredLuminanceBlend = 0.6f;
	UPROPERTY()
	float LocalExposureMiddleGreyBias = 0.0f;

	// Motion blur.
	UPROPERTY()
	float MotionBlurAmount = 0.5f;
	/** Percent of the screen width. */
	UPROPERTY()
	float MotionBlurMax = 5.0f;
	UPROPERTY()
	int32 MotionBlurTargetFPS = 30;
	UPROPERTY()
	float MotionBlurPerObjectSize = 0.0f;

	// Depth of field (the cine camera writes its lens into these).
	UPROPERTY()
	float DepthOfFieldFstop = 4.0f;
	UPROPERTY()
	float DepthOfFieldMinFstop = 1.2f;
	UPROPERTY()
	int32 DepthOfFieldBladeCount = 5;
	/** Millimetres. */
	UPROPERTY()
	float DepthOfFieldSensorWidth = 24.576f;
	/** Centimetres; 0 leaves focusing off. */
	UPROPERTY()
	float DepthOfFieldFocalDistance = 0.0f;

	// Lighting.
	UPROPERTY()
	float AmbientOcclusionIntensity = 0.5f;
	UPROPERTY()
	float AmbientOcclusionRadius = 200.0f;
	UPROPERTY()
	float IndirectLightingIntensity = 1.0f;

	// Path tracing.
	UPROPERTY()
	int32 PathTracingMaxBounces = 32;
	UPROPERTY()
	int32 PathTracingSamplesPerPixel = 2048;
	UPROPERTY()
	float PathTracingMaxPathIntensity = 24.0f;
	UPROPERTY()
	uint8 PathTracingEnableEmissiveMaterials : 1 = 1;
	UPROPERTY()
	uint8 PathTracingEnableReferenceDOF : 1 = 0;
	UPROPERTY()
	uint8 PathTracingEnableReferenceAtmosphere : 1 = 0;
	UPROPERTY()
	uint8 PathTracingEnableDenoiser : 1 = 1;

	/**
	 * Copies into this every field that Other overrides, blended by Weight (1: Other's value; 0: unchanged), and
	 * marks those fields overridden here. Flags and enumerations switch once Weight passes one half.
	 */
	void OverrideWith(const FPostProcessSettings& Other, float Weight = 1.0f);
	/** True when any bOverride_ flag is set. */
	bool HasAnyOverride() const;
};

/**
 * The post-processing a view at ViewLocation gets in World: the defaults, overridden in increasing Priority by
 * each enabled post-process volume and active post-process component that covers the point (unbound ones
 * everywhere; bound ones fading out over their BlendRadius), then by the view's own settings at ViewWeight.
 */
FPostProcessSettings ComputeViewPostProcessSettings(const UWorld* World, const FVector& ViewLocation, const FPostProcessSettings* ViewSettings = nullptr, float ViewWeight = 0.0f);
