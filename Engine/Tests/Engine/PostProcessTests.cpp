/*
 * Checks how post-process settings blend, first on the bare struct and then through volumes and
 * components in a test world. A setting counts only when its bOverride_ flag is set, and
 * OverrideWith moves the target towards the source by a weight. The struct tests find the flags by
 * reflection, so a newly added flag is covered without editing the test. The world tests place
 * sources with different priorities, bounds and enabled states, then ask
 * ComputeViewPostProcessSettings for the result at a point; the view's own settings are applied
 * last.
 */
#include "WorldTestFixture.h"

#include "Components/PostProcessComponent.h"
#include "Engine/PostProcessVolume.h"
#include "Engine/Scene.h"
#include "UObject/UnrealType.h"

namespace
{
// Walks the reflected boolean properties of the struct and keeps those with the flag prefix. The
// pointers belong to the struct's reflection data, so callers use them without freeing them.
TArray<const FBoolProperty*> OverrideFlags()
{
	TArray<const FBoolProperty*> Flags;
	for (TFieldIterator<FBoolProperty> It(FPostProcessSettings::StaticStruct()); It; ++It)
	{
		// The prefix keeps out booleans that are settings in their own right rather than flags.
		if (It->GetName().StartsWith(TEXT("bOverride_")))
		{
			Flags.Add(*It);
		}
	}
	return Flags;
}
} // namespace

TEST(PostProcessSettings, DefaultsOverrideNothing)
{
	// Blends start from these values: later tests expect 6500 and 0.4 wherever nothing overrides
	// them.
	const FPostProcessSettings Settings;
	EXPECT_FALSE(Settings.HasAnyOverride());
	EXPECT_FLOAT_EQ(Settings.WhiteTemp, 6500.0f);
	EXPECT_EQ(Settings.ColorSaturation, FVector4(1.0, 1.0, 1.0, 1.0));
	EXPECT_EQ(Settings.ColorOffset, FVector4(0.0, 0.0, 0.0, 0.0));
	EXPECT_FLOAT_EQ(Settings.VignetteIntensity, 0.4f);
	EXPECT_FLOAT_EQ(Settings.Sharpen, 0.0f);
	EXPECT_FLOAT_EQ(Settings.LocalExposureHighlightContrastScale, 1.0f);
	EXPECT_FLOAT_EQ(Settings.LocalExposureShadowContrastScale, 1.0f);
	EXPECT_EQ(Settings.AutoExposureMethod, AEM_Histogram);
	EXPECT_FLOAT_EQ(Settings.AutoExposureMinBrightness, 0.03f);
	EXPECT_FLOAT_EQ(Settings.AutoExposureMaxBrightness, 8.0f);
	EXPECT_FLOAT_EQ(Settings.MotionBlurAmount, 0.5f);
	EXPECT_FLOAT_EQ(Settings.BloomIntensity, 0.675f);
	EXPECT_TRUE(Settings.PathTracingEnableDenoiser);
}

TEST(PostProcessSettings, EveryOverrideFlagTakesPartInBlending)
{
	const TArray<const FBoolProperty*> Flags = OverrideFlags();
	// Without this floor an empty list would let the loops below pass without checking anything.
	ASSERT_GT(Flags.Num(), 50) << "the flags are reflected";
	FPostProcessSettings AllOverridden;
	for (const FBoolProperty* Flag : Flags)
	{
		Flag->SetPropertyValue_InContainer(&AllOverridden, true);
	}
	FPostProcessSettings Target;
	// No weight is passed, which the later test shows to mean a full override.
	Target.OverrideWith(AllOverridden);
	for (const FBoolProperty* Flag : Flags)
	{
		EXPECT_TRUE(Flag->GetPropertyValue_InContainer(&Target)) << TCHAR_TO_UTF8(*Flag->GetName()) << " is left out of OverrideWith";
	}
	EXPECT_TRUE(Target.HasAnyOverride());
	// Each flag alone must count too.
	for (const FBoolProperty* Flag : Flags)
	{
		FPostProcessSettings One;
		Flag->SetPropertyValue_InContainer(&One, true);
		// A fresh struct per flag matters here: with several set, one that HasAnyOverride misses
		// would be hidden by the others.
		EXPECT_TRUE(One.HasAnyOverride()) << TCHAR_TO_UTF8(*Flag->GetName());
	}
}

