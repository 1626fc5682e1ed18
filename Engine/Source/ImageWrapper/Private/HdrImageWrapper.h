#pragma once

#include "CoreMinimal.h"
#include "ImageWrapperBase.h"

// Radiance RGBE (.hdr): flat and run-length scanlines in any of the eight scan orientations; decodes to BGRE 8, which GetRaw
// turns into RGBAF. Writes top-to-bottom scanlines (run-length where the width allows) from any raw layout.
class FHdrImageWrapper : public FImageWrapperBase
{
public:
	virtual EImageFormat GetImageFormat() const override { return EImageFormat::HDR; }
	virtual bool CanEncode() const override { return true; }

protected:
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) override;
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) override;
	virtual bool Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData) override;
};
