#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"

// Resamples 8-bit four-channel images (BGRA, RGBA or FColor arrays, the channel order does not matter).
// Shrinking averages every source pixel the destination pixel covers (a box filter with fractional edges), so thin
// lines do not vanish from thumbnails; enlarging interpolates bilinearly between pixel centres.
class FImageResize
{
public:
	// Resizes tightly packed Src (SrcWidth * SrcHeight * 4 bytes) into Out (DstWidth * DstHeight * 4 bytes).
	// False, with Out emptied, when a size is not positive or over the module's limits, or Src is null.
	static bool ResizeBGRA8(const uint8* Src, int32 SrcWidth, int32 SrcHeight, int32 DstWidth, int32 DstHeight, TArray<uint8>& Out);

	// The same on raw buffers the caller owns; Dst must hold DstWidth * DstHeight * 4 bytes and must not overlap Src.
	static bool ResizeBGRA8(const uint8* Src, int32 SrcWidth, int32 SrcHeight, uint8* Dst, int32 DstWidth, int32 DstHeight);

	// For arrays of four-byte colours such as FColor, in the argument order of FImageUtils::ImageResize. Src must hold SrcWidth * SrcHeight entries.
	template <typename ColorType>
	static bool ResizeColors(int32 SrcWidth, int32 SrcHeight, const TArray<ColorType>& Src, int32 DstWidth, int32 DstHeight, TArray<ColorType>& Dst)
	{
		static_assert(sizeof(ColorType) == 4, "ResizeColors takes four 8-bit channels per pixel");
		Dst.Empty();
		if (SrcWidth <= 0 || SrcHeight <= 0 || int64(Src.Num()) != int64(SrcWidth) * SrcHeight || DstWidth <= 0 || DstHeight <= 0 || int64(DstWidth) * DstHeight > int64(0x1FFFFFFF))
		{
			return false;
		}
		Dst.SetNumUninitialized(DstWidth * DstHeight);
		if (!ResizeBGRA8(reinterpret_cast<const uint8*>(Src.GetData()), SrcWidth, SrcHeight, reinterpret_cast<uint8*>(Dst.GetData()), DstWidth, DstHeight))
		{
			Dst.Empty();
			return false;
		}
		return true;
	}

	// Largest size with the source's aspect ratio that fits MaxWidth x MaxHeight (never enlarges; never below 1 x 1).
	static void FitWithin(int32 SrcWidth, int32 SrcHeight, int32 MaxWidth, int32 MaxHeight, int32& OutWidth, int32& OutHeight);
};
