#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/SLeafWidget.h"

// A slider bent round a circle: the handle runs clockwise from the start angle to the end angle, both
// measured clockwise from straight down, so the default range leaves the gap at the bottom. Pressing on it
// captures the mouse and takes the value from the pointer's angle about the centre; angles in the gap go to
// the nearer end. As with SSlider, an unbound Value is kept by the widget; a bound one only hears changes.
class SRadialSlider : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SRadialSlider)
		: _Style(&FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")))), _Value(0.0f), _MinValue(0.0f), _MaxValue(1.0f), _StepSize(0.01f), _MouseUsesStep(false), _Locked(false), _SliderHandleStartAngle(60.0f), _SliderHandleEndAngle(300.0f), _AngularOffset(0.0f), _Thickness(5.0f), _SliderBarColor(FLinearColor::Gray), _SliderProgressColor(FLinearColor::White), _SliderHandleColor(FLinearColor::White), _IsFocusable(true)
	{
	}
	SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ARGUMENT(float, MinValue)
	SLATE_ARGUMENT(float, MaxValue)
	SLATE_ATTRIBUTE(float, StepSize)
	SLATE_ARGUMENT(bool, MouseUsesStep)
	SLATE_ATTRIBUTE(bool, Locked)
	SLATE_ARGUMENT(float, SliderHandleStartAngle)
	SLATE_ARGUMENT(float, SliderHandleEndAngle)
	SLATE_ARGUMENT(float, AngularOffset)
	SLATE_ATTRIBUTE(float, Thickness)
	SLATE_ATTRIBUTE(FSlateColor, SliderBarColor)
	SLATE_ATTRIBUTE(FSlateColor, SliderProgressColor)
	SLATE_ATTRIBUTE(FSlateColor, SliderHandleColor)
	SLATE_ARGUMENT(bool, IsFocusable)
	SLATE_EVENT(FSimpleDelegate, OnMouseCaptureBegin)
	SLATE_EVENT(FSimpleDelegate, OnMouseCaptureEnd)
	SLATE_EVENT(FOnFloatValueChanged, OnValueChanged)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	float GetValue() const { return ValueAttribute.Get(); }
	float GetNormalizedValue() const;
	void SetValue(const TAttribute<float>& InValueAttribute);
	void SetMinAndMaxValues(float InMinValue, float InMaxValue);
	float GetMinValue() const { return MinValue; }
	float GetMaxValue() const { return MaxValue; }
	void SetStepSize(const TAttribute<float>& InStepSize) { StepSize = InStepSize; }
	void SetMouseUsesStep(bool bInMouseUsesStep) { bMouseUsesStep = bInMouseUsesStep; }
	void SetLocked(const TAttribute<bool>& InLocked) { LockedAttribute = InLocked; }
	bool IsLocked() const { return LockedAttribute.Get(); }
	void SetSliderHandleStartAngle(float InAngle);
	void SetSliderHandleEndAngle(float InAngle);
	void SetAngularOffset(float InOffset);
	float GetSliderHandleStartAngle() const { return StartAngle; }
	float GetSliderHandleEndAngle() const { return EndAngle; }
	void SetThickness(const TAttribute<float>& InThickness) { Thickness = InThickness; }
	void SetSliderBarColor(TAttribute<FSlateColor> InColor) { SliderBarColor = InColor; }
	void SetSliderProgressColor(TAttribute<FSlateColor> InColor) { SliderProgressColor = InColor; }
	void SetSliderHandleColor(TAttribute<FSlateColor> InColor) { SliderHandleColor = InColor; }
	void SetStyle(const FSliderStyle* InStyle);

	// The value a pointer at a local position would pick, and the local position of the handle.
	float PositionToValue(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const;
	FVector2D GetHandlePosition(const FVector2D& LocalSize) const;

	virtual bool SupportsKeyboardFocus() const override { return bIsFocusable; }
	virtual bool IsInteractable() const override { return IsEnabled() && !IsLocked(); }
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;
	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	void CommitValue(float NewValue);
	// A point on the circle at an angle (degrees clockwise from straight down, plus the offset).
	static FVector2D PointOnCircle(const FVector2D& Centre, double Radius, double Degrees);

	const FSliderStyle* Style = nullptr;
	TAttribute<float> ValueAttribute;
	TAttribute<float> StepSize;
	TAttribute<bool> LockedAttribute;
	TAttribute<float> Thickness;
	TAttribute<FSlateColor> SliderBarColor;
	TAttribute<FSlateColor> SliderProgressColor;
	TAttribute<FSlateColor> SliderHandleColor;
	FSimpleDelegate OnMouseCaptureBegin;
	FSimpleDelegate OnMouseCaptureEnd;
	FOnFloatValueChanged OnValueChanged;
	float MinValue = 0.0f;
	float MaxValue = 1.0f;
	float StartAngle = 60.0f;
	float EndAngle = 300.0f;
	float AngularOffset = 0.0f;
	bool bMouseUsesStep = false;
	bool bIsFocusable = true;
};
