/*
 * Ties one child widget to a Slate scroll box slot. BuildSlot adds the slot, and later setters
 * store a value and push it through SynchronizeProperties. Before BuildSlot or after removal the
 * values are only stored, to be applied by the next build.
 */
#include "Components/ScrollBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UScrollBoxSlot::BuildSlot(TSharedRef<SScrollBox> Panel, int32 Index)
{
	SlatePanel = Panel;
	Slot = &Panel->AddSlot();
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UScrollBoxSlot::RemoveSlot()
{
	TSharedPtr<SScrollBox> Panel = SlatePanel.Pin();
	if (Panel && Slot)
	{
		// Removal is keyed by the widget held in the slot, so this must run before the pointers
		// are cleared.
		Panel->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlatePanel.Reset();
}

void UScrollBoxSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UScrollBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UScrollBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UScrollBoxSlot::SynchronizeProperties()
{
	// The Slate slot is only valid while the panel that owns it lives.
	if (!Slot || !SlatePanel.IsValid())
	{
		return;
	}
	Slot->SetPadding(Padding);
	Slot->SetHorizontalAlignment(HorizontalAlignment);
	Slot->SetVerticalAlignment(VerticalAlignment);
}

void UScrollBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	Slot = nullptr;
	SlatePanel.Reset();
}
