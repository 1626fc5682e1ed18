/*
 * Builds small transient 2D and cube textures and checks that the bytes given to them come back
 * unchanged. Texels live in the bulk data of the first mip, which is reached through the platform
 * data and read or written between a lock and an unlock. Settings on the texture object take a
 * separate path: they reach the render resource when UpdateResource runs. The refusal cases pin
 * down which sizes, formats, locks and face data are turned away.
 */
#include "Engine/Texture2D.h"
#include "Engine/TextureCube.h"

#include <gtest/gtest.h>

TEST(Texture2D, TransientTexturesKeepTheirTexelsOnTheCpu)
{
	struct FCase
	{
		EPixelFormat Format;
		int32 BytesPerPixel;
	};
	// With 3 x 2 texels these give 24, 24 and 48 bytes, so a wrong pixel size shows up in the bulk
	// data size.
	const FCase Cases[] = {{PF_B8G8R8A8, 4}, {PF_R8G8B8A8, 4}, {PF_FloatRGBA, 8}};
	for (const FCase& Case : Cases)
	{
		const int32 Width = 3;
		const int32 Height = 2;
		TArray<uint8> Texels;
		for (int32 Index = 0; Index < Width * Height * Case.BytesPerPixel; ++Index)
		{
			// Seven shares no factor with 256, so the values stay distinct even after the byte
			// wraps: index 36 gives 253 and index 37 gives 4. A shifted or swapped byte therefore
			// fails the compare.
			Texels.Add(uint8(Index * 7 + 1));
		}
		UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, Case.Format, NAME_None, Texels);
		ASSERT_NE(Texture, nullptr) << FStringToUTF8(GetPixelFormatString(Case.Format));
		EXPECT_TRUE(Texture->HasAnyFlags(RF_Transient));
		EXPECT_EQ(Texture->GetSizeX(), Width);
		EXPECT_EQ(Texture->GetSizeY(), Height);
		EXPECT_EQ(Texture->GetPixelFormat(), Case.Format);
		EXPECT_EQ(Texture->GetNumMips(), 1);
		ASSERT_NE(Texture->GetPlatformData(), nullptr);
		EXPECT_EQ(Texture->GetPlatformData(), Texture->PlatformData.Get());

		FByteBulkData& Bulk = Texture->PlatformData->Mips[0].BulkData;
		ASSERT_EQ(Bulk.GetBulkDataSize(), Texels.Num());
		const uint8* Read = static_cast<const uint8*>(Bulk.LockReadOnly());
		ASSERT_NE(Read, nullptr);
		EXPECT_EQ(FMemory::Memcmp(Read, Texels.GetData(), Texels.Num()), 0) << FStringToUTF8(GetPixelFormatString(Case.Format));
		// The read lock has to go before the write lock below, as a second lock is refused while
		// one is held.
		Bulk.Unlock();

		// Writing through the engine's lock pattern, then UpdateResource, leaves the new texels readable.
		uint8* Write = static_cast<uint8*>(Bulk.Lock(LOCK_READ_WRITE));
		ASSERT_NE(Write, nullptr);
		// The fill pattern put 1 in this byte, so reading 0xAB back proves the write arrived.
		Write[0] = 0xAB;
		Bulk.Unlock();
		Texture->UpdateResource();
		TArray<uint8> Copy;
		ASSERT_TRUE(Texture->GetMipData(Copy));
		EXPECT_EQ(Copy[0], 0xAB);
		EXPECT_EQ(Copy.Num(), Texels.Num());
	}
}

TEST(Texture2D, RefusesSizesAndFormatsItCannotHold)
{
	struct FCase
	{
		int32 Width;
		int32 Height;
		EPixelFormat Format;
	};
	// The third width is one past 16384. In the last case both sides are 16384, but at 16 bytes
	// per texel the image needs 2^28 * 16 = 2^32 bytes, more than an int32 size can count.
	const FCase Cases[] = {
		{0, 4, PF_B8G8R8A8},
		{4, -1, PF_B8G8R8A8},
		{16385, 1, PF_B8G8R8A8},
		{4, 4, PF_Unknown},
		{16384, 16384, PF_A32B32G32R32F},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(UTexture2D::CreateTransient(Case.Width, Case.Height, Case.Format), nullptr) << Case.Width << " x " << Case.Height << " " << FStringToUTF8(GetPixelFormatString(Case.Format));
	}
	TArray<uint8> TooShort;
	// A 2 x 2 image at 4 bytes per texel needs 16 bytes, so 3 cannot fill it and the texels stay
	// zero.
	TooShort.SetNumZeroed(3);
	UTexture2D* Black = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8, NAME_None, TooShort);
	ASSERT_NE(Black, nullptr) << "image data of the wrong size is refused, the texture is still made";
	TArray<uint8> Texels;
	ASSERT_TRUE(Black->GetMipData(Texels));
	EXPECT_EQ(Texels, TArray<uint8>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Texture2D, BulkDataRefusesASecondLockAndResizesOnlyWhenWriting)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2);
	ASSERT_NE(Texture, nullptr);
	FByteBulkData& Bulk = Texture->GetPlatformData()->Mips[0].BulkData;
	EXPECT_EQ(Bulk.Realloc(8), nullptr) << "not locked";
	ASSERT_NE(Bulk.LockReadOnly(), nullptr);
	EXPECT_TRUE(Bulk.IsLocked());
	EXPECT_EQ(Bulk.Lock(LOCK_READ_WRITE), nullptr);
	EXPECT_EQ(Bulk.Realloc(8), nullptr) << "read-only lock";
	Bulk.Unlock();
	ASSERT_NE(Bulk.Lock(LOCK_READ_WRITE), nullptr);
	TArray<uint8> Copy;
	EXPECT_FALSE(Texture->GetMipData(Copy)) << "a writer holds the lock";
	EXPECT_NE(Bulk.Realloc(32), nullptr);
	// A refused resize leaves the earlier one in force, which is why the size is still 32 after
	// the unlock.
	EXPECT_EQ(Bulk.Realloc(-1), nullptr);
	Bulk.Unlock();
	EXPECT_EQ(Bulk.GetBulkDataSize(), 32);
}

