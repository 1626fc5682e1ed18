/*
 * Checks how raw pixels change between layouts and bit depths, how SetRaw validates its input, and
 * how file extensions map to formats. Conversions go in through SetRaw in one layout and out
 * through GetRaw in another, with no file encoding between them. The anonymous helpers wrap that
 * path, so most value checks reduce to a table of source bytes and expected bytes. The extension
 * tests use the module and ImageWrapperHelper and need no image.
 */
#include "ImageWrapperTestHelpers.h"
#include "ImageWrapperHelper.h"

#include <cmath>
#include <limits>

using namespace ImageWrapperTests;

namespace
{
// Returns an empty vector if either step is refused, so a failed conversion appears as a mismatch
// with the expected bytes. Rows must be tightly packed, since no stride is passed.
std::vector<uint8> Convert(const std::vector<uint8>& Pixels, int32 Width, int32 Height, ERGBFormat From, int32 FromDepth, ERGBFormat To, int32 ToDepth)
{
	// The HDR wrapper accepts every raw layout, so it serves as the converter.
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::HDR);
	TArray<uint8> Raw;
	if (!Wrapper->SetRaw(Pixels.data(), int64(Pixels.size()), Width, Height, From, FromDepth) || !Wrapper->GetRaw(To, ToDepth, Raw))
	{
		return {};
	}
	return ToVector(Raw);
}

// Copies the floats as they lie in memory, so the bytes are in the machine's native order.
std::vector<uint8> FloatBytes(const std::vector<float>& Values)
{
	std::vector<uint8> Bytes(Values.size() * sizeof(float));
	std::memcpy(Bytes.data(), Values.data(), Bytes.size());
	return Bytes;
}
} // namespace

TEST(RawImageConversion, HalfPrecisionRoundsToNearestEven)
{
	struct FHalfCase
	{
		float Value;
		uint16 Half;
	};
	// Near 65504, the largest finite half, values are 32 apart, so 65520 is the midpoint to the
	// next step: 65519 rounds down and 65520 becomes infinity. 2^-14 is the smallest normal half
	// and 2^-24 the smallest subnormal; 2^-26 is nearer to zero. 1 + 2^-11 lies midway between
	// 0x3C00 and 0x3C01 and goes to the even 0x3C00, while 1 + 3 * 2^-11 lies midway between
	// 0x3C01 and 0x3C02 and goes up to 0x3C02.
	const FHalfCase Cases[] = {
		{0.0f, 0x0000},
		{-0.0f, 0x8000},
		{1.0f, 0x3C00},
		{-2.0f, 0xC000},
		{65504.0f, 0x7BFF},
		{65519.0f, 0x7BFF},
		{65520.0f, 0x7C00},
		{1e10f, 0x7C00},
		{-std::numeric_limits<float>::infinity(), 0xFC00},
		{std::ldexp(1.0f, -14), 0x0400},
		{std::ldexp(1.0f, -24), 0x0001},
		{std::ldexp(1.0f, -26), 0x0000},
		{1.0f + std::ldexp(1.0f, -11), 0x3C00},
		{1.0f + 3.0f * std::ldexp(1.0f, -11), 0x3C02},
		{0.333333343f, 0x3555},
	};
	for (const FHalfCase& Case : Cases)
	{
		// GrayF keeps the one value through, without luma weights.
		const std::vector<uint16> Half = AsUint16(Convert(FloatBytes({Case.Value}), 1, 1, ERGBFormat::GrayF, 32, ERGBFormat::GrayF, 16));
		ASSERT_EQ(Half.size(), 1u);
		EXPECT_EQ(Half[0], Case.Half) << "value " << Case.Value;
		// An exponent of all ones means infinity here, which has no finite difference to measure,
		// so those rows skip the way back.
		if ((Case.Half & 0x7C00) != 0x7C00)
		{
			// Low byte first: 0x3C00 becomes {0x00, 0x3C}.
			const std::vector<uint8> HalfBytes = {uint8(Case.Half & 0xFF), uint8(Case.Half >> 8)};
			const std::vector<float> Back = AsFloats(Convert(HalfBytes, 1, 1, ERGBFormat::GrayF, 16, ERGBFormat::GrayF, 32));
			// The relative part allows for 11 significant bits, an error of at most about 0.0005.
			// The absolute part covers tiny inputs such as 2^-26, which come back as zero.
			EXPECT_LE(std::fabs(Back[0] - Case.Value), std::fabs(Case.Value) * 0.001f + std::ldexp(1.0f, -24)) << "value " << Case.Value;
		}
	}
	const std::vector<uint16> NaN = AsUint16(Convert(FloatBytes({std::numeric_limits<float>::quiet_NaN()}), 1, 1, ERGBFormat::GrayF, 32, ERGBFormat::GrayF, 16));
	EXPECT_EQ(NaN[0] & 0x7C00, 0x7C00);
	// A zero mantissa with this exponent would be infinity, so it must be nonzero. Which NaN bits
	// survive is left open.
	EXPECT_NE(NaN[0] & 0x03FF, 0);
}

