/*
 * Tests JPEG decoding and encoding through the image wrapper interface. Source files are built in
 * memory with libjpeg from images of four flat quadrants, then decoded and compared within a
 * tolerance, since JPEG is lossy. The encoding tests go the other way: the module compresses raw
 * pixels and a wrapper decodes them again. Colour, progressive, grayscale and CMYK files are
 * covered, as are RGBA and BGRA channel orders.
 */
#include "ImageWrapperTestHelpers.h"
#include "JpegTestEncoder.h"

#include <algorithm>

using namespace ImageWrapperTests;

namespace
{
// One component selects grayscale; any other count is passed on as RGB, so callers use 1 or 3.
std::vector<uint8> WriteJpeg(const std::vector<uint8>& Pixels, int32 Width, int32 Height, int32 Components, int32 Quality, bool bProgressive = false)
{
	return EncodeWithLibJpeg(Pixels, Width, Height, Components, Components == 1 ? JCS_GRAYSCALE : JCS_RGB, [&](jpeg_compress_struct& Info)
							 {
			jpeg_set_quality(&Info, Quality, TRUE);
			// Full-resolution chroma: subsampled chroma is interpolated on decoding and blurs the quadrant edges.
			Info.comp_info[0].h_samp_factor = 1;
			// Component 0 is luma, which libjpeg by default samples 2 x 2 against 1 x 1 for
			// chroma. Lowering it to 1 x 1 gives all planes the same size.
			Info.comp_info[0].v_samp_factor = 1;
			if (bProgressive)
			{
				jpeg_simple_progression(&Info);
			} });
}

// A four-channel file as print software writes it: CMYK with an Adobe marker, values stored inverted (255 is no ink).
std::vector<uint8> WriteAdobeCmykJpeg(const std::vector<uint8>& Cmyk, int32 Width, int32 Height)
{
	return EncodeWithLibJpeg(Cmyk, Width, Height, 4, JCS_CMYK, [](jpeg_compress_struct& Info)
							 { jpeg_set_quality(&Info, 95, TRUE); });
}

// 16 x 16 in four flat 8 x 8 quadrants, which JPEG reproduces almost exactly.
std::vector<uint8> Quadrants(int32 Components, const std::vector<std::vector<uint8>>& Colours)
{
	// Quadrants line up with the 8 x 8 blocks JPEG transforms, so no block contains an edge when
	// the planes are not subsampled.
	std::vector<uint8> Pixels(16 * 16 * size_t(Components));
	for (int32 Y = 0; Y < 16; ++Y)
	{
		for (int32 X = 0; X < 16; ++X)
		{
			// Colours are ordered top left, top right, bottom left, bottom right: X = 12, Y = 3
			// gives 0 * 2 + 1 = 1, the top right.
			const std::vector<uint8>& Colour = Colours[size_t((Y / 8) * 2 + X / 8)];
			for (int32 C = 0; C < Components; ++C)
			{
				Pixels[(size_t(Y) * 16 + X) * Components + C] = Colour[size_t(C)];
			}
		}
	}
	return Pixels;
}

// Reports only the largest difference, so a bad decode gives one failure instead of one per byte.
// A size mismatch leaves this function early, but the calling test carries on.
void ExpectNear(const std::vector<uint8>& Actual, const std::vector<uint8>& Expected, int32 Tolerance, const char* What)
{
	ASSERT_EQ(Actual.size(), Expected.size()) << What;
	int32 Worst = 0;
	for (size_t Index = 0; Index < Actual.size(); ++Index)
	{
		// Widening to int32 first keeps the difference signed: 10 against 12 is -2, so 2 after
		// abs.
		Worst = std::max(Worst, std::abs(int32(Actual[Index]) - int32(Expected[Index])));
	}
	EXPECT_LE(Worst, Tolerance) << What;
}

const std::vector<std::vector<uint8>> Colours = {{200, 30, 40}, {20, 180, 60}, {30, 40, 220}, {128, 128, 128}};
} // namespace

