/*
 * Declares a leaf widget that holds its text and appearance as attributes, so each can be a fixed
 * value or a binding read on demand. Font and colour are resolved when read: an attribute that has
 * been set wins, otherwise the stored style supplies the value. The last wrap width is kept in the
 * widget because wrapping depends on a width that is known only from layout.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// Read-only text: measured with the font service, optionally wrapped, justified within its space.
class STextBlock : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(STextBlock)
		: _Text(), _TextStyle(nullptr), _Justification(ETextJustify::Left), _AutoWrapText(false), _WrapTextAt(0.0f), _WrappingPolicy(ETextWrappingPolicy::DefaultWrapping), _MinDesiredWidth(0.0f)
	{
	}
	SLATE_ATTRIBUTE(FText, Text)
	SLATE_STYLE_ARGUMENT(FTextBlockStyle, TextStyle)
	SLATE_ATTRIBUTE(FSlateFontInfo, Font)
	SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
	SLATE_ATTRIBUTE(FVector2D, ShadowOffset)
	SLATE_ATTRIBUTE(FLinearColor, ShadowColorAndOpacity)
	SLATE_ATTRIBUTE(ETextJustify::Type, Justification)
	SLATE_ATTRIBUTE(bool, AutoWrapText)
	SLATE_ATTRIBUTE(float, WrapTextAt)
	SLATE_ATTRIBUTE(ETextWrappingPolicy, WrappingPolicy)
	SLATE_ATTRIBUTE(FMargin, Margin)
	SLATE_ATTRIBUTE(float, LineHeightPercentage)
	SLATE_ATTRIBUTE(float, MinDesiredWidth)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	// The reference points into the attribute's own storage, so copy the text if it must outlive a
	// later SetText or another read of a bound value.
	const FText& GetText() const { return BoundText.Get(); }
	void SetText(TAttribute<FText> InText);
	void SetText(const FText& InText) { SetText(TAttribute<FText>(InText)); }
	void SetFont(const TAttribute<FSlateFontInfo>& InFont);
	// While no font is set, a change of style shows through here; once one is set, it hides the
	// style's font.
	FSlateFontInfo GetFont() const { return Font.IsSet() ? Font.Get() : TextStyle.Font; }
	void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity);
	FSlateColor GetColorAndOpacity() const { return ColorAndOpacity.IsSet() ? ColorAndOpacity.Get() : TextStyle.ColorAndOpacity; }
	void SetTextStyle(const FTextBlockStyle* InTextStyle);
	void SetJustification(const TAttribute<ETextJustify::Type>& InJustification);
	void SetAutoWrapText(const TAttribute<bool>& InAutoWrapText);
	void SetWrapTextAt(const TAttribute<float>& InWrapTextAt);
	void SetWrappingPolicy(const TAttribute<ETextWrappingPolicy>& InWrappingPolicy)
	{
		WrappingPolicy = InWrappingPolicy;
		// The policy can move line breaks and so change the desired size, which a repaint alone
		// would not pick up.
		Invalidate(EInvalidateWidgetReason::Layout);
	}
	void SetMargin(const TAttribute<FMargin>& InMargin);
	void SetMinDesiredWidth(const TAttribute<float>& InMinDesiredWidth);

	// The lines the text breaks into at a width (0: only at line breaks).
	TArray<FString> GetWrappedLines(float WrapWidth) const;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	// Of these three overrides only this one is non-const, so only it can store a new
	// CachedWrapWidth.
	virtual void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;
	float GetEffectiveWrapWidth() const;

	TAttribute<FText> BoundText;
	// Held by value, unlike the pointer SetTextStyle takes, so the fallbacks in GetFont and
	// GetColorAndOpacity need no null check.
	FTextBlockStyle TextStyle;
	TAttribute<FSlateFontInfo> Font;
	TAttribute<FSlateColor> ColorAndOpacity;
	TAttribute<FVector2D> ShadowOffset;
	TAttribute<FLinearColor> ShadowColorAndOpacity;
	TAttribute<ETextJustify::Type> Justification;
	TAttribute<bool> AutoWrapText;
	TAttribute<float> WrapTextAt;
	TAttribute<ETextWrappingPolicy> WrappingPolicy;
	TAttribute<FMargin> Margin;
	TAttribute<float> MinDesiredWidth;
	// With AutoWrapText the width the text was last given decides the wrap.
	float CachedWrapWidth = 0.0f;
};
