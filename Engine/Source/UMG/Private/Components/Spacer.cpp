/*
 * Wraps an SSpacer that takes up the stored Size; SetSize updates both the field and any live
 * spacer, and RebuildWidget passes the size at construction.
 */
#include "Components/Spacer.h"

#include "Widgets/Layout/SSpacer.h"

TSharedRef<SWidget> USpacer::RebuildWidget()
{
	MySpacer = SNew(SSpacer).Size(Size);
	return MySpacer.ToSharedRef();
}

void USpacer::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MySpacer)
	{
		MySpacer->SetSize(Size);
	}
}

void USpacer::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySpacer.Reset();
}

void USpacer::SetSize(FVector2D InSize)
{
	Size = InSize;
	if (MySpacer)
	{
		MySpacer->SetSize(Size);
	}
}
