/*
 * Paints two busy indicators: a row of pieces that pulse in a travelling wave, and a ring whose
 * brightest piece moves clockwise. Neither stores animation progress; each paint derives it from
 * the time in the paint arguments. The piece count is clamped to 1..25 wherever it is set, which
 * keeps the divisions by NumPieces valid. Without a brush of their own, both use the same static
 * default piece.
 */
#include "Widgets/Images/SThrobber.h"

namespace
{
	const FSlateBrush* DefaultPieceBrush()
	{
		// Being static, the brush keeps a valid address after the function returns.
		static const FSlateRoundedBoxBrush Brush(FLinearColor::White, 4.0f, FLinearColor::Transparent, 0.0f, FVector2D(8, 8));
		return &Brush;
	}
}

void SThrobber::Construct(const FArguments& InArgs)
{
	PieceImage = InArgs._PieceImage;
	NumPieces = FMath::Clamp(InArgs._NumPieces, 1, 25);
	Animate = InArgs._Animate;
}

void SThrobber::SetPieceImage(const FSlateBrush* InPieceImage)
{
	// Only the pointer is kept, so the brush must outlive its use here; null selects the default
	// piece.
	PieceImage = InPieceImage;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SThrobber::SetNumPieces(int32 InNumPieces)
{
	NumPieces = FMath::Clamp(InNumPieces, 1, 25);
	Invalidate(EInvalidateWidgetReason::Layout);
}

const FSlateBrush* SThrobber::GetPieceImage() const
{
	return PieceImage ? PieceImage : DefaultPieceBrush();
}

// Each piece lags the one before by an equal share of the period. With 4 pieces at time 0, piece 0
// has phase 0 and pulse 0, piece 1 has phase 0.75 and pulse 0.5, and piece 2 has phase 0.5 and
// pulse 1.
double SThrobber::GetPiecePulse(int32 PieceIndex, double Time) const
{
	const double Offset = (double)PieceIndex / NumPieces;
	double Phase = FMath::Fmod(Time / Period - Offset, 1.0);
	// Fmod keeps the sign of its dividend, so later pieces start with a negative phase; adding 1
	// brings it into 0..1.
	if (Phase < 0)
	{
		Phase += 1.0;
	}
	// A smooth rise and fall over one period.
	return 0.5 - 0.5 * FMath::Cos(Phase * 2.0 * UE_DOUBLE_PI);
}

FVector2D SThrobber::ComputeDesiredSize(float) const
{
	// Measured at full piece size. The pulse only shrinks pieces inside their cells, so the
	// animation never needs a new layout.
	const FVector2D Piece = GetPieceImage()->ImageSize;
	return FVector2D(Piece.X * NumPieces, Piece.Y);
}

int32 SThrobber::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Brush = GetPieceImage();
	const FVector2D Piece = Brush->ImageSize;
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	for (int32 Index = 0; Index < NumPieces; ++Index)
	{
		// Without animation the pulse is held at 1, which means full size and full opacity.
		const double Pulse = Animate == EAnimation::None ? 1.0 : GetPiecePulse(Index, Args.GetCurrentTime());
		// EAnimation is tested as bit flags, so the effects combine freely. Scale runs from 0.5 to
		// 1 and opacity from 0.25 to 1, so no piece vanishes completely at the low point.
		const double ScaleX = (Animate & EAnimation::Horizontal) ? 0.5 + 0.5 * Pulse : 1.0;
		const double ScaleY = (Animate & EAnimation::Vertical) ? 0.5 + 0.5 * Pulse : 1.0;
		const float Alpha = (Animate & EAnimation::Opacity) ? (float)(0.25 + 0.75 * Pulse) : 1.0f;
		const FVector2D Size(Piece.X * ScaleX, Piece.Y * ScaleY);
		// Half the lost size is added back to keep a shrunken piece centred in its cell: an 8-wide
		// piece at index 1 and half scale is 4 wide and starts at 8 + 2 = 10.
		const FVector2D Offset(Piece.X * Index + (Piece.X - Size.X) * 0.5, (Piece.Y - Size.Y) * 0.5);
		FLinearColor Color = Brush->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
		Color.A *= Alpha;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Size, FSlateLayoutTransform(Offset)), Brush, Effects, Color);
	}
	return LayerId;
}

