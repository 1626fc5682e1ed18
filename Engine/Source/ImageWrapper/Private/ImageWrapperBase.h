#pragma once

#include "CoreMinimal.h"
#include "IImageWrapper.h"
#include "Logging/LogMacros.h"
#include "RawImage.h"

#include <vector>

// Refusals and library messages are Verbose: probing unknown data is normal, and callers log failures with their own context.
DECLARE_LOG_CATEGORY_EXTERN(LogImageWrapper, Log, All);

// What a format reads from a header without decoding pixels.
struct FImageHeaderInfo
{
	int32 Width = 0;
	int32 Height = 0;
	ERGBFormat Format = ERGBFormat::Invalid;
	int32 BitDepth = 0;
};

// The state and the conversions every format shares. A format supplies header validation, decoding into its natural
// layout and, where it can write, encoding; the base keeps the copies, caches the decoded pixels and converts.
class FImageWrapperBase : public IImageWrapper
{
public:
	virtual bool SetCompressed(const void* InCompressedData, int64 InCompressedSize) override;
	virtual bool SetRaw(const void* InRawData, int64 InRawSize, const int32 InWidth, const int32 InHeight, const ERGBFormat InFormat, const int32 InBitDepth, const int32 InBytesPerRow = 0) override;
	virtual bool GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData) override;
	virtual TArray<uint8> GetCompressed(int32 Quality = 0) override;

	virtual int32 GetWidth() const override { return Header.Width; }
	virtual int32 GetHeight() const override { return Header.Height; }
	virtual int32 GetBitDepth() const override { return Header.BitDepth; }
	virtual ERGBFormat GetFormat() const override { return Header.Format; }
	virtual bool CanEncode() const override { return false; }

protected:
	// Checks the signature, dimensions (FImageWrapperLimits) and that the data can hold what the header claims. No pixel work.
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) = 0;

	// Decodes the whole image into its natural layout. Called only on data ParseHeader accepted; must still fail cleanly on corrupt pixel data.
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) = 0;

	// Encodes Image (in whatever layout it was given; convert as needed). Only called when CanEncode() is true.
	virtual bool Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData) { return false; }

private:
	void Reset();
	bool EnsureDecoded();

	FImageHeaderInfo Header;
	std::vector<uint8> CompressedData;
	FRawImage Raw;
	bool bDecodeFailed = false;
	bool bRawFromCaller = false;
};

namespace ImageWrapperPrivate
{
// Deflate, RLE and the like cannot expand their input more than about a thousandfold; a header claiming more raw bytes
// than that from the data it has is forged, and is refused before anything is allocated for it.
bool IsPlausibleExpansion(int64 RawBytes, int64 CompressedBytes, int64 MaxRatio);

// Passes a decoding library's own error text to the log.
void LogLibraryMessage(const TCHAR* Library, const char* Message);

uint16 ReadBigEndian16(const uint8* Data);
uint32 ReadBigEndian32(const uint8* Data);
uint16 ReadLittleEndian16(const uint8* Data);
uint32 ReadLittleEndian32(const uint8* Data);
} // namespace ImageWrapperPrivate
