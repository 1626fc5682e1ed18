/*
 * Tests EXR reading from half, float and luminance-only fixtures, and writing by a round trip
 * through the encoder. Files enter a wrapper through SetCompressed and leave through GetRaw, which
 * also converts between bit depths and layouts. The sample values are exactly representable or
 * spelled as the same float, so whole arrays are compared without a tolerance.
 */
#include "ImageWrapperTestHelpers.h"

#include <cmath>

using namespace ImageWrapperTests;

TEST(ExrImageWrapper, DecodesHalfChannelsByName)
{
	// EXR keeps its channels in alphabetical order (A, B, G, R), so a decoder that went by
	// position instead of name would mix up the colours.
	const std::vector<uint8> File = LoadFixture("rgba_2x2_half.exr");
	EXPECT_EQ(IImageWrapperModule::Get().DetectImageFormat(File.data(), int64(File.size())), EImageFormat::EXR);
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::EXR);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	EXPECT_EQ(Wrapper->GetWidth(), 2);
	EXPECT_EQ(Wrapper->GetHeight(), 2);
	EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::RGBAF);
	EXPECT_EQ(Wrapper->GetBitDepth(), 16);

	TArray<uint8> Raw;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Raw));
	// Four RGBA pixels. The values lie outside [0, 1] on purpose, up to 65504, the largest finite
	// half, to show that nothing is clamped on the way to float.
	const std::vector<float> Expected = {
		1.0f,
		0.5f,
		0.25f,
		1.0f,
		2.0f,
		-1.0f,
		0.0f,
		0.5f,
		65504.0f,
		0.125f,
		3.0f,
		0.0f,
		0.375f,
		4.0f,
		8.0f,
		1.0f,
	};
	EXPECT_EQ(AsFloats(ToVector(Raw)), Expected);

	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 16, Raw));
	const std::vector<uint16> Halves = AsUint16(ToVector(Raw));
	// Index 0 is the first red, 1.0; index 5 is the second pixel's green, -1.0, where the sign bit
	// turns 0x3C00 into 0xBC00; index 8 is the third pixel's red, 65504.
	EXPECT_EQ(Halves[0], 0x3C00);
	EXPECT_EQ(Halves[5], 0xBC00);
	EXPECT_EQ(Halves[8], 0x7BFF);

	// Clamped to [0, 1] for 8-bit output.
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw));
	// The second pixel is (2, -1, 0, 0.5): 2 clamps to 255, -1 to 0, and 0.5 * 255 = 127.5 rounds
	// up to 128.
	EXPECT_EQ((std::vector<uint8>{Raw[4], Raw[5], Raw[6], Raw[7]}), (std::vector<uint8>{255, 0, 0, 128}));
}

TEST(ExrImageWrapper, FloatColourWithoutAlphaIsOpaque)
{
	const std::vector<uint8> File = LoadFixture("rgb_2x1_float.exr");
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::EXR);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	EXPECT_EQ(Wrapper->GetBitDepth(), 32);
	TArray<uint8> Raw;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Raw));
	// The file stores B, G, R: (3.5, 2.5, 1.5) and (0, 100, 0.001).
	EXPECT_EQ(AsFloats(ToVector(Raw)), (std::vector<float>{1.5f, 2.5f, 3.5f, 1.0f, 1e-3f, 100.0f, 0.0f, 1.0f}));
}

TEST(ExrImageWrapper, LuminanceOnlyDecodesAsGray)
{
	const std::vector<uint8> File = LoadFixture("luminance_2x1_half.exr");
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::EXR);
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::GrayF);
	TArray<uint8> Raw;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::GrayF, 32, Raw));
	EXPECT_EQ(AsFloats(ToVector(Raw)), (std::vector<float>{0.25f, 6.0f}));
	// Asking a gray image for colour repeats the luminance in red, green and blue and fills alpha
	// with one.
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Raw));
	EXPECT_EQ(AsFloats(ToVector(Raw)), (std::vector<float>{0.25f, 0.25f, 0.25f, 1.0f, 6.0f, 6.0f, 6.0f, 1.0f}));
}

TEST(ExrImageWrapper, EncodeThenDecodeInHalfAndFloat)
{
	// 85 pixels, so Index / 8 peaks at 84 / 8 = 10.5 and stays inside the range that half
	// precision holds exactly.
	const int32 Width = 17;
	const int32 Height = 5;
	std::vector<float> Pixels;
	for (int32 Index = 0; Index < Width * Height; ++Index)
	{
		// Multiples of 1/64 below 16 are exact in half precision.
		Pixels.insert(Pixels.end(), {float(Index % 64) / 64.0f, float(Index) / 8.0f, -2.0f, (Index % 2) ? 1.0f : 0.5f});
	}
	for (const int32 BitDepth : {16, 32})
	{
		TSharedPtr<IImageWrapper> Encoder = MakeWrapper(EImageFormat::EXR);
		// 340 floats take 1360 bytes at 32 bits and 680 at 16.
		std::vector<uint8> Raw(Pixels.size() * BitDepth / 8);
		if (BitDepth == 32)
		{
			std::memcpy(Raw.data(), Pixels.data(), Raw.size());
			ASSERT_TRUE(Encoder->SetRaw(Raw.data(), int64(Raw.size()), Width, Height, ERGBFormat::RGBAF, 32));
		}
		else
		{
			// A second wrapper serves purely as a float-to-half converter: raw floats go in and
			// halves come out, with no EXR file in between.
			TSharedPtr<IImageWrapper> Converter = MakeWrapper(EImageFormat::EXR);
			ASSERT_TRUE(Converter->SetRaw(Pixels.data(), int64(Pixels.size() * sizeof(float)), Width, Height, ERGBFormat::RGBAF, 32));
			TArray<uint8> Halves;
			ASSERT_TRUE(Converter->GetRaw(ERGBFormat::RGBAF, 16, Halves));
			ASSERT_TRUE(Encoder->SetRaw(Halves.GetData(), Halves.Num(), Width, Height, ERGBFormat::RGBAF, 16));
		}
		const TArray<uint8> Exr = Encoder->GetCompressed();
		ASSERT_GT(Exr.Num(), 0) << BitDepth;
		TSharedPtr<IImageWrapper> Decoder = MakeWrapper(EImageFormat::EXR);
		ASSERT_TRUE(Decoder->SetCompressed(Exr.GetData(), Exr.Num())) << BitDepth;
		// The file has to keep the depth it was given; both depths are then read back as float and
		// must equal the source exactly.
		EXPECT_EQ(Decoder->GetBitDepth(), BitDepth);
		TArray<uint8> Decoded;
		ASSERT_TRUE(Decoder->GetRaw(ERGBFormat::RGBAF, 32, Decoded));
		EXPECT_EQ(AsFloats(ToVector(Decoded)), Pixels) << "bit depth " << BitDepth;
	}
}
