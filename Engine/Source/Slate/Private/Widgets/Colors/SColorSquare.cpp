/*
 * Draws a saturation/value square with a hue strip to its right and turns left-button drags into
 * new colour values. The press decides which region the drag edits, captures the mouse and reports
 * the first pick; moves report more until capture is lost. The picked colour is not stored here:
 * the attributes are read and the result goes to OnColorChanged, so the markers move only once the
 * owner feeds the new values back.
 */
#include "Widgets/Colors/SColorSquare.h"

void SColorSquare::Construct(const FArguments& InArgs)
{
	Hue = InArgs._Hue;
	Saturation = InArgs._Saturation;
	Value = InArgs._Value;
	OnColorChanged = InArgs._OnColorChanged;
	OnMouseCaptureBegin = InArgs._OnMouseCaptureBegin;
	OnMouseCaptureEnd = InArgs._OnMouseCaptureEnd;
	Cursor = TOptional<EMouseCursor::Type>(EMouseCursor::Crosshairs);
}

void SColorSquare::PickAt(const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(ScreenPosition);
	float NewHue = Hue.Get();
	float NewSaturation = Saturation.Get();
	float NewValue = Value.Get();
	// Components outside the dragged region are passed on exactly as read, so a hue drag leaves
	// saturation and value alone.
	if (bDraggingHue)
	{
		// The factor stays just below 360 because 360 and 0 are the same red; a hue wrapped to 0
		// would throw the marker from the bottom of the strip to its top. Clamping lets the
		// pointer leave the widget during a drag.
		NewHue = (float)FMath::Clamp(Local.Y / SquareSize, 0.0, 1.0) * 359.999f;
	}
	else
	{
		NewSaturation = (float)FMath::Clamp(Local.X / SquareSize, 0.0, 1.0);
		NewValue = 1.0f - (float)FMath::Clamp(Local.Y / SquareSize, 0.0, 1.0);
	}
	Invalidate(EInvalidateWidgetReason::Paint);
	OnColorChanged.ExecuteIfBound(NewHue, NewSaturation, NewValue);
}

FReply SColorSquare::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	// The gap belongs to neither region. Both bounds are strict, so X equal to SquareSize still
	// hits the square and SquareSize + Gap hits the strip.
	if (Local.X > SquareSize && Local.X < SquareSize + Gap)
	{
		return FReply::Unhandled();
	}
	// Fixed for the whole drag, so a pointer that strays from the square over the strip keeps
	// editing saturation and value.
	bDraggingHue = Local.X >= SquareSize + Gap;
	bDragging = true;
	// Listeners hear of the capture before the first colour change, so they can open an undo step
	// or similar in time.
	OnMouseCaptureBegin.ExecuteIfBound();
	PickAt(MyGeometry, MouseEvent.GetScreenSpacePosition());
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SColorSquare::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bDragging && HasMouseCapture())
	{
		PickAt(MyGeometry, MouseEvent.GetScreenSpacePosition());
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply SColorSquare::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && bDragging)
	{
		// The flag stays set here; OnMouseCaptureLost clears it and sends the end notice, so a
		// normal release and a capture taken away end the same way.
		return FReply::Handled().ReleaseMouseCapture();
	}
	return FReply::Unhandled();
}

void SColorSquare::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// Keeps the end notice paired with a begin notice when capture is lost without a drag.
	if (!bDragging)
	{
		return;
	}
	bDragging = false;
	OnMouseCaptureEnd.ExecuteIfBound();
}

int32 SColorSquare::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	static const FSlateColorBrush White(FLinearColor::White);
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const float CurrentHue = Hue.Get();
	// The square: white to the hue across, black downwards, as a gradient pair.
	FSlateDrawElement::MakeGradient(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(SquareSize, SquareSize), FSlateLayoutTransform()),
									{FSlateGradientStop(FVector2D(0, 0), FLinearColor::White), FSlateGradientStop(FVector2D(SquareSize, 0), FLinearColor(CurrentHue, 1, 1, 1).HSVToLinearRGB())}, Orient_Vertical, Effects);
	// One layer above the hue gradient, this leaves the top row untouched and turns the bottom row
	// black, matching a value that falls from 1 to 0.
	FSlateDrawElement::MakeGradient(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(SquareSize, SquareSize), FSlateLayoutTransform()),
									{FSlateGradientStop(FVector2D(0, 0), FLinearColor::Transparent), FSlateGradientStop(FVector2D(0, SquareSize), FLinearColor::Black)}, Orient_Horizontal, Effects);
	TArray<FSlateGradientStop> HueStops;
	// Seven stops, 60 degrees apart, run from red through green (Step 2, a third of the way down)
	// back to red. Between neighbours just one colour channel changes, so plain blending follows
	// the hue circle.
	for (int32 Step = 0; Step <= 6; ++Step)
	{
		HueStops.Add(FSlateGradientStop(FVector2D(0, SquareSize * Step / 6.0f), FLinearColor(60.0f * Step, 1, 1, 1).HSVToLinearRGB()));
	}
	FSlateDrawElement::MakeGradient(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(HueStripWidth, SquareSize), FSlateLayoutTransform(FVector2D(SquareSize + Gap, 0))), HueStops,
									Orient_Horizontal, Effects);
	// Markers for the picked saturation/value and hue.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2,
							   AllottedGeometry.ToPaintGeometry(FVector2D(5, 5), FSlateLayoutTransform(FVector2D(Saturation.Get() * SquareSize - 2.5f, (1 - Value.Get()) * SquareSize - 2.5f))), &White, Effects,
							   Tint);
	// Subtracting 1 centres the bar, 2 units high, on the hue: 180 lands halfway down the strip.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(HueStripWidth, 2), FSlateLayoutTransform(FVector2D(SquareSize + Gap, CurrentHue / 360.0f * SquareSize - 1))),
							   &White, Effects, Tint);
	return LayerId + 2;
}
