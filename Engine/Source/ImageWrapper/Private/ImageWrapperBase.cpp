/*
 * Holds one image for a format wrapper, either as compressed bytes or as raw pixels, and produces
 * the other form on request. SetCompressed checks the header and keeps a copy; the pixels are
 * decoded at the first GetRaw and cached for later calls. SetRaw stores packed pixels, which
 * GetCompressed encodes anew each time it is called. Both setters begin by clearing the previous
 * image, so a failed one leaves the wrapper empty. Exceptions thrown while copying compressed
 * input, allocating raw storage, decoding or encoding become failure results.
 */
#include "ImageWrapperBase.h"
#include "Containers/StringConv.h"
#include "IImageWrapperModule.h"

#include <cstring>

DEFINE_LOG_CATEGORY(LogImageWrapper);

bool FImageWrapperBase::SetCompressed(const void* InCompressedData, int64 InCompressedSize)
{
	Reset();
	if (InCompressedData == nullptr || InCompressedSize <= 0)
	{
		return false;
	}
	const uint8* Bytes = static_cast<const uint8*>(InCompressedData);
	FImageHeaderInfo Parsed;
	if (!ParseHeader(Bytes, InCompressedSize, Parsed) || !ImageWrapperPrivate::AreDimensionsAllowed(Parsed.Width, Parsed.Height))
	{
		UE_LOG(LogImageWrapper, Verbose, TEXT("Refused %d bytes as %s: bad signature or header, size over the limits, or less data than the header claims"), InCompressedSize, IImageWrapperModule::Get().GetExtension(GetImageFormat()));
		return false;
	}
	try
	{
		CompressedData.assign(Bytes, Bytes + InCompressedSize);
	}
	catch (...)
	{
		Reset();
		return false;
	}
	// Set only after the copy succeeded, so the reported size is never that of an image which
	// could not be stored.
	Header = Parsed;
	return true;
}

bool FImageWrapperBase::SetRaw(const void* InRawData, int64 InRawSize, const int32 InWidth, const int32 InHeight, const ERGBFormat InFormat, const int32 InBitDepth, const int32 InBytesPerRow)
{
	Reset();
	const int64 PackedSize = ImageWrapperPrivate::GetRawSize(InWidth, InHeight, InFormat, InBitDepth);
	if (InRawData == nullptr || PackedSize <= 0)
	{
		return false;
	}
	const int64 PackedRow = PackedSize / InHeight;
	// Zero means packed rows. With 3 rows of 12 bytes and a stride of 16, the input needs 16 * 2 +
	// 12 = 44 bytes. A negative stride fails the check below.
	const int64 Stride = (InBytesPerRow == 0) ? PackedRow : InBytesPerRow;
	// The last row need not be padded out to the full stride.
	if (Stride < PackedRow || InRawSize < Stride * (InHeight - 1) + PackedRow)
	{
		return false;
	}
	Raw.Width = InWidth;
	Raw.Height = InHeight;
	Raw.Format = InFormat;
	Raw.BitDepth = InBitDepth;
	try
	{
		Raw.Pixels.resize(size_t(PackedSize));
	}
	catch (...)
	{
		Reset();
		return false;
	}
	const uint8* Source = static_cast<const uint8*>(InRawData);
	for (int32 Row = 0; Row < InHeight; ++Row)
	{
		std::memcpy(Raw.Pixels.data() + Row * PackedRow, Source + Row * Stride, size_t(PackedRow));
	}
	Header.Width = InWidth;
	Header.Height = InHeight;
	Header.Format = InFormat;
	Header.BitDepth = InBitDepth;
	// Tells GetCompressed to encode Raw; without it, pixels that were merely decoded would look
	// the same as these.
	bRawFromCaller = true;
	return true;
}

// Converts from the cached pixels, so one image can be fetched in several layouts while being
// decoded once. OutRawData is left empty on failure.
bool FImageWrapperBase::GetRaw(const ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData)
{
	OutRawData.Empty();
	if (!EnsureDecoded())
	{
		return false;
	}
	const int64 Size = ImageWrapperPrivate::GetRawSize(Raw.Width, Raw.Height, InFormat, InBitDepth);
	// TArray counts in int32; larger images would need a 64-bit array.
	if (Size <= 0 || Size > int64(0x7FFFFFFF))
	{
		return false;
	}
	OutRawData.SetNumUninitialized(int32(Size));
	if (!ImageWrapperPrivate::ConvertPixels(Raw, InFormat, InBitDepth, OutRawData.GetData()))
	{
		OutRawData.Empty();
		return false;
	}
	return true;
}

