#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialTypes.h"

class UPrimitiveComponent;
class UTexture;

/** What a camera-facing quad of a billboard looks like in one view: both renderers draw it the same way. */
struct FBillboardSprite
{
	/** What the view is seen through, as the sprites' sizes and facing need it. */
	struct FViewBasis
	{
		FVector Location = FVector::ZeroVector;
		/** The camera's forward, right and up axes. */
		FVector Forward = FVector(1, 0, 0);
		FVector Right = FVector(0, 1, 0);
		FVector Up = FVector(0, 0, 1);
		bool bOrthographic = false;
		/** Half the view on screen X and Y: centimetres for orthographic, tangents of the half angles for perspective. */
		FVector2D HalfExtents = FVector2D(1.0, 1.0);
		double NearPlane = 10.0;
	};

	FVector Center = FVector::ZeroVector;
	/** Distance along the view direction, which every corner shares. */
	double Depth = 0.0;
	/** Half the quad's width and height in world units. */
	FVector2D HalfSize = FVector2D(0.0, 0.0);
	/** Texture coordinates of the top left and the bottom right corner. */
	FVector2f UVMin = FVector2f(0, 0);
	FVector2f UVMax = FVector2f(1, 1);
	FLinearColor Tint = FLinearColor::White;
	const UTexture* Texture = nullptr;
	EBlendMode BlendMode = BLEND_Translucent;
	float AlphaCutoff = 0.5f;

	/**
	 * Appends the quads of a material billboard's elements or of a sprite as the view sees them, and returns true;
	 * false, with nothing added, for a primitive of another kind. Quads behind the near plane are left out.
	 */
	static bool Gather(const UPrimitiveComponent* Primitive, const FViewBasis& View, TArray<FBillboardSprite>& OutSprites);

	/** Farthest first, as blended surfaces are drawn over one another. */
	static void SortBackToFront(TArray<FBillboardSprite>& Sprites);
};
