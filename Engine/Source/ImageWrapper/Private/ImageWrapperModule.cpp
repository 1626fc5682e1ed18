/*
 * Chooses the wrapper class for an image format, recognises formats by leading bytes or file
 * extension, and offers one-call decoding and encoding. Decoding goes through detection, creation,
 * SetCompressed and GetRaw; encoding goes through creation, SetRaw and GetCompressed. More formats
 * are recognised than can be opened, so a valid format may still yield a null wrapper. The module
 * keeps no image data: each image lives in a wrapper of its own.
 */
#include "IImageWrapperModule.h"
#include "BmpImageWrapper.h"
#include "ExrImageWrapper.h"
#include "HdrImageWrapper.h"
#include "JpegImageWrapper.h"
#include "PngImageWrapper.h"

#include <cstring>

namespace
{
// The length is compared first, so data shorter than the signature is never read past its end.
bool StartsWith(const uint8* Data, int64 Size, const void* Signature, int64 SignatureSize)
{
	return Size >= SignatureSize && std::memcmp(Data, Signature, size_t(SignatureSize)) == 0;
}

// Folds only A to Z, independent of the locale.
char ToLowerAscii(TCHAR Character)
{
	return (Character >= u'A' && Character <= u'Z') ? char(Character - u'A' + 'a') : char(Character);
}

struct FExtensionEntry
{
	const char* Extension;
	EImageFormat Format;
};

// Extensions must be lower case and at most seven characters, or the lookup below cannot match
// them. Several may share a format.
const FExtensionEntry ExtensionTable[] = {
	{"png", EImageFormat::PNG},
	{"jpg", EImageFormat::JPEG},
	{"jpeg", EImageFormat::JPEG},
	{"bmp", EImageFormat::BMP},
	{"ico", EImageFormat::ICO},
	{"exr", EImageFormat::EXR},
	{"icns", EImageFormat::ICNS},
	{"tga", EImageFormat::TGA},
	{"hdr", EImageFormat::HDR},
	{"tif", EImageFormat::TIFF},
	{"tiff", EImageFormat::TIFF},
	{"dds", EImageFormat::DDS},
};

class FImageWrapperModule : public IImageWrapperModule
{
public:
	// Every successful call makes a fresh wrapper, so images do not share state. Callers must test
	// the result, because formats such as ICO, TIFF and DDS end in the null default.
	virtual TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) override
	{
		switch (InFormat)
		{
		case EImageFormat::PNG:
			return TSharedPtr<IImageWrapper>(new FPngImageWrapper());
		case EImageFormat::JPEG:
			return TSharedPtr<IImageWrapper>(new FJpegImageWrapper(false));
		case EImageFormat::GrayscaleJPEG:
			// The flag matters when encoding, where colour input is turned gray first. Decoding
			// follows the component count in the file.
			return TSharedPtr<IImageWrapper>(new FJpegImageWrapper(true));
		case EImageFormat::BMP:
			return TSharedPtr<IImageWrapper>(new FBmpImageWrapper());
		case EImageFormat::TGA:
			return TSharedPtr<IImageWrapper>(new FTgaImageWrapper());
		case EImageFormat::HDR:
			return TSharedPtr<IImageWrapper>(new FHdrImageWrapper());
		case EImageFormat::EXR:
			return TSharedPtr<IImageWrapper>(new FExrImageWrapper());
		default:
			return TSharedPtr<IImageWrapper>();
		}
	}

