/*
 * Checks the light, sky light, atmosphere and cloud components: their defaults, the limits their
 * setters apply, unit and colour conversion, and when a sky light is captured again. Most tests
 * spawn actors into the fixture's World and read the component's fields after calling its setters.
 * Sky lights carry a dirty flag that source changes set and UpdateSkyCaptureContents clears, so
 * the capture tests depend on the order of those calls. The capture function is shared by all sky
 * lights and has to be put back after use.
 */
#include "WorldTestFixture.h"

#include "Components/DirectionalLightComponent.h"
#include "Components/PointLightComponent.h"
#include "Components/RectLightComponent.h"
#include "Components/SkyAtmosphereComponent.h"
#include "Components/SkyLightComponent.h"
#include "Components/SpotLightComponent.h"
#include "Components/VolumetricCloudComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PointLight.h"
#include "Engine/RectLight.h"
#include "Engine/SkyLight.h"
#include "Engine/SpotLight.h"
#include "Engine/TextureCube.h"

using LightComponents = FWorldTest;

TEST_F(LightComponents, PlacedLightsStartWithTheEngineDefaults)
{
	APointLight* Point = World->SpawnActor<APointLight>();
	ASpotLight* Spot = World->SpawnActor<ASpotLight>();
	ARectLight* Rect = World->SpawnActor<ARectLight>();
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>();
	ASkyLight* Sky = World->SpawnActor<ASkyLight>();
	// Checked before the table below, which dereferences these pointers while it is being built.
	ASSERT_TRUE(Point && Spot && Rect && Sun && Sky);

	// Holds the three local lights by their common base types, so one loop can check the defaults
	// they share. The directional light and the sky light have other defaults and are checked
	// after it.
	struct FLocalCase
	{
		const char* Name;
		ALight* Actor;
		ULocalLightComponent* Component;
	};
	const FLocalCase Locals[] = {
		{"point", Point, Point->GetPointLightComponent()},
		{"spot", Spot, Spot->GetSpotLightComponent()},
		{"rect", Rect, Rect->GetRectLightComponent()},
	};
	for (const FLocalCase& Case : Locals)
	{
		ASSERT_NE(Case.Component, nullptr) << Case.Name;
		// The general getter, the typed getter and the actor's root must all lead to the same
		// component, so moving the actor moves the light.
		EXPECT_EQ(Case.Actor->GetLightComponent(), Case.Component) << Case.Name;
		EXPECT_EQ(Case.Actor->GetRootComponent(), Case.Component) << Case.Name;
		EXPECT_FLOAT_EQ(Case.Component->Intensity, 5000.0f) << Case.Name;
		EXPECT_EQ(Case.Component->IntensityUnits, ELightUnits::Unitless) << Case.Name;
		EXPECT_FLOAT_EQ(Case.Component->AttenuationRadius, 1000.0f) << Case.Name;
		EXPECT_FLOAT_EQ(Case.Component->Temperature, 6500.0f) << Case.Name;
		EXPECT_FALSE(Case.Component->bUseTemperature) << Case.Name;
		EXPECT_EQ(Case.Component->LightColor, FColor::White) << Case.Name;
		EXPECT_TRUE(Case.Component->CastShadows) << Case.Name;
		EXPECT_TRUE(Case.Component->IsVisible()) << Case.Name;
	}
	EXPECT_FLOAT_EQ(Point->GetPointLightComponent()->SourceRadius, 0.0f);
	EXPECT_TRUE(Point->GetPointLightComponent()->bUseInverseSquaredFalloff);
	EXPECT_FLOAT_EQ(Spot->GetSpotLightComponent()->InnerConeAngle, 0.0f);
	EXPECT_FLOAT_EQ(Spot->GetSpotLightComponent()->OuterConeAngle, 44.0f);
	EXPECT_FLOAT_EQ(Rect->GetRectLightComponent()->SourceWidth, 64.0f);
	EXPECT_FLOAT_EQ(Rect->GetRectLightComponent()->SourceHeight, 64.0f);
	EXPECT_FLOAT_EQ(Rect->GetRectLightComponent()->BarnDoorAngle, 88.0f);
	EXPECT_FLOAT_EQ(Rect->GetRectLightComponent()->BarnDoorLength, 20.0f);

	EXPECT_FLOAT_EQ(Sun->GetDirectionalLightComponent()->Intensity, 10.0f);
	EXPECT_EQ(Sun->GetLightComponent(), Sun->GetDirectionalLightComponent());
	EXPECT_FLOAT_EQ(Sky->GetLightComponent()->Intensity, 1.0f);
	EXPECT_EQ(Sky->GetLightComponent()->SourceType, SLS_CapturedScene);
	EXPECT_EQ(Sky->GetRootComponent(), Sky->GetLightComponent());
}

