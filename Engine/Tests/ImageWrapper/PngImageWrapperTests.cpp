/*
 * Checks PNG decoding and encoding by comparing exact bytes, with fixture files as input for
 * reading and generated pixels for writing. A wrapper is first given data through SetCompressed or
 * SetRaw, and then asked for pixels with GetRaw or for a file with GetCompressed. The setting
 * calls sit in ASSERT_TRUE, so a refused input ends the test before later reads produce misleading
 * failures. Each test makes its own wrappers, so the tests do not depend on the order they run in.
 */
#include "ImageWrapperTestHelpers.h"

using namespace ImageWrapperTests;

// Both GetRaw calls use one wrapper after a single SetCompressed, so the first read must not use
// up or reorder the data that the second one needs.
TEST(PngImageWrapper, DecodesRgbaInBothChannelOrders)
{
	const std::vector<uint8> File = LoadFixture("rgba_3x2.png");
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	EXPECT_EQ(Wrapper->GetWidth(), 3);
	EXPECT_EQ(Wrapper->GetHeight(), 2);
	EXPECT_EQ(Wrapper->GetBitDepth(), 8);
	EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::RGBA);

	TArray<uint8> Rgba;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Rgba));
	EXPECT_EQ(ToVector(Rgba), Rgba3x2());

	TArray<uint8> Bgra;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Bgra));
	EXPECT_EQ(ToVector(Bgra), SwapRedBlue(Rgba3x2()));
}

TEST(PngImageWrapper, DecodesEveryColourTypeToExactPixels)
{
	struct FPngCase
	{
		const char* File;
		// The format GetFormat reports before pixels are requested. It need not match the file's
		// own colour type: the RGB and palette files both report RGBA. Layout is what GetRaw is
		// then asked for.
		ERGBFormat NaturalFormat;
		ERGBFormat Layout;
		int32 BitDepth;
		std::vector<uint8> Expected;
	};
	// The rounding shows in the 16-bit sample 32768: 32768 * 255 / 65535 is about 127.502, which
	// gives 128, where truncating would give 127. The low samples 1 to 4 all become 0.
	const FPngCase Cases[] = {
		{"gray_2x2.png", ERGBFormat::Gray, ERGBFormat::Gray, 8, {0, 64, 128, 255}},
		{"gray_2x2.png", ERGBFormat::Gray, ERGBFormat::BGRA, 8, {0, 0, 0, 255, 64, 64, 64, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
		// RGB without alpha gains an opaque alpha.
		{"rgb_2x2.png", ERGBFormat::RGBA, ERGBFormat::RGBA, 8, {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
		// Palette entries expand, with the transparency chunk's alpha for the first two entries.
		{"palette_2x2.png", ERGBFormat::RGBA, ERGBFormat::RGBA, 8, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 0, 0, 255}},
		// 16-bit samples scale to 8 bits with rounding.
		{"rgba16_2x2.png", ERGBFormat::RGBA, ERGBFormat::RGBA, 8, {0x12, 0x56, 0x9A, 255, 0, 255, 1, 128, 255, 255, 255, 0, 0, 0, 0, 0}},
	};
	for (const FPngCase& Case : Cases)
	{
		const std::vector<uint8> File = LoadFixture(Case.File);
		TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::PNG);
		ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size()))) << Case.File;
		EXPECT_EQ(Wrapper->GetFormat(), Case.NaturalFormat) << Case.File;
		TArray<uint8> Raw;
		ASSERT_TRUE(Wrapper->GetRaw(Case.Layout, Case.BitDepth, Raw)) << Case.File;
		EXPECT_EQ(ToVector(Raw), Case.Expected) << Case.File << " as layout " << int(Case.Layout);
	}
}

