/*
 * Lays out children in a grid of equal cells and mirrors its properties into a SUniformGridPanel.
 * The properties here outlive the Slate panel: setters store first and then push, so values set
 * before the panel exists are applied once it is built. Slots build and remove their own Slate
 * counterparts when this class tells them to.
 */
#include "Components/UniformGridPanel.h"

UUniformGridPanel::UUniformGridPanel()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

UUniformGridSlot* UUniformGridPanel::AddChildToUniformGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	UUniformGridSlot* GridSlot = Cast<UUniformGridSlot>(AddChild(Content));
	// A failed add or another slot type gives null, and the cell is then not set.
	if (GridSlot)
	{
		// The slot may already be in the Slate grid by now; its setters move it to the requested
		// cell.
		GridSlot->SetRow(InRow);
		GridSlot->SetColumn(InColumn);
	}
	return GridSlot;
}

TSharedRef<SWidget> UUniformGridPanel::RebuildWidget()
{
	MyUniformGridPanel = SNew(SUniformGridPanel);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		// The cast also skips null entries.
		if (UUniformGridSlot* TypedSlot = Cast<UUniformGridSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyUniformGridPanel.ToSharedRef());
		}
	}
	return MyUniformGridPanel.ToSharedRef();
}

void UUniformGridPanel::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// RebuildWidget sets none of these values; TakeWidget calls this right after it to fill them
	// in.
	if (MyUniformGridPanel)
	{
		MyUniformGridPanel->SetSlotPadding(SlotPadding);
		MyUniformGridPanel->SetMinDesiredSlotWidth(MinDesiredSlotWidth);
		MyUniformGridPanel->SetMinDesiredSlotHeight(MinDesiredSlotHeight);
	}
}

void UUniformGridPanel::SetSlotPadding(FMargin InSlotPadding)
{
	SlotPadding = InSlotPadding;
	SynchronizeProperties();
}

void UUniformGridPanel::SetMinDesiredSlotWidth(float InMinDesiredSlotWidth)
{
	MinDesiredSlotWidth = InMinDesiredSlotWidth;
	SynchronizeProperties();
}

void UUniformGridPanel::SetMinDesiredSlotHeight(float InMinDesiredSlotHeight)
{
	MinDesiredSlotHeight = InMinDesiredSlotHeight;
	SynchronizeProperties();
}

void UUniformGridPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UUniformGridSlot* TypedSlot = Cast<UUniformGridSlot>(InSlot); TypedSlot && MyUniformGridPanel)
	{
		TypedSlot->BuildSlot(MyUniformGridPanel.ToSharedRef());
	}
}

void UUniformGridPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	// Runs even without a Slate panel, because RemoveSlot also clears the slot's own references.
	if (UUniformGridSlot* TypedSlot = Cast<UUniformGridSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UUniformGridPanel::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyUniformGridPanel.Reset();
}
