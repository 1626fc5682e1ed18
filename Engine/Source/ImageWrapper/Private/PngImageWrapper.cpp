/*
 * Reads and writes PNG through libpng, working from memory to memory. ParseHeader checks the
 * signature, IHDR and chunk chain by hand, without libpng, and derives the size and layout that
 * decoding will give. Decode and Encode each fill a context struct and pass it to one driver
 * function, which owns the libpng structs and their cleanup. The context links the data callbacks
 * to the caller's buffers and keeps the row pointers alive across an error jump. A libpng failure
 * comes back as false, with the output pixels or bytes cleared.
 */
#include "PngImageWrapper.h"
#include "IImageWrapperModule.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

using namespace ImageWrapperPrivate;

namespace
{
const uint8 PngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Deflate codes a 258-byte match in as little as two bits, so no zlib stream grows more than 1032-fold.
constexpr int64 MaxDeflateRatio = 1100;

// libpng reports errors by calling back; these jump back to the setjmp in the one function that drives it.
// Everything with a destructor lives in the caller's context, so the jump never skips one.
struct FPngReadContext
{
	const uint8* Data = nullptr;
	size_t Size = 0;
	// Stays at or below Size, which the subtraction in ReadPngData relies on.
	size_t Offset = 0;
	// The caller's vector, so libpng writes straight into the final image.
	std::vector<uint8>* Pixels = nullptr;
	// One pointer per row into Pixels; resizing Pixels after these are set would leave them
	// dangling.
	std::vector<png_bytep> Rows;
	int32 Width = 0;
	int32 Height = 0;
	ERGBFormat Format = ERGBFormat::Invalid;
	int32 BitDepth = 0;
};

struct FPngWriteContext
{
	// WritePngData only appends here, so Encode empties it first.
	std::vector<uint8>* Out = nullptr;
	std::vector<png_bytep> Rows;
};

// libpng requires that an error handler never return, so this ends in a jump to the driver's
// setjmp, where the structs are destroyed.
void OnPngError(png_structp Png, png_const_charp Message)
{
	LogLibraryMessage(TEXT("libpng"), Message);
	png_longjmp(Png, 1);
}

// Warnings are dropped and the work goes on.
void OnPngWarning(png_structp Png, png_const_charp Message)
{
}

void ReadPngData(png_structp Png, png_bytep Out, png_size_t Count)
{
	FPngReadContext* Context = static_cast<FPngReadContext*>(png_get_io_ptr(Png));
	// Comparing with what remains avoids overflow in Offset + Count. With Size 100 and Offset 90,
	// a request for 20 exceeds the 10 left and fails.
	if (Count > Context->Size - Context->Offset)
	{
		png_error(Png, "truncated");
	}
	std::memcpy(Out, Context->Data + Context->Offset, Count);
	Context->Offset += Count;
}

void WritePngData(png_structp Png, png_bytep Data, png_size_t Count)
{
	FPngWriteContext* Context = static_cast<FPngWriteContext*>(png_get_io_ptr(Png));
	Context->Out->insert(Context->Out->end(), Data, Data + Count);
}

// There is nothing to flush, but a null callback would make libpng fall back to its stdio flush,
// which treats the context pointer as a FILE.
void FlushPngData(png_structp Png)
{
}

// Fills Context.Pixels with top-down rows and sets the size and layout fields only on success. Png
// and Info get their values before setjmp and do not change until they are destroyed, so they are
// still usable after a jump.
bool DecodePngWithLibpng(FPngReadContext& Context)
{
	png_structp Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
	if (Png == nullptr)
	{
		return false;
	}
	png_infop Info = png_create_info_struct(Png);
	if (Info == nullptr)
	{
		png_destroy_read_struct(&Png, nullptr, nullptr);
		return false;
	}
	if (setjmp(png_jmpbuf(Png)))
	{
		png_destroy_read_struct(&Png, &Info, nullptr);
		return false;
	}

	png_set_read_fn(Png, &Context, ReadPngData);
	// Sides over the limit already fail in png_read_info; the total pixel count is checked
	// separately below.
	png_set_user_limits(Png, FImageWrapperLimits::MaxDimension, FImageWrapperLimits::MaxDimension);
	// Ancillary chunks (text, ICC profiles) are not needed; cap what a hostile file can make libpng hold for them.
	png_set_chunk_cache_max(Png, 128);
	png_set_chunk_malloc_max(Png, 8 * 1024 * 1024);
	png_read_info(Png, Info);

	const png_uint_32 Width = png_get_image_width(Png, Info);
	const png_uint_32 Height = png_get_image_height(Png, Info);
	const int ColorType = png_get_color_type(Png, Info);
	const int FileBitDepth = png_get_bit_depth(Png, Info);
	if (!AreDimensionsAllowed(Width, Height))
	{
		png_error(Png, "dimensions");
	}

	// Tracks whether the output stays one channel. Gray with an alpha channel starts as false and
	// becomes RGBA.
	bool bGray = (ColorType == PNG_COLOR_TYPE_GRAY);
	if (ColorType == PNG_COLOR_TYPE_PALETTE)
	{
		png_set_palette_to_rgb(Png);
	}
	// Scales samples to the full range as well as unpacking them: a 2-bit value of 2 becomes 170.
	if (ColorType == PNG_COLOR_TYPE_GRAY && FileBitDepth < 8)
	{
		png_set_expand_gray_1_2_4_to_8(Png);
	}
	if (png_get_valid(Png, Info, PNG_INFO_tRNS))
	{
		png_set_tRNS_to_alpha(Png);
		bGray = false;
	}
	if (!bGray)
	{
		if (ColorType == PNG_COLOR_TYPE_GRAY || ColorType == PNG_COLOR_TYPE_GRAY_ALPHA)
		{
			png_set_gray_to_rgb(Png);
		}
		// Adds opaque alpha to files without an alpha channel. If tRNS has already supplied one,
		// libpng adds no filler.
		if (!(ColorType & PNG_COLOR_MASK_ALPHA))
		{
			png_set_filler(Png, FileBitDepth == 16 ? 0xFFFF : 0xFF, PNG_FILLER_AFTER);
		}
	}
	if (FileBitDepth == 16)
	{
		// PNG stores big-endian samples; the raw layouts are native little-endian.
		png_set_swap(Png);
	}
	// Lets png_read_image run all passes of an interlaced file; it has to be set before the update
	// below.
	png_set_interlace_handling(Png);
	// Applies the transforms to Info, so that png_get_rowbytes reports the output row and not the
	// stored one.
	png_read_update_info(Png, Info);

	const int32 OutBitDepth = (FileBitDepth == 16) ? 16 : 8;
	const ERGBFormat OutFormat = bGray ? ERGBFormat::Gray : ERGBFormat::RGBA;
	const size_t RowBytes = size_t(Width) * size_t(GetBytesPerPixel(OutFormat, OutBitDepth));
	// libpng writes its own row length into these buffers, so a mismatch would overrun them. A
	// 100-pixel RGBA row at 16 bits must be 800 bytes.
	if (png_get_rowbytes(Png, Info) != RowBytes)
	{
		png_error(Png, "unexpected layout");
	}

	// Sized before the row pointers are taken, and only after the dimensions have passed.
	Context.Pixels->resize(RowBytes * Height);
	Context.Rows.resize(Height);
	for (png_uint_32 Row = 0; Row < Height; ++Row)
	{
		Context.Rows[Row] = Context.Pixels->data() + Row * RowBytes;
	}
	png_read_image(Png, Context.Rows.data());
	// Reads the chunks after the image data up to IEND, so an error there also fails the decode.
	png_read_end(Png, nullptr);
	png_destroy_read_struct(&Png, &Info, nullptr);

	Context.Width = int32(Width);
	Context.Height = int32(Height);
	Context.Format = OutFormat;
	Context.BitDepth = OutBitDepth;
	return true;
}

// Expects RGBA, BGRA or Gray at 8 or 16 bits, which Encode ensures. The swap and BGR settings
// alter the rows on their way out, not the source image.
bool EncodePngWithLibpng(const FRawImage& Image, int32 Level, FPngWriteContext& Context)
{
	png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
	if (Png == nullptr)
	{
		return false;
	}
	png_infop Info = png_create_info_struct(Png);
	if (Info == nullptr)
	{
		png_destroy_write_struct(&Png, nullptr);
		return false;
	}
	if (setjmp(png_jmpbuf(Png)))
	{
		png_destroy_write_struct(&Png, &Info);
		return false;
	}
	png_set_write_fn(Png, &Context, WritePngData, FlushPngData);
	png_set_compression_level(Png, Level);
	const int ColorType = (Image.Format == ERGBFormat::Gray) ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB_ALPHA;
	png_set_IHDR(Png, Info, png_uint_32(Image.Width), png_uint_32(Image.Height), Image.BitDepth, ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(Png, Info);
	if (Image.BitDepth == 16)
	{
		png_set_swap(Png);
	}
	// PNG has no BGRA colour type, so the header says RGBA and libpng reorders each pixel.
	if (Image.Format == ERGBFormat::BGRA)
	{
		png_set_bgr(Png);
	}
	const size_t RowBytes = size_t(Image.Width) * size_t(GetBytesPerPixel(Image.Format, Image.BitDepth));
	Context.Rows.resize(size_t(Image.Height));
	for (int32 Row = 0; Row < Image.Height; ++Row)
	{
		// libpng's row pointer type is not const, though writing only reads the rows.
		Context.Rows[Row] = const_cast<png_bytep>(Image.Pixels.data() + Row * RowBytes);
	}
	png_write_image(Png, Context.Rows.data());
	png_write_end(Png, nullptr);
	png_destroy_write_struct(&Png, &Info);
	return true;
}

// Palette indices stop at 8 bits, and the types with several channels start at 8.
bool IsValidPngDepth(uint8 ColorType, uint8 BitDepth)
{
	switch (ColorType)
	{
	case 0:
		return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8 || BitDepth == 16;
	case 3:
		return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8;
	case 2:
	case 4:
	case 6:
		return BitDepth == 8 || BitDepth == 16;
	default:
		return false;
	}
}
} // namespace

bool FPngImageWrapper::ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader)
{
	// Signature, then IHDR: length, type, 13 bytes of fields, CRC.
	constexpr int64 MinimumSize = 8 + 8 + 13 + 4;
	// The size test comes first, so the fixed offsets read below, up to 28, lie inside the data.
	if (Size < MinimumSize || std::memcmp(Data, PngSignature, 8) != 0)
	{
		return false;
	}
	if (ReadBigEndian32(Data + 8) != 13 || std::memcmp(Data + 12, "IHDR", 4) != 0)
	{
		return false;
	}
	const uint32 Width = ReadBigEndian32(Data + 16);
	const uint32 Height = ReadBigEndian32(Data + 20);
	const uint8 BitDepth = Data[24];
	const uint8 ColorType = Data[25];
	const uint8 Interlace = Data[28];
	if (!AreDimensionsAllowed(Width, Height) || !IsValidPngDepth(ColorType, BitDepth) || Interlace > 1)
	{
		return false;
	}

	// Walk the chunks: a file cut short ends inside one, and the image data must be able to inflate to the claimed size.
	int64 Offset = 8;
	// The compressed stream may be split over several IDAT chunks, so their lengths are summed.
	int64 ImageDataBytes = 0;
	bool bSawEnd = false;
	bool bSawPalette = false;
	bool bSawTransparency = false;
	while (Offset + 12 <= Size)
	{
		const int64 Length = ReadBigEndian32(Data + Offset);
		const uint8* Type = Data + Offset + 4;
		// The 12 bytes are length, type and CRC. With Size 100, a chunk at offset 33 claiming 60
		// bytes would end at 105 and is rejected.
		if (Length > 0x7FFFFFFF || Offset + 12 + Length > Size)
		{
			return false;
		}
		if (std::memcmp(Type, "IDAT", 4) == 0)
		{
			ImageDataBytes += Length;
		}
		else if (std::memcmp(Type, "PLTE", 4) == 0)
		{
			bSawPalette = true;
		}
		else if (std::memcmp(Type, "tRNS", 4) == 0)
		{
			bSawTransparency = true;
		}
		else if (std::memcmp(Type, "IEND", 4) == 0)
		{
			bSawEnd = true;
			// Bytes after IEND are ignored.
			break;
		}
		Offset += 12 + Length;
	}
	if (!bSawEnd || ImageDataBytes == 0 || (ColorType == 3 && !bSawPalette))
	{
		return false;
	}
	// Channels as stored in the file, so a palette image counts one index per pixel.
	const int64 Channels = (ColorType == 0 || ColorType == 3) ? 1 : (ColorType == 4 ? 2 : (ColorType == 2 ? 3 : 4));
	// Rows are padded to whole bytes: 10 pixels at 1 bit give (10 + 7) / 8 = 2.
	const int64 RowBytes = (int64(Width) * Channels * BitDepth + 7) / 8;
	// Each inflated row carries one extra filter byte. A 4000 x 1000 RGBA image at 8 bits inflates
	// to 1000 * 16001 = 16,001,000 bytes.
	if (!IsPlausibleExpansion(int64(Height) * (1 + RowBytes), ImageDataBytes, MaxDeflateRatio))
	{
		return false;
	}

	OutHeader.Width = int32(Width);
	OutHeader.Height = int32(Height);
	OutHeader.BitDepth = (BitDepth == 16) ? 16 : 8;
	// Gray with a transparent colour decodes with alpha, so as RGBA like every other type.
	OutHeader.Format = (ColorType == 0 && !bSawTransparency) ? ERGBFormat::Gray : ERGBFormat::RGBA;
	return true;
}

