/*
 * Implements the slider, check box, switcher, scroll box and anchored canvas, each turning
 * attributes and slots into sizes, child geometries and draw elements. The interactive ones use
 * the same geometry for painting and for hit tests, so a change to one side has to be made on the
 * other. Presses capture the mouse, moves update the value while it is held, and releases give it
 * back. The scroll box also remembers the view length from its latest arrangement or input event,
 * because its scroll range depends on it. The switcher and the canvas only choose or order their
 * slots and place them.
 */
#include "Layout/LayoutUtils.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Input/SliderInteraction.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Layout/SWidgetSwitcher.h"

#include "Algo/StableSort.h"

// SSlider

void SSlider::Construct(const FArguments& InArgs)
{
	// Style must not be null afterwards, since sizing and painting dereference it without a test;
	// the core style's entry stands in when none is given.
	Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")));
	IndentHandle = InArgs._IndentHandle;
	bMouseUsesStep = InArgs._MouseUsesStep;
	LockedAttribute = InArgs._Locked;
	Orientation = InArgs._Orientation;
	SliderBarColor = InArgs._SliderBarColor;
	SliderHandleColor = InArgs._SliderHandleColor;
	StepSize = InArgs._StepSize;
	ValueAttribute = InArgs._Value;
	MinValue = InArgs._MinValue;
	// An inverted range collapses to its minimum. With minimum 5 and maximum 2, both ends become 5
	// and every position on the bar yields 5.
	MaxValue = FMath::Max(InArgs._MinValue, InArgs._MaxValue);
	bIsFocusable = InArgs._IsFocusable;
	OnMouseCaptureBegin = InArgs._OnMouseCaptureBegin;
	OnMouseCaptureEnd = InArgs._OnMouseCaptureEnd;
	OnValueChanged = InArgs._OnValueChanged;
}

float SSlider::GetNormalizedValue() const
{
	return SliderInteraction::GetNormalizedValue(ValueAttribute.Get(), MinValue, MaxValue);
}

void SSlider::SetValue(const TAttribute<float>& InValueAttribute)
{
	ValueAttribute = InValueAttribute;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SSlider::SetMinAndMaxValues(float InMinValue, float InMaxValue)
{
	MinValue = InMinValue;
	MaxValue = FMath::Max(InMinValue, InMaxValue);
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SSlider::SetStyle(const FSliderStyle* InStyle)
{
	// The same fallback as in Construct, so passing null returns to the default look. Layout is
	// invalidated because the thumb and bar sizes come from the style.
	Style = InStyle ? InStyle : &FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")));
	Invalidate(EInvalidateWidgetReason::Layout);
}

// The normal thumb's size is used for every state, so hovering or disabling the slider does not
// move the thumb or change the mapping from position to value.
FVector2D SSlider::GetThumbImageSize() const
{
	return Style->NormalThumbImage.ImageSize;
}

// The inverse of the placement in OnPaint: it maps a pointer position to a value in the range, and
// positions beyond either end give that end's value. Indent and Length must be computed as they
// are there, or the thumb would not follow the pointer.
float SSlider::PositionToValue(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(AbsolutePosition);
	const FVector2D Size = MyGeometry.GetLocalSize();
	const FVector2D Thumb = GetThumbImageSize();
	const bool bHorizontal = Orientation == Orient_Horizontal;
	// With an indented handle the thumb stays inside the widget, so its centre travels one thumb
	// length less than the widget's length, starting half a thumb in.
	const double Indent = IndentHandle.Get(true) ? (bHorizontal ? Thumb.X : Thumb.Y) : 0.0;
	const double Length = (bHorizontal ? Size.X : Size.Y) - Indent;
	// Vertical sliders grow upwards.
	const double Along = bHorizontal ? Local.X : Size.Y - Local.Y;
	// A slider 200 wide with a thumb of 20 has a travel of 180, so a press at 100 gives (100 - 10)
	// / 180 = 0.5. A slider no longer than its thumb has no travel and gives the minimum.
	const double Relative = Length > 0 ? FMath::Clamp((Along - Indent * 0.5) / Length, 0.0, 1.0) : 0.0;
	return MinValue + (float)Relative * (MaxValue - MinValue);
}

// The common path for mouse and keyboard changes. The range, the step and the attribute are passed
// along with the delegate, so the shared helper has all it needs to store and report the value.
void SSlider::CommitValue(float NewValue)
{
	SliderInteraction::CommitValue(*this, NewValue, MinValue, MaxValue, bMouseUsesStep, StepSize, ValueAttribute, OnValueChanged);
}

FReply SSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// The lambda captures the geometry and the event by reference, so it may only be run during
	// this call and must not be stored.
	return SliderInteraction::OnMouseButtonDown(*this, MouseEvent, OnMouseCaptureBegin, [&] { CommitValue(PositionToValue(MyGeometry, MouseEvent.GetScreenSpacePosition())); });
}

FReply SSlider::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return SliderInteraction::OnMouseButtonUp(*this, MouseEvent);
}

