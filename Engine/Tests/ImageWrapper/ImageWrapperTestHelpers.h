/*
 * Shared helpers for the image wrapper tests: they load fixture files, run a wrapper from
 * compressed bytes to raw pixels, and turn the results into vectors that compare with ==. Loading
 * a fixture and making a wrapper record a test failure when they go wrong, while decoding reports
 * a refusal only as an empty vector, which the caller has to check.
 */
#pragma once

#include "CoreMinimal.h"
#include "IImageWrapperModule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ImageWrapperTests
{
inline std::string FixturePath(const char* Name)
{
	// The environment variable, read at run time, takes precedence over the folder compiled in
	// through the macro.
	const char* SourceDir = std::getenv("HALVORIN_TEST_SOURCE_DIR");
	const std::string Folder = SourceDir ? std::string(SourceDir) + "/Fixtures" : std::string(IMAGEWRAPPER_TEST_FIXTURES);
	return Folder + "/" + Name;
}

inline std::vector<uint8> LoadFixture(const char* Name)
{
	std::ifstream File(FixturePath(Name), std::ios::binary);
	std::vector<uint8> Bytes((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
	// A file that cannot be opened yields no bytes. The check is non-fatal, so the caller still
	// receives the empty vector.
	EXPECT_FALSE(Bytes.empty()) << "missing fixture " << Name;
	return Bytes;
}

inline TSharedPtr<IImageWrapper> MakeWrapper(EImageFormat Format)
{
	TSharedPtr<IImageWrapper> Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
	EXPECT_TRUE(Wrapper.IsValid());
	return Wrapper;
}

// Decodes Bytes as Format into the layout; empty when any step refuses.
inline std::vector<uint8> Decode(EImageFormat Format, const std::vector<uint8>& Bytes, ERGBFormat Layout, int32 BitDepth, int32* OutWidth = nullptr, int32* OutHeight = nullptr)
{
	TSharedPtr<IImageWrapper> Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
	TArray<uint8> Raw;
	// The order matters: the pointer is checked before use, and GetRaw needs the data that
	// SetCompressed hands over. On failure the width and height outputs stay untouched.
	if (!Wrapper.IsValid() || !Wrapper->SetCompressed(Bytes.data(), int64(Bytes.size())) || !Wrapper->GetRaw(Layout, BitDepth, Raw))
	{
		return {};
	}
	if (OutWidth)
	{
		*OutWidth = Wrapper->GetWidth();
	}
	if (OutHeight)
	{
		*OutHeight = Wrapper->GetHeight();
	}
	return std::vector<uint8>(Raw.GetData(), Raw.GetData() + Raw.Num());
}

inline std::vector<uint8> ToVector(const TArray<uint8>& Array)
{
	return std::vector<uint8>(Array.GetData(), Array.GetData() + Array.Num());
}

inline std::vector<float> AsFloats(const std::vector<uint8>& Bytes)
{
	// The division drops trailing bytes: 10 bytes give 2 floats.
	std::vector<float> Floats(Bytes.size() / sizeof(float));
	std::memcpy(Floats.data(), Bytes.data(), Floats.size() * sizeof(float));
	return Floats;
}

inline std::vector<uint16> AsUint16(const std::vector<uint8>& Bytes)
{
	std::vector<uint16> Values(Bytes.size() / sizeof(uint16));
	std::memcpy(Values.data(), Bytes.data(), Values.size() * sizeof(uint16));
	return Values;
}

// The 3 x 2 RGBA image the PNG, BMP and TGA fixtures hold.
inline const std::vector<uint8>& Rgba3x2()
{
	static const std::vector<uint8> Pixels = {
		255,
		0,
		0,
		255,
		0,
		255,
		0,
		128,
		0,
		0,
		255,
		0,
		10,
		20,
		30,
		40,
		200,
		150,
		100,
		255,
		1,
		2,
		3,
		4,
	};
	return Pixels;
}

inline std::vector<uint8> SwapRedBlue(std::vector<uint8> Pixels)
{
	// Adding 3 to the index, rather than subtracting it from the unsigned size, keeps an empty
	// vector from wrapping around.
	for (size_t Index = 0; Index + 3 < Pixels.size(); Index += 4)
	{
		std::swap(Pixels[Index], Pixels[Index + 2]);
	}
	return Pixels;
}
} // namespace ImageWrapperTests
