#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponent.h"
#include "LocalLightComponent.generated.h"

/** The unit a local light's Intensity is measured in. */
UENUM()
enum class ELightUnits : uint8
{
	/** The engine's historical scale: 625 of them make one candela. */
	Unitless,
	Candelas,
	Lumens,
	/** Exposure value at ISO 100: EV 3 is one candela, each step doubles it. */
	EV,
};

/** A light at a place in the world whose reach ends at its attenuation radius. */
UCLASS(Abstract)
class ULocalLightComponent : public ULightComponent
{
	GENERATED_BODY()

public:
	ULocalLightComponent();

	/** Centimetres; never below zero. */
	void SetAttenuationRadius(float NewRadius);
	/** Changes the unit only; Intensity keeps its number (the engine does not convert on this call). */
	void SetIntensityUnits(ELightUnits NewIntensityUnits) { IntensityUnits = NewIntensityUnits; }
	ELightUnits GetIntensityUnits() const { return IntensityUnits; }

	/**
	 * The factor that turns an intensity in SrcUnits into TargetUnits. CosHalfConeAngle is the cosine of half the
	 * light's cone (-1 for a light in all directions), which lumens depend on. Not defined for EV, which is not
	 * a linear scale: use ConvertIntensity.
	 */
	static float GetUnitsConversionFactor(ELightUnits SrcUnits, ELightUnits TargetUnits, float CosHalfConeAngle = -1.0f);
	/** Intensity in SrcUnits expressed in TargetUnits, EV included. */
	static float ConvertIntensity(float Value, ELightUnits SrcUnits, ELightUnits TargetUnits, float CosHalfConeAngle = -1.0f);
	FSphere GetBoundingSphere() const override { return FSphere(GetComponentLocation(), AttenuationRadius); }
	/** This light's intensity in candelas. */
	float GetIntensityInCandelas() const;

	UPROPERTY()
	ELightUnits IntensityUnits = ELightUnits::Unitless;
	UPROPERTY()
	float AttenuationRadius = 1000.0f;
	/** Multiplies the inverse exposure of the view into the light so it looks alike at any exposure; 0 off. */
	UPROPERTY()
	float InverseExposureBlend = 0.0f;

protected:
	/** Cosine of half the light's cone; -1 for an all-round light. */
	virtual float GetCosHalfConeAngleForUnits() const { return -1.0f; }
};