TEST(RawImageConversion, LayoutsConvertWithExpectedValues)
{
	const std::vector<uint8> Rgba = {255, 128, 0, 64};
	// BGRE: blue 32, green 64, red 128, exponent 129, so red is 1.0.
	const std::vector<uint8> Bgre = {32, 64, 128, 129};
	struct FConversionCase
	{
		const char* Name;
		std::vector<uint8> Source;
		ERGBFormat From;
		int32 FromDepth;
		ERGBFormat To;
		int32 ToDepth;
		std::vector<uint8> Expected;
	};
	// Widening 8 bits to 16 multiplies by 257, so 128 becomes 0x8080. Luma is 76.245 + 75.136 =
	// 151.381, hence 151. A BGRE channel is mantissa * 2^(exponent - 136): with exponent 129 the
	// bytes 128, 64 and 32 give 1.0, 0.5 and 0.25, which scale to 255, 128 and 64.
	const FConversionCase Cases[] = {
		{"rgba to bgra", Rgba, ERGBFormat::RGBA, 8, ERGBFormat::BGRA, 8, {0, 128, 255, 64}},
		{"rgba to rgba16", Rgba, ERGBFormat::RGBA, 8, ERGBFormat::RGBA, 16, {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0x40, 0x40}},
		{"rgba to luma", Rgba, ERGBFormat::RGBA, 8, ERGBFormat::Gray, 8, {uint8(std::lround(0.299 * 255 + 0.587 * 128))}},
		{"gray to bgra", {77}, ERGBFormat::Gray, 8, ERGBFormat::BGRA, 8, {77, 77, 77, 255}},
		{"gray16 to gray8", {0x00, 0x80}, ERGBFormat::Gray, 16, ERGBFormat::Gray, 8, {128}},
		{"bgre to rgba8 clamps", Bgre, ERGBFormat::BGRE, 8, ERGBFormat::RGBA, 8, {255, 128, 64, 255}},
		{"float over one clamps", FloatBytes({2.0f, -1.0f, 0.5f, 1.0f}), ERGBFormat::RGBAF, 32, ERGBFormat::BGRA, 8, {128, 0, 255, 255}},
		{"float to bgre", FloatBytes({1.0f, 0.5f, 0.25f, 1.0f}), ERGBFormat::RGBAF, 32, ERGBFormat::BGRE, 8, {32, 64, 128, 129}},
		{"float zero to bgre", FloatBytes({0.0f, -3.0f, 0.0f, 1.0f}), ERGBFormat::RGBAF, 32, ERGBFormat::BGRE, 8, {0, 0, 0, 0}},
	};
	for (const FConversionCase& Case : Cases)
	{
		EXPECT_EQ(Convert(Case.Source, 1, 1, Case.From, Case.FromDepth, Case.To, Case.ToDepth), Case.Expected) << Case.Name;
	}
	const std::vector<float> Linear = AsFloats(Convert(Bgre, 1, 1, ERGBFormat::BGRE, 8, ERGBFormat::RGBAF, 32));
	// Exact float comparison works because these values are powers of two and need no rounding.
	EXPECT_EQ(Linear, (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));
}

