#include "BillboardSprite.h"

#include "Components/BillboardComponent.h"
#include "Components/MaterialBillboardComponent.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"

#include <algorithm>

namespace
{
/** Centimetres per fraction of the view's height at Depth. */
double ViewHeightAt(const FBillboardSprite::FViewBasis& View, double Depth)
{
	return 2.0 * View.HalfExtents.Y * (View.bOrthographic ? 1.0 : Depth);
}

/** The colour, texture and blending of an element's material, read as the renderers read mesh materials, plus the icon's own parameters. */
void ResolveLook(const UMaterialInterface* Material, FBillboardSprite& Sprite)
{
	const auto Vector = [Material](const TCHAR* Name, FLinearColor& Out)
	{ return Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(Name)), Out); };
	const auto Scalar = [Material](const TCHAR* Name, float& Out)
	{ return Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(Name)), Out); };
	const auto Texture = [Material](const TCHAR* Name) -> const UTexture*
	{
		UTexture* Found = nullptr;
		return Material->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(Name)), Found) ? Found : nullptr;
	};
	// An icon's material usually names no base colour: its texture shows as it is then.
	Sprite.Tint = FLinearColor::White;
	for (const TCHAR* Name : {TEXT("baseColorFactor"), TEXT("BaseColor"), TEXT("Color")})
	{
		if (Vector(Name, Sprite.Tint))
		{
			break;
		}
	}
	FLinearColor Tint;
	if (Vector(TEXT("TintColor"), Tint))
	{
		Sprite.Tint *= Tint;
	}
	float Value = 0.0f;
	if (Scalar(TEXT("opacity"), Value))
	{
		Sprite.Tint.A *= FMath::Clamp(Value, 0.0f, 1.0f);
	}
	Sprite.Texture = Texture(TEXT("baseColorTexture"));
	if (!Sprite.Texture)
	{
		Sprite.Texture = Texture(TEXT("BillboardTexture"));
	}
	Sprite.BlendMode = Material->GetBlendMode();
	Sprite.AlphaCutoff = Material->GetOpacityMaskClipValue();
	if (Scalar(TEXT("alphaCutoff"), Value))
	{
		Sprite.AlphaCutoff = Value;
	}
}

bool Place(const FVector& Center, const FBillboardSprite::FViewBasis& View, FBillboardSprite& Sprite)
{
	Sprite.Center = Center;
	Sprite.Depth = (Center - View.Location) | View.Forward;
	return View.bOrthographic || Sprite.Depth >= View.NearPlane;
}
} // namespace

bool FBillboardSprite::Gather(const UPrimitiveComponent* Primitive, const FViewBasis& View, TArray<FBillboardSprite>& OutSprites)
{
	if (const UMaterialBillboardComponent* Billboard = Cast<UMaterialBillboardComponent>(Primitive))
	{
		for (const FMaterialSpriteElement& Element : Billboard->Elements)
		{
			// Without a material an element has nothing to show.
			FBillboardSprite Sprite;
			if (!Element.Material || Element.BaseSizeX <= 0.0f || Element.BaseSizeY <= 0.0f || !Place(Billboard->GetComponentLocation(), View, Sprite))
			{
				continue;
			}
			// Screen-space sizes are both fractions of the view's height, so that a square icon stays square.
			const double Scale = Element.bSizeIsInScreenSpace ? ViewHeightAt(View, Sprite.Depth) : 1.0;
			Sprite.HalfSize = FVector2D(Element.BaseSizeX, Element.BaseSizeY) * (0.5 * Scale);
			ResolveLook(Element.Material, Sprite);
			OutSprites.Add(Sprite);
		}
		return true;
	}
	if (const UBillboardComponent* Billboard = Cast<UBillboardComponent>(Primitive))
	{
		const UTexture2D* Texture = Billboard->Sprite;
		FBillboardSprite Sprite;
		if (!Texture || Texture->GetSizeX() <= 0 || Texture->GetSizeY() <= 0 || !Place(Billboard->GetComponentLocation(), View, Sprite))
		{
			return true;
		}
		const FVector2D TextureSize(Texture->GetSizeX(), Texture->GetSizeY());
		FVector2D Texels = TextureSize;
		if (Billboard->UL > 0.0f && Billboard->VL > 0.0f)
		{
			Texels = FVector2D(Billboard->UL, Billboard->VL);
			Sprite.UVMin = FVector2f(float(Billboard->U / TextureSize.X), float(Billboard->V / TextureSize.Y));
			Sprite.UVMax = FVector2f(float((Billboard->U + Billboard->UL) / TextureSize.X), float((Billboard->V + Billboard->VL) / TextureSize.Y));
		}
		// A world-sized sprite is a centimetre a texel; a screen-sized one keeps its texels' proportions.
		Sprite.HalfSize = Texels * 0.5;
		if (Billboard->bIsScreenSizeScaled)
		{
			Sprite.HalfSize *= Billboard->ScreenSize * ViewHeightAt(View, Sprite.Depth) / Texels.Y;
		}
		Sprite.Texture = Texture;
		Sprite.BlendMode = BLEND_Masked;
		Sprite.AlphaCutoff = Billboard->OpacityMaskRefVal;
		if (Sprite.HalfSize.X > 0.0 && Sprite.HalfSize.Y > 0.0)
		{
			OutSprites.Add(Sprite);
		}
		return true;
	}
	return false;
}

void FBillboardSprite::SortBackToFront(TArray<FBillboardSprite>& Sprites)
{
	std::stable_sort(Sprites.begin(), Sprites.end(), [](const FBillboardSprite& A, const FBillboardSprite& B)
					 { return A.Depth > B.Depth; });
}
