/*
 * Wraps SRadialSlider with a value kept in the range 0 to 1. Settings flow down through
 * SynchronizeProperties or single setters, and user input comes back through three handlers that
 * broadcast to listeners. Value is the copy kept on this side: it seeds a new Slate widget and
 * answers GetValue when there is none.
 */
#include "Components/RadialSlider.h"

#include "Widgets/Input/SRadialSlider.h"

TSharedRef<SWidget> URadialSlider::RebuildWidget()
{
	MyRadialSlider = SNew(SRadialSlider)
						 .MouseUsesStep(MouseUsesStep)
						 .IsFocusable(IsFocusable)
						 .OnValueChanged_UObject(this, &URadialSlider::HandleOnValueChanged)
						 .OnMouseCaptureBegin_UObject(this, &URadialSlider::HandleOnMouseCaptureBegin)
						 .OnMouseCaptureEnd_UObject(this, &URadialSlider::HandleOnMouseCaptureEnd);
	return MyRadialSlider.ToSharedRef();
}

void URadialSlider::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyRadialSlider)
	{
		// The range matches the clamp in SetValue, so the two must change together.
		MyRadialSlider->SetMinAndMaxValues(0.0f, 1.0f);
		MyRadialSlider->SetValue(Value);
		MyRadialSlider->SetSliderHandleStartAngle(SliderHandleStartAngle);
		MyRadialSlider->SetSliderHandleEndAngle(SliderHandleEndAngle);
		MyRadialSlider->SetAngularOffset(AngularOffset);
		MyRadialSlider->SetStepSize(StepSize);
		MyRadialSlider->SetLocked(Locked);
		MyRadialSlider->SetMouseUsesStep(MouseUsesStep);
		MyRadialSlider->SetSliderBarColor(FSlateColor(SliderBarColor));
		MyRadialSlider->SetSliderProgressColor(FSlateColor(SliderProgressColor));
		MyRadialSlider->SetSliderHandleColor(FSlateColor(SliderHandleColor));
	}
}

void URadialSlider::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyRadialSlider.Reset();
}

float URadialSlider::GetValue() const
{
	// The live slider is preferred over the stored copy while it exists.
	return MyRadialSlider ? MyRadialSlider->GetValue() : Value;
}

void URadialSlider::SetValue(float InValue)
{
	// Out-of-range input is pulled to the nearest end: 1.4 is stored as 1.0 and -0.2 as 0.0.
	Value = FMath::Clamp(InValue, 0.0f, 1.0f);
	if (MyRadialSlider)
	{
		MyRadialSlider->SetValue(Value);
	}
}

void URadialSlider::SetSliderHandleStartAngle(float InValue)
{
	SliderHandleStartAngle = InValue;
	// The two handle angles and the offset are sent again as a group along with the other
	// settings, unlike the setters below that push one value.
	SynchronizeProperties();
}

void URadialSlider::SetSliderHandleEndAngle(float InValue)
{
	SliderHandleEndAngle = InValue;
	SynchronizeProperties();
}

void URadialSlider::SetAngularOffset(float InValue)
{
	AngularOffset = InValue;
	SynchronizeProperties();
}

void URadialSlider::SetStepSize(float InValue)
{
	StepSize = InValue;
	if (MyRadialSlider)
	{
		MyRadialSlider->SetStepSize(InValue);
	}
}

void URadialSlider::SetLocked(bool InValue)
{
	Locked = InValue;
	if (MyRadialSlider)
	{
		MyRadialSlider->SetLocked(InValue);
	}
}

void URadialSlider::SetSliderBarColor(FLinearColor InValue)
{
	SliderBarColor = InValue;
	if (MyRadialSlider)
	{
		MyRadialSlider->SetSliderBarColor(FSlateColor(InValue));
	}
}

void URadialSlider::SetSliderProgressColor(FLinearColor InValue)
{
	SliderProgressColor = InValue;
	if (MyRadialSlider)
	{
		MyRadialSlider->SetSliderProgressColor(FSlateColor(InValue));
	}
}

void URadialSlider::SetSliderHandleColor(FLinearColor InValue)
{
	SliderHandleColor = InValue;
	if (MyRadialSlider)
	{
		MyRadialSlider->SetSliderHandleColor(FSlateColor(InValue));
	}
}

void URadialSlider::HandleOnValueChanged(float InValue)
{
	// Stored before the broadcast so that listeners see the new value, and so that a later
	// SynchronizeProperties does not push the slider back to where it was before the drag.
	Value = InValue;
	OnValueChanged.Broadcast(InValue);
}

void URadialSlider::HandleOnMouseCaptureBegin()
{
	OnMouseCaptureBegin.Broadcast();
}

void URadialSlider::HandleOnMouseCaptureEnd()
{
	OnMouseCaptureEnd.Broadcast();
}
