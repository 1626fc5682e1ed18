#pragma once

#include "CoreMinimal.h"
#include "GUI/Base/GUIPropertyColumnInfo.h"
#include "GUI/Base/GUIPropertySpinBoxStyle.h"
#include "Styling/CoreStyle.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SBorder;
class SBox;
class SEditableText;
class SHorizontalBox;
class STextBlock;

/**
 * The panels' numeric row: a label column, a thin separator, a value column with a text field and a unit column.
 * Dragging the label sideways changes the value like a slider; typing into the field commits a number. The frame is
 * built once; the four columns are built by RebuildColumns, at construction and after every column setter.
 */
class SGUIPropertySpinBox : public SCompoundWidget
{
public:
	DECLARE_DELEGATE_OneParam(FOnValueChanged, float);
	DECLARE_DELEGATE_TwoParams(FOnValueCommitted, float, ETextCommit::Type);

	SLATE_BEGIN_ARGS(SGUIPropertySpinBox)
		: _WidgetStyle(nullptr), _Value(0.0f), _DefaultValue(0.0f), _MinValue(0.0f), _MaxValue(10000.0f), _Delta(0.0f), _bEnableSlider(true), _SliderSpeed(1.0f),
		  _LabelColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::MinAuto, 88.0f)), _ValueColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fill, 1.0f)),
		  _UnitColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Auto, 40.0f)), _LabelPadding(FMargin(10.0f, 0.0f, 4.0f, 0.0f)), _ValuePadding(FMargin(10.0f, 0.0f, 10.0f, 0.0f)),
		  _UnitPadding(FMargin(6.0f, 0.0f, 8.0f, 0.0f)), _ValueJustification(ETextJustify::Left), _UnitJustification(ETextJustify::Left), _MinFractionalDigits(1), _MaxFractionalDigits(2),
		  _FontStyle(FCoreStyle::Get().GetFontStyle(FName(TEXT("NormalFont"))))
	{
	}
	SLATE_STYLE_ARGUMENT(FGUIPropertySpinBoxStyle, WidgetStyle)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ATTRIBUTE(float, DefaultValue)
	SLATE_ATTRIBUTE(float, MinValue)
	SLATE_ATTRIBUTE(float, MaxValue)
	SLATE_ATTRIBUTE(float, Delta)
	SLATE_ATTRIBUTE(bool, bEnableSlider)
	SLATE_ATTRIBUTE(float, SliderSpeed)
	SLATE_ATTRIBUTE(FGUIPropertyColumnInfo, LabelColumn)
	SLATE_ATTRIBUTE(FGUIPropertyColumnInfo, ValueColumn)
	SLATE_ATTRIBUTE(FGUIPropertyColumnInfo, UnitColumn)
	SLATE_ATTRIBUTE(FMargin, LabelPadding)
	SLATE_ATTRIBUTE(FMargin, ValuePadding)
	SLATE_ATTRIBUTE(FMargin, UnitPadding)
	SLATE_ATTRIBUTE(ETextJustify::Type, ValueJustification)
	SLATE_ATTRIBUTE(ETextJustify::Type, UnitJustification)
	SLATE_ATTRIBUTE(int32, MinFractionalDigits)
	SLATE_ATTRIBUTE(int32, MaxFractionalDigits)
	/** Unset: no height override, and the content's height is the desired one. */
	SLATE_ATTRIBUTE(float, DesiredHeight)
	SLATE_ATTRIBUTE(FText, LabelText)
	SLATE_ATTRIBUTE(FText, UnitText)
	SLATE_ATTRIBUTE(FSlateFontInfo, FontStyle)
	/** The three colours default to the foreground colour when unset. */
	SLATE_ATTRIBUTE(FSlateColor, LabelColor)
	SLATE_ATTRIBUTE(FSlateColor, TextColor)
	SLATE_ATTRIBUTE(FSlateColor, UnitColor)
	SLATE_EVENT(FOnValueChanged, OnValueChanged)
	SLATE_EVENT(FOnValueCommitted, OnValueCommitted)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// Setters replace the attribute (a binding is dropped); the change shows from the next paint on.

	float GetValue() const { return Value.Get(); }
	/** Clamped to the widget's own range, the maximum first. */
	void SetValue(float InValue);
	/** Kept, but the row itself makes no use of it. */
	void SetDefaultValue(const TAttribute<float>& InDefaultValue) { DefaultValue = InDefaultValue; }
	float GetDefaultValue() const { return DefaultValue.Get(); }
	void SetMinValue(const TAttribute<float>& InMinValue) { MinValue = InMinValue; }
	void SetMaxValue(const TAttribute<float>& InMaxValue) { MaxValue = InMaxValue; }
	void SetDelta(const TAttribute<float>& InDelta) { Delta = InDelta; }
	void SetEnableSlider(const TAttribute<bool>& bInEnableSlider) { bEnableSlider = bInEnableSlider; }
	void SetSliderSpeed(const TAttribute<float>& InSliderSpeed) { SliderSpeed = InSliderSpeed; }
	void SetMinFractionalDigits(const TAttribute<int32>& InDigits) { MinFractionalDigits = InDigits; }
	void SetMaxFractionalDigits(const TAttribute<int32>& InDigits) { MaxFractionalDigits = InDigits; }
	void SetDesiredHeight(const TAttribute<float>& InDesiredHeight);
	void SetLabelText(const FText& InLabelText);
	void SetUnitText(const FText& InUnitText);
	void SetLabelColumn(const FGUIPropertyColumnInfo& InColumn);
	void SetValueColumn(const FGUIPropertyColumnInfo& InColumn);
	void SetUnitColumn(const FGUIPropertyColumnInfo& InColumn);
	/** Only that column's size box is set up again, so a fill weight changes at the next RebuildColumns. */
	void SetLabelWidth(float InWidth);
	void SetValueWidth(float InWidth);
	void SetUnitWidth(float InWidth);
	void SetLabelPadding(const TAttribute<FMargin>& InPadding) { LabelPadding = InPadding; }
	void SetValuePadding(const TAttribute<FMargin>& InPadding) { ValuePadding = InPadding; }
	void SetUnitPadding(const TAttribute<FMargin>& InPadding) { UnitPadding = InPadding; }
	void SetValueJustification(const TAttribute<ETextJustify::Type>& InJustification) { ValueJustification = InJustification; }
	void SetUnitJustification(const TAttribute<ETextJustify::Type>& InJustification) { UnitJustification = InJustification; }
	void SetWidgetStyle(const FGUIPropertySpinBoxStyle* InStyle) { Style = InStyle; }

	void RebuildColumns();

	/** The value text: the number in the current culture, never the unit. */
	FText GetValueText() const;
	bool IsDragging() const { return bIsDragging; }
	/** The label's hover look shows: the pointer is over the label, or a drag is running. */
	bool IsLabelHighlighted() const;

	TSharedPtr<SBox> GetLabelColumnBox() const { return LabelColumnBox; }
	TSharedPtr<SBox> GetValueColumnBox() const { return ValueColumnBox; }
	TSharedPtr<SBox> GetUnitColumnBox() const { return UnitColumnBox; }
	TSharedPtr<SBorder> GetLabelBorder() const { return LabelBorder; }
	TSharedPtr<SEditableText> GetEditableText() const { return EditableText; }
	TSharedPtr<STextBlock> GetLabelTextBlock() const { return LabelTextBlock; }
	TSharedPtr<STextBlock> GetUnitTextBlock() const { return UnitTextBlock; }
	TSharedPtr<SHorizontalBox> GetContentBox() const { return ContentBox; }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

	/** Rounds to Delta when it is positive, then clamps to the range, the maximum first. */
	float RoundAndClamp(double InValue) const;
	float ClampToRange(double InValue) const;
	void HandleTextCommitted(const FText& InText, ETextCommit::Type CommitMethod);
	void AddColumnSlot(const FGUIPropertyColumnInfo& Column, const TSharedRef<SWidget>& Content);

	const FGUIPropertySpinBoxStyle* Style = nullptr;
	TAttribute<float> Value;
	TAttribute<float> DefaultValue;
	TAttribute<float> MinValue;
	TAttribute<float> MaxValue;
	TAttribute<float> Delta;
	TAttribute<bool> bEnableSlider;
	TAttribute<float> SliderSpeed;
	FGUIPropertyColumnInfo LabelColumn;
	FGUIPropertyColumnInfo ValueColumn;
	FGUIPropertyColumnInfo UnitColumn;
	TAttribute<FMargin> LabelPadding;
	TAttribute<FMargin> ValuePadding;
	TAttribute<FMargin> UnitPadding;
	TAttribute<ETextJustify::Type> ValueJustification;
	TAttribute<ETextJustify::Type> UnitJustification;
	TAttribute<int32> MinFractionalDigits;
	TAttribute<int32> MaxFractionalDigits;
	TAttribute<float> DesiredHeight;
	FText LabelText;
	FText UnitText;
	TAttribute<FSlateFontInfo> FontStyle;
	TAttribute<FSlateColor> LabelColor;
	TAttribute<FSlateColor> TextColor;
	TAttribute<FSlateColor> UnitColor;
	FOnValueChanged OnValueChanged;
	FOnValueCommitted OnValueCommitted;

	TSharedPtr<SHorizontalBox> ContentBox;
	TSharedPtr<SBox> LabelColumnBox;
	TSharedPtr<SBox> ValueColumnBox;
	TSharedPtr<SBox> UnitColumnBox;
	TSharedPtr<SBorder> LabelBorder;
	TSharedPtr<SEditableText> EditableText;
	TSharedPtr<STextBlock> LabelTextBlock;
	TSharedPtr<STextBlock> UnitTextBlock;

	bool bIsDragging = false;
};
