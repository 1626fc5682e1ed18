/*
 * Checks the actor that drives the studio's sky light and post-process settings, on a spawned
 * instance in a running world. Values go in through single setters or a whole ambiance record, are
 * looked up on the engine components, and come back through GetAmbianceSettings. Requests for a
 * sky capture are tracked as well: the fixture performs the pending ones first, so that a later
 * dirty flag belongs to the call under test. Shadow contrast is the exception that several tests
 * rely on, since ApplyAmbiance leaves it alone.
 */
#include "CoreMinimal.h"
#include "Components/PostProcessComponent.h"
#include "Components/SkyLightComponent.h"
#include "Engine/TextureCube.h"
#include "EngineTestHarness.h"
#include "Managers/HVStudioLightManager.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test its own engine, the entry map and one freshly spawned manager whose captures
// have been settled.
class HalvorinStudioLight : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use
		// Manager and its components without checking them again.
		ASSERT_TRUE(Harness.IsReady());
		ASSERT_TRUE(Harness.OpenMap(TEXT("EntryMap")));
		Manager = Harness.GetWorld()->SpawnActor<AHVStudioLightManager>();
		ASSERT_TRUE(Manager != nullptr);
		ASSERT_TRUE(Manager->GetSkyLight() != nullptr);
		ASSERT_TRUE(Manager->GetPostProcess() != nullptr);
		// Done last, after spawning; otherwise a capture still pending from the spawn would make
		// the first dirty check true whatever the test did.
		SettleCaptures();
	}

	/** Performs the pending sky captures, so a test sees only the requests that follow. */
	void SettleCaptures()
	{
		USkyLightComponent::UpdateSkyCaptureContents(Harness.GetWorld());
		// Guards the tests' starting point: if the flag did not clear here, a later "is dirty"
		// would prove nothing.
		ASSERT_FALSE(Manager->GetSkyLight()->IsCaptureDirty());
	}

	// The numbers all differ from one another, so a value written to the wrong setting shows up as
	// a mismatch instead of passing by chance.
	static FAmbianceSaveData MakeDistinctRecord()
	{
		FAmbianceSaveData Data;
		Data.bIsSimulateRealSun = false;
		Data.TimeOfDay = 700.0f;
		Data.NorthOffset = 33.0f;
		Data.CloudCoverage = 2.5f;
		Data.SunLightIntensity = 3.0f;
		Data.SunYaw = 12.0f;
		Data.SunPitch = -20.0f;
		Data.bIsHDRMode = true;
		Data.SelectedCubemapName = TEXT("Loft");
		Data.SelectedPresetName = TEXT("Mine");
		Data.SkyLightIntensity = 2.25f;
		Data.SkyLightAngle = 135.0f;
		Data.SkyLightTemperature = 4800.0f;
		Data.HighlightContrast = 0.75f;
		Data.VignetteIntensity = 0.35f;
		Data.Sharpen = 0.6f;
		Data.ColorSaturation = 1.15f;
		Data.ColorContrast = 0.85f;
		Data.ColorGamma = 1.2f;
		Data.ColorGain = 0.9f;
		Data.ShadowConstrast = 0.65f;
		return Data;
	}

	// Being a member, the harness is constructed before SetUp and destroyed after the test body.
	FEngineTestHarness Harness;
	// Not owned here: the actor belongs to the harness's world and must not be used once that is
	// gone.
	AHVStudioLightManager* Manager = nullptr;
};

// One record value feeds the three colour channels alike, while the fourth component, the overall
// multiplier, has to stay at 1; otherwise the grading would be scaled twice.
void ExpectGrading(const FVector4& Value, float Expected, const char* What)
{
	EXPECT_FLOAT_EQ((float)Value.X, Expected) << What;
	EXPECT_FLOAT_EQ((float)Value.Y, Expected) << What;
	EXPECT_FLOAT_EQ((float)Value.Z, Expected) << What;
	EXPECT_FLOAT_EQ((float)Value.W, 1.0f) << What;
}
} // namespace

