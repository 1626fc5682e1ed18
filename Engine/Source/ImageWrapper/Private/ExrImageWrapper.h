#pragma once

#include "CoreMinimal.h"
#include "ImageWrapperBase.h"

// OpenEXR scanline files through tinyexr: the R, G, B and A (or Y) channels decode to RGBAF 32 (GrayF 32 for Y alone).
// Tiled, multi-part and deep files are refused. Writes half (BitDepth 16 sources) or float RGBA with ZIP compression.
class FExrImageWrapper : public FImageWrapperBase
{
public:
	virtual EImageFormat GetImageFormat() const override { return EImageFormat::EXR; }
	virtual bool CanEncode() const override { return true; }

protected:
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) override;
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) override;
	virtual bool Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData) override;
};
