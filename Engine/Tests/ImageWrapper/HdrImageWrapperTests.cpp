/*
 * Tests Radiance HDR reading and writing, from the shared-exponent bytes up to the floats made
 * from them. Reading is checked against fixtures that differ in scan orientation and run-length
 * coding; writing is checked by encoding pixels and decoding them again. Pixels are chosen to
 * survive the 8-bit mantissas unchanged, so most comparisons are exact.
 */
#include "ImageWrapperTestHelpers.h"

#include <cmath>

using namespace ImageWrapperTests;

namespace
{
// The 3 x 2 image of the flat, bottom-up, mirrored and column fixtures as RGBA floats; alpha is always one.
const std::vector<float> Hdr3x2 = {
	1.0f,
	0.5f,
	0.25f,
	1.0f,
	0.5f,
	0.5f,
	0.5f,
	1.0f,
	0.0f,
	0.0f,
	0.0f,
	1.0f,
	255.0f,
	0.0f,
	0.0f,
	1.0f,
	0.25f,
	0.0f,
	0.0f,
	1.0f,
	1.0f,
	2.0f,
	3.0f,
	1.0f,
};
} // namespace

TEST(HdrImageWrapper, DecodesEveryScanOrientationToTheSameImage)
{
	// The four files hold one picture scanned in different directions. The decoder has to undo
	// flips and the column order, so even the column file reports 3 x 2.
	for (const char* Name : {"flat_3x2.hdr", "bottomup_3x2.hdr", "mirrored_3x2.hdr", "columns_3x2.hdr"})
	{
		const std::vector<uint8> File = LoadFixture(Name);
		EXPECT_EQ(IImageWrapperModule::Get().DetectImageFormat(File.data(), int64(File.size())), EImageFormat::HDR) << Name;
		TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::HDR);
		ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size()))) << Name;
		EXPECT_EQ(Wrapper->GetWidth(), 3) << Name;
		EXPECT_EQ(Wrapper->GetHeight(), 2) << Name;
		EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::BGRE) << Name;
		TArray<uint8> Raw;
		ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Raw)) << Name;
		EXPECT_EQ(AsFloats(ToVector(Raw)), Hdr3x2) << Name;
	}
}

TEST(HdrImageWrapper, RunLengthScanlinesMixRunsAndLiterals)
{
	const std::vector<uint8> File = LoadFixture("rle_8x2.hdr");
	TArray<uint8> Raw;
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::HDR);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRE, 8, Raw));
	// Red of the top row: five equal values that suit a run, then three differing ones for a
	// literal.
	const uint8 Row0Red[8] = {10, 10, 10, 10, 10, 20, 30, 40};
	for (int32 X = 0; X < 8; ++X)
	{
		const uint8* Top = Raw.GetData() + X * 4;
		// Raw is in B, G, R, E order, four bytes a pixel; the second row starts eight pixels in.
		const uint8* Bottom = Raw.GetData() + (8 + X) * 4;
		EXPECT_EQ((std::vector<uint8>{Top[0], Top[1], Top[2], Top[3]}), (std::vector<uint8>{uint8(X), 128, Row0Red[X], 129})) << "top x " << X;
		EXPECT_EQ((std::vector<uint8>{Bottom[0], Bottom[1], Bottom[2], Bottom[3]}), (std::vector<uint8>{255, uint8(X + 1), 0, 130})) << "bottom x " << X;
	}
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Raw));
	const std::vector<float> Floats = AsFloats(ToVector(Raw));
	// Exponent 129: a mantissa of 10 is 10 / 128.
	EXPECT_FLOAT_EQ(Floats[0], 10.0f / 128.0f);
	// Green is 128 across the top row, and 128 / 128 is one.
	EXPECT_FLOAT_EQ(Floats[1], 1.0f);
	// Blue of the fourth pixel in the second row: mantissa 255 with exponent 130, where each step
	// is 1 / 64, giving about 3.98.
	EXPECT_FLOAT_EQ(Floats[(8 + 3) * 4 + 2], 255.0f / 64.0f);
}

