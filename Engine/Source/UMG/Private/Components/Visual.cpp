#include "Components/Visual.h"

void UVisual::BeginDestroy()
{
	// Children may be collected in the same pass, so only this object's own resources are let go.
	ReleaseSlateResources(false);
	Super::BeginDestroy();
}
