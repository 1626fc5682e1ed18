/*
 * Holds the settings of a planet's atmosphere and the actor that carries them into a level.
 * Numeric setters bring a value into its permitted range and store it, colour setters store what
 * they are given, and neither does anything further, so a change is seen when the fields are next
 * read. The fields are public too, and a direct write skips the limits. Every default already lies
 * inside the range of its setter.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "SkyAtmosphereComponent.generated.h"

/** Where the planet's ground sits relative to the component. */
UENUM()
enum class ESkyAtmosphereTransformMode : uint8
{
	PlanetTopAtAbsoluteWorldOrigin,
	PlanetTopAtComponentTransform,
	/* The ground then lies BottomRadius away from the component: 6360 km by default, or
	   636,000,000 centimetre world units. */
	PlanetCenterAtComponentTransform,
};

/** A planet's atmosphere lit by the directional lights marked as its suns. Distances in kilometres. */
UCLASS()
class USkyAtmosphereComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	/* The floor of 1 km rules out a zero or negative radius: passing 0 stores 1. */
	void SetBottomRadius(float NewValue) { BottomRadius = FMath::Max(NewValue, 1.0f); }
	void SetGroundAlbedo(const FColor& NewValue) { GroundAlbedo = NewValue; }
	/* Thickness above the ground, not a radius: with the defaults the atmosphere ends 6360 + 60 =
	   6420 km from the planet's centre. */
	void SetAtmosphereHeight(float NewValue) { AtmosphereHeight = FMath::Max(NewValue, 0.1f); }
	void SetMultiScatteringFactor(float NewValue) { MultiScatteringFactor = FMath::Clamp(NewValue, 0.0f, 100.0f); }
	void SetRayleighScatteringScale(float NewValue) { RayleighScatteringScale = FMath::Max(NewValue, 0.0f); }
	/* Colours are not clamped, so negative components or ones above 1 are kept. Setting a colour
	   leaves its separate scale untouched. */
	void SetRayleighScattering(const FLinearColor& NewValue) { RayleighScattering = NewValue; }
	/* Stays above zero, so the stored value can serve as a divisor. */
	void SetRayleighExponentialDistribution(float NewValue) { RayleighExponentialDistribution = FMath::Max(NewValue, 0.01f); }
	void SetMieScatteringScale(float NewValue) { MieScatteringScale = FMath::Max(NewValue, 0.0f); }
	void SetMieScattering(const FLinearColor& NewValue) { MieScattering = NewValue; }
	void SetMieAbsorptionScale(float NewValue) { MieAbsorptionScale = FMath::Max(NewValue, 0.0f); }
	void SetMieAbsorption(const FLinearColor& NewValue) { MieAbsorption = NewValue; }
	/* Stops short of 1, where scattering would be purely forward; 1 becomes 0.999 and -0.5 becomes
	   0. */
	void SetMieAnisotropy(float NewValue) { MieAnisotropy = FMath::Clamp(NewValue, 0.0f, 0.999f); }
	void SetMieExponentialDistribution(float NewValue) { MieExponentialDistribution = FMath::Max(NewValue, 0.01f); }
	void SetOtherAbsorptionScale(float NewValue) { OtherAbsorptionScale = FMath::Max(NewValue, 0.0f); }
	void SetOtherAbsorption(const FLinearColor& NewValue) { OtherAbsorption = NewValue; }
	void SetSkyLuminanceFactor(const FLinearColor& NewValue) { SkyLuminanceFactor = NewValue; }
	void SetAerialPespectiveViewDistanceScale(float NewValue) { AerialPespectiveViewDistanceScale = FMath::Max(NewValue, 0.0f); }
	void SetHeightFogContribution(float NewValue) { HeightFogContribution = FMath::Max(NewValue, 0.0f); }

	UPROPERTY()
	ESkyAtmosphereTransformMode TransformMode = ESkyAtmosphereTransformMode::PlanetTopAtAbsoluteWorldOrigin;
	UPROPERTY()
	float BottomRadius = 6360.0f;
	/* Eight bits per channel with alpha left at 255; 170 is two thirds of full scale before any
	   sRGB decoding. */
	UPROPERTY()
	FColor GroundAlbedo = FColor(170, 170, 170);
	UPROPERTY()
	float AtmosphereHeight = 60.0f;
	UPROPERTY()
	float MultiScatteringFactor = 1.0f;
	UPROPERTY()
	float RayleighScatteringScale = 0.0331f;
	UPROPERTY()
	FLinearColor RayleighScattering = FLinearColor(0.175287f, 0.409607f, 1.0f);
	UPROPERTY()
	float RayleighExponentialDistribution = 8.0f;
	UPROPERTY()
	float MieScatteringScale = 0.003996f;
	UPROPERTY()
	FLinearColor MieScattering = FLinearColor::White;
	/* With white colours, scattering and absorption scales add up to 0.00444, of which 0.003996,
	   or 90 percent, is scattering. */
	UPROPERTY()
	float MieAbsorptionScale = 0.000444f;
	UPROPERTY()
	FLinearColor MieAbsorption = FLinearColor::White;
	UPROPERTY()
	float MieAnisotropy = 0.8f;
	UPROPERTY()
	float MieExponentialDistribution = 1.2f;
	UPROPERTY()
	float OtherAbsorptionScale = 0.001881f;
	UPROPERTY()
	FLinearColor OtherAbsorption = FLinearColor(0.345561f, 1.0f, 0.045188f);
	UPROPERTY()
	FLinearColor SkyLuminanceFactor = FLinearColor::White;
	UPROPERTY()
	float AerialPespectiveViewDistanceScale = 1.0f;
	UPROPERTY()
	float HeightFogContribution = 1.0f;
	/** Degrees below the horizon from which the sun still lights the atmosphere. */
	UPROPERTY()
	float TransmittanceMinLightElevationAngle = -90.0f;
	/* In kilometres like the other distances, so 0.1 is 100 metres. It has no setter, hence no
	   limit is applied. */
	UPROPERTY()
	float AerialPerspectiveStartDepth = 0.1f;
};

/** A placed sky atmosphere: an actor whose root is its atmosphere component. */
UCLASS()
class ASkyAtmosphere : public AActor
{
	GENERATED_BODY()

public:
	ASkyAtmosphere();

	USkyAtmosphereComponent* GetSkyAtmosphereComponent() const { return SkyAtmosphereComponent; }

private:
	/* UPROPERTY makes the reference visible to the garbage collector; outside code can read the
	   pointer through the getter but not replace it. */
	UPROPERTY()
	TObjectPtr<USkyAtmosphereComponent> SkyAtmosphereComponent;
};
