#include "Engine/Scene.h"

// Every overridable field by how it blends; each has its flag bOverride_<Name>.
// clang-format off
#define HV_POST_PROCESS_FIELDS(LERP, SWITCH) \
	LERP(WhiteTemp) \
	LERP(WhiteTint) \
	SWITCH(TemperatureType) \
	LERP(ColorSaturation) \
	LERP(ColorContrast) \
	LERP(ColorGamma) \
	LERP(ColorGain) \
	LERP(ColorOffset) \
	LERP(ColorSaturationShadows) \
	LERP(ColorContrastShadows) \
	LERP(ColorGammaShadows) \
	LERP(ColorGainShadows) \
	LERP(ColorOffsetShadows) \
	LERP(ColorSaturationMidtones) \
	LERP(ColorContrastMidtones) \
	LERP(ColorGammaMidtones) \
	LERP(ColorGainMidtones) \
	LERP(ColorOffsetMidtones) \
	LERP(ColorSaturationHighlights) \
	LERP(ColorContrastHighlights) \
	LERP(ColorGammaHighlights) \
	LERP(ColorGainHighlights) \
	LERP(ColorOffsetHighlights) \
	LERP(ColorCorrectionShadowsMax) \
	LERP(ColorCorrectionHighlightsMin) \
	LERP(ColorCorrectionHighlightsMax) \
	LERP(SceneColorTint) \
	LERP(BlueCorrection) \
	LERP(ExpandGamut) \
	LERP(ToneCurveAmount) \
	LERP(FilmSlope) \
	LERP(FilmToe) \
	LERP(FilmShoulder) \
	LERP(FilmBlackClip) \
	LERP(FilmWhiteClip) \
	LERP(Sharpen) \
	LERP(VignetteIntensity) \
	LERP(FilmGrainIntensity) \
	LERP(SceneFringeIntensity) \
	SWITCH(BloomMethod) \
	LERP(BloomIntensity) \
	LERP(BloomThreshold) \
	SWITCH(AutoExposureMethod) \
	LERP(AutoExposureBias) \
	SWITCH(AutoExposureApplyPhysicalCameraExposure) \
	LERP(AutoExposureLowPercent) \
	LERP(AutoExposureHighPercent) \
	LERP(AutoExposureMinBrightness) \
	LERP(AutoExposureMaxBrightness) \
	LERP(AutoExposureSpeedUp) \
	LERP(AutoExposureSpeedDown) \
	LERP(HistogramLogMin) \
	LERP(HistogramLogMax) \
	LERP(LocalExposureHighlightContrastScale) \
	LERP(LocalExposureShadowContrastScale) \
	LERP(LocalExposureDetailStrength) \
	LERP(LocalExposureBlurredLuminanceBlend) \
	LERP(LocalExposureMiddleGreyBias) \
	LERP(MotionBlurAmount) \
	LERP(MotionBlurMax) \
	SWITCH(MotionBlurTargetFPS) \
	LERP(MotionBlurPerObjectSize) \
	LERP(DepthOfFieldFstop) \
	LERP(DepthOfFieldMinFstop) \
	SWITCH(DepthOfFieldBladeCount) \
	LERP(DepthOfFieldSensorWidth) \
	LERP(DepthOfFieldFocalDistance) \
	LERP(AmbientOcclusionIntensity) \
	LERP(AmbientOcclusionRadius) \
	LERP(IndirectLightingIntensity) \
	SWITCH(PathTracingMaxBounces) \
	SWITCH(PathTracingSamplesPerPixel) \
	LERP(PathTracingMaxPathIntensity) \
	SWITCH(PathTracingEnableEmissiveMaterials) \
	SWITCH(PathTracingEnableReferenceDOF) \
	SWITCH(PathTracingEnableReferenceAtmosphere) \
	SWITCH(PathTracingEnableDenoiser)
// clang-format on

namespace
{
float Blend(float From, float To, float Weight)
{
	return From + (To - From) * Weight;
}

FVector4 Blend(const FVector4& From, const FVector4& To, float Weight)
{
	return From + (To - From) * (double)Weight;
}

FLinearColor Blend(const FLinearColor& From, const FLinearColor& To, float Weight)
{
	return From + (To - From) * Weight;
}
} // namespace

void FPostProcessSettings::OverrideWith(const FPostProcessSettings& Other, float Weight)
{
	Weight = FMath::Clamp(Weight, 0.0f, 1.0f);
	if (Weight <= 0.0f)
	{
		return;
	}
	const bool bSwitch = Weight > 0.5f;
#define HV_LERP(Name)                           \
	if (Other.bOverride_##Name)                 \
	{                                           \
		Name = Blend(Name, Other.Name, Weight); \
		bOverride_##Name = 1;                   \
	}
#define HV_SWITCH(Name)         \
	if (Other.bOverride_##Name) \
	{                           \
		if (bSwitch)            \
		{                       \
			Name = Other.Name;  \
		}                       \
		bOverride_##Name = 1;   \
	}
	HV_POST_PROCESS_FIELDS(HV_LERP, HV_SWITCH)
#undef HV_LERP
#undef HV_SWITCH
}

bool FPostProcessSettings::HasAnyOverride() const
{
#define HV_ANY(Name)      \
	if (bOverride_##Name) \
	{                     \
		return true;      \
	}
	HV_POST_PROCESS_FIELDS(HV_ANY, HV_ANY)
#undef HV_ANY
	return false;
}
