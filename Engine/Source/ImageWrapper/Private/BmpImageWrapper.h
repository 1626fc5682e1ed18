#pragma once

#include "CoreMinimal.h"
#include "ImageWrapperBase.h"

// Windows bitmaps: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with bit-field masks, bottom-up or top-down.
// Run-length compressed bitmaps are refused. Decodes to RGBA 8. Read only.
class FBmpImageWrapper : public FImageWrapperBase
{
public:
	virtual EImageFormat GetImageFormat() const override { return EImageFormat::BMP; }

protected:
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) override;
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) override;
};

// Truevision TGA: colour-mapped, true-colour and gray, raw or run-length. Has no signature, so it is only read when asked for
// by name. Decodes to RGBA 8. Read only.
class FTgaImageWrapper : public FImageWrapperBase
{
public:
	virtual EImageFormat GetImageFormat() const override { return EImageFormat::TGA; }

protected:
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) override;
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) override;
};
