/*
 * Stores the shadow flag as 0 or 1, nothing more.
 */
#include "Components/LightComponentBase.h"

void ULightComponentBase::SetCastShadows(bool bNewValue)
{
	CastShadows = bNewValue ? 1 : 0;
}
