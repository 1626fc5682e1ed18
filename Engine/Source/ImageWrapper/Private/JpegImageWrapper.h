#pragma once

#include "CoreMinimal.h"
#include "ImageWrapperBase.h"

// JPEG through libjpeg-turbo: colour files decode to RGBA 8, one-channel files to Gray 8 (CMYK and YCCK files convert to RGBA).
// Writes 8-bit colour or gray with a quality of 2..100 (0, Default, means 85; 1, Uncompressed, means 100). The grayscale variant writes one channel whatever it is given.
class FJpegImageWrapper : public FImageWrapperBase
{
public:
	explicit FJpegImageWrapper(bool bInGrayscale = false)
		: bGrayscale(bInGrayscale)
	{
	}

	virtual EImageFormat GetImageFormat() const override { return bGrayscale ? EImageFormat::GrayscaleJPEG : EImageFormat::JPEG; }
	virtual bool CanEncode() const override { return true; }

protected:
	virtual bool ParseHeader(const uint8* Data, int64 Size, FImageHeaderInfo& OutHeader) override;
	virtual bool Decode(const uint8* Data, int64 Size, const FImageHeaderInfo& InHeader, FRawImage& OutImage) override;
	virtual bool Encode(const FRawImage& Image, int32 Quality, std::vector<uint8>& OutData) override;

private:
	bool bGrayscale;
};