TEST_F(HalvorinStudioLight, ComponentsAreASpecifiedCubemapSkyLightAndAnUnboundPostProcess)
{
	USkyLightComponent* Sky = Manager->GetSkyLight();
	UPostProcessComponent* Post = Manager->GetPostProcess();
	ASSERT_TRUE(Manager->GetRootComponent() != nullptr);
	EXPECT_EQ(Manager->GetRootComponent()->GetName(), TEXT("RootComponent"));
	EXPECT_EQ(Sky->GetName(), TEXT("SkyLight"));
	EXPECT_EQ(Post->GetName(), TEXT("PostProcess"));
	EXPECT_EQ(Sky->GetAttachParent(), Manager->GetRootComponent());
	EXPECT_EQ(Post->GetAttachParent(), Manager->GetRootComponent());
	// The values are pushed by calls, so the actor has no need of a tick.
	EXPECT_FALSE(Manager->PrimaryActorTick.bCanEverTick);

	// The light takes its image from a given cubemap instead of capturing the scene, which is why
	// changing the cubemap or its angle has to request a new capture.
	EXPECT_EQ(Sky->SourceType, SLS_SpecifiedCubemap);
	EXPECT_FALSE(Sky->bRealTimeCapture);
	EXPECT_FLOAT_EQ(Sky->Intensity, 1.0f);
	EXPECT_EQ(Sky->CubemapResolution, 1024);

	// Unbound means that the settings hold in the whole world and not just inside a volume.
	EXPECT_TRUE(Post->bUnbound);
	EXPECT_TRUE(Post->IsActive());
	EXPECT_TRUE(Post->IsContributing());
	const FPostProcessSettings& Settings = Post->Settings;
	// Unreal blends a post-process value in only if its bOverride flag is set. Without these flags
	// the setters would change numbers that have no effect on the picture.
	EXPECT_TRUE(Settings.bOverride_WhiteTemp);
	EXPECT_TRUE(Settings.bOverride_ColorSaturation);
	EXPECT_TRUE(Settings.bOverride_ColorContrast);
	EXPECT_TRUE(Settings.bOverride_ColorGamma);
	EXPECT_TRUE(Settings.bOverride_ColorGain);
	EXPECT_TRUE(Settings.bOverride_LocalExposureHighlightContrastScale);
	EXPECT_TRUE(Settings.bOverride_LocalExposureShadowContrastScale);
	EXPECT_TRUE(Settings.bOverride_VignetteIntensity);
	EXPECT_TRUE(Settings.bOverride_Sharpen);
	// Everything else keeps the engine's settings beneath.
	EXPECT_FALSE(Settings.bOverride_WhiteTint);
	EXPECT_FALSE(Settings.bOverride_ColorOffset);
	EXPECT_FALSE(Settings.bOverride_FilmGrainIntensity);
	EXPECT_FALSE(Settings.bOverride_LocalExposureDetailStrength);
}

TEST_F(HalvorinStudioLight, ApplyAmbianceWritesEveryLightingFieldButTheShadowContrastToItsEngineValue)
{
	const FAmbianceSaveData Data = MakeDistinctRecord();
	// Set beforehand to 0.3, which differs from the record's 0.65, so that the check below can
	// tell "left alone" from "applied".
	Manager->SetShadowContrast(0.3f);
	Manager->ApplyAmbiance(Data);

	USkyLightComponent* Sky = Manager->GetSkyLight();
	const FPostProcessSettings& Settings = Manager->GetPostProcess()->Settings;
	// The floats are copied when the array is built, so the array has to come after ApplyAmbiance.
	struct FFieldCase
	{
		const char* Field;
		float Engine;
		float Record;
	};
	const FFieldCase Cases[] = {
		{"SkyLightIntensity -> sky Intensity", Sky->Intensity, Data.SkyLightIntensity},
		{"SkyLightAngle -> sky SourceCubemapAngle", Sky->SourceCubemapAngle, Data.SkyLightAngle},
		{"SkyLightTemperature -> WhiteTemp", Settings.WhiteTemp, Data.SkyLightTemperature},
		{"HighlightContrast -> LocalExposureHighlightContrastScale", Settings.LocalExposureHighlightContrastScale, Data.HighlightContrast},
		{"ShadowConstrast is not applied", Settings.LocalExposureShadowContrastScale, 0.3f},
		{"VignetteIntensity -> VignetteIntensity", Settings.VignetteIntensity, Data.VignetteIntensity},
		{"Sharpen -> Sharpen", Settings.Sharpen, Data.Sharpen},
	};
	for (const FFieldCase& Case : Cases)
	{
		EXPECT_FLOAT_EQ(Case.Engine, Case.Record) << Case.Field;
	}
	ExpectGrading(Settings.ColorSaturation, Data.ColorSaturation, "ColorSaturation");
	ExpectGrading(Settings.ColorContrast, Data.ColorContrast, "ColorContrast");
	ExpectGrading(Settings.ColorGamma, Data.ColorGamma, "ColorGamma");
	ExpectGrading(Settings.ColorGain, Data.ColorGain, "ColorGain");
	// Applying a record includes the angle, so a single capture request has to be left pending at
	// the end.
	EXPECT_TRUE(Sky->IsCaptureDirty());

	// The sun, mode and name fields belong to the panel and the level, not to this actor.
	const FAmbianceSaveData Read = Manager->GetAmbianceSettings();
	// A default-constructed record is the yardstick: fields the actor does not hold must come back
	// as the defaults, not as what Data carried in.
	const FAmbianceSaveData Defaults;
	EXPECT_EQ(Read.bIsSimulateRealSun, Defaults.bIsSimulateRealSun);
	EXPECT_FLOAT_EQ(Read.TimeOfDay, Defaults.TimeOfDay);
	EXPECT_FLOAT_EQ(Read.NorthOffset, Defaults.NorthOffset);
	EXPECT_FLOAT_EQ(Read.CloudCoverage, Defaults.CloudCoverage);
	EXPECT_FLOAT_EQ(Read.SunLightIntensity, Defaults.SunLightIntensity);
	EXPECT_FLOAT_EQ(Read.SunYaw, Defaults.SunYaw);
	EXPECT_FLOAT_EQ(Read.SunPitch, Defaults.SunPitch);
	EXPECT_EQ(Read.bIsHDRMode, Defaults.bIsHDRMode);
	EXPECT_EQ(Read.SelectedCubemapName, Defaults.SelectedCubemapName);
	EXPECT_EQ(Read.SelectedPresetName, Defaults.SelectedPresetName);
}