// The layout is taken from what libpng produced, not from InHeader, so the format rules here and
// in ParseHeader have to be changed together.
bool FPngImageWrapper::Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	FPngReadContext Context;
	Context.Data = Data;
	Context.Size = size_t(Size);
	Context.Pixels = &OutImage.Pixels;
	if (!DecodePngWithLibpng(Context))
	{
		// A late error can leave the pixel buffer partly filled.
		OutImage.Reset();
		return false;
	}
	OutImage.Width = Context.Width;
	OutImage.Height = Context.Height;
	OutImage.Format = Context.Format;
	OutImage.BitDepth = Context.BitDepth;
	return true;
}

bool FPngImageWrapper::Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData)
{
	// PNG holds integer samples only: floating point and shared-exponent pixels are written as 8-bit RGBA.
	FRawImage Converted;
	const FRawImage* Source = &Image;
	const bool bDirect = (Image.Format == ERGBFormat::RGBA || Image.Format == ERGBFormat::BGRA || Image.Format == ERGBFormat::Gray) && (Image.BitDepth == 8 || Image.BitDepth == 16);
	if (!bDirect)
	{
		// ConvertImage clamps to 0..1 on the way to 8 bits, so brighter values are lost.
		const ERGBFormat Target = (Image.Format == ERGBFormat::GrayF) ? ERGBFormat::Gray : ERGBFormat::RGBA;
		if (!ConvertImage(Image, Target, 8, Converted))
		{
			return false;
		}
		Source = &Converted;
	}
	// PNG is lossless, so Quality only chooses between stored and normally compressed data.
	const int32 Level = (Quality == int32(EImageCompressionQuality::Uncompressed)) ? Z_NO_COMPRESSION : Z_DEFAULT_COMPRESSION;
	FPngWriteContext Context;
	Context.Out = &OutData;
	OutData.clear();
	if (!EncodePngWithLibpng(*Source, Level, Context))
	{
		OutData.clear();
		return false;
	}
	return true;
}
