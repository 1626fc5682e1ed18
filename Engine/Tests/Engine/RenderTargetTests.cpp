#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"

#include <gtest/gtest.h>

TEST(TextureRenderTarget2D, HasNoSurfaceUntilItIsGivenASize)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource(), nullptr);
	Target->UpdateResource();
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource(), nullptr);
	Target->InitAutoFormat(4, 3);
	FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
	ASSERT_NE(Surface, nullptr);
	EXPECT_EQ(Surface->GetSizeXY(), FIntPoint(4, 3));
	EXPECT_EQ(Target->GetFormat(), PF_FloatRGBA) << "the engine's default format is half-float RGBA";
	TArray<FLinearColor> Texels;
	ASSERT_TRUE(Surface->ReadLinearColorPixels(Texels));
	ASSERT_EQ(Texels.Num(), 12);
	EXPECT_EQ(Texels[11], FLinearColor(0.0f, 1.0f, 0.0f, 1.0f)) << "a new target holds its clear colour";
}

TEST(TextureRenderTarget2D, ReadsBackWhatACaptureWrote)
{
	struct FCase
	{
		const char* Label;
		EPixelFormat Format;
		bool bForceLinear;
		ETextureRenderTargetFormat AutoFormat;
		bool bSRGB;
		FColor ExpectedByte;
		float LinearTolerance;
	};
	const FLinearColor Written(0.5f, 0.25f, 1.0f, 0.75f);
	// 0.5 linear is 188 in sRGB, 127 linear (the conversion floors).
	const FCase Cases[] = {
		{"BGRA8 gamma", PF_B8G8R8A8, false, RTF_MAX, true, FColor(188, 137, 255, 191), 0.01f},
		{"BGRA8 linear", PF_B8G8R8A8, true, RTF_MAX, false, FColor(127, 63, 255, 191), 0.005f},
		{"RGBA8 sRGB", PF_Unknown, true, RTF_RGBA8_SRGB, true, FColor(188, 137, 255, 191), 0.01f},
		{"RGBA16f", PF_FloatRGBA, false, RTF_MAX, false, FColor(188, 137, 255, 191), 0.0005f},
	};
	for (const FCase& Case : Cases)
	{
		UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
		Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
		if (Case.Format == PF_Unknown)
		{
			Target->RenderTargetFormat = Case.AutoFormat;
			Target->InitAutoFormat(2, 2);
		}
		else
		{
			Target->InitCustomFormat(2, 2, Case.Format, Case.bForceLinear);
		}
		EXPECT_EQ(Target->IsSRGB(), Case.bSRGB) << Case.Label;
		FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
		ASSERT_NE(Surface, nullptr) << Case.Label;
		const TArray<FLinearColor> Frame = {Written, Written, Written, FLinearColor(2.0f, 0.0f, 0.0f, 1.0f)};
		ASSERT_TRUE(Surface->WriteLinearColorPixels(Frame)) << Case.Label;

		TArray<FColor> Bytes;
		ASSERT_TRUE(Surface->ReadPixels(Bytes, FReadSurfaceDataFlags(RCM_MinMax), FIntRect(0, 0, 1, 1))) << Case.Label;
		ASSERT_EQ(Bytes.Num(), 1);
		EXPECT_EQ(Bytes[0], Case.ExpectedByte) << Case.Label << " got " << FStringToUTF8(Bytes[0].ToString());

		TArray<FLinearColor> Linear;
		ASSERT_TRUE(Surface->ReadLinearColorPixels(Linear)) << Case.Label;
		ASSERT_EQ(Linear.Num(), 4);
		EXPECT_NEAR(Linear[0].R, Written.R, Case.LinearTolerance) << Case.Label;
		EXPECT_NEAR(Linear[0].G, Written.G, Case.LinearTolerance) << Case.Label;
		EXPECT_NEAR(Linear[0].A, Written.A, 0.005f) << Case.Label;
		EXPECT_NEAR(Linear[3].R, Surface->IsFloatSurface() ? 2.0f : 1.0f, Case.LinearTolerance) << Case.Label << ": 8-bit targets clamp";
	}
}

TEST(TextureRenderTarget2D, FloatTargetsKeepDepthInAlpha)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->InitCustomFormat(2, 1, PF_FloatRGBA, false);
	FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
	ASSERT_NE(Surface, nullptr);
	ASSERT_TRUE(Surface->WriteLinearColorPixels({FLinearColor(0.1f, 0.2f, 0.3f, 1250.0f), FLinearColor(0, 0, 0, 65504.0f)}));
	TArray<FLinearColor> Linear;
	ASSERT_TRUE(Surface->ReadLinearColorPixels(Linear));
	EXPECT_FLOAT_EQ(Linear[0].A, 1250.0f) << "half floats hold whole centimetres to 2048 exactly";
	EXPECT_FLOAT_EQ(Linear[1].A, 65504.0f);
	TArray<FFloat16Color> Half;
	ASSERT_TRUE(Surface->ReadFloat16Pixels(Half));
	EXPECT_FLOAT_EQ(Half[0].A.GetFloat(), 1250.0f);
}

TEST(TextureRenderTarget2D, RefusesReadsOutsideAndWritesOfTheWrongSize)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->InitCustomFormat(4, 4, PF_B8G8R8A8, false);
	FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
	ASSERT_NE(Surface, nullptr);
	TArray<FColor> Bytes;
	const FIntRect Bad[] = {FIntRect(0, 0, 5, 4), FIntRect(-1, 0, 2, 2), FIntRect(2, 2, 2, 3), FIntRect(3, 3, 1, 1)};
	for (const FIntRect& Rect : Bad)
	{
		EXPECT_FALSE(Surface->ReadPixels(Bytes, FReadSurfaceDataFlags(), Rect)) << FStringToUTF8(Rect.ToString());
		EXPECT_TRUE(Bytes.IsEmpty());
	}
	EXPECT_FALSE(Surface->WriteLinearColorPixels({FLinearColor::White}));
}

TEST(TextureRenderTarget2D, ClearsResizesAndCopiesIntoATexture)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	Target->InitCustomFormat(2, 2, PF_B8G8R8A8, false);
	FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
	ASSERT_TRUE(Surface->WriteLinearColorPixels({FLinearColor::White, FLinearColor::White, FLinearColor::White, FLinearColor::White}));
	Target->UpdateResourceImmediate(false);
	TArray<FColor> Bytes;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Bytes));
	EXPECT_EQ(Bytes[0], FColor::White) << "an update without clear keeps the texels";

	UTexture2D* Copy = Target->ConstructTexture2D(nullptr, FString());
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetPixelFormat(), PF_B8G8R8A8);
	TArray<uint8> Texels;
	ASSERT_TRUE(Copy->GetMipData(Texels));
	EXPECT_EQ(Texels.Num(), 16);
	EXPECT_EQ(Texels[0], 255);

	Target->UpdateResourceImmediate(true);
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Bytes));
	EXPECT_EQ(Bytes[0], FColor(0, 0, 0, 0));

	Target->ResizeTarget(8, 4);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource()->GetSizeXY(), FIntPoint(8, 4));
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8) << "resizing keeps the format";
	Target->ResizeTarget(0, 0);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource(), nullptr);
}
