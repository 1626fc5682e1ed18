/*
 * Declares a childless widget whose owner supplies brush, size and fraction as attributes, read
 * when it paints, and a style from which only the thumb width is taken.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

/** The slider row's mark of the default value: one small box where the thumb's centre would be. */
class SGUISliderTick : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SGUISliderTick)
		: _TickBrush(nullptr), _TickSize(FVector2D(2.0, 10.0)), _Fraction(0.0f), _IndentHandle(false), _Style(nullptr)
	{
	}
	SLATE_ATTRIBUTE(const FSlateBrush*, TickBrush)
	SLATE_ATTRIBUTE(FVector2D, TickSize)
	SLATE_ATTRIBUTE(float, Fraction)
	SLATE_ATTRIBUTE(bool, IndentHandle)
	SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetStyle(const FSliderStyle* InStyle) { Style = InStyle; }
	void SetTickBrush(const TAttribute<const FSlateBrush*>& InBrush) { TickBrush = InBrush; }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	TAttribute<const FSlateBrush*> TickBrush;
	TAttribute<FVector2D> TickSize;
	/* Share of the travel, 0 at the left end and 1 at the right. Painting does not clamp it, so
	   the supplier has to keep it in range. */
	TAttribute<float> Fraction;
	TAttribute<bool> IndentHandle;
	/* Not owned, so it must stay alive until replaced through SetStyle; with null, painting takes
	   a thumb width of 8. */
	const FSliderStyle* Style = nullptr;
};
