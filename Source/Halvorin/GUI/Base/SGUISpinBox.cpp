/*
 * Turns pointer drags and typed text into one float value and draws that value over a fill bar. A
 * press starts a drag, each move converts the pointer travel into a bar fraction and then into a
 * value through the zones, and the release ends the drag or, after hardly any travel, swaps the
 * value text for the edit field. Both ways of editing store Value first and then notify the owner.
 * Painting and dragging share GetFillFraction, so the bar and the pointer follow the same scale.
 */
#include "GUI/Base/SGUISpinBox.h"

#include "GUI/Base/GUINumericText.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

namespace
{
// Below this horizontal travel (in pixels) a press and release is a click that opens typing.
constexpr float ClickTravel = 5.0f;
// A zone whose span is no wider than this counts as flat, which keeps the interpolation from
// dividing by zero.
constexpr double FlatSpan = 1e-8;

EVisibility UnitVisibility(const FText& UnitText)
{
	return UnitText.IsEmpty() ? EVisibility::Collapsed : EVisibility::HitTestInvisible;
}
} // namespace

void SGUISpinBox::Construct(const FArguments& InArgs)
{
	// An explicitly null style falls back to the core one. This has to come before the child tree,
	// which dereferences Style for its padding and arrows.
	Style = InArgs._WidgetStyle ? InArgs._WidgetStyle : &FCoreStyle::Get().GetWidgetStyle<FSpinBoxStyle>(FName(TEXT("SpinBox")));
	Value = InArgs._Value;
	Delta = InArgs._Delta;
	bEnableSlider = InArgs._bEnableSlider;
	SliderSpeed = InArgs._SliderSpeed;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	MinFractionalDigits = InArgs._MinFractionalDigits;
	MaxFractionalDigits = InArgs._MaxFractionalDigits;
	OnValueChanged = InArgs._OnValueChanged;
	OnValueCommitted = InArgs._OnValueCommitted;
	ForegroundColor = InArgs._ForegroundColor;

	// The value text and the edit field share one place and are shown one at a time; the field
	// starts collapsed. Label and unit lie over that row and ignore the pointer, so a press on
	// them still reaches the box. The unit's visibility is worked out once here, not bound to its
	// text.
	ChildSlot.Padding(InArgs._ContentPadding)
		[SNew(SOverlay) +
		 SOverlay::Slot()
			 .HAlign(HAlign_Fill)
			 .VAlign(VAlign_Fill)
				 [SNew(SHorizontalBox) +
				  SHorizontalBox::Slot()
					  .FillWidth(1.0f)
					  .VAlign(VAlign_Center)
					  .Padding(Style->TextPadding)
						  [SNew(SOverlay) +
						   SOverlay::Slot()
							   .HAlign(HAlign_Fill)
							   .VAlign(VAlign_Center)
								   [SAssignNew(ValueText, STextBlock).Text(this, &SGUISpinBox::GetValueText).Font(InArgs._ValueFont).Justification(InArgs._ValueJustification)] +
						   SOverlay::Slot()
							   .HAlign(HAlign_Fill)
							   .VAlign(VAlign_Center)
								   [SAssignNew(EditableText, SEditableText)
										.Visibility(EVisibility::Collapsed)
										.Text(this, &SGUISpinBox::GetValueText)
										.Font(InArgs._ValueFont)
										.Justification(InArgs._ValueJustification)
										.SelectAllTextWhenFocused(true)
										.ClearKeyboardFocusOnCommit(true)
										.OnTextCommitted(this, &SGUISpinBox::HandleTextCommitted)]] +
				  SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[SNew(SImage).Image(&Style->ArrowsImage).ColorAndOpacity(FSlateColor::UseForeground())]] +
		 SOverlay::Slot()
			 .HAlign(HAlign_Left)
			 .VAlign(VAlign_Center)
			 .Padding(InArgs._LabelPadding)
				 [SAssignNew(LabelTextBlock, STextBlock).Visibility(EVisibility::HitTestInvisible).Text(InArgs._LabelText).Font(InArgs._LabelFont).ColorAndOpacity(InArgs._LabelColor)] +
		 SOverlay::Slot()
			 .HAlign(HAlign_Right)
			 .VAlign(VAlign_Center)
			 .Padding(InArgs._UnitPadding)
				 [SAssignNew(UnitTextBlock, STextBlock).Visibility(UnitVisibility(InArgs._UnitText.Get())).Text(InArgs._UnitText).Font(InArgs._LabelFont).ColorAndOpacity(InArgs._LabelColor)]];
}

void SGUISpinBox::SetLabelText(const FText& InLabelText)
{
	LabelTextBlock->SetText(InLabelText);
}

void SGUISpinBox::SetUnitText(const FText& InUnitText)
{
	UnitTextBlock->SetText(InUnitText);
	// Nothing else re-evaluates the visibility, so a unit that becomes empty or filled needs this.
	UnitTextBlock->SetVisibility(UnitVisibility(InUnitText));
}

void SGUISpinBox::SetLabelFont(const FSlateFontInfo& InFont)
{
	LabelTextBlock->SetFont(InFont);
	UnitTextBlock->SetFont(InFont);
}

