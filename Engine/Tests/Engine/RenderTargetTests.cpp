/*
 * Exercises render targets on the CPU side: texels are written to a target's surface, read back as
 * bytes, floats or half floats, and compared with values worked out by hand. The surface comes
 * from the target and exists only while the target has a size, so tests initialise first and fetch
 * the surface afterwards. The later tests go through the Kismet library, which creates, samples,
 * clears, resizes and releases targets, and carries them to image files and back. Refused input is
 * expected to give null, false or an emptied array.
 */
#include "EngineTestHarness.h"

#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "HAL/FileManager.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <gtest/gtest.h>

TEST(TextureRenderTarget2D, HasNoSurfaceUntilItIsGivenASize)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource(), nullptr);
	// An update on its own does not create a surface while the size is still unset.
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
	// 4 x 3 gives 12 texels, so index 11 is the last one; the clear colour of a target that sets
	// none is opaque green.
	EXPECT_EQ(Texels[11], FLinearColor(0.0f, 1.0f, 0.0f, 1.0f)) << "a new target holds its clear colour";
}

TEST(TextureRenderTarget2D, ReadsBackWhatACaptureWrote)
{
	struct FCase
	{
		const char* Label;
		// PF_Unknown sends the row through InitAutoFormat; any other value goes to
		// InitCustomFormat.
		EPixelFormat Format;
		// Used only by rows that take the custom-format path.
		bool bForceLinear;
		// Read only when Format is PF_Unknown; the other rows fill it with RTF_MAX.
		ETextureRenderTargetFormat AutoFormat;
		bool bSRGB;
		// What ReadPixels returns for the first texel. Alpha is 191 in each row (0.75 * 255 =
		// 191.25, floored), as gamma encoding applies to colour only. The float row also expects
		// encoded bytes although its target is not sRGB.
		FColor ExpectedByte;
		// Covers what storage loses: a linear byte turns 0.5 into 127 / 255 = 0.498, within 0.005.
		// The sRGB rows get a wider margin and the half-float row a much tighter one.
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
		// Set before initialising, because a new surface is filled with the clear colour.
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
		// Rows run left to right, top to bottom. The last texel goes above 1 to tell clamping
		// targets from those that keep the range.
		const TArray<FLinearColor> Frame = {Written, Written, Written, FLinearColor(2.0f, 0.0f, 0.0f, 1.0f)};
		ASSERT_TRUE(Surface->WriteLinearColorPixels(Frame)) << Case.Label;

		TArray<FColor> Bytes;
		// The rectangle's maximum is exclusive, so this reads exactly one texel.
		ASSERT_TRUE(Surface->ReadPixels(Bytes, FReadSurfaceDataFlags(RCM_MinMax), FIntRect(0, 0, 1, 1))) << Case.Label;
		ASSERT_EQ(Bytes.Num(), 1);
		EXPECT_EQ(Bytes[0], Case.ExpectedByte) << Case.Label << " got " << FStringToUTF8(Bytes[0].ToString());

		TArray<FLinearColor> Linear;
		ASSERT_TRUE(Surface->ReadLinearColorPixels(Linear)) << Case.Label;
		ASSERT_EQ(Linear.Num(), 4);
		EXPECT_NEAR(Linear[0].R, Written.R, Case.LinearTolerance) << Case.Label;
		EXPECT_NEAR(Linear[0].G, Written.G, Case.LinearTolerance) << Case.Label;
		// Alpha has its own tolerance because it is stored without gamma in each format: 191 / 255
		// = 0.749.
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
	// 65504 is the largest finite half float, so the second texel checks the top of the range.
	ASSERT_TRUE(Surface->WriteLinearColorPixels({FLinearColor(0.1f, 0.2f, 0.3f, 1250.0f), FLinearColor(0, 0, 0, 65504.0f)}));
	TArray<FLinearColor> Linear;
	ASSERT_TRUE(Surface->ReadLinearColorPixels(Linear));
	EXPECT_FLOAT_EQ(Linear[0].A, 1250.0f) << "half floats hold whole centimetres to 2048 exactly";
	EXPECT_FLOAT_EQ(Linear[1].A, 65504.0f);
	TArray<FFloat16Color> Half;
	ASSERT_TRUE(Surface->ReadFloat16Pixels(Half));
	EXPECT_FLOAT_EQ(Half[0].A.GetFloat(), 1250.0f);

	// Half-float targets keep half precision; full-float targets keep what was written.
	const FLinearColor Fine(1.0001f, 2049.0f, 0.0f, 1.0f);
	// Neither value fits a half float. Near 1 the steps are about 0.001, so 1.0001 becomes 1; from
	// 2048 upwards they are 2, so 2049 falls between 2048 and 2050 and is expected as 2048.
	ASSERT_TRUE(Surface->WriteLinearColorPixels({Fine, Fine}));
	ASSERT_TRUE(Surface->ReadLinearColorPixels(Linear));
	EXPECT_FLOAT_EQ(Linear[0].R, 1.0f);
	EXPECT_FLOAT_EQ(Linear[0].G, 2048.0f);
	UTextureRenderTarget2D* Full = NewObject<UTextureRenderTarget2D>();
	Full->RenderTargetFormat = RTF_RGBA32f;
	Full->InitAutoFormat(2, 1);
	ASSERT_TRUE(Full->GameThread_GetRenderTargetResource()->WriteLinearColorPixels({Fine, Fine}));
	ASSERT_TRUE(Full->GameThread_GetRenderTargetResource()->ReadLinearColorPixels(Linear));
	// Compared exactly, since 32-bit channels hold the written floats without rounding.
	EXPECT_EQ(Linear[1], Fine);
}

TEST(TextureRenderTarget2D, RefusesReadsOutsideAndWritesOfTheWrongSize)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->InitCustomFormat(4, 4, PF_B8G8R8A8, false);
	FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
	ASSERT_NE(Surface, nullptr);
	TArray<FColor> Bytes;
	// One column too wide, a negative corner, zero width, and a maximum below the minimum.
	const FIntRect Bad[] = {FIntRect(0, 0, 5, 4), FIntRect(-1, 0, 2, 2), FIntRect(2, 2, 2, 3), FIntRect(3, 3, 1, 1)};
	for (const FIntRect& Rect : Bad)
	{
		EXPECT_FALSE(Surface->ReadPixels(Bytes, FReadSurfaceDataFlags(), Rect)) << FStringToUTF8(Rect.ToString());
		// A refused read leaves the output empty, so a caller that ignores the result finds no
		// stale texels.
		EXPECT_TRUE(Bytes.IsEmpty());
	}
	// One texel is offered where 4 x 4 = 16 are needed; a write must cover the whole surface.
	EXPECT_FALSE(Surface->WriteLinearColorPixels({FLinearColor::White}));
}

