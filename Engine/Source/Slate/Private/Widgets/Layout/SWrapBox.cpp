/*
 * Flows children one after another along the orientation and starts a new line when the wrap
 * length is exceeded or a slot demands it. ForEachPlacement does the line breaking for both
 * passes: ComputeDesiredSize takes the extent of the visited cells, and OnArrangeChildren aligns
 * the widgets inside them. The two passes also share CachedAllottedLength, which arranging writes
 * and measuring reads when bUseAllottedSize is set.
 */
#include "Widgets/Layout/SWrapBox.h"

#include "Layout/LayoutUtils.h"

SWrapBox::SWrapBox()
	: Children(this)
{
}

void SWrapBox::Construct(const FArguments& InArgs)
{
	PreferredSize = InArgs._PreferredSize;
	InnerSlotPadding = InArgs._InnerSlotPadding;
	bUseAllottedSize = InArgs._UseAllottedSize;
	Orientation = InArgs._Orientation;
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

SWrapBox::FSlot& SWrapBox::AddSlot()
{
	FSlot* NewSlot = new FSlot();
	Children.Add(NewSlot);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

SWrapBox::FSlot& SWrapBox::InsertSlot(int32 Index)
{
	FSlot* NewSlot = new FSlot();
	// Child order is flow order, so an insertion shifts the later children and can move their line
	// breaks.
	Children.Insert(NewSlot, Index);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

void SWrapBox::SetInnerSlotPadding(FVector2D InInnerSlotPadding)
{
	InnerSlotPadding = InInnerSlotPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWrapBox::SetWrapSize(TAttribute<float> InWrapSize)
{
	PreferredSize = InWrapSize;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWrapBox::SetUseAllottedSize(bool bInUseAllottedSize)
{
	bUseAllottedSize = bInUseAllottedSize;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SWrapBox::SetOrientation(EOrientation InOrientation)
{
	Orientation = InOrientation;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Visit receives the child index, the cell's offset and the cell's size. Cells are reported a
// whole line at a time, because neither the line's thickness nor the width of a filling slot is
// known until the line is complete.
void SWrapBox::ForEachPlacement(float WrapLength, TFunctionRef<void(int32, const FVector2D&, const FVector2D&)> Visit) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	// The three helpers translate between X/Y and along/across the line, so the algorithm below is
	// written once for both orientations.
	const auto Along = [bHorizontal](const FVector2D& V) { return bHorizontal ? V.X : V.Y; };
	const auto Across = [bHorizontal](const FVector2D& V) { return bHorizontal ? V.Y : V.X; };
	const auto Make = [bHorizontal](double InAlong, double InAcross) { return bHorizontal ? FVector2D(InAlong, InAcross) : FVector2D(InAcross, InAlong); };

	struct FItem
	{
		int32 Index;
		FVector2D Size;
	};
	TArray<FItem> Line;
	double LineStart = 0.0;
	double Cursor = 0.0;
	double LineThickness = 0.0;
	const double Gap = Along(InnerSlotPadding);
	const double LineGap = Across(InnerSlotPadding);

	const auto FlushLine = [&]()
	{
		if (Line.Num() == 0)
		{
			return;
		}
		// A filling slot at the end of its line takes what the line leaves.
		FItem& LastItem = Line.Last();
		const FSlot& LastSlot = Children[LastItem.Index];
		if (LastSlot.GetFillEmptySpace())
		{
			double Used = 0.0;
			for (int32 Item = 0; Item < Line.Num() - 1; ++Item)
			{
				Used += Along(Line[Item].Size) + Gap;
			}
			// With a wrap length of 100, a gap of 5, a first item of 30 and a filling item of 20,
			// Used is 35 and the last cell grows to 65. The maximum keeps an item that is already
			// too long from shrinking below its own size.
			const double Remaining = FMath::Max(WrapLength - Used, Along(LastItem.Size));
			LastItem.Size = Make(Remaining, Across(LastItem.Size));
		}
		double Position = 0.0;
		for (const FItem& Item : Line)
		{
			// Each cell gets the full thickness of the line, which gives shorter children room to
			// be aligned across it.
			const FVector2D CellSize = Make(Along(Item.Size), LineThickness);
			Visit(Item.Index, Make(Position, LineStart), CellSize);
			Position += Along(Item.Size) + Gap;
		}
		// The line gap is added after the last line too, but callers see only the visited cells,
		// so it never reaches the desired size.
		LineStart += LineThickness + LineGap;
		Line.Reset();
		Cursor = 0.0;
		LineThickness = 0.0;
	};

	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D Size = Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
		// The gap counts only between items: with the cursor at 60, a gap of 5 and an item of 40,
		// the end would be 105, which breaks a line limited to 100.
		const double NeededEnd = Cursor + (Line.Num() > 0 ? Gap : 0.0) + Along(Size);
		// The first item of a line is accepted whatever its length, so an oversized child gets a
		// line of its own. For the same reason a forced new line has no effect on the first placed
		// child.
		if (Line.Num() > 0 && (Slot.GetForceNewLine() || NeededEnd > WrapLength))
		{
			FlushLine();
		}
		// The gap is tested again because FlushLine may just have emptied the line and reset the
		// cursor.
		Cursor += (Line.Num() > 0 ? Gap : 0.0) + Along(Size);
		LineThickness = FMath::Max(LineThickness, Across(Size));
		Line.Add({ Index, Size });
	}
	FlushLine();
}

FVector2D SWrapBox::ComputeDesiredSize(float) const
{
	// Measuring uses the length recorded by the last arrange pass. While no positive length is
	// recorded, PreferredSize stands in for it.
	const float WrapLength = bUseAllottedSize && CachedAllottedLength > 0.0f ? CachedAllottedLength : PreferredSize.Get();
	FVector2D Extent = FVector2D::ZeroVector;
	ForEachPlacement(WrapLength, [&Extent](int32, const FVector2D& Offset, const FVector2D& Size) {
		Extent.X = FMath::Max(Extent.X, Offset.X + Size.X);
		Extent.Y = FMath::Max(Extent.Y, Offset.Y + Size.Y);
	});
	return Extent;
}

void SWrapBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const FVector2D Local = AllottedGeometry.GetLocalSize();
	// This must be recorded even when bUseAllottedSize is off, so that switching it on later finds
	// a length to measure with.
	CachedAllottedLength = (float)(Orientation == Orient_Horizontal ? Local.X : Local.Y);
	const float WrapLength = bUseAllottedSize ? CachedAllottedLength : PreferredSize.Get();
	ForEachPlacement(WrapLength, [&](int32 Index, const FVector2D& Offset, const FVector2D& CellSize) {
		const FSlot& Slot = Children[Index];
		if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
		{
			return;
		}
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		const AlignmentArrangeResult X = AlignChildHorizontally((float)CellSize.X, (float)Desired.X, Slot.GetPadding(), Slot.GetHorizontalAlignment());
		const AlignmentArrangeResult Y = AlignChildVertically((float)CellSize.Y, (float)Desired.Y, Slot.GetPadding(), Slot.GetVerticalAlignment());
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), Offset + FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
	});
}
