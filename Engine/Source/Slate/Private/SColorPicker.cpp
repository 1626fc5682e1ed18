#include "Widgets/Colors/SColorPicker.h"

#include "Widgets/SWindow.h"

namespace
{
FLinearColor HSVToRGB(float Hue, float Saturation, float Value, float Alpha)
{
	const float H = FMath::Fmod(FMath::Max(Hue, 0.0f), 360.0f) / 60.0f;
	const int32 Sector = FMath::Clamp((int32)H, 0, 5);
	const float F = H - (float)Sector;
	const float P = Value * (1.0f - Saturation);
	const float Q = Value * (1.0f - Saturation * F);
	const float T = Value * (1.0f - Saturation * (1.0f - F));
	switch (Sector)
	{
	case 0:
		return FLinearColor(Value, T, P, Alpha);
	case 1:
		return FLinearColor(Q, Value, P, Alpha);
	case 2:
		return FLinearColor(P, Value, T, Alpha);
	case 3:
		return FLinearColor(P, Q, Value, Alpha);
	case 4:
		return FLinearColor(T, P, Value, Alpha);
	default:
		return FLinearColor(Value, P, Q, Alpha);
	}
}

void RGBToHSV(const FLinearColor& Color, float& OutHue, float& OutSaturation, float& OutValue)
{
	const float Max = FMath::Max(Color.R, FMath::Max(Color.G, Color.B));
	const float Min = FMath::Min(Color.R, FMath::Min(Color.G, Color.B));
	const float Range = Max - Min;
	OutValue = Max;
	OutSaturation = Max > 0 ? Range / Max : 0.0f;
	if (Range <= 0)
	{
		return;
	}
	float Hue;
	if (Max == Color.R)
	{
		Hue = 60.0f * FMath::Fmod((Color.G - Color.B) / Range, 6.0f);
	}
	else if (Max == Color.G)
	{
		Hue = 60.0f * ((Color.B - Color.R) / Range + 2.0f);
	}
	else
	{
		Hue = 60.0f * ((Color.R - Color.G) / Range + 4.0f);
	}
	OutHue = Hue < 0 ? Hue + 360.0f : Hue;
}
} // namespace

void SColorPicker::Construct(const FArguments& InArgs)
{
	OnColorCommitted = InArgs._OnColorCommitted;
	OnColorPickerCancelled = InArgs._OnColorPickerCancelled;
	OnInteractivePickBegin = InArgs._OnInteractivePickBegin;
	OnInteractivePickEnd = InArgs._OnInteractivePickEnd;
	ParentWindowPtr = InArgs._ParentWindow;
	UseAlpha = InArgs._UseAlpha;
	OnlyRefreshOnMouseUp = InArgs._OnlyRefreshOnMouseUp;
	OnlyRefreshOnOk = InArgs._OnlyRefreshOnOk;
	OriginalColor = InArgs._TargetColorAttribute.Get();
	CurrentColor = OriginalColor;
	RGBToHSV(CurrentColor, Hue, Saturation, Value);
	Cursor = TOptional<EMouseCursor::Type>(EMouseCursor::Crosshairs);
}

void SColorPicker::CommitIfLive()
{
	if (!OnlyRefreshOnOk.Get(false))
	{
		OnColorCommitted.ExecuteIfBound(CurrentColor);
	}
}

void SColorPicker::SetCurrentColor(const FLinearColor& NewColor)
{
	CurrentColor = NewColor;
	if (!UseAlpha.Get(true))
	{
		CurrentColor.A = 1.0f;
	}
	RGBToHSV(CurrentColor, Hue, Saturation, Value);
	Invalidate(EInvalidateWidgetReason::Paint);
	CommitIfLive();
}

void SColorPicker::SetAlpha(float NewAlpha)
{
	if (UseAlpha.Get(true))
	{
		CurrentColor.A = FMath::Clamp(NewAlpha, 0.0f, 1.0f);
		CommitIfLive();
	}
}

void SColorPicker::Ok()
{
	OnColorCommitted.ExecuteIfBound(CurrentColor);
	if (TSharedPtr<SWindow> Window = ParentWindowPtr.Pin())
	{
		Window->RequestDestroyWindow();
	}
}

