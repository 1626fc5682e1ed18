/*
 * Lets a style name either a fixed colour or a rule that takes the colour from the surroundings at
 * draw time. The rule is chosen at construction, and GetColor applies it to the widget style in
 * force.
 */
#pragma once

#include "CoreMinimal.h"

class FWidgetStyle;

enum class ESlateColorStylingMode : uint8
{
	UseColor_Specified,
	UseColor_ColorTable,
	UseColor_Foreground,
	UseColor_Foreground_Subdued,
};

// A colour, or "whatever the foreground colour is where this is drawn".
struct FSlateColor
{
	FSlateColor()
		: SpecifiedColor(FLinearColor::White), ColorUseRule(ESlateColorStylingMode::UseColor_Specified)
	{
	}
	// Implicit so that an FLinearColor can be used wherever an FSlateColor is expected, as in the
	// default values of the styles.
	FSlateColor(const FLinearColor& InColor)
		: SpecifiedColor(InColor), ColorUseRule(ESlateColorStylingMode::UseColor_Specified)
	{
	}

	static FSlateColor UseForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground); }
	static FSlateColor UseSubduedForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground_Subdued); }

	const FLinearColor& GetColor(const FWidgetStyle& InWidgetStyle) const;
	// Returns the stored colour whatever the rule is. For a foreground colour that is just the
	// white placeholder, so check IsColorSpecified first.
	FLinearColor GetSpecifiedColor() const { return SpecifiedColor; }
	bool IsColorSpecified() const { return ColorUseRule == ESlateColorStylingMode::UseColor_Specified; }
	ESlateColorStylingMode GetColorUseRule() const { return ColorUseRule; }

	// Two foreground colours are equal because both hold the same white placeholder.
	bool operator==(const FSlateColor& Other) const { return ColorUseRule == Other.ColorUseRule && SpecifiedColor == Other.SpecifiedColor; }
	bool operator!=(const FSlateColor& Other) const { return !(*this == Other); }

	FLinearColor SpecifiedColor;

private:
	// Private, so that outside code gets the foreground rules through the named factories.
	explicit FSlateColor(ESlateColorStylingMode InRule)
		: SpecifiedColor(FLinearColor::White), ColorUseRule(InRule)
	{
	}

	ESlateColorStylingMode ColorUseRule;
};
