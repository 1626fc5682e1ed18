/*
 * Checks the conversion of an HDR panorama into a cubemap, first its rules and then the whole
 * path. The rule tests call the size and sampling functions directly, on panoramas whose texel
 * values name their own column and row. The fixture tests run the worker inline, so a conversion
 * is finished when its call returns, but the cube reaches the callback only once the game-thread
 * queue is drained. Sources that cannot be used skip the queue and report null during the call.
 * The last test takes a Radiance file from disk through the loader and the converter into a sky
 * light.
 */
#include "CoreMinimal.h"
#include "Actors/Ambiance/HDRCubemapConverter.h"
#include "Async/GameThreadQueue.h"
#include "Async/TaskPool.h"
#include "Components/SkyLightComponent.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"
#include "EngineTestHarness.h"
#include "HAL/FileManager.h"
#include "Managers/HVStudioLightManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"
#include "TextureResource.h"

#include <gtest/gtest.h>

namespace
{
/** A panorama whose texels name their place: R is the column, G the row, B the given value. */
TArray<FFloat16> PlaceTexels(int32 Width, int32 Height, float Blue = 0.0f)
{
	// Texels go row by row with four half floats each. Half floats hold whole numbers up to 2048
	// exactly, so the columns and rows used here read back unchanged.
	TArray<FFloat16> Texels;
	for (int32 Row = 0; Row < Height; ++Row)
	{
		for (int32 Column = 0; Column < Width; ++Column)
		{
			Texels.Append({FFloat16(float(Column)), FFloat16(float(Row)), FFloat16(Blue), FFloat16(1.0f)});
		}
	}
	return Texels;
}

UTexture2D* HalfFloatTexture(int32 Width, int32 Height, const TArray<FFloat16>& Texels)
{
	// The view counts bytes and does not own them: 64 x 32 texels of four 2-byte halves are 16384
	// bytes.
	const TConstArrayView<uint8> Bytes(reinterpret_cast<const uint8*>(Texels.GetData()), Texels.Num() * int32(sizeof(FFloat16)));
	return UTexture2D::CreateTransient(Width, Height, PF_FloatRGBA, NAME_None, Bytes);
}

FLinearColor FaceTexel(const TArray<FFloat16>& Faces, int32 FaceSize, int32 Face, int32 Column, int32 Row)
{
	// Faces follow one another, each stored row by row. With faces of 8, face 1, column 3, row 4
	// starts at ((1 * 8 + 4) * 8 + 3) * 4 = 396.
	const int32 Index = ((Face * FaceSize + Row) * FaceSize + Column) * 4;
	return FLinearColor(Faces[Index].GetFloat(), Faces[Index + 1].GetFloat(), Faces[Index + 2].GetFloat(), Faces[Index + 3].GetFloat());
}

/** Records what a conversion hands back. */
struct FConversionResult
{
	// A null cube alone cannot tell a failure from a callback that has not run yet. The count can,
	// and it also reveals a second call.
	int32 Calls = 0;
	bool bOnGameThread = false;
	UTextureCube* Cube = nullptr;
};

FOnHDRCubemapReady Recorder(const TSharedRef<FConversionResult>& Result)
{
	// The callback holds the shared result by value, so the record stays alive for as long as the
	// callback does.
	return [Result](UTextureCube* Cube)
	{
		++Result->Calls;
		Result->bOnGameThread = IsInGameThread();
		Result->Cube = Cube;
	};
}

class HalvorinHDRCubemap : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(Harness.IsReady());
		// The worker runs where it is queued; the hand-off to the game thread still waits for a drain.
		FTaskPool::SetInlineExecutionForTesting(true);
		// Emptying the queue first removes work left from earlier, since the tests count on what
		// they queue themselves and one expects a length of zero.
		FGameThreadQueue::Get().Drain();
	}

	void TearDown() override
	{
		// The switch belongs to the pool and not to this fixture, so it is put back for the tests
		// that follow.
		FTaskPool::SetInlineExecutionForTesting(false);
	}

	FEngineTestHarness Harness;
};
} // namespace

