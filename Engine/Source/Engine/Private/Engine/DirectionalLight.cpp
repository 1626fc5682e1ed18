/*
 * Builds the directional light actor around one component, shared by three member pointers.
 */
#include "Engine/DirectionalLight.h"

ADirectionalLight::ADirectionalLight()
{
	DirectionalLightComponent = CreateDefaultSubobject<UDirectionalLightComponent>(TEXT("LightComponent0"));
	LightComponent = DirectionalLightComponent.Get();
	RootComponent = DirectionalLightComponent.Get();
}