TEST(RawImageConversion, SetRawHonoursRowStrideAndRefusesShortBuffers)
{
	// 2 x 2 RGBA rows of 8 bytes padded to 12; the last row needs no padding.
	const std::vector<uint8> Padded = {1, 2, 3, 4, 5, 6, 7, 8, 99, 99, 99, 99, 9, 10, 11, 12, 13, 14, 15, 16};
	TSharedPtr<IImageWrapper> Wrapper = MakeWrapper(EImageFormat::PNG);
	// The buffer needs 12 + 8 = 20 bytes and has exactly 20, so the first refusal below, at 19, is
	// one byte short.
	ASSERT_TRUE(Wrapper->SetRaw(Padded.data(), int64(Padded.size()), 2, 2, ERGBFormat::RGBA, 8, 12));
	TArray<uint8> Raw;
	ASSERT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw));
	EXPECT_EQ(ToVector(Raw), (std::vector<uint8>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
	EXPECT_EQ(Wrapper->GetWidth(), 2);
	EXPECT_EQ(Wrapper->GetFormat(), ERGBFormat::RGBA);

	EXPECT_FALSE(Wrapper->SetRaw(Padded.data(), int64(Padded.size()) - 1, 2, 2, ERGBFormat::RGBA, 8, 12));
	// A stride of 4 cannot hold a row of 2 * 4 = 8 bytes.
	EXPECT_FALSE(Wrapper->SetRaw(Padded.data(), int64(Padded.size()), 2, 2, ERGBFormat::RGBA, 8, 4));
	EXPECT_FALSE(Wrapper->SetRaw(Padded.data(), int64(Padded.size()), 2, 2, ERGBFormat::RGBA, 12));
	EXPECT_FALSE(Wrapper->SetRaw(Padded.data(), int64(Padded.size()), -2, 2, ERGBFormat::RGBA, 8));
	EXPECT_FALSE(Wrapper->SetRaw(nullptr, 16, 2, 2, ERGBFormat::RGBA, 8));
	EXPECT_FALSE(Wrapper->SetRaw(Padded.data(), int64(Padded.size()), 16385, 1, ERGBFormat::Gray, 8));
	// A refused SetRaw leaves nothing behind to encode.
	EXPECT_EQ(Wrapper->GetCompressed().Num(), 0);
	// The image from the successful SetRaw at the top is gone as well, so a caller cannot read old
	// pixels after a refusal.
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw));
}

TEST(RawImageConversion, ExtensionsMapToFormats)
{
	IImageWrapperModule& Module = IImageWrapperModule::Get();
	struct FExtensionCase
	{
		const TCHAR* Extension;
		EImageFormat Format;
	};
	// Case and a leading dot are ignored. Unknown, empty and overlong extensions give Invalid, as
	// does the null pointer checked after the loop.
	const FExtensionCase Cases[] = {
		{TEXT("png"), EImageFormat::PNG},
		{TEXT(".PNG"), EImageFormat::PNG},
		{TEXT("Jpeg"), EImageFormat::JPEG},
		{TEXT("jpg"), EImageFormat::JPEG},
		{TEXT("hdr"), EImageFormat::HDR},
		{TEXT("exr"), EImageFormat::EXR},
		{TEXT("tga"), EImageFormat::TGA},
		{TEXT("bmp"), EImageFormat::BMP},
		{TEXT("gif"), EImageFormat::Invalid},
		{TEXT(""), EImageFormat::Invalid},
		{TEXT("pngpngpngpng"), EImageFormat::Invalid},
	};
	for (const FExtensionCase& Case : Cases)
	{
		EXPECT_EQ(Module.GetImageFormatFromExtension(Case.Extension), Case.Format);
	}
	EXPECT_EQ(Module.GetImageFormatFromExtension(nullptr), EImageFormat::Invalid);
	EXPECT_EQ(std::u16string(Module.GetExtension(EImageFormat::JPEG)), u"jpg");
	// An invalid format yields an empty string, not null, so building a std::u16string from the
	// result is well defined.
	EXPECT_EQ(std::u16string(Module.GetExtension(EImageFormat::Invalid)), u"");
}

TEST(RawImageConversion, HelperFilterListsOnlyReadableFormats)
{
	const FString Filter = ImageWrapperHelper::GetImageFilesFilterString(false);
	// The pattern list appears twice: before the bar as the text shown to the user, after it as
	// the filter itself.
	EXPECT_TRUE(Filter.Equals(TEXT("Image files (*.png;*.jpg;*.jpeg;*.bmp;*.tga;*.hdr;*.exr)|*.png;*.jpg;*.jpeg;*.bmp;*.tga;*.hdr;*.exr"))) << Filter;
	EXPECT_TRUE(ImageWrapperHelper::GetImageFilesFilterString(true).EndsWith(TEXT("|All files (*.*)|*.*")));
	// Every pattern in the filter maps to a format the module can create a wrapper for.
	for (const TCHAR* Extension : {TEXT("png"), TEXT("jpg"), TEXT("jpeg"), TEXT("bmp"), TEXT("tga"), TEXT("hdr"), TEXT("exr")})
	{
		EXPECT_TRUE(IImageWrapperModule::Get().CreateImageWrapper(ImageWrapperHelper::GetImageFormatFromExtension(Extension)).IsValid());
	}
	EXPECT_TRUE(ImageWrapperHelper::GetFormatExtension(EImageFormat::HDR, true).Equals(TEXT(".hdr")));
	EXPECT_TRUE(ImageWrapperHelper::GetFormatExtension(EImageFormat::Invalid, true).IsEmpty());
}