TEST_F(HalvorinStudioLight, GetAmbianceSettingsReadsBackWhatWasApplied)
{
	const FAmbianceSaveData Data = MakeDistinctRecord();
	Manager->SetShadowContrast(0.3f);
	Manager->ApplyAmbiance(Data);
	const FAmbianceSaveData Read = Manager->GetAmbianceSettings();
	EXPECT_FLOAT_EQ(Read.SkyLightIntensity, Data.SkyLightIntensity);
	EXPECT_FLOAT_EQ(Read.SkyLightAngle, Data.SkyLightAngle);
	EXPECT_FLOAT_EQ(Read.SkyLightTemperature, Data.SkyLightTemperature);
	EXPECT_FLOAT_EQ(Read.HighlightContrast, Data.HighlightContrast);
	EXPECT_FLOAT_EQ(Read.VignetteIntensity, Data.VignetteIntensity);
	EXPECT_FLOAT_EQ(Read.Sharpen, Data.Sharpen);
	EXPECT_FLOAT_EQ(Read.ColorSaturation, Data.ColorSaturation);
	EXPECT_FLOAT_EQ(Read.ColorContrast, Data.ColorContrast);
	EXPECT_FLOAT_EQ(Read.ColorGamma, Data.ColorGamma);
	EXPECT_FLOAT_EQ(Read.ColorGain, Data.ColorGain);
	// The one field of the lighting group that does not come from Data: the earlier 0.3 must
	// survive the apply.
	EXPECT_FLOAT_EQ(Read.ShadowConstrast, 0.3f) << "the shadow contrast from before";

	// Applying a whole preset is ApplyAmbiance followed by SetShadowContrast, after which every field reads back.
	Manager->SetShadowContrast(Data.ShadowConstrast);
	EXPECT_FLOAT_EQ(Manager->GetAmbianceSettings().ShadowConstrast, Data.ShadowConstrast);

	// Grading is read from the red channel.
	Manager->GetPostProcess()->Settings.ColorGain = FVector4(0.5, 2.0, 3.0, 1.0);
	// The channels are made unequal here, which the setters do not do; 0.5 is red, while green
	// 2.0, blue 3.0 or an average would give another number.
	EXPECT_FLOAT_EQ(Manager->GetAmbianceSettings().ColorGain, 0.5f);
}