void SGUISpinBox::SetLabelColor(const FSlateColor& InColor)
{
	LabelTextBlock->SetColorAndOpacity(InColor);
	UnitTextBlock->SetColorAndOpacity(InColor);
}

// Both text widgets get the same setting, so the number keeps its side when typing begins.
void SGUISpinBox::SetValueJustification(ETextJustify::Type InJustification)
{
	EditableText->SetJustification(InJustification);
	ValueText->SetJustification(InJustification);
}

bool SGUISpinBox::IsTyping() const
{
	// The edit field's visibility is itself the record of typing mode; there is no separate flag
	// to keep in step.
	return EditableText.IsValid() && EditableText->GetVisibility() == EVisibility::Visible;
}

// Walks the zones for the first whose ValueLimit is not below the value, so they must be in
// ascending order. With zones (value 10, slider 0.5) and (value 100, slider 1), a value of 55 is
// halfway through the second: 0.5 + 0.5 * 0.5 = 0.75.
float SGUISpinBox::GetFillFraction(float InValue) const
{
	if (Zones.Num() == 0)
	{
		return 0.0f;
	}
	const double Target = InValue;
	double PreviousFraction = 0.0;
	double PreviousValue = 0.0;
	for (const FGUISpinBoxZone& Zone : Zones)
	{
		if (Target > Zone.ValueLimit)
		{
			PreviousFraction = Zone.SliderLimit;
			PreviousValue = Zone.ValueLimit;
			continue;
		}
		const double Span = double(Zone.ValueLimit) - PreviousValue;
		// A flat zone has no inside to interpolate: reaching its limit counts as its end. With a
		// first zone limit of 0, a value of 0 therefore gives that zone's full SliderLimit.
		double T = FMath::Abs(Span) > FlatSpan ? (Target - PreviousValue) / Span : (Target >= Zone.ValueLimit ? 1.0 : 0.0);
		// A value below 0 gives a negative T in a first zone with a positive limit; the clamp
		// turns it into an empty bar.
		T = FMath::Clamp(T, 0.0, 1.0);
		return float(PreviousFraction + T * (double(Zone.SliderLimit) - PreviousFraction));
	}
	return 1.0f;
}

double SGUISpinBox::GetValueAtFraction(double Fraction) const
{
	if (Zones.Num() == 0)
	{
		return 0.0;
	}
	double PreviousFraction = 0.0;
	double PreviousValue = 0.0;
	for (const FGUISpinBoxZone& Zone : Zones)
	{
		if (Fraction > Zone.SliderLimit)
		{
			PreviousFraction = Zone.SliderLimit;
			PreviousValue = Zone.ValueLimit;
			continue;
		}
		const double Span = double(Zone.SliderLimit) - PreviousFraction;
		double T = FMath::Abs(Span) > FlatSpan ? (Fraction - PreviousFraction) / Span : (Fraction >= Zone.SliderLimit ? 1.0 : 0.0);
		T = FMath::Clamp(T, 0.0, 1.0);
		return PreviousValue + T * (double(Zone.ValueLimit) - PreviousValue);
	}
	return Zones.Last().ValueLimit;
}

float SGUISpinBox::ClampToZones(const TArray<FGUISpinBoxZone>& InZones, double InValue)
{
	if (InZones.Num() == 0)
	{
		return float(InValue);
	}
	const double Upper = InZones.Last().ValueLimit;
	const double Lower = InZones.Num() >= 2 ? double(InZones[0].ValueLimit) : 0.0;
	// The lower bound is applied last and so wins if the two cross. With limits 10 and 100, 5
	// becomes 10 and 250 becomes 100.
	return float(FMath::Max(FMath::Min(InValue, Upper), Lower));
}

FText SGUISpinBox::GetValueText() const
{
	return FGUINumericText::FormatValue(Value.Get(), MinFractionalDigits.Get(), MaxFractionalDigits.Get());
}

FReply SGUISpinBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// With the slider disabled the press is not taken, so no capture follows and a click does not
	// open typing either.
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bEnableSlider.Get())
	{
		return FReply::Unhandled();
	}
	bIsDragging = true;
	DragDistance = 0.0f;
	// This also captures the mouse, which the HasMouseCapture checks in the move and release
	// handlers depend on.
	return FReply::Handled().UseHighPrecisionMouseMovement(AsShared());
}

FReply SGUISpinBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !HasMouseCapture())
	{
		return FReply::Unhandled();
	}
	bIsDragging = false;
	FReply Reply = FReply::Handled().ReleaseMouseCapture();
	// Travel adds up in both directions: 3 pixels right and 3 back make 6, a drag. Moves below the
	// threshold have already been applied to the value; the test only decides whether typing
	// opens.
	if (DragDistance < ClickTravel)
	{
		ValueText->SetVisibility(EVisibility::Collapsed);
		EditableText->SetVisibility(EVisibility::Visible);
		// Focus set directly selects the whole text.
		Reply.SetUserFocus(EditableText.ToSharedRef(), EFocusCause::SetDirectly);
	}
	return Reply;
}

