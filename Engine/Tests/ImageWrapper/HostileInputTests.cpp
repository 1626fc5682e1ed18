/*
 * Feeds damaged and forged image files to the wrappers and checks that they are refused or decoded
 * consistently, without a crash. Small helpers cut, patch or build files, fixing checksums and
 * offsets where a forged field would otherwise be stopped too early. Named cases go through
 * ExpectRefused, which demands failure, while systematic and random damage goes through
 * DecodeDamaged, which accepts either outcome as long as the reported size and the output agree. A
 * few valid files built by the same helpers show that the refusals come from the planted fault.
 */
#include "ImageWrapperTestHelpers.h"
#include "JpegTestEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace ImageWrapperTests;

namespace
{
// One file that must fail, with a label for the messages. With bHeaderRefuses left false the
// failure may come from SetCompressed or from GetRaw; set to true, it must come from
// SetCompressed.
struct FHostileCase
{
	const char* Name;
	EImageFormat Format;
	std::vector<uint8> Bytes;
	// Forged sizes and broken headers must be caught before anything is allocated for the pixels.
	bool bHeaderRefuses = false;
};

std::vector<uint8> Bytes(const std::string& Text)
{
	return std::vector<uint8>(Text.begin(), Text.end());
}

// Works on a copy and never grows it: a Size past the end returns the data whole.
std::vector<uint8> Truncated(std::vector<uint8> Data, size_t Size)
{
	Data.resize(std::min(Size, Data.size()));
	return Data;
}

// Overwrites without changing the length; patch bytes that would land past the end are dropped.
std::vector<uint8> Patched(std::vector<uint8> Data, size_t Offset, const std::vector<uint8>& Patch)
{
	for (size_t Index = 0; Index < Patch.size() && Offset + Index < Data.size(); ++Index)
	{
		Data[Offset + Index] = Patch[Index];
	}
	return Data;
}

// PNG stores its numbers with the high byte first; BMP and EXR fields use the little-endian helper
// below.
std::vector<uint8> BigEndian32(uint32 Value)
{
	return {uint8(Value >> 24), uint8(Value >> 16), uint8(Value >> 8), uint8(Value)};
}

std::vector<uint8> LittleEndian32(uint32 Value)
{
	return {uint8(Value), uint8(Value >> 8), uint8(Value >> 16), uint8(Value >> 24)};
}

// The reflected CRC-32 that PNG uses, one bit at a time, with the register inverted at start and
// end.
uint32 Crc32(const uint8* Data, size_t Size)
{
	uint32 Crc = 0xFFFFFFFFu;
	for (size_t Index = 0; Index < Size; ++Index)
	{
		Crc ^= Data[Index];
		for (int32 Bit = 0; Bit < 8; ++Bit)
		{
			// Subtracting the low bit from zero gives all ones or all zeros, so the polynomial is
			// mixed in only when the bit shifted out was set.
			Crc = (Crc >> 1) ^ (0xEDB88320u & (0u - (Crc & 1u)));
		}
	}
	return ~Crc;
}

// Rewrites the CRC of the PNG chunk starting at Offset, so a forged field reaches the decoder instead of failing the checksum.
std::vector<uint8> WithChunkCrc(std::vector<uint8> Png, size_t Offset)
{
	// A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. The length is read
	// from the patched data, so it must still be right and the chunk complete.
	const uint32 Length = (uint32(Png[Offset]) << 24) | (uint32(Png[Offset + 1]) << 16) | (uint32(Png[Offset + 2]) << 8) | Png[Offset + 3];
	// The CRC covers type and data but not the length field. For the header chunk at offset 8 with
	// 13 data bytes, it runs over bytes 12 to 28 and is stored at 29.
	const uint32 Crc = Crc32(Png.data() + Offset + 4, Length + 4);
	return Patched(std::move(Png), Offset + 8 + Length, BigEndian32(Crc));
}

// Returns the first match, or npos when there is none; callers that add to the result directly
// need the pattern to be present.
size_t FindBytes(const std::vector<uint8>& Data, const std::vector<uint8>& Needle)
{
	// Written as a sum because subtracting a longer needle from the unsigned size would wrap
	// around.
	for (size_t Index = 0; Index + Needle.size() <= Data.size(); ++Index)
	{
		if (std::equal(Needle.begin(), Needle.end(), Data.begin() + Index))
		{
			return Index;
		}
	}
	return std::string::npos;
}

std::vector<uint8> WriteTestJpeg(int32 Width, int32 Height, bool bProgressive)
{
	std::vector<uint8> Pixels(size_t(Width) * Height * 3);
	for (size_t Index = 0; Index < Pixels.size(); ++Index)
	{
		// The byte pattern wraps at 256, so the picture is not one flat colour and the scans carry
		// real coefficient data.
		Pixels[Index] = uint8(Index * 7);
	}
	return EncodeWithLibJpeg(Pixels, Width, Height, 3, JCS_RGB, [&](jpeg_compress_struct& Info)
							 {
			if (bProgressive)
			{
				jpeg_simple_progression(&Info);
			} });
}

// A legal progressive JPEG of ScanPasses successive-approximation passes over every coefficient of every component,
// one coefficient per scan: 3 + 189 scans per pass.
std::vector<uint8> WriteManyScanJpeg(int32 ScanPasses)
{
	std::vector<jpeg_scan_info> Scans;
	for (int32 Pass = 0; Pass < ScanPasses; ++Pass)
	{
		// Al is the lowest bit a pass sends and Ah the one the previous pass stopped at, zero for
		// a first pass. Three passes give (Ah, Al) of (0, 2), (2, 1) and (1, 0), each refining by
		// one bit.
		const int32 Al = ScanPasses - 1 - Pass;
		const int32 Ah = (Pass == 0) ? 0 : Al + 1;
		for (int32 Component = 0; Component < 3; ++Component)
		{
			// DC is coefficient 0 alone. These scans go before the AC ones because a progressive
			// file must send a component's DC before its AC coefficients.
			jpeg_scan_info Dc = {};
			Dc.comps_in_scan = 1;
			Dc.component_index[0] = Component;
			Dc.Ss = 0;
			Dc.Se = 0;
			Dc.Ah = Ah;
			Dc.Al = Al;
			Scans.push_back(Dc);
		}
		for (int32 Component = 0; Component < 3; ++Component)
		{
			// 63 AC coefficients for three components make the 189 scans, each covering a single
			// coefficient because Ss equals Se.
			for (int32 Coefficient = 1; Coefficient < 64; ++Coefficient)
			{
				jpeg_scan_info Ac = {};
				Ac.comps_in_scan = 1;
				Ac.component_index[0] = Component;
				Ac.Ss = Coefficient;
				Ac.Se = Coefficient;
				Ac.Ah = Ah;
				Ac.Al = Al;
				Scans.push_back(Ac);
			}
		}
	}
	const int32 Width = 16;
	const int32 Height = 16;
	const std::vector<uint8> Pixels(size_t(Width) * Height * 3, 90);
	return EncodeWithLibJpeg(Pixels, Width, Height, 3, JCS_RGB, [&](jpeg_compress_struct& Info)
							 {
			// libjpeg keeps this pointer instead of copying the script, so Scans has to stay alive
			// and unchanged until the encoder returns.
			Info.scan_info = Scans.data();
			Info.num_scans = int(Scans.size()); });
}

// Sets the frame size in the first baseline or progressive SOF marker.
std::vector<uint8> WithJpegSize(std::vector<uint8> Jpeg, uint16 Width, uint16 Height)
{
	// FF C0 marks a baseline frame and FF C2 a progressive one; the second is searched for only
	// when the first is missing.
	size_t Offset = FindBytes(Jpeg, {0xFF, 0xC0});
	if (Offset == std::string::npos)
	{
		Offset = FindBytes(Jpeg, {0xFF, 0xC2});
	}
	EXPECT_NE(Offset, std::string::npos);
	// Two marker bytes, a 2-byte length and a precision byte come before the size, hence 5. Height
	// is stored before width, both with the high byte first.
	return Patched(std::move(Jpeg), Offset + 5, {uint8(Height >> 8), uint8(Height), uint8(Width >> 8), uint8(Width)});
}

// Adds a string attribute at the start of an EXR header and moves the offset table's entries to match, so the file stays valid.
std::vector<uint8> WithExrStringAttribute(const std::vector<uint8>& Exr, const std::string& Name, const std::string& Value, int32 OffsetCount)
{
	// The table follows the header's closing NUL, and its first entry points just past the table.
	size_t TableStart = 0;
	// Starts at 9 so that the byte before the candidate lies past the 8 bytes of magic and
	// version.
	for (size_t Candidate = 9; Candidate + 8 <= Exr.size(); ++Candidate)
	{
		uint64 First = 0;
		// Copied out because the table can start at an address that is not aligned for a 64-bit
		// read.
		std::memcpy(&First, Exr.data() + Candidate, 8);
		// Both signs must agree. With two entries and a table at byte 300, byte 299 must be zero
		// and the first entry must read 300 + 16 = 316.
		if (Exr[Candidate - 1] == 0 && First == Candidate + 8 * size_t(OffsetCount))
		{
			TableStart = Candidate;
			break;
		}
	}
	EXPECT_NE(TableStart, 0u);
	const uint32 Length = uint32(Value.size());
	// An attribute is its name, its type name, a 4-byte little-endian size and the value. The NULs
	// are built as one-character strings, since appending the literal "\0" would add nothing.
	std::string Attribute = Name + std::string(1, '\0') + "string" + std::string(1, '\0');
	Attribute += std::string({char(Length), char(Length >> 8), char(Length >> 16), char(Length >> 24)}) + Value;

	std::vector<uint8> Result = Exr;
	for (int32 Entry = 0; Entry < OffsetCount; ++Entry)
	{
		uint64 Offset = 0;
		std::memcpy(&Offset, Result.data() + TableStart + 8 * size_t(Entry), 8);
		// Entries are positions from the start of the file, so the inserted bytes push each of
		// them back by the attribute's full size. They are adjusted before the insertion, while
		// TableStart still points at the table.
		Offset += Attribute.size();
		std::memcpy(Result.data() + TableStart + 8 * size_t(Entry), &Offset, 8);
	}
	// Byte 8 is where the header's attributes begin, right after magic and version.
	Result.insert(Result.begin() + 8, Attribute.begin(), Attribute.end());
	return Result;
}

// The empty line ends the header; the resolution line has to follow it directly.
std::string HdrHeader(const std::string& Resolution)
{
	return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + Resolution + "\n";
}

// One run-length scanline of width 8 whose component planes are given as raw codes.
std::vector<uint8> HdrRunLength(const std::vector<uint8>& Planes, uint8 MarkerWidth = 8)
{
	std::vector<uint8> File = Bytes(HdrHeader("-Y 1 +X 8"));
	// A scanline marker is 2, 2 and the width as two bytes, high byte first. The planes follow in
	// the order red, green, blue, exponent; a code above 128 repeats the next byte code - 128
	// times, and a lower one counts literal bytes.
	File.insert(File.end(), {2, 2, 0, MarkerWidth});
	File.insert(File.end(), Planes.begin(), Planes.end());
	return File;
}

// A refused file fails at SetCompressed or at GetRaw, leaves the output empty, and can be asked again.
void ExpectRefused(const FHostileCase& Case)
{
	TSharedPtr<IImageWrapper> Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Case.Format);
	ASSERT_TRUE(Wrapper.IsValid()) << Case.Name;
	const bool bAccepted = Wrapper->SetCompressed(Case.Bytes.data(), int64(Case.Bytes.size()));
	TArray<uint8> Raw;
	// A seed byte, which shows later whether GetRaw touched the output.
	Raw.Add(1);
	const bool bDecoded = bAccepted && Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw);
	EXPECT_FALSE(bDecoded) << Case.Name << (bAccepted ? " (header accepted, pixels decoded)" : "");
	if (Case.bHeaderRefuses)
	{
		EXPECT_FALSE(bAccepted) << Case.Name << " should be refused by its header";
	}
	// An accepted header means GetRaw ran and must have cleared the seed. After a refused header
	// the && skips GetRaw, so the seed is still there.
	EXPECT_EQ(Raw.Num(), bAccepted ? 0 : 1) << Case.Name;
	if (bAccepted)
	{
		// Asked again in another format, to catch a wrapper that keeps half-decoded pixels from
		// the failed attempt and hands them out.
		EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::RGBAF, 32, Raw)) << Case.Name << " second attempt";
	}
}