TEST(JpegImageWrapper, DecodesColourWithinTolerance)
{
	const std::vector<uint8> Rgb = Quadrants(3, Colours);
	std::vector<uint8> ExpectedRgba;
	for (size_t Index = 0; Index < Rgb.size(); Index += 3)
	{
		// JPEG stores no alpha, so the decoder is expected to fill in 255.
		ExpectedRgba.insert(ExpectedRgba.end(), {Rgb[Index], Rgb[Index + 1], Rgb[Index + 2], 255});
	}
	for (const bool bProgressive : {false, true})
	{
		const std::vector<uint8> File = WriteJpeg(Rgb, 16, 16, 3, 95, bProgressive);
		EXPECT_EQ(IImageWrapperModule::Get().DetectImageFormat(File.data(), int64(File.size())), EImageFormat::JPEG);
		TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::JPEG);
		ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
		EXPECT_EQ(Wrapper->GetWidth(), 16);
		EXPECT_EQ(Wrapper->GetHeight(), 16);
		EXPECT_EQ(Wrapper->GetBitDepth(), 8);
		TArray<uint8> Rgba;
		ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Rgba));
		ExpectNear(ToVector(Rgba), ExpectedRgba, 6, bProgressive ? "progressive RGBA" : "baseline RGBA");
		TArray<uint8> Bgra;
		// The second GetRaw on the same wrapper checks that one decoded file can be read in
		// several layouts.
		ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Bgra));
		ExpectNear(ToVector(Bgra), SwapRedBlue(ExpectedRgba), 6, "BGRA");
	}
}

TEST(JpegImageWrapper, GrayscaleFilesDecodeToGrayAndExpandToColour)
{
	const std::vector<uint8> Gray = Quadrants(1, {{0}, {90}, {170}, {255}});
	const std::vector<uint8> File = WriteJpeg(Gray, 16, 16, 1, 95);
	// The same one-channel file must decode alike through both wrapper formats.
	for (const EImageFormat Format : {EImageFormat::JPEG, EImageFormat::GrayscaleJPEG})
	{
		TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(Format);
		ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
		EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::Gray);
		TArray<uint8> Raw;
		ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::Gray, 8, Raw));
		ExpectNear(ToVector(Raw), Gray, 3, "gray");
		ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw));
		// Raw still held the 256 gray bytes, so a size of exactly 1024 shows that the output is
		// replaced and not appended to.
		ASSERT_EQ(Raw.Num(), 16 * 16 * 4);
		EXPECT_EQ(Raw[0], Raw[1]);
		EXPECT_EQ(Raw[1], Raw[2]);
		EXPECT_EQ(Raw[3], 255);
	}
}

TEST(JpegImageWrapper, EncodesWithQualityAndDecodesBack)
{
	std::vector<uint8> Rgba;
	for (int32 Y = 0; Y < 32; ++Y)
	{
		for (int32 X = 0; X < 32; ++X)
		{
			// A smooth gradient, with red and green rising from 0 to 248 in steps of 8, gives the
			// quality setting something to act on.
			Rgba.insert(Rgba.end(), {uint8(X * 8), uint8(Y * 8), uint8(128), uint8(255)});
		}
	}
	TSharedPtr<IImageWrapper> Encoder = MakeWrapper(EImageFormat::JPEG);
	ASSERT_TRUE(Encoder->SetRaw(Rgba.data(), int64(Rgba.size()), 32, 32, ERGBFormat::RGBA, 8));
	// One SetRaw serves three encodes. File size stands in for quality: the default must land
	// strictly between 10 and 98.
	const TArray<uint8> Low = Encoder->GetCompressed(10);
	const TArray<uint8> High = Encoder->GetCompressed(98);
	const TArray<uint8> Default = Encoder->GetCompressed();
	ASSERT_GT(Low.Num(), 0);
	EXPECT_LT(Low.Num(), Default.Num());
	EXPECT_LT(Default.Num(), High.Num());
	ExpectNear(Decode(EImageFormat::JPEG, ToVector(High), ERGBFormat::RGBA, 8), Rgba, 8, "quality 98");

	// Channel order survives a BGRA source.
	const std::vector<uint8> Bgra = SwapRedBlue(Quadrants(4, {{200, 30, 40, 255}, {20, 180, 60, 255}, {30, 40, 220, 255}, {128, 128, 128, 255}}));
	TArray<uint8> Jpeg;
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Jpeg, EImageFormat::JPEG, Bgra.data(), int64(Bgra.size()), 16, 16, ERGBFormat::BGRA, 8, 95));
	// The module's encoder subsamples chroma, so compare the middle of each quadrant, away from the edges it blurs.
	const std::vector<uint8> Decoded = Decode(EImageFormat::JPEG, ToVector(Jpeg), ERGBFormat::BGRA, 8);
	ASSERT_EQ(Decoded.size(), Bgra.size());
	// These are pixel indices, row * 16 + column: 12 * 16 + 4 = 196 is the bottom left centre,
	// which starts at byte 784.
	for (const int32 Centre : {4 * 16 + 4, 4 * 16 + 12, 12 * 16 + 4, 12 * 16 + 12})
	{
		const std::vector<uint8> Actual(Decoded.begin() + Centre * 4, Decoded.begin() + Centre * 4 + 4);
		const std::vector<uint8> Expected(Bgra.begin() + Centre * 4, Bgra.begin() + Centre * 4 + 4);
		ExpectNear(Actual, Expected, 6, "BGRA source");
	}
}