FReply SSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return SliderInteraction::OnMouseMove(*this, [&] { CommitValue(PositionToValue(MyGeometry, MouseEvent.GetScreenSpacePosition())); });
}

void SSlider::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// The end-of-capture delegate is passed here and not in OnMouseButtonUp, so its notification
	// belongs to losing the capture and not to the button event itself.
	SliderInteraction::OnMouseCaptureLost(*this, OnMouseCaptureEnd);
}

// Arrow keys along the slider's own axis move it by one step; the keys of the other axis are left
// unhandled so that they can serve something else. A locked slider leaves every key unhandled.
FReply SSlider::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (IsLocked())
	{
		return FReply::Unhandled();
	}
	const FKey Key = InKeyEvent.GetKey();
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const float Step = StepSize.Get();
	if ((bHorizontal && Key == EKeys::Left) || (!bHorizontal && Key == EKeys::Down))
	{
		// No clamping is done here: at the minimum this passes a value below the range to
		// CommitValue, which supplies the limits with it.
		CommitValue(ValueAttribute.Get() - Step);
		return FReply::Handled();
	}
	if ((bHorizontal && Key == EKeys::Right) || (!bHorizontal && Key == EKeys::Up))
	{
		CommitValue(ValueAttribute.Get() + Step);
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FVector2D SSlider::ComputeDesiredSize(float) const
{
	const FVector2D Thumb = GetThumbImageSize();
	// Across its length the slider must fit the thicker of bar and thumb. Along it, two thumbs
	// plus 16 are asked for: a 20x16 thumb and a bar of 4 give 56x16 when horizontal.
	const double Thickness = FMath::Max((double)Style->BarThickness, Orientation == Orient_Horizontal ? Thumb.Y : Thumb.X);
	return Orientation == Orient_Horizontal ? FVector2D(Thumb.X * 2 + 16, Thickness) : FVector2D(Thickness, Thumb.Y * 2 + 16);
}

// Draws the bar at LayerId and the thumb one layer above it, so the thumb covers the bar where
// they overlap.
int32 SSlider::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const bool bEnabled = ShouldBeEnabled(bParentEnabled);
	const ESlateDrawEffect Effects = bEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const FVector2D Thumb = GetThumbImageSize();
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const double Indent = IndentHandle.Get(true) ? (bHorizontal ? Thumb.X : Thumb.Y) : 0.0;
	const double Length = (bHorizontal ? Size.X : Size.Y) - Indent;
	// Along is the thumb's centre measured from the minimum end. With length 200, thumb 20 and a
	// normalized value of 0.5 it is 10 + 180 * 0.5 = 100, the position PositionToValue maps back
	// to 0.5.
	const double Along = Indent * 0.5 + Length * GetNormalizedValue();
	const float Thickness = Style->BarThickness;

	const FSlateBrush* Bar = !bEnabled ? &Style->DisabledBarImage : (IsHovered() ? &Style->HoveredBarImage : &Style->NormalBarImage);
	// Capture counts as hovering, so the thumb keeps its highlight when a drag takes the pointer
	// outside the widget. The bar looks at hovering only.
	const FSlateBrush* ThumbBrush = !bEnabled ? &Style->DisabledThumbImage : ((IsHovered() || HasMouseCapture()) ? &Style->HoveredThumbImage : &Style->NormalThumbImage);
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	if (bHorizontal)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(Length, Thickness), FSlateLayoutTransform(FVector2D(Indent * 0.5, (Size.Y - Thickness) * 0.5))), Bar,
								   Effects, Bar->GetTint(InWidgetStyle) * SliderBarColor.Get().GetColor(InWidgetStyle) * Tint);
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Thumb, FSlateLayoutTransform(FVector2D(Along - Thumb.X * 0.5, (Size.Y - Thumb.Y) * 0.5))), ThumbBrush,
								   Effects, ThumbBrush->GetTint(InWidgetStyle) * SliderHandleColor.Get().GetColor(InWidgetStyle) * Tint);
	}
	else
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(Thickness, Length), FSlateLayoutTransform(FVector2D((Size.X - Thickness) * 0.5, Indent * 0.5))), Bar,
								   Effects, Bar->GetTint(InWidgetStyle) * SliderBarColor.Get().GetColor(InWidgetStyle) * Tint);
		// Vertical values grow upwards while local Y grows downwards, so the centre is subtracted
		// from the height before half a thumb is taken off to reach the top edge.
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Thumb, FSlateLayoutTransform(FVector2D((Size.X - Thumb.X) * 0.5, Size.Y - Along - Thumb.Y * 0.5))),
								   ThumbBrush, Effects, ThumbBrush->GetTint(InWidgetStyle) * SliderHandleColor.Get().GetColor(InWidgetStyle) * Tint);
	}
	return LayerId + 1;
}

// SCheckBox

