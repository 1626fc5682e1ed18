/*
 * Holds one child's cell and alignment and copies them into the Slate slot while the grid lives.
 * Slot is a bare pointer into the grid, so the weak SlateGrid reference is what tells whether it
 * may still be used.
 */
#include "Components/UniformGridSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UUniformGridSlot::BuildSlot(TSharedRef<SUniformGridPanel> Grid)
{
	SlateGrid = Grid;
	// AddSlot takes the column before the row.
	Slot = &Grid->AddSlot(Column, Row);
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	// Must come last: it does nothing until both SlateGrid and Slot are set.
	SynchronizeProperties();
}

void UUniformGridSlot::RemoveSlot()
{
	if (TSharedPtr<SUniformGridPanel> Grid = SlateGrid.Pin(); Grid && Slot)
	{
		// Slate finds the slot by the widget it holds, not by cell.
		Grid->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlateGrid.Reset();
}

void UUniformGridSlot::SetRow(int32 InRow)
{
	// Negative rows become 0, so -3 is stored as 0; there is no upper limit.
	Row = FMath::Max(0, InRow);
	SynchronizeProperties();
}

void UUniformGridSlot::SetColumn(int32 InColumn)
{
	Column = FMath::Max(0, InColumn);
	SynchronizeProperties();
}

void UUniformGridSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UUniformGridSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UUniformGridSlot::SynchronizeProperties()
{
	if (!Slot || !SlateGrid.IsValid())
	{
		return;
	}
	Slot->SetRow(Row);
	Slot->SetColumn(Column);
	Slot->SetHorizontalAlignment(HorizontalAlignment);
	Slot->SetVerticalAlignment(VerticalAlignment);
}

void UUniformGridSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	Slot = nullptr;
	SlateGrid.Reset();
}
