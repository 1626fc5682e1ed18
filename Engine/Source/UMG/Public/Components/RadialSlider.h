/*
 * Wraps the Slate radial slider as a widget, with its value, arc, colours and input settings
 * stored here as properties. The delegate types for value changes and mouse capture are not
 * declared here but come from the ordinary slider's header.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Slider.h"
#include "Components/Widget.h"
#include "RadialSlider.generated.h"

/* A forward declaration is enough because this header only holds and returns a shared pointer to
   it; code that uses the slider itself needs the full type. */
class SRadialSlider;

/**
 * A slider round a circle. Value is 0..1 along the arc from SliderHandleStartAngle to SliderHandleEndAngle
 * (degrees clockwise from straight down).
 */
UCLASS()
class URadialSlider : public UWidget
{
	GENERATED_BODY()

public:
	/* A fraction of the arc, not an angle. With the default angles the arc is 300 - 60 = 240
	   degrees, so 0.5 lies at 60 + 120 = 180, straight up. */
	UPROPERTY(EditAnywhere)
	float Value = 0.0f;

	UPROPERTY(EditAnywhere)
	bool bUseCustomDefaultValue = false;

	UPROPERTY(EditAnywhere)
	float CustomDefaultValue = 0.0f;

	UPROPERTY(EditAnywhere)
	float SliderHandleStartAngle = 60.0f;

	UPROPERTY(EditAnywhere)
	float SliderHandleEndAngle = 300.0f;

	UPROPERTY(EditAnywhere)
	float AngularOffset = 0.0f;

	/* In units of Value, so its angle depends on the arc: 0.01 is 2.4 degrees of the default 240. */
	UPROPERTY(EditAnywhere)
	float StepSize = 0.01f;

	UPROPERTY(EditAnywhere)
	bool Locked = false;

	UPROPERTY(EditAnywhere)
	bool MouseUsesStep = false;

	UPROPERTY(EditAnywhere)
	bool IsFocusable = true;

	UPROPERTY(EditAnywhere)
	FLinearColor SliderBarColor = FLinearColor::Gray;

	UPROPERTY(EditAnywhere)
	FLinearColor SliderProgressColor = FLinearColor::White;

	UPROPERTY(EditAnywhere)
	FLinearColor SliderHandleColor = FLinearColor::White;

	UPROPERTY(BlueprintAssignable)
	FOnMouseCaptureBeginEvent OnMouseCaptureBegin;

	UPROPERTY(BlueprintAssignable)
	FOnMouseCaptureEndEvent OnMouseCaptureEnd;

	UPROPERTY(BlueprintAssignable)
	FOnFloatValueChangedEvent OnValueChanged;

	float GetValue() const;
	void SetValue(float InValue);
	float GetCustomDefaultValue() const { return CustomDefaultValue; }
	/* Only stores the number: it does not turn on bUseCustomDefaultValue, nor does it touch a
	   Slate slider that already exists. */
	void SetCustomDefaultValue(float InValue) { CustomDefaultValue = InValue; }
	void SetSliderHandleStartAngle(float InValue);
	void SetSliderHandleEndAngle(float InValue);
	void SetAngularOffset(float InValue);
	void SetStepSize(float InValue);
	void SetLocked(bool InValue);
	void SetSliderBarColor(FLinearColor InValue);
	void SetSliderProgressColor(FLinearColor InValue);
	void SetSliderHandleColor(FLinearColor InValue);
	/* Null while no Slate slider is held, so callers must check it. */
	TSharedPtr<SRadialSlider> GetSlateRadialSlider() const { return MyRadialSlider; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnValueChanged(float InValue);
	void HandleOnMouseCaptureBegin();
	void HandleOnMouseCaptureEnd();

	TSharedPtr<SRadialSlider> MyRadialSlider;
};
