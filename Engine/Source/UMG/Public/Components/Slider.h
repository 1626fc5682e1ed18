/*
 * Keeps a slider's value, range and look as properties and shows them through an SSlider, which is
 * only forward declared so that users of this header do not depend on the Slate one. Settings flow
 * down to the Slate slider, while user input comes back through the protected handlers and out to
 * the Blueprint delegates.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Styling/SlateColor.h"
#include "Slider.generated.h"

class SSlider;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnMouseCaptureBeginEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnMouseCaptureEndEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnFloatValueChangedEvent, float, Value);

/**
 * A bar with a handle between MinValue and MaxValue. OnValueChanged fires while the user drags or steps it,
 * not for SetValue from code.
 */
UCLASS()
class USlider : public UWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	float Value = 0.0f;

	/* The range need not start at 0: with limits of 10 and 20, a Value of 15 normalises to 0.5. */
	UPROPERTY(EditAnywhere)
	float MinValue = 0.0f;

	UPROPERTY(EditAnywhere)
	float MaxValue = 1.0f;

	/* With the default range of 0 to 1, a step of 0.01 takes 100 steps from end to end. */
	UPROPERTY(EditAnywhere)
	float StepSize = 0.01f;

	/* When true, the travel is shortened so that the handle stays within the bar at both ends. */
	UPROPERTY(EditAnywhere)
	bool IndentHandle = true;

	UPROPERTY(EditAnywhere)
	bool Locked = false;

	/* While false, a mouse drag moves the value smoothly and StepSize matters only to keyboard or
	   controller steps. */
	UPROPERTY(EditAnywhere)
	bool MouseUsesStep = false;

	UPROPERTY(EditAnywhere)
	bool IsFocusable = true;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<EOrientation> Orientation = Orient_Horizontal;

	UPROPERTY(EditAnywhere)
	FLinearColor SliderBarColor = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FLinearColor SliderHandleColor = FLinearColor::White;

	/* Begin and end bracket a mouse drag, so a listener that wants only the final value can read
	   it at the end event instead of following each change. */
	UPROPERTY(BlueprintAssignable)
	FOnMouseCaptureBeginEvent OnMouseCaptureBegin;

	UPROPERTY(BlueprintAssignable)
	FOnMouseCaptureEndEvent OnMouseCaptureEnd;

	UPROPERTY(BlueprintAssignable)
	FOnFloatValueChangedEvent OnValueChanged;

	float GetValue() const;
	/** 0..1 between the limits. */
	float GetNormalizedValue() const;
	void SetValue(float InValue);
	void SetMinValue(float InValue);
	void SetMaxValue(float InValue);
	float GetMinValue() const { return MinValue; }
	float GetMaxValue() const { return MaxValue; }
	void SetStepSize(float InValue);
	void SetIndentHandle(bool InValue);
	void SetLocked(bool InValue);
	void SetSliderBarColor(FLinearColor InValue);
	void SetSliderHandleColor(FLinearColor InValue);
	/* Null until the Slate slider has been built, so callers have to check it. */
	TSharedPtr<SSlider> GetSlateSlider() const { return MySlider; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnValueChanged(float InValue);
	void HandleOnMouseCaptureBegin();
	void HandleOnMouseCaptureEnd();

	TSharedPtr<SSlider> MySlider;
};
