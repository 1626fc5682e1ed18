/*
 * Runs the shared widget cycle: a prepass measures from the leaves upward, children are then
 * arranged from the cached sizes, and painting goes down the tree with a layer number going in and
 * a layer number coming back. Setters store a value and add reason bits to PendingInvalidation,
 * which the prepass clears in part and painting clears in full. The input handlers forward to
 * optional delegates, and the hover, capture and focus queries ask the application object, if
 * there is one. The compound widget and the panel at the end plug into the same arrange and paint
 * steps, for one child and for many.
 */
#include "Widgets/SWidget.h"

#include "Application/SlateApplicationBase.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/SPanel.h"
#include "Layout/LayoutUtils.h"

SWidget::SWidget()
	: EnabledState(true), Visibility(EVisibility::Visible), RenderTransformPivot(FVector2D::ZeroVector)
{
}

SWidget::~SWidget() = default;

// Values are assigned straight to the members, so construction raises no invalidation and does not
// notify the application, unlike the public setters.
void SWidget::SWidgetConstruct(const FSlateBaseNamedArgs& Args)
{
	EnabledState = Args._IsEnabled;
	Visibility = Args._Visibility;
	ToolTipText = Args._ToolTipText;
	ToolTipWidget = Args._ToolTip;
	Cursor = Args._Cursor;
	RenderTransform = Args._RenderTransform;
	RenderTransformPivot = Args._RenderTransformPivot;
	Clipping = Args._Clipping;
	RenderOpacity = Args._RenderOpacity;
	Tag = Args._Tag;
	bForceVolatile = Args._ForceVolatile;
}

// Children are measured before their parent because a parent's desired size is worked out from the
// sizes its children have cached. The scale is multiplied on the way down: with a multiplier of 2
// and a relative scale of 0.5 for one child, that child is measured at 1.
void SWidget::SlatePrepass(float InLayoutScaleMultiplier)
{
	if (GetVisibility() == EVisibility::Collapsed)
	{
		// A collapsed widget takes no space, and its subtree is not walked, so descendants keep
		// the sizes of their last prepass.
		DesiredSize = FVector2D::ZeroVector;
		return;
	}
	if (FChildren* Children = GetAllChildren())
	{
		for (int32 Index = 0; Index < Children->Num(); ++Index)
		{
			const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
			if (Child->GetVisibility() != EVisibility::Collapsed)
			{
				Child->SlatePrepass(InLayoutScaleMultiplier * GetRelativeLayoutScale(Index, InLayoutScaleMultiplier));
			}
			else
			{
				// The child's own prepass is not called on this path, so its size is zeroed here;
				// otherwise a parent reading it would still see the size from before it collapsed.
				Child->DesiredSize = FVector2D::ZeroVector;
			}
		}
	}
	// This has to follow the loop, since it relies on the children's fresh sizes.
	CacheDesiredSize(InLayoutScaleMultiplier);
	// Just the two measuring reasons are settled here. Paint, visibility and other bits stay set
	// until the next Paint.
	PendingInvalidation &= ~(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::Prepass);
}

void SWidget::ArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	OnArrangeChildren(AllottedGeometry, ArrangedChildren);
}

