#pragma once

#include "CoreMinimal.h"

/** Helpers on images held as arrays of 8-bit colours. */
class FImageUtils
{
public:
	/**
	 * Resamples Src (SrcWidth x SrcHeight) into Dst (DstWidth x DstHeight). With bLinearSpace the bytes are averaged as
	 * they are (shrinking averages every source pixel a destination pixel covers, enlarging interpolates); otherwise
	 * they are taken as gamma-encoded and each destination pixel is the mean light of the whole source pixels it
	 * covers. bForceOpaqueOutput gives every pixel alpha 255. Dst is left empty when a size is not positive or Src
	 * does not hold SrcWidth x SrcHeight pixels.
	 */
	static void ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth, int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace,
							bool bForceOpaqueOutput);
};
