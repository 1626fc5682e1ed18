#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

/**
 * A thin bar on which a segment slides from left to right again and again, to show that work is going on. An
 * active timer runs every frame for the widget's whole life, so the setters only store their value.
 */
class SLinearIndeterminateProgressBar : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SLinearIndeterminateProgressBar)
		: _BarColor(FLinearColor(0.8f, 0.8f, 0.8f, 1.0f)), _ProgressColor(FLinearColor(0.0f, 0.45f, 1.0f, 1.0f)), _AnimationSpeed(1.5f), _ProgressFractionWidth(0.4f), _BarThickness(4.0f),
		  _IsAnimating(true), _BackgroundImage(nullptr), _ProgressImage(nullptr)
	{
	}
	SLATE_ATTRIBUTE(FLinearColor, BarColor)
	SLATE_ATTRIBUTE(FLinearColor, ProgressColor)
	/** Sweeps per second. */
	SLATE_ATTRIBUTE(float, AnimationSpeed)
	/** The segment's width as a fraction of the bar's. */
	SLATE_ATTRIBUTE(float, ProgressFractionWidth)
	/** The desired height; the bar always fills the height it is given. */
	SLATE_ATTRIBUTE(float, BarThickness)
	SLATE_ATTRIBUTE(bool, IsAnimating)
	/** Null: the style set's "WhiteBrush". */
	SLATE_ARGUMENT(const FSlateBrush*, BackgroundImage)
	SLATE_ARGUMENT(const FSlateBrush*, ProgressImage)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetBarColor(const TAttribute<FLinearColor>& InColor) { BarColor = InColor; }
	void SetProgressColor(const TAttribute<FLinearColor>& InColor) { ProgressColor = InColor; }
	void SetAnimationSpeed(const TAttribute<float>& InSpeed) { AnimationSpeed = InSpeed; }
	void SetProgressFractionWidth(const TAttribute<float>& InWidth) { ProgressFractionWidth = InWidth; }
	void SetBarThickness(const TAttribute<float>& InThickness) { BarThickness = InThickness; }
	void SetIsAnimating(const TAttribute<bool>& bInIsAnimating) { IsAnimating = bInIsAnimating; }
	void SetBackgroundImage(const FSlateBrush* InBrush);
	void SetProgressImage(const FSlateBrush* InBrush);

	/** From 0 towards 1, wrapping while animating; held at 0 while not. */
	float GetAnimationProgress() const { return AnimationProgress; }
	/** The segment's left edge and width for a bar of the given width. */
	void GetSegment(float BarWidth, float& OutLeft, float& OutWidth) const;

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	EActiveTimerReturnType Animate(double InCurrentTime, float InDeltaTime);

	TAttribute<FLinearColor> BarColor;
	TAttribute<FLinearColor> ProgressColor;
	TAttribute<float> AnimationSpeed;
	TAttribute<float> ProgressFractionWidth;
	TAttribute<float> BarThickness;
	TAttribute<bool> IsAnimating;
	const FSlateBrush* BackgroundImage = nullptr;
	const FSlateBrush* ProgressImage = nullptr;
	float AnimationProgress = 0.0f;
};
