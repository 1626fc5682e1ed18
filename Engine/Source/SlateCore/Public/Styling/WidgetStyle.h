/*
 * Carries the inherited tint and foreground colours through a paint pass; its setters return the
 * style itself, so several changes can be chained on one object.
 */
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateColor.h"

// The colours a parent hands down while painting: a tint multiplied all the way down, and the foreground.
class FWidgetStyle
{
public:
	FWidgetStyle()
		: ColorAndOpacityTint(FLinearColor::White), ForegroundColor(FLinearColor::White), SubduedForegroundColor(FLinearColor(1, 1, 1, 0.6f))
	{
	}

	FWidgetStyle& BlendColorAndOpacityTint(const FLinearColor& InTint)
	{
		ColorAndOpacityTint *= InTint;
		return *this;
	}
	FWidgetStyle& SetColorAndOpacityTint(const FLinearColor& InTint)
	{
		ColorAndOpacityTint = InTint;
		return *this;
	}
	FWidgetStyle& SetForegroundColor(const FSlateColor& InForeground)
	{
		// Resolved against this style before the overwrite, so a colour that defers to the
		// inherited foreground still finds the previous value.
		ForegroundColor = InForeground.GetColor(*this);
		// Derived here so that it follows the foreground: a foreground alpha of 0.5 gives 0.3.
		SubduedForegroundColor = ForegroundColor * FLinearColor(1, 1, 1, 0.6f);
		return *this;
	}
	FWidgetStyle& BlendOpacity(float InOpacity)
	{
		ColorAndOpacityTint.A *= InOpacity;
		return *this;
	}

	const FLinearColor& GetColorAndOpacityTint() const { return ColorAndOpacityTint; }
	const FLinearColor& GetForegroundColor() const { return ForegroundColor; }
	const FLinearColor& GetSubduedForegroundColor() const { return SubduedForegroundColor; }

private:
	FLinearColor ColorAndOpacityTint;
	FLinearColor ForegroundColor;
	FLinearColor SubduedForegroundColor;
};
