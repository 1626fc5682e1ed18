/*
 * Draws a value as a handle on an arc and lets the pointer or the arrow keys change it.
 * PositionToValue turns a pointer position into an angle and then a value; painting goes the other
 * way, from the normalized value to an angle and a point on the circle. Both directions have to
 * agree on StartAngle, EndAngle and AngularOffset, or the handle would leave the pointer during a
 * drag. Pointer and key input meet in CommitValue, which leaves clamping, stepping, storing and
 * notifying to SliderInteraction.
 */
#include "Widgets/Input/SRadialSlider.h"

#include "Widgets/Input/SliderInteraction.h"

void SRadialSlider::Construct(const FArguments& InArgs)
{
	Style = InArgs._Style ? InArgs._Style : &FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")));
	ValueAttribute = InArgs._Value;
	MinValue = InArgs._MinValue;
	// A maximum below the minimum is raised to it, which gives an empty range that normalizes to
	// 0.
	MaxValue = FMath::Max(InArgs._MinValue, InArgs._MaxValue);
	StepSize = InArgs._StepSize;
	bMouseUsesStep = InArgs._MouseUsesStep;
	LockedAttribute = InArgs._Locked;
	// The start goes first because the end is clamped against it; in the other order the end would
	// be checked against the previous start.
	SetSliderHandleStartAngle(InArgs._SliderHandleStartAngle);
	SetSliderHandleEndAngle(InArgs._SliderHandleEndAngle);
	AngularOffset = InArgs._AngularOffset;
	Thickness = InArgs._Thickness;
	SliderBarColor = InArgs._SliderBarColor;
	SliderProgressColor = InArgs._SliderProgressColor;
	SliderHandleColor = InArgs._SliderHandleColor;
	bIsFocusable = InArgs._IsFocusable;
	OnMouseCaptureBegin = InArgs._OnMouseCaptureBegin;
	OnMouseCaptureEnd = InArgs._OnMouseCaptureEnd;
	OnValueChanged = InArgs._OnValueChanged;
}

float SRadialSlider::GetNormalizedValue() const
{
	return SliderInteraction::GetNormalizedValue(ValueAttribute.Get(), MinValue, MaxValue);
}

