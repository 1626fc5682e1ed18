/*
 * Declares a single-child container that paints a brush behind its content. The child, its
 * alignment and its padding live in the inherited ChildSlot, while the brush, its tint and the
 * desired size scale are attributes held here. OnPaint and ComputeDesiredSize are const and work
 * from that state, so changes come in through the setters.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/CoreStyle.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// One child over a brush. The brush is tinted by its own tint times BorderBackgroundColor.
class SBorder : public SCompoundWidget
{
public:
	// Padding defaults to 2 on each side, unlike SBox, which defaults to none; pass a zero margin
	// for content that should reach the edges.
	SLATE_BEGIN_ARGS(SBorder)
		: _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(2.0f)), _BorderImage(FCoreStyle::Get().GetBrush(FName(TEXT("Border")))), _ContentScale(FVector2D(1, 1)), _DesiredSizeScale(FVector2D(1, 1)), _ColorAndOpacity(FLinearColor::White), _BorderBackgroundColor(FLinearColor::White), _ForegroundColor(FSlateColor::UseForeground()), _ShowEffectWhenDisabled(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_EVENT(FPointerEventHandler, OnMouseButtonDown)
	SLATE_EVENT(FPointerEventHandler, OnMouseButtonUp)
	SLATE_EVENT(FPointerEventHandler, OnMouseMove)
	SLATE_EVENT(FPointerEventHandler, OnMouseDoubleClick)
	SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
	SLATE_ATTRIBUTE(FVector2D, ContentScale)
	SLATE_ATTRIBUTE(FVector2D, DesiredSizeScale)
	SLATE_ATTRIBUTE(FLinearColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(FSlateColor, BorderBackgroundColor)
	SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
	SLATE_ARGUMENT(bool, ShowEffectWhenDisabled)
	SLATE_END_ARGS()

	SBorder() = default;
	void Construct(const FArguments& InArgs);

	// Assigning to the slot replaces the current child, as the border holds one at a time.
	void SetContent(TSharedRef<SWidget> InContent) { ChildSlot[InContent]; }
	// Returns a reference rather than a new shared reference; copy it to keep the widget alive
	// past a later SetContent or ClearContent.
	const TSharedRef<SWidget>& GetContent() const { return ChildSlot.GetWidget(); }
	void ClearContent() { ChildSlot.DetachWidget(); }
	void SetBorderBackgroundColor(TAttribute<FSlateColor> InColorAndOpacity);
	FSlateColor GetBorderBackgroundColor() const { return BorderBackgroundColor.Get(); }
	void SetDesiredSizeScale(TAttribute<FVector2D> InDesiredSizeScale);
	void SetHAlign(EHorizontalAlignment HAlign) { ChildSlot.SetHorizontalAlignment(HAlign); }
	void SetVAlign(EVerticalAlignment VAlign) { ChildSlot.SetVerticalAlignment(VAlign); }
	// Forwarded to the slot, so a bound padding stays bound there and no copy is kept in this
	// class.
	void SetPadding(TAttribute<FMargin> InPadding) { ChildSlot.SetPadding(InPadding); }
	void SetShowEffectWhenDisabled(bool bShow) { bShowDisabledEffect = bShow; }
	void SetBorderImage(TAttribute<const FSlateBrush*> InBorderImage);
	const FSlateBrush* GetBorderImage() const { return BorderImage.Get(); }

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

	// Holds a bare pointer, so whoever supplies the brush must keep it alive for as long as the
	// border may paint it.
	TAttribute<const FSlateBrush*> BorderImage;
	TAttribute<FSlateColor> BorderBackgroundColor;
	TAttribute<FVector2D> DesiredSizeScale;
	bool bShowDisabledEffect = true;
};
