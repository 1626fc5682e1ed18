/*
 * Hosts the generated rows of a scrolling list together with its scroll bar. ScrollOffset counts
 * items, fractions included, and is converted to lines and pixels through the items per line and
 * AverageLineHeight. Scrolling and refresh requests only mark the view; Tick then calls
 * GenerateForSize, which runs ReGenerateItems for the width the bar leaves free. AddRowSlot stores
 * rows with their placement, and NoteGeneratedLines stores the measurements behind the thumb, the
 * scroll limit and the bar's visibility. Arranging and painting then use the stored rows.
 */
#include "Widgets/Views/STableViewBase.h"

#include "Rendering/DrawElements.h"

// The view presents its rows followed by its own bar as one child list. An external bar is left
// out because it belongs to another parent.
int32 STableViewBase::FTableViewChildren::Num() const
{
	return View->Rows.Num() + (View->ScrollBar && !View->bIsUsingExternalScrollbar ? 1 : 0);
}

TSharedRef<SWidget> STableViewBase::FTableViewChildren::GetChildAt(int32 Index)
{
	// The index just past the rows stands for the bar. Num counts that index only when a bar
	// exists, which ToSharedRef relies on.
	return Index < View->Rows.Num() ? View->Rows.GetChildAt(Index) : StaticCastSharedRef<SWidget>(View->ScrollBar.ToSharedRef());
}

TSharedRef<const SWidget> STableViewBase::FTableViewChildren::GetChildAt(int32 Index) const
{
	return Index < View->Rows.Num() ? View->Rows.GetChildAt(Index) : StaticCastSharedRef<const SWidget>(View->ScrollBar.ToSharedRef());
}

STableViewBase::STableViewBase()
	: Rows(this), AllChildren(this)
{
	// Rows that reach past the view's edges are cut off there.
	Clipping = EWidgetClipping::ClipToBounds;
	// A view made without its typed Construct still gets a working bar.
	ScrollBar = SNew(SScrollBar);
	// CreateRaw stores a bare pointer to this view and does not keep it alive, so the binding has
	// to be cleared wherever the view lets go of a bar: in the destructor and on the switch to an
	// external one.
	ScrollBar->SetOnUserScrolled(FOnUserScrolled::CreateRaw(this, &STableViewBase::ScrollBar_OnUserScrolled));
	ScrollBar->SetVisibility(ScrollbarDisabledVisibility);
}

STableViewBase::~STableViewBase()
{
	// Whoever still holds the bar (an external one, or someone who asked for ours) must not reach a gone view.
	if (ScrollBar)
	{
		ScrollBar->SetOnUserScrolled(FOnUserScrolled());
	}
}

void STableViewBase::ConstructScrollBar(const FScrollBarStyle* InStyle, const TSharedPtr<SScrollBar>& InExternalScrollbar, EVisibility InVisibility, EVisibility InDisabledVisibility,
										const FMargin& InPadding)
{
	ScrollbarVisibility = InVisibility;
	ScrollbarDisabledVisibility = InDisabledVisibility;
	ScrollbarPadding = InPadding;
	if (InExternalScrollbar)
	{
		// The owner places and shows an external bar; the view only drives its thumb and hears its drags.
		ScrollBar->SetOnUserScrolled(FOnUserScrolled());
		ScrollBar = InExternalScrollbar;
		bIsUsingExternalScrollbar = true;
		ScrollBar->SetOnUserScrolled(FOnUserScrolled::CreateRaw(this, &STableViewBase::ScrollBar_OnUserScrolled));
	}
	else
	{
		ScrollBar->SetStyle(InStyle);
		ScrollBar->SetVisibility(ScrollbarDisabledVisibility);
	}
	UpdateScrollBar();
}

