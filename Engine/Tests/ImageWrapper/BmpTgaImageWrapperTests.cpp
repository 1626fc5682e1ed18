/*
 * Decodes small BMP and TGA fixtures and compares them byte for byte with pixels spelled out in
 * the tests, covering row order, palettes and run-length packets. The last test checks that BMP is
 * recognised from its bytes but cannot be written.
 */
#include "ImageWrapperTestHelpers.h"

using namespace ImageWrapperTests;

TEST(BmpTgaImageWrapper, DecodesExactPixelsInBothRowOrders)
{
	struct FBitmapCase
	{
		EImageFormat Format;
		const char* File;
		bool bOpaque;
	};
	const FBitmapCase Cases[] = {
		{EImageFormat::BMP, "bgr24_3x2.bmp", true},
		{EImageFormat::BMP, "bgra32_3x2_topdown.bmp", false},
		{EImageFormat::TGA, "rgba_3x2.tga", false},
	};
	for (const FBitmapCase& Case : Cases)
	{
		std::vector<uint8> Expected = Rgba3x2();
		if (Case.bOpaque)
		{
			// Alpha is every fourth byte from index 3. The 24-bit file stores none, so the decoder
			// has to supply 255.
			for (size_t Index = 3; Index < Expected.size(); Index += 4)
			{
				Expected[Index] = 255;
			}
		}
		const std::vector<uint8> File = LoadFixture(Case.File);
		int32 Width = 0;
		int32 Height = 0;
		EXPECT_EQ(Decode(Case.Format, File, ERGBFormat::RGBA, 8, &Width, &Height), Expected) << Case.File;
		EXPECT_EQ(Width, 3) << Case.File;
		EXPECT_EQ(Height, 2) << Case.File;
		// The same file again with red and blue swapped, so a channel order ignored by the decoder
		// shows up.
		EXPECT_EQ(Decode(Case.Format, File, ERGBFormat::BGRA, 8), SwapRedBlue(Expected)) << Case.File;
	}
}

TEST(BmpTgaImageWrapper, PaletteBitmapLooksUpEveryIndex)
{
	// Two rows of three RGBA pixels: red, green, blue, then (10, 20, 30) twice and red again, so
	// palette entries are reused across rows.
	const std::vector<uint8> Expected = {
		255,
		0,
		0,
		255,
		0,
		255,
		0,
		255,
		0,
		0,
		255,
		255,
		10,
		20,
		30,
		255,
		10,
		20,
		30,
		255,
		255,
		0,
		0,
		255,
	};
	EXPECT_EQ(Decode(EImageFormat::BMP, LoadFixture("palette8_3x2.bmp"), ERGBFormat::RGBA, 8), Expected);
}

TEST(BmpTgaImageWrapper, RunLengthTargaExpandsPackets)
{
	// One bottom-up row: a run of two red pixels, then a raw blue one.
	const std::vector<uint8> File = LoadFixture("rle_3x1.tga");
	EXPECT_EQ(Decode(EImageFormat::TGA, File, ERGBFormat::RGBA, 8), (std::vector<uint8>{255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255}));
}

TEST(BmpTgaImageWrapper, BitmapIsDetectedAndReadOnly)
{
	const std::vector<uint8> File = LoadFixture("bgr24_3x2.bmp");
	EXPECT_EQ(IImageWrapperModule::Get().DetectImageFormat(File.data(), int64(File.size())), EImageFormat::BMP);
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::BMP);
	EXPECT_FALSE(Wrapper->CanEncode());
	const uint8 Pixel[] = {1, 2, 3, 4};
	// Raw pixels are accepted even though the format cannot encode; the refusal shows only as an
	// empty result from GetCompressed.
	ASSERT_TRUE(Wrapper->SetRaw(Pixel, 4, 1, 1, ERGBFormat::BGRA, 8));
	EXPECT_EQ(Wrapper->GetCompressed().Num(), 0);
}