void SColorPicker::Cancel()
{
	CurrentColor = OriginalColor;
	OnColorPickerCancelled.ExecuteIfBound(OriginalColor);
	if (TSharedPtr<SWindow> Window = ParentWindowPtr.Pin())
	{
		Window->RequestDestroyWindow();
	}
}

void SColorPicker::PickAt(const FGeometry& MyGeometry, const FVector2D& ScreenPosition)
{
	const FVector2D Local = MyGeometry.AbsoluteToLocal(ScreenPosition);
	if (bDraggingHue)
	{
		Hue = (float)FMath::Clamp(Local.Y / SquareSize, 0.0, 1.0) * 359.999f;
	}
	else
	{
		Saturation = (float)FMath::Clamp(Local.X / SquareSize, 0.0, 1.0);
		Value = 1.0f - (float)FMath::Clamp(Local.Y / SquareSize, 0.0, 1.0);
	}
	CurrentColor = HSVToRGB(Hue, Saturation, Value, CurrentColor.A);
	Invalidate(EInvalidateWidgetReason::Paint);
	if (!OnlyRefreshOnMouseUp.Get(false))
	{
		CommitIfLive();
	}
}

FReply SColorPicker::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	if (Local.X > SquareSize && Local.X < SquareSize + Gap)
	{
		return FReply::Unhandled();
	}
	bDraggingHue = Local.X >= SquareSize + Gap;
	bIsInteractive = true;
	OnInteractivePickBegin.ExecuteIfBound();
	PickAt(MyGeometry, MouseEvent.GetScreenSpacePosition());
	return FReply::Handled().CaptureMouse(AsShared());
}

FReply SColorPicker::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (bIsInteractive && HasMouseCapture())
	{
		PickAt(MyGeometry, MouseEvent.GetScreenSpacePosition());
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply SColorPicker::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && bIsInteractive)
	{
		return FReply::Handled().ReleaseMouseCapture();
	}
	return FReply::Unhandled();
}

void SColorPicker::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	if (!bIsInteractive)
	{
		return;
	}
	bIsInteractive = false;
	if (OnlyRefreshOnMouseUp.Get(false))
	{
		CommitIfLive();
	}
	OnInteractivePickEnd.ExecuteIfBound();
}

FReply SColorPicker::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Escape)
	{
		Cancel();
		return FReply::Handled();
	}
	if (InKeyEvent.GetKey() == EKeys::Enter)
	{
		Ok();
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

int32 SColorPicker::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	static const FSlateColorBrush White(FLinearColor::White);
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	// The square: white to the hue across, black downwards, as a gradient pair.
	FSlateDrawElement::MakeGradient(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(SquareSize, SquareSize), FSlateLayoutTransform()),
									{FSlateGradientStop(FVector2D(0, 0), FLinearColor::White), FSlateGradientStop(FVector2D(SquareSize, 0), HSVToRGB(Hue, 1, 1, 1))}, Orient_Vertical, Effects);
	FSlateDrawElement::MakeGradient(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(SquareSize, SquareSize), FSlateLayoutTransform()),
									{FSlateGradientStop(FVector2D(0, 0), FLinearColor::Transparent), FSlateGradientStop(FVector2D(0, SquareSize), FLinearColor::Black)}, Orient_Horizontal, Effects);
	TArray<FSlateGradientStop> HueStops;
	for (int32 Step = 0; Step <= 6; ++Step)
	{
		HueStops.Add(FSlateGradientStop(FVector2D(0, SquareSize * Step / 6.0f), HSVToRGB(60.0f * Step, 1, 1, 1)));
	}
	FSlateDrawElement::MakeGradient(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(HueStripWidth, SquareSize), FSlateLayoutTransform(FVector2D(SquareSize + Gap, 0))), HueStops,
									Orient_Horizontal, Effects);
	// Markers for the picked saturation/value and hue.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(5, 5), FSlateLayoutTransform(FVector2D(Saturation * SquareSize - 2.5f, (1 - Value) * SquareSize - 2.5f))),
							   &White, Effects, Tint);
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 2, AllottedGeometry.ToPaintGeometry(FVector2D(HueStripWidth, 2), FSlateLayoutTransform(FVector2D(SquareSize + Gap, Hue / 360.0f * SquareSize - 1))),
							   &White, Effects, Tint);
	return LayerId + 2;
}
