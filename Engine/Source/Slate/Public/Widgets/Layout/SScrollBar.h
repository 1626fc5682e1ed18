#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

DECLARE_DELEGATE_OneParam(FOnUserScrolled, float);

// How a scroll bar looks: the track behind the thumb, the thumb in its three states, and how thick the bar is.
struct FScrollBarStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FScrollBarStyle)

	FScrollBarStyle();

	FSlateBrush HorizontalBackgroundImage;
	FSlateBrush VerticalBackgroundImage;
	FSlateBrush NormalThumbImage;
	FSlateBrush HoveredThumbImage;
	FSlateBrush DraggedThumbImage;
	float Thickness = 8.0f;

	SLATE_STYLE_MEMBER(FScrollBarStyle, FSlateBrush, HorizontalBackgroundImage)
	SLATE_STYLE_MEMBER(FScrollBarStyle, FSlateBrush, VerticalBackgroundImage)
	SLATE_STYLE_MEMBER(FScrollBarStyle, FSlateBrush, NormalThumbImage)
	SLATE_STYLE_MEMBER(FScrollBarStyle, FSlateBrush, HoveredThumbImage)
	SLATE_STYLE_MEMBER(FScrollBarStyle, FSlateBrush, DraggedThumbImage)
	SLATE_STYLE_MEMBER(FScrollBarStyle, float, Thickness)
};

// A track with a thumb whose length is the visible part of something scrolled and whose position is how far it is
// scrolled, both as fractions of the whole. The bar does not scroll anything itself: dragging the thumb or clicking
// the track (a page towards the click) reports the new offset fraction through OnUserScrolled, and the owner answers
// with SetState.
class SScrollBar : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SScrollBar)
		: _Style(&FScrollBarStyle::GetDefault()), _Orientation(Orient_Vertical), _AlwaysShowScrollbar(false), _Padding(FMargin(0))
	{
	}
	SLATE_STYLE_ARGUMENT(FScrollBarStyle, Style)
	SLATE_EVENT(FOnUserScrolled, OnUserScrolled)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_ARGUMENT(bool, AlwaysShowScrollbar)
	// Overrides the style's thickness when set.
	SLATE_ARGUMENT(TOptional<FVector2D>, Thickness)
	SLATE_ARGUMENT(FMargin, Padding)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	void SetOnUserScrolled(const FOnUserScrolled& InHandler) { OnUserScrolled = InHandler; }
	// Both fractions are clamped: the thumb to (0, 1], the offset so that the thumb stays on the track.
	void SetState(float InOffsetFraction, float InThumbSizeFraction, bool bCallOnUserScrolled = false);
	float GetOffsetFraction() const { return OffsetFraction; }
	float ThumbSizeFraction() const { return ThumbFraction; }
	float DistanceFromTop() const { return OffsetFraction; }
	float DistanceFromBottom() const { return FMath::Max(0.0f, 1.0f - (OffsetFraction + ThumbFraction)); }
	// Whether there is anything to scroll: the thumb is shorter than the track.
	bool IsNeeded() const { return ThumbFraction < 1.0f - UE_KINDA_SMALL_NUMBER; }
	bool IsScrolling() const { return bDraggingThumb; }
	bool AlwaysShowScrollbar() const { return bAlwaysShowScrollbar; }
	EOrientation GetOrientation() const { return Orientation; }

	void SetStyle(const FScrollBarStyle* InStyle);
	const FScrollBarStyle& GetStyle() const { return Style; }
	void SetThickness(TOptional<FVector2D> InThickness);
	void SetPadding(const FMargin& InPadding);
	void SetScrollBarAlwaysVisible(bool bInAlwaysVisible) { bAlwaysShowScrollbar = bInAlwaysVisible; }
	// Across the bar: the thickness and the padding on both sides; along it: the padding.
	FVector2D GetBarSize() const;

	// The track and the thumb in the bar's local space, for a bar of the given size.
	FSlateRect GetTrackRect(const FVector2D& LocalSize) const;
	FSlateRect GetThumbRect(const FVector2D& LocalSize) const;

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override { return GetBarSize(); }

	// Moves the thumb and tells the owner, when the offset changes.
	void ScrollToFraction(float InOffsetFraction);
	float Along(const FVector2D& Local) const { return float(Orientation == Orient_Vertical ? Local.Y : Local.X); }

	// A copy, so that the bar never points into a style its owner may free.
	FScrollBarStyle Style;
	FOnUserScrolled OnUserScrolled;
	EOrientation Orientation = Orient_Vertical;
	TOptional<FVector2D> ThicknessOverride;
	FMargin Padding = FMargin(0);
	bool bAlwaysShowScrollbar = false;
	float OffsetFraction = 0.0f;
	float ThumbFraction = 1.0f;
	bool bDraggingThumb = false;
	float DragStartAlong = 0.0f;
	float DragStartFraction = 0.0f;
};
