#pragma once

#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "InputCoreTypes.h"
#include "Widgets/Input/SSlider.h"

// How SSlider and SRadialSlider take a value from the user, kept in one place so the two cannot drift apart. Each
// slider keeps its own shape: how a pointer position maps to a value and how it is painted.
namespace SliderInteraction
{
	inline float GetNormalizedValue(float Value, float MinValue, float MaxValue)
	{
		return MaxValue > MinValue ? FMath::Clamp((Value - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f) : 0.0f;
	}

	// Clamps to the range and, where the mouse uses the step, to the nearest whole step from the minimum. An
	// unbound value is kept by the slider; a bound one only hears of the change.
	inline void CommitValue(SWidget& Slider, float NewValue, float MinValue, float MaxValue, bool bMouseUsesStep, const TAttribute<float>& StepSize, TAttribute<float>& ValueAttribute,
							const FOnFloatValueChanged& OnValueChanged)
	{
		NewValue = FMath::Clamp(NewValue, MinValue, MaxValue);
		if (bMouseUsesStep && StepSize.Get() > 0)
		{
			NewValue = FMath::Clamp(MinValue + FMath::RoundToFloat((NewValue - MinValue) / StepSize.Get()) * StepSize.Get(), MinValue, MaxValue);
		}
		if (!ValueAttribute.IsBound())
		{
			ValueAttribute.Set(NewValue);
		}
		Slider.Invalidate(EInvalidateWidgetReason::Paint);
		OnValueChanged.ExecuteIfBound(NewValue);
	}

	// A left press on an unlocked slider takes the value under the pointer and holds the mouse until release.
	template <typename TSlider, typename FCommitAtPointer>
	FReply OnMouseButtonDown(TSlider& Slider, const FPointerEvent& MouseEvent, const FSimpleDelegate& OnMouseCaptureBegin, FCommitAtPointer CommitAtPointer)
	{
		if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || Slider.IsLocked())
		{
			return FReply::Unhandled();
		}
		OnMouseCaptureBegin.ExecuteIfBound();
		CommitAtPointer();
		return FReply::Handled().CaptureMouse(Slider.AsShared());
	}

	inline FReply OnMouseButtonUp(const SWidget& Slider, const FPointerEvent& MouseEvent)
	{
		if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && Slider.HasMouseCapture())
		{
			// Capture lost tells OnMouseCaptureEnd.
			return FReply::Handled().ReleaseMouseCapture();
		}
		return FReply::Unhandled();
	}

	template <typename TSlider, typename FCommitAtPointer>
	FReply OnMouseMove(const TSlider& Slider, FCommitAtPointer CommitAtPointer)
	{
		if (Slider.HasMouseCapture() && !Slider.IsLocked())
		{
			CommitAtPointer();
			return FReply::Handled();
		}
		return FReply::Unhandled();
	}

	inline void OnMouseCaptureLost(SWidget& Slider, const FSimpleDelegate& OnMouseCaptureEnd)
	{
		OnMouseCaptureEnd.ExecuteIfBound();
		Slider.Invalidate(EInvalidateWidgetReason::Paint);
	}
}