// Any outcome but a crash, a hang or an inconsistent result is acceptable for damaged data.
void DecodeDamaged(EImageFormat Format, const std::vector<uint8>& Data, const std::string& What)
{
	TSharedPtr<IImageWrapper> Wrapper = IImageWrapperModule::Get().CreateImageWrapper(Format);
	// Refusal at the header is a fine outcome, so nothing more is checked.
	if (!Wrapper->SetCompressed(Data.data(), int64(Data.size())))
	{
		return;
	}
	EXPECT_GT(Wrapper->GetWidth(), 0) << What;
	EXPECT_LE(Wrapper->GetWidth(), FImageWrapperLimits::MaxDimension) << What;
	EXPECT_LE(Wrapper->GetHeight(), FImageWrapperLimits::MaxDimension) << What;
	TArray<uint8> Raw;
	if (Wrapper->GetRaw(ERGBFormat::BGRA, 8, Raw))
	{
		// Success must deliver four bytes for each pixel of the reported size, and failure must
		// leave the array empty; a partly filled result fails either way.
		EXPECT_EQ(int64(Raw.Num()), int64(Wrapper->GetWidth()) * Wrapper->GetHeight() * 4) << What;
	}
	else
	{
		EXPECT_EQ(Raw.Num(), 0) << What;
	}
}

