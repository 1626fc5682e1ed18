/*
 * Lays out children in rows and columns through an SGridPanel. Each UGridSlot carries its own cell
 * settings and builds its part of the Slate grid, while the panel keeps the fill coefficients by
 * index. Slots added before RebuildWidget wait in Slots and are built there; later ones are built
 * in OnSlotAdded.
 */
#include "Components/GridPanel.h"

namespace
{
	// A hostile layout must not make the fill tables huge.
	constexpr int32 MaxFillEntries = 4096;
}

UGridPanel::UGridPanel()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

UGridSlot* UGridPanel::AddChildToGrid(UWidget* Content, int32 InRow, int32 InColumn)
{
	UGridSlot* GridSlot = Cast<UGridSlot>(AddChild(Content));
	if (GridSlot)
	{
		// The setters run after AddChild, so a slot already built in a live grid is moved to its
		// cell by its SynchronizeProperties.
		GridSlot->SetRow(InRow);
		GridSlot->SetColumn(InColumn);
	}
	return GridSlot;
}

TSharedRef<SWidget> UGridPanel::RebuildWidget()
{
	MyGridPanel = SNew(SGridPanel);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UGridSlot* TypedSlot = Cast<UGridSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyGridPanel.ToSharedRef());
		}
	}
	return MyGridPanel.ToSharedRef();
}

void UGridPanel::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (!MyGridPanel)
	{
		return;
	}
	// Clearing first drops coefficients whose index is no longer in the arrays.
	MyGridPanel->ClearFill();
	for (int32 Index = 0; Index < ColumnFill.Num() && Index < MaxFillEntries; ++Index)
	{
		MyGridPanel->SetColumnFill(Index, ColumnFill[Index]);
	}
	for (int32 Index = 0; Index < RowFill.Num() && Index < MaxFillEntries; ++Index)
	{
		MyGridPanel->SetRowFill(Index, RowFill[Index]);
	}
}

void UGridPanel::SetColumnFill(int32 ColumnIndex, float Coefficient)
{
	if (ColumnIndex < 0 || ColumnIndex >= MaxFillEntries)
	{
		return;
	}
	// Gaps are filled with 0: setting column 2 on an empty array gives 0, 0, Coefficient. The
	// range check has to come first, as it bounds this growth to 4096 entries.
	while (ColumnFill.Num() <= ColumnIndex)
	{
		ColumnFill.Add(0.0f);
	}
	ColumnFill[ColumnIndex] = Coefficient;
	SynchronizeProperties();
}

void UGridPanel::SetRowFill(int32 RowIndex, float Coefficient)
{
	if (RowIndex < 0 || RowIndex >= MaxFillEntries)
	{
		return;
	}
	while (RowFill.Num() <= RowIndex)
	{
		RowFill.Add(0.0f);
	}
	RowFill[RowIndex] = Coefficient;
	SynchronizeProperties();
}

void UGridPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UGridSlot* TypedSlot = Cast<UGridSlot>(InSlot); TypedSlot && MyGridPanel)
	{
		TypedSlot->BuildSlot(MyGridPanel.ToSharedRef());
	}
}

void UGridPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UGridSlot* TypedSlot = Cast<UGridSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UGridPanel::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyGridPanel.Reset();
}
