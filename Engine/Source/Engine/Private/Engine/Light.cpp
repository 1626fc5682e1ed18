/*
 * Forwards each light actor call to its light component, which holds the actual state. Without a
 * component the setters do nothing, and the getters report disabled, zero brightness and white, so
 * callers need no null check of their own.
 */
#include "Engine/Light.h"

void ALight::SetEnabled(bool bSetEnabled)
{
	if (LightComponent)
	{
		LightComponent->SetVisibility(bSetEnabled);
	}
}

bool ALight::IsEnabled() const
{
	return LightComponent && LightComponent->IsVisible();
}

void ALight::SetBrightness(float NewBrightness)
{
	if (LightComponent)
	{
		LightComponent->SetIntensity(NewBrightness);
	}
}

float ALight::GetBrightness() const
{
	return LightComponent ? LightComponent->Intensity : 0.0f;
}

void ALight::SetLightColor(FLinearColor NewLightColor)
{
	if (LightComponent)
	{
		LightComponent->SetLightColor(NewLightColor);
	}
}

FLinearColor ALight::GetLightColor() const
{
	return LightComponent ? LightComponent->GetLightColor() : FLinearColor::White;
}

void ALight::SetCastShadows(bool bNewValue)
{
	if (LightComponent)
	{
		LightComponent->SetCastShadows(bNewValue);
	}
}
