#pragma once

#include "CoreMinimal.h"
#include "Components/SlateWidgetStyleStructures.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "GUI/Base/GUISpinBoxZone.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "GUISpinBox.generated.h"

class SGUISpinBox;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnGUISpinBoxValueChanged, float, InValue);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnGUISpinBoxValueCommitted, float, InValue, ETextCommit::Type, CommitMethod);

/**
 * The toolkit's general numeric field over SGUISpinBox: a value over a fill bar whose scale zones give one stretch
 * of the bar to small values and another to large ones. Values set from code fire no event; the events come only
 * from dragging and typing.
 */
UCLASS()
class UGUISpinBox : public UWidget
{
	GENERATED_BODY()

public:
	UGUISpinBox();

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Value = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	TArray<FGUISpinBoxZone> Zones;

	/** Step to which a dragged value is rounded; 0 or less: no rounding. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Delta = 0.0f;

	/** Dragging and click-to-type are possible only when true. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bEnableSlider = true;

	/** Bar fraction gained per widget width of pointer travel. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float SliderSpeed = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText LabelText;

	/** Font of the label and of the unit. */
	UPROPERTY(EditAnywhere)
	FSlateFontInfo LabelFont;

	/** Colour of the label and of the unit. */
	UPROPERTY(EditAnywhere)
	FSlateColor LabelColor = FSlateColor::UseForeground();

	UPROPERTY(EditAnywhere)
	FMargin LabelPadding = FMargin(0.0f, 0.0f, 10.0f, 0.0f);

	/** Hidden while empty. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText UnitText;

	UPROPERTY(EditAnywhere)
	FMargin UnitPadding = FMargin(5.0f, 0.0f, 5.0f, 0.0f);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> ValueJustification = ETextJustify::Right;

	UPROPERTY(EditAnywhere)
	FSpinBoxStyle WidgetStyle;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo ValueFont;

	UPROPERTY(EditAnywhere)
	FSlateColor ForegroundColor = FSlateColor::UseForeground();

	UPROPERTY(EditAnywhere)
	FMargin ContentPadding = FMargin(2.0f);

	UPROPERTY(EditAnywhere)
	float MinDesiredWidth = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MinFractionalDigits = 1;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxFractionalDigits = 2;

	UPROPERTY(BlueprintAssignable)
	FOnGUISpinBoxValueChanged OnValueChanged;

	UPROPERTY(BlueprintAssignable)
	FOnGUISpinBoxValueCommitted OnValueCommitted;

	UFUNCTION(BlueprintPure)
	float GetValue() const { return Value; }

	/** Clamped as typed values are; stored and shown only when it differs; fires no event. */
	UFUNCTION(BlueprintCallable)
	void SetValue(float NewValue);

	/** Appends a zone and keeps the list sorted by ValueLimit. */
	UFUNCTION(BlueprintCallable)
	void AddZone(float InSliderLimit, float InValueLimit);

	/** Replaces the list as it is, without sorting. */
	UFUNCTION(BlueprintCallable)
	void SetZones(TArray<FGUISpinBoxZone> InZones);

	UFUNCTION(BlueprintCallable)
	void ClearZones();

	/** The first half of the bar for the values 0 to 1, the second half for 1 to 100. */
	UFUNCTION(BlueprintCallable)
	void SetupDefaultScaleZones();

	UFUNCTION(BlueprintCallable)
	void SetDelta(float NewDelta);

	UFUNCTION(BlueprintCallable)
	void SetEnableSlider(bool bInEnableSlider);

	UFUNCTION(BlueprintCallable)
	void SetSliderSpeed(float NewSpeed);

	UFUNCTION(BlueprintCallable)
	void SetLabelText(FText InLabelText);

	UFUNCTION(BlueprintCallable)
	void SetUnitText(FText InUnitText);

	UFUNCTION(BlueprintCallable)
	void SetMinFractionalDigits(int32 NewMinDigits);

	UFUNCTION(BlueprintCallable)
	void SetMaxFractionalDigits(int32 NewMaxDigits);

	TSharedPtr<SGUISpinBox> GetSlateSpinBox() const { return MySpinBox; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnValueChanged(float InValue);
	void HandleOnValueCommitted(float InValue, ETextCommit::Type CommitMethod);
	void CopyZonesToSlate();

	TSharedPtr<SGUISpinBox> MySpinBox;
};
