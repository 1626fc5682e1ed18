/*
 * Implements a numeric box with two faces, a text block for dragging and an editable field for
 * typing, stacked in one overlay and both fed by GetValueAsText. The visibility of the editable
 * field is the mode. Mouse down captures and records the start, mouse move turns into a drag once
 * it passes the threshold, and mouse up either ends that drag or opens the field. Drags and typed
 * text both go through CommitValue, which clamps, converts, stores and notifies.
 */
#pragma once

#include "CoreMinimal.h"
#include "Application/SlateApplicationBase.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

#include <type_traits>

// A number that is dragged sideways or typed. Dragging past a few pixels changes the value (across the slider
// range when there is one, by Delta per pixel otherwise) and commits it on release; a click without a drag
// turns the box into a text field with everything selected, and Enter or leaving the field commits the typed
// number (text that is not a number keeps the old value).
template <typename NumericType>
class SSpinBox : public SCompoundWidget
{
public:
	DECLARE_DELEGATE_OneParam(FOnValueChanged, NumericType);
	DECLARE_DELEGATE_TwoParams(FOnValueCommitted, NumericType, ETextCommit::Type);

	SLATE_BEGIN_ARGS(SSpinBox<NumericType>)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FSpinBoxStyle>(FName(TEXT("SpinBox")))), _Value(0), _Delta(0), _SliderExponent(1.0f), _MinDesiredWidth(0.0f), _Justification(ETextJustify::Left)
	{
	}
	SLATE_STYLE_ARGUMENT(FSpinBoxStyle, Style)
	SLATE_ATTRIBUTE(NumericType, Value)
	SLATE_ATTRIBUTE(TOptional<NumericType>, MinValue)
	SLATE_ATTRIBUTE(TOptional<NumericType>, MaxValue)
	SLATE_ATTRIBUTE(TOptional<NumericType>, MinSliderValue)
	SLATE_ATTRIBUTE(TOptional<NumericType>, MaxSliderValue)
	SLATE_ATTRIBUTE(NumericType, Delta)
	SLATE_ATTRIBUTE(float, SliderExponent)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	// Shown inside the field, left of the value (the channel letters of a colour picker).
	SLATE_ATTRIBUTE(FText, Label)
	SLATE_EVENT(FOnValueChanged, OnValueChanged)
	SLATE_EVENT(FOnValueCommitted, OnValueCommitted)
	SLATE_EVENT(FSimpleDelegate, OnBeginSliderMovement)
	SLATE_EVENT(FOnValueChanged, OnEndSliderMovement)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		// A null style falls back to the core one, because the padding below and OnPaint
		// dereference Style unchecked.
		Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().template GetWidgetStyle<FSpinBoxStyle>(FName(TEXT("SpinBox")));
		ValueAttribute = InArgs._Value;
		MinValue = InArgs._MinValue;
		MaxValue = InArgs._MaxValue;
		MinSliderValue = InArgs._MinSliderValue;
		MaxSliderValue = InArgs._MaxSliderValue;
		Delta = InArgs._Delta;
		OnValueChanged = InArgs._OnValueChanged;
		OnValueCommitted = InArgs._OnValueCommitted;
		OnBeginSliderMovement = InArgs._OnBeginSliderMovement;
		OnEndSliderMovement = InArgs._OnEndSliderMovement;
		Cursor = TOptional<EMouseCursor::Type>(EMouseCursor::ResizeLeftRight);
		const TAttribute<FSlateFontInfo> Font = InArgs._Font.IsSet() ? InArgs._Font : TAttribute<FSlateFontInfo>(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont"))));

		// Both faces share one cell, so changing mode only swaps visibility and never rebuilds the
		// tree. The field starts collapsed, which IsInTextMode reads as drag mode.
		TSharedRef<SWidget> Field = SNew(SOverlay) + SOverlay::Slot().VAlign(VAlign_Center)[SAssignNew(TextBlock, STextBlock).Text(this, &SSpinBox::GetValueAsText).Font(Font).Justification(InArgs._Justification).MinDesiredWidth(InArgs._MinDesiredWidth)] + SOverlay::Slot().VAlign(VAlign_Center)[SAssignNew(EditableText, SEditableText).Visibility(EVisibility::Collapsed).Text(this, &SSpinBox::GetValueAsText).Font(Font).Justification(InArgs._Justification).SelectAllTextWhenFocused(true).ClearKeyboardFocusOnCommit(true).RevertTextOnEscape(true).OnTextCommitted(this, &SSpinBox::TextCommitted)];
		// The label takes its own width and the overlay fills the rest, so the label stays visible
		// in both modes.
		if (InArgs._Label.IsSet())
		{
			Field = SNew(SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(FMargin(0, 0, 6, 0))[SAssignNew(LabelBlock, STextBlock).Text(InArgs._Label).Font(Font)] + SHorizontalBox::Slot().FillWidth(1.0f).VAlign(VAlign_Center)[Field];
		}
		ChildSlot.Padding(Style->TextPadding)[Field];
	}

	// The label's text block, or null without a label.
	TSharedPtr<STextBlock> GetLabelTextBlock() const { return LabelBlock; }

	NumericType GetValue() const { return ValueAttribute.Get(); }
	// Replaces the whole attribute, binding included. The new value is neither clamped nor
	// announced through OnValueChanged.
	void SetValue(const TAttribute<NumericType>& InValue)
	{
		ValueAttribute = InValue;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
	// MinValue and MaxValue are hard limits applied in CommitValue; the slider pair below only
	// sets the range a drag and the fill bar span.
	void SetMinValue(const TAttribute<TOptional<NumericType>>& InMin) { MinValue = InMin; }
	void SetMaxValue(const TAttribute<TOptional<NumericType>>& InMax) { MaxValue = InMax; }
	void SetMinSliderValue(const TAttribute<TOptional<NumericType>>& InMin) { MinSliderValue = InMin; }
	void SetMaxSliderValue(const TAttribute<TOptional<NumericType>>& InMax) { MaxSliderValue = InMax; }
	void SetDelta(const TAttribute<NumericType>& InDelta) { Delta = InDelta; }
	bool IsInTextMode() const { return EditableText.IsValid() && EditableText->GetVisibility() == EVisibility::Visible; }
	bool IsDragging() const { return bDragging; }
	TSharedPtr<SEditableText> GetEditableText() const { return EditableText; }

	virtual bool SupportsKeyboardFocus() const override { return true; }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || IsInTextMode())
		{
			return FReply::Unhandled();
		}
		bDragging = false;
		PressPosition = MouseEvent.GetScreenSpacePosition();
		// The drag accumulates in a double, so steps add up without passing through NumericType
		// each time.
		DragValue = (double)ValueAttribute.Get();
		// Capture keeps the moves coming when the pointer leaves the box, and the move and release
		// handlers use it to tell that a press began here.
		return FReply::Handled().CaptureMouse(AsShared());
	}

	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		if (!HasMouseCapture())
		{
			return FReply::Unhandled();
		}
		if (!bDragging)
		{
			// Measured from the press point, not the last move, so slow movement still adds up. A
			// distance of exactly 3 still counts as a click.
			if (FVector2D::Distance(MouseEvent.GetScreenSpacePosition(), PressPosition) <= 3.0)
			{
				return FReply::Handled();
			}
			// Stays set until release, so OnBeginSliderMovement fires once per drag.
			bDragging = true;
			OnBeginSliderMovement.ExecuteIfBound();
		}
		// Each end falls back on its own: with MinValue 0 and MaxSliderValue 10 alone, the range
		// is 0 to 10.
		const TOptional<NumericType> SliderMin = MinSliderValue.Get().IsSet() ? MinSliderValue.Get() : MinValue.Get();
		const TOptional<NumericType> SliderMax = MaxSliderValue.Get().IsSet() ? MaxSliderValue.Get() : MaxValue.Get();
		if (SliderMin.IsSet() && SliderMax.IsSet() && MyGeometry.GetLocalSize().X > 0)
		{
			// With a full range the value follows the pointer's place in the box, not the distance
			// dragged. In a box 200 wide with a range of 0 to 50, a pointer at 40 gives 0.2 and so
			// 10; beyond either edge it stays at that end.
			const double Fraction = FMath::Clamp(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()).X / MyGeometry.GetLocalSize().X, 0.0, 1.0);
			DragValue = (double)SliderMin.GetValue() + Fraction * ((double)SliderMax.GetValue() - (double)SliderMin.GetValue());
		}
		else
		{
			// A Delta of 0 means none was given: integers then move by 1 per unit of cursor travel
			// and other types by 0.1, so 10 units right adds 1.0.
			const double Step = (double)Delta.Get() != 0 ? (double)Delta.Get() : (std::is_integral_v<NumericType> ? 1.0 : 0.1);
			DragValue += MouseEvent.GetCursorDelta().X * Step;
		}
		// Passing false reports the change without committing, so OnValueCommitted waits for the
		// release.
		CommitValue(DragValue, false, ETextCommit::Default);
		return FReply::Handled();
	}

	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !HasMouseCapture())
		{
			return FReply::Unhandled();
		}
		if (bDragging)
		{
			bDragging = false;
			// Runs after bDragging is cleared and before the commit, so a handler sees IsDragging
			// as false. Both calls read the attribute again, so a bound value is reported as its
			// owner now holds it. The commit also raises OnValueChanged once more.
			OnEndSliderMovement.ExecuteIfBound(ValueAttribute.Get());
			CommitValue((double)ValueAttribute.Get(), true, ETextCommit::OnEnter);
			return FReply::Handled().ReleaseMouseCapture();
		}
		// The field is made visible before the reply moves focus to it; gaining focus then selects
		// its text.
		EnterTextMode();
		return FReply::Handled().ReleaseMouseCapture().SetUserFocus(EditableText.ToSharedRef(), EFocusCause::SetDirectly);
	}

	virtual FReply OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent) override
	{
		// Only focus that arrives by navigation opens the field; any other cause leaves the box in
		// drag mode.
		if (InFocusEvent.GetCause() == EFocusCause::Navigation)
		{
			EnterTextMode();
			return FReply::Handled().SetUserFocus(EditableText.ToSharedRef(), InFocusEvent.GetCause());
		}
		return FReply::Unhandled();
	}

