#pragma once

#include "CoreMinimal.h"
#include "Components/Button.h"
#include "Components/SlateWidgetStyleStructures.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "GUI/Base/GUIPropertyColumnInfo.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "GUISliderRow.generated.h"

class SGUISliderRow;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnGUISliderRowValueChanged, float, InValue);

/**
 * A one-line labelled slider for a float setting over SGUISliderRow. Every user action (drag, typed value, reset
 * button, double-click) reports its value through OnValueChanged; the value is stored only when bAutoUpdateValue is
 * set, and the row shows the stored Value through its bindings. SetValue from code fires no event.
 */
UCLASS()
class UGUISliderRow : public UWidget
{
	GENERATED_BODY()

public:
	UGUISliderRow();

	UPROPERTY(BlueprintAssignable)
	FOnGUISliderRowValueChanged OnValueChanged;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FText LabelText;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float Value = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float MinValue = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float MaxValue = 100.0f;

	/** The value of the reset button, the double-click and the tick. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float DefaultValue = 0.0f;

	/** Rounding step of user input; 0 or less: no rounding. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	float StepSize = 1.0f;

	/** Appended to the shown value as it is; the default carries its own leading blank. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FText UnitText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FGUIPropertyColumnInfo LabelColumn = FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fixed, 110.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FGUIPropertyColumnInfo SliderColumn = FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fill, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FGUIPropertyColumnInfo ValueColumn = FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fixed, 70.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin SliderPadding = FMargin(14.0f, 0.0f, 14.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin ValuePadding = FMargin(0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D ResetButtonSize = FVector2D(18.0, 18.0);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin ResetButtonPadding = FMargin(6.0f, 0.0f, 0.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush ResetIconBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush ValueBackgroundBrush;

	/** While the pointer is over the value column. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush ValueHoverBackgroundBrush;

	/** While the value is being edited. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush ValueFocusedBackgroundBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowDefaultTick = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FVector2D DefaultTickSize = FVector2D(2.0, 10.0);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush DefaultTickBrush;

	/** The track from the start to the thumb. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FSlateBrush SliderFillBrush;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SliderTrackHeight = 4.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DesiredHeight = 30.0f;

	/** User input stores the new value into Value. */
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	bool bAutoUpdateValue = true;

	/** The thumb's centre stays half a thumb width inside both ends. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bIndentHandle = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MinFractionalDigits = 1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxFractionalDigits = 2;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bAutoWrapText = false;

	/** A fixed wrap width for the label; 0 or less: none. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float WrapTextAt = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	ETextWrappingPolicy WrappingPolicy = ETextWrappingPolicy::DefaultWrapping;

	UPROPERTY(EditAnywhere)
	FSliderStyle SliderStyle;

	UPROPERTY(EditAnywhere)
	FTextBlockStyle LabelStyle;

	UPROPERTY(EditAnywhere)
	FButtonStyle ResetButtonStyle;

	UPROPERTY(EditAnywhere)
	FEditableTextStyle ValueStyle;

	UFUNCTION(BlueprintPure)
	float GetValue() const { return Value; }

	UFUNCTION(BlueprintPure)
	bool GetAutoUpdateValue() const { return bAutoUpdateValue; }

	/** Clamped to the range; nothing happens when it equals Value; fires no event. */
	UFUNCTION(BlueprintCallable)
	void SetValue(float NewValue);

	/** The next four store and push; Value is not clamped again. */
	UFUNCTION(BlueprintCallable)
	void SetDefaultValue(float InValue);

	UFUNCTION(BlueprintCallable)
	void SetMinValue(float InValue);

	UFUNCTION(BlueprintCallable)
	void SetMaxValue(float InValue);

	UFUNCTION(BlueprintCallable)
	void SetStepSize(float InValue);

	UFUNCTION(BlueprintCallable)
	void SetLabelText(FText InText);

	UFUNCTION(BlueprintCallable)
	void SetUnitText(FText InText);

	UFUNCTION(BlueprintCallable)
	void SetAutoUpdateValue(bool bNewAutoUpdateValue);

	UFUNCTION(BlueprintCallable)
	void SetLabelColumn(FGUIPropertyColumnInfo NewColumn);

	UFUNCTION(BlueprintCallable)
	void SetSliderColumn(FGUIPropertyColumnInfo NewColumn);

	UFUNCTION(BlueprintCallable)
	void SetValueColumn(FGUIPropertyColumnInfo NewColumn);

	/** The column's sizing stays; a fill weight changes only at the next column rebuild. */
	UFUNCTION(BlueprintCallable)
	void SetLabelWidth(float NewWidth);

	UFUNCTION(BlueprintCallable)
	void SetSliderWidth(float NewWidth);

	UFUNCTION(BlueprintCallable)
	void SetValueWidth(float NewWidth);

	UFUNCTION(BlueprintCallable)
	void SetSliderPadding(FMargin InPadding);

	UFUNCTION(BlueprintCallable)
	void SetValuePadding(FMargin InPadding);

	UFUNCTION(BlueprintCallable)
	void SetResetButtonPadding(FMargin InPadding);

	UFUNCTION(BlueprintCallable)
	void SetResetButtonSize(FVector2D InSize);

	UFUNCTION(BlueprintCallable)
	void SetDefaultTickSize(FVector2D NewDefaultTickSize);

	UFUNCTION(BlueprintCallable)
	void SetShowDefaultTick(bool bInShowDefaultTick);

	UFUNCTION(BlueprintCallable)
	void SetIndentHandle(bool bInIndentHandle);

	UFUNCTION(BlueprintCallable)
	void SetSliderTrackHeight(float NewHeight);

	UFUNCTION(BlueprintCallable)
	void SetDesiredHeight(float NewHeight);

	UFUNCTION(BlueprintCallable)
	void SetMinFractionalDigits(int32 NewMinDigits);

	UFUNCTION(BlueprintCallable)
	void SetMaxFractionalDigits(int32 NewMaxDigits);

	UFUNCTION(BlueprintCallable)
	void SetResetIconBrush(FSlateBrush InBrush);

	UFUNCTION(BlueprintCallable)
	void SetValueBackgroundBrush(FSlateBrush InBrush);

	UFUNCTION(BlueprintCallable)
	void SetValueHoverBackgroundBrush(FSlateBrush InBrush);

	UFUNCTION(BlueprintCallable)
	void SetValueFocusedBackgroundBrush(FSlateBrush InBrush);

	UFUNCTION(BlueprintCallable)
	void SetDefaultTickBrush(FSlateBrush NewDefaultTickBrush);

	UFUNCTION(BlueprintCallable)
	void SetSliderFillBrush(FSlateBrush NewBrush);

	UFUNCTION(BlueprintCallable)
	void SetAutoWrapText(bool bNewAutoWrapText);

	/** Replaces the label's computed wrap width until the next column rebuild. */
	UFUNCTION(BlueprintCallable)
	void SetWrapTextAt(float InWrapTextAt);

	UFUNCTION(BlueprintCallable)
	void SetWrappingPolicy(ETextWrappingPolicy InWrappingPolicy);

	TSharedPtr<SGUISliderRow> GetSlateSliderRow() const { return MySliderRow; }

	void ReleaseSlateResources(bool bReleaseChildren) override;
	void SynchronizeProperties() override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleRowValueChanged(float InValue);

	TSharedPtr<SGUISliderRow> MySliderRow;
};