void STableViewBase::SetScrollbarVisibility(EVisibility InVisibility)
{
	ScrollbarVisibility = InVisibility;
	UpdateScrollBar();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STableViewBase::SetScrollbarDisabledVisibility(EVisibility InVisibility)
{
	ScrollbarDisabledVisibility = InVisibility;
	UpdateScrollBar();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STableViewBase::SetScrollbarPadding(const FMargin& InPadding)
{
	ScrollbarPadding = InPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void STableViewBase::SetScrollBarStyle(const FScrollBarStyle* InStyle)
{
	if (!bIsUsingExternalScrollbar)
	{
		ScrollBar->SetStyle(InStyle);
	}
	Invalidate(EInvalidateWidgetReason::Layout);
}

bool STableViewBase::IsScrollbarNeeded() const
{
	// Before the first measurement the answer is no. The small tolerance keeps rounding errors
	// from showing a bar when the content just fits.
	return AverageLineHeight > 0.0 && GetMaxScrollOffset() > UE_KINDA_SMALL_NUMBER;
}

FVector2D STableViewBase::GetListPanelSize(const FVector2D& ViewSize) const
{
	// A hidden bar still takes its width; only a collapsed or external one leaves the whole view
	// to the rows.
	if (bIsUsingExternalScrollbar || !ScrollBar || ScrollBar->GetVisibility() == EVisibility::Collapsed)
	{
		return ViewSize;
	}
	const double Taken = ScrollBar->GetBarSize().X + ScrollbarPadding.GetTotalSpaceAlong<Orient_Horizontal>();
	return FVector2D(FMath::Max(0.0, ViewSize.X - Taken), ViewSize.Y);
}

// Updates the thumb and the bar's visibility. It returns true only when the bar starts or stops
// taking width, which tells the caller that the rows must be generated again.
bool STableViewBase::UpdateScrollBar()
{
	if (!ScrollBar)
	{
		return false;
	}
	const int32 PerLine = FMath::Max(1, GetNumItemsPerLine());
	// Rounds up so that a partly filled last line counts: 10 items at 3 per line make 4 lines.
	const int32 NumLines = (GetNumItemsBeingObserved() + PerLine - 1) / PerLine;
	if (NumLines > 0 && AverageLineHeight > 0.0)
	{
		const double VisibleLines = LastViewHeight / AverageLineHeight;
		// With those 4 lines, an offset of 6 items is 2 lines, so the thumb starts at 0.5. A view
		// 200 high with lines of 100 shows 2 lines, so the thumb covers 0.5 of the track.
		ScrollBar->SetState(float((ScrollOffset / PerLine) / NumLines), float(FMath::Min(1.0, VisibleLines / NumLines)));
	}
	else
	{
		ScrollBar->SetState(0.0f, 1.0f);
	}
	if (bIsUsingExternalScrollbar)
	{
		return false;
	}
	EVisibility Wanted = ScrollbarVisibility;
	// An explicit Collapsed or Hidden is always honoured. Other settings give way to the disabled
	// visibility when there is nothing to scroll, unless the bar asks to be shown at all times.
	if (Wanted != EVisibility::Collapsed && Wanted != EVisibility::Hidden && !IsScrollbarNeeded() && !ScrollBar->AlwaysShowScrollbar())
	{
		Wanted = ScrollbarDisabledVisibility;
	}
	const bool bTookSpace = ScrollBar->GetVisibility() != EVisibility::Collapsed;
	if (ScrollBar->GetVisibility() != Wanted)
	{
		ScrollBar->SetVisibility(Wanted);
		Invalidate(EInvalidateWidgetReason::Layout);
	}
	// Going from visible to hidden returns false, since the width taken stays the same.
	return bTookSpace != (Wanted != EVisibility::Collapsed);
}

void STableViewBase::ScrollBar_OnUserScrolled(float InScrollOffsetFraction)
{
	const int32 PerLine = FMath::Max(1, GetNumItemsPerLine());
	const int32 NumLines = (GetNumItemsBeingObserved() + PerLine - 1) / PerLine;
	// This reverses the fraction given to SetState: 0.5 of 4 lines at 3 per line is item offset 6.
	SetScrollOffset(double(InScrollOffsetFraction) * NumLines * PerLine);
}

void STableViewBase::SetScrollOffset(double InScrollOffset)
{
	const int32 NumItems = GetNumItemsBeingObserved();
	// The item count is a second limit because the maximum is counted in whole lines: 10 items at
	// 3 per line in a view of zero height would otherwise allow 12.
	const double Clamped = FMath::Clamp(InScrollOffset, 0.0, FMath::Max(0.0, FMath::Min(GetMaxScrollOffset(), (double)NumItems)));
	if (Clamped != ScrollOffset)
	{
		ScrollOffset = Clamped;
		// The rows are not rebuilt here; the flag makes the next Tick do it, so several scrolls
		// within a frame cost one generation. The result of UpdateScrollBar can be ignored for the
		// same reason.
		bItemsNeedRefresh = true;
		Invalidate(EInvalidateWidgetReason::Layout);
		UpdateScrollBar();
		// Listeners are told last, when the offset and thumb already agree, and only if the
		// clamped offset really changed.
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
	// The last line ends up at the bottom of the view: 4 lines with 2 visible at 3 per line give a
	// maximum of 6. Content shorter than the view gives 0.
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

void STableViewBase::GenerateForSize(const FGeometry& AllottedGeometry)
{
	const FVector2D PanelSize = GetListPanelSize(AllottedGeometry.GetLocalSize());
	ReGenerateItems(AllottedGeometry.MakeChild(PanelSize, FSlateLayoutTransform()));
	bItemsNeedRefresh = false;
	// Tick compares against these values to decide whether the rows are stale. The offset is read
	// after ReGenerateItems, so a change made during generation counts as already handled.
	LastGeneratedSize = PanelSize;
	LastGeneratedOffset = ScrollOffset;
	// The first generation measures the lines: only then is it known whether the bar must take its space, and
	// the rows are laid out again beside it (once: narrower rows are no shorter, so the answer holds).
	if (UpdateScrollBar())
	{
		const FVector2D NarrowedSize = GetListPanelSize(AllottedGeometry.GetLocalSize());
		ReGenerateItems(AllottedGeometry.MakeChild(NarrowedSize, FSlateLayoutTransform()));
		LastGeneratedSize = NarrowedSize;
		LastGeneratedOffset = ScrollOffset;
		UpdateScrollBar();
	}
}

void STableViewBase::RebuildList()
{
	// Generates at once from the last known geometry instead of waiting for the next Tick.
	GenerateForSize(GetCachedGeometry());
}

void STableViewBase::Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime)
{
	if (ScrollBar && !bIsUsingExternalScrollbar && !bScrollBarParentAssigned)
	{
		// AsShared needs an existing shared reference to the view, which the constructor does not
		// have yet, so the parent is assigned on the first Tick.
		ScrollBar->AssignParentWidget(AsShared());
		bScrollBarParentAssigned = true;
	}
	if (bItemsNeedRefresh || GetListPanelSize(AllottedGeometry.GetLocalSize()) != LastGeneratedSize || LastGeneratedOffset != ScrollOffset)
	{
		GenerateForSize(AllottedGeometry);
	}
	else if (UpdateScrollBar())
	{
		// The bar came or went without the items changing (its visibility was set): the rows get the new width.
		GenerateForSize(AllottedGeometry);
	}
}

FReply STableViewBase::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const double Before = ScrollOffset;
	const double LineHeight = AverageLineHeight > 0.0 ? AverageLineHeight : 1.0;
	const double ItemsPerPixel = FMath::Max(1, GetNumItemsPerLine()) / LineHeight;
	SetScrollOffset(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollMultiplier * ItemsPerPixel);
	// Compared after clamping, so at either end of the list nothing has moved, and
	// WhenScrollingPossible leaves the event to an outer widget.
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
	// This only appends; rows added earlier stay in the list.
	Rows.Add(NewSlot);
}

void STableViewBase::NoteGeneratedLines(int32 NumLines, double TotalLineHeight, double ViewHeight)
{
	LastViewHeight = ViewHeight;
	// A pass that produced no lines keeps the previous average, since falling back to zero would
	// make the view count as unmeasured.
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
		// Width follows what the row widgets ask for, while height follows the size each row was
		// given. Only rows present in Rows contribute.
		Size.X = FMath::Max(Size.X, Slot.Offset.X + Slot.GetWidget()->GetDesiredSize().X);
		Size.Y = FMath::Max(Size.Y, Slot.Offset.Y + Slot.Size.Y);
	}
	if (!bIsUsingExternalScrollbar && ScrollBar && ScrollBar->GetVisibility() != EVisibility::Collapsed)
	{
		Size.X += ScrollBar->GetBarSize().X + ScrollbarPadding.GetTotalSpaceAlong<Orient_Horizontal>();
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
	if (!bIsUsingExternalScrollbar && ScrollBar && ScrollBar->GetVisibility() != EVisibility::Collapsed && ArrangedChildren.Accepts(ScrollBar->GetVisibility()))
	{
		const FVector2D ViewSize = AllottedGeometry.GetLocalSize();
		const double Width = ScrollBar->GetBarSize().X;
		// The bar is placed against the right edge: in a view 200 wide with a bar of 10 and a
		// right padding of 2, it starts at 188.
		const FVector2D BarOffset(ViewSize.X - ScrollbarPadding.Right - Width, ScrollbarPadding.Top);
		const FVector2D BarSize(Width, FMath::Max(0.0, ViewSize.Y - ScrollbarPadding.GetTotalSpaceAlong<Orient_Vertical>()));
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(ScrollBar.ToSharedRef(), BarOffset, BarSize));
	}
}

int32 STableViewBase::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	// The bar is painted above every row, whatever layers the rows used.
	int32 MaxLayer = LayerId;
	const bool bEnabled = ShouldBeEnabled(bParentEnabled);
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		if (&Child.Widget.Get() != ScrollBar.Get())
		{
			// Each row starts from the same LayerId, and the highest layer any of them returns is
			// kept for the bar.
			MaxLayer = FMath::Max(MaxLayer, Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bEnabled));
		}
	}
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		if (&Child.Widget.Get() == ScrollBar.Get())
		{
			MaxLayer = FMath::Max(MaxLayer, Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayer + 1, InWidgetStyle, bEnabled));
		}
	}
	return MaxLayer;
}
