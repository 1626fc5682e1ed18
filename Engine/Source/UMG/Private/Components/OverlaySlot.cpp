/*
 * Ties one child to a slot inside an SOverlay and pushes padding and alignment to it. Slot is a
 * raw pointer into the panel and SlatePanel a weak one, so the two are set together in BuildSlot
 * and cleared together.
 */
#include "Components/OverlaySlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UOverlaySlot::BuildSlot(TSharedRef<SOverlay> Panel, int32 Index)
{
	SlatePanel = Panel;
	Slot = &Panel->AddSlot();
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	// Applies padding and alignment that were set before the Slate slot existed.
	SynchronizeProperties();
}

void UOverlaySlot::RemoveSlot()
{
	// Pinning keeps the panel alive while Slot is dereferenced.
	TSharedPtr<SOverlay> Panel = SlatePanel.Pin();
	if (Panel && Slot)
	{
		Panel->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlatePanel.Reset();
}

void UOverlaySlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UOverlaySlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UOverlaySlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UOverlaySlot::SynchronizeProperties()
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

void UOverlaySlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Forgets the Slate slot without removing it from the panel.
	Slot = nullptr;
	SlatePanel.Reset();
}