// An undamaged file that the damage tests start from; Name goes into their messages so a failure
// can be traced to its input.
struct FFixture
{
	EImageFormat Format;
	std::vector<uint8> Bytes;
	std::string Name;
};

std::vector<FFixture> AllFixtures()
{
	std::vector<FFixture> Fixtures;
	const std::pair<EImageFormat, const char*> Files[] = {
		{EImageFormat::PNG, "rgba_3x2.png"},
		{EImageFormat::PNG, "gray_2x2.png"},
		{EImageFormat::PNG, "rgb_2x2.png"},
		{EImageFormat::PNG, "rgba16_2x2.png"},
		{EImageFormat::PNG, "palette_2x2.png"},
		{EImageFormat::PNG, "interlaced_5x5.png"},
		{EImageFormat::PNG, "gray1_10x1.png"},
		{EImageFormat::BMP, "palette8_3x2.bmp"},
		{EImageFormat::BMP, "bgr24_3x2.bmp"},
		{EImageFormat::BMP, "bgra32_3x2_topdown.bmp"},
		{EImageFormat::TGA, "rgba_3x2.tga"},
		{EImageFormat::TGA, "rle_3x1.tga"},
		{EImageFormat::HDR, "flat_3x2.hdr"},
		{EImageFormat::HDR, "bottomup_3x2.hdr"},
		{EImageFormat::HDR, "columns_3x2.hdr"},
		{EImageFormat::HDR, "rle_8x2.hdr"},
		{EImageFormat::EXR, "rgba_2x2_half.exr"},
		{EImageFormat::EXR, "rgb_2x1_float.exr"},
		{EImageFormat::EXR, "luminance_2x1_half.exr"},
	};
	for (const auto& [Format, Name] : Files)
	{
		Fixtures.push_back({Format, LoadFixture(Name), Name});
	}
	// The JPEGs are encoded on the spot, one baseline and one progressive, so both decoding paths
	// get damaged.
	Fixtures.push_back({EImageFormat::JPEG, WriteTestJpeg(16, 16, false), "baseline jpeg"});
	Fixtures.push_back({EImageFormat::JPEG, WriteTestJpeg(16, 16, true), "progressive jpeg"});
	return Fixtures;
}
} // namespace

