/*
 * Draws a bar whose filled part follows an optional percent, or a moving marquee block while the
 * percent is unset. OnPaint puts the background on the incoming layer and the fill or marquee one
 * layer above, with GetFillRect turning the fraction into a rectangle for the chosen fill
 * direction. The setters store their value and invalidate what depends on it, and the desired size
 * comes from the background and fill images.
 */
#include "Widgets/Notifications/SProgressBar.h"

const FName FProgressBarStyle::TypeName(TEXT("FProgressBarStyle"));

const FProgressBarStyle& FProgressBarStyle::GetDefault()
{
	// The single static instance lives until the program ends, so widgets can keep its address as
	// their Style.
	static const FProgressBarStyle Default;
	return Default;
}

FProgressBarStyle::FProgressBarStyle()
	: BackgroundImage(FSlateColorBrush(FLinearColor(0.05f, 0.05f, 0.05f, 1.0f))), FillImage(FSlateColorBrush(FLinearColor(0.2f, 0.5f, 1.0f, 1.0f))),
	  MarqueeImage(FSlateColorBrush(FLinearColor(0.2f, 0.5f, 1.0f, 1.0f)))
{
}

void SProgressBar::Construct(const FArguments& InArgs)
{
	// A null style is replaced here and in SetStyle, so Style points to a real style from
	// construction on.
	Style = InArgs._Style ? InArgs._Style : &FProgressBarStyle::GetDefault();
	BarFillType = InArgs._BarFillType;
	BarFillStyle = InArgs._BarFillStyle;
	Percent = InArgs._Percent;
	FillColorAndOpacity = InArgs._FillColorAndOpacity;
	BorderPadding = InArgs._BorderPadding;
	BackgroundImage = InArgs._BackgroundImage;
	FillImage = InArgs._FillImage;
	MarqueeImage = InArgs._MarqueeImage;
}

void SProgressBar::SetPercent(TAttribute<TOptional<float>> InPercent)
{
	Percent = InPercent;
	// An unset percent makes the painting depend on the clock, so a new value can change whether
	// the widget is volatile as well as how it looks.
	Invalidate(EInvalidateWidgetReason::Paint | EInvalidateWidgetReason::Volatility);
}