TEST(HdrImageWrapper, HalfFloatOutputMatchesTheFloatValues)
{
	const std::vector<uint8> File = LoadFixture("flat_3x2.hdr");
	const std::vector<uint16> Halves = AsUint16(Decode(EImageFormat::HDR, File, ERGBFormat::RGBAF, 16));
	ASSERT_EQ(Halves.size(), Hdr3x2.size());
	// 1.0, 0.5, 0.25, 1.0 in half precision, then 255.0.
	EXPECT_EQ(Halves[0], 0x3C00);
	EXPECT_EQ(Halves[1], 0x3800);
	EXPECT_EQ(Halves[2], 0x3400);
	// Index 12 is the fourth pixel's red. 0x5BF8 has exponent 7 and fraction 1016 / 1024, so 128 *
	// 1.9921875 = 255.
	EXPECT_EQ(Halves[12], 0x5BF8);
}

TEST(HdrImageWrapper, EncodeThenDecodeKeepsRgbeValues)
{
	// Run-length scanlines exist only from width 8 up, so 3 forces flat pixels, 8 is the smallest
	// width that allows runs, and 40 leaves room for longer ones.
	for (const int32 Width : {3, 8, 40})
	{
		const int32 Height = 3;
		std::vector<float> Pixels;
		for (int32 Index = 0; Index < Width * Height; ++Index)
		{
			// Values that RGBE holds exactly: mantissas below 256 times a power of two, and long flat stretches for runs.
			const float Scale = std::ldexp(1.0f, (Index % 5) - 2);
			// Green alternates between ten zero pixels and ten lit ones, which gives the encoder
			// runs in that plane.
			const float Flat = (Index / 10) % 2 ? 1.0f : 0.0f;
			// Blue at 200 and red at 128 to 227 keep the largest component between 200 and 227
			// times Scale, so the shared exponent leaves all three mantissas whole. Index 7 has
			// Scale 1 and red 135.
			Pixels.insert(Pixels.end(), {Scale * float(128 + Index % 100), Flat * Scale * 64.0f, Scale * 200.0f, 1.0f});
		}
		TArray<uint8> Hdr;
		ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Hdr, EImageFormat::HDR, Pixels.data(), int64(Pixels.size() * sizeof(float)), Width, Height, ERGBFormat::RGBAF, 32));
		EXPECT_EQ(IImageWrapperModule::Get().DetectImageFormat(Hdr.GetData(), Hdr.Num()), EImageFormat::HDR);
		int32 DecodedWidth = 0;
		const std::vector<float> Decoded = AsFloats(Decode(EImageFormat::HDR, ToVector(Hdr), ERGBFormat::RGBAF, 32, &DecodedWidth));
		EXPECT_EQ(DecodedWidth, Width);
		EXPECT_EQ(Decoded, Pixels) << "width " << Width;
	}
}

TEST(HdrImageWrapper, FlatScanlineThatLooksLikeARunMarkerIsWrittenUnambiguously)
{
	// A first pixel of (2, 2, small, e) would read as a run-length marker if written flat; the encoder must not produce that.
	std::vector<uint8> Bgre(16 * 4, 0);
	for (int32 X = 0; X < 16; ++X)
	{
		// The file stores R, G, B, E, so a flat pixel would be written as 2, 2, 3, 140. A reader
		// would take that for a marker announcing a width of 3 * 256 + 140 = 908.
		Bgre[X * 4 + 0] = 3;
		Bgre[X * 4 + 1] = 2;
		Bgre[X * 4 + 2] = 2;
		Bgre[X * 4 + 3] = 140;
	}
	TArray<uint8> Hdr;
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Hdr, EImageFormat::HDR, Bgre.data(), int64(Bgre.size()), 16, 1, ERGBFormat::BGRE, 8));
	// Compared as BGRE, so no float conversion can hide a changed byte.
	EXPECT_EQ(Decode(EImageFormat::HDR, ToVector(Hdr), ERGBFormat::BGRE, 8), Bgre);
}
