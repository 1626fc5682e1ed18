#include "Widgets/Views/STableViewBase.h"

STableViewBase::STableViewBase()
	: Rows(this)
{
	Clipping = EWidgetClipping::ClipToBounds;
}

void STableViewBase::SetScrollOffset(double InScrollOffset)
{
	const int32 NumItems = GetNumItemsBeingObserved();
	const double Clamped = FMath::Clamp(InScrollOffset, 0.0, FMath::Max(0.0, FMath::Min(GetMaxScrollOffset(), (double)NumItems)));
	if (Clamped != ScrollOffset)
	{
		ScrollOffset = Clamped;
		bItemsNeedRefresh = true;
		Invalidate(EInvalidateWidgetReason::Layout);
		NotifyScrolled();
	}
}

double STableViewBase::GetMaxScrollOffset() const
{
	const int32 NumItems = GetNumItemsBeingObserved();
	const int32 PerLine = FMath::Max(1, GetNumItemsPerLine());
	const int32 NumLines = (NumItems + PerLine - 1) / PerLine;
	if (AverageLineHeight <= 0.0)
	{
		// Nothing measured yet: any item may come first.
		return FMath::Max(0, NumItems - 1);
	}
	const double VisibleLines = LastViewHeight / AverageLineHeight;
	return FMath::Max(0.0, (NumLines - VisibleLines) * PerLine);
}

void STableViewBase::NotifyScrolled()
{
	OnTableViewScrolled.ExecuteIfBound(ScrollOffset);
}

void STableViewBase::RequestListRefresh()
{
	bItemsNeedRefresh = true;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STableViewBase::RebuildList()
{
	ReGenerateItems(GetCachedGeometry());
	bItemsNeedRefresh = false;
	LastGeneratedSize = GetCachedGeometry().GetLocalSize();
	LastGeneratedOffset = ScrollOffset;
}

void STableViewBase::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	if (bItemsNeedRefresh || AllottedGeometry.GetLocalSize() != LastGeneratedSize || LastGeneratedOffset != ScrollOffset)
	{
		ReGenerateItems(AllottedGeometry);
		bItemsNeedRefresh = false;
		LastGeneratedSize = AllottedGeometry.GetLocalSize();
		LastGeneratedOffset = ScrollOffset;
	}
}

FReply STableViewBase::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const double Before = ScrollOffset;
	const double LineHeight = AverageLineHeight > 0.0 ? AverageLineHeight : 1.0;
	const double ItemsPerPixel = FMath::Max(1, GetNumItemsPerLine()) / LineHeight;
	SetScrollOffset(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollMultiplier * ItemsPerPixel);
	const bool bScrolled = ScrollOffset != Before;
	if (ConsumeMouseWheel == EConsumeMouseWheel::Always || (ConsumeMouseWheel == EConsumeMouseWheel::WhenScrollingPossible && bScrolled))
	{
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

void STableViewBase::AddRowSlot(const TSharedRef<SWidget>& RowWidget, const FVector2D& Offset, const FVector2D& Size)
{
	FSlot* NewSlot = new FSlot();
	NewSlot->AttachWidget(RowWidget);
	NewSlot->Offset = Offset;
	NewSlot->Size = Size;
	Rows.Add(NewSlot);
}

void STableViewBase::NoteGeneratedLines(int32 NumLines, double TotalLineHeight, double ViewHeight)
{
	LastViewHeight = ViewHeight;
	if (NumLines > 0 && TotalLineHeight > 0.0)
	{
		AverageLineHeight = TotalLineHeight / NumLines;
	}
}

FVector2D STableViewBase::ComputeDesiredSize(float) const
{
	FVector2D Size(0, 0);
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		const FSlot& Slot = Rows[Index];
		Size.X = FMath::Max(Size.X, Slot.Offset.X + Slot.GetWidget()->GetDesiredSize().X);
		Size.Y = FMath::Max(Size.Y, Slot.Offset.Y + Slot.Size.Y);
	}
	return Size;
}

void STableViewBase::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	for (int32 Index = 0; Index < Rows.Num(); ++Index)
	{
		const FSlot& Slot = Rows[Index];
		const TSharedRef<SWidget>& Widget = Slot.GetWidget();
		if (ArrangedChildren.Accepts(Widget->GetVisibility()))
		{
			ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Widget, Slot.Offset, Slot.Size));
		}
	}
}
