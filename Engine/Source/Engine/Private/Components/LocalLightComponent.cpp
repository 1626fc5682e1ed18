/*
 * Converts local light intensities between units with candelas as the middle step: ToCandelas
 * reads the source unit, then FromCandelas writes the target one. Lumens depend on the cone's
 * solid angle, so callers clamp the cosine with ClampCone first.
 */
#include "Components/LocalLightComponent.h"

namespace
{
// Candelas per unitless step, and candelas at EV 0.
constexpr float UnitlessPerCandela = 625.0f;
constexpr float CandelasAtEV0 = 0.125f;

float ToCandelas(float Value, ELightUnits Units, float CosHalfConeAngle)
{
	switch (Units)
	{
	case ELightUnits::Candelas:
		return Value;
	case ELightUnits::Lumens:
		// The solid angle is 2 pi (1 - cosine): at cosine -1, a full sphere, 1000 lumens give
		// about 79.6 candelas.
		return Value / (2.0f * UE_PI * (1.0f - CosHalfConeAngle));
	case ELightUnits::EV:
		// Each step of EV doubles the output: EV 3 gives 0.125 * 8 = 1 candela.
		return CandelasAtEV0 * FMath::Pow(2.0f, Value);
	case ELightUnits::Unitless:
	default:
		return Value / UnitlessPerCandela;
	}
}

float FromCandelas(float Candelas, ELightUnits Units, float CosHalfConeAngle)
{
	switch (Units)
	{
	case ELightUnits::Candelas:
		return Candelas;
	case ELightUnits::Lumens:
		return Candelas * 2.0f * UE_PI * (1.0f - CosHalfConeAngle);
	case ELightUnits::EV:
		// A light with no output has no exposure value; the lowest finite one stands in for it.
		return Candelas > 0.0f ? FMath::Log2(Candelas / CandelasAtEV0) : -TNumericLimits<float>::Max();
	case ELightUnits::Unitless:
	default:
		return Candelas * UnitlessPerCandela;
	}
}

float ClampCone(float CosHalfConeAngle)
{
	// A zero solid angle would divide by zero for lumens.
	return FMath::Clamp(CosHalfConeAngle, -1.0f, 1.0f - UE_KINDA_SMALL_NUMBER);
}
} // namespace

ULocalLightComponent::ULocalLightComponent()
{
	Intensity = 5000.0f;
}

void ULocalLightComponent::SetAttenuationRadius(float NewRadius)
{
	// A negative radius is stored as 0.
	AttenuationRadius = FMath::Max(NewRadius, 0.0f);
}

float ULocalLightComponent::GetUnitsConversionFactor(ELightUnits SrcUnits, ELightUnits TargetUnits, float CosHalfConeAngle)
{
	// EV is logarithmic, so no constant factor can convert it; the result is 1 and such values
	// have to go through ConvertIntensity.
	if (SrcUnits == TargetUnits || SrcUnits == ELightUnits::EV || TargetUnits == ELightUnits::EV)
	{
		return 1.0f;
	}
	const float Cone = ClampCone(CosHalfConeAngle);
	return FromCandelas(ToCandelas(1.0f, SrcUnits, Cone), TargetUnits, Cone);
}

float ULocalLightComponent::ConvertIntensity(float Value, ELightUnits SrcUnits, ELightUnits TargetUnits, float CosHalfConeAngle)
{
	if (SrcUnits == TargetUnits)
	{
		return Value;
	}
	const float Cone = ClampCone(CosHalfConeAngle);
	return FromCandelas(ToCandelas(Value, SrcUnits, Cone), TargetUnits, Cone);
}

float ULocalLightComponent::GetIntensityInCandelas() const
{
	return ToCandelas(Intensity, IntensityUnits, ClampCone(GetCosHalfConeAngleForUnits()));
}