void SCircularThrobber::Construct(const FArguments& InArgs)
{
	PieceImage = InArgs._PieceImage;
	NumPieces = FMath::Clamp(InArgs._NumPieces, 1, 25);
	// The lower bound prevents a division by zero in GetLeadingPiece; SetPeriod applies the same
	// one.
	Period = FMath::Max(InArgs._Period, UE_KINDA_SMALL_NUMBER);
	Radius = FMath::Max(InArgs._Radius, 0.0f);
}

void SCircularThrobber::SetPieceImage(const FSlateBrush* InPieceImage)
{
	PieceImage = InPieceImage;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SCircularThrobber::SetNumPieces(int32 InNumPieces)
{
	NumPieces = FMath::Clamp(InNumPieces, 1, 25);
	// A repaint is enough, because the desired size depends on the radius and not on the count.
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SCircularThrobber::SetPeriod(float InPeriod)
{
	Period = FMath::Max(InPeriod, UE_KINDA_SMALL_NUMBER);
}

void SCircularThrobber::SetRadius(float InRadius)
{
	Radius = FMath::Max(InRadius, 0.0f);
	Invalidate(EInvalidateWidgetReason::Layout);
}

const FSlateBrush* SCircularThrobber::GetPieceImage() const
{
	return PieceImage ? PieceImage : DefaultPieceBrush();
}

int32 SCircularThrobber::GetLeadingPiece(double Time) const
{
	double Phase = FMath::Fmod(Time / Period, 1.0);
	if (Phase < 0)
	{
		Phase += 1.0;
	}
	// With 6 pieces, a phase of 0.5 gives piece 3. The clamp keeps the index valid even if
	// rounding pushes the product up to NumPieces.
	return FMath::Clamp((int32)(Phase * NumPieces), 0, NumPieces - 1);
}

FVector2D SCircularThrobber::ComputeDesiredSize(float) const
{
	return FVector2D(Radius * 2.0f, Radius * 2.0f);
}

int32 SCircularThrobber::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
								 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Brush = GetPieceImage();
	const FVector2D Piece = Brush->ImageSize;
	const FVector2D Centre = AllottedGeometry.GetLocalSize() * 0.5;
	// Taken from the allotted size, not from Radius, so the ring fits whatever space it gets: 32
	// by 32 with 8-unit pieces gives 16 - 4 = 12. When space is too small the orbit is 0 and the
	// pieces stack in the centre.
	const double Orbit = FMath::Max(0.0, FMath::Min(Centre.X, Centre.Y) - FMath::Max(Piece.X, Piece.Y) * 0.5);
	const int32 Leading = GetLeadingPiece(Args.GetCurrentTime());
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	for (int32 Index = 0; Index < NumPieces; ++Index)
	{
		// Clockwise from the top; pieces behind the leading one fade.
		const double Angle = 2.0 * UE_DOUBLE_PI * Index / NumPieces;
		const FVector2D Position = Centre + FVector2D(FMath::Sin(Angle), -FMath::Cos(Angle)) * Orbit - Piece * 0.5;
		// Adding NumPieces avoids a negative remainder. With 6 pieces and piece 1 leading, piece 3
		// is (1 - 3 + 6) % 6 = 4 steps behind and its opacity factor is about 0.47.
		const int32 Behind = (Leading - Index + NumPieces) % NumPieces;
		FLinearColor Color = Brush->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint();
		Color.A *= 1.0f - 0.8f * (float)Behind / NumPieces;
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(Piece, FSlateLayoutTransform(Position)), Brush, Effects, Color);
	}
	return LayerId;
}