// Without a requested size the face is a quarter of the width, rounded up to a power of two and
// kept between 32 and 4096. A width of 4100 gives 1025 and so 2048, while 100 gives 25 and so 32.
TEST(HDRCubemapRules, FaceSizeComesFromTheWidthOrTheCallerAndStaysWithinTheLimit)
{
	struct FCase
	{
		int32 Width;
		// A positive request is only capped at 4096, neither rounded nor raised, so 7 stays 7.
		// Zero and negative values leave the choice to the width.
		int32 Requested;
		int32 Expected;
	};
	const FCase Cases[] = {
		{4096, 0, 1024},
		{2048, 0, 512},
		{100, 0, 32},
		{64, 0, 32},
		{3, 0, 32},
		{4100, 0, 2048},
		{8192, 0, 2048},
		{16384, 0, 4096},
		{100000, 0, 4096},
		{4096, 256, 256},
		{64, 256, 256},
		{64, 7, 7},
		{64, 4096, 4096},
		{64, 5000, 4096},
		{4096, -3, 1024},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(HDRCubemap::ChooseFaceSize(Case.Width, Case.Requested), Case.Expected) << Case.Width << " wide, " << Case.Requested << " asked";
	}
}

TEST(HDRCubemapRules, DirectionsSampleTheirPlaceOfThePanoramaWithoutWrapping)
{
	constexpr int32 Width = 64;
	constexpr int32 Height = 32;
	const TArray<FFloat16> Texels = PlaceTexels(Width, Height);
	struct FCase
	{
		const char* Label;
		FVector3f Direction;
		// The expected places are fractions of the last index, not of the width: the centre column
		// is 0.5 * 63 = 31.5, a blend of columns 31 and 32.
		float Column;
		float Row;
	};
	const FCase Cases[] = {
		{"+X is the centre column on the horizon", FVector3f(1, 0, 0), 0.5f * (Width - 1), 0.5f * (Height - 1)},
		{"length does not matter", FVector3f(40, 0, 0), 0.5f * (Width - 1), 0.5f * (Height - 1)},
		{"+Z is the top row", FVector3f(0, 0, 1), 0.5f * (Width - 1), 0.0f},
		{"-Z is the bottom row", FVector3f(0, 0, -1), 0.5f * (Width - 1), float(Height - 1)},
		{"+Y is three quarters across", FVector3f(0, 1, 0), 0.75f * (Width - 1), 0.5f * (Height - 1)},
		{"-Y is one quarter across", FVector3f(0, -1, 0), 0.25f * (Width - 1), 0.5f * (Height - 1)},
		{"-X is the right column, blended only with itself", FVector3f(-1, 0, 0), float(Width - 1), 0.5f * (Height - 1)},
	};
	for (const FCase& Case : Cases)
	{
		// Red and green rise evenly across the panorama, so a blended sample reads directly as the
		// place it was taken from. Blending across the edge would pull the 63 expected for -X
		// towards column 0.
		const FLinearColor Sample = HDRCubemap::SampleDirection(Texels, Width, Height, Case.Direction);
		EXPECT_NEAR(Sample.R, Case.Column, 0.02f) << Case.Label;
		EXPECT_NEAR(Sample.G, Case.Row, 0.02f) << Case.Label;
		EXPECT_FLOAT_EQ(Sample.A, 1.0f) << Case.Label;
	}
	// A vector this short has no usable direction, and the result is opaque black.
	const FLinearColor None = HDRCubemap::SampleDirection(Texels, Width, Height, FVector3f(0.00001f, 0, 0));
	EXPECT_EQ(None, FLinearColor(0, 0, 0, 1)) << "a direction of almost no length";
}

