/*
 * Sets up an actor whose sky light component is its root.
 */
#include "Engine/SkyLight.h"

ASkyLight::ASkyLight()
{
	LightComponent = CreateDefaultSubobject<USkyLightComponent>(TEXT("SkyLightComponent0"));
	RootComponent = LightComponent.Get();
}
