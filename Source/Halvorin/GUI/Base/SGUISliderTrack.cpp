/*
 * Paints the slider's bar and, above it, a fill that starts at the same left end and grows with
 * Fraction. Both boxes share origin and height and differ in length, brush and layer.
 */
#include "GUI/Base/SGUISliderTrack.h"

void SGUISliderTrack::Construct(const FArguments& InArgs)
{
	FillBrush = InArgs._FillBrush;
	TrackHeight = InArgs._TrackHeight;
	Fraction = InArgs._Fraction;
	IndentHandle = InArgs._IndentHandle;
	Style = InArgs._Style;
}

FVector2D SGUISliderTrack::ComputeDesiredSize(float) const
{
	return FVector2D(100.0, TrackHeight.Get());
}

int32 SGUISliderTrack::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const float Height = TrackHeight.Get();
	if (Height <= 0.0f)
	{
		// The same layer as after a full paint, so the result does not depend on what was drawn.
		return LayerId + 1;
	}
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const double ThumbWidth = Style ? Style->NormalThumbImage.ImageSize.X : 8.0;
	const bool bIndent = IndentHandle.Get();
	// Half a thumb stays free at each end, so the bar spans the path of the thumb's centre; a
	// widget narrower than the thumb gets length 0, not a negative one.
	const double Length = bIndent ? FMath::Max(Size.X - ThumbWidth, 0.0) : Size.X;
	const FVector2D Origin(bIndent ? ThumbWidth * 0.5 : 0.0, (Size.Y - Height) * 0.5);
	const ESlateDrawEffect Effects = bParentEnabled ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor& Tint = InWidgetStyle.GetColorAndOpacityTint();

	// The hovered bar image is never used: the track does not react to the pointer.
	const FSlateBrush* Bar = Style ? (bParentEnabled ? &Style->NormalBarImage : &Style->DisabledBarImage) : nullptr;
	if (Bar && Bar->DrawAs != ESlateBrushDrawType::NoDrawType)
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(FVector2D(Length, Height), FSlateLayoutTransform(Origin)), Bar, Effects, Bar->GetTint(InWidgetStyle) * Tint);
	}
	const FSlateBrush* Fill = FillBrush.Get();
	const float FillFraction = Fraction.Get();
	if (Fill && Fill->DrawAs != ESlateBrushDrawType::NoDrawType && FillFraction > 0.0f)
	{
		// One layer up, so the fill covers the bar. Width 200, thumb 10 and fraction 0.25 with
		// IndentHandle give 190 * 0.25 = 47.5 starting at 5, ending at 52.5, where SGUISliderTick
		// centres its mark for that fraction.
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(Length * FillFraction, Height), FSlateLayoutTransform(Origin)), Fill, Effects,
								   Fill->GetTint(InWidgetStyle) * Tint);
	}
	return LayerId + 1;
}