protected:
	// Layers go up from the background at LayerId to the fill at LayerId + 1; the children are
	// painted last, starting from that same layer.
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
	{
		const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
		const FSlateBrush* Background = IsHovered() ? &Style->HoveredBackgroundBrush : &Style->BackgroundBrush;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Background, Effects, Background->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
		const TOptional<NumericType> SliderMin = MinSliderValue.Get().IsSet() ? MinSliderValue.Get() : MinValue.Get();
		const TOptional<NumericType> SliderMax = MaxSliderValue.Get().IsSet() ? MaxSliderValue.Get() : MaxValue.Get();
		// The strict comparison also keeps the division below from dividing by zero when both ends
		// are equal.
		if (!IsInTextMode() && SliderMin.IsSet() && SliderMax.IsSet() && SliderMax.GetValue() > SliderMin.GetValue())
		{
			// The value may lie outside the slider range: 150 on a slider of 0 to 100 is clamped
			// to 1 and fills the whole box.
			const double Fraction = FMath::Clamp(((double)ValueAttribute.Get() - (double)SliderMin.GetValue()) / ((double)SliderMax.GetValue() - (double)SliderMin.GetValue()), 0.0, 1.0);
			const FSlateBrush* Fill = (bDragging || IsHovered()) ? &Style->ActiveFillBrush : &Style->InactiveFillBrush;
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(AllottedGeometry.GetLocalSize().X * Fraction, AllottedGeometry.GetLocalSize().Y), FSlateLayoutTransform()),
									   Fill, Effects, Fill->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
		}
		return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
	}

	FText GetValueAsText() const
	{
		// The cast to long long lets one format string serve integer types of different widths.
		if constexpr (std::is_integral_v<NumericType>)
		{
			return FText::FromString(FString::Printf(TEXT("%lld"), (long long)ValueAttribute.Get()));
		}
		else
		{
			return FText::FromString(FString::SanitizeFloat((double)ValueAttribute.Get()));
		}
	}

	void EnterTextMode()
	{
		// Hidden rather than Collapsed, so the text block still takes up its space and its minimum
		// width holds while typing.
		TextBlock->SetVisibility(EVisibility::Hidden);
		EditableText->SetVisibility(EVisibility::Visible);
	}

	void ExitTextMode()
	{
		TextBlock->SetVisibility(EVisibility::Visible);
		EditableText->SetVisibility(EVisibility::Collapsed);
	}

	// Text is parsed as a double even for integer boxes, so typing 2.6 there commits 3. Empty,
	// cleared or unparsable text skips the commit, but every path leaves text mode.
	void TextCommitted(const FText& NewText, ETextCommit::Type CommitType)
	{
		double Parsed = 0;
		FString Text = NewText.ToString();
		Text.TrimStartAndEndInline();
		if (CommitType != ETextCommit::OnCleared && !Text.IsEmpty() && LexTryParseString(Parsed, *Text))
		{
			CommitValue(Parsed, true, CommitType);
		}
		ExitTextMode();
	}

	void CommitValue(double NewValue, bool bCommit, ETextCommit::Type CommitType)
	{
		// The maximum is applied last, so it wins if the limits cross: a minimum of 10 and a
		// maximum of 5 give 5.
		if (MinValue.Get().IsSet())
		{
			NewValue = FMath::Max(NewValue, (double)MinValue.Get().GetValue());
		}
		if (MaxValue.Get().IsSet())
		{
			NewValue = FMath::Min(NewValue, (double)MaxValue.Get().GetValue());
		}
		NumericType Value;
		if constexpr (std::is_integral_v<NumericType>)
		{
			// Rounds to the nearest whole number, where a bare cast would cut 2.6 down to 2.
			Value = (NumericType)FMath::RoundToDouble(NewValue);
		}
		else
		{
			Value = (NumericType)NewValue;
		}
		// Setting a bound attribute would destroy the binding, so its owner must store the value
		// passed to OnValueChanged or the box keeps showing the old one.
		if (!ValueAttribute.IsBound())
		{
			ValueAttribute.Set(Value);
		}
		// Fires on every call, even if the value is unchanged, and always before OnValueCommitted.
		OnValueChanged.ExecuteIfBound(Value);
		if (bCommit)
		{
			OnValueCommitted.ExecuteIfBound(Value, CommitType);
		}
		Invalidate(EInvalidateWidgetReason::Paint);
	}

	const FSpinBoxStyle* Style = nullptr;
	TAttribute<NumericType> ValueAttribute;
	TAttribute<TOptional<NumericType>> MinValue;
	TAttribute<TOptional<NumericType>> MaxValue;
	TAttribute<TOptional<NumericType>> MinSliderValue;
	TAttribute<TOptional<NumericType>> MaxSliderValue;
	TAttribute<NumericType> Delta;
	FOnValueChanged OnValueChanged;
	FOnValueCommitted OnValueCommitted;
	FSimpleDelegate OnBeginSliderMovement;
	FOnValueChanged OnEndSliderMovement;
	TSharedPtr<STextBlock> TextBlock;
	TSharedPtr<STextBlock> LabelBlock;
	TSharedPtr<SEditableText> EditableText;
	FVector2D PressPosition = FVector2D::ZeroVector;
	// Meaningful only between press and release. It is not clamped to the hard limits; CommitValue
	// clamps its own copy.
	double DragValue = 0;
	bool bDragging = false;
};
