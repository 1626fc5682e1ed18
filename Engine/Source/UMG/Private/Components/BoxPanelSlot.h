#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Layout/Margin.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SNullWidget.h"

// What the horizontal and vertical box slots do alike: both hold an SBoxPanel slot, whichever way the box runs.
namespace BoxPanelSlot
{
	template <typename TPanel>
	SBoxPanel::FSlot* Build(const TSharedRef<TPanel>& Panel, int32 Index, UWidget* Content)
	{
		SBoxPanel::FSlot* Slot = Index == INDEX_NONE || Index >= Panel->NumSlots() ? &Panel->AddSlot() : &Panel->InsertSlot(Index);
		(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
		return Slot;
	}

	template <typename TPanel>
	void Remove(TWeakPtr<TPanel>& SlatePanel, SBoxPanel::FSlot*& Slot)
	{
		TSharedPtr<TPanel> Panel = SlatePanel.Pin();
		if (Panel && Slot)
		{
			Panel->RemoveSlot(Slot->GetWidget());
		}
		Slot = nullptr;
		SlatePanel.Reset();
	}

	// The Slate slot is only valid while the panel that owns it lives.
	template <typename TPanel>
	void Synchronize(const TWeakPtr<TPanel>& SlatePanel, SBoxPanel::FSlot* Slot, const FMargin& Padding, EHorizontalAlignment HorizontalAlignment, EVerticalAlignment VerticalAlignment,
					 const FSlateChildSize& Size)
	{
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
}