TEST(HostileImageInput, ForgedAndBrokenFilesAreRefused)
{
	const std::vector<uint8> Png = LoadFixture("rgba_3x2.png");
	const std::vector<uint8> Jpeg = WriteTestJpeg(16, 16, false);
	const std::vector<uint8> Bmp = LoadFixture("bgr24_3x2.bmp");
	const std::vector<uint8> Tga = LoadFixture("rgba_3x2.tga");
	const std::vector<uint8> Hdr = LoadFixture("flat_3x2.hdr");
	const std::vector<uint8> HdrRle = LoadFixture("rle_8x2.hdr");
	const std::vector<uint8> Exr = LoadFixture("rgba_2x2_half.exr");
	// The search finds the chunk's type, and its length field sits four bytes earlier. PngIdat is
	// therefore the chunk start that WithChunkCrc expects, with the data from PngIdat + 8.
	const size_t PngIdat = FindBytes(Png, Bytes("IDAT")) - 4;
	// Skips the name with its NUL (11), the type "box2i" with its NUL (6) and the size (4). The
	// window is then xMin, yMin, xMax and yMax at 0, 4, 8 and 12.
	const size_t ExrWindow = FindBytes(Exr, Bytes("dataWindow")) + 11 + 6 + 4;
	// The first channel record follows the attribute's type and size: its name "A", then its pixel type.
	const size_t ExrFirstChannelType = FindBytes(Exr, Bytes("chlist")) + 7 + 4 + 2;

	// The patch offsets follow each format's fixed header. PNG has width at 16, height at 20 and
	// bit depth at 24; BMP has the pixel offset at 10, width at 18, height at 22 and compression
	// at 30; TGA has its type at 2 and its size from 12. EXR windows include both ends, so a yMax
	// of 16383 means 16384 rows counted from zero.
	const FHostileCase Cases[] = {
		// Empty and truncated files.
		{"png empty", EImageFormat::PNG, {}, true},
		{"png signature only", EImageFormat::PNG, Truncated(Png, 8), true},
		{"png cut in header", EImageFormat::PNG, Truncated(Png, 20), true},
		{"png cut in image data", EImageFormat::PNG, Truncated(Png, Png.size() / 2), true},
		{"png missing end chunk", EImageFormat::PNG, Truncated(Png, Png.size() - 12), true},
		{"jpeg empty", EImageFormat::JPEG, {}, true},
		{"jpeg cut in header", EImageFormat::JPEG, Truncated(Jpeg, 30), true},
		{"jpeg cut in scan", EImageFormat::JPEG, Truncated(Jpeg, Jpeg.size() - 40)},
		{"bmp cut in pixels", EImageFormat::BMP, Truncated(Bmp, Bmp.size() - 1), true},
		{"bmp cut in header", EImageFormat::BMP, Truncated(Bmp, 20), true},
		{"tga cut in pixels", EImageFormat::TGA, Truncated(Tga, Tga.size() - 1), true},
		{"tga header only", EImageFormat::TGA, Truncated(Tga, 17), true},
		{"hdr cut in pixels", EImageFormat::HDR, Truncated(Hdr, Hdr.size() - 1), true},
		{"hdr cut in header", EImageFormat::HDR, Truncated(Hdr, 20), true},
		{"hdr run length cut", EImageFormat::HDR, Truncated(HdrRle, HdrRle.size() - 3)},
		{"exr cut in header", EImageFormat::EXR, Truncated(Exr, 60), true},
		{"exr cut in pixels", EImageFormat::EXR, Truncated(Exr, Exr.size() - 10)},
		{"exr magic only", EImageFormat::EXR, Truncated(Exr, 4), true},

		// Wrong signatures.
		{"png wrong magic", EImageFormat::PNG, Patched(Png, 1, Bytes("X")), true},
		{"jpeg wrong magic", EImageFormat::JPEG, Patched(Jpeg, 0, {0x00}), true},
		{"jpeg given png", EImageFormat::JPEG, Png, true},
		{"bmp wrong magic", EImageFormat::BMP, Patched(Bmp, 0, Bytes("MB")), true},
		{"hdr wrong magic", EImageFormat::HDR, Patched(Hdr, 0, Bytes("#!")), true},
		{"exr wrong magic", EImageFormat::EXR, Patched(Exr, 0, {0x77}), true},
		{"png given text", EImageFormat::PNG, Bytes("just some text, not an image at all"), true},

		// Dimensions over the limits, or more than the data could hold.
		{"png zero width", EImageFormat::PNG, WithChunkCrc(Patched(Png, 16, BigEndian32(0)), 8), true},
		{"png 20000 wide", EImageFormat::PNG, WithChunkCrc(Patched(Png, 16, BigEndian32(20000)), 8), true},
		{"png 2^31 high", EImageFormat::PNG, WithChunkCrc(Patched(Png, 20, BigEndian32(0x80000000u)), 8), true},
		{"png 16384 square from 80 bytes", EImageFormat::PNG, WithChunkCrc(Patched(Patched(Png, 16, BigEndian32(16384)), 20, BigEndian32(16384)), 8), true},
		{"png bad bit depth", EImageFormat::PNG, WithChunkCrc(Patched(Png, 24, {7}), 8), true},
		{"jpeg 65535 square", EImageFormat::JPEG, WithJpegSize(Jpeg, 65535, 65535), true},
		{"jpeg 16000 square from a few hundred bytes", EImageFormat::JPEG, WithJpegSize(Jpeg, 16000, 16000), true},
		{"jpeg zero height", EImageFormat::JPEG, WithJpegSize(Jpeg, 16, 0), true},
		{"bmp 100000 wide", EImageFormat::BMP, Patched(Bmp, 18, LittleEndian32(100000)), true},
		{"bmp 16384 square", EImageFormat::BMP, Patched(Patched(Bmp, 18, LittleEndian32(16384)), 22, LittleEndian32(16384)), true},
		{"bmp most negative height", EImageFormat::BMP, Patched(Bmp, 22, LittleEndian32(0x80000000u)), true},
		{"bmp pixels past the end", EImageFormat::BMP, Patched(Bmp, 10, LittleEndian32(1000)), true},
		{"bmp run-length compressed", EImageFormat::BMP, Patched(Bmp, 30, LittleEndian32(1)), true},
		{"tga 65535 square", EImageFormat::TGA, Patched(Tga, 12, {0xFF, 0xFF, 0xFF, 0xFF}), true},
		{"tga unknown type", EImageFormat::TGA, Patched(Tga, 2, {32}), true},
		{"hdr 16000 square from a few bytes", EImageFormat::HDR, Bytes(HdrHeader("-Y 16000 +X 16000") + "abcd"), true},
		{"hdr over the limit", EImageFormat::HDR, Bytes(HdrHeader("-Y 20000 +X 1") + std::string(80000, '\x01')), true},
		{"hdr digits overflow", EImageFormat::HDR, Bytes(HdrHeader("-Y 99999999999999999999 +X 1") + "abcd"), true},
		{"hdr zero width", EImageFormat::HDR, Bytes(HdrHeader("-Y 1 +X 0")), true},
		{"hdr same axis twice", EImageFormat::HDR, Bytes(HdrHeader("-Y 1 +Y 1") + "abcd"), true},
		{"hdr no blank line", EImageFormat::HDR, Bytes("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n-Y 1 +X 1\nabcd"), true},
		{"hdr xyze pixels", EImageFormat::HDR, Bytes("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\nabcd"), true},
		{"exr 2^30 wide", EImageFormat::EXR, Patched(Exr, ExrWindow + 8, LittleEndian32(1u << 30)), true},
		{"exr inverted window", EImageFormat::EXR, Patched(Exr, ExrWindow, LittleEndian32(5)), true},
		{"exr 16384 high from 400 bytes", EImageFormat::EXR, Patched(Exr, ExrWindow + 12, LittleEndian32(16383)), true},
		{"exr tiled flag", EImageFormat::EXR, Patched(Exr, 5, {0x02}), true},
		{"exr unknown pixel type", EImageFormat::EXR, Patched(Exr, ExrFirstChannelType, LittleEndian32(3)), true},
		{"exr negative pixel type", EImageFormat::EXR, Patched(Exr, ExrFirstChannelType, LittleEndian32(0xFFFFFFFFu)), true},

		// Broken compressed data behind a valid header.
		{"png image data checksum wrong", EImageFormat::PNG, Patched(Png, PngIdat + 10, {uint8(Png[PngIdat + 10] ^ 0x55)})},
		{"png image data not deflate", EImageFormat::PNG, WithChunkCrc(Patched(Png, PngIdat + 8, {0xFF, 0xFF, 0xFF}), PngIdat)},
		{"hdr run overflows scanline", EImageFormat::HDR, HdrRunLength({128 + 9, 1, 128 + 8, 2, 128 + 8, 3, 128 + 8, 4})},
		{"hdr literal overflows scanline", EImageFormat::HDR, HdrRunLength({9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 128 + 8, 2, 128 + 8, 3, 128 + 8, 4})},
		{"hdr zero-length literal", EImageFormat::HDR, HdrRunLength({0, 128 + 8, 1, 128 + 8, 2, 128 + 8, 3, 128 + 8, 4})},
		{"hdr marker width mismatch", EImageFormat::HDR, HdrRunLength({128 + 8, 1, 128 + 8, 2, 128 + 8, 3, 128 + 8, 4}, 9)},
		{"hdr run missing its value", EImageFormat::HDR, HdrRunLength({128 + 8, 1, 128 + 8, 2, 128 + 8, 3, 128 + 8})},
	};
	for (const FHostileCase& Case : Cases)
	{
		ExpectRefused(Case);
	}
}

