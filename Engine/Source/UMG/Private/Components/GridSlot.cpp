/*
 * Ties one child of a grid panel to its cell in the Slate grid. BuildSlot makes the Slate slot,
 * the setters store a value and push it through SynchronizeProperties, and RemoveSlot or
 * ReleaseSlateResources cuts the tie. Slot is a raw pointer into the grid, so later use is guarded
 * by the weak SlateGrid.
 */
#include "Components/GridSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UGridSlot::BuildSlot(TSharedRef<SGridPanel> Grid)
{
	SlateGrid = Grid;
	// AddSlot takes the column before the row.
	Slot = &Grid->AddSlot(Column, Row, Layer);
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UGridSlot::RemoveSlot()
{
	// Pin keeps the grid alive during the removal. If the grid is already gone, there is nothing
	// to remove and just the pointers are cleared.
	if (TSharedPtr<SGridPanel> Grid = SlateGrid.Pin(); Grid && Slot)
	{
		Grid->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlateGrid.Reset();
}

// Defines one setter; Clamp is an expression over the In-prefixed parameter. SetRow(-3) stores 0
// and SetRowSpan(0) stores 1, since a span covers at least one cell.
#define UMG_GRIDSLOT_SETTER(Name, Type, Clamp)     \
	void UGridSlot::Set##Name(Type In##Name)       \
	{                                              \
		Name = Clamp;                              \
		SynchronizeProperties();                   \
	}

UMG_GRIDSLOT_SETTER(Padding, FMargin, InPadding)
UMG_GRIDSLOT_SETTER(Row, int32, FMath::Max(0, InRow))
UMG_GRIDSLOT_SETTER(RowSpan, int32, FMath::Max(1, InRowSpan))
UMG_GRIDSLOT_SETTER(Column, int32, FMath::Max(0, InColumn))
UMG_GRIDSLOT_SETTER(ColumnSpan, int32, FMath::Max(1, InColumnSpan))
UMG_GRIDSLOT_SETTER(Layer, int32, InLayer)
UMG_GRIDSLOT_SETTER(Nudge, FVector2D, InNudge)
UMG_GRIDSLOT_SETTER(HorizontalAlignment, EHorizontalAlignment, InHorizontalAlignment)
UMG_GRIDSLOT_SETTER(VerticalAlignment, EVerticalAlignment, InVerticalAlignment)

void UGridSlot::SynchronizeProperties()
{
	if (!Slot || !SlateGrid.IsValid())
	{
		return;
	}
	Slot->SetPadding(Padding);
	Slot->SetHorizontalAlignment(HorizontalAlignment);
	Slot->SetVerticalAlignment(VerticalAlignment);
	Slot->SetRow(Row);
	Slot->SetRowSpan(RowSpan);
	Slot->SetColumn(Column);
	Slot->SetColumnSpan(ColumnSpan);
	Slot->SetLayer(Layer);
	Slot->SetNudge(Nudge);
}

void UGridSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	Slot = nullptr;
	SlateGrid.Reset();
}
