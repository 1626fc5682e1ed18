#include "Components/LightComponent.h"

void ULightComponent::SetLightColor(FLinearColor NewLightColor, bool bSRGB)
{
	// Nearest-value sRGB encoding: the table decode of GetLightColor followed by this gives back the same bytes,
	// which copying a light's colour through its linear form relies on.
	LightColor = bSRGB ? NewLightColor.ToFColorSRGB() : NewLightColor.ToFColor(false);
}

FLinearColor ULightComponent::GetColorTemperature() const
{
	return bUseTemperature ? FLinearColor::MakeFromColorTemperature(Temperature) : FLinearColor::White;
}

FLinearColor ULightComponent::GetColoredLightBrightness() const
{
	const FLinearColor Tint = GetLightColor() * GetColorTemperature();
	return FLinearColor(Tint.R * Intensity, Tint.G * Intensity, Tint.B * Intensity, 1.0f);
}