TEST(Texture2D, SettingsReachTheResourceAtUpdateResource)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(4, 2, PF_FloatRGBA);
	ASSERT_NE(Texture, nullptr);
	// Creation alone makes no resource; the first UpdateResource does.
	EXPECT_EQ(Texture->GetResource(), nullptr);
	EXPECT_TRUE(Texture->SRGB);
	Texture->SRGB = 0;
	Texture->CompressionSettings = TC_HDR;
	Texture->Filter = TF_Trilinear;
	Texture->UpdateResource();
	const FTextureResource* Resource = Texture->GetResource();
	ASSERT_NE(Resource, nullptr);
	EXPECT_EQ(Resource->GetSizeX(), 4u);
	EXPECT_EQ(Resource->GetSizeY(), 2u);
	EXPECT_EQ(Resource->GetPixelFormat(), PF_FloatRGBA);
	EXPECT_FALSE(Resource->IsSRGB());
	EXPECT_EQ(Resource->GetFilter(), TF_Trilinear);
	// The revision counts updates, so the second call below must give 2.
	EXPECT_EQ(Resource->GetRevision(), 1u);
	Texture->UpdateResource();
	EXPECT_EQ(Texture->GetResource()->GetRevision(), 2u);
	EXPECT_EQ(Texture->CompressionSettings, TC_HDR);
}

TEST(TextureCube, TransientCubesHoldSixFaces)
{
	EXPECT_EQ(UTextureCube::CreateTransient(4, 2, PF_FloatRGBA), nullptr) << "faces are square";
	EXPECT_EQ(UTextureCube::CreateTransient(0, 0, PF_FloatRGBA), nullptr);
	UTextureCube* Cube = UTextureCube::CreateTransient(2, 2, PF_FloatRGBA);
	ASSERT_NE(Cube, nullptr);
	EXPECT_EQ(Cube->GetSizeX(), 2);
	EXPECT_EQ(Cube->GetSurfaceArraySize(), 6u);
	EXPECT_EQ(Cube->GetPlatformData()->GetNumSlices(), 6);
	// One face is 32 bytes, and the six lie together in one mip of 192 bytes.
	EXPECT_EQ(Cube->GetFaceBytes(), 2 * 2 * 8);
	EXPECT_EQ(Cube->GetPlatformData()->Mips[0].BulkData.GetBulkDataSize(), 6 * 2 * 2 * 8);

	for (uint32 Face = 0; Face < 6; ++Face)
	{
		TArray<uint8> Texels;
		Texels.Init(uint8(Face + 1), 32);
		ASSERT_TRUE(Cube->SetFaceData(ECubeFace(Face), Texels)) << Face;
	}
	TArray<uint8> Wrong;
	Wrong.Init(0, 31);
	EXPECT_FALSE(Cube->SetFaceData(CubeFace_PosX, Wrong));
	EXPECT_FALSE(Cube->SetFaceData(CubeFace_MAX, Wrong));
	// Reading starts only after all six writes and the refused ones, so a face that spilled into
	// its neighbour would show in the first or last byte.
	for (uint32 Face = 0; Face < 6; ++Face)
	{
		TArray<uint8> Texels;
		ASSERT_TRUE(Cube->GetFaceData(ECubeFace(Face), Texels)) << Face;
		EXPECT_EQ(Texels.Num(), 32);
		EXPECT_EQ(Texels[0], uint8(Face + 1)) << "faces stay in their own place";
		EXPECT_EQ(Texels.Last(), uint8(Face + 1));
	}
}
