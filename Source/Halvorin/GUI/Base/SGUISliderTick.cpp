/*
 * Paints one box centred at a fraction of the slider's travel and asks for exactly that box as its
 * desired size. Construct only stores the attributes, so a bound getter is read again at each
 * paint.
 */
#include "GUI/Base/SGUISliderTick.h"

void SGUISliderTick::Construct(const FArguments& InArgs)
{
	TickBrush = InArgs._TickBrush;
	TickSize = InArgs._TickSize;
	Fraction = InArgs._Fraction;
	IndentHandle = InArgs._IndentHandle;
	Style = InArgs._Style;
}

FVector2D SGUISliderTick::ComputeDesiredSize(float) const
{
	return TickSize.Get();
}

int32 SGUISliderTick::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Brush = TickBrush.Get();
	const FVector2D Tick = TickSize.Get();
	if (!Brush || Brush->DrawAs == ESlateBrushDrawType::NoDrawType || Tick.X <= 0.0 || Tick.Y <= 0.0)
	{
		return LayerId;
	}
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const double ThumbWidth = Style ? Style->NormalThumbImage.ImageSize.X : 8.0;
	const bool bIndent = IndentHandle.Get();
	// With IndentHandle the centre runs from half a thumb inside the left edge to half a thumb
	// inside the right. SGUISliderTrack computes its length the same way, so change both together.
	// Width 200, thumb 10, tick 2 and fraction 0.25 give 190 * 0.25 + 5 - 1 = 51.5, a centre at
	// 52.5.
	const double Travel = bIndent ? FMath::Max(Size.X - ThumbWidth, 0.0) : Size.X;
	const FVector2D Position(Travel * Fraction.Get() + (bIndent ? ThumbWidth * 0.5 : 0.0) - Tick.X * 0.5, (Size.Y - Tick.Y) * 0.5);
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Tick, FSlateLayoutTransform(Position)), Brush,
							   bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect, Brush->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
	return LayerId;
}