TEST_F(LightComponents, SettersStoreWhatTheGettersReadBack)
{
	ARectLight* Rect = World->SpawnActor<ARectLight>();
	ASpotLight* Spot = World->SpawnActor<ASpotLight>();
	ASSERT_TRUE(Rect && Spot);
	URectLightComponent* RectLight = Rect->GetRectLightComponent();
	USpotLightComponent* SpotLight = Spot->GetSpotLightComponent();

	RectLight->SetIntensityUnits(ELightUnits::Candelas);
	RectLight->SetIntensity(8.0f);
	RectLight->SetAttenuationRadius(750.0f);
	RectLight->SetUseTemperature(true);
	RectLight->SetTemperature(3200.0f);
	RectLight->SetSourceWidth(120.0f);
	RectLight->SetSourceHeight(40.0f);
	RectLight->SetBarnDoorAngle(35.0f);
	RectLight->SetBarnDoorLength(0.0f);
	EXPECT_EQ(RectLight->GetIntensityUnits(), ELightUnits::Candelas);
	EXPECT_FLOAT_EQ(RectLight->Intensity, 8.0f) << "changing the unit does not convert the number";
	EXPECT_FLOAT_EQ(RectLight->AttenuationRadius, 750.0f);
	EXPECT_TRUE(RectLight->bUseTemperature);
	EXPECT_FLOAT_EQ(RectLight->Temperature, 3200.0f);
	EXPECT_FLOAT_EQ(RectLight->SourceWidth, 120.0f);
	EXPECT_FLOAT_EQ(RectLight->SourceHeight, 40.0f);
	EXPECT_FLOAT_EQ(RectLight->BarnDoorAngle, 35.0f);
	EXPECT_FLOAT_EQ(RectLight->BarnDoorLength, 0.0f);

	// Out-of-range values are limited, not refused: the angle stops at the maximum and a negative
	// radius becomes 0.
	RectLight->SetBarnDoorAngle(120.0f);
	EXPECT_FLOAT_EQ(RectLight->BarnDoorAngle, URectLightComponent::MaxBarnDoorAngle) << "doors cannot fold behind the emitter";
	RectLight->SetAttenuationRadius(-5.0f);
	EXPECT_FLOAT_EQ(RectLight->AttenuationRadius, 0.0f);

	SpotLight->SetSourceRadius(50.0f);
	SpotLight->SetSoftSourceRadius(25.0f);
	SpotLight->SetSourceLength(10.0f);
	// The inner angle is deliberately wider than the outer one. Both fields keep what they were
	// given, and the conflict is settled only when the half cone angle is asked for.
	SpotLight->SetOuterConeAngle(30.0f);
	SpotLight->SetInnerConeAngle(60.0f);
	EXPECT_FLOAT_EQ(SpotLight->SourceRadius, 50.0f);
	EXPECT_FLOAT_EQ(SpotLight->SoftSourceRadius, 25.0f);
	EXPECT_FLOAT_EQ(SpotLight->SourceLength, 10.0f);
	EXPECT_FLOAT_EQ(SpotLight->InnerConeAngle, 60.0f) << "stored as given";
	EXPECT_FLOAT_EQ(SpotLight->OuterConeAngle, 30.0f) << "the inner angle never moves the outer one";
	// The cone is the larger of the outer angle and the inner angle plus 0.001: with 30 and 60
	// that gives 60.001. The small margin keeps the two edges apart.
	EXPECT_NEAR(FMath::RadiansToDegrees(SpotLight->GetHalfConeAngle()), 60.001f, 1e-3f) << "the light shines at least its inner cone";

	// Brightness and the enabled state are set on the actor; disabling it must hide the component,
	// which is what the last check reads.
	Spot->SetBrightness(42.0f);
	EXPECT_FLOAT_EQ(Spot->GetBrightness(), 42.0f);
	Spot->SetEnabled(false);
	EXPECT_FALSE(Spot->IsEnabled());
	EXPECT_FALSE(SpotLight->IsVisible());
}