TEST(JpegImageWrapper, GrayscaleWrapperWritesOneChannel)
{
	const std::vector<uint8> Rgba = Quadrants(4, {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}});
	TArray<uint8> Jpeg;
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Jpeg, EImageFormat::GrayscaleJPEG, Rgba.data(), int64(Rgba.size()), 16, 16, ERGBFormat::RGBA, 8, 95));
	// Reading back through the plain JPEG wrapper shows that the single channel is a property of
	// the file, not of the grayscale wrapper.
	TSharedPtr<IImageWrapper> Decoder = MakeWrapper(EImageFormat::JPEG);
	ASSERT_TRUE(Decoder->SetCompressed(Jpeg.GetData(), Jpeg.Num()));
	EXPECT_EQ(Decoder->GetFormat(), ERGBFormat::Gray);
	TArray<uint8> Gray;
	// Indices 0, 8, 128 and 136 are the first pixel of each quadrant. Pure red gives 0.299 * 255 =
	// 76 and pure blue 0.114 * 255 = 29.
	ASSERT_TRUE(Decoder->GetRaw(ERGBFormat::Gray, 8, Gray));
	// Rec. 601 luma of white, black, red and blue.
	ExpectNear({Gray[0], Gray[8], Gray[8 * 16], Gray[8 * 16 + 8]}, {255, 0, 76, 29}, 3, "luma");
}

TEST(JpegImageWrapper, AdobeCmykConvertsToRgb)
{
	// Stored (inverted) CMYK per quadrant: no ink; full magenta ink; full black ink; half cyan ink.
	const std::vector<uint8> Cmyk = Quadrants(4, {{255, 255, 255, 255}, {255, 0, 255, 255}, {255, 255, 255, 0}, {128, 255, 255, 255}});
	const std::vector<uint8> File = WriteAdobeCmykJpeg(Cmyk, 16, 16);
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::JPEG);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::RGBA);
	TArray<uint8> Rgba;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Rgba));
	ASSERT_EQ(Rgba.Num(), 16 * 16 * 4);
	// With inverted values, each colour is its stored ink times stored black over 255: half cyan
	// gives red 128 * 255 / 255 = 128, and full black ink, stored as 0, turns all three to 0.
	// Alpha is opaque, not the fourth stored channel.
	const std::vector<std::vector<uint8>> Expected = {{255, 255, 255, 255}, {255, 0, 255, 255}, {0, 0, 0, 255}, {128, 255, 255, 255}};
	const int32 Centres[] = {4 * 16 + 4, 4 * 16 + 12, 12 * 16 + 4, 12 * 16 + 12};
	for (int32 Quadrant = 0; Quadrant < 4; ++Quadrant)
	{
		const uint8* Pixel = Rgba.GetData() + Centres[Quadrant] * 4;
		ExpectNear({Pixel[0], Pixel[1], Pixel[2], Pixel[3]}, Expected[size_t(Quadrant)], 4, "cmyk quadrant");
	}
}
