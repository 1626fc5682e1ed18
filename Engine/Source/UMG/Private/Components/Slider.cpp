/*
 * Wraps an SSlider and keeps a UMG copy of its settings. RebuildWidget creates the slider and
 * routes its events to the handlers, SynchronizeProperties pushes stored settings, and each setter
 * updates both the stored value and the live slider if there is one. User drags come back through
 * HandleOnValueChanged, which stores the value before broadcasting it.
 */
#include "Components/Slider.h"

#include "Widgets/Input/SSlider.h"

TSharedRef<SWidget> USlider::RebuildWidget()
{
	MySlider = SNew(SSlider)
				   .Orientation(Orientation)
				   .MouseUsesStep(MouseUsesStep)
				   .IsFocusable(IsFocusable)
				   .OnValueChanged_UObject(this, &USlider::HandleOnValueChanged)
				   .OnMouseCaptureBegin_UObject(this, &USlider::HandleOnMouseCaptureBegin)
				   .OnMouseCaptureEnd_UObject(this, &USlider::HandleOnMouseCaptureEnd);
	return MySlider.ToSharedRef();
}

void USlider::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MySlider)
	{
		// The range goes in before the value, so the slider already has the current limits when
		// the value arrives.
		MySlider->SetMinAndMaxValues(MinValue, MaxValue);
		MySlider->SetValue(Value);
		MySlider->SetStepSize(StepSize);
		MySlider->SetIndentHandle(IndentHandle);
		MySlider->SetLocked(Locked);
		MySlider->SetOrientation(Orientation);
		MySlider->SetSliderBarColor(FSlateColor(SliderBarColor));
		MySlider->SetSliderHandleColor(FSlateColor(SliderHandleColor));
	}
}

void USlider::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySlider.Reset();
}

float USlider::GetValue() const
{
	return MySlider ? MySlider->GetValue() : Value;
}

float USlider::GetNormalizedValue() const
{
	// An empty or inverted range would divide by zero or flip the sign below, so it counts as
	// full. Otherwise the value maps linearly: with a range of 10 to 30, a value of 15 gives 5 /
	// 20 = 0.25, and 40 is clamped to 1.
	if (MaxValue <= MinValue)
	{
		return 1.0f;
	}
	return FMath::Clamp((GetValue() - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

void USlider::SetValue(float InValue)
{
	Value = InValue;
	if (MySlider)
	{
		MySlider->SetValue(InValue);
	}
}

void USlider::SetMinValue(float InValue)
{
	MinValue = InValue;
	if (MySlider)
	{
		MySlider->SetMinAndMaxValues(MinValue, MaxValue);
	}
}

void USlider::SetMaxValue(float InValue)
{
	MaxValue = InValue;
	if (MySlider)
	{
		MySlider->SetMinAndMaxValues(MinValue, MaxValue);
	}
}

void USlider::SetStepSize(float InValue)
{
	StepSize = InValue;
	if (MySlider)
	{
		MySlider->SetStepSize(InValue);
	}
}

void USlider::SetIndentHandle(bool InValue)
{
	IndentHandle = InValue;
	if (MySlider)
	{
		MySlider->SetIndentHandle(InValue);
	}
}

void USlider::SetLocked(bool InValue)
{
	Locked = InValue;
	if (MySlider)
	{
		MySlider->SetLocked(InValue);
	}
}

void USlider::SetSliderBarColor(FLinearColor InValue)
{
	SliderBarColor = InValue;
	if (MySlider)
	{
		MySlider->SetSliderBarColor(FSlateColor(InValue));
	}
}

void USlider::SetSliderHandleColor(FLinearColor InValue)
{
	SliderHandleColor = InValue;
	if (MySlider)
	{
		MySlider->SetSliderHandleColor(FSlateColor(InValue));
	}
}

void USlider::HandleOnValueChanged(float InValue)
{
	Value = InValue;
	OnValueChanged.Broadcast(InValue);
}

void USlider::HandleOnMouseCaptureBegin()
{
	OnMouseCaptureBegin.Broadcast();
}

void USlider::HandleOnMouseCaptureEnd()
{
	OnMouseCaptureEnd.Broadcast();
}