TEST_F(LightComponents, EveryEightBitColourSurvivesTheLinearRoundTrip)
{
	APointLight* Source = World->SpawnActor<APointLight>();
	APointLight* Copy = World->SpawnActor<APointLight>();
	ASSERT_TRUE(Source && Copy);
	for (int32 Value = 0; Value < 256; ++Value)
	{
		// Red rises while green falls, and since 7 and 256 share no factor, blue also takes each
		// of the 256 values once. For 100 the colour is (100, 155, 188), as 700 % 256 = 188.
		const FColor Color((uint8)Value, (uint8)(255 - Value), (uint8)((Value * 7) % 256), 255);
		Source->GetPointLightComponent()->SetLightFColor(Color);
		// What copying a light does: read the colour as linear, write it back as sRGB.
		Copy->GetPointLightComponent()->SetLightColor(Source->GetPointLightComponent()->GetLightColor(), true);
		// Fatal, so a broken conversion stops at the first bad value instead of reporting up to
		// 256 of them.
		ASSERT_EQ(Copy->GetPointLightComponent()->LightColor, Color) << "value " << Value;
	}
	// Without encoding, 0.5 * 255 = 127.5 is cut to 127. The sRGB curve first lifts 0.5 to about
	// 0.735, which gives 188.
	Copy->GetPointLightComponent()->SetLightColor(FLinearColor(0.5f, 0.5f, 0.5f), false);
	EXPECT_EQ(Copy->GetPointLightComponent()->LightColor.R, 127) << "a linear write stores the value unencoded";
	Copy->GetPointLightComponent()->SetLightColor(FLinearColor(0.5f, 0.5f, 0.5f), true);
	EXPECT_EQ(Copy->GetPointLightComponent()->LightColor.R, 188) << "an sRGB write encodes with the sRGB curve";
}

TEST_F(LightComponents, TemperatureTintsOnlyWhileSwitchedOn)
{
	APointLight* Light = World->SpawnActor<APointLight>();
	ASSERT_NE(Light, nullptr);
	UPointLightComponent* Component = Light->GetPointLightComponent();
	// Set while temperature is switched off: the value is stored but the tint stays white.
	// Switching it on below makes this same 1700 take effect without setting it again.
	Component->SetTemperature(1700.0f);
	EXPECT_EQ(Component->GetColorTemperature(), FLinearColor::White);

	Component->SetUseTemperature(true);
	const FLinearColor Warm = Component->GetColorTemperature();
	EXPECT_GT(Warm.R, Warm.B) << "a low temperature is red";
	Component->SetTemperature(12000.0f);
	const FLinearColor Cold = Component->GetColorTemperature();
	EXPECT_GT(Cold.B, Cold.R) << "a high temperature is blue";
	EXPECT_EQ(Cold, FLinearColor::MakeFromColorTemperature(12000.0f));

	// The light's colour is still the default white, so the brightness is the tint times the
	// intensity, twice the cold tint here.
	Component->SetIntensity(2.0f);
	const FLinearColor Brightness = Component->GetColoredLightBrightness();
	EXPECT_NEAR(Brightness.R, Cold.R * 2.0f, 1e-5f);
	EXPECT_NEAR(Brightness.B, Cold.B * 2.0f, 1e-5f);
}