TEST(TextureRenderTarget2D, ClearsResizesAndCopiesIntoATexture)
{
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>();
	Target->ClearColor = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
	Target->InitCustomFormat(2, 2, PF_B8G8R8A8, false);
	FTextureRenderTargetResource* Surface = Target->GameThread_GetRenderTargetResource();
	ASSERT_TRUE(Surface->WriteLinearColorPixels({FLinearColor::White, FLinearColor::White, FLinearColor::White, FLinearColor::White}));
	// The argument says whether to clear; false must keep the white texels.
	Target->UpdateResourceImmediate(false);
	TArray<FColor> Bytes;
	// The surface is fetched from the target again after an update instead of reusing the earlier
	// pointer, so the test does not depend on that pointer surviving.
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Bytes));
	EXPECT_EQ(Bytes[0], FColor::White) << "an update without clear keeps the texels";

	UTexture2D* Copy = Target->ConstructTexture2D(nullptr, FString());
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetPixelFormat(), PF_B8G8R8A8);
	TArray<uint8> Texels;
	ASSERT_TRUE(Copy->GetMipData(Texels));
	// 2 x 2 texels of four bytes each.
	EXPECT_EQ(Texels.Num(), 16);
	EXPECT_EQ(Texels[0], 255);

	Target->UpdateResourceImmediate(true);
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Bytes));
	// White is gone and the target's own ClearColor, transparent black, is back.
	EXPECT_EQ(Bytes[0], FColor(0, 0, 0, 0));

	Target->ResizeTarget(8, 4);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource()->GetSizeXY(), FIntPoint(8, 4));
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8) << "resizing keeps the format";
	// A zero size takes the surface away, returning the target to its state before initialisation.
	Target->ResizeTarget(0, 0);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource(), nullptr);
}

