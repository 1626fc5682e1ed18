#pragma once

#include "CoreMinimal.h"
#include "ImageWrapperBase.h"

// PNG through libpng: every colour type and bit depth decodes to RGBA or Gray at 8 or 16 bits (palettes and
// transparency chunks expand to RGBA); writes 8- and 16-bit RGBA and Gray.
class FPngImageWrapper : public FImageWrapperBase
{
public:
	virtual EImageFormat GetImageFormat() const override { return EImageFormat::PNG; }
	virtual bool CanEncode() const override { return true; }

protected:
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) override;
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) override;
	virtual bool Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData) override;
};
