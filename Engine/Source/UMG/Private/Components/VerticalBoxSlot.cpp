#include "Components/VerticalBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UVerticalBoxSlot::BuildSlot(TSharedRef<SVerticalBox> Panel, int32 Index)
{
	SlatePanel = Panel;
	Slot = Index == INDEX_NONE || Index >= Panel->NumSlots() ? &Panel->AddSlot() : &Panel->InsertSlot(Index);
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UVerticalBoxSlot::RemoveSlot()
{
	TSharedPtr<SVerticalBox> Panel = SlatePanel.Pin();
	if (Panel && Slot)
	{
		Panel->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlatePanel.Reset();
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

void UVerticalBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	Slot = nullptr;
	SlatePanel.Reset();
}