// Bytes given to SetCompressed come back unchanged and Quality is ignored for them. An empty array
// is the only sign of failure.
TArray<uint8> FImageWrapperBase::GetCompressed(int32 Quality)
{
	TArray<uint8> Result;
	const std::vector<uint8>* Source = &CompressedData;
	std::vector<uint8> Encoded;
	if (bRawFromCaller)
	{
		bool bEncoded = false;
		try
		{
			// The order matters: Encode may run only when the format can write and the pixels are
			// valid.
			bEncoded = CanEncode() && Raw.IsValid() && Encode(Raw, Quality, Encoded);
		}
		catch (...)
		{
			bEncoded = false;
		}
		if (!bEncoded)
		{
			return Result;
		}
		Source = &Encoded;
	}
	if (Source->empty() || Source->size() > size_t(0x7FFFFFFF))
	{
		return Result;
	}
	Result.SetNumUninitialized(int32(Source->size()));
	std::memcpy(Result.GetData(), Source->data(), Source->size());
	return Result;
}

void FImageWrapperBase::Reset()
{
	Header = FImageHeaderInfo();
	CompressedData.clear();
	// Clearing alone keeps the capacity; this asks for the memory back.
	CompressedData.shrink_to_fit();
	Raw.Reset();
	bDecodeFailed = false;
	bRawFromCaller = false;
}

// Pixels from SetRaw pass the first test, so only compressed input reaches Decode.
bool FImageWrapperBase::EnsureDecoded()
{
	if (Raw.IsValid())
	{
		return true;
	}
	if (bDecodeFailed || CompressedData.empty())
	{
		return false;
	}
	// Decoding into a local keeps a half-filled image out of Raw.
	FRawImage Decoded;
	bool bDecoded = false;
	try
	{
		bDecoded = Decode(CompressedData.data(), int64(CompressedData.size()), Header, Decoded);
	}
	catch (...)
	{
		// Out of memory for a large image is a failed decode, not a reason to unwind through the caller.
		Decoded.Reset();
	}
	// The getters report Header's size while GetRaw sizes its output from Raw, so the two must
	// agree.
	if (!bDecoded || !Decoded.IsValid() || Decoded.Width != Header.Width || Decoded.Height != Header.Height)
	{
		// A corrupt image stays corrupt; do not pay for decoding it again on every GetRaw.
		bDecodeFailed = true;
		UE_LOG(LogImageWrapper, Verbose, TEXT("Could not decode the %d x %d %s image: its pixel data is damaged or incomplete"), Header.Width, Header.Height, IImageWrapperModule::Get().GetExtension(GetImageFormat()));
		return false;
	}
	Raw = std::move(Decoded);
	return true;
}

namespace ImageWrapperPrivate
{
bool IsPlausibleExpansion(int64 RawBytes, int64 CompressedBytes, int64 MaxRatio)
{
	if (RawBytes < 0 || CompressedBytes < 0)
	{
		return false;
	}
	// Headers and tables cost a little even for the tiniest image.
	constexpr int64 Slack = 4096;
	// At a MaxRatio of 1000, 100 compressed bytes may claim up to 104096 raw bytes.
	return RawBytes <= CompressedBytes * MaxRatio + Slack;
}

void LogLibraryMessage(const TCHAR* Library, const char* Message)
{
	UE_LOG(LogImageWrapper, Verbose, TEXT("%s: %s"), Library, *UTF8ToFString(Message ? Message : ""));
}

// Building the value from single bytes works at any alignment and on any host byte order. The
// caller must have checked that enough bytes remain. Bytes 01 02 give 258 here and 513 in the
// little-endian reader.
uint16 ReadBigEndian16(const uint8* Data)
{
	return uint16((uint16(Data[0]) << 8) | Data[1]);
}

uint32 ReadBigEndian32(const uint8* Data)
{
	// Each byte is widened to unsigned first, since shifting a promoted signed int by 24 could
	// reach the sign bit.
	return (uint32(Data[0]) << 24) | (uint32(Data[1]) << 16) | (uint32(Data[2]) << 8) | uint32(Data[3]);
}

uint16 ReadLittleEndian16(const uint8* Data)
{
	return uint16(Data[0] | (uint16(Data[1]) << 8));
}

uint32 ReadLittleEndian32(const uint8* Data)
{
	return uint32(Data[0]) | (uint32(Data[1]) << 8) | (uint32(Data[2]) << 16) | (uint32(Data[3]) << 24);
}
} // namespace ImageWrapperPrivate
