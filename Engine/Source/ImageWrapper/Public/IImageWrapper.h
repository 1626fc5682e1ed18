#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"

// The container formats the module knows by name. Not every one can be decoded: see IImageWrapperModule::CreateImageWrapper.
enum class EImageFormat : int8
{
	Invalid = -1,
	PNG = 0,
	JPEG,
	GrayscaleJPEG,
	BMP,
	ICO,
	EXR,
	ICNS,
	TGA,
	HDR,
	TIFF,
	DDS,
	UEJPEG,
	GrayscaleUEJPEG,
};

// The layout of raw pixels. RGBA and BGRA name the byte order in memory; Gray is one channel;
// RGBAF and GrayF are floating point (BitDepth 16 = half, 32 = float); BGRE is Radiance's shared-exponent 8-bit form.
enum class ERGBFormat : int8
{
	Invalid = -1,
	RGBA = 0,
	BGRA = 1,
	Gray = 2,
	RGBAF = 3,
	BGRE = 4,
	GrayF = 5,
};

// Passed as the Quality of GetCompressed; JPEG also takes 1..100 directly.
enum class EImageCompressionQuality : uint8
{
	Default = 0,
	Uncompressed = 1,
};

// Decodes one compressed image or encodes raw pixels. Feed it with SetCompressed or SetRaw, then read with GetRaw or GetCompressed.
// Every call validates its input and returns false or an empty array on anything it cannot handle; nothing crashes on hostile data.
// One wrapper serves one thread at a time; separate wrappers share nothing and may decode on different threads at once.
class IImageWrapper
{
public:
	virtual ~IImageWrapper() = default;

	// Takes a copy of the file's bytes after checking the header (signature, dimensions within the module's limits, a size the data can hold).
	virtual bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) = 0;

	// Takes a copy of raw pixels. InBytesPerRow = 0 means tightly packed rows.
	virtual bool SetRaw(const void* InRawData, int64 InRawSize, const int32 InWidth, const int32 InHeight, const ERGBFormat InFormat, const int32 InBitDepth, const int32 InBytesPerRow = 0) = 0;

	// Decodes (once) and converts to the asked layout. Supported: RGBA/BGRA 8 and 16, Gray 8 and 16, RGBAF and GrayF 16 and 32, BGRE 8.
	// Floating point to integer clamps to [0, 1] without any gamma; colour to gray uses Rec. 601 luma weights.
	// False when the result would not fit a TArray (2 GB), as a 16384 x 16384 RGBAF 32 image would not.
	virtual bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) = 0;

	// Encodes the raw pixels given by SetRaw; after SetCompressed alone returns the bytes it was given. Empty on failure or when the format cannot be written.
	virtual TArray<uint8> GetCompressed(int32 Quality = 0) = 0;

	virtual int32 GetWidth() const = 0;
	virtual int32 GetHeight() const = 0;
	// The bit depth of the source: the file's after SetCompressed, the raw data's after SetRaw.
	virtual int32 GetBitDepth() const = 0;
	// The natural raw layout of the source.
	virtual ERGBFormat GetFormat() const = 0;
	// The container format this wrapper reads and writes.
	virtual EImageFormat GetImageFormat() const = 0;
	// True when GetCompressed can write this format.
	virtual bool CanEncode() const = 0;
};
