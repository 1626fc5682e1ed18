#pragma once

#include "CoreMinimal.h"
#include "GUI/Base/GUISpinBoxZone.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SEditableText;
class STextBlock;

/**
 * A value shown as text over a fill bar, with an optional label at the left edge and a unit at the right edge.
 * Dragging sideways moves the bar and with it the value, through the piecewise-linear scale of the zones; a click
 * without dragging turns the box into a text field. The zones are not an argument: the owner copies its list in
 * after construction and after each change.
 */
class SGUISpinBox : public SCompoundWidget
{
public:
	DECLARE_DELEGATE_OneParam(FOnValueChanged, float);
	DECLARE_DELEGATE_TwoParams(FOnValueCommitted, float, ETextCommit::Type);

	SLATE_BEGIN_ARGS(SGUISpinBox)
		: _WidgetStyle(&FCoreStyle::Get().GetWidgetStyle<FSpinBoxStyle>(FName(TEXT("SpinBox")))), _Value(0.0f), _Delta(0.0f), _bEnableSlider(true), _SliderSpeed(1.0f), _LabelFont(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont")))), _LabelColor(FSlateColor::UseForeground()), _LabelPadding(FMargin(5.0f, 0.0f, 0.0f, 0.0f)), _UnitPadding(FMargin(5.0f, 0.0f, 5.0f, 0.0f)), _ValueJustification(ETextJustify::Right), _ValueFont(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont")))), _ForegroundColor(FSlateColor::UseForeground()), _ContentPadding(FMargin(2.0f)), _MinDesiredWidth(0.0f), _MinFractionalDigits(1), _MaxFractionalDigits(2)
	{
	}
	SLATE_STYLE_ARGUMENT(FSpinBoxStyle, WidgetStyle)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ATTRIBUTE(float, Delta)
	SLATE_ATTRIBUTE(bool, bEnableSlider)
	SLATE_ATTRIBUTE(float, SliderSpeed)
	SLATE_ATTRIBUTE(FText, LabelText)
	SLATE_ATTRIBUTE(FSlateFontInfo, LabelFont)
	SLATE_ATTRIBUTE(FSlateColor, LabelColor)
	SLATE_ATTRIBUTE(FMargin, LabelPadding)
	SLATE_ATTRIBUTE(FText, UnitText)
	SLATE_ATTRIBUTE(FMargin, UnitPadding)
	SLATE_ATTRIBUTE(ETextJustify::Type, ValueJustification)
	SLATE_ATTRIBUTE(FSlateFontInfo, ValueFont)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_ATTRIBUTE(FMargin, ContentPadding)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_ATTRIBUTE(int32, MinFractionalDigits)
	SLATE_ATTRIBUTE(int32, MaxFractionalDigits)
	SLATE_EVENT(FOnValueChanged, OnValueChanged)
	SLATE_EVENT(FOnValueCommitted, OnValueCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// Setters replace the attribute (a binding is dropped); the change shows from the next paint on.

	void SetZones(const TArray<FGUISpinBoxZone>& InZones) { Zones = InZones; }
	const TArray<FGUISpinBoxZone>& GetZones() const { return Zones; }
	float GetValue() const { return Value.Get(); }
	void SetValue(const TAttribute<float>& InValue) { Value = InValue; }
	void SetDelta(const TAttribute<float>& InDelta) { Delta = InDelta; }
	void SetEnableSlider(const TAttribute<bool>& bInEnableSlider) { bEnableSlider = bInEnableSlider; }
	void SetSliderSpeed(const TAttribute<float>& InSliderSpeed) { SliderSpeed = InSliderSpeed; }
	void SetMinDesiredWidth(const TAttribute<float>& InMinDesiredWidth) { MinDesiredWidth = InMinDesiredWidth; }
	void SetMinFractionalDigits(const TAttribute<int32>& InDigits) { MinFractionalDigits = InDigits; }
	void SetMaxFractionalDigits(const TAttribute<int32>& InDigits) { MaxFractionalDigits = InDigits; }
	void SetLabelText(const FText& InLabelText);
	// An empty unit collapses its text block; otherwise it shows without taking the pointer.
	void SetUnitText(const FText& InUnitText);
	void SetLabelFont(const FSlateFontInfo& InFont);
	void SetLabelColor(const FSlateColor& InColor);
	void SetValueJustification(ETextJustify::Type InJustification);

	/** The bar fraction (0 to 1) of a value through the zones; 0 without zones. */
	float GetFillFraction(float InValue) const;
	/** The value at a bar fraction through the zones; 0 without zones. */
	double GetValueAtFraction(double Fraction) const;
	/**
	 * The clamp of typed values and of the owner's SetValue: upper bound the last zone's ValueLimit, applied first;
	 * lower bound the first zone's ValueLimit with two or more zones, else 0. Without zones nothing is clamped.
	 */
	static float ClampToZones(const TArray<FGUISpinBoxZone>& InZones, double InValue);
	/** The value text: the number in the current culture, never the unit. */
	FText GetValueText() const;

	bool IsDragging() const { return bIsDragging; }
	bool IsTyping() const;
	float GetDragDistance() const { return DragDistance; }
	TSharedPtr<SEditableText> GetEditableText() const { return EditableText; }
	TSharedPtr<STextBlock> GetValueTextBlock() const { return ValueText; }
	TSharedPtr<STextBlock> GetLabelTextBlock() const { return LabelTextBlock; }
	TSharedPtr<STextBlock> GetUnitTextBlock() const { return UnitTextBlock; }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	void HandleTextCommitted(const FText& InText, ETextCommit::Type CommitMethod);

	const FSpinBoxStyle* Style = nullptr;
	TArray<FGUISpinBoxZone> Zones;
	TAttribute<float> Value;
	TAttribute<float> Delta;
	TAttribute<bool> bEnableSlider;
	TAttribute<float> SliderSpeed;
	TAttribute<float> MinDesiredWidth;
	TAttribute<int32> MinFractionalDigits;
	TAttribute<int32> MaxFractionalDigits;
	FOnValueChanged OnValueChanged;
	FOnValueCommitted OnValueCommitted;

	TSharedPtr<STextBlock> ValueText;
	TSharedPtr<SEditableText> EditableText;
	TSharedPtr<STextBlock> LabelTextBlock;
	TSharedPtr<STextBlock> UnitTextBlock;

	bool bIsDragging = false;
	/** The horizontal pointer travel of the current press, in pixels. */
	float DragDistance = 0.0f;
};
