/*
 * Returns the outer angle in radians, kept above the inner: inner 40 and outer 30 give 40.001
 * degrees.
 */
#include "Components/SpotLightComponent.h"

float USpotLightComponent::GetHalfConeAngle() const
{
	const float ClampedInner = FMath::Clamp(InnerConeAngle, 0.0f, 89.0f);
	const float ClampedOuter = FMath::Clamp(OuterConeAngle, ClampedInner + 0.001f, 89.0f + 0.001f);
	return FMath::DegreesToRadians(ClampedOuter);
}
