#pragma once

#include "CoreMinimal.h"
#include "GUI/Base/GUIPropertyColumnInfo.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SBox;
class SButton;
class SEditableText;
class SGUISliderTick;
class SGUISliderTrack;
class SHorizontalBox;
class SImage;
class SSlider;
class STextBlock;

/**
 * A one-line labelled slider: a label with a reset button, a track with fill, default tick and thumb, and the value
 * with its unit, which turns into a text field when clicked. The row never changes its own value: every user action
 * only reports a new value through OnValueChanged, and the display follows the Value attribute.
 */
class SGUISliderRow : public SCompoundWidget
{
public:
	DECLARE_DELEGATE_OneParam(FOnValueChanged, float);

	SLATE_BEGIN_ARGS(SGUISliderRow)
		: _Value(0.0f), _MinValue(0.0f), _MaxValue(100.0f), _DefaultValue(0.0f), _StepSize(1.0f), _MinFractionalDigits(1), _MaxFractionalDigits(2),
		  _LabelColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fixed, 110.0f)), _SliderColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fill, 1.0f)),
		  _ValueColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fixed, 70.0f)), _SliderPadding(FMargin(14.0f, 0.0f, 14.0f, 0.0f)), _ValuePadding(FMargin(0.0f)),
		  _ResetButtonSize(FVector2D(18.0, 18.0)), _ResetButtonPadding(FMargin(6.0f, 0.0f, 0.0f, 0.0f)), _ResetIconBrush(nullptr), _ValueBackgroundBrush(nullptr),
		  _ValueHoverBackgroundBrush(nullptr), _ValueFocusedBackgroundBrush(nullptr), _ShowDefaultTick(true), _DefaultTickSize(FVector2D(2.0, 10.0)), _DefaultTickBrush(nullptr),
		  _SliderFillBrush(nullptr), _SliderTrackHeight(4.0f), _IndentHandle(false), _DesiredHeight(30.0f), _AutoWrapText(false), _WrapTextAt(0.0f),
		  _WrappingPolicy(ETextWrappingPolicy::DefaultWrapping), _SliderStyle(&FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")))),
		  _LabelStyle(&FCoreStyle::Get().GetWidgetStyle<FTextBlockStyle>(FName(TEXT("NormalText")))), _ResetButtonStyle(&FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")))),
		  _ValueStyle(&FCoreStyle::Get().GetWidgetStyle<FEditableTextStyle>(FName(TEXT("NormalEditableText"))))
	{
	}
	SLATE_ATTRIBUTE(FText, Label)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ATTRIBUTE(float, MinValue)
	SLATE_ATTRIBUTE(float, MaxValue)
	SLATE_ATTRIBUTE(float, DefaultValue)
	SLATE_ATTRIBUTE(float, StepSize)
	SLATE_ATTRIBUTE(FText, UnitText)
	SLATE_ATTRIBUTE(int32, MinFractionalDigits)
	SLATE_ATTRIBUTE(int32, MaxFractionalDigits)
	SLATE_ATTRIBUTE(FGUIPropertyColumnInfo, LabelColumn)
	SLATE_ATTRIBUTE(FGUIPropertyColumnInfo, SliderColumn)
	SLATE_ATTRIBUTE(FGUIPropertyColumnInfo, ValueColumn)
	SLATE_ATTRIBUTE(FMargin, SliderPadding)
	SLATE_ATTRIBUTE(FMargin, ValuePadding)
	SLATE_ATTRIBUTE(FVector2D, ResetButtonSize)
	SLATE_ATTRIBUTE(FMargin, ResetButtonPadding)
	SLATE_ARGUMENT(const FSlateBrush*, ResetIconBrush)
	SLATE_ARGUMENT(const FSlateBrush*, ValueBackgroundBrush)
	SLATE_ARGUMENT(const FSlateBrush*, ValueHoverBackgroundBrush)
	SLATE_ARGUMENT(const FSlateBrush*, ValueFocusedBackgroundBrush)
	SLATE_ATTRIBUTE(bool, ShowDefaultTick)
	SLATE_ATTRIBUTE(FVector2D, DefaultTickSize)
	SLATE_ARGUMENT(const FSlateBrush*, DefaultTickBrush)
	SLATE_ARGUMENT(const FSlateBrush*, SliderFillBrush)
	SLATE_ATTRIBUTE(float, SliderTrackHeight)
	SLATE_ATTRIBUTE(bool, IndentHandle)
	SLATE_ATTRIBUTE(float, DesiredHeight)
	SLATE_ATTRIBUTE(bool, AutoWrapText)
	SLATE_ATTRIBUTE(float, WrapTextAt)
	SLATE_ATTRIBUTE(ETextWrappingPolicy, WrappingPolicy)
	SLATE_STYLE_ARGUMENT(FSliderStyle, SliderStyle)
	SLATE_STYLE_ARGUMENT(FTextBlockStyle, LabelStyle)
	SLATE_STYLE_ARGUMENT(FButtonStyle, ResetButtonStyle)
	SLATE_STYLE_ARGUMENT(FEditableTextStyle, ValueStyle)
	SLATE_EVENT(FOnValueChanged, OnValueChanged)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// Each setter sets its attribute unless the attribute is bound to a getter, which already reads the owner's value.

	void SetLabelText(const FText& InText) { SetUnlessBound(Label, InText); }
	void SetValue(float InValue) { SetUnlessBound(Value, InValue); }
	void SetMinValue(float InValue) { SetUnlessBound(MinValue, InValue); }
	void SetMaxValue(float InValue) { SetUnlessBound(MaxValue, InValue); }
	void SetDefaultValue(float InValue) { SetUnlessBound(DefaultValue, InValue); }
	void SetStepSize(float InValue) { SetUnlessBound(StepSize, InValue); }
	void SetUnitText(const FText& InText) { SetUnlessBound(UnitText, InText); }
	void SetMinFractionalDigits(int32 InDigits) { SetUnlessBound(MinFractionalDigits, InDigits); }
	void SetMaxFractionalDigits(int32 InDigits) { SetUnlessBound(MaxFractionalDigits, InDigits); }
	void SetLabelColumn(const FGUIPropertyColumnInfo& InColumn);
	void SetSliderColumn(const FGUIPropertyColumnInfo& InColumn);
	void SetValueColumn(const FGUIPropertyColumnInfo& InColumn);
	/** Only that column's size box is set up again, so a fill weight changes at the next RebuildColumns. */
	void SetLabelWidth(float InWidth);
	void SetSliderWidth(float InWidth);
	void SetValueWidth(float InWidth);
	void SetSliderPadding(const FMargin& InPadding) { SetUnlessBound(SliderPadding, InPadding); }
	void SetValuePadding(const FMargin& InPadding) { SetUnlessBound(ValuePadding, InPadding); }
	void SetResetButtonPadding(const FMargin& InPadding) { SetUnlessBound(ResetButtonPadding, InPadding); }
	void SetResetButtonSize(const FVector2D& InSize) { SetUnlessBound(ResetButtonSize, InSize); }
	void SetDefaultTickSize(const FVector2D& InSize) { SetUnlessBound(DefaultTickSize, InSize); }
	void SetShowDefaultTick(bool bInShow) { SetUnlessBound(ShowDefaultTick, bInShow); }
	void SetIndentHandle(bool bInIndent) { SetUnlessBound(IndentHandle, bInIndent); }
	void SetSliderTrackHeight(float InHeight) { SetUnlessBound(SliderTrackHeight, InHeight); }
	void SetDesiredHeight(float InHeight) { SetUnlessBound(DesiredHeight, InHeight); }
	void SetResetIconBrush(const FSlateBrush* InBrush);
	void SetValueBackgroundBrush(const FSlateBrush* InBrush) { ValueBackgroundBrush = InBrush; }
	void SetValueHoverBackgroundBrush(const FSlateBrush* InBrush) { ValueHoverBackgroundBrush = InBrush; }
	void SetValueFocusedBackgroundBrush(const FSlateBrush* InBrush) { ValueFocusedBackgroundBrush = InBrush; }
	void SetDefaultTickBrush(const FSlateBrush* InBrush) { DefaultTickBrush = InBrush; }
	void SetSliderFillBrush(const FSlateBrush* InBrush) { SliderFillBrush = InBrush; }
	/** Passed to the label and followed by RebuildColumns. */
	void SetAutoWrapText(bool bInAutoWrapText);
	/** The label's wrap width until the next RebuildColumns computes it again. */
	void SetWrapTextAt(float InWrapTextAt);
	void SetWrappingPolicy(ETextWrappingPolicy InWrappingPolicy);
	/** A new bar-less copy for the thumb; track and tick take the style itself. */
	void SetSliderStyle(const FSliderStyle* InStyle);
	/** The style and its colour, which replaces the label's colour binding. */
	void SetLabelStyle(const FTextBlockStyle* InStyle);
	void SetResetButtonStyle(const FButtonStyle* InStyle);
	/** The font and colour of the style, for the text field and the value text. */
	void SetValueStyle(const FEditableTextStyle* InStyle);

	void RebuildColumns();

	float GetValue() const { return Value.Get(); }
	/** (Value - MinValue) / (MaxValue - MinValue) in [0, 1]; 0 for an empty range. */
	float GetNormalizedValue() const;
	float GetNormalizedDefault() const;
	/** The number in the current culture joined with the unit. */
	FText GetValueText() const;
	bool IsEditing() const { return bIsEditing; }
	/** The wrap width the label was last given. */
	float GetLabelWrapWidth() const { return LabelWrapWidth.Get(); }
	bool IsResetButtonShown() const;

	TSharedPtr<SBox> GetLabelColumnBox() const { return LabelColumnBox; }
	TSharedPtr<SBox> GetSliderColumnBox() const { return SliderColumnBox; }
	TSharedPtr<SBox> GetValueColumnBox() const { return ValueColumnBox; }
	TSharedPtr<STextBlock> GetLabelTextBlock() const { return LabelTextBlock; }
	TSharedPtr<SButton> GetResetButton() const { return ResetButton; }
	TSharedPtr<SSlider> GetSlider() const { return Slider; }
	TSharedPtr<SGUISliderTrack> GetTrack() const { return Track; }
	TSharedPtr<SGUISliderTick> GetTick() const { return Tick; }
	TSharedPtr<STextBlock> GetValueTextBlock() const { return ValueTextBlock; }
	TSharedPtr<SEditableText> GetEditableText() const { return EditableText; }
	TSharedPtr<SHorizontalBox> GetRowBox() const { return RowBox; }

	virtual FCursorReply OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const override;
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

	template <class T>
	static void SetUnlessBound(TAttribute<T>& Attribute, const T& InValue)
	{
		if (!Attribute.IsBound())
		{
			Attribute.Set(InValue);
		}
	}
	/** Rounds to multiples of StepSize counted from 0, then clamps to the range, the maximum first. */
	float RoundAndClamp(double InValue) const;
	float ComputeLabelWrapWidth() const;
	const FSlateBrush* GetValueBackground() const;
	void MakeThumbStyle(const FSliderStyle* InStyle);
	void AddColumnSlot(const FGUIPropertyColumnInfo& Column, const TSharedRef<SWidget>& Content, EVerticalAlignment VAlign, const TAttribute<FMargin>& Padding);
	void HandleThumbValueChanged(float NormalizedValue);
	FReply HandleResetClicked();
	void HandleValueBoxClicked();
	void HandleValueCommitted(const FText& InText, ETextCommit::Type CommitMethod);

	TAttribute<FText> Label;
	TAttribute<float> Value;
	TAttribute<float> MinValue;
	TAttribute<float> MaxValue;
	TAttribute<float> DefaultValue;
	TAttribute<float> StepSize;
	TAttribute<FText> UnitText;
	TAttribute<int32> MinFractionalDigits;
	TAttribute<int32> MaxFractionalDigits;
	TAttribute<FGUIPropertyColumnInfo> LabelColumn;
	TAttribute<FGUIPropertyColumnInfo> SliderColumn;
	TAttribute<FGUIPropertyColumnInfo> ValueColumn;
	TAttribute<FMargin> SliderPadding;
	TAttribute<FMargin> ValuePadding;
	TAttribute<FVector2D> ResetButtonSize;
	TAttribute<FMargin> ResetButtonPadding;
	const FSlateBrush* ResetIconBrush = nullptr;
	const FSlateBrush* ValueBackgroundBrush = nullptr;
	const FSlateBrush* ValueHoverBackgroundBrush = nullptr;
	const FSlateBrush* ValueFocusedBackgroundBrush = nullptr;
	TAttribute<bool> ShowDefaultTick;
	TAttribute<FVector2D> DefaultTickSize;
	const FSlateBrush* DefaultTickBrush = nullptr;
	const FSlateBrush* SliderFillBrush = nullptr;
	TAttribute<float> SliderTrackHeight;
	TAttribute<bool> IndentHandle;
	TAttribute<float> DesiredHeight;
	TAttribute<bool> AutoWrapText;
	TAttribute<float> WrapTextAt;
	TAttribute<ETextWrappingPolicy> WrappingPolicy;
	const FSliderStyle* SliderStyle = nullptr;
	const FTextBlockStyle* LabelStyle = nullptr;
	const FButtonStyle* ResetButtonStyle = nullptr;
	const FEditableTextStyle* ValueStyle = nullptr;
	FOnValueChanged OnValueChanged;

	/** The slider style with its bars hidden: the engine slider draws only the thumb. */
	FSliderStyle ThumbStyle;
	bool bHasThumbStyle = false;
	TAttribute<float> LabelWrapWidth;
	bool bIsEditing = false;

	TSharedPtr<SHorizontalBox> RowBox;
	TSharedPtr<SBox> LabelColumnBox;
	TSharedPtr<SBox> SliderColumnBox;
	TSharedPtr<SBox> ValueColumnBox;
	TSharedPtr<STextBlock> LabelTextBlock;
	TSharedPtr<SImage> ResetImage;
	TSharedPtr<SButton> ResetButton;
	TSharedPtr<SGUISliderTrack> Track;
	TSharedPtr<SGUISliderTick> Tick;
	TSharedPtr<SSlider> Slider;
	TSharedPtr<STextBlock> ValueTextBlock;
	TSharedPtr<SEditableText> EditableText;
};
