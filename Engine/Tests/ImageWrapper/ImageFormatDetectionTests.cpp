/*
 * Feeds short byte strings to the module's format detection and compares each answer with the
 * expected format. The table mixes complete signatures with look-alike and truncated ones, which
 * must come back as Invalid.
 */
#include "CoreMinimal.h"
#include "IImageWrapperModule.h"

#include <gtest/gtest.h>

#include <string>

TEST(ImageFormatDetection, RecognisesSignatures)
{
	struct FDetectCase
	{
		// Entries with embedded zeros pass an explicit length, because building the string from a
		// bare literal stops at the first zero: "II*\0" would hold 3 bytes instead of 4.
		std::string Bytes;
		EImageFormat Expected;
	};
	const FDetectCase Cases[] = {
		{std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16), EImageFormat::PNG},
		{std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), EImageFormat::JPEG},
		{std::string("BM") + std::string(30, '\0'), EImageFormat::BMP},
		{std::string("\x76\x2F\x31\x01\x02\0\0\0", 8), EImageFormat::EXR},
		{"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n", EImageFormat::HDR},
		{"#?RGBE\n\n", EImageFormat::HDR},
		{std::string("II*\0", 4), EImageFormat::TIFF},
		{std::string("MM\0*", 4), EImageFormat::TIFF},
		{"DDS |", EImageFormat::DDS},
		{"icns....", EImageFormat::ICNS},
		{std::string("\0\0\x01\0\x01\0", 6), EImageFormat::ICO},
		// A TGA header has no signature; text and truncated signatures are nothing.
		{std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x20\x08", 18), EImageFormat::Invalid},
		{"BMW is a car", EImageFormat::Invalid},
		{std::string("\x89PN", 3), EImageFormat::Invalid},
		{std::string("\xFF\xD8", 2), EImageFormat::Invalid},
		{"#?RADIAN", EImageFormat::Invalid},
		{"", EImageFormat::Invalid},
	};
	IImageWrapperModule& Module = IImageWrapperModule::Get();
	for (const FDetectCase& Case : Cases)
	{
		EXPECT_EQ(Module.DetectImageFormat(Case.Bytes.data(), int64(Case.Bytes.size())), Case.Expected) << "bytes: " << Case.Bytes;
	}
	// A null pointer with a non-zero size must also give Invalid.
	EXPECT_EQ(Module.DetectImageFormat(nullptr, 16), EImageFormat::Invalid);
}
