/*
 * Holds the layout settings of one child in a horizontal box and passes them to its Slate slot.
 * The setters store first and then synchronize, with BoxPanelSlot doing the work on the Slate
 * side, so values set before BuildSlot are applied when it runs.
 */
#include "Components/HorizontalBoxSlot.h"

#include "BoxPanelSlot.h"

void UHorizontalBoxSlot::BuildSlot(TSharedRef<SHorizontalBox> Panel, int32 Index)
{
	SlatePanel = Panel;
	Slot = BoxPanelSlot::Build(Panel, Index, Content);
	// The new Slate slot knows nothing of the stored settings yet, so they are pushed at once.
	SynchronizeProperties();
}

void UHorizontalBoxSlot::RemoveSlot()
{
	BoxPanelSlot::Remove(SlatePanel, Slot);
}

void UHorizontalBoxSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UHorizontalBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UHorizontalBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UHorizontalBoxSlot::SetSize(FSlateChildSize InSize)
{
	Size = InSize;
	SynchronizeProperties();
}

void UHorizontalBoxSlot::SynchronizeProperties()
{
	BoxPanelSlot::Synchronize(SlatePanel, Slot, Padding, HorizontalAlignment, VerticalAlignment, Size);
}

void UHorizontalBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Slot refers to a slot of the Slate box, so it is dropped together with the reference to that
	// box.
	Slot = nullptr;
	SlatePanel.Reset();
}
