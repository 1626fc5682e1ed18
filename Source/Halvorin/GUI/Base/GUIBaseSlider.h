#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIBaseSlider.generated.h"

class USlider;
class UTextBlock;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnValueChangedEvent, float, Value);

/**
 * An engine slider with a description and a value text showing the value with its unit. The three children come
 * from the layout and may each be missing. The widget keeps no value of its own: the slider holds it.
 */
UCLASS()
class UGUIBaseSlider : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Raised when the user moves the slider. */
	UPROPERTY(BlueprintAssignable)
	FOnValueChangedEvent OnValueChanged;

	/** The slider's value; 0 without a slider. */
	UFUNCTION(BlueprintPure)
	float GetValue() const;

	/** Moves the slider only: the value text stays and no event is raised. */
	UFUNCTION(BlueprintCallable)
	void SetValue(float InValue);

	/** Stores the default and moves the slider to it. */
	UFUNCTION(BlueprintCallable)
	void SetDefaultValue(float InMinValue);

	UFUNCTION(BlueprintCallable)
	void RevertToDefaultValue();

	UFUNCTION(BlueprintCallable)
	void SetDescriptionText(FText InText);

	/** Shows the text; nothing is stored. */
	UFUNCTION(BlueprintCallable)
	void SetValueText(FText InText);

protected:
	void NativePreConstruct() override;
	void NativeConstruct() override;

	UFUNCTION()
	void HandleSliderValueChanged(float Value);

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<USlider> MainSlider;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> TextDescription;

	UPROPERTY(BlueprintReadOnly, meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> TextValue;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FText DescriptionText;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowValueText = true;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	bool bShowDescriptionText = true;

	/** Appended to the value as it is; the default carries its own leading blank. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString UnitText = TEXT(" mm");

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinValue = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxValue = 100.0f;

	/** The initial value and the value RevertToDefaultValue restores. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DefaultValue = 0.0f;

	/** The slider's step; below 1 the value text shows one fraction digit. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float StepSize = 1.0f;
};
