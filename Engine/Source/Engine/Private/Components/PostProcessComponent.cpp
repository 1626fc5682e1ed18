/*
 * Post-process settings contribute only while enabled, active and weighted above zero.
 */
#include "Components/PostProcessComponent.h"

bool UPostProcessComponent::IsContributing() const
{
	return bEnabled && IsActive() && BlendWeight > 0.0f;
}
