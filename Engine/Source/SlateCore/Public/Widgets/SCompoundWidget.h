/*
 * Provides the base for widgets with a single child slot, covering layout, painting and inherited
 * colours, so that a derived class mainly fills ChildSlot in its Construct.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/SWidget.h"

// A widget made of one child slot (which may hold a whole tree), with a colour tint and foreground colour.
class SCompoundWidget : public SWidget
{
public:
	// Points into this widget, so the result is never null but must not outlive it.
	virtual FChildren* GetChildren() override { return &ChildSlot; }

	// Evaluates a bound getter on each call, so two calls may differ.
	FLinearColor GetColorAndOpacity() const { return ColorAndOpacity.Get(); }
	void SetColorAndOpacity(const TAttribute<FLinearColor>& InColorAndOpacity);
	FSlateColor GetForegroundColor() const { return ForegroundColor.Get(); }
	void SetForegroundColor(const TAttribute<FSlateColor>& InForegroundColor);

protected:
	// Protected, so only derived widgets can be created.
	SCompoundWidget();

	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	FSimpleSlot ChildSlot;
	TAttribute<FLinearColor> ColorAndOpacity;
	TAttribute<FSlateColor> ForegroundColor;
};