void SProgressBar::SetStyle(const FProgressBarStyle* InStyle)
{
	Style = InStyle ? InStyle : &FProgressBarStyle::GetDefault();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SProgressBar::SetBarFillType(EProgressBarFillType::Type InBarFillType)
{
	BarFillType = InBarFillType;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SProgressBar::SetBarFillStyle(EProgressBarFillStyle::Type InBarFillStyle)
{
	BarFillStyle = InBarFillStyle;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SProgressBar::SetFillColorAndOpacity(TAttribute<FSlateColor> InFillColorAndOpacity)
{
	FillColorAndOpacity = InFillColorAndOpacity;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SProgressBar::SetBorderPadding(TAttribute<FVector2D> InBorderPadding)
{
	BorderPadding = InBorderPadding;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SProgressBar::SetBackgroundImage(const FSlateBrush* InBackgroundImage)
{
	BackgroundImage = InBackgroundImage;
	// ComputeDesiredSize reads the size of this image, so a change needs a new layout and not just
	// a repaint.
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SProgressBar::SetFillImage(const FSlateBrush* InFillImage)
{
	FillImage = InFillImage;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SProgressBar::SetMarqueeImage(const FSlateBrush* InMarqueeImage)
{
	MarqueeImage = InMarqueeImage;
	Invalidate(EInvalidateWidgetReason::Layout);
}

// The result is in the widget's local space. The border padding is taken off both sides first, and
// the fraction then scales what remains.
FSlateRect SProgressBar::GetFillRect(const FVector2D& LocalSize, float Fraction) const
{
	const FVector2D Padding = BorderPadding.Get(FVector2D::ZeroVector);
	const double Left = Padding.X;
	const double Top = Padding.Y;
	// Padding wider than the widget gives a width of zero instead of a negative one, and OnPaint
	// skips such an empty rectangle.
	const double Width = FMath::Max(0.0, LocalSize.X - Padding.X * 2);
	const double Height = FMath::Max(0.0, LocalSize.Y - Padding.Y * 2);
	// Fractions outside 0 to 1 are clamped, so the fill cannot leave the padded area.
	const double F = FMath::Clamp((double)Fraction, 0.0, 1.0);
	switch (BarFillType)
	{
	case EProgressBarFillType::RightToLeft:
		// The right edge stays put and the left one moves: with a width of 200, no padding and a
		// fraction of 0.25, the fill runs from 150 to 200.
		return FSlateRect(Left + Width * (1 - F), Top, Left + Width, Top + Height);
	case EProgressBarFillType::FillFromCenter:
		// Both axes grow outwards from the middle. For a 200 by 20 area and a fraction of 0.5 the
		// fill spans 50 to 150 across and 5 to 15 down.
		return FSlateRect(Left + Width * (1 - F) * 0.5, Top + Height * (1 - F) * 0.5, Left + Width * (1 + F) * 0.5, Top + Height * (1 + F) * 0.5);
	case EProgressBarFillType::FillFromCenterHorizontal:
		return FSlateRect(Left + Width * (1 - F) * 0.5, Top, Left + Width * (1 + F) * 0.5, Top + Height);
	case EProgressBarFillType::FillFromCenterVertical:
		return FSlateRect(Left, Top + Height * (1 - F) * 0.5, Left + Width, Top + Height * (1 + F) * 0.5);
	case EProgressBarFillType::TopToBottom:
		return FSlateRect(Left, Top, Left + Width, Top + Height * F);
	case EProgressBarFillType::BottomToTop:
		return FSlateRect(Left, Top + Height * (1 - F), Left + Width, Top + Height);
	case EProgressBarFillType::LeftToRight:
	default:
		return FSlateRect(Left, Top, Left + Width * F, Top + Height);
	}
}

int32 SProgressBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	const FSlateBrush* Background = GetBackgroundImage();
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	if (Background->IsSet())
	{
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Background, Effects, Background->GetTint(InWidgetStyle) * Tint);
	}
	// White is the neutral factor when no fill colour was set, which leaves the brush's own tint
	// and the inherited tint in charge.
	const FLinearColor FillTint = FillColorAndOpacity.Get(FLinearColor::White).GetColor(InWidgetStyle) * Tint;
	const TOptional<float> Fraction = Percent.Get();
	if (Fraction.IsSet())
	{
		const FSlateBrush* Fill = GetFillImage();
		const FSlateRect Rect = GetFillRect(Size, Fraction.GetValue());
		// A fraction of zero yields a rectangle without area, so no element is made for it.
		if (Fill->IsSet() && Rect.GetSize().X > 0 && Rect.GetSize().Y > 0)
		{
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(Rect.GetSize(), FSlateLayoutTransform(Rect.GetTopLeft())), Fill, Effects,
									   Fill->GetTint(InWidgetStyle) * FillTint);
		}
	}
	else
	{
		// A quarter-width block sweeping across once a second.
		const FSlateBrush* Marquee = GetMarqueeImage();
		// Phase runs from 0 to 1 in each second of the paint time, so the animation needs no state
		// in the widget.
		const double Phase = FMath::Fmod(Args.GetCurrentTime(), 1.0);
		const double BlockWidth = Size.X * 0.25;
		// The block starts just outside the left edge and ends just outside the right one. For a
		// bar 200 wide the block is 50, so phase 0.5 puts it at 75 to 125.
		const double X = -BlockWidth + (Size.X + BlockWidth) * Phase;
		// The block is cut to the bar by hand: at phase 0.1 in the same bar it would lie at -25 to
		// 25, and only 0 to 25 is drawn.
		const double Left = FMath::Max(0.0, X);
		const double Right = FMath::Min(Size.X, X + BlockWidth);
		if (Marquee->IsSet() && Right > Left)
		{
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(Right - Left, Size.Y), FSlateLayoutTransform(FVector2D(Left, 0))), Marquee,
									   Effects, Marquee->GetTint(InWidgetStyle) * FillTint);
		}
	}
	// The upper layer is reported as used even when nothing was drawn on it, so the result does
	// not vary with the percent.
	return LayerId + 1;
}

FVector2D SProgressBar::ComputeDesiredSize(float) const
{
	const FVector2D Background = GetBackgroundImage()->ImageSize;
	const FVector2D Fill = GetFillImage()->ImageSize;
	// Each axis takes the larger image, so the two dimensions may come from different brushes.
	return FVector2D(FMath::Max(Background.X, Fill.X), FMath::Max(Background.Y, Fill.Y));
}
