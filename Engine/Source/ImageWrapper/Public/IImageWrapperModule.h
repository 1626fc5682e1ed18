#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Templates/SharedPointer.h"
#include "IImageWrapper.h"

// Limits every decoder enforces before it allocates: a forged header cannot make the module reserve more than these allow.
struct FImageWrapperLimits
{
	static constexpr int32 MaxDimension = 16384;
	static constexpr int64 MaxPixelCount = int64(1) << 28;
};

// Creates image wrappers and recognises formats. There is no module manager dependency: reach the one instance through
// IImageWrapperModule::Get() (the module manager, once it exists, may hand out the same object for FName("ImageWrapper")).
class IImageWrapperModule
{
public:
	virtual ~IImageWrapperModule() = default;

	static IImageWrapperModule& Get();

	// A wrapper for the format, or null when the module cannot read it (ICO, ICNS, TIFF, DDS, UEJPEG, GrayscaleUEJPEG).
	// PNG, JPEG, GrayscaleJPEG, HDR and EXR also write; BMP and TGA are read only.
	virtual TSharedPtr<IImageWrapper> CreateImageWrapper(const EImageFormat InFormat) = 0;

	// Recognises the format by its signature bytes. TGA has no signature and is never returned.
	virtual EImageFormat DetectImageFormat(const void* InCompressedData, int64 InCompressedSize) = 0;

	// Detects the format, decodes and converts in one call. False on anything unreadable.
	virtual bool DecompressImage(const void* InCompressedData, int64 InCompressedSize, ERGBFormat InFormat, int32 InBitDepth, TArray<uint8>& OutRawData, int32& OutWidth, int32& OutHeight) = 0;

	// Encodes raw pixels into the format. False when the format cannot be written or the raw data is inconsistent.
	virtual bool CompressImage(TArray<uint8>& OutCompressedData, EImageFormat InFormat, const void* InRawData, int64 InRawSize, int32 InWidth, int32 InHeight, ERGBFormat InRGBFormat, int32 InBitDepth, int32 Quality = 0) = 0;

	// The format for a file extension with or without the dot, case-insensitive ("png", ".JPG"); Invalid when unknown.
	virtual EImageFormat GetImageFormatFromExtension(const TCHAR* InExtension) = 0;

	// The usual extension without the dot ("png"), empty for Invalid.
	virtual const TCHAR* GetExtension(EImageFormat InFormat) = 0;
};