void SCheckBox::Construct(const FArguments& InArgs)
{
	Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(FName(TEXT("Checkbox")));
	Type = InArgs._Type;
	IsCheckboxChecked = InArgs._IsChecked;
	OnCheckStateChanged = InArgs._OnCheckStateChanged;
	bIsFocusable = InArgs._IsFocusable;
	// Padding given by the caller wins over the style's. The style's value is copied when the
	// widget is constructed.
	ChildSlot.HAlign(InArgs._HAlign).Padding(InArgs._Padding.IsSet() ? InArgs._Padding : TAttribute<FMargin>(Style->Padding))[InArgs._Content.Widget];
}

void SCheckBox::SetIsChecked(TAttribute<ECheckBoxState> InIsChecked)
{
	IsCheckboxChecked = InIsChecked;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SCheckBox::SetStyle(const FCheckBoxStyle* InStyle)
{
	Style = InStyle ? InStyle : &FCoreStyle::Get().GetWidgetStyle<FCheckBoxStyle>(FName(TEXT("Checkbox")));
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Undetermined counts as not checked, so toggling it gives Checked. The new state is stored before
// the delegate runs, so a handler that asks for the state sees the new one.
void SCheckBox::ToggleCheckedState()
{
	const ECheckBoxState NewState = GetCheckedState() == ECheckBoxState::Checked ? ECheckBoxState::Unchecked : ECheckBoxState::Checked;
	// A bound state belongs to whoever supplies it and is not overwritten. The owner has to react
	// to OnCheckStateChanged, or the box will keep showing the old state.
	if (!IsCheckboxChecked.IsBound())
	{
		IsCheckboxChecked.Set(NewState);
	}
	Invalidate(EInvalidateWidgetReason::Paint);
	OnCheckStateChanged.ExecuteIfBound(NewState);
}

// Picks one of nine brushes from the state and the pointer, with pressed taking precedence over
// hovered. Sizing, arranging and painting all call this, so they agree on the image's size at any
// moment.
const FSlateBrush* SCheckBox::GetCheckImage() const
{
	const bool bHovered = IsHovered();
	switch (GetCheckedState())
	{
	case ECheckBoxState::Checked:
		return bIsPressed ? &Style->CheckedPressedImage : (bHovered ? &Style->CheckedHoveredImage : &Style->CheckedImage);
	case ECheckBoxState::Undetermined:
		return bIsPressed ? &Style->UndeterminedPressedImage : (bHovered ? &Style->UndeterminedHoveredImage : &Style->UndeterminedImage);
	default:
		return bIsPressed ? &Style->UncheckedPressedImage : (bHovered ? &Style->UncheckedHoveredImage : &Style->UncheckedImage);
	}
}

FReply SCheckBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	bIsPressed = true;
	// Capturing the mouse brings the release here even when the pointer has left the box, so
	// bIsPressed can be cleared.
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SCheckBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bIsPressed)
	{
		return FReply::Unhandled();
	}
	// The pressed state ends before the toggle, so it is already cleared when the delegate runs.
	// Releasing outside the box cancels the click but still gives the capture back.
	bIsPressed = false;
	if (MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		ToggleCheckedState();
	}
	return FReply::Handled().ReleaseMouseCapture();
}

FReply SCheckBox::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::SpaceBar || InKeyEvent.GetKey() == EKeys::Enter)
	{
		ToggleCheckedState();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

// A toggle button's image is its background and adds no size. Otherwise the image stands beside
// the content: a 16x16 image with content of 60x20 gives 76x20.
FVector2D SCheckBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FVector2D Content = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
	const FVector2D Image = GetCheckImage()->ImageSize;
	if (GetType() == ESlateCheckBoxType::ToggleButton)
	{
		return Content;
	}
	return FVector2D(Image.X + Content.X, FMath::Max(Image.Y, Content.Y));
}

void SCheckBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	if (GetType() == ESlateCheckBoxType::ToggleButton)
	{
		SCompoundWidget::OnArrangeChildren(AllottedGeometry, ArrangedChildren);
		return;
	}
	// The content sits right of the image.
	const double ImageWidth = GetCheckImage()->ImageSize.X;
	// The content gets what is left of the width, never below zero. A box 100 wide with an image
	// of 16 gives the content 84, starting at 16; the base class then aligns it within that area.
	const FGeometry ContentArea = AllottedGeometry.MakeChild(FVector2D(FMath::Max(0.0, AllottedGeometry.GetLocalSize().X - ImageWidth), AllottedGeometry.GetLocalSize().Y), FSlateLayoutTransform(FVector2D(ImageWidth, 0)));
	SCompoundWidget::OnArrangeChildren(ContentArea, ArrangedChildren);
}

// A toggle button stretches the image over the whole widget as a background. A check box draws it
// at its own size, at the left edge and centred vertically, in the strip that OnArrangeChildren
// leaves free.
int32 SCheckBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Image = GetCheckImage();
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = Image->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
	if (GetType() == ESlateCheckBoxType::ToggleButton)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Image, Effects, Tint);
	}
	else
	{
		const FVector2D ImageSize = Image->ImageSize;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(ImageSize, FSlateLayoutTransform(FVector2D(0, (AllottedGeometry.GetLocalSize().Y - ImageSize.Y) * 0.5))),
								   Image, Effects, Tint);
	}
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
}