FReply SGUISpinBox::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bIsDragging || !HasMouseCapture())
	{
		return FReply::Unhandled();
	}
	const double PointerDelta = MouseEvent.GetCursorDelta().X;
	DragDistance += float(FMath::Abs(PointerDelta));
	const double Width = MyGeometry.GetLocalSize().X;
	// A box without width cannot turn pixels into a fraction. The travel is already counted by
	// then, so the release still tells a click from a drag.
	if (Width <= 0.0)
	{
		return FReply::Handled();
	}
	const double Speed = double(SliderSpeed.Get()) * (MouseEvent.IsShiftDown() ? 0.1 : 1.0);
	// Every step starts from the current, already rounded value, so steps smaller than half a Delta do nothing.
	const double Fraction = FMath::Clamp(PointerDelta / Width * Speed + GetFillFraction(Value.Get()), 0.0, 1.0);
	// For example, 20 pixels on a box 200 wide at speed 1 add 0.1: with the zones (10, 0.5) and
	// (100, 1), a value of 55 goes from 0.75 to 0.85, which is 73.
	double NewValue = GetValueAtFraction(Fraction);
	const double Step = Delta.Get();
	if (Step > 0.0)
	{
		// Rounds to the nearest multiple of Delta, halves upwards: 73 with a Delta of 5 becomes
		// 75. A Delta of 0 leaves the value unrounded.
		NewValue = FMath::FloorToDouble((NewValue + Step * 0.5) / Step) * Step;
	}
	if (Zones.Num() > 0)
	{
		// Rounding can overshoot the last limit: 100 with a Delta of 40 rounds to 120 and is
		// brought back to 100. The lower bound here is 0, unlike in ClampToZones, which may use
		// the first zone's limit.
		NewValue = FMath::Max(FMath::Min(NewValue, double(Zones.Last().ValueLimit)), 0.0);
	}
	// Storing a plain number drops any binding the owner gave. The delegate then fires even if
	// rounding left the value as it was; OnValueCommitted is kept for typed values.
	Value = float(NewValue);
	OnValueChanged.ExecuteIfBound(float(NewValue));
	return FReply::Handled();
}

void SGUISpinBox::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// A capture taken away mid-drag (a window closing, a drag and drop) must not leave the pointer hidden.
	bIsDragging = false;
}

FCursorReply SGUISpinBox::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	if (IsTyping())
	{
		return FCursorReply::Cursor(EMouseCursor::TextEditBeam);
	}
	if (bIsDragging)
	{
		return FCursorReply::Cursor(EMouseCursor::None);
	}
	return FCursorReply::Cursor(EMouseCursor::ResizeLeftRight);
}

void SGUISpinBox::HandleTextCommitted(const FText& InText, ETextCommit::Type CommitMethod)
{
	// Typing ends here whatever the commit method, ahead of the early returns, so an empty or
	// unchanged text also brings the value text back.
	EditableText->SetVisibility(EVisibility::Collapsed);
	ValueText->SetVisibility(EVisibility::Visible);
	const FString Typed = InText.ToString();
	if (Typed.IsEmpty())
	{
		return;
	}
	// The text left exactly as shown is no edit: re-reading a rounded display would rewrite the value.
	if (Typed == GetValueText().ToString())
	{
		return;
	}
	// Typed values are clamped to the zones but not rounded to Delta.
	const float NewValue = ClampToZones(Zones, FGUINumericText::ReadLeadingNumber(Typed));
	// Stored before the delegates run, so a handler that calls GetValue sees the new number.
	Value = NewValue;
	OnValueCommitted.ExecuteIfBound(NewValue, CommitMethod);
	OnValueChanged.ExecuteIfBound(NewValue);
}

FVector2D SGUISpinBox::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	const FVector2D Content = SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier);
	// MinDesiredWidth is only a floor: content 40 wide with a minimum of 60 asks for 60, and
	// content 80 wide still asks for 80.
	return FVector2D(FMath::Max(Content.X, double(MinDesiredWidth.Get())), Content.Y);
}

int32 SGUISpinBox::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const bool bHovered = IsHovered();
	const ESlateDrawEffect Effects = bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FSlateBrush* Background = bIsDragging ? &Style->ActiveBackgroundBrush : (bHovered ? &Style->HoveredBackgroundBrush : &Style->BackgroundBrush);
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Background, Effects, Background->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());

	const float Fraction = GetFillFraction(Value.Get());
	if (Fraction > 0.0f)
	{
		const FSlateBrush* Fill = bIsDragging ? &Style->ActiveFillBrush : (bHovered ? &Style->HoveredFillBrush : &Style->InactiveFillBrush);
		const FMargin& Inset = Style->InsetPadding;
		const FVector2D Size = AllottedGeometry.GetLocalSize();
		// The fraction applies to the width inside the insets: 204 wide with 2 on each side at
		// 0.75 gives a fill of 150.
		const FVector2D FillSize((Size.X - Inset.Left - Inset.Right) * Fraction, Size.Y - Inset.Top - Inset.Bottom);
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FillSize, FSlateLayoutTransform(FVector2D(Inset.Left, Inset.Top))), Fill, Effects,
								   Fill->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	}
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
}