TEST_F(HalvorinStudioLight, EachSetterWritesItsOwnValueOnly)
{
	struct FSetterCase
	{
		const char* Name;
		// A plain function pointer suffices because the lambdas below capture nothing; the manager
		// is passed in as an argument.
		void (*Setter)(AHVStudioLightManager&, float);
		// Names the record field in which the setter's value has to reappear, so one loop can
		// serve all the cases.
		float FAmbianceSaveData::*Field;
		float Value;
	};
	const FSetterCase Cases[] = {
		{"SetSkyLightIntensity", [](AHVStudioLightManager& M, float V)
		 { M.SetSkyLightIntensity(V); },
		 &FAmbianceSaveData::SkyLightIntensity, 3.5f},
		{"SetSkyLightAngle", [](AHVStudioLightManager& M, float V)
		 { M.SetSkyLightAngle(V); },
		 &FAmbianceSaveData::SkyLightAngle, 270.0f},
		{"SetWhiteTemperature", [](AHVStudioLightManager& M, float V)
		 { M.SetWhiteTemperature(V); },
		 &FAmbianceSaveData::SkyLightTemperature, 3200.0f},
		{"SetColorSaturation", [](AHVStudioLightManager& M, float V)
		 { M.SetColorSaturation(V); },
		 &FAmbianceSaveData::ColorSaturation, 0.4f},
		{"SetColorContrast", [](AHVStudioLightManager& M, float V)
		 { M.SetColorContrast(V); },
		 &FAmbianceSaveData::ColorContrast, 1.6f},
		{"SetColorGamma", [](AHVStudioLightManager& M, float V)
		 { M.SetColorGamma(V); },
		 &FAmbianceSaveData::ColorGamma, 1.2f},
		{"SetColorGain", [](AHVStudioLightManager& M, float V)
		 { M.SetColorGain(V); },
		 &FAmbianceSaveData::ColorGain, 0.7f},
		{"SetHighlightContrast", [](AHVStudioLightManager& M, float V)
		 { M.SetHighlightContrast(V); },
		 &FAmbianceSaveData::HighlightContrast, 0.3f},
		{"SetShadowContrast", [](AHVStudioLightManager& M, float V)
		 { M.SetShadowContrast(V); },
		 &FAmbianceSaveData::ShadowConstrast, 0.9f},
		{"SetVignetteIntensity", [](AHVStudioLightManager& M, float V)
		 { M.SetVignetteIntensity(V); },
		 &FAmbianceSaveData::VignetteIntensity, 0.8f},
		{"SetSharpen", [](AHVStudioLightManager& M, float V)
		 { M.SetSharpen(V); },
		 &FAmbianceSaveData::Sharpen, 0.45f},
	};
	for (const FSetterCase& Case : Cases)
	{
		// Taken anew in each round: the changes pile up over the loop, and a case is compared with
		// the state the previous ones left.
		const FAmbianceSaveData Before = Manager->GetAmbianceSettings();
		Case.Setter(*Manager, Case.Value);
		FAmbianceSaveData Expected = Before;
		// Everything else in the expected record stays as it was before the call, so a setter that
		// touches a second field fails below.
		Expected.*Case.Field = Case.Value;
		const FAmbianceSaveData After = Manager->GetAmbianceSettings();
		// Compares the reflected properties of the whole struct, so a property added to the record
		// later is covered without changing this line.
		EXPECT_TRUE(FAmbianceSaveData::StaticStruct()->CompareScriptStruct(&After, &Expected, 0)) << Case.Name;
		EXPECT_FLOAT_EQ(After.*Case.Field, Case.Value) << Case.Name;
	}
	ExpectGrading(Manager->GetPostProcess()->Settings.ColorGamma, 1.2f, "ColorGamma");
}

TEST_F(HalvorinStudioLight, OnlyCubemapAngleAndApplyAskForASkyCapture)
{
	USkyLightComponent* Sky = Manager->GetSkyLight();
	// Remembered as a number because the count may already be above zero from the set-up.
	const int32 RenderStateChanges = Sky->GetRenderStateDirtyCount();
	Manager->SetSkyLightIntensity(4.0f);
	EXPECT_FALSE(Sky->IsCaptureDirty());
	// Intensity merely scales the finished capture, so refreshing the render state is enough and
	// the costlier capture is not requested.
	EXPECT_GT(Sky->GetRenderStateDirtyCount(), RenderStateChanges);

	// The same angle again still asks, as the slider's last value does.
	Manager->SetSkyLightAngle(Sky->SourceCubemapAngle);
	// The angle passed in is the one already set, so a setter that returned early on an equal
	// value would fail here.
	EXPECT_TRUE(Sky->IsCaptureDirty());
	SettleCaptures();

	// A default record is enough: the request comes from applying, not from a value having
	// changed.
	Manager->ApplyAmbiance(FAmbianceSaveData());
	EXPECT_TRUE(Sky->IsCaptureDirty());
	SettleCaptures();

	UTextureCube* Cube = UTextureCube::CreateTransient(8, 8);
	ASSERT_TRUE(Cube != nullptr);
	// Any cubemap will do, so a tiny one made in memory saves loading an asset.
	Manager->SetSkyLightCubemap(Cube);
	EXPECT_EQ(Sky->GetCubemap(), Cube);
	EXPECT_TRUE(Sky->IsCaptureDirty());
	SettleCaptures();

	// Null is ignored: the previous cubemap stays and no capture is requested, so the light does
	// not go dark when a lookup finds nothing.
	Manager->SetSkyLightCubemap(nullptr);
	EXPECT_EQ(Sky->GetCubemap(), Cube);
	EXPECT_FALSE(Sky->IsCaptureDirty());
}

TEST_F(HalvorinStudioLight, VisibilityAndActivationFollowTheFlag)
{
	USkyLightComponent* Sky = Manager->GetSkyLight();
	Manager->SetSkyLightVisible(false);
	EXPECT_FALSE(Sky->IsVisible());
	// Visibility and activation are separate states in Unreal, and one flag has to drive both of
	// them.
	EXPECT_FALSE(Sky->IsActive());
	Manager->SetSkyLightVisible(true);
	EXPECT_TRUE(Sky->IsVisible());
	EXPECT_TRUE(Sky->IsActive());
}
