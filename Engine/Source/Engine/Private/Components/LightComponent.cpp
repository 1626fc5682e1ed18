#include "Components/LightComponent.h"

void ULightComponent::SetLightColor(FLinearColor NewLightColor, bool bSRGB)
{
	// Nearest-value sRGB encoding: the table decode of GetLightColor followed by this gives back the same bytes,
	// which copying a light's colour through its linear form relies on.
	LightColor = bSRGB ? NewLightColor.ToFColorSRGB() : NewLightColor.ToFColor(false);
}

FSphere ULightComponent::GetBoundingSphere() const
{
	return FSphere(FVector::ZeroVector, UE_BIG_NUMBER);
}

bool ULightComponent::AffectsPoint(const FVector& Point) const
{
	const FSphere Bounds = GetBoundingSphere();
	return FVector::DistSquared(Point, Bounds.Center) <= (double)Bounds.W * (double)Bounds.W;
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