	// Looks only at the leading bytes and the size, so a match does not promise that the header
	// will parse. TGA has no signature at its start and is never reported; such data needs a
	// wrapper created for TGA explicitly.
	virtual EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) override
	{
		if (InCompressedData == nullptr || InCompressedSize <= 0)
		{
			return EImageFormat::Invalid;
		}
		const uint8* Data = static_cast<const uint8*>(InCompressedData);
		const int64 Size = InCompressedSize;
		static const uint8 Png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
		static const uint8 Jpeg[] = {0xFF, 0xD8, 0xFF};
		static const uint8 Exr[] = {0x76, 0x2F, 0x31, 0x01};
		static const uint8 Ico[] = {0x00, 0x00, 0x01, 0x00};
		// TIFF stores the number 42 after its byte order mark, in that same order, hence the two
		// forms.
		static const uint8 TiffLittle[] = {'I', 'I', 0x2A, 0x00};
		static const uint8 TiffBig[] = {'M', 'M', 0x00, 0x2A};
		if (StartsWith(Data, Size, Png, sizeof(Png)))
		{
			return EImageFormat::PNG;
		}
		if (StartsWith(Data, Size, Jpeg, sizeof(Jpeg)))
		{
			return EImageFormat::JPEG;
		}
		// "BM" alone matches too much text; a bitmap also has its file and info headers.
		if (Size >= 26 && Data[0] == 'B' && Data[1] == 'M')
		{
			return EImageFormat::BMP;
		}
		if (StartsWith(Data, Size, Exr, sizeof(Exr)))
		{
			return EImageFormat::EXR;
		}
		// The lengths 10 and 6 leave out the terminating zero of each literal.
		if (StartsWith(Data, Size, "#?RADIANCE", 10) || StartsWith(Data, Size, "#?RGBE", 6))
		{
			return EImageFormat::HDR;
		}
		if (StartsWith(Data, Size, "icns", 4))
		{
			return EImageFormat::ICNS;
		}
		// An icon's directory header takes 6 bytes, two more than the signature compared here.
		if (StartsWith(Data, Size, Ico, sizeof(Ico)) && Size >= 6)
		{
			return EImageFormat::ICO;
		}
		if (StartsWith(Data, Size, TiffLittle, sizeof(TiffLittle)) || StartsWith(Data, Size, TiffBig, sizeof(TiffBig)))
		{
			return EImageFormat::TIFF;
		}
		if (StartsWith(Data, Size, "DDS ", 4))
		{
			return EImageFormat::DDS;
		}
		return EImageFormat::Invalid;
	}

	virtual bool DecompressImage(const void* InCompressedData, int64 InCompressedSize, ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData, int32& OutWidth, int32& OutHeight) override
	{
		OutRawData.Empty();
		OutWidth = 0;
		OutHeight = 0;
		TSharedPtr<IImageWrapper> Wrapper = CreateImageWrapper(DetectImageFormat(InCompressedData, InCompressedSize));
		// Each step relies on the one before it, and the first failure stops the chain. Undetected
		// data arrives here as a null wrapper.
		if (!Wrapper.IsValid() || !Wrapper->SetCompressed(InCompressedData, InCompressedSize) || !Wrapper->GetRaw(InFormat, InBitDepth, OutRawData))
		{
			return false;
		}
		// Written only after success, so a failed call leaves both sizes at zero.
		OutWidth = Wrapper->GetWidth();
		OutHeight = Wrapper->GetHeight();
		return true;
	}

	virtual bool CompressImage(TArray<uint8>& OutCompressedData, EImageFormat InFormat, const void* InRawData, int64 InRawSize, int32 InWidth, int32 InHeight, ERGBFormat InRGBFormat, int32 InBitDepth, int32 Quality) override
	{
		OutCompressedData.Empty();
		TSharedPtr<IImageWrapper> Wrapper = CreateImageWrapper(InFormat);
		// CanEncode is asked before SetRaw, which saves copying the pixels for a format that
		// cannot write. No stride is passed, so the input rows must be packed.
		if (!Wrapper.IsValid() || !Wrapper->CanEncode() || !Wrapper->SetRaw(InRawData, InRawSize, InWidth, InHeight, InRGBFormat, InBitDepth))
		{
			return false;
		}
		OutCompressedData = Wrapper->GetCompressed(Quality);
		// GetCompressed has no error result, so an empty array stands for failure.
		return OutCompressedData.Num() > 0;
	}

	// Accepts any letter case and one optional leading dot: ".JPG" becomes "jpg" and gives JPEG.
	virtual EImageFormat GetImageFormatFromExtension(const TCHAR* InExtension) override
	{
		if (InExtension == nullptr)
		{
			return EImageFormat::Invalid;
		}
		if (*InExtension == u'.')
		{
			++InExtension;
		}
		char Lower[8] = {};
		int32 Length = 0;
		for (; InExtension[Length] != 0; ++Length)
		{
			// Leaves room for seven characters and the zero that strcmp needs, which the
			// initialised buffer already holds. Longer names match no entry and are refused here.
			if (Length >= int32(sizeof(Lower)) - 1)
			{
				return EImageFormat::Invalid;
			}
			Lower[Length] = ToLowerAscii(InExtension[Length]);
		}
		for (const FExtensionEntry& Entry : ExtensionTable)
		{
			if (std::strcmp(Entry.Extension, Lower) == 0)
			{
				return Entry.Format;
			}
		}
		return EImageFormat::Invalid;
	}

	// Returns a literal without a dot that stays valid for the whole run, and an empty string
	// rather than null for other formats, so callers may read the first character untested. The
	// mapping is not an exact inverse of the lookup: "tif" comes back as "tiff".
	virtual const TCHAR* GetExtension(EImageFormat InFormat) override
	{
		switch (InFormat)
		{
		case EImageFormat::PNG:
			return TEXT("png");
		case EImageFormat::JPEG:
		case EImageFormat::GrayscaleJPEG:
		case EImageFormat::UEJPEG:
		case EImageFormat::GrayscaleUEJPEG:
			return TEXT("jpg");
		case EImageFormat::BMP:
			return TEXT("bmp");
		case EImageFormat::ICO:
			return TEXT("ico");
		case EImageFormat::EXR:
			return TEXT("exr");
		case EImageFormat::ICNS:
			return TEXT("icns");
		case EImageFormat::TGA:
			return TEXT("tga");
		case EImageFormat::HDR:
			return TEXT("hdr");
		case EImageFormat::TIFF:
			return TEXT("tiff");
		case EImageFormat::DDS:
			return TEXT("dds");
		default:
			return TEXT("");
		}
	}
};
} // namespace

IImageWrapperModule& IImageWrapperModule::Get()
{
	// Stateless, so one function-local instance serves every thread.
	static FImageWrapperModule Module;
	// C++ constructs a function-local static once, even when several threads make the first call
	// together.
	return Module;
}
