/*
 * Sets up a light actor whose spot light component is also its root.
 */
#include "Engine/SpotLight.h"

ASpotLight::ASpotLight()
{
	SpotLightComponent = CreateDefaultSubobject<USpotLightComponent>(TEXT("LightComponent0"));
	LightComponent = SpotLightComponent.Get();
	RootComponent = SpotLightComponent.Get();
}
