/*
 * Blends post-process settings from many sources into the one set a view uses. A macro table names
 * the overridable fields once and is expanded with different per-field macros, so blending and the
 * override test cover the same fields. For a view, the enabled volumes and contributing components
 * of a world are gathered with a weight derived from distance, sorted by priority and laid over
 * default settings one after another. The view's own settings come last and so have the final say.
 */
#include "Engine/Scene.h"

#include "Components/PostProcessComponent.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/World.h"
#include "EngineUtils.h"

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
// The Blend overloads let one macro body serve scalar, vector and colour fields, with the field's
// type choosing the overload. From 1 to 3 at weight 0.25 gives 1 + 2 * 0.25 = 1.5.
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

// Lays Other over these settings. Fields that Other does not override keep both their value and
// their flag, so repeated calls build up a stack in which later calls weigh on the result of
// earlier ones.
void FPostProcessSettings::OverrideWith(const FPostProcessSettings& Other, float Weight)
{
	Weight = FMath::Clamp(Weight, 0.0f, 1.0f);
	// Returning here also leaves the override flags untouched, so a source with no weight does not
	// mark its fields as overridden.
	if (Weight <= 0.0f)
	{
		return;
	}
	// Enums, flags and counts cannot be mixed, so they change over past the halfway point: at
	// exactly 0.5 the old value still stands.
	const bool bSwitch = Weight > 0.5f;
#define HV_LERP(Name)                           \
	if (Other.bOverride_##Name)                 \
	{                                           \
		Name = Blend(Name, Other.Name, Weight); \
		bOverride_##Name = 1;                   \
	}
// The flag is set even when the weight is too low to take the value, so the field then counts as
// overridden while holding its earlier value.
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
// Blending kind does not matter for this test, so the same macro is passed for both kinds of
// field.
#define HV_ANY(Name)      \
	if (bOverride_##Name) \
	{                     \
		return true;      \
	}
	HV_POST_PROCESS_FIELDS(HV_ANY, HV_ANY)
#undef HV_ANY
	return false;
}

namespace
{
struct FWeightedSettings
{
	// Points into the volume or component that owns the settings, so an entry must not outlive the
	// gathering call.
	const FPostProcessSettings* Settings;
	float Priority;
	float Weight;
};

/** Full weight inside, fading to none at BlendRadius outside; 0 when the point is beyond it. */
float BoundWeight(float Distance, float BlendRadius, float BlendWeight)
{
	if (Distance <= 0.0f)
	{
		return BlendWeight;
	}
	// With radius 100 and blend weight 0.8, a point 25 away gets 0.8 * (1 - 0.25) = 0.6. A radius
	// of zero gives a hard edge and avoids the division.
	return BlendRadius > 0.0f && Distance < BlendRadius ? BlendWeight * (1.0f - Distance / BlendRadius) : 0.0f;
}

// Measures to the box around the actor's components, which is zero inside it. An actor without a
// valid box is treated as a single point at its location, as a volume does for itself.
float DistanceToActor(const AActor& Actor, const FVector& Point)
{
	FBox Box = Actor.GetComponentsBoundingBox(true);
	if (!Box.IsValid)
	{
		const FVector Location = Actor.GetActorLocation();
		Box = FBox(Location, Location);
	}
	return (float)FMath::Sqrt(Box.ComputeSquaredDistanceToPoint(Point));
}
} // namespace

FPostProcessSettings ComputeViewPostProcessSettings(const UWorld* World, const FVector& ViewLocation, const FPostProcessSettings* ViewSettings, float ViewWeight)
{
	TArray<FWeightedSettings> Contributions;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		AActor* Actor = *It;
		if (const APostProcessVolume* Volume = Cast<APostProcessVolume>(Actor))
		{
			if (Volume->bEnabled)
			{
				float Distance = 0.0f;
				if (!Volume->bUnbound)
				{
					// Called for the distance it writes; the returned bool is not needed because
					// BoundWeight does its own radius test.
					Volume->EncompassesPoint(ViewLocation, Volume->BlendRadius, &Distance);
				}
				const float Weight = Volume->bUnbound ? Volume->BlendWeight : BoundWeight(Distance, Volume->BlendRadius, Volume->BlendWeight);
				Contributions.Add({&Volume->Settings, Volume->Priority, Weight});
			}
		}
		// Runs for volumes too, so a volume that also carries post-process components contributes
		// once for itself and once per contributing component.
		TArray<UPostProcessComponent*> Components;
		Actor->GetComponents<UPostProcessComponent>(Components);
		for (const UPostProcessComponent* Component : Components)
		{
			if (!Component->IsContributing())
			{
				continue;
			}
			const float Weight = Component->bUnbound ? Component->BlendWeight
													 : BoundWeight(DistanceToActor(*Actor, ViewLocation), Component->BlendRadius, Component->BlendWeight);
			Contributions.Add({&Component->Settings, Component->Priority, Weight});
		}
	}
	// Equal priorities keep spawn order, so the result does not depend on the sort.
	Contributions.StableSort([](const FWeightedSettings& A, const FWeightedSettings& B)
							 { return A.Priority < B.Priority; });
	FPostProcessSettings Result;
	for (const FWeightedSettings& Contribution : Contributions)
	{
		// Ascending order means a higher priority is applied later and, at full weight, replaces
		// what lower ones set.
		Result.OverrideWith(*Contribution.Settings, Contribution.Weight);
	}
	if (ViewSettings)
	{
		Result.OverrideWith(*ViewSettings, ViewWeight);
	}
	return Result;
}
