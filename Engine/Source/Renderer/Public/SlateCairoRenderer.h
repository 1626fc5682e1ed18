#pragma once

#include "CoreMinimal.h"
#include "Rendering/SlateRenderer.h"

class FSlateWindowElementList;

/**
 * Paints a window's draw elements into pixels: boxes and borders with their brushes (images nine-sliced by their
 * margins), rounded boxes with outlines, text with the same fonts and advances the font measure lays out with,
 * lines and splines, gradients, custom vertices, and every element's clip. Layers are painted in order.
 */
class FSlateCairoRenderer : public FSlateRenderer
{
public:
	FSlateCairoRenderer();
	~FSlateCairoRenderer() override;

	/**
	 * Paints Elements into an image of Size pixels whose top-left is WindowOrigin in the elements' space, over
	 * Background. Pixels are straight-alpha sRGB, row by row. False only for an empty size.
	 */
	bool DrawWindow(const FSlateWindowElementList& Elements, FIntPoint Size, TArray<FColor>& OutPixels, const FLinearColor& Background = FLinearColor::Transparent,
		FVector2D WindowOrigin = FVector2D::ZeroVector);

private:
	struct FImpl;
	TUniquePtr<FImpl> Impl;
};