// Conversion depends on the solid angle the light fills. Lumens are candelas times 2 pi * (1 -
// cosine of the half cone): a cosine of -1 gives 4 pi for a point light, 0 gives 2 pi for a rect
// light, and 0.5 gives pi for a 60 degree spot.
TEST(LightUnits, ConversionsFollowTheLightsShape)
{
	struct FCase
	{
		const char* Name;
		float Value;
		ELightUnits From;
		ELightUnits To;
		float CosHalfCone;
		float Expected;
	};
	// One candela equals 625 unitless, so the default 5000 is 8 candelas. EV counts doublings with
	// 3 standing for one candela, so two candelas are EV 4. Equal units return the value whatever
	// the cone.
	const FCase Cases[] = {
		{"one candela in unitless", 1.0f, ELightUnits::Candelas, ELightUnits::Unitless, -1.0f, 625.0f},
		{"the default point light in candelas", 5000.0f, ELightUnits::Unitless, ELightUnits::Candelas, -1.0f, 8.0f},
		{"a point light's flux: 4 pi candela", 1.0f, ELightUnits::Candelas, ELightUnits::Lumens, -1.0f, 4.0f * UE_PI},
		{"a rect light's flux: 2 pi candela", 1.0f, ELightUnits::Candelas, ELightUnits::Lumens, 0.0f, 2.0f * UE_PI},
		{"a 60 degree spot: pi candela", 1.0f, ELightUnits::Candelas, ELightUnits::Lumens, 0.5f, UE_PI},
		{"EV 3 is one candela", 3.0f, ELightUnits::EV, ELightUnits::Candelas, -1.0f, 1.0f},
		{"two candelas are EV 4", 2.0f, ELightUnits::Candelas, ELightUnits::EV, -1.0f, 4.0f},
		{"same unit", 7.5f, ELightUnits::Lumens, ELightUnits::Lumens, 0.3f, 7.5f},
	};
	for (const FCase& Case : Cases)
	{
		// The tolerance grows with the expected value, and the small constant keeps it above zero
		// for values near zero.
		EXPECT_NEAR(ULocalLightComponent::ConvertIntensity(Case.Value, Case.From, Case.To, Case.CosHalfCone), Case.Expected, Case.Expected * 1e-5f + 1e-6f) << Case.Name;
		// Swapping the units with the same cone must undo the conversion, so each row also tests
		// the opposite direction.
		const float Back = ULocalLightComponent::ConvertIntensity(Case.Expected, Case.To, Case.From, Case.CosHalfCone);
		EXPECT_NEAR(Back, Case.Value, Case.Value * 1e-5f + 1e-6f) << Case.Name << " (back)";
	}
	EXPECT_FLOAT_EQ(ULocalLightComponent::GetUnitsConversionFactor(ELightUnits::Unitless, ELightUnits::Candelas), 1.0f / 625.0f);
	// A cosine of 1 makes the factor 1 - cosine zero, and the result must still be a finite
	// number.
	const float PointCone = ULocalLightComponent::ConvertIntensity(1.0f, ELightUnits::Candelas, ELightUnits::Lumens, 1.0f);
	EXPECT_TRUE(FMath::IsFinite(PointCone)) << "a cone of zero width must not divide by zero";
	// Zero candelas have no finite logarithm, so the check rules out NaN without fixing a value.
	EXPECT_FALSE(FMath::IsNaN(ULocalLightComponent::ConvertIntensity(0.0f, ELightUnits::Candelas, ELightUnits::EV)));
}

TEST_F(LightComponents, IntensityInCandelasUsesEachLightsCone)
{
	APointLight* Point = World->SpawnActor<APointLight>();
	ASpotLight* Spot = World->SpawnActor<ASpotLight>();
	ARectLight* Rect = World->SpawnActor<ARectLight>();
	ASSERT_TRUE(Point && Spot && Rect);
	// The casts give the list a single element type, which the compiler could not deduce from
	// three different component types.
	for (ULocalLightComponent* Light : {(ULocalLightComponent*)Point->GetPointLightComponent(), (ULocalLightComponent*)Spot->GetSpotLightComponent(), (ULocalLightComponent*)Rect->GetRectLightComponent()})
	{
		Light->SetIntensityUnits(ELightUnits::Lumens);
		Light->SetIntensity(1000.0f);
	}
	// A 60 degree half cone has a cosine of 0.5, so the spot fills pi steradians. The same 1000
	// lumens then give about 79.6 candelas for the point light, 318.3 for the spot and 159.2 for
	// the rect light: the narrower the light, the stronger the beam.
	Spot->GetSpotLightComponent()->SetOuterConeAngle(60.0f);
	EXPECT_NEAR(Point->GetPointLightComponent()->GetIntensityInCandelas(), 1000.0f / (4.0f * UE_PI), 1e-3f);
	EXPECT_NEAR(Spot->GetSpotLightComponent()->GetIntensityInCandelas(), 1000.0f / UE_PI, 1e-2f);
	EXPECT_NEAR(Rect->GetRectLightComponent()->GetIntensityInCandelas(), 1000.0f / (2.0f * UE_PI), 1e-3f);
}

