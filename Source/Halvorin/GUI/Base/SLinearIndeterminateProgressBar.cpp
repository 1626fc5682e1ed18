/*
 * Advances a segment with a timer and paints it over a full-size background. Construct registers
 * Animate, which moves or resets AnimationProgress and asks for a repaint; OnPaint then gets the
 * segment's place from GetSegment. Construct and the image setters pass both brushes through
 * WhiteBrushOr, because painting dereferences them without a null check.
 */
#include "GUI/Base/SLinearIndeterminateProgressBar.h"

#include "Styling/CoreStyle.h"

namespace
{
const FSlateBrush* WhiteBrushOr(const FSlateBrush* Brush)
{
	return Brush ? Brush : FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));
}
} // namespace

void SLinearIndeterminateProgressBar::Construct(const FArguments& InArgs)
{
	BarColor = InArgs._BarColor;
	ProgressColor = InArgs._ProgressColor;
	AnimationSpeed = InArgs._AnimationSpeed;
	ProgressFractionWidth = InArgs._ProgressFractionWidth;
	BarThickness = InArgs._BarThickness;
	IsAnimating = InArgs._IsAnimating;
	BackgroundImage = WhiteBrushOr(InArgs._BackgroundImage);
	ProgressImage = WhiteBrushOr(InArgs._ProgressImage);
	RegisterActiveTimer(0.0f, FWidgetActiveTimerDelegate::CreateSP(this, &SLinearIndeterminateProgressBar::Animate));
}

void SLinearIndeterminateProgressBar::SetBackgroundImage(const FSlateBrush* InBrush)
{
	BackgroundImage = WhiteBrushOr(InBrush);
}

void SLinearIndeterminateProgressBar::SetProgressImage(const FSlateBrush* InBrush)
{
	ProgressImage = WhiteBrushOr(InBrush);
}

EActiveTimerReturnType SLinearIndeterminateProgressBar::Animate(double InCurrentTime, float InDeltaTime)
{
	if (IsAnimating.Get())
	{
		AnimationProgress += InDeltaTime * AnimationSpeed.Get();
		// Only a full sweep wraps: a negative speed carries the segment out to the left, where it stays.
		if (AnimationProgress >= 1.0f)
		{
			// The remainder is kept, so the motion stays even across the wrap: 0.95 plus 0.15
			// continues at 0.1.
			AnimationProgress = FMath::Fmod(AnimationProgress, 1.0f);
		}
	}
	else
	{
		AnimationProgress = 0.0f;
	}
	// Asked for even while not animating, which is how colours and brushes stored by the setters
	// reach the screen.
	Invalidate(EInvalidateWidgetReason::Paint);
	return EActiveTimerReturnType::Continue;
}

void SLinearIndeterminateProgressBar::GetSegment(float BarWidth, float& OutLeft, float& OutWidth) const
{
	OutWidth = ProgressFractionWidth.Get() * BarWidth;
	// The path is the bar plus one segment, so the segment enters and leaves completely. For a bar
	// of 100 and a fraction of 0.4, the left edge runs from -40 through 30 at half way towards
	// 100.
	OutLeft = (BarWidth + OutWidth) * AnimationProgress - OutWidth;
}

FVector2D SLinearIndeterminateProgressBar::ComputeDesiredSize(float) const
{
	return FVector2D(100.0, BarThickness.Get());
}

int32 SLinearIndeterminateProgressBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
											   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D Size = AllottedGeometry.GetLocalSize();
	const FLinearColor& Tint = InWidgetStyle.GetColorAndOpacityTint();
	// No disabled effect: the bar looks the same when disabled.
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), BackgroundImage, ESlateDrawEffect::None,
							   BarColor.Get() * Tint * BackgroundImage->GetTint(InWidgetStyle));

	float Left = 0.0f;
	float Width = 0.0f;
	GetSegment(float(Size.X), Left, Width);
	// The segment lies partly outside the bar at both ends of its sweep; without the clip it would
	// paint over the neighbours.
	OutDrawElements.PushClip(FSlateClippingZone(AllottedGeometry));
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId + 1, AllottedGeometry.ToPaintGeometry(FVector2D(Width, Size.Y), FSlateLayoutTransform(FVector2D(Left, 0.0))), ProgressImage,
							   ESlateDrawEffect::None, ProgressColor.Get() * Tint * ProgressImage->GetTint(InWidgetStyle));
	OutDrawElements.PopClip();
	return LayerId + 1;
}