TEST(HDRCubemapRules, FacesAreLaidOutFaceAfterFaceAndRowByRow)
{
	constexpr int32 Width = 64;
	constexpr int32 Height = 32;
	constexpr int32 Size = 8;
	const TArray<FFloat16> Faces = HDRCubemap::SampleFaces(PlaceTexels(Width, Height), Width, Height, Size);
	// Six faces of 8 x 8 texels with four values each make 1536 half floats.
	ASSERT_EQ(Faces.Num(), Size * Size * 6 * 4);

	// Each face's middle four texels look near its axis: the column (R) and row (G) of the panorama it stands for.
	struct FFaceCase
	{
		int32 Face;
		// A negative column means it is not checked. All columns meet at the poles, so the average
		// red says nothing on the upper and lower faces.
		float Column;
		float Row;
	};
	// Face 1 is left out because it spans both edges of the panorama, where an average of columns
	// would be meaningless. It is checked on its own at the end.
	const FFaceCase Axes[] = {
		{0, 0.5f * (Width - 1), 0.5f * (Height - 1)},
		{2, 0.75f * (Width - 1), 0.5f * (Height - 1)},
		{3, 0.25f * (Width - 1), 0.5f * (Height - 1)},
		{4, -1.0f, 0.0f},
		{5, -1.0f, float(Height - 1)},
	};
	for (const FFaceCase& Case : Axes)
	{
		// A face with an even size has no single middle texel, so the four around the centre are
		// averaged.
		FLinearColor Sum(0, 0, 0, 0);
		for (const FIntPoint Texel : {FIntPoint(3, 3), FIntPoint(4, 3), FIntPoint(3, 4), FIntPoint(4, 4)})
		{
			Sum += FaceTexel(Faces, Size, Case.Face, Texel.X, Texel.Y);
		}
		if (Case.Column >= 0.0f)
		{
			EXPECT_NEAR(Sum.R / 4, Case.Column, 2.0f) << "face " << Case.Face;
		}
		// The middle texels lie about 10 degrees off the axis, which is nearly two rows at the
		// poles, so the tolerance allows three.
		EXPECT_NEAR(Sum.G / 4, Case.Row, 3.0f) << "face " << Case.Face;
	}
	// On +X, columns run from high to low z (down the panorama) and rows from +Y to -Y (leftwards in it).
	EXPECT_GT(FaceTexel(Faces, Size, 0, Size - 1, 4).G, FaceTexel(Faces, Size, 0, 0, 4).G + 8);
	// The outer rows look about 41 degrees to either side, a difference of some 14 columns, so the
	// margin of 8 leaves room while still fixing the direction.
	EXPECT_LT(FaceTexel(Faces, Size, 0, 4, Size - 1).R, FaceTexel(Faces, Size, 0, 4, 0).R - 8);
	// -X straddles the panorama's left and right edges, which are not blended into each other.
	EXPECT_GT(FaceTexel(Faces, Size, 1, 3, 3).R, 0.9f * (Width - 1));
	// Rows 3 and 4 lie on either side of the seam: one reads above 56.7 and the next below 6.3.
	// Blending the edges would bring values in between.
	EXPECT_LT(FaceTexel(Faces, Size, 1, 3, 4).R, 0.1f * (Width - 1));
}