TEST(PostProcessSettings, OverrideWithTakesOnlyTheOverriddenFieldsByWeight)
{
	FPostProcessSettings Volume;
	Volume.bOverride_WhiteTemp = 1;
	Volume.WhiteTemp = 4500.0f;
	Volume.bOverride_ColorGamma = 1;
	Volume.ColorGamma = FVector4(1.2, 1.2, 1.2, 1.0);
	Volume.bOverride_AutoExposureMethod = 1;
	Volume.AutoExposureMethod = AEM_Manual;
	// Changed without its flag, so that a blend which ignored flags would show up as 0.9 instead
	// of the default 0.4.
	Volume.VignetteIntensity = 0.9f; // not overridden

	FPostProcessSettings Full;
	Full.OverrideWith(Volume);
	EXPECT_FLOAT_EQ(Full.WhiteTemp, 4500.0f);
	EXPECT_EQ(Full.ColorGamma, FVector4(1.2, 1.2, 1.2, 1.0));
	EXPECT_EQ(Full.AutoExposureMethod, AEM_Manual);
	EXPECT_FLOAT_EQ(Full.VignetteIntensity, 0.4f) << "a field without its flag stays";
	EXPECT_TRUE(Full.bOverride_WhiteTemp);
	EXPECT_FALSE(Full.bOverride_VignetteIntensity);

	FPostProcessSettings Quarter;
	Quarter.OverrideWith(Volume, 0.25f);
	// A quarter of the way from the default 6500 to 4500 gives 6000.
	EXPECT_FLOAT_EQ(Quarter.WhiteTemp, 6500.0f - 2000.0f * 0.25f);
	// 1.0 + (1.2 - 1.0) * 0.25 = 1.05; the tolerance allows for rounding in the weight arithmetic.
	EXPECT_NEAR(Quarter.ColorGamma.X, 1.05, 1e-6);
	EXPECT_EQ(Quarter.AutoExposureMethod, AEM_Histogram) << "an enumeration switches only past half weight";

	FPostProcessSettings None;
	None.OverrideWith(Volume, 0.0f);
	// At zero weight even the flags are not carried over, so the target still counts as untouched.
	EXPECT_FALSE(None.HasAnyOverride());
}

TEST(PostProcessSettings, CopiesAndComparesThroughReflection)
{
	FPostProcessSettings Settings;
	Settings.bOverride_Sharpen = 1;
	Settings.Sharpen = 0.1f;
	Settings.bOverride_LocalExposureShadowContrastScale = 1;
	Settings.LocalExposureShadowContrastScale = 0.5f;
	FPostProcessSettings Copy;
	FPostProcessSettings::StaticStruct()->CopyScriptStruct(&Copy, &Settings);
	EXPECT_TRUE(FPostProcessSettings::StaticStruct()->CompareScriptStruct(&Copy, &Settings, 0));
	EXPECT_TRUE(Copy.bOverride_Sharpen);
	EXPECT_FLOAT_EQ(Copy.LocalExposureShadowContrastScale, 0.5f);
	// Sharpen itself stays 0.1 on both sides, so the flag is the sole difference the comparison
	// can find.
	Copy.bOverride_Sharpen = 0;
	EXPECT_FALSE(FPostProcessSettings::StaticStruct()->CompareScriptStruct(&Copy, &Settings, 0)) << "a flag alone makes a difference";
}

using PostProcessActors = FWorldTest;

TEST_F(PostProcessActors, ComponentAndVolumeStartAsTheEngineMakesThem)
{
	APostProcessVolume* Volume = World->SpawnActor<APostProcessVolume>();
	ASSERT_NE(Volume, nullptr);
	EXPECT_FALSE(Volume->bUnbound) << "a volume is bound until told otherwise";
	EXPECT_TRUE(Volume->bEnabled);
	EXPECT_FLOAT_EQ(Volume->BlendWeight, 1.0f);
	EXPECT_FLOAT_EQ(Volume->Priority, 0.0f);
	EXPECT_FALSE(Volume->Settings.HasAnyOverride());

	UPostProcessComponent* Component = NewObject<UPostProcessComponent>(Volume);
	Component->SetupAttachment(Volume->GetRootComponent());
	Component->RegisterComponent();
	EXPECT_TRUE(Component->bUnbound) << "a component is unbound until told otherwise";
	EXPECT_TRUE(Component->IsContributing());
	Component->SetBlendWeight(2.0f);
	// The setter clamps, so a weight of 2 is stored as 1.
	EXPECT_FLOAT_EQ(Component->BlendWeight, 1.0f);
	Component->SetActive(false);
	EXPECT_FALSE(Component->IsContributing());
	// Made active again first, so the next check fails to contribute because of the enabled state
	// alone.
	Component->SetActive(true);
	Component->SetEnabled(false);
	EXPECT_FALSE(Component->IsContributing());
}

TEST_F(PostProcessActors, AnUnboundVolumeCoversEveryPointAndABoundOneItsBounds)
{
	FActorSpawnParameters Parameters;
	APostProcessVolume* Volume = World->SpawnActor<APostProcessVolume>(FVector(100.0, 0.0, 0.0), FRotator::ZeroRotator, Parameters);
	ASSERT_NE(Volume, nullptr);
	const FVector Far(1.0e6, -3.0e5, 42.0);
	// Starts at a value no distance can have, so the check below proves that the call wrote it.
	float Distance = -1.0f;
	EXPECT_FALSE(Volume->EncompassesPoint(Far, 0.0f, &Distance));
	// The point lies about 1.04 million units away, well over the limit tested.
	EXPECT_GT(Distance, 1.0e5f);
	EXPECT_TRUE(Volume->EncompassesPoint(FVector(100.0, 0.0, 0.0)));
	// The point is 50 units from the volume's location and the radius is 60, so it counts although
	// it lies off the centre.
	EXPECT_TRUE(Volume->EncompassesPoint(FVector(150.0, 0.0, 0.0), 60.0f)) << "within the blend sphere";
	Volume->bUnbound = 1;
	EXPECT_TRUE(Volume->EncompassesPoint(Far, 0.0f, &Distance));
	// An unbound volume reports zero distance, replacing the large value left by the earlier call.
	EXPECT_FLOAT_EQ(Distance, 0.0f);
}

