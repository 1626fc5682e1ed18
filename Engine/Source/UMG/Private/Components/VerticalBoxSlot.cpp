/*
 * Stores one vertical box child's layout values and hands the Slate work to the BoxPanelSlot
 * helpers. Each setter stores its value and then synchronizes all of them.
 */
#include "Components/VerticalBoxSlot.h"

#include "BoxPanelSlot.h"

void UVerticalBoxSlot::BuildSlot(TSharedRef<SVerticalBox> Panel, int32 Index)
{
	SlatePanel = Panel;
	// SynchronizeProperties passes both SlatePanel and Slot to the helper, so both are assigned
	// before it is called.
	Slot = BoxPanelSlot::Build(Panel, Index, Content);
	SynchronizeProperties();
}

void UVerticalBoxSlot::RemoveSlot()
{
	BoxPanelSlot::Remove(SlatePanel, Slot);
}

void UVerticalBoxSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UVerticalBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UVerticalBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UVerticalBoxSlot::SetSize(FSlateChildSize InSize)
{
	Size = InSize;
	SynchronizeProperties();
}

void UVerticalBoxSlot::SynchronizeProperties()
{
	BoxPanelSlot::Synchronize(SlatePanel, Slot, Padding, HorizontalAlignment, VerticalAlignment, Size);
}

void UVerticalBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The Slate slot belongs to the panel, so the pointer is dropped together with the panel
	// reference and never deleted here.
	Slot = nullptr;
	SlatePanel.Reset();
}
