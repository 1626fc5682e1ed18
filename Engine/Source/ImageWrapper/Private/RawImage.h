#pragma once

#include "CoreMinimal.h"
#include "IImageWrapper.h"

#include <vector>

// Pixels in one of the layouts GetRaw serves, held in a standard vector so a decoded image is not bound to TArray's int32 size.
struct FRawImage
{
	int32 Width = 0;
	int32 Height = 0;
	ERGBFormat Format = ERGBFormat::Invalid;
	int32 BitDepth = 0;
	std::vector<uint8> Pixels;

	bool IsValid() const;
	void Reset();
};

namespace ImageWrapperPrivate
{
// Bytes per pixel of a supported layout, 0 for any other combination.
int32 GetBytesPerPixel(ERGBFormat Format, int32 BitDepth);

// Width * Height * bytes per pixel, or -1 when the layout is unsupported or the size is outside the module's limits.
int64 GetRawSize(int32 Width, int32 Height, ERGBFormat Format, int32 BitDepth);

// True when the dimensions are positive and within FImageWrapperLimits.
bool AreDimensionsAllowed(int64 Width, int64 Height);

// Converts every pixel of Src into Dst, which holds GetRawSize(Src.Width, Src.Height, DstFormat, DstBitDepth) bytes.
bool ConvertPixels(const FRawImage& Src, ERGBFormat DstFormat, int32 DstBitDepth, uint8* Dst);

// Src converted into a new image of the given layout.
bool ConvertImage(const FRawImage& Src, ERGBFormat DstFormat, int32 DstBitDepth, FRawImage& Out);

// Radiance shared-exponent pixels, in the file's R, G, B, E order.
void RgbeToFloat(const uint8* Rgbe, float& OutR, float& OutG, float& OutB);
void FloatToRgbe(float R, float G, float B, uint8* OutRgbe);
} // namespace ImageWrapperPrivate