TEST_F(PostProcessActors, AViewSeesVolumesAndComponentsByPriorityThenItsOwnSettings)
{
	// The higher priority comes first in the world, so only sorting lets it win.
	APostProcessVolume* High = World->SpawnActor<APostProcessVolume>();
	APostProcessVolume* Low = World->SpawnActor<APostProcessVolume>();
	APostProcessVolume* Bound = World->SpawnActor<APostProcessVolume>(FVector(1000.0, 0.0, 0.0), FRotator::ZeroRotator);
	APostProcessVolume* Disabled = World->SpawnActor<APostProcessVolume>();
	ASSERT_TRUE(Low && High && Bound && Disabled);
	High->bUnbound = 1;
	High->Priority = 2.0f;
	High->Settings.bOverride_WhiteTemp = 1;
	High->Settings.WhiteTemp = 5000.0f;
	Low->bUnbound = 1;
	Low->Priority = 1.0f;
	Low->Settings.bOverride_WhiteTemp = 1;
	Low->Settings.WhiteTemp = 9000.0f;
	Low->Settings.bOverride_Sharpen = 1;
	Low->Settings.Sharpen = 0.3f;
	Bound->Settings.bOverride_VignetteIntensity = 1;
	Bound->Settings.VignetteIntensity = 1.0f;
	// The volume keeps its default priority and stays bound, so it adds vignette only within 100
	// units of its bounds.
	Bound->BlendRadius = 100.0f;
	Disabled->bUnbound = 1;
	Disabled->bEnabled = 0;
	// The highest priority here, so its 1000 would win if disabled volumes were counted.
	Disabled->Priority = 10.0f;
	Disabled->Settings.bOverride_WhiteTemp = 1;
	Disabled->Settings.WhiteTemp = 1000.0f;

	// Low is applied first and gives 9000 and 0.3; High then replaces the temperature with 5000
	// and leaves Sharpen alone. Bound is 1000 units away, beyond its blend radius.
	const FPostProcessSettings AtOrigin = ComputeViewPostProcessSettings(World, FVector::ZeroVector);
	EXPECT_FLOAT_EQ(AtOrigin.WhiteTemp, 5000.0f) << "the higher priority wins; a disabled volume counts for nothing";
	EXPECT_FLOAT_EQ(AtOrigin.Sharpen, 0.3f) << "what the winner leaves alone comes from below it";
	EXPECT_FLOAT_EQ(AtOrigin.VignetteIntensity, 0.4f) << "the bound volume is far away";

	// The view is 50 units from Bound with a radius of 100, so the weight is 0.5 and the vignette
	// 0.4 + 0.6 * 0.5 = 0.7.
	const FPostProcessSettings Near = ComputeViewPostProcessSettings(World, FVector(950.0, 0.0, 0.0));
	EXPECT_NEAR(Near.VignetteIntensity, 0.4f + 0.6f * 0.5f, 1e-4f) << "half way through the blend radius";
	const FPostProcessSettings Inside = ComputeViewPostProcessSettings(World, FVector(1000.0, 0.0, 0.0));
	EXPECT_FLOAT_EQ(Inside.VignetteIntensity, 1.0f);

	UPostProcessComponent* Component = NewObject<UPostProcessComponent>(Low);
	Component->SetupAttachment(Low->GetRootComponent());
	Component->RegisterComponent();
	// Set after registration and still expected to count: at the default priority the component
	// would be applied before Low, and Sharpen would end at 0.3.
	Component->Priority = 5.0f;
	Component->Settings.bOverride_Sharpen = 1;
	Component->Settings.Sharpen = 0.9f;
	FPostProcessSettings Camera;
	Camera.bOverride_WhiteTemp = 1;
	Camera.WhiteTemp = 3000.0f;
	// At the origin the component (5) beats Low (1) for Sharpen, while the camera's 3000 replaces
	// High's 5000 at full weight.
	const FPostProcessSettings WithCamera = ComputeViewPostProcessSettings(World, FVector::ZeroVector, &Camera, 1.0f);
	EXPECT_FLOAT_EQ(WithCamera.Sharpen, 0.9f);
	EXPECT_FLOAT_EQ(WithCamera.WhiteTemp, 3000.0f) << "the view's own settings come last";
	// With no world there is nothing to blend, so the defaults come back.
	EXPECT_FLOAT_EQ(ComputeViewPostProcessSettings(nullptr, FVector::ZeroVector).WhiteTemp, 6500.0f);
}
