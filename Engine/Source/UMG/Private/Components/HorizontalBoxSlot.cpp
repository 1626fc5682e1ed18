#include "Components/HorizontalBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UHorizontalBoxSlot::BuildSlot(TSharedRef<SHorizontalBox> Panel, int32 Index)
{
	SlatePanel = Panel;
	Slot = Index == INDEX_NONE || Index >= Panel->NumSlots() ? &Panel->AddSlot() : &Panel->InsertSlot(Index);
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UHorizontalBoxSlot::RemoveSlot()
{
	TSharedPtr<SHorizontalBox> Panel = SlatePanel.Pin();
	if (Panel && Slot)
	{
		Panel->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlatePanel.Reset();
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
	// The Slate slot is only valid while the panel that owns it lives.
	if (!Slot || !SlatePanel.IsValid())
	{
		return;
	}
	Slot->SetPadding(Padding);
	Slot->SetHorizontalAlignment(HorizontalAlignment);
	Slot->SetVerticalAlignment(VerticalAlignment);
	if (Size.SizeRule == ESlateSizeRule::Fill)
	{
		Slot->SetFillWidth(Size.Value);
	}
	else
	{
		Slot->SetAutoWidth();
	}
}

void UHorizontalBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	Slot = nullptr;
	SlatePanel.Reset();
}