TEST(HostileImageInput, ExrTypeAttributeThatWouldAbortTheLibraryIsRefused)
{
	// The fixture's offset table has two entries, which is the count passed below. The good decode
	// is 2 x 2 pixels of four floats, 64 bytes.
	const std::vector<uint8> Exr = LoadFixture("rgba_2x2_half.exr");
	// The matching type is harmless and the file still decodes, which shows the attribute was inserted correctly.
	EXPECT_EQ(Decode(EImageFormat::EXR, WithExrStringAttribute(Exr, "type", "scanlineimage", 2), ERGBFormat::RGBAF, 32).size(), 2u * 2u * 16u);
	// Both other storage types and a made-up one are tried, and each must already fail in
	// SetCompressed.
	for (const char* Type : {"tiledimage", "deeptile", "deepscanline", "something else"})
	{
		ExpectRefused({Type, EImageFormat::EXR, WithExrStringAttribute(Exr, "type", Type, 2), true});
	}
}

TEST(HostileImageInput, ValidRunLengthScanlineDecodesWhereTheBrokenOnesFail)
{
	// The same builder as the broken cases above, with correct codes: proves those fail for the fault, not the framing.
	const std::vector<uint8> File = HdrRunLength({128 + 8, 1, 128 + 8, 2, 128 + 8, 3, 128 + 8, 136});
	// Each plane is one run of eight, so the pixels are all (1, 2, 3) with exponent 136, where a
	// mantissa counts as itself. All three are at least one and clamp to 255, and alpha is filled
	// in as 255.
	const std::vector<uint8> Rgba = Decode(EImageFormat::HDR, File, ERGBFormat::RGBA, 8);
	ASSERT_EQ(Rgba.size(), 32u);
	EXPECT_EQ((std::vector<uint8>{Rgba[0], Rgba[1], Rgba[2], Rgba[3]}), (std::vector<uint8>{255, 255, 255, 255}));
}

