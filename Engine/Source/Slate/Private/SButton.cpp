/*
 * Implements a Slate button as a border whose brush, padding and text colour follow its state.
 * Construct hands the style, content and callbacks on to SBorder, which asks the button for its
 * brush and padding through bound attributes. Pointer events change bIsPressed, fire the press and
 * release callbacks and may end in ExecuteOnClick, which Enter and Space reach directly. A press
 * takes mouse capture unless the click method is MouseDown, and a release or a lost capture ends
 * it.
 */
#include "Widgets/Input/SButton.h"

#include "Widgets/Text/STextBlock.h"

void SButton::Construct(const FArguments& InArgs)
{
	// The style is held by pointer, so a caller's style must outlive the button. Null selects the
	// core style, which lets the other methods use Style without a check.
	Style = InArgs._ButtonStyle ? InArgs._ButtonStyle : &FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")));
	OnClicked = InArgs._OnClicked;
	OnPressed = InArgs._OnPressed;
	OnReleased = InArgs._OnReleased;
	OnHovered = InArgs._OnHovered;
	OnUnhovered = InArgs._OnUnhovered;
	ClickMethod = InArgs._ClickMethod;
	bIsFocusable = InArgs._IsFocusable;
	ContentPadding = InArgs._ContentPadding;

	TSharedRef<SWidget> Content = InArgs._Content.Widget;
	// Explicit content wins over text: the text block is built only when the content is the shared
	// null widget, compared by identity.
	if (InArgs._Text.IsSet() && &Content.Get() == &SNullWidget::NullWidget.Get())
	{
		Content = SNew(STextBlock).Text(InArgs._Text);
	}
	SBorder::Construct(SBorder::FArguments()
						   .BorderImage(this, &SButton::GetCurrentBrush)
						   .BorderBackgroundColor(InArgs._ButtonColorAndOpacity.IsSet() ? InArgs._ButtonColorAndOpacity : TAttribute<FSlateColor>(FLinearColor::White))
						   .ForegroundColor(InArgs._ForegroundColor)
						   .Padding(this, &SButton::GetCombinedPadding)
						   .HAlign(InArgs._HAlign)
						   .VAlign(InArgs._VAlign)[Content]);
}

void SButton::SetButtonStyle(const FButtonStyle* InButtonStyle)
{
	Style = InButtonStyle ? InButtonStyle : &FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")));
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SButton::SetContentPadding(TAttribute<FMargin> InContentPadding)
{
	ContentPadding = InContentPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

const FSlateBrush* SButton::GetCurrentBrush() const
{
	// Disabled outranks pressed and pressed outranks hovered, so a button disabled while held
	// draws as disabled. OnPaint picks the foreground in the same order.
	if (!IsEnabled())
	{
		return &Style->Disabled;
	}
	if (bIsPressed)
	{
		return &Style->Pressed;
	}
	return IsHovered() ? &Style->Hovered : &Style->Normal;
}

FMargin SButton::GetCombinedPadding() const
{
	// Margins add side by side: 2 from the style and 14 from the content give 16. This dependence
	// on bIsPressed is why a press invalidates layout and not just paint.
	return (bIsPressed ? Style->PressedPadding : Style->NormalPadding) + ContentPadding.Get();
}

FReply SButton::ExecuteOnClick()
{
	if (OnClicked.IsBound())
	{
		return OnClicked.Execute();
	}
	// With no handler bound the click still counts as handled, so it does not bubble to a parent.
	return FReply::Handled();
}

FReply SButton::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !IsEnabled())
	{
		return FReply::Unhandled();
	}
	bIsPressed = true;
	OnPressed.ExecuteIfBound();
	Invalidate(EInvalidateWidgetReason::Layout);
	if (ClickMethod == EButtonClickMethod::MouseDown)
	{
		// This path takes no capture, so the press ends here and the later mouse up finds nothing
		// to finish. OnReleased does not fire for it.
		bIsPressed = false;
		return ExecuteOnClick();
	}
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SButton::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Slate reports the second press of a quick pair as a double click; without this, fast
	// clicking would lose presses.
	return OnMouseButtonDown(MyGeometry, MouseEvent);
}

FReply SButton::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	FReply Reply = FReply::Unhandled();
	const bool bWasPressed = bIsPressed;
	// Cleared before the callbacks, so a capture loss they cause does not fire OnReleased again.
	bIsPressed = false;
	if (bWasPressed)
	{
		OnReleased.ExecuteIfBound();
		Invalidate(EInvalidateWidgetReason::Layout);
		Reply = FReply::Handled();
		// A release outside the button is not a click.
		if (IsEnabled() && MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
		{
			Reply = ExecuteOnClick();
		}
	}
	else if (ClickMethod == EButtonClickMethod::MouseUp && IsEnabled() && MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
	{
		Reply = ExecuteOnClick();
	}
	// A click handler may hand the pointer on (an eye-dropper takes it); otherwise the button lets it go.
	if (HasMouseCapture() && !Reply.GetMouseCaptor().IsValid())
	{
		Reply.ReleaseMouseCapture();
	}
	return Reply;
}

FReply SButton::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return HasMouseCapture() ? FReply::Handled() : FReply::Unhandled();
}

void SButton::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	SBorder::OnMouseEnter(MyGeometry, MouseEvent);
	OnHovered.ExecuteIfBound();
	// Hover changes the brush and foreground but not the padding, so a repaint is enough.
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SButton::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	SBorder::OnMouseLeave(MouseEvent);
	OnUnhovered.ExecuteIfBound();
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SButton::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	if (bIsPressed)
	{
		bIsPressed = false;
		OnReleased.ExecuteIfBound();
		Invalidate(EInvalidateWidgetReason::Layout);
	}
}

FReply SButton::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (IsEnabled() && (InKeyEvent.GetKey() == EKeys::Enter || InKeyEvent.GetKey() == EKeys::SpaceBar))
	{
		// Keys click at once, without the pressed state, its two callbacks or any regard for
		// ClickMethod.
		return ExecuteOnClick();
	}
	return FReply::Unhandled();
}

int32 SButton::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	FWidgetStyle ButtonStyle = InWidgetStyle;
	const FSlateColor& Foreground = !IsEnabled() ? Style->DisabledForeground : bIsPressed ? Style->PressedForeground
																		   : IsHovered()  ? Style->HoveredForeground
																						  : Style->NormalForeground;
	// An unspecified colour leaves the foreground inherited from the parent in place.
	if (Foreground.IsColorSpecified())
	{
		ButtonStyle.SetForegroundColor(Foreground);
	}
	return SBorder::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, ButtonStyle, bParentEnabled);
}