// Ten one-bit pixels fill one byte and two bits of the next, so the gray row also checks a partly
// used last byte.
TEST(PngImageWrapper, InterlacedAndLowBitDepthFilesDecode)
{
	std::vector<uint8> Interlaced;
	for (int32 Y = 0; Y < 5; ++Y)
	{
		for (int32 X = 0; X < 5; ++X)
		{
			// Red depends on X alone and green on Y alone, so no two pixels match and one put in
			// the wrong place is noticed. The largest values, at X = Y = 4, are 200, 200 and 160,
			// so nothing wraps in uint8.
			Interlaced.insert(Interlaced.end(), {uint8(X * 50), uint8(Y * 50), uint8((X + Y) * 20), uint8(255 - X * Y)});
		}
	}
	EXPECT_EQ(Decode(EImageFormat::PNG, LoadFixture("interlaced_5x5.png"), ERGBFormat::RGBA, 8), Interlaced);

	// One bit per pixel scales to full black and white.
	EXPECT_EQ(Decode(EImageFormat::PNG, LoadFixture("gray1_10x1.png"), ERGBFormat::Gray, 8), (std::vector<uint8>{255, 0, 255, 255, 0, 0, 0, 255, 0, 255}));
}

TEST(PngImageWrapper, SixteenBitSamplesKeepFullPrecisionInNativeOrder)
{
	const std::vector<uint8> File = LoadFixture("rgba16_2x2.png");
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	EXPECT_EQ(Wrapper->GetBitDepth(), 16);

	TArray<uint8> Rgba16;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 16, Rgba16));
	// Samples such as 1, 2, 3 and 4 would all turn into 0 on a path through 8 bits, so they show
	// that full precision is kept.
	const std::vector<uint16> Expected = {0x1234, 0x5678, 0x9ABC, 0xFFFF, 0, 65535, 257, 32768, 65535, 65535, 65535, 0, 1, 2, 3, 4};
	EXPECT_EQ(AsUint16(ToVector(Rgba16)), Expected);

	TArray<uint8> Bgra16;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 16, Bgra16));
	EXPECT_EQ(AsUint16(ToVector(Bgra16))[0], 0x9ABC);
	EXPECT_EQ(AsUint16(ToVector(Bgra16))[2], 0x1234);

	TArray<uint8> Floats;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Floats));
	// With four floats per pixel, index 5 is the second pixel's green (65535, so 1.0) and index 7
	// its alpha (32768, so just over 0.5).
	EXPECT_FLOAT_EQ(AsFloats(ToVector(Floats))[5], 1.0f);
	EXPECT_FLOAT_EQ(AsFloats(ToVector(Floats))[7], 32768.0f / 65535.0f);
}

TEST(PngImageWrapper, EncodeThenDecodeReturnsTheSamePixels)
{
	struct FRoundTrip
	{
		ERGBFormat Format;
		int32 BitDepth;
		int32 Width;
		int32 Height;
	};
	const FRoundTrip Cases[] = {
		{ERGBFormat::RGBA, 8, 3, 2},
		{ERGBFormat::BGRA, 8, 5, 7},
		{ERGBFormat::Gray, 8, 9, 4},
		{ERGBFormat::RGBA, 16, 4, 3},
		{ERGBFormat::BGRA, 16, 3, 3},
		{ERGBFormat::Gray, 16, 2, 5},
	};
	for (const FRoundTrip& Case : Cases)
	{
		// The product is taken before the division: RGBA at 16 bits gives 4 * 16 / 8 = 8 bytes,
		// Gray at 8 bits gives 1.
		const int32 BytesPerPixel = (Case.Format == ERGBFormat::Gray ? 1 : 4) * Case.BitDepth / 8;
		std::vector<uint8> Pixels(size_t(Case.Width) * Case.Height * BytesPerPixel);
		for (size_t Index = 0; Index < Pixels.size(); ++Index)
		{
			// The shifted index keeps the pattern from repeating every 256 bytes. Index 8 gives
			// 307 ^ 1 = 306, stored as 50.
			Pixels[Index] = uint8((Index * 37 + 11) ^ (Index >> 3));
		}
		TSharedPtr<IImageWrapper> Encoder = MakeWrapper(EImageFormat::PNG);
		ASSERT_TRUE(Encoder->SetRaw(Pixels.data(), int64(Pixels.size()), Case.Width, Case.Height, Case.Format, Case.BitDepth));
		const TArray<uint8> Png = Encoder->GetCompressed();
		ASSERT_GT(Png.Num(), 8);
		EXPECT_EQ(IImageWrapperModule::Get().DetectImageFormat(Png.GetData(), Png.Num()), EImageFormat::PNG);

		const std::vector<uint8> File = ToVector(Png);
		int32 Width = 0;
		int32 Height = 0;
		// Reading back in the source layout cannot reveal a red and blue swap left out on both
		// sides, because the two mistakes cancel. BgraSourceIsStoredAsRgbaOnDisk covers that by
		// reading in the other order.
		EXPECT_EQ(Decode(EImageFormat::PNG, File, Case.Format, Case.BitDepth, &Width, &Height), Pixels) << "layout " << int(Case.Format) << " depth " << Case.BitDepth;
		EXPECT_EQ(Width, Case.Width);
		EXPECT_EQ(Height, Case.Height);
	}
}