void SRadialSlider::SetValue(const TAttribute<float>& InValueAttribute)
{
	ValueAttribute = InValueAttribute;
	// Only the handle and progress arc move, so a repaint is enough. OnValueChanged does not fire
	// for a value set from code.
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SRadialSlider::SetMinAndMaxValues(float InMinValue, float InMaxValue)
{
	MinValue = InMinValue;
	MaxValue = FMath::Max(InMinValue, InMaxValue);
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SRadialSlider::SetSliderHandleStartAngle(float InAngle)
{
	StartAngle = FMath::Clamp(InAngle, 0.0f, 360.0f);
	// Moving the start past the end takes the end along: with an arc of 30 to 300, a start of 320
	// leaves 320 to 320.
	EndAngle = FMath::Max(EndAngle, StartAngle);
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SRadialSlider::SetSliderHandleEndAngle(float InAngle)
{
	EndAngle = FMath::Clamp(InAngle, StartAngle, 360.0f);
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SRadialSlider::SetAngularOffset(float InOffset)
{
	AngularOffset = InOffset;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SRadialSlider::SetStyle(const FSliderStyle* InStyle)
{
	// The pointer is kept, not a copy, so a style passed in must outlive its use here. The desired
	// size depends on the thumb image, hence the layout invalidation.
	Style = InStyle ? InStyle : &FCoreStyle::Get().GetWidgetStyle<FSliderStyle>(FName(TEXT("Slider")));
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SRadialSlider::PointOnCircle(const FVector2D& Centre, double Radius, double Degrees)
{
	const double Radians = FMath::DegreesToRadians(Degrees);
	// Zero points down and angles grow clockwise on screen (y grows downwards).
	return Centre + FVector2D(-FMath::Sin(Radians), FMath::Cos(Radians)) * Radius;
}

float SRadialSlider::PositionToValue(const FGeometry& MyGeometry, const FVector2D& AbsolutePosition) const
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(AbsolutePosition);
	const FVector2D Delta = Local - MyGeometry.GetLocalSize() * 0.5;
	// The exact centre has no direction, so the current value stands.
	if (Delta.IsNearlyZero())
	{
		return ValueAttribute.Get();
	}
	// Inverse of PointOnCircle: a point straight left of the centre gives 90. Taking off
	// AngularOffset brings the angle back to the frame of StartAngle and EndAngle.
	double Degrees = FMath::RadiansToDegrees(FMath::Atan2(-Delta.X, Delta.Y)) - AngularOffset;
	// Fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
	Degrees = FMath::Fmod(Degrees, 360.0);
	if (Degrees < 0)
	{
		Degrees += 360.0;
	}
	double Fraction = 0.0;
	// An empty arc skips the division and yields the minimum.
	if (EndAngle > StartAngle)
	{
		if (Degrees < StartAngle || Degrees > EndAngle)
		{
			// In the gap: the nearer end, going round the gap.
			const double ToStart = Degrees < StartAngle ? StartAngle - Degrees : StartAngle + 360.0 - Degrees;
			// On an arc of 30 to 330, a pointer at 350 is 40 from the start and 20 from the end,
			// so it gives the maximum; a tie goes to the start.
			const double ToEnd = Degrees > EndAngle ? Degrees - EndAngle : Degrees + 360.0 - EndAngle;
			Fraction = ToStart <= ToEnd ? 0.0 : 1.0;
		}
		else
		{
			// On the same arc 150 degrees gives 120 / 300 = 0.4, which is 4 in a range of 0 to 10.
			Fraction = (Degrees - StartAngle) / (EndAngle - StartAngle);
		}
	}
	return MinValue + (float)Fraction * (MaxValue - MinValue);
}

FVector2D SRadialSlider::GetHandlePosition(const FVector2D& LocalSize) const
{
	const FVector2D Centre = LocalSize * 0.5;
	// Half the thickness comes off so that the stroke stays inside the shorter side: 200 by 100
	// with thickness 10 gives 45. OnPaint uses the same formula, and the two must match to keep
	// the handle on the arc.
	const double Radius = FMath::Max(0.0, FMath::Min(Centre.X, Centre.Y) - Thickness.Get() * 0.5);
	return PointOnCircle(Centre, Radius, StartAngle + (EndAngle - StartAngle) * GetNormalizedValue() + AngularOffset);
}

void SRadialSlider::CommitValue(float NewValue)
{
	// Keys arrive here too, so bMouseUsesStep also snaps key changes to whole steps.
	SliderInteraction::CommitValue(*this, NewValue, MinValue, MaxValue, bMouseUsesStep, StepSize, ValueAttribute, OnValueChanged);
}

FReply SRadialSlider::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// The lambda may capture by reference because the helper runs it before returning.
	return SliderInteraction::OnMouseButtonDown(*this, MouseEvent, OnMouseCaptureBegin, [&] { CommitValue(PositionToValue(MyGeometry, MouseEvent.GetScreenSpacePosition())); });
}

FReply SRadialSlider::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return SliderInteraction::OnMouseButtonUp(*this, MouseEvent);
}

FReply SRadialSlider::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return SliderInteraction::OnMouseMove(*this, [&] { CommitValue(PositionToValue(MyGeometry, MouseEvent.GetScreenSpacePosition())); });
}

void SRadialSlider::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	SliderInteraction::OnMouseCaptureLost(*this, OnMouseCaptureEnd);
}

FReply SRadialSlider::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// CommitValue does not look at the lock, so it has to be tested before any key changes the
	// value.
	if (IsLocked())
	{
		return FReply::Unhandled();
	}
	const FKey Key = InKeyEvent.GetKey();
	if (Key == EKeys::Left || Key == EKeys::Down)
	{
		CommitValue(ValueAttribute.Get() - StepSize.Get());
		return FReply::Handled();
	}
	if (Key == EKeys::Right || Key == EKeys::Up)
	{
		CommitValue(ValueAttribute.Get() + StepSize.Get());
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FVector2D SRadialSlider::ComputeDesiredSize(float) const
{
	const FVector2D Thumb = Style->NormalThumbImage.ImageSize;
	// Four times the thumb's longer side, at least 32: a 16 by 12 thumb asks for 64 by 64.
	const double Side = FMath::Max(32.0, FMath::Max(Thumb.X, Thumb.Y) * 4.0);
	return FVector2D(Side, Side);
}

int32 SRadialSlider::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const bool bEnabled = ShouldBeEnabled(bParentEnabled);
	const ESlateDrawEffect Effects = bEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const FVector2D Centre = Size * 0.5;
	const float LineThickness = Thickness.Get();
	const double Radius = FMath::Max(0.0, FMath::Min(Centre.X, Centre.Y) - LineThickness * 0.5);
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const double ValueAngle = StartAngle + (EndAngle - StartAngle) * GetNormalizedValue();

	// Uses about one segment per 5 degrees and both end points, so 300 degrees make 60 segments
	// and 61 points. AngularOffset is added here; callers pass angles without it.
	auto MakeArc = [&](double From, double To)
	{
		TArray<FVector2D> Points;
		const int32 Segments = FMath::Max(2, (int32)((To - From) / 5.0));
		for (int32 Index = 0; Index <= Segments; ++Index)
		{
			Points.Add(PointOnCircle(Centre, Radius, From + (To - From) * Index / Segments + AngularOffset));
		}
		return Points;
	};
	FSlateDrawElement::MakeLines(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), MakeArc(StartAngle, EndAngle), Effects, SliderBarColor.Get().GetColor(InWidgetStyle) * Tint, true,
								 LineThickness);
	if (ValueAngle > StartAngle)
	{
		FSlateDrawElement::MakeLines(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(), MakeArc(StartAngle, ValueAngle), Effects,
									 SliderProgressColor.Get().GetColor(InWidgetStyle) * Tint, true, LineThickness);
	}
	// Capture counts as hover, so the thumb keeps its look when a drag leaves the widget.
	const FSlateBrush* Thumb = !bEnabled ? &Style->DisabledThumbImage : ((IsHovered() || HasMouseCapture()) ? &Style->HoveredThumbImage : &Style->NormalThumbImage);
	const FVector2D ThumbSize = Thumb->ImageSize;
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(ThumbSize, FSlateLayoutTransform(GetHandlePosition(Size) - ThumbSize * 0.5)), Thumb, Effects,
							   Thumb->GetTint(InWidgetStyle) * SliderHandleColor.Get().GetColor(InWidgetStyle) * Tint);
	return LayerId + 2;
}
