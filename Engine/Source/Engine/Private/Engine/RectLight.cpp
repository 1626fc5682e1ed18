/*
 * Sets up a light actor whose rect light component is also its root.
 */
#include "Engine/RectLight.h"

ARectLight::ARectLight()
{
	RectLightComponent = CreateDefaultSubobject<URectLightComponent>(TEXT("LightComponent0"));
	LightComponent = RectLightComponent.Get();
	RootComponent = RectLightComponent.Get();
}
