/*
 * Lays children out in a grid whose cells take their size from the children, with fill
 * coefficients sharing out the space left over. ComputeDesiredCells measures columns and rows for
 * both ComputeDesiredSize and OnArrangeChildren. Arranging then passes the sizes through
 * DistributeFill, turns them into running offsets and aligns each child inside the cells it spans.
 * OnPaint draws the children in the order the arrangement gives, which is by layer.
 */
#include "Widgets/Layout/SGridPanel.h"

#include "Layout/LayoutUtils.h"

SGridPanel::SGridPanel()
	: Children(this)
{
}

void SGridPanel::Construct(const FArguments& InArgs)
{
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

SGridPanel::FSlot& SGridPanel::AddSlot(int32 Column, int32 Row, int32 Layer)
{
	FSlot* NewSlot = new FSlot(Column, Row, Layer);
	Children.Add(NewSlot);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

void SGridPanel::SetColumnFill(int32 ColumnId, const TAttribute<float>& Coefficient)
{
	// Ids outside 0 to 4096 are ignored, which also limits how far the loop below can grow the
	// array.
	if (ColumnId < 0 || ColumnId > 4096)
	{
		return;
	}
	// Skipped columns get 0, which DistributeFill treats as no fill: setting column 3 first
	// creates four entries, the first three at 0.
	while (ColFillCoefficients.Num() <= ColumnId)
	{
		ColFillCoefficients.Add(0.0f);
	}
	ColFillCoefficients[ColumnId] = Coefficient;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SGridPanel::SetRowFill(int32 RowId, const TAttribute<float>& Coefficient)
{
	if (RowId < 0 || RowId > 4096)
	{
		return;
	}
	while (RowFillCoefficients.Num() <= RowId)
	{
		RowFillCoefficients.Add(0.0f);
	}
	RowFillCoefficients[RowId] = Coefficient;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SGridPanel::ClearFill()
{
	ColFillCoefficients.Reset();
	RowFillCoefficients.Reset();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SGridPanel::ComputeDesiredCells(TArray<float>& OutColumns, TArray<float>& OutRows) const
{
	OutColumns.Reset();
	OutRows.Reset();
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		// A collapsed child neither takes space nor creates cells, so its column may not exist in
		// the result; OnArrangeChildren has to skip it as well.
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Inclusive index: column 1 with a span of 2 ends at 2 and needs three entries.
		const int32 LastColumn = Slot.GetColumn() + Slot.GetColumnSpan() - 1;
		const int32 LastRow = Slot.GetRow() + Slot.GetRowSpan() - 1;
		while (OutColumns.Num() <= LastColumn)
		{
			OutColumns.Add(0.0f);
		}
		while (OutRows.Num() <= LastRow)
		{
			OutRows.Add(0.0f);
		}
		const FVector2D Size = Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
		// What the spanned cells already give counts; the rest goes to the last of them.
		float Covered = 0.0f;
		for (int32 Column = Slot.GetColumn(); Column < LastColumn; ++Column)
		{
			Covered += OutColumns[Column];
		}
		// A child 100 wide over two columns, the first already 60, asks 40 of the second. The
		// maximum keeps a larger width set by another child.
		OutColumns[LastColumn] = FMath::Max(OutColumns[LastColumn], (float)Size.X - Covered);
		Covered = 0.0f;
		for (int32 Row = Slot.GetRow(); Row < LastRow; ++Row)
		{
			Covered += OutRows[Row];
		}
		OutRows[LastRow] = FMath::Max(OutRows[LastRow], (float)Size.Y - Covered);
	}
	// A fill column beyond the last occupied one still needs an entry, since DistributeFill only
	// walks the desired sizes.
	while (OutColumns.Num() < ColFillCoefficients.Num())
	{
		OutColumns.Add(0.0f);
	}
	while (OutRows.Num() < RowFillCoefficients.Num())
	{
		OutRows.Add(0.0f);
	}
}

// Cells with a positive coefficient give up their desired size and split what the others leave.
// Desired sizes 50, 80, 20 with coefficients 0, 1, 3 in 250 leave 200, so the result is 50, 50,
// 150. Without a positive coefficient the desired sizes come back unchanged, whatever the allotted
// size.
TArray<float> SGridPanel::DistributeFill(const TArray<float>& Desired, const TArray<TAttribute<float>>& Fill, float Allotted)
{
	TArray<float> Sizes = Desired;
	float FixedTotal = 0.0f;
	float FillTotal = 0.0f;
	for (int32 Index = 0; Index < Sizes.Num(); ++Index)
	{
		const float Coefficient = Fill.IsValidIndex(Index) ? Fill[Index].Get() : 0.0f;
		if (Coefficient > 0.0f)
		{
			FillTotal += Coefficient;
		}
		else
		{
			FixedTotal += Sizes[Index];
		}
	}
	if (FillTotal > 0.0f)
	{
		// When the fixed cells already use up the space, fill cells shrink to 0 instead of going
		// negative.
		const float Remaining = FMath::Max(0.0f, Allotted - FixedTotal);
		for (int32 Index = 0; Index < Sizes.Num(); ++Index)
		{
			const float Coefficient = Fill.IsValidIndex(Index) ? Fill[Index].Get() : 0.0f;
			if (Coefficient > 0.0f)
			{
				Sizes[Index] = Remaining * Coefficient / FillTotal;
			}
		}
	}
	return Sizes;
}

FVector2D SGridPanel::ComputeDesiredSize(float) const
{
	TArray<float> Columns;
	TArray<float> Rows;
	ComputeDesiredCells(Columns, Rows);
	// Fill is not applied here: a fill column counts with the size its children want, as the
	// allotted size is not known yet.
	FVector2D Size = FVector2D::ZeroVector;
	for (float Width : Columns)
	{
		Size.X += Width;
	}
	for (float Height : Rows)
	{
		Size.Y += Height;
	}
	return Size;
}

void SGridPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	TArray<float> DesiredColumns;
	TArray<float> DesiredRows;
	ComputeDesiredCells(DesiredColumns, DesiredRows);
	const TArray<float> Columns = DistributeFill(DesiredColumns, ColFillCoefficients, (float)AllottedGeometry.GetLocalSize().X);
	const TArray<float> Rows = DistributeFill(DesiredRows, RowFillCoefficients, (float)AllottedGeometry.GetLocalSize().Y);
	TArray<float> ColumnStarts;
	TArray<float> RowStarts;
	float Cursor = 0.0f;
	for (float Width : Columns)
	{
		ColumnStarts.Add(Cursor);
		Cursor += Width;
	}
	// One extra entry marks the far edge: widths 50 and 80 give 0, 50, 130, so a span's size is
	// the difference of two entries.
	ColumnStarts.Add(Cursor);
	Cursor = 0.0f;
	for (float Height : Rows)
	{
		RowStarts.Add(Cursor);
		Cursor += Height;
	}
	RowStarts.Add(Cursor);

	// Lower layers first, so the paint order follows the layers.
	TArray<int32> Order;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		Order.Add(Index);
	}
	// Sorts indices, leaving the children in place; stability keeps children of the same layer in
	// the order they were added.
	Order.StableSort([this](int32 A, int32 B) { return Children[A].GetLayer() < Children[B].GetLayer(); });
	for (int32 Index : Order)
	{
		const FSlot& Slot = Children[Index];
		// Collapsed is tested separately because a filter may accept it, and the offsets below may
		// have no entry for its cell.
		if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()) || Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Exclusive end here, unlike in ComputeDesiredCells: column 1 with a span of 2 reads the
		// edge at 3.
		const int32 LastColumn = FMath::Min(Slot.GetColumn() + Slot.GetColumnSpan(), ColumnStarts.Num() - 1);
		const int32 LastRow = FMath::Min(Slot.GetRow() + Slot.GetRowSpan(), RowStarts.Num() - 1);
		const FVector2D CellOrigin(ColumnStarts[Slot.GetColumn()], RowStarts[Slot.GetRow()]);
		const FVector2D CellSize(ColumnStarts[LastColumn] - CellOrigin.X, RowStarts[LastRow] - CellOrigin.Y);
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		const AlignmentArrangeResult X = AlignChildHorizontally((float)CellSize.X, (float)Desired.X, Slot.GetPadding(), Slot.GetHorizontalAlignment());
		const AlignmentArrangeResult Y = AlignChildVertically((float)CellSize.Y, (float)Desired.Y, Slot.GetPadding(), Slot.GetVerticalAlignment());
		// The nudge shifts the child after alignment and changes neither its size nor the cells.
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), CellOrigin + FVector2D(X.Offset, Y.Offset) + Slot.GetNudge(), FVector2D(X.Size, Y.Size)));
	}
}

int32 SGridPanel::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	int32 MaxLayerId = LayerId;
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		// Each child starts one layer above the highest the previous one used, so later children
		// cover earlier ones where they overlap.
		MaxLayerId = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayerId + 1, InWidgetStyle, ShouldBeEnabled(bParentEnabled));
	}
	return MaxLayerId;
}
