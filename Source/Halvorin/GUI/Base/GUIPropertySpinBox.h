#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "GUI/Base/GUIPropertyColumnInfo.h"
#include "GUI/Base/GUIPropertySpinBoxStyle.h"
#include "Styling/SlateColor.h"
#include "Types/SlateEnums.h"
#include "GUIPropertySpinBox.generated.h"

class SGUIPropertySpinBox;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnGUIPropSpinBoxValueChanged, float, InValue);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnGUIPropSpinBoxValueCommitted, float, InValue, ETextCommit::Type, CommitMethod);

/**
 * The panels' numeric field over SGUIPropertySpinBox: label, value and unit columns, a range, a rounding step,
 * fraction digits and a label drag. A value set from code is clamped to the range, takes effect only when it
 * differs and fires no event; OnValueChanged and OnValueCommitted come only from the user's dragging and typing.
 */
UCLASS()
class UGUIPropertySpinBox : public UWidget
{
	GENERATED_BODY()

public:
	UGUIPropertySpinBox();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Value = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DefaultValue = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinValue = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxValue = 10000.0f;

	/** Rounding step of dragged and typed values; 0 or less: no rounding. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Delta = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bEnableSlider = true;

	/** Value units per pixel of label drag. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SliderSpeed = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FGUIPropertyColumnInfo LabelColumn = FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::MinAuto, 88.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FGUIPropertyColumnInfo ValueColumn = FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Fill, 1.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FGUIPropertyColumnInfo UnitColumn = FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Auto, 40.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin LabelPadding = FMargin(10.0f, 0.0f, 4.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin ValuePadding = FMargin(10.0f, 0.0f, 10.0f, 0.0f);

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FMargin UnitPadding = FMargin(6.0f, 0.0f, 8.0f, 0.0f);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> ValueJustification = ETextJustify::Left;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> UnitJustification = ETextJustify::Left;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MinFractionalDigits = 1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxFractionalDigits = 2;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DesiredHeight = 30.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText LabelText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText UnitText;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo FontStyle;

	UPROPERTY(EditAnywhere)
	FSlateColor LabelColor;

	UPROPERTY(EditAnywhere)
	FSlateColor TextColor;

	UPROPERTY(EditAnywhere)
	FSlateColor UnitColor;

	UPROPERTY(EditAnywhere)
	FGUIPropertySpinBoxStyle WidgetStyle;

	UPROPERTY(BlueprintAssignable)
	FOnGUIPropSpinBoxValueChanged OnValueChanged;

	UPROPERTY(BlueprintAssignable)
	FOnGUIPropSpinBoxValueCommitted OnValueCommitted;

	UFUNCTION(BlueprintPure)
	float GetValue() const { return Value; }

	UFUNCTION(BlueprintPure)
	float GetDefaultValue() const { return DefaultValue; }

	/** Clamped to the range, the maximum first; stored and shown only when it differs; fires no event. */
	UFUNCTION(BlueprintCallable)
	void SetValue(float NewValue);

	/** SetValue with DefaultValue. */
	UFUNCTION(BlueprintCallable)
	void ResetToDefault();

	UFUNCTION(BlueprintCallable)
	void RevertToDefaultValue();

	UFUNCTION(BlueprintCallable)
	void SetDefaultValue(float NewDefaultValue);

	/** The current value is not clamped again. */
	UFUNCTION(BlueprintCallable)
	void SetMinValue(float NewMinValue);

	/** The current value is not clamped again. */
	UFUNCTION(BlueprintCallable)
	void SetMaxValue(float NewMaxValue);

	UFUNCTION(BlueprintCallable)
	void SetDelta(float NewDelta);

	UFUNCTION(BlueprintCallable)
	void SetEnableSlider(bool bInEnableSlider);

	/** Stored only: a live row keeps the speed it was built with until it is rebuilt. */
	UFUNCTION(BlueprintCallable)
	void SetSliderSpeed(float NewSpeed);

	UFUNCTION(BlueprintCallable)
	void SetMinFractionalDigits(int32 NewMinDigits);

	UFUNCTION(BlueprintCallable)
	void SetMaxFractionalDigits(int32 NewMaxDigits);

	UFUNCTION(BlueprintCallable)
	void SetDesiredHeight(float NewHeight);

	UFUNCTION(BlueprintCallable)
	void SetLabelText(FText InLabelText);

	UFUNCTION(BlueprintCallable)
	void SetUnitText(FText InUnitText);

	UFUNCTION(BlueprintCallable)
	void SetLabelColumn(FGUIPropertyColumnInfo NewColumn);

	UFUNCTION(BlueprintCallable)
	void SetValueColumn(FGUIPropertyColumnInfo NewColumn);

	UFUNCTION(BlueprintCallable)
	void SetUnitColumn(FGUIPropertyColumnInfo NewColumn);

	/** The column's sizing stays; a fill weight changes only at the next column rebuild. */
	UFUNCTION(BlueprintCallable)
	void SetLabelWidth(float NewWidth);

	UFUNCTION(BlueprintCallable)
	void SetValueWidth(float NewWidth);

	UFUNCTION(BlueprintCallable)
	void SetUnitWidth(float NewWidth);

	UFUNCTION(BlueprintCallable)
	void SetLabelPadding(FMargin NewPadding);

	UFUNCTION(BlueprintCallable)
	void SetValuePadding(FMargin NewPadding);

	UFUNCTION(BlueprintCallable)
	void SetUnitPadding(FMargin NewPadding);

	UFUNCTION(BlueprintCallable)
	void SetStyle(FGUIPropertySpinBoxStyle InStyle);

	TSharedPtr<SGUIPropertySpinBox> GetSlateSpinBox() const { return MySpinBox; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnValueChanged(float InValue);
	void HandleOnValueCommitted(float InValue, ETextCommit::Type CommitMethod);

	TSharedPtr<SGUIPropertySpinBox> MySpinBox;
};
