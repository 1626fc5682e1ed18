#pragma once

#include "CoreMinimal.h"
#include "Fonts/FontMeasure.h"
#include "Rendering/RenderingCommon.h"

struct FSlateBrush;

// The renderer's services that widgets reach during layout and paint: measuring text, brush resources.
class FSlateRenderer
{
public:
	FSlateRenderer();
	virtual ~FSlateRenderer() = default;

	TSharedRef<FSlateFontMeasure> GetFontMeasureService() const { return FontMeasure; }
	// A handle to the brush's image; a brush without one gives an invalid handle (a plain fill).
	virtual FSlateResourceHandle GetResourceHandle(const FSlateBrush& Brush, FVector2f LocalSize = FVector2f(0, 0), float DrawScale = 1.0f);

private:
	TSharedRef<FSlateFontMeasure> FontMeasure;
};