// SWidgetSwitcher

SWidgetSwitcher::SWidgetSwitcher()
	: AllChildren(this)
{
}

void SWidgetSwitcher::Construct(const FArguments& InArgs)
{
	WidgetIndex = InArgs._WidgetIndex;
	for (FSlot* NewSlot : InArgs._Slots)
	{
		AllChildren.Add(NewSlot);
	}
}

// Appends for INDEX_NONE or an index past the end. WidgetIndex is not adjusted, so inserting at or
// before the active position puts a different slot there.
SWidgetSwitcher::FSlot& SWidgetSwitcher::AddSlot(int32 SlotIndex)
{
	FSlot* NewSlot = new FSlot();
	if (SlotIndex == INDEX_NONE || SlotIndex >= AllChildren.Num())
	{
		AllChildren.Add(NewSlot);
	}
	else
	{
		AllChildren.Insert(NewSlot, SlotIndex);
	}
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

// Clamps on reading and leaves the stored index alone. With three slots an index of 5 shows slot
// 2, and -1 shows slot 0. INDEX_NONE comes back only when there are no slots, which the callers
// here test before indexing.
int32 SWidgetSwitcher::GetActiveWidgetIndex() const
{
	return AllChildren.Num() > 0 ? FMath::Clamp(WidgetIndex.Get(), 0, AllChildren.Num() - 1) : INDEX_NONE;
}

void SWidgetSwitcher::SetActiveWidgetIndex(int32 Index)
{
	WidgetIndex.Set(Index);
	Invalidate(EInvalidateWidgetReason::Layout);
}

TSharedPtr<SWidget> SWidgetSwitcher::GetActiveWidget() const
{
	const int32 Index = GetActiveWidgetIndex();
	return Index == INDEX_NONE ? TSharedPtr<SWidget>() : TSharedPtr<SWidget>(AllChildren[Index].GetWidget());
}

// A widget that is in none of the slots leaves the active one as it was.
void SWidgetSwitcher::SetActiveWidget(TSharedRef<SWidget> Widget)
{
	const int32 Index = GetWidgetIndex(Widget);
	if (Index != INDEX_NONE)
	{
		SetActiveWidgetIndex(Index);
	}
}

TSharedPtr<SWidget> SWidgetSwitcher::GetWidget(int32 SlotIndex) const
{
	return AllChildren.IsValidIndex(SlotIndex) ? TSharedPtr<SWidget>(AllChildren[SlotIndex].GetWidget()) : TSharedPtr<SWidget>();
}

int32 SWidgetSwitcher::GetWidgetIndex(TSharedRef<SWidget> Widget) const
{
	for (int32 Index = 0; Index < AllChildren.Num(); ++Index)
	{
		// Compares addresses, so it finds this very widget and not one that merely looks the same.
		if (&AllChildren[Index].GetWidget().Get() == &Widget.Get())
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

// Only the active slot counts, so the switcher's size can change with each switch; this is why
// SetActiveWidgetIndex invalidates the layout.
FVector2D SWidgetSwitcher::ComputeDesiredSize(float) const
{
	const int32 Index = GetActiveWidgetIndex();
	if (Index == INDEX_NONE)
	{
		return FVector2D::ZeroVector;
	}
	const FSlot& Slot = AllChildren[Index];
	return Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed ? FVector2D::ZeroVector : Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
}

// Puts at most one child in the list. The others get no geometry, so they take no part in painting
// through it.
void SWidgetSwitcher::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const int32 Index = GetActiveWidgetIndex();
	if (Index == INDEX_NONE)
	{
		return;
	}
	const FSlot& Slot = AllChildren[Index];
	if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
	{
		return;
	}
	const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
	const AlignmentArrangeResult X = AlignChildHorizontally((float)AllottedGeometry.GetLocalSize().X, (float)Desired.X, Slot.GetPadding(), Slot.GetHorizontalAlignment());
	const AlignmentArrangeResult Y = AlignChildVertically((float)AllottedGeometry.GetLocalSize().Y, (float)Desired.Y, Slot.GetPadding(), Slot.GetVerticalAlignment());
	ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
}

// SScrollBox

SScrollBox::SScrollBox()
	: Children(this)
{
	// Children are arranged at their full length, with those scrolled past at negative positions,
	// so without clipping they would draw outside the box.
	Clipping = EWidgetClipping::ClipToBounds;
}

void SScrollBox::Construct(const FArguments& InArgs)
{
	Orientation = InArgs._Orientation;
	ConsumeMouseWheel = InArgs._ConsumeMouseWheel;
	WheelScrollMultiplier = InArgs._WheelScrollMultiplier;
	OnUserScrolled = InArgs._OnUserScrolled;
	ScrollBarVisibility = InArgs._ScrollBarVisibility;
	ScrollBarThickness = InArgs._ScrollBarThickness;
	ScrollBarPadding = InArgs._ScrollBarPadding;
	bAlwaysShowScrollbar = InArgs._AlwaysShowScrollbar;
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

SScrollBox::FSlot& SScrollBox::AddSlot()
{
	FSlot* NewSlot = new FSlot();
	Children.Add(NewSlot);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

void SScrollBox::ClearChildren()
{
	Children.Empty();
	// The old offset has no meaning for new content, which therefore starts at the top or left.
	ScrollOffset = 0.0f;
}

// Measured from desired sizes at each call and not cached, so it follows children that grow,
// shrink or collapse. It includes padding and costs one walk over the slots.
float SScrollBox::GetContentLength() const
{
	double Length = 0;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
		{
			const FVector2D Size = Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
			Length += Orientation == Orient_Vertical ? Size.Y : Size.X;
		}
	}
	return (float)Length;
}

// The largest useful offset, at which the content's end meets the view's end: content of 1000 in a
// view of 300 gives 700. Content that fits gives 0. LastViewLength has to be up to date for this
// to be right.
float SScrollBox::GetScrollOffsetOfEnd() const
{
	return FMath::Max(0.0f, GetContentLength() - LastViewLength);
}

void SScrollBox::SetScrollOffset(float NewScrollOffset)
{
	ScrollOffset = FMath::Clamp(NewScrollOffset, 0.0f, GetScrollOffsetOfEnd());
	Invalidate(EInvalidateWidgetReason::Layout);
}

// The part of the content that fits in the view, at most 1. Content of 1000 in a view of 300 gives
// 0.3; empty content counts as fully shown, which also avoids dividing by zero.
float SScrollBox::GetViewFraction() const
{
	const float Content = GetContentLength();
	return Content > 0 ? FMath::Min(1.0f, LastViewLength / Content) : 1.0f;
}

FReply SScrollBox::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Refreshed first, because SetScrollOffset clamps against it and the event's geometry may be
	// newer than the last arrangement.
	LastViewLength = (float)(Orientation == Orient_Vertical ? MyGeometry.GetLocalSize().Y : MyGeometry.GetLocalSize().X);
	const float Before = ScrollOffset;
	SetScrollOffset(ScrollOffset - MouseEvent.GetWheelDelta() * WheelScrollMultiplier);
	// Compared after clamping, so turning the wheel at either end counts as no scrolling: no
	// callback, and with WhenScrollingPossible the event stays unhandled for an enclosing widget.
	const bool bScrolled = ScrollOffset != Before;
	if (bScrolled)
	{
		OnUserScrolled.ExecuteIfBound(ScrollOffset);
	}
	if (ConsumeMouseWheel == EConsumeMouseWheel::Always || (ConsumeMouseWheel == EConsumeMouseWheel::WhenScrollingPossible && bScrolled))
	{
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

void SScrollBox::SetScrollBarVisibility(EVisibility InVisibility)
{
	ScrollBarVisibility = InVisibility;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScrollBox::SetScrollBarThickness(const FVector2D& InThickness)
{
	// Negative thicknesses become 0, so the bar cannot get a reversed rectangle or widen the
	// content area.
	ScrollBarThickness = FVector2D(FMath::Max(0.0, InThickness.X), FMath::Max(0.0, InThickness.Y));
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScrollBox::SetScrollBarPadding(const FMargin& InPadding)
{
	ScrollBarPadding = InPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScrollBox::SetScrollBarAlwaysVisible(bool bInAlwaysVisible)
{
	bAlwaysShowScrollbar = bInAlwaysVisible;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// Depends only on the length along the scroll direction. The bar takes its room from the other
// direction, so showing it cannot change the answer.
bool SScrollBox::IsScrollBarShown(const FVector2D& LocalSize) const
{
	if (ScrollBarVisibility == EVisibility::Collapsed || ScrollBarVisibility == EVisibility::Hidden)
	{
		return false;
	}
	const double View = Orientation == Orient_Vertical ? LocalSize.Y : LocalSize.X;
	// The half unit of tolerance keeps rounding from bringing up a bar: content of 300.3 in a view
	// of 300 shows none, content of 301 does.
	return bAlwaysShowScrollbar || GetContentLength() > View + 0.5;
}

// The bar's strip in local space, along the right or the bottom edge, or an empty rectangle when
// no bar is shown. A vertical box of 200x300 with thickness 8 and padding 2 all round gives x from
// 190 to 198 and y from 2 to 298.
FSlateRect SScrollBox::GetScrollBarTrack(const FVector2D& LocalSize) const
{
	if (!IsScrollBarShown(LocalSize))
	{
		return FSlateRect(0, 0, 0, 0);
	}
	if (Orientation == Orient_Vertical)
	{
		const float Right = float(LocalSize.X - ScrollBarPadding.Right);
		return FSlateRect(Right - float(ScrollBarThickness.X), ScrollBarPadding.Top, Right, float(LocalSize.Y - ScrollBarPadding.Bottom));
	}
	const float Bottom = float(LocalSize.Y - ScrollBarPadding.Bottom);
	return FSlateRect(ScrollBarPadding.Left, Bottom - float(ScrollBarThickness.Y), float(LocalSize.X - ScrollBarPadding.Right), Bottom);
}

// The thumb's share of the track equals the view's share of the content, and its position follows
// the scroll offset. Painting, presses and drags all take the thumb from here, so what is seen is
// what can be grabbed.
FSlateRect SScrollBox::GetScrollBarThumb(const FVector2D& LocalSize) const
{
	const FSlateRect Track = GetScrollBarTrack(LocalSize);
	const bool bVertical = Orientation == Orient_Vertical;
	const float TrackLength = bVertical ? Track.Bottom - Track.Top : Track.Right - Track.Left;
	// Covers both a hidden bar, whose track is empty, and padding that uses up the whole track.
	if (TrackLength <= 0)
	{
		return Track;
	}
	const float View = float(bVertical ? LocalSize.Y : LocalSize.X);
	// Content counts as at least one view long, so a bar that is always shown gets a thumb filling
	// the track when there is nothing to scroll.
	const float Content = FMath::Max(GetContentLength(), View);
	// The thumb stays large enough to grab.
	const float ThumbLength = FMath::Min(TrackLength, FMath::Max(16.0f, TrackLength * View / FMath::Max(Content, 1.0f)));
	const float End = FMath::Max(0.0f, Content - View);
	const float Fraction = End > 0 ? FMath::Clamp(ScrollOffset, 0.0f, End) / End : 0.0f;
	// Track 300, view 300 and content 1000 give a thumb of 90; an offset of 350 out of 700 then
	// starts it at (300 - 90) * 0.5 = 105. Using only the free part of the track makes the thumb
	// touch the far end exactly at the largest offset.
	const float Start = (TrackLength - ThumbLength) * Fraction;
	return bVertical ? FSlateRect(Track.Left, Track.Top + Start, Track.Right, Track.Top + Start + ThumbLength)
					 : FSlateRect(Track.Left + Start, Track.Top, Track.Left + Start + ThumbLength, Track.Bottom);
}

int32 SScrollBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	int32 MaxLayer = SPanel::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	const FVector2D LocalSize = AllottedGeometry.GetLocalSize();
	if (!IsScrollBarShown(LocalSize))
	{
		return MaxLayer;
	}
	static const FSlateBrush Solid;
	const FSlateRect Track = GetScrollBarTrack(LocalSize);
	const FSlateRect Thumb = GetScrollBarThumb(LocalSize);
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	// One layer above everything the children drew, so no content can cover the bar.
	++MaxLayer;
	FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer, AllottedGeometry.ToPaintGeometry(FVector2D(Track.Right - Track.Left, Track.Bottom - Track.Top), FSlateLayoutTransform(FVector2D(Track.Left, Track.Top))),
		&Solid, Effects, FLinearColor(0.0f, 0.0f, 0.0f, 0.25f));
	// Shares the track's layer and is added after it, so it relies on boxes of one layer being
	// drawn in the order they were added.
	FSlateDrawElement::MakeBox(OutDrawElements, MaxLayer, AllottedGeometry.ToPaintGeometry(FVector2D(Thumb.Right - Thumb.Left, Thumb.Bottom - Thumb.Top), FSlateLayoutTransform(FVector2D(Thumb.Left, Thumb.Top))),
		&Solid, Effects, bDraggingThumb ? FLinearColor(0.8f, 0.8f, 0.8f, 0.9f) : FLinearColor(0.55f, 0.55f, 0.55f, 0.8f));
	return MaxLayer;
}

// Handles only left presses on the bar; others are left unhandled. On the thumb it starts a drag,
// elsewhere on the track it scrolls by one view.
FReply SScrollBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	const FVector2D LocalSize = MyGeometry.GetLocalSize();
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !IsScrollBarShown(LocalSize))
	{
		return FReply::Unhandled();
	}
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	const FSlateRect Track = GetScrollBarTrack(LocalSize);
	if (!Track.ContainsPoint(Local))
	{
		return FReply::Unhandled();
	}
	// Has to come before SetScrollOffset below, whose clamp uses the view length.
	LastViewLength = float(Orientation == Orient_Vertical ? LocalSize.Y : LocalSize.X);
	const FSlateRect Thumb = GetScrollBarThumb(LocalSize);
	const float Along = float(Orientation == Orient_Vertical ? Local.Y : Local.X);
	if (Thumb.ContainsPoint(Local))
	{
		bDraggingThumb = true;
		// The press position and the offset at that time are kept together, so moves are measured
		// from the press and the thumb does not jump to centre itself under the pointer.
		DragStartPosition = Along;
		DragStartOffset = ScrollOffset;
		Invalidate(EInvalidateWidgetReason::Paint);
		return FReply::Handled().CaptureMouse(SharedThis(this));
	}
	// A click on the track beside the thumb pages one view towards it.
	const float Before = ScrollOffset;
	const float ThumbStart = Orientation == Orient_Vertical ? Thumb.Top : Thumb.Left;
	// With a view of 300 and content of 1000, a press beyond the thumb takes offset 350 to 650,
	// and the next one is clamped to 700.
	SetScrollOffset(ScrollOffset + (Along < ThumbStart ? -LastViewLength : LastViewLength));
	if (ScrollOffset != Before)
	{
		OnUserScrolled.ExecuteIfBound(ScrollOffset);
	}
	return FReply::Handled();
}

FReply SScrollBox::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Both are required, so a drag flag alone does not scroll once the mouse capture is gone.
	if (!bDraggingThumb || !HasMouseCapture())
	{
		return FReply::Unhandled();
	}
	const FVector2D LocalSize = MyGeometry.GetLocalSize();
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	const FSlateRect Track = GetScrollBarTrack(LocalSize);
	const FSlateRect Thumb = GetScrollBarThumb(LocalSize);
	const bool bVertical = Orientation == Orient_Vertical;
	// The distance the thumb can travel. It is zero when the thumb fills the track, and the move
	// is then handled without scrolling.
	const float Free = (bVertical ? (Track.Bottom - Track.Top) - (Thumb.Bottom - Thumb.Top) : (Track.Right - Track.Left) - (Thumb.Right - Thumb.Left));
	const float Along = float(bVertical ? Local.Y : Local.X);
	if (Free > 0)
	{
		const float Before = ScrollOffset;
		// Scales pointer travel to content travel: with 210 free and an end of 700, a move of 21
		// scrolls by 70. Starting from DragStartOffset instead of the current offset keeps
		// clamping from adding up, so returning to the press position restores the original
		// offset.
		SetScrollOffset(DragStartOffset + (Along - DragStartPosition) / Free * GetScrollOffsetOfEnd());
		if (ScrollOffset != Before)
		{
			OnUserScrolled.ExecuteIfBound(ScrollOffset);
		}
	}
	return FReply::Handled();
}

FReply SScrollBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDraggingThumb)
	{
		return FReply::Unhandled();
	}
	bDraggingThumb = false;
	Invalidate(EInvalidateWidgetReason::Paint);
	return FReply::Handled().ReleaseMouseCapture();
}

// Asks for the full length of the content, so scrolling begins only when the parent grants less.
// The bar's thickness is not included.
FVector2D SScrollBox::ComputeDesiredSize(float) const
{
	FVector2D Size(0, 0);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FVector2D ChildSize = Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
		if (Orientation == Orient_Vertical)
		{
			Size.X = FMath::Max(Size.X, ChildSize.X);
			Size.Y += ChildSize.Y;
		}
		else
		{
			Size.Y = FMath::Max(Size.Y, ChildSize.Y);
			Size.X += ChildSize.X;
		}
	}
	return Size;
}

void SScrollBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const bool bVertical = Orientation == Orient_Vertical;
	// Stored although the method is const, because later scroll calls that receive no geometry
	// need the view length to find the end.
	LastViewLength = (float)(bVertical ? AllottedGeometry.GetLocalSize().Y : AllottedGeometry.GetLocalSize().X);
	// The content is laid out beside the bar, so the bar never covers (or takes the clicks of) the content.
	FVector2D ContentSize = AllottedGeometry.GetLocalSize();
	if (IsScrollBarShown(ContentSize))
	{
		if (bVertical)
		{
			// The bar's thickness and its padding on both sides are taken off, so a box 200 wide
			// with thickness 8 and padding 2 leaves the content 188.
			ContentSize.X = FMath::Max(0.0, ContentSize.X - ScrollBarThickness.X - ScrollBarPadding.GetTotalSpaceAlong<Orient_Horizontal>());
		}
		else
		{
			ContentSize.Y = FMath::Max(0.0, ContentSize.Y - ScrollBarThickness.Y - ScrollBarPadding.GetTotalSpaceAlong<Orient_Vertical>());
		}
	}
	// Clamped again for this layout, since content may have shrunk or the view grown after the
	// offset was set. ScrollOffset itself is not changed, so the old position can return if the
	// content grows back.
	const float Offset = FMath::Clamp(ScrollOffset, 0.0f, FMath::Max(0.0f, GetContentLength() - LastViewLength));
	double Position = -Offset;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FMargin Padding = Slot.GetPadding();
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		if (bVertical)
		{
			const AlignmentArrangeResult X = AlignChildHorizontally((float)ContentSize.X, (float)Desired.X, Padding, Slot.GetHorizontalAlignment());
			if (ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
			{
				// Along the scroll direction a child keeps its desired length and is only shifted
				// by its padding; alignment applies across it. Children outside the view are
				// listed too, and clipping hides them.
				ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, Position + Padding.Top), FVector2D(X.Size, Desired.Y)));
			}
			// Moves on for hidden children as well, in step with GetContentLength, which skips
			// only collapsed ones.
			Position += Desired.Y + Padding.GetTotalSpaceAlong<Orient_Vertical>();
		}
		else
		{
			const AlignmentArrangeResult Y = AlignChildVertically((float)ContentSize.Y, (float)Desired.Y, Padding, Slot.GetVerticalAlignment());
			if (ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
			{
				ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(Position + Padding.Left, Y.Offset), FVector2D(Desired.X, Y.Size)));
			}
			Position += Desired.X + Padding.GetTotalSpaceAlong<Orient_Horizontal>();
		}
	}
}