TEST(PngImageWrapper, BgraSourceIsStoredAsRgbaOnDisk)
{
	// One BGRA pixel: blue 10, green 20, red 30, alpha 40.
	const uint8 Bgra[] = {10, 20, 30, 40};
	TArray<uint8> Png;
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Png, EImageFormat::PNG, Bgra, sizeof(Bgra), 1, 1, ERGBFormat::BGRA, 8));
	const std::vector<uint8> Rgba = Decode(EImageFormat::PNG, ToVector(Png), ERGBFormat::RGBA, 8);
	EXPECT_EQ(Rgba, (std::vector<uint8>{30, 20, 10, 40}));
}

TEST(PngImageWrapper, UncompressedQualityStillDecodes)
{
	std::vector<uint8> Pixels(64 * 64 * 4, 7);
	TSharedPtr<IImageWrapper> Encoder = MakeWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Encoder->SetRaw(Pixels.data(), int64(Pixels.size()), 64, 64, ERGBFormat::RGBA, 8));
	// One encoder compresses the same pixels twice, so the second call must honour its own quality
	// instead of handing back the first result. Stored output exceeds the 64 * 64 * 4 = 16384 raw
	// bytes because the PNG structure is added to them, while the constant pixels deflate well.
	const TArray<uint8> Stored = Encoder->GetCompressed(int32(EImageCompressionQuality::Uncompressed));
	const TArray<uint8> Deflated = Encoder->GetCompressed();
	EXPECT_GT(Stored.Num(), int32(Pixels.size()));
	EXPECT_LT(Deflated.Num(), Stored.Num());
	EXPECT_EQ(Decode(EImageFormat::PNG, ToVector(Stored), ERGBFormat::RGBA, 8), Pixels);
}

TEST(PngImageWrapper, CompressedDataSetDirectlyIsReturnedUnchanged)
{
	const std::vector<uint8> File = LoadFixture("rgba_3x2.png");
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::PNG);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	// The comparison is on file bytes, not pixels, so the wrapper has to hand back its input
	// rather than encode the image again.
	EXPECT_EQ(ToVector(Wrapper->GetCompressed()), File);
}

TEST(PngImageWrapper, DecompressImageDetectsAndDecodes)
{
	const std::vector<uint8> File = LoadFixture("rgba_3x2.png");
	TArray<uint8> Raw;
	int32 Width = 0;
	int32 Height = 0;
	// No format is passed in, so the module has to recognise PNG from the bytes themselves.
	ASSERT_TRUE(IImageWrapperModule::Get().DecompressImage(File.data(), int64(File.size()), ERGBFormat::BGRA, 8, Raw, Width, Height));
	EXPECT_EQ(Width, 3);
	EXPECT_EQ(Height, 2);
	EXPECT_EQ(ToVector(Raw), SwapRedBlue(Rgba3x2()));
}