int32 SWidget::Paint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Stored ahead of the visibility test, so a hidden widget that is asked to paint still records
	// where it was placed.
	PersistentGeometry = AllottedGeometry;
	// Paint is const, hence the cast. Clearing before OnPaint rather than after it keeps any
	// reason raised during painting for the next pass.
	const_cast<SWidget*>(this)->PendingInvalidation = EInvalidateWidgetReason::None;
	if (!GetVisibility().IsVisible())
	{
		// Nothing was drawn, so the caller gets its own layer back and can go on from there.
		return LayerId;
	}

	// A clipping mode outside these three adds no zone of its own, but zones pushed by ancestors
	// are still on the stack.
	const bool bClip = Clipping == EWidgetClipping::ClipToBounds || Clipping == EWidgetClipping::ClipToBoundsAlways || Clipping == EWidgetClipping::ClipToBoundsWithoutIntersecting;
	if (bClip)
	{
		OutDrawElements.PushClip(FSlateClippingZone(AllottedGeometry));
	}

	// The opacity goes into a copy, so it reaches this widget's content without leaking to
	// siblings that are painted from the same incoming style.
	FWidgetStyle ContentStyle = InWidgetStyle;
	if (RenderOpacity != 1.0f)
	{
		ContentStyle.BlendOpacity(RenderOpacity);
	}
	const int32 NewLayerId = OnPaint(Args.WithNewParent(this), AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, ContentStyle, bParentEnabled);

	// Each push needs its pop. An early return added between the two would leave this zone active
	// for the widgets painted afterwards.
	if (bClip)
	{
		OutDrawElements.PopClip();
	}
	return NewLayerId;
}

// An unbound delegate gives an unhandled reply, which lets Slate offer the event to the parent. A
// subclass that overrides this method replaces the delegate path unless it calls this version. The
// other button and move handlers follow the same pattern.
FReply SWidget::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return MouseButtonDownHandler.IsBound() ? MouseButtonDownHandler.Execute(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SWidget::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return MouseButtonUpHandler.IsBound() ? MouseButtonUpHandler.Execute(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SWidget::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return MouseMoveHandler.IsBound() ? MouseMoveHandler.Execute(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SWidget::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return MouseDoubleClickHandler.IsBound() ? MouseDoubleClickHandler.Execute(MyGeometry, MouseEvent) : FReply::Unhandled();
}

// Enter and leave return no reply, so a handler here cannot stop the notification.
void SWidget::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	MouseEnterHandler.ExecuteIfBound(MyGeometry, MouseEvent);
}

void SWidget::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	MouseLeaveHandler.ExecuteIfBound(MouseEvent);
}

FCursorReply SWidget::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	// The attribute may be bound to a function, so it is evaluated once and both the test and the
	// result use that one value.
	const TOptional<EMouseCursor::Type> TheCursor = Cursor.Get();
	return TheCursor.IsSet() ? FCursorReply::Cursor(TheCursor.GetValue()) : FCursorReply::Unhandled();
}

bool SWidget::IsDirectlyHovered() const
{
	// The order of the two operands matters: Get() is reached after IsInitialized() has confirmed
	// an application. Without one, the answer is false. The three queries below use the same
	// guard.
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().IsWidgetDirectlyHovered(this);
}

bool SWidget::HasMouseCapture() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().DoesWidgetHaveMouseCapture(this);
}

bool SWidget::HasKeyboardFocus() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().HasUserFocus(this);
}

bool SWidget::HasFocusedDescendants() const
{
	return FSlateApplicationBase::IsInitialized() && FSlateApplicationBase::Get().HasFocusedDescendants(this);
}

void SWidget::SetVisibility(TAttribute<EVisibility> InVisibility)
{
	Visibility = MoveTemp(InVisibility);
	// Layout is included because switching to or from Collapsed changes how much space the parent
	// must give.
	Invalidate(EInvalidateWidgetReason::Visibility | EInvalidateWidgetReason::Layout);
	if (FSlateApplicationBase::IsInitialized())
	{
		FSlateApplicationBase::Get().OnWidgetChanged(this);
	}
}

void SWidget::SetEnabled(TAttribute<bool> InEnabledState)
{
	EnabledState = MoveTemp(InEnabledState);
	// Being enabled changes the look but not the size, so a repaint is enough.
	Invalidate(EInvalidateWidgetReason::Paint);
	if (FSlateApplicationBase::IsInitialized())
	{
		FSlateApplicationBase::Get().OnWidgetChanged(this);
	}
}

