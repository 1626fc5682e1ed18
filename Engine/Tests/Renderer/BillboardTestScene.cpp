/*
 * Builds a small scene of billboards around a box and checks the picture it leaves. MakeDisc
 * supplies the texture, MakeIconMaterial wraps it in a tinted translucent material, and
 * SpawnBillboard places one element with it. SpawnBillboardScene combines these in a world; a
 * caller then renders that world and hands the pixels to ExpectBillboardScenePixels. The pixel
 * positions there depend on the locations and sizes here, so the two have to change together.
 */
#include "BillboardTestScene.h"

#include "Components/MaterialBillboardComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "RendererTestScene.h"

#include <gtest/gtest.h>

namespace
{
/** A white disc on clear texels. */
UTexture2D* MakeDisc()
{
	constexpr int32 Size = 16;
	TArray<uint8> Bytes;
	for (int32 Y = 0; Y < Size; ++Y)
	{
		for (int32 X = 0; X < Size; ++X)
		{
			// Distances run from texel centres to the middle at 8, against a radius of 7.2. In row
			// 8, X = 0 gives 56.25 + 0.25 = 56.5, not below 51.84, so it is clear; X = 1 gives
			// 42.5 and is inside.
			const bool bInside = FMath::Square(X + 0.5f - Size * 0.5f) + FMath::Square(Y + 0.5f - Size * 0.5f) < FMath::Square(Size * 0.45f);
			Bytes.Append({255, 255, 255, uint8(bInside ? 255 : 0)});
		}
	}
	return UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8, NAME_None, Bytes);
}
} // namespace

UMaterialBillboardComponent* SpawnBillboard(UWorld* World, const FVector& Location, UMaterialInterface* Material, float Size, bool bSizeIsInScreenSpace)
{
	UMaterialBillboardComponent* Billboard = SpawnRootComponent<UMaterialBillboardComponent>(World);
	Billboard->SetWorldLocation(Location);
	Billboard->AddElement(Material, nullptr, bSizeIsInScreenSpace, Size, Size, nullptr);
	return Billboard;
}

UMaterialInterface* MakeIconMaterial(const FLinearColor& Tint)
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->BlendMode = BLEND_Translucent;
	Material->TwoSided = 1;
	Material->DeclareVectorParameter(TEXT("TintColor"), Tint);
	Material->DeclareTextureParameter(TEXT("BillboardTexture"), MakeDisc());
	return Material;
}

void SpawnBillboardScene(UWorld* World)
{
	World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-30, 20, 0));
	UMaterial* Red = MakeColorMaterial(FLinearColor(0.6f, 0.03f, 0.03f, 1.0f));
	SpawnStaticMesh(World, MakeBoxMesh(FVector3f(40, 60, 60), Red), FVector(100, 0, 80));

	SpawnBillboard(World, FVector(0, -50, 100), MakeIconMaterial(FLinearColor(1.0f, 0.85f, 0.1f, 1.0f)), 60.0f);
	// Masked, with the texture and colour read as a mesh's are.
	UMaterial* Cyan = MakeColorMaterial(FLinearColor(0.1f, 0.8f, 0.9f, 1.0f));
	Cyan->BlendMode = BLEND_Masked;
	Cyan->DeclareTextureParameter(TEXT("baseColorTexture"), MakeDisc());
	SpawnBillboard(World, FVector(250, 80, 60), Cyan, 120.0f);
	SpawnBillboard(World, FVector(0, 150, 150), MakeIconMaterial(FLinearColor(1.0f, 0.85f, 0.1f, 1.0f)), 0.25f, true);

	UMaterialInterface* Magenta = MakeIconMaterial(FLinearColor(1.0f, 0.0f, 1.0f, 1.0f));
	SpawnBillboard(World, FVector(0, 0, 80), Magenta, 100.0f)->SetHiddenInGame(true);
	SpawnBillboard(World, FVector(-50, 0, 60), Magenta, 100.0f)->SetVisibility(false);
}

void ExpectBillboardScenePixels(const TArray<FColor>& Pixels, FIntPoint Size)
{
	// A failed assertion leaves this function, so a short or empty array is never indexed below.
	ASSERT_EQ(Pixels.Num(), Size.X * Size.Y);
	const auto At = [&](int32 X, int32 Y)
	{ return Pixels[Y * Size.X + X]; };
	const auto IsYellow = [](const FColor& C)
	{ return C.R > C.B + 80 && C.G > C.B + 60 && C.G > 120; };
	const auto IsCyan = [](const FColor& C)
	{ return C.B > C.R + 60 && C.G > C.R + 60; };
	const auto IsBox = [](const FColor& C)
	{ return C.R > C.G + 60 && C.R > C.B + 60; };
	// At 70 degrees over 96 pixels the focal length is about 68.5 pixels. The box's front face,
	// 360 units away, spans columns 36.6 to 59.4, so column 34 misses it and column 39 meets it.
	EXPECT_TRUE(IsYellow(At(34, 27))) << "the front icon over the background";
	EXPECT_TRUE(IsYellow(At(39, 27))) << "the front icon over the box";
	EXPECT_TRUE(IsCyan(At(62, 34))) << "the icon behind shows beside the box";
	EXPECT_TRUE(IsBox(At(54, 34))) << "the box hides the icon behind it";
	EXPECT_TRUE(IsYellow(At(82, 16))) << "the screen-sized icon";
	EXPECT_FALSE(IsYellow(At(31, 21)) || IsYellow(At(42, 33))) << "the disc's clear corners let the scene through";
	int32 Magenta = 0;
	for (const FColor& Color : Pixels)
	{
		Magenta += Color.R > 150 && Color.B > 150 && Color.G < 80;
	}
	EXPECT_EQ(Magenta, 0) << "icons hidden in game or invisible are not drawn";
}