TEST_F(HalvorinHDRCubemap, CubeArrivesOnlyOnceTheGameThreadQueueRuns)
{
	constexpr int32 Width = 64;
	constexpr int32 Height = 32;
	const TArray<FFloat16> Texels = PlaceTexels(Width, Height, 0.25f);
	UTexture2D* Source = HalfFloatTexture(Width, Height, Texels);
	// The second panorama differs in its blue value, 3 instead of 0.25, so a mix-up between the
	// two conversions would show.
	UTexture2D* Other = HalfFloatTexture(Width, Height, PlaceTexels(Width, Height, 3.0f));
	ASSERT_NE(Source, nullptr);
	ASSERT_NE(Other, nullptr);

	const TSharedRef<FConversionResult> Chosen = MakeShared<FConversionResult>();
	const TSharedRef<FConversionResult> Given = MakeShared<FConversionResult>();
	ConvertHDRToCubemapAsync(Source, Recorder(Chosen), 0);
	ConvertHDRToCubemapAsync(Other, Recorder(Given), 256);
	// Although the worker has already run inline, its result still waits in the queue for the
	// drain.
	EXPECT_EQ(Chosen->Calls, 0) << "the cube is made on the game thread, later";
	EXPECT_EQ(Given->Calls, 0);
	FGameThreadQueue::Get().Drain();
	ASSERT_EQ(Chosen->Calls, 1);
	ASSERT_EQ(Given->Calls, 1);
	EXPECT_TRUE(Chosen->bOnGameThread);

	UTextureCube* Cube = Chosen->Cube;
	ASSERT_NE(Cube, nullptr);
	EXPECT_EQ(Cube->GetSizeX(), 32) << "a 64 wide image gives the smallest faces";
	EXPECT_EQ(Cube->GetPixelFormat(), PF_FloatRGBA);
	EXPECT_FALSE(Cube->SRGB);
	EXPECT_EQ(Cube->CompressionSettings, TC_HDR);
	EXPECT_EQ(Cube->Filter, TF_Trilinear);
	EXPECT_TRUE(Cube->HasAnyFlags(RF_Transient));
	EXPECT_NE(Cube->GetResource(), nullptr) << "the resource is updated with the texels";
	// The expected texels come from the same sampler at the size the converter should choose: a
	// quarter of 64 is 16, raised to 32.
	const TArray<FFloat16> Expected = HDRCubemap::SampleFaces(Texels, Width, Height, 32);
	TArray<uint8> Stored;
	ASSERT_TRUE(Cube->GetPlatformData()->Mips[0].BulkData.GetCopy(Stored));
	// The one mip holds all six faces: 32 * 32 * 6 texels of 8 bytes make 49152 bytes.
	ASSERT_EQ(Stored.Num(), Expected.Num() * int32(sizeof(FFloat16)));
	EXPECT_EQ(FMemory::Memcmp(Stored.GetData(), Expected.GetData(), Stored.Num()), 0);

	// Each conversion keeps its own copy and result.
	ASSERT_NE(Given->Cube, nullptr);
	EXPECT_NE(Given->Cube, Cube);
	EXPECT_EQ(Given->Cube->GetSizeX(), 256) << "a size the caller gives is kept";
	TArray<uint8> Face;
	ASSERT_TRUE(Given->Cube->GetFaceData(CubeFace_PosZ, Face));
	// Index 2 is the blue of the first texel. Blue is the same across the whole panorama, so any
	// texel would do.
	EXPECT_FLOAT_EQ(reinterpret_cast<const FFloat16*>(Face.GetData())[2].GetFloat(), 3.0f);
}

TEST_F(HalvorinHDRCubemap, UnusableSourcesFailAtOnceWithNoTask)
{
	const TArray<FFloat16> Texels = PlaceTexels(8, 4);
	TArray<uint8> Bgra;
	Bgra.Init(200, 8 * 4 * 4);
	UTexture2D* EightBit = UTexture2D::CreateTransient(8, 4, PF_B8G8R8A8, NAME_None, Bgra);
	UTexture2D* NoData = HalfFloatTexture(8, 4, Texels);
	NoData->SetPlatformData(nullptr);
	UTexture2D* NoMips = HalfFloatTexture(8, 4, Texels);
	NoMips->GetPlatformData()->Mips.Empty();
	// A mip that claims more texels than it holds.
	UTexture2D* Short = HalfFloatTexture(8, 4, Texels);
	// The mip now claims 8 x 400 texels while its data holds 32, so reading by its size would run
	// past the end.
	Short->GetPlatformData()->Mips[0].SizeY = 400;
	UTexture2D* Locked = HalfFloatTexture(8, 4, Texels);
	// The write lock is held through the whole loop and given back after it, so the conversion
	// meets data it cannot read.
	Locked->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE);

	struct FCase
	{
		const char* Label;
		UTexture2D* Source;
	};
	const FCase Cases[] = {
		{"no texture", nullptr},
		{"an 8-bit texture", EightBit},
		{"no platform data", NoData},
		{"no mips", NoMips},
		{"a mip shorter than its size", Short},
		{"a mip locked by a writer", Locked},
	};
	for (const FCase& Case : Cases)
	{
		const TSharedRef<FConversionResult> Result = MakeShared<FConversionResult>();
		ConvertHDRToCubemapAsync(Case.Source, Recorder(Result), 0);
		// No drain comes before this check, so the callback has to run inside the call itself.
		EXPECT_EQ(Result->Calls, 1) << Case.Label;
		EXPECT_EQ(Result->Cube, nullptr) << Case.Label;
		EXPECT_EQ(FGameThreadQueue::Get().Num(), 0) << Case.Label << ": no task starts";
		ConvertHDRToCubemapAsync(Case.Source, FOnHDRCubemapReady(), 0);
		EXPECT_EQ(FGameThreadQueue::Get().Num(), 0) << Case.Label << ": without a callback the failure is silent";
	}
	Locked->GetPlatformData()->Mips[0].BulkData.Unlock();
}