TEST_F(LightComponents, DirectionalLightKeepsItsShadowAndSunSettings)
{
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>();
	ASSERT_NE(Sun, nullptr);
	UDirectionalLightComponent* Light = Sun->GetDirectionalLightComponent();
	Light->SetIntensity(1.5f);
	Light->SetLightSourceAngle(5.0f);
	Light->SetDynamicShadowDistanceMovableLight(1500.0f);
	Light->SetShadowResolutionScale(4.0f);
	Light->SetCastShadows(false);
	// The index is limited to the valid range 0 to 1, so 7 is stored as 1.
	Light->SetAtmosphereSunLightIndex(7);
	Light->SetWorldRotation(FRotator(-40.0, -45.0, 0.0));
	EXPECT_FLOAT_EQ(Light->Intensity, 1.5f);
	EXPECT_FLOAT_EQ(Light->LightSourceAngle, 5.0f);
	EXPECT_FLOAT_EQ(Light->DynamicShadowDistanceMovableLight, 1500.0f);
	EXPECT_FLOAT_EQ(Light->ShadowResolutionScale, 4.0f);
	EXPECT_FALSE(Light->CastShadows);
	EXPECT_EQ(Light->AtmosphereSunLightIndex, 1) << "an atmosphere has two suns at most";
	// The light shines along the component's forward axis, so rotating the component aims it; a
	// pitch of -40 points it downwards.
	EXPECT_TRUE(Light->GetForwardVector().Equals(FRotator(-40.0, -45.0, 0.0).Vector(), 1e-6));
}

using SkyLightCapture = FWorldTest;

// Follows the dirty flag through its whole cycle. A new light starts dirty, an update captures it
// and clears the flag, and after that only a real change of the captured source, or an explicit
// request, sets it again.
TEST_F(SkyLightCapture, OnlySourceChangesAskForARecapture)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>();
	ASSERT_NE(Sky, nullptr);
	USkyLightComponent* Light = Sky->GetLightComponent();
	EXPECT_TRUE(Light->IsCaptureDirty()) << "a new light has never captured";
	USkyLightComponent::UpdateSkyCaptureContents(World);
	EXPECT_FALSE(Light->IsCaptureDirty());
	EXPECT_EQ(Light->GetCaptureCount(), 1);

	// Intensity and colour scale the captured result, so changing them must leave the flag clear.
	Light->SetIntensity(1.2f);
	Light->SetLightColor(FLinearColor(0.5f, 0.5f, 0.5f));
	EXPECT_FALSE(Light->IsCaptureDirty()) << "brightness alone needs no new capture";
	EXPECT_FLOAT_EQ(Light->Intensity, 1.2f);

	// Two source changes in a row set one flag, so the next update raises the count from 1 to 2,
	// not to 3.
	Light->SetSourceType(SLS_SpecifiedCubemap);
	Light->SetLowerHemisphereIsBlack(false);
	EXPECT_TRUE(Light->IsCaptureDirty());
	USkyLightComponent::UpdateSkyCaptureContents(World);
	EXPECT_EQ(Light->GetCaptureCount(), 2) << "several changes before an update make one capture";

	// Repeats the values the light already has; the setters must notice that and leave the flag
	// alone.
	Light->SetSourceType(SLS_SpecifiedCubemap);
	Light->SetSourceCubemapAngle(0.0f);
	EXPECT_FALSE(Light->IsCaptureDirty()) << "setting the same values changes nothing";
	Light->SetSourceCubemapAngle(90.0f);
	EXPECT_FLOAT_EQ(Light->SourceCubemapAngle, 90.0f);
	EXPECT_TRUE(Light->IsCaptureDirty());
	// Clears the flag left by the angle change, so the check after RecaptureSky can only pass
	// because of that call.
	USkyLightComponent::UpdateSkyCaptureContents(World);
	Light->RecaptureSky();
	EXPECT_TRUE(Light->IsCaptureDirty());

	// The resolution is stored as a power of two, so 1000 becomes 1024.
	Light->SetCubemapResolution(1000);
	EXPECT_EQ(Light->CubemapResolution, 1024);
}

