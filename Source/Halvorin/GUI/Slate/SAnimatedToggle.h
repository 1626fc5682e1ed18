#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SImage;
struct FActiveTimerHandle;

DECLARE_DELEGATE_OneParam(FOnAnimatedToggleChanged, bool /*bNewState*/);

/**
 * An on/off switch: a pill-shaped track with a round thumb that slides linearly from the left (off) to the right
 * (on) over AnimationDuration while the "on" track fades in over the "off" one. A left press or double-click
 * toggles it and reports the new state. It does per-frame work only while the thumb moves.
 */
class SAnimatedToggle : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SAnimatedToggle)
		: _BackgroundBrushOn(nullptr), _BackgroundBrushOff(nullptr), _ThumbBrush(nullptr), _OuterWidth(32.0f), _OuterHeight(18.0f), _ThumbWidth(14.0f), _ThumbHeight(14.0f), _Padding(2.0f), _InitialState(false), _AnimationDuration(0.15f)
	{
	}
	/** Track and thumb images; none uses the built-in rounded one. */
	SLATE_ARGUMENT(const FSlateBrush*, BackgroundBrushOn)
	SLATE_ARGUMENT(const FSlateBrush*, BackgroundBrushOff)
	SLATE_ARGUMENT(const FSlateBrush*, ThumbBrush)
	SLATE_ATTRIBUTE(float, OuterWidth)
	SLATE_ATTRIBUTE(float, OuterHeight)
	SLATE_ATTRIBUTE(float, ThumbWidth)
	SLATE_ATTRIBUTE(float, ThumbHeight)
	/** Gap between the track's ends and the thumb. */
	SLATE_ATTRIBUTE(float, Padding)
	SLATE_ARGUMENT(bool, InitialState)
	/** Seconds of a full slide. */
	SLATE_ARGUMENT(float, AnimationDuration)
	SLATE_EVENT(FOnAnimatedToggleChanged, OnToggleStateChanged)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	bool GetState() const { return bState; }
	/** Sets the state without an event; the thumb stays where it is until StartAnimation or SnapToState. */
	void SetStateValue(bool bNewState) { bState = bNewState; }
	/** Jumps the thumb to the state's end. */
	void SnapToState();
	void StartAnimation();
	bool IsAnimating() const { return bIsAnimating; }
	float GetAlpha() const { return Alpha; }
	TSharedPtr<SImage> GetThumbImage() const { return ThumbImage; }

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

	static const FLinearColor DefaultOnColor;
	static const FLinearColor DefaultOffColor;
	static const FLinearColor DefaultThumbColor;

protected:
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

	EActiveTimerReturnType AnimateStep(double InCurrentTime, float InDeltaTime);
	const FSlateBrush* GetOnBrush() const;
	const FSlateBrush* GetOffBrush() const;
	const FSlateBrush* GetThumb() const;
	float GetThumbOffset() const;

	const FSlateBrush* BackgroundBrushOn = nullptr;
	const FSlateBrush* BackgroundBrushOff = nullptr;
	const FSlateBrush* ThumbBrush = nullptr;
	TAttribute<float> OuterWidth;
	TAttribute<float> OuterHeight;
	TAttribute<float> ThumbWidth;
	TAttribute<float> ThumbHeight;
	TAttribute<float> Padding;
	float AnimationDuration = 0.15f;
	FOnAnimatedToggleChanged OnToggleStateChanged;

	bool bState = false;
	bool bIsAnimating = false;
	float Alpha = 0.0f;
	// Handed out when no brush was given; their corner radii follow the current heights.
	mutable FSlateBrush DefaultOnBrush;
	mutable FSlateBrush DefaultOffBrush;
	mutable FSlateBrush DefaultThumbBrush;
	TSharedPtr<SImage> ThumbImage;
};
