/*
 * Lays children out in a grid whose cells all share one size. The grid's extent is not stored:
 * both the measuring and the arranging pass work it out again from the children that are not
 * collapsed. Measuring makes the cell as large as the largest padded child or the configured
 * minimum, while arranging divides the allotted size evenly and aligns each child inside its cell.
 */
#include "Widgets/Layout/SUniformGridPanel.h"

#include "Layout/LayoutUtils.h"

SUniformGridPanel::SUniformGridPanel()
	: Children(this)
{
}

void SUniformGridPanel::Construct(const FArguments& InArgs)
{
	SlotPadding = InArgs._SlotPadding;
	MinDesiredSlotWidth = InArgs._MinDesiredSlotWidth;
	MinDesiredSlotHeight = InArgs._MinDesiredSlotHeight;
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

SUniformGridPanel::FSlot& SUniformGridPanel::AddSlot(int32 Column, int32 Row)
{
	FSlot* NewSlot = new FSlot(Column, Row);
	Children.Add(NewSlot);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

void SUniformGridPanel::SetSlotPadding(TAttribute<FMargin> InSlotPadding)
{
	SlotPadding = InSlotPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SUniformGridPanel::SetMinDesiredSlotWidth(TAttribute<float> InMinDesiredSlotWidth)
{
	MinDesiredSlotWidth = InMinDesiredSlotWidth;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SUniformGridPanel::SetMinDesiredSlotHeight(TAttribute<float> InMinDesiredSlotHeight)
{
	MinDesiredSlotHeight = InMinDesiredSlotHeight;
	Invalidate(EInvalidateWidgetReason::Layout);
}

FIntPoint SUniformGridPanel::GetGridSize() const
{
	FIntPoint Size(0, 0);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
		{
			// Columns and rows count from zero, so the extent is the highest index plus one: a
			// lone child at column 2, row 0 makes a 3 by 1 grid whose first two cells stay empty.
			Size.X = FMath::Max(Size.X, Slot.GetColumn() + 1);
			Size.Y = FMath::Max(Size.Y, Slot.GetRow() + 1);
		}
	}
	return Size;
}

FVector2D SUniformGridPanel::ComputeDesiredSize(float) const
{
	const FMargin Padding = SlotPadding.Get();
	// The minimums apply to the cell with its padding included: a child 40 wide with 4 of padding
	// on each side needs 48, so a minimum of 50 wins.
	FVector2D Cell(MinDesiredSlotWidth.Get(), MinDesiredSlotHeight.Get());
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
		{
			const FVector2D ChildSize = Slot.GetWidget()->GetDesiredSize() + Padding.GetDesiredSize();
			Cell.X = FMath::Max(Cell.X, ChildSize.X);
			Cell.Y = FMath::Max(Cell.Y, ChildSize.Y);
		}
	}
	const FIntPoint Grid = GetGridSize();
	return FVector2D(Cell.X * Grid.X, Cell.Y * Grid.Y);
}

void SUniformGridPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FIntPoint Grid = GetGridSize();
	// A grid without children that count has no cells, and the division below would divide by
	// zero.
	if (Grid.X == 0 || Grid.Y == 0)
	{
		return;
	}
	const FVector2D Cell = AllottedGeometry.GetLocalSize() / FVector2D(Grid.X, Grid.Y);
	const FMargin Padding = SlotPadding.Get();
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
		{
			continue;
		}
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		const AlignmentArrangeResult X = AlignChildHorizontally((float)Cell.X, (float)Desired.X, Padding, Slot.GetHorizontalAlignment());
		const AlignmentArrangeResult Y = AlignChildVertically((float)Cell.Y, (float)Desired.Y, Padding, Slot.GetVerticalAlignment());
		// The origin depends on nothing but the slot's column and row, so children sharing both
		// overlap.
		const FVector2D CellOrigin(Cell.X * Slot.GetColumn(), Cell.Y * Slot.GetRow());
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), CellOrigin + FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
	}
}
