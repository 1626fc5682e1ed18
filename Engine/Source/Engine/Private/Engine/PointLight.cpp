/*
 * Sets up a light actor whose point light component is also its root.
 */
#include "Engine/PointLight.h"

APointLight::APointLight()
{
	PointLightComponent = CreateDefaultSubobject<UPointLightComponent>(TEXT("LightComponent0"));
	LightComponent = PointLightComponent.Get();
	RootComponent = PointLightComponent.Get();
}