TEST(KismetRenderingLibrary, CreatesReadsAndClearsRenderTargets)
{
	// A zero side and a side of 20000 are both refused with null instead of being adjusted.
	EXPECT_EQ(UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 0, 16), nullptr);
	EXPECT_EQ(UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 16, 20000), nullptr);
	UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 3, 2, RTF_RGBA8, FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->SizeX, 3);
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8);
	// Column 2, row 1 is the last texel of a 3 x 2 target, so the clear is seen to reach the end.
	EXPECT_EQ(UKismetRenderingLibrary::ReadRenderTargetPixel(nullptr, Target, 2, 1), FColor(255, 0, 0, 255)) << "made cleared";
	// Column 3 is one past the edge; transparent black stands for no texel and differs from the
	// opaque red inside.
	EXPECT_EQ(UKismetRenderingLibrary::ReadRenderTargetPixel(nullptr, Target, 3, 0), FColor(0, 0, 0, 0)) << "outside";

	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->WriteLinearColorPixels({FLinearColor::White, FLinearColor::Black, FLinearColor::White, FLinearColor::Black, FLinearColor::White, FLinearColor(0.0f, 0.0f, 1.0f, 1.0f)}));
	// A coordinate of 1.0 scales to column 3 and row 2, both past the end, so it has to be held to
	// the last texel, written blue above.
	EXPECT_EQ(UKismetRenderingLibrary::ReadRenderTargetUV(nullptr, Target, 1.0f, 1.0f), FColor(0, 0, 255, 255)) << "the far corner";
	EXPECT_EQ(UKismetRenderingLibrary::ReadRenderTargetRawUV(nullptr, Target, 0.0f, 0.0f), FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	TArray<FColor> Samples;
	ASSERT_TRUE(UKismetRenderingLibrary::ReadRenderTarget(nullptr, Target, Samples));
	EXPECT_EQ(Samples.Num(), 6);
	EXPECT_EQ(Samples[1], FColor(0, 0, 0, 255));

	UKismetRenderingLibrary::ClearRenderTarget2D(nullptr, Target, FLinearColor(0.0f, 1.0f, 0.0f, 1.0f));
	EXPECT_EQ(UKismetRenderingLibrary::ReadRenderTargetPixel(nullptr, Target, 0, 0), FColor(0, 255, 0, 255));
	UKismetRenderingLibrary::ResizeRenderTarget2D(Target, 5, 5);
	EXPECT_EQ(Target->GameThread_GetRenderTargetResource()->GetSizeXY(), FIntPoint(5, 5));
	UKismetRenderingLibrary::ReleaseRenderTarget2D(Target);
	EXPECT_FALSE(UKismetRenderingLibrary::ReadRenderTarget(nullptr, Target, Samples));
	// Samples held six colours from the earlier read; the failed read empties it.
	EXPECT_TRUE(Samples.IsEmpty());
}

TEST(KismetRenderingLibrary, ExportedTargetsImportWithTheSameTexels)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	// Exports go below the harness's saved directory, so a harness must be ready before any file
	// is written.
	const FString Folder = FPaths::Combine(Harness.GetSavedDir(), TEXT("Exports"));

	UTextureRenderTarget2D* Target = UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 2, 2, RTF_RGBA8_SRGB, FLinearColor(0.0f, 0.0f, 0.0f, 0.0f));
	ASSERT_NE(Target, nullptr);
	// The half-transparent texel makes the round trip prove that alpha survives too.
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->WriteLinearColorPixels({FLinearColor(1.0f, 0.0f, 0.0f, 1.0f), FLinearColor(0.0f, 1.0f, 0.0f, 0.5f), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f)}));
	ASSERT_TRUE(UKismetRenderingLibrary::ExportRenderTarget(nullptr, Target, Folder, TEXT("Thumb")));
	// The export was given a bare name; the extension follows from the target's 8-bit format.
	const FString Png = FPaths::Combine(Folder, TEXT("Thumb.png"));
	UTexture2D* Imported = UKismetRenderingLibrary::ImportFileAsTexture2D(nullptr, Png);
	ASSERT_NE(Imported, nullptr);
	TArray<uint8> Texels;
	ASSERT_TRUE(Imported->GetMipData(Texels));
	TArray<FColor> Expected;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Expected));
	ASSERT_EQ(Texels.Num(), 16);
	// A raw comparison works because the imported mip and FColor use the same four-byte channel
	// order.
	EXPECT_EQ(FMemory::Memcmp(Texels.GetData(), Expected.GetData(), 16), 0) << "PNG round trip keeps the bytes";

	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Png));
	EXPECT_NE(UKismetRenderingLibrary::ImportBufferAsTexture2D(nullptr, Bytes), nullptr);
	// Keeps the first half, so the header is intact and the refusal must come from the missing
	// rest.
	Bytes.SetNum(Bytes.Num() / 2);
	EXPECT_EQ(UKismetRenderingLibrary::ImportBufferAsTexture2D(nullptr, Bytes), nullptr) << "a cut file is refused";
	EXPECT_EQ(UKismetRenderingLibrary::ImportBufferAsTexture2D(nullptr, TArray<uint8>()), nullptr);
	EXPECT_EQ(UKismetRenderingLibrary::ImportFileAsTexture2D(nullptr, FPaths::Combine(Folder, TEXT("Missing.png"))), nullptr);

	ASSERT_TRUE(UKismetRenderingLibrary::ExportTexture2D(nullptr, Imported, Folder, TEXT("Copy.png")));
	// This name already had its extension, and the file is found under that name without a second
	// one.
	EXPECT_GT(IFileManager::Get().FileSize(*FPaths::Combine(Folder, TEXT("Copy.png"))), 0);

	UTextureRenderTarget2D* Depth = UKismetRenderingLibrary::CreateRenderTarget2D(nullptr, 2, 2, RTF_RGBA16f);
	ASSERT_TRUE(UKismetRenderingLibrary::ExportRenderTarget(nullptr, Depth, Folder, TEXT("Depth")));
	EXPECT_GT(IFileManager::Get().FileSize(*FPaths::Combine(Folder, TEXT("Depth.exr"))), 0) << "float targets export as OpenEXR";
	EXPECT_FALSE(UKismetRenderingLibrary::ExportRenderTarget(nullptr, nullptr, Folder, TEXT("None")));
}
