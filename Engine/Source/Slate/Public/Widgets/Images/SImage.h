/*
 * Shows one brush, chosen, tinted and sized through three attributes, each of which can hold a
 * fixed value or a binding that is asked again at every read.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// A brush at its image size (or a desired size override), tinted by ColorAndOpacity.
class SImage : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SImage)
		: _Image(FCoreStyle::Get().GetDefaultBrush()), _ColorAndOpacity(FLinearColor::White)
	{
	}
	SLATE_ATTRIBUTE(const FSlateBrush*, Image)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(TOptional<FVector2D>, DesiredSizeOverride)
	SLATE_EVENT(FPointerEventHandler, OnMouseButtonDown)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);
	void SetImage(TAttribute<const FSlateBrush*> InImage);
	const FSlateBrush* GetImage() const { return Image.Get(); }
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity);
	void SetDesiredSizeOverride(TAttribute<TOptional<FVector2D>> InDesiredSizeOverride);

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;

	// The pointer does not own the brush: whoever supplies it must keep it alive for as long as
	// the image can read it.
	TAttribute<const FSlateBrush*> Image;
	TAttribute<FSlateColor> ColorAndOpacity;
	// The optional sits inside the attribute so that a binding can turn the override on and off;
	// while unset, the brush's image size applies.
	TAttribute<TOptional<FVector2D>> DesiredSizeOverride;
};