TEST(HostileImageInput, ProgressiveJpegWithExcessiveScansIsRefused)
{
	// Two passes (384 scans) is within the limit and decodes; three (576) is the shape of a decoding-time attack.
	const std::vector<uint8> Acceptable = WriteManyScanJpeg(2);
	EXPECT_EQ(Decode(EImageFormat::JPEG, Acceptable, ERGBFormat::RGBA, 8).size(), 16u * 16u * 4u);
	// bHeaderRefuses is left unset, so the scans may be refused at either stage.
	ExpectRefused({"jpeg with 576 scans", EImageFormat::JPEG, WriteManyScanJpeg(3)});
}

TEST(HostileImageInput, EveryTruncationOfEveryFixtureIsHandled)
{
	for (const FFixture& Fixture : AllFixtures())
	{
		// Runs from the empty file up to one byte short; the complete file is left out.
		for (size_t Size = 0; Size < Fixture.Bytes.size(); ++Size)
		{
			DecodeDamaged(Fixture.Format, Truncated(Fixture.Bytes, Size), Fixture.Name + " cut to " + std::to_string(Size));
		}
	}
}

TEST(HostileImageInput, EveryCorruptedByteOfEveryFixtureIsHandled)
{
	for (const FFixture& Fixture : AllFixtures())
	{
		for (size_t Offset = 0; Offset < Fixture.Bytes.size(); ++Offset)
		{
			for (const int32 Change : {0x00, 0xFF, 0x80, 0x01})
			{
				// A fresh copy each time, so exactly one byte differs from the fixture.
				std::vector<uint8> Damaged = Fixture.Bytes;
				// 0x00 and 0xFF replace the byte, while 0x80 and 0x01 flip its top or bottom bit.
				// A byte of 0x41 becomes 0x00, 0xFF, 0xC1 and 0x40 in turn.
				Damaged[Offset] = uint8(Change == 0x80 || Change == 0x01 ? Damaged[Offset] ^ Change : Change);
				DecodeDamaged(Fixture.Format, Damaged, Fixture.Name + " byte " + std::to_string(Offset) + " changed by " + std::to_string(Change));
			}
		}
	}
}

