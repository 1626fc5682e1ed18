/*
 * Resizes a colour image through FImageResize when linear space is asked for, and otherwise by
 * averaging decoded sRGB pixels, then makes the result opaque on request.
 */
#include "ImageUtils.h"

#include "ImageResize.h"

namespace
{
/** Mean light of the whole source pixels under each destination pixel, decoded from and encoded back to sRGB. */
void ResizeGammaEncoded(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& Src, int32 DstWidth, int32 DstHeight, TArray<FColor>& Dst)
{
	Dst.SetNumUninitialized(DstWidth * DstHeight);
	for (int32 Y = 0; Y < DstHeight; ++Y)
	{
		const int32 Y0 = int32(int64(Y) * SrcHeight / DstHeight);
		// The rows from Y0 up to, but not including, Y1 are averaged: 5 rows shrunk to 2 give 0-1
		// and 2-4. When enlarging, both ends can round to the same row, and the Max keeps one row
		// so that Count is never zero.
		const int32 Y1 = FMath::Max(int32(int64(Y + 1) * SrcHeight / DstHeight), Y0 + 1);
		for (int32 X = 0; X < DstWidth; ++X)
		{
			const int32 X0 = int32(int64(X) * SrcWidth / DstWidth);
			const int32 X1 = FMath::Max(int32(int64(X + 1) * SrcWidth / DstWidth), X0 + 1);
			FLinearColor Sum(0, 0, 0, 0);
			for (int32 SY = Y0; SY < Y1; ++SY)
			{
				for (int32 SX = X0; SX < X1; ++SX)
				{
					Sum += FLinearColor(Src[SY * SrcWidth + SX]);
				}
			}
			const float Count = float((Y1 - Y0) * (X1 - X0));
			Dst[Y * DstWidth + X] = FLinearColor(Sum.R / Count, Sum.G / Count, Sum.B / Count, Sum.A / Count).ToFColor(true);
		}
	}
}
} // namespace

void FImageUtils::ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth, int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace,
							  bool bForceOpaqueOutput)
{
	// Emptied before the source is read, so SrcData and DstData must be different arrays. Unusable
	// sizes leave it empty.
	DstData.Empty();
	if (SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0 || int64(SrcData.Num()) != int64(SrcWidth) * SrcHeight ||
		int64(DstWidth) * DstHeight > int64(0x1FFFFFFF))
	{
		return;
	}
	if (bLinearSpace)
	{
		if (!FImageResize::ResizeColors(SrcWidth, SrcHeight, SrcData, DstWidth, DstHeight, DstData))
		{
			return;
		}
	}
	else
	{
		ResizeGammaEncoded(SrcWidth, SrcHeight, SrcData, DstWidth, DstHeight, DstData);
	}
	if (bForceOpaqueOutput)
	{
		for (FColor& Pixel : DstData)
		{
			Pixel.A = 255;
		}
	}
}
