/*
 * Shows progress as a fill over a background, or a marquee when Percent holds no value. Each brush
 * comes from the style unless the widget has its own override, and GetFillRect turns a fraction
 * and a fill direction into the area covered. Whether Percent is set also decides volatility, so
 * the moving marquee is repainted continually while a bar with a known fraction can be cached.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

namespace EProgressBarFillType
{
// A plain enum inside a namespace keeps its values scoped by name and still converts implicitly to
// int.
enum Type : int
{
	LeftToRight,
	RightToLeft,
	FillFromCenter,
	FillFromCenterHorizontal,
	FillFromCenterVertical,
	TopToBottom,
	BottomToTop,
};
}

namespace EProgressBarFillStyle
{
enum Type : int
{
	// The fill brush is cut at the fraction.
	Mask,
	// The fill brush is squeezed into the fraction.
	Scale,
};
}

// Holds its brushes by value, so a brush pointer taken from a style is valid only as long as the
// style itself.
struct FProgressBarStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FProgressBarStyle)

	FProgressBarStyle();

	FSlateBrush BackgroundImage;
	FSlateBrush FillImage;
	FSlateBrush MarqueeImage;
	bool EnableFillAnimation = false;

	SLATE_STYLE_MEMBER(FProgressBarStyle, FSlateBrush, BackgroundImage)
	SLATE_STYLE_MEMBER(FProgressBarStyle, FSlateBrush, FillImage)
	SLATE_STYLE_MEMBER(FProgressBarStyle, FSlateBrush, MarqueeImage)
};

// A bar filled to a fraction in one of several directions. Without a fraction it shows a marquee that
// sweeps across, for work of unknown length.
class SProgressBar : public SLeafWidget
{
public:
	// Percent has no default here, so a bar built without one starts with an unset fraction. The
	// null images leave the style's brushes in use.
	SLATE_BEGIN_ARGS(SProgressBar)
		: _Style(&FProgressBarStyle::GetDefault()), _BarFillType(EProgressBarFillType::LeftToRight), _BarFillStyle(EProgressBarFillStyle::Mask), _FillColorAndOpacity(FLinearColor::White), _BorderPadding(FVector2D(1, 0)), _BackgroundImage(nullptr), _FillImage(nullptr), _MarqueeImage(nullptr)
	{
	}
	SLATE_STYLE_ARGUMENT(FProgressBarStyle, Style)
	SLATE_ARGUMENT(EProgressBarFillType::Type, BarFillType)
	SLATE_ARGUMENT(EProgressBarFillStyle::Type, BarFillStyle)
	SLATE_ATTRIBUTE(TOptional<float>, Percent)
	SLATE_ATTRIBUTE(FSlateColor, FillColorAndOpacity)
	SLATE_ATTRIBUTE(FVector2D, BorderPadding)
	SLATE_ARGUMENT(const FSlateBrush*, BackgroundImage)
	SLATE_ARGUMENT(const FSlateBrush*, FillImage)
	SLATE_ARGUMENT(const FSlateBrush*, MarqueeImage)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetPercent(TAttribute<TOptional<float>> InPercent);
	TOptional<float> GetPercent() const { return Percent.Get(); }
	void SetStyle(const FProgressBarStyle* InStyle);
	void SetBarFillType(EProgressBarFillType::Type InBarFillType);
	EProgressBarFillType::Type GetBarFillType() const { return BarFillType; }
	void SetBarFillStyle(EProgressBarFillStyle::Type InBarFillStyle);
	void SetFillColorAndOpacity(TAttribute<FSlateColor> InFillColorAndOpacity);
	void SetBorderPadding(TAttribute<FVector2D> InBorderPadding);
	void SetBackgroundImage(const FSlateBrush* InBackgroundImage);
	void SetFillImage(const FSlateBrush* InFillImage);
	void SetMarqueeImage(const FSlateBrush* InMarqueeImage);

	// The rectangle the fill covers at a fraction, in the local space of a bar of that size (for painting and tests).
	FSlateRect GetFillRect(const FVector2D& LocalSize, float Fraction) const;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	// A volatile widget is painted anew each frame instead of being cached, which the marquee
	// needs because it moves with time. A fraction of 0 is still a set value, so an empty bar is
	// not volatile.
	virtual bool ComputeVolatility() const override { return !Percent.Get().IsSet(); }

	// The widget's own brush wins over the style's. The fallback goes through Style, which starts
	// as null and so must be set before any of these three getters needs it.
	const FSlateBrush* GetBackgroundImage() const { return BackgroundImage ? BackgroundImage : &Style->BackgroundImage; }
	const FSlateBrush* GetFillImage() const { return FillImage ? FillImage : &Style->FillImage; }
	const FSlateBrush* GetMarqueeImage() const { return MarqueeImage ? MarqueeImage : &Style->MarqueeImage; }

	// A plain pointer that owns nothing: the style must outlive its use by the bar.
	const FProgressBarStyle* Style = nullptr;
	EProgressBarFillType::Type BarFillType = EProgressBarFillType::LeftToRight;
	EProgressBarFillStyle::Type BarFillStyle = EProgressBarFillStyle::Mask;
	TAttribute<TOptional<float>> Percent;
	TAttribute<FSlateColor> FillColorAndOpacity;
	TAttribute<FVector2D> BorderPadding;
	// Null means no override. These brushes are not owned either, so they must stay alive while
	// they are set here.
	const FSlateBrush* BackgroundImage = nullptr;
	const FSlateBrush* FillImage = nullptr;
	const FSlateBrush* MarqueeImage = nullptr;
};