// Walks from this widget to the root and stops at the first disabled one. An enabled button inside
// a disabled panel therefore yields false, although its own state is true.
bool SWidget::IsEnabledInHierarchy() const
{
	for (const SWidget* Widget = this; Widget != nullptr;)
	{
		if (!Widget->IsEnabled())
		{
			return false;
		}
		TSharedPtr<SWidget> Parent = Widget->GetParentWidget();
		Widget = Parent.Get();
	}
	return true;
}

void SWidget::SetToolTipText(const TAttribute<FText>& InToolTipText)
{
	ToolTipText = InToolTipText;
}

void SWidget::SetRenderTransform(TAttribute<TOptional<FSlateRenderTransform>> InTransform)
{
	RenderTransform = MoveTemp(InTransform);
	// No layout reason is needed: the render transform is applied when geometry is made for the
	// child and leaves measured sizes and layout positions alone.
	Invalidate(EInvalidateWidgetReason::RenderTransform | EInvalidateWidgetReason::Paint);
}

void SWidget::SetRenderTransformPivot(TAttribute<FVector2D> InTransformPivot)
{
	RenderTransformPivot = MoveTemp(InTransformPivot);
	Invalidate(EInvalidateWidgetReason::RenderTransform | EInvalidateWidgetReason::Paint);
}