TEST_F(HalvorinHDRCubemap, RadianceFileFromTheAssetStoreBecomesTheSkyLightsCube)
{
	ASSERT_TRUE(Harness.OpenMap(TEXT("EntryMap")));
	AHVStudioLightManager* Manager = Harness.GetWorld()->SpawnActor<AHVStudioLightManager>();
	ASSERT_NE(Manager, nullptr);
	USkyLightComponent* Sky = Manager->GetSkyLight();
	ASSERT_NE(Sky, nullptr);
	// Captures that are already pending are dealt with first, so the dirty flag checked at the end
	// comes from the new cubemap.
	USkyLightComponent::UpdateSkyCaptureContents(Harness.GetWorld());
	UTextureCube* Before = Sky->GetCubemap();

	// 16 x 8 flat scanlines: an orange upper half over a dark lower half (R, G, B, exponent per pixel).
	constexpr int32 Width = 16;
	constexpr int32 Height = 8;
	// The "-Y" at the front means the rows run from top to bottom, so the rows written first form
	// the upper half of the sky.
	const FString Header = FString::Printf(TEXT("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y %d +X %d\n"), Height, Width);
	TArray<uint8> Bytes;
	const FTCHARToUTF8 HeaderBytes(*Header);
	Bytes.Append(reinterpret_cast<const uint8*>(HeaderBytes.Get()), HeaderBytes.Length());
	for (int32 Row = 0; Row < Height; ++Row)
	{
		for (int32 Column = 0; Column < Width; ++Column)
		{
			// A channel is its byte / 256 * 2^(exponent - 128). The upper half decodes to about
			// 1.99, 1.0 and 0, the lower half to 0.0625 each. Neither row starts with the bytes 2,
			// 2 that mark a run-length coded scanline.
			Bytes.Append(Row < Height / 2 ? TArray<uint8>{255, 128, 0, 129} : TArray<uint8>{16, 16, 16, 128});
		}
	}
	const FString Path = FPaths::Combine(Harness.GetSavedDir(), TEXT("HDRs/loft/loft.hdr"));
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path));
	UTexture2D* Panorama = UModelDownloadLibrary::LoadHDRTexture(Path);
	ASSERT_NE(Panorama, nullptr);

	int32 Calls = 0;
	UTextureCube* Made = nullptr;
	// The callback runs later from the queue, when the manager might be gone, so it is held weakly
	// and tested before use.
	TWeakObjectPtr<AHVStudioLightManager> WeakManager(Manager);
	// Calls and Made are captured by reference, so the callback has to run before this test
	// returns. The tick below sees to that.
	ConvertHDRToCubemapAsync(Panorama, [&Calls, &Made, WeakManager](UTextureCube* Cube)
							 {
		++Calls;
		Made = Cube;
		if (Cube && WeakManager.IsValid())
		{
			WeakManager->SetSkyLightCubemap(Cube);
		} });
	EXPECT_EQ(Calls, 0);
	EXPECT_EQ(Sky->GetCubemap(), Before) << "nothing changes before the game-thread queue runs";
	Harness.Tick(0.1f);
	ASSERT_EQ(Calls, 1);
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Sky->GetCubemap(), Made);
	EXPECT_TRUE(Sky->IsCaptureDirty());
	EXPECT_EQ(Made->GetSizeX(), 32);

	// The upper face holds the bright orange half of the sky: 2 x 255 / 256 red, about half of it green.
	TArray<uint8> Up;
	ASSERT_TRUE(Made->GetFaceData(CubeFace_PosZ, Up));
	// Row 16, column 16 of a 32 x 32 face lies next to its middle and looks almost straight up,
	// far from the border between the orange and dark halves.
	const FFloat16* Texel = reinterpret_cast<const FFloat16*>(Up.GetData()) + (16 * 32 + 16) * 4;
	EXPECT_NEAR(Texel[0].GetFloat(), 2.0f * 255.0f / 256.0f, 0.01f);
	EXPECT_NEAR(Texel[1].GetFloat(), 1.0f, 0.01f);
	EXPECT_NEAR(Texel[2].GetFloat(), 0.0f, 0.01f);
}
