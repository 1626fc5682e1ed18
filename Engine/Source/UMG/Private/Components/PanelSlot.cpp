/*
 * Passes resource release down to the child on request, and reports whether the parent has a live
 * Slate widget.
 */
#include "Components/PanelSlot.h"

#include "Components/PanelWidget.h"
#include "Components/Widget.h"

void UPanelSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	if (bReleaseChildren && Content)
	{
		Content->ReleaseSlateResources(bReleaseChildren);
	}
}

bool UPanelSlot::IsSlotBuilt() const
{
	return Parent && Parent->GetCachedWidget().IsValid();
}
