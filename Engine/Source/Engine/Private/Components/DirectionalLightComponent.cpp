/*
 * Gives directional lights their starting intensity of 10 on construction.
 */
#include "Components/DirectionalLightComponent.h"

UDirectionalLightComponent::UDirectionalLightComponent()
{
	Intensity = 10.0f;
}