TEST_F(SkyLightCapture, AnUpdateCapturesOnlyItsOwnWorldAndSkipsDestroyedLights)
{
	// A second world shows that an update is limited to the world it is given. It is not the
	// fixture's, so the test destroys it itself at the end.
	UWorld* Other = UWorld::CreateWorld(EWorldType::Game, false);
	ASSERT_NE(Other, nullptr);
	Other->BeginPlay();
	ASkyLight* Here = World->SpawnActor<ASkyLight>();
	ASkyLight* There = Other->SpawnActor<ASkyLight>();
	ASkyLight* Doomed = World->SpawnActor<ASkyLight>();
	ASSERT_TRUE(Here && There && Doomed);
	// This light is destroyed and collected before it was ever captured, so the update below has
	// to cope with a pending light that no longer exists.
	Doomed->Destroy();
	CollectGarbage();

	USkyLightComponent::UpdateSkyCaptureContents(World);
	EXPECT_FALSE(Here->GetLightComponent()->IsCaptureDirty());
	EXPECT_TRUE(There->GetLightComponent()->IsCaptureDirty());
	// Passing null updates the lights of all worlds. The count of 1 that follows shows the earlier
	// update for World had not captured this light.
	USkyLightComponent::UpdateSkyCaptureContents(nullptr);
	EXPECT_FALSE(There->GetLightComponent()->IsCaptureDirty());
	EXPECT_EQ(There->GetLightComponent()->GetCaptureCount(), 1);
	Other->DestroyWorld(false);
}

TEST_F(SkyLightCapture, VisibilityAndActivationFollowTheirSetters)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>();
	ASSERT_NE(Sky, nullptr);
	USkyLightComponent* Light = Sky->GetLightComponent();
	// Visibility and activation are separate states with their own setters. Turning both off and
	// on again shows that each setter works in both directions.
	Light->SetVisibility(false, true);
	Light->SetActive(false);
	EXPECT_FALSE(Light->IsVisible());
	EXPECT_FALSE(Light->IsActive());
	Light->SetVisibility(true, true);
	Light->SetActive(true);
	EXPECT_TRUE(Light->IsVisible());
	EXPECT_TRUE(Light->IsActive());
}

