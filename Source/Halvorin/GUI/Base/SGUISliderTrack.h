/*
 * Declares a Slate leaf widget whose inputs arrive as attributes at construction. The style and
 * the fill brush can be swapped later through setters that only store what they are given.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

/** The slider row's track: the style's bar and, from the start to the thumb, the fill. */
class SGUISliderTrack : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SGUISliderTrack)
		: _FillBrush(nullptr), _TrackHeight(4.0f), _Fraction(0.0f), _IndentHandle(false), _Style(nullptr)
	{
	}
	SLATE_ATTRIBUTE(const FSlateBrush*, FillBrush)
	SLATE_ATTRIBUTE(float, TrackHeight)
	SLATE_ATTRIBUTE(float, Fraction)
	SLATE_ATTRIBUTE(bool, IndentHandle)
	SLATE_STYLE_ARGUMENT(FSliderStyle, Style)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	/* Keeps the bare pointer and copies nothing, so the caller's style object has to stay alive
	   for as long as this widget refers to it. */
	void SetStyle(const FSliderStyle* InStyle) { Style = InStyle; }
	/* Replaces the whole attribute, so a binding set earlier is dropped. */
	void SetFillBrush(const TAttribute<const FSlateBrush*>& InBrush) { FillBrush = InBrush; }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	TAttribute<const FSlateBrush*> FillBrush;
	TAttribute<float> TrackHeight;
	TAttribute<float> Fraction;
	TAttribute<bool> IndentHandle;
	const FSliderStyle* Style = nullptr;
};