// SConstraintCanvas

SConstraintCanvas::SConstraintCanvas()
	: Children(this)
{
}

void SConstraintCanvas::Construct(const FArguments& InArgs)
{
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

SConstraintCanvas::FSlot& SConstraintCanvas::AddSlot()
{
	FSlot* NewSlot = new FSlot();
	Children.Add(NewSlot);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

// Finds the extent needed by children that are not stretched, axis by axis. Anchor positions are
// left out because they depend on the parent's size, which is not known yet; a stretched axis adds
// nothing, since it follows that size.
FVector2D SConstraintCanvas::ComputeDesiredSize(float) const
{
	FVector2D Size(0, 0);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FMargin Offset = Slot.GetOffset();
		const FAnchors Anchors = Slot.GetAnchors();
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		// For an anchor that is a point, Right and Bottom hold the width and height instead of
		// margins.
		const FVector2D ChildSize = Slot.GetAutoSize() ? Desired : FVector2D(Offset.Right, Offset.Bottom);
		if (!Anchors.IsStretchedHorizontal())
		{
			// The far edge relative to the anchor, after alignment has moved the child back: left
			// 10, width 100 and alignment 0.5 give 10 + 100 - 50 = 60.
			Size.X = FMath::Max(Size.X, Offset.Left + ChildSize.X - ChildSize.X * Slot.GetAlignment().X);
		}
		if (!Anchors.IsStretchedVertical())
		{
			Size.Y = FMath::Max(Size.Y, Offset.Top + ChildSize.Y - ChildSize.Y * Slot.GetAlignment().Y);
		}
	}
	return Size;
}

// Resolves each slot's anchors against the actual size, treating the two axes independently, so a
// child can stretch in width and have a fixed height.
void SConstraintCanvas::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	TArray<int32> Order;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		Order.Add(Index);
	}
	// Sorts indices so that Children keeps its own order. The sort must be stable: slots of equal
	// ZOrder then stay in the order they were added, and OnPaint puts later ones on top.
	Algo::StableSort(Order, [this](int32 A, int32 B)
					 { return Children[A].GetZOrder() < Children[B].GetZOrder(); });

	const FVector2D ParentSize = AllottedGeometry.GetLocalSize();
	for (int32 Index : Order)
	{
		const FSlot& Slot = Children[Index];
		if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
		{
			continue;
		}
		const FMargin Offset = Slot.GetOffset();
		const FAnchors Anchors = Slot.GetAnchors();
		const FVector2D Alignment = Slot.GetAlignment();
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();

		FVector2D Position;
		FVector2D Size;
		if (Anchors.IsStretchedHorizontal())
		{
			Position.X = Anchors.Minimum.X * ParentSize.X + Offset.Left;
			// On a stretched axis Left and Right are distances from the two anchor lines. Anchors
			// 0 and 1 in a parent of 800, with left 10 and right 20, give position 10 and width
			// 800 - 20 - 10 = 770. Automatic sizing is not used here.
			Size.X = Anchors.Maximum.X * ParentSize.X - Offset.Right - Position.X;
		}
		else
		{
			Position.X = Anchors.Minimum.X * ParentSize.X + Offset.Left;
			// For a point anchor, Right is the width unless the slot sizes itself. Anchor 0.5 in a
			// parent of 800 with left 0, width 100 and alignment 0.5 starts at 400 and ends up at
			// 350 once the alignment is applied below.
			Size.X = Slot.GetAutoSize() ? Desired.X : Offset.Right;
		}
		if (Anchors.IsStretchedVertical())
		{
			Position.Y = Anchors.Minimum.Y * ParentSize.Y + Offset.Top;
			Size.Y = Anchors.Maximum.Y * ParentSize.Y - Offset.Bottom - Position.Y;
		}
		else
		{
			Position.Y = Anchors.Minimum.Y * ParentSize.Y + Offset.Top;
			Size.Y = Slot.GetAutoSize() ? Desired.Y : Offset.Bottom;
		}
		Position -= Size * Alignment;
		// Margins wider than the space between the anchors give a negative size, which is raised
		// to 0 before the child receives it.
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), Position, FVector2D(FMath::Max(0.0, Size.X), FMath::Max(0.0, Size.Y))));
	}
}

// Takes the children in the ZOrder sequence made by OnArrangeChildren, so layers follow that order
// and not the order of the slots.
int32 SConstraintCanvas::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
								 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	// Like an overlay: each child above everything drawn before it.
	int32 MaxLayerId = LayerId;
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		// Continuing from the returned layer keeps a child with many layers from showing through
		// the next one, however deep its own content goes.
		MaxLayerId = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayerId + 1, InWidgetStyle, ShouldBeEnabled(bParentEnabled));
	}
	return MaxLayerId;
}