TEST(SkyEnvironment, AtmosphereAndCloudSettersKeepValuesInTheirRange)
{
	// The components are created without an actor or a world, since their setters need neither.
	USkyAtmosphereComponent* Atmosphere = NewObject<USkyAtmosphereComponent>();
	UVolumetricCloudComponent* Clouds = NewObject<UVolumetricCloudComponent>();
	// Defaults are read before the table runs, because its cases overwrite some of these fields.
	EXPECT_FLOAT_EQ(Atmosphere->BottomRadius, 6360.0f);
	EXPECT_FLOAT_EQ(Atmosphere->AtmosphereHeight, 60.0f);
	EXPECT_FLOAT_EQ(Clouds->LayerBottomAltitude, 5.0f);
	EXPECT_FLOAT_EQ(Clouds->LayerHeight, 10.0f);
	EXPECT_EQ(Clouds->GetMaterial(), nullptr);

	// Pairs a setter with the field it writes, so kept and limited values go through the same
	// check. The functions refer to the local component pointers and must not outlive this test.
	struct FCase
	{
		const char* Name;
		TFunction<void(float)> Set;
		TFunction<float()> Get;
		float Value;
		float Kept;
	};
	// Values inside the range are kept as given. Outside it, the anisotropy of 3 stops at 0.999,
	// just under one, the negative scale and altitude become 0, and the occlusion of 2 becomes 1;
	// the multi-scattering factor of 2 is still in range.
	const FCase Cases[] = {
		{"Mie anisotropy", [&](float V)
		 { Atmosphere->SetMieAnisotropy(V); },
		 [&]
		 { return Atmosphere->MieAnisotropy; },
		 0.5f, 0.5f},
		{"Mie anisotropy above one", [&](float V)
		 { Atmosphere->SetMieAnisotropy(V); },
		 [&]
		 { return Atmosphere->MieAnisotropy; },
		 3.0f, 0.999f},
		{"Rayleigh scale", [&](float V)
		 { Atmosphere->SetRayleighScatteringScale(V); },
		 [&]
		 { return Atmosphere->RayleighScatteringScale; },
		 0.05f, 0.05f},
		{"negative Rayleigh scale", [&](float V)
		 { Atmosphere->SetRayleighScatteringScale(V); },
		 [&]
		 { return Atmosphere->RayleighScatteringScale; },
		 -1.0f, 0.0f},
		{"multi-scattering", [&](float V)
		 { Atmosphere->SetMultiScatteringFactor(V); },
		 [&]
		 { return Atmosphere->MultiScatteringFactor; },
		 2.0f, 2.0f},
		{"cloud bottom", [&](float V)
		 { Clouds->SetLayerBottomAltitude(V); },
		 [&]
		 { return Clouds->LayerBottomAltitude; },
		 1.5f, 1.5f},
		{"cloud bottom below ground", [&](float V)
		 { Clouds->SetLayerBottomAltitude(V); },
		 [&]
		 { return Clouds->LayerBottomAltitude; },
		 -2.0f, 0.0f},
		{"cloud height", [&](float V)
		 { Clouds->SetLayerHeight(V); },
		 [&]
		 { return Clouds->LayerHeight; },
		 4.0f, 4.0f},
		{"sky occlusion by clouds", [&](float V)
		 { Clouds->SetSkyLightCloudBottomOcclusion(V); },
		 [&]
		 { return Clouds->SkyLightCloudBottomOcclusion; },
		 2.0f, 1.0f},
	};
	for (const FCase& Case : Cases)
	{
		Case.Set(Case.Value);
		EXPECT_FLOAT_EQ(Case.Get(), Case.Kept) << Case.Name;
	}
	// A colour does not fit the table's float functions, so it is checked on its own.
	Atmosphere->SetRayleighScattering(FLinearColor(0.1f, 0.2f, 0.3f));
	EXPECT_EQ(Atmosphere->RayleighScattering, FLinearColor(0.1f, 0.2f, 0.3f));
}

TEST_F(SkyLightCapture, ANewCubemapAsksForARecaptureAndTheSameOneDoesNot)
{
	ASkyLight* Sky = World->SpawnActor<ASkyLight>();
	ASSERT_NE(Sky, nullptr);
	USkyLightComponent* Light = Sky->GetLightComponent();
	UTextureCube* First = UTextureCube::CreateTransient(4, 4);
	UTextureCube* Second = UTextureCube::CreateTransient(8, 8);
	ASSERT_TRUE(First && Second);
	// Both calls change the source; the update then clears the flag, so the checks below see only
	// what the later SetCubemap calls do.
	Light->SetSourceType(SLS_SpecifiedCubemap);
	Light->SetCubemap(First);
	USkyLightComponent::UpdateSkyCaptureContents(World);

	// The same cubemap again is no change, while the second one is and must set the flag.
	Light->SetCubemap(First);
	EXPECT_FALSE(Light->IsCaptureDirty());
	Light->SetCubemap(Second);
	EXPECT_EQ(Light->GetCubemap(), Second);
	EXPECT_TRUE(Light->IsCaptureDirty());

	// The light holds its cubemap for the collector.
	Light->Cubemap = NewObject<UTextureCube>();
	// A weak pointer does not keep its object alive, so if it is still valid after the collection,
	// the light's own reference must have held the cubemap.
	const TWeakObjectPtr<UTextureCube> Held = Light->Cubemap.Get();
	CollectGarbage();
	EXPECT_TRUE(Held.IsValid());
}

