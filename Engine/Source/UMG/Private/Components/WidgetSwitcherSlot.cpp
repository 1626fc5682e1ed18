/*
 * Holds one switcher page's padding and alignment and copies them into the Slate slot. BuildSlot
 * sets up the link to the panel, and RemoveSlot or ReleaseSlateResources ends it; in between, each
 * setter pushes all the values.
 */
#include "Components/WidgetSwitcherSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UWidgetSwitcherSlot::BuildSlot(TSharedRef<SWidgetSwitcher> Panel, int32 Index)
{
	SlatePanel = Panel;
	// Slot points into storage owned by the panel; this class never deletes it.
	Slot = &Panel->AddSlot(Index);
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UWidgetSwitcherSlot::RemoveSlot()
{
	TSharedPtr<SWidgetSwitcher> Panel = SlatePanel.Pin();
	if (Panel && Slot)
	{
		// The page is looked up by the widget it holds, so this must run before Slot is cleared.
		Panel->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlatePanel.Reset();
}

void UWidgetSwitcherSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UWidgetSwitcherSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UWidgetSwitcherSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UWidgetSwitcherSlot::SynchronizeProperties()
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

void UWidgetSwitcherSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Nothing is removed from the panel here, only the references are dropped; later setters just
	// store their values until the next BuildSlot.
	Slot = nullptr;
	SlatePanel.Reset();
}