TEST(HostileImageInput, SeededMultiByteDamageIsHandled)
{
	// Several bytes at once reach states single-byte damage cannot, such as a consistent-looking but wrong header.
	std::mt19937 Random(20261221);
	// The fixed seed makes a failing round repeatable. One generator feeds all fixtures in order,
	// so adding or moving a fixture changes the damage done to those after it.
	for (const FFixture& Fixture : AllFixtures())
	{
		for (int32 Round = 0; Round < 300; ++Round)
		{
			std::vector<uint8> Damaged = Fixture.Bytes;
			// One to six writes, which may hit the same byte twice or store the value already
			// there.
			const int32 Changes = 1 + int32(Random() % 6);
			for (int32 Change = 0; Change < Changes; ++Change)
			{
				Damaged[Random() % Damaged.size()] = uint8(Random());
			}
			// About one round in four is also cut short, by at least one byte and possibly down to
			// nothing.
			if (Random() % 4 == 0)
			{
				Damaged.resize(Random() % Damaged.size());
			}
			DecodeDamaged(Fixture.Format, Damaged, Fixture.Name + " round " + std::to_string(Round));
		}
	}
}

TEST(HostileImageInput, UnsupportedFormatsAndBadArgumentsAreRefused)
{
	IImageWrapperModule& Module = IImageWrapperModule::Get();
	for (const EImageFormat Format : {EImageFormat::Invalid, EImageFormat::ICO, EImageFormat::ICNS, EImageFormat::TIFF, EImageFormat::DDS, EImageFormat::UEJPEG, EImageFormat::GrayscaleUEJPEG})
	{
		// An unsupported format yields a null pointer, so callers must test it before use.
		EXPECT_FALSE(Module.CreateImageWrapper(Format).IsValid()) << int(Format);
	}
	TSharedPtr<IImageWrapper> Wrapper = Module.CreateImageWrapper(EImageFormat::PNG);
	EXPECT_FALSE(Wrapper->SetCompressed(nullptr, 100));
	EXPECT_FALSE(Wrapper->SetCompressed("x", -1));
	TArray<uint8> Raw;
	// Neither refused call left an image behind, so there is nothing to decode or to encode.
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw));
	EXPECT_EQ(Wrapper->GetCompressed().Num(), 0);

	const std::vector<uint8> File = LoadFixture("rgba_3x2.png");
	ASSERT_TRUE(Wrapper->SetCompressed(File.data(), int64(File.size())));
	// The image itself is good here; the pairs of layout and bit depth are what get refused.
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::RGBA, 32, Raw));
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::BGRE, 16, Raw));
	EXPECT_FALSE(Wrapper->GetRaw(ERGBFormat::Invalid, 8, Raw));
	// A refused request leaves the decoded image usable.
	EXPECT_TRUE(Wrapper->GetRaw(ERGBFormat::RGBA, 8, Raw));

	TArray<uint8> Out;
	const uint8 Pixel[4] = {};
	// Starting at -1 shows that the failing call itself writes the zeros.
	int32 Width = -1;
	int32 Height = -1;
	EXPECT_FALSE(Module.DecompressImage(Pixel, 4, ERGBFormat::RGBA, 8, Out, Width, Height));
	EXPECT_EQ(Width, 0);
	EXPECT_EQ(Height, 0);
	// In turn: three bytes for a four-byte pixel, a format without an encoder, a zero width, and a
	// width of 20000 backed by only four bytes.
	EXPECT_FALSE(Module.CompressImage(Out, EImageFormat::PNG, Pixel, 3, 1, 1, ERGBFormat::RGBA, 8));
	EXPECT_FALSE(Module.CompressImage(Out, EImageFormat::BMP, Pixel, 4, 1, 1, ERGBFormat::RGBA, 8));
	EXPECT_FALSE(Module.CompressImage(Out, EImageFormat::PNG, Pixel, 4, 0, 1, ERGBFormat::RGBA, 8));
	EXPECT_FALSE(Module.CompressImage(Out, EImageFormat::PNG, Pixel, 4, 20000, 1, ERGBFormat::RGBA, 8));
}
