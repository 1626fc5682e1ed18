/*
 * Reads BMP and TGA files in two steps. ParseHeader checks the header fields and that the file is
 * long enough for the pixels it announces, then reports the image as RGBA 8. Decode passes the
 * whole file to the stb decoder through the shared DecodeRgba, which accepts the pixels only if
 * their size matches the header parsed earlier.
 */
#include "BmpImageWrapper.h"
#include "IImageWrapperModule.h"
#include "StbImageDecode.h"

using namespace ImageWrapperPrivate;

namespace
{
constexpr int64 BitmapFileHeaderSize = 14;

bool DecodeRgba(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	int32 Width = 0;
	int32 Height = 0;
	// The stb decoder reads the dimensions for itself; comparing them keeps the pixel buffer
	// consistent with what ParseHeader announced. On a mismatch the buffer is already filled,
	// hence the Reset.
	if (!DecodeWithStb(Data, Size, Width, Height, OutImage.Pixels) || Width != InHeader.Width || Height != InHeader.Height)
	{
		OutImage.Reset();
		return false;
	}
	OutImage.Width = Width;
	OutImage.Height = Height;
	OutImage.Format = ERGBFormat::RGBA;
	OutImage.BitDepth = 8;
	return true;
}
} // namespace

bool FBmpImageWrapper::ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader)
{
	// 26 bytes cover the file header and the smallest info header, so the reads up to offset 25
	// stay in bounds before InfoSize is known.
	if (Size < BitmapFileHeaderSize + 12 || Data[0] != 'B' || Data[1] != 'M')
	{
		return false;
	}
	const int64 PixelOffset = ReadLittleEndian32(Data + 10);
	const int64 InfoSize = ReadLittleEndian32(Data + 14);
	int64 Width = 0;
	int64 Height = 0;
	int32 BitsPerPixel = 0;
	uint32 Compression = 0;
	// This short header has unsigned 16-bit dimensions and no compression field, so Compression
	// stays 0.
	if (InfoSize == 12)
	{
		Width = ReadLittleEndian16(Data + 18);
		Height = ReadLittleEndian16(Data + 20);
		BitsPerPixel = ReadLittleEndian16(Data + 24);
	}
	else if (InfoSize >= 40 && InfoSize <= 124)
	{
		if (Size < BitmapFileHeaderSize + InfoSize)
		{
			return false;
		}
		// The int32 cast keeps the sign: a stored 0xFFFFFFF6 becomes -10, a top-down image of 10
		// rows. Negating it below in int64 cannot overflow, even for the lowest int32.
		Width = int32(ReadLittleEndian32(Data + 18));
		Height = int32(ReadLittleEndian32(Data + 22));
		BitsPerPixel = ReadLittleEndian16(Data + 28);
		Compression = ReadLittleEndian32(Data + 30);
	}
	else
	{
		return false;
	}
	// A negative height marks rows stored top-down.
	if (Height < 0)
	{
		Height = -Height;
	}
	const bool bKnownDepth = BitsPerPixel == 1 || BitsPerPixel == 4 || BitsPerPixel == 8 || BitsPerPixel == 16 || BitsPerPixel == 24 || BitsPerPixel == 32;
	// Compression 3 means the channels are described by bit masks, which only applies to 16 and 32
	// bits.
	const bool bBitFields = (Compression == 3) && (BitsPerPixel == 16 || BitsPerPixel == 32);
	if (!AreDimensionsAllowed(Width, Height) || !bKnownDepth || !(Compression == 0 || bBitFields))
	{
		return false;
	}
	// Rows are padded to four bytes; uncompressed pixels must all be present.
	const int64 RowBytes = ((Width * BitsPerPixel + 31) / 32) * 4;
	// Five pixels at 24 bits take 15 bytes, stored as 16. PixelOffset is compared with Size first,
	// so the subtraction cannot go negative.
	if (PixelOffset < BitmapFileHeaderSize + InfoSize || PixelOffset > Size || Size - PixelOffset < RowBytes * Height)
	{
		return false;
	}
	OutHeader.Width = int32(Width);
	OutHeader.Height = int32(Height);
	OutHeader.Format = ERGBFormat::RGBA;
	OutHeader.BitDepth = 8;
	return true;
}

bool FBmpImageWrapper::Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	return DecodeRgba(Data, Size, InHeader, OutImage);
}

bool FTgaImageWrapper::ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader)
{
	constexpr int64 HeaderSize = 18;
	if (Size < HeaderSize)
	{
		return false;
	}
	const int64 IdLength = Data[0];
	const uint8 ColorMapType = Data[1];
	const uint8 ImageType = Data[2];
	const int64 ColorMapLength = ReadLittleEndian16(Data + 5);
	const int64 ColorMapEntryBits = Data[7];
	const int64 Width = ReadLittleEndian16(Data + 12);
	const int64 Height = ReadLittleEndian16(Data + 14);
	const int32 BitsPerPixel = Data[16];
	const bool bColorMapped = (ImageType == 1 || ImageType == 9);
	const bool bTrueColor = (ImageType == 2 || ImageType == 10);
	const bool bGray = (ImageType == 3 || ImageType == 11);
	// Types 9, 10 and 11 are the run-length forms of 1, 2 and 3; other values above 9 are refused
	// just below.
	const bool bRunLength = ImageType >= 9;
	if (!(bColorMapped || bTrueColor || bGray) || ColorMapType > 1 || (bColorMapped && ColorMapType != 1) || !AreDimensionsAllowed(Width, Height))
	{
		return false;
	}
	if (bColorMapped ? BitsPerPixel != 8 : (bGray ? (BitsPerPixel != 8 && BitsPerPixel != 16) : (BitsPerPixel != 15 && BitsPerPixel != 16 && BitsPerPixel != 24 && BitsPerPixel != 32)))
	{
		return false;
	}
	// Entries take whole bytes, so 15 bits count as 2. A true-colour file may carry a map too, and
	// its bytes still have to be skipped to reach the pixels.
	const int64 ColorMapBytes = (ColorMapType == 1) ? ColorMapLength * ((ColorMapEntryBits + 7) / 8) : 0;
	const int64 BytesPerPixel = (BitsPerPixel + 7) / 8;
	const int64 PixelStart = HeaderSize + IdLength + ColorMapBytes;
	// A run packet holds at most 128 pixels in one header byte plus one pixel value.
	const int64 MinPixelBytes = bRunLength ? ((Width * Height + 127) / 128) * (1 + BytesPerPixel) : Width * Height * BytesPerPixel;
	// For 100 x 3 run-length pixels at 24 bits, 300 pixels need at least 3 packets of 4 bytes, so
	// fewer than 12 bytes is refused.
	if (PixelStart > Size || Size - PixelStart < MinPixelBytes)
	{
		return false;
	}
	OutHeader.Width = int32(Width);
	OutHeader.Height = int32(Height);
	OutHeader.Format = ERGBFormat::RGBA;
	OutHeader.BitDepth = 8;
	return true;
}

bool FTgaImageWrapper::Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage)
{
	return DecodeRgba(Data, Size, InHeader, OutImage);
}
