/*
 * Declares a bar slider that can lie along either axis, and the float delegate it reports through.
 * Construct takes over the declarative arguments; after that the pointer and key overrides take
 * input while OnPaint draws. Value, step size, lock and colours are held as attributes, so each
 * may be a constant or a binding that is asked again on every Get. Range, orientation and the
 * mouse step flag are plain members that change only when they are assigned.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// Declared outside the class because SRadialSlider includes this header to use the same delegate;
// a changed signature affects both widgets.
DECLARE_DELEGATE_OneParam(FOnFloatValueChanged, float);

// A bar with a thumb. Pressing anywhere on it captures the mouse and moves the value; it stays captured while
// the thumb is held. An unbound Value is updated by the slider itself; a bound one only reports changes.
class SSlider : public SLeafWidget
{
public:
	// Value defaults to 1, the far end of the default 0 to 1 range, whereas SRadialSlider starts
	// at 0.
	SLATE_BEGIN_ARGS(SSlider)
		: _IndentHandle(true), _MouseUsesStep(false), _Locked(false), _Orientation(Orient_Horizontal), _SliderBarColor(FLinearColor::White), _SliderHandleColor(FLinearColor::White), _Style(&FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")))), _StepSize(0.01f), _Value(1.0f), _MinValue(0.0f), _MaxValue(1.0f), _IsFocusable(true)
	{
	}
	SLATE_ATTRIBUTE(bool, IndentHandle)
	SLATE_ARGUMENT(bool, MouseUsesStep)
	SLATE_ATTRIBUTE(bool, Locked)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_ATTRIBUTE(FSlateColor, SliderBarColor)
	SLATE_ATTRIBUTE(FSlateColor, SliderHandleColor)
	SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
	SLATE_ATTRIBUTE(float, StepSize)
	SLATE_ATTRIBUTE(float, Value)
	SLATE_ARGUMENT(float, MinValue)
	SLATE_ARGUMENT(float, MaxValue)
	SLATE_ARGUMENT(bool, IsFocusable)
	SLATE_EVENT(FSimpleDelegate, OnMouseCaptureBegin)
	SLATE_EVENT(FSimpleDelegate, OnMouseCaptureEnd)
	SLATE_EVENT(FOnFloatValueChanged, OnValueChanged)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	float GetValue() const { return ValueAttribute.Get(); }
	// 0..1 along the bar.
	float GetNormalizedValue() const;
	void SetValue(const TAttribute<float>& InValueAttribute);
	void SetMinAndMaxValues(float InMinValue, float InMaxValue);
	void SetIndentHandle(const TAttribute<bool>& InIndentHandle) { IndentHandle = InIndentHandle; }
	// Takes an attribute, so a bound lock is evaluated afresh on each IsLocked call and needs no
	// further SetLocked.
	void SetLocked(const TAttribute<bool>& InLocked) { LockedAttribute = InLocked; }
	void SetOrientation(EOrientation InOrientation) { Orientation = InOrientation; }
	void SetSliderBarColor(TAttribute<FSlateColor> InColor) { SliderBarColor = InColor; }
	void SetSliderHandleColor(TAttribute<FSlateColor> InColor) { SliderHandleColor = InColor; }
	void SetStepSize(const TAttribute<float>& InStepSize) { StepSize = InStepSize; }
	void SetStyle(const FSliderStyle* InStyle);
	bool IsLocked() const { return LockedAttribute.Get(); }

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

	FVector2D GetThumbImageSize() const;
	// The position is in absolute space, so the geometry must be the one delivered with the same
	// event.
	float PositionToValue(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const;
	void CommitValue(float NewValue);

	// Not owned: a style passed in must outlive the widget.
	const FSliderStyle* Style = nullptr;
	TAttribute<bool> IndentHandle;
	TAttribute<bool> LockedAttribute;
	TAttribute<FSlateColor> SliderBarColor;
	TAttribute<FSlateColor> SliderHandleColor;
	TAttribute<float> StepSize;
	// May hold a binding; calling Set on it would replace that binding with a constant.
	TAttribute<float> ValueAttribute;
	FSimpleDelegate OnMouseCaptureBegin;
	FSimpleDelegate OnMouseCaptureEnd;
	FOnFloatValueChanged OnValueChanged;
	EOrientation Orientation = Orient_Horizontal;
	float MinValue = 0.0f;
	float MaxValue = 1.0f;
	bool bMouseUsesStep = false;
	bool bIsFocusable = true;
};