void SWidget::SetClipping(EWidgetClipping InClipping)
{
	Clipping = InClipping;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SWidget::SetRenderOpacity(float InOpacity)
{
	RenderOpacity = InOpacity;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SWidget::ForceVolatile(bool bForce)
{
	bForceVolatile = bForce;
	Invalidate(EInvalidateWidgetReason::Volatility);
}

void SWidget::AssignParentWidget(TSharedPtr<SWidget> InParent)
{
	ParentWidgetPtr = InParent;
}

// Clears the link if it still names the expected parent. Suppose a widget moves from a slot of A
// to a slot of B: B becomes its parent, and when A's slot later lets go, the call made with A
// returns false and the link to B survives.
bool SWidget::ConditionallyDetatchParentWidget(SWidget* InExpectedParent)
{
	TSharedPtr<SWidget> Parent = ParentWidgetPtr.Pin();
	// A parent being destroyed can no longer be pinned; its weak pointer has expired already.
	if (Parent.Get() == InExpectedParent || !Parent.IsValid())
	{
		ParentWidgetPtr.Reset();
		return true;
	}
	return false;
}

// Reasons are merged with a bitwise or, so several changes between two passes add up. The bits are
// set on this widget alone; no parent is visited here.
void SWidget::Invalidate(EInvalidateWidgetReason InvalidateReason)
{
	PendingInvalidation |= InvalidateReason;
}

TSharedRef<FActiveTimerHandle> SWidget::RegisterActiveTimer(float TickPeriod, FWidgetActiveTimerDelegate TickFunction)
{
	// The first run is one full period away: registering at 10.0 with a period of 0.5 makes it due
	// at 10.5. Without an application the clock value is taken as 0.
	const double Now = FSlateApplicationBase::IsInitialized() ? FSlateApplicationBase::Get().GetCurrentTime() : 0.0;
	TSharedRef<FActiveTimerHandle> Handle = MakeShared<FActiveTimerHandle>(TickPeriod, MoveTemp(TickFunction), Now + TickPeriod);
	ActiveTimers.Add(Handle);
	return Handle;
}

void SWidget::UnRegisterActiveTimer(const TSharedRef<FActiveTimerHandle>& ActiveTimerHandle)
{
	// Marking comes first because ExecuteActiveTimers may be looping over its own copy of the
	// list. Removal from ActiveTimers does not reach that copy, but the mark makes a later
	// ExecuteIfPending return false without running the delegate.
	ActiveTimerHandle->MarkPendingUnregister();
	ActiveTimers.RemoveAll([&ActiveTimerHandle](const TSharedRef<FActiveTimerHandle>& Handle)
						   { return &Handle.Get() == &ActiveTimerHandle.Get(); });
}

void SWidget::ExecuteActiveTimers(double CurrentTime, float DeltaTime)
{
	// Copied: a timer may register or unregister timers.
	const TArray<TSharedRef<FActiveTimerHandle>> Timers = ActiveTimers;
	for (const TSharedRef<FActiveTimerHandle>& Handle : Timers)
	{
		// False means the timer has stopped or was unregistered. It is removed by identity, not by
		// index, since the live array may have changed while the delegate ran.
		if (!Handle->ExecuteIfPending(CurrentTime, DeltaTime))
		{
			ActiveTimers.RemoveAll([&Handle](const TSharedRef<FActiveTimerHandle>& Other)
								   { return &Other.Get() == &Handle.Get(); });
		}
	}
}

SCompoundWidget::SCompoundWidget()
	: ChildSlot(this), ColorAndOpacity(FLinearColor::White), ForegroundColor(FSlateColor::UseForeground())
{
}

void SCompoundWidget::SetColorAndOpacity(const TAttribute<FLinearColor>& InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SCompoundWidget::SetForegroundColor(const TAttribute<FSlateColor>& InForegroundColor)
{
	ForegroundColor = InForegroundColor;
	Invalidate(EInvalidateWidgetReason::Paint);
}

int32 SCompoundWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	// The list is empty when the child's visibility fails the Visible filter.
	if (ArrangedChildren.Num() == 0)
	{
		return LayerId;
	}
	const FArrangedWidget& TheChild = ArrangedChildren[0];
	FWidgetStyle CompoundedWidgetStyle = FWidgetStyle(InWidgetStyle).BlendColorAndOpacityTint(ColorAndOpacity.Get()).SetForegroundColor(ForegroundColor.Get());
	// The child starts one layer up, so anything a subclass drew on LayerId stays behind it. The
	// enabled state is combined with the parent's on the way down.
	return TheChild.Widget->Paint(Args, TheChild.Geometry, MyCullingRect, OutDrawElements, LayerId + 1, CompoundedWidgetStyle, ShouldBeEnabled(bParentEnabled));
}

FVector2D SCompoundWidget::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const EVisibility ChildVisibility = ChildSlot.GetWidget()->GetVisibility();
	if (ChildVisibility != EVisibility::Collapsed)
	{
		// Padding counts while the child takes space: a child of 100 by 20 with padding 4 on every
		// side gives 108 by 28. Once it is collapsed, the padding vanishes too and the result is
		// zero.
		return ChildSlot.GetWidget()->GetDesiredSize() + ChildSlot.GetPadding().GetDesiredSize();
	}
	return FVector2D::ZeroVector;
}

void SCompoundWidget::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
	if (!ArrangedChildren.Accepts(Child->GetVisibility()))
	{
		return;
	}
	const FMargin Padding = ChildSlot.GetPadding();
	const FVector2D ChildDesired = Child->GetDesiredSize();
	// Each axis is solved on its own, in this widget's local units, giving an offset and a size
	// that already take the padding into account.
	const AlignmentArrangeResult X = AlignChildHorizontally((float)AllottedGeometry.GetLocalSize().X, (float)ChildDesired.X, Padding, ChildSlot.GetHorizontalAlignment());
	const AlignmentArrangeResult Y = AlignChildVertically((float)AllottedGeometry.GetLocalSize().Y, (float)ChildDesired.Y, Padding, ChildSlot.GetVerticalAlignment());
	ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Child, FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
}

int32 SPanel::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	return PaintArrangedChildren(Args, ArrangedChildren, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

int32 SPanel::PaintArrangedChildren(const FPaintArgs& Args, const FArrangedChildren& ArrangedChildren, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect,
									FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// Starting from LayerId makes an empty panel return its input. Every child is painted from the
	// same LayerId, and the highest result is kept: from layer 5, children returning 5, 8 and 6
	// give 8.
	int32 MaxLayerId = LayerId;
	const bool bEnabled = ShouldBeEnabled(bParentEnabled);
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		MaxLayerId = FMath::Max(MaxLayerId, Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bEnabled));
	}
	return MaxLayerId;
}