TEST_F(LightComponents, EachLightKnowsItsShapeAndReach)
{
	APointLight* Point = World->SpawnActor<APointLight>(FVector(100.0, 0.0, 0.0), FRotator::ZeroRotator);
	ASpotLight* Spot = World->SpawnActor<ASpotLight>(FVector::ZeroVector, FRotator(-90.0, 0.0, 0.0));
	ARectLight* Rect = World->SpawnActor<ARectLight>();
	ADirectionalLight* Sun = World->SpawnActor<ADirectionalLight>();
	ASSERT_TRUE(Point && Spot && Rect && Sun);
	EXPECT_EQ(Point->GetLightComponent()->GetLightType(), LightType_Point);
	EXPECT_EQ(Spot->GetLightComponent()->GetLightType(), LightType_Spot);
	EXPECT_EQ(Rect->GetLightComponent()->GetLightType(), LightType_Rect);
	EXPECT_EQ(Sun->GetLightComponent()->GetLightType(), LightType_Directional);

	// The light stands at X = 100 and reaches 300 units, so the limit is X = 400: the point at 390
	// is 290 away and lit, the one at 410 is 310 away and dark.
	Point->GetPointLightComponent()->SetAttenuationRadius(300.0f);
	EXPECT_TRUE(Point->GetLightComponent()->AffectsPoint(FVector(390.0, 0.0, 0.0)));
	EXPECT_FALSE(Point->GetLightComponent()->AffectsPoint(FVector(410.0, 0.0, 0.0)));
	// A directional light has no position or radius that limits it, so even a point this far away
	// is affected.
	EXPECT_TRUE(Sun->GetLightComponent()->AffectsPoint(FVector(1.0e7, -1.0e7, 5.0e6)));
	EXPECT_TRUE(Spot->GetLightComponent()->GetDirection().Equals(FVector(0.0, 0.0, -1.0), 1e-6)) << "pitched down";
}

TEST_F(LightComponents, AtmosphereAndCloudActorsCarryTheirComponentAsRoot)
{
	ASkyAtmosphere* Atmosphere = World->SpawnActor<ASkyAtmosphere>();
	AVolumetricCloud* Clouds = World->SpawnActor<AVolumetricCloud>();
	ASSERT_TRUE(Atmosphere && Clouds);
	// Checked first because a missing component and a missing root would both be null and would
	// compare as equal below.
	ASSERT_NE(Atmosphere->GetSkyAtmosphereComponent(), nullptr);
	ASSERT_NE(Clouds->GetVolumetricCloudComponent(), nullptr);
	EXPECT_EQ(Atmosphere->GetRootComponent(), Atmosphere->GetSkyAtmosphereComponent());
	EXPECT_EQ(Clouds->GetRootComponent(), Clouds->GetVolumetricCloudComponent());
	EXPECT_EQ(Atmosphere->GetSkyAtmosphereComponent()->GetOwner(), Atmosphere);
}

TEST_F(SkyLightCapture, ARendererCaptureRunsOncePerPendingLight)
{
	ASkyLight* First = World->SpawnActor<ASkyLight>();
	ASkyLight* Second = World->SpawnActor<ASkyLight>();
	ASSERT_TRUE(First && Second);
	// Captures both new lights before the test function is installed, so that only changes made
	// after this point are pending.
	USkyLightComponent::UpdateSkyCaptureContents(World);
	TArray<USkyLightComponent*> Captured;
	// The function is shared by all sky lights and holds a reference to the local array, so it has
	// to be removed before the test ends. The flag is already clear when it runs, so a request
	// made during a capture is not wiped out afterwards.
	USkyLightComponent::SetCaptureFunction([&Captured](USkyLightComponent& Light)
										   {
		EXPECT_FALSE(Light.IsCaptureDirty()) << "a capture that asks again is queued for the next update";
		Captured.Add(&Light); });
	// An angle change and an explicit request on the same light must still lead to a single
	// capture.
	Second->GetLightComponent()->SetSourceCubemapAngle(45.0f);
	Second->GetLightComponent()->RecaptureSky();
	USkyLightComponent::UpdateSkyCaptureContents(World);
	// Nothing is pending any more, so a second update must not add another entry to the list.
	USkyLightComponent::UpdateSkyCaptureContents(World);
	USkyLightComponent::SetCaptureFunction(nullptr);
	EXPECT_EQ(Captured, TArray<USkyLightComponent*>{Second->GetLightComponent()});
}
