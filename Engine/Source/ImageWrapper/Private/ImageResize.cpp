/*
 * Resizes images of four 8-bit channels by filtering each axis separately, and works out sizes
 * that fit inside a given box. For each axis a table lists which source pixels feed each
 * destination pixel and with what weights. One generic loop applies such a table twice, first from
 * bytes to a float image and then from floats to rounded bytes. Shrinking and enlarging are chosen
 * per axis, so one call may narrow an image while making it taller. The array overload allocates
 * its output and leaves the work to the pointer overload.
 */
#include "ImageResize.h"
#include "IImageWrapperModule.h"
#include "RawImage.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

namespace
{
// The source pixels one destination pixel reads along one axis, with weights summing to one.
struct FTap
{
	int32 First = 0;
	int32 Count = 0;
	// Index of the tap's first weight in the vector shared by the whole axis. An index stays valid
	// when that vector grows, where a pointer would not.
	int32 WeightOffset = 0;
};

// Both sizes must be positive. Taps come out in destination order and their weights lie back to
// back.
void BuildTaps(int32 SrcSize, int32 DstSize, std::vector<FTap>& OutTaps, std::vector<float>& OutWeights)
{
	OutTaps.resize(size_t(DstSize));
	OutWeights.clear();
	const double Scale = double(SrcSize) / double(DstSize);
	for (int32 Dst = 0; Dst < DstSize; ++Dst)
	{
		FTap& Tap = OutTaps[size_t(Dst)];
		Tap.WeightOffset = int32(OutWeights.size());
		if (Scale > 1.0)
		{
			// Box: the destination pixel covers [Start, End) of the source, partly covering the pixels at either end.
			const double Start = Dst * Scale;
			const double End = std::min(double(SrcSize), (Dst + 1) * Scale);
			Tap.First = int32(std::floor(Start));
			// An End exactly on a pixel boundary leaves out the pixel starting there: End 4.0
			// gives Last 3.
			const int32 Last = std::min(SrcSize - 1, int32(std::ceil(End)) - 1);
			for (int32 Src = Tap.First; Src <= Last; ++Src)
			{
				// Going from 5 pixels to 2, Scale is 2.5. Destination 0 takes pixels 0 to 2 with
				// weights 0.4, 0.4 and 0.2; destination 1 takes pixels 2 to 4 with 0.2, 0.4 and
				// 0.4.
				const double Covered = std::min(End, double(Src + 1)) - std::max(Start, double(Src));
				OutWeights.push_back(float(Covered / Scale));
			}
			Tap.Count = Last - Tap.First + 1;
		}
		else
		{
			// Bilinear between the centres of the two nearest source pixels; edges clamp.
			const double Centre = (Dst + 0.5) * Scale - 0.5;
			// Going from 2 pixels to 4, the centres are -0.25, 0.25, 0.75 and 1.25. The outer two
			// clamp to 0 and 1, and 0.25 mixes the pixels with weights 0.75 and 0.25.
			const double Clamped = std::clamp(Centre, 0.0, double(SrcSize - 1));
			Tap.First = int32(std::floor(Clamped));
			const double Fraction = Clamped - Tap.First;
			// A second tap is added only when it exists and carries weight, so the last pixel
			// never reads past the line. Equal sizes give one tap of weight 1 each, a plain copy.
			if (Tap.First + 1 < SrcSize && Fraction > 0.0)
			{
				OutWeights.push_back(float(1.0 - Fraction));
				OutWeights.push_back(float(Fraction));
				Tap.Count = 2;
			}
			else
			{
				OutWeights.push_back(1.0f);
				Tap.Count = 1;
			}
		}
	}
}
} // namespace

namespace
{
// Walks Lines lines of four-channel pixels, resampling each along its length with Taps. Steps and strides are in elements,
// so the same loop serves rows (step one pixel) and columns (step one row).
template <typename InType, typename OutType>
void ResampleLines(const InType* In, size_t InLineStride, size_t InStep, OutType* Out, size_t OutLineStride, size_t OutStep, int32 Lines, const std::vector<FTap>& Taps, const std::vector<float>& Weights)
{
	for (int32 Line = 0; Line < Lines; ++Line)
	{
		const InType* InLine = In + size_t(Line) * InLineStride;
		OutType* OutLine = Out + size_t(Line) * OutLineStride;
		for (size_t Index = 0; Index < Taps.size(); ++Index)
		{
			const FTap& Tap = Taps[Index];
			float Sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
			for (int32 TapIndex = 0; TapIndex < Tap.Count; ++TapIndex)
			{
				const float Weight = Weights[size_t(Tap.WeightOffset + TapIndex)];
				const InType* Pixel = InLine + size_t(Tap.First + TapIndex) * InStep;
				for (int32 Channel = 0; Channel < 4; ++Channel)
				{
					Sum[Channel] += Weight * float(Pixel[Channel]);
				}
			}
			OutType* Target = OutLine + Index * OutStep;
			for (int32 Channel = 0; Channel < 4; ++Channel)
			{
				// Floats pass on unrounded, so rounding happens once, in the final pass. Adding a
				// half before truncation rounds to nearest: 127.6 becomes 128.
				if constexpr (std::is_same_v<OutType, uint8>)
				{
					Target[Channel] = uint8(std::clamp(Sum[Channel] + 0.5f, 0.0f, 255.0f));
				}
				else
				{
					Target[Channel] = Sum[Channel];
				}
			}
		}
	}
}
} // namespace

// Rows are tightly packed on both sides, and Dst must hold DstWidth * DstHeight * 4 bytes. Src is
// read completely before Dst is first written.
bool FImageResize::ResizeBGRA8(const uint8* Src, int32 SrcWidth, int32 SrcHeight, uint8* Dst, int32 DstWidth, int32 DstHeight)
{
	using namespace ImageWrapperPrivate;
	if (Src == nullptr || Dst == nullptr || !AreDimensionsAllowed(SrcWidth, SrcHeight) || !AreDimensionsAllowed(DstWidth, DstHeight))
	{
		return false;
	}
	std::vector<FTap> ColumnTaps;
	std::vector<float> ColumnWeights;
	std::vector<FTap> RowTaps;
	std::vector<float> RowWeights;
	BuildTaps(SrcWidth, DstWidth, ColumnTaps, ColumnWeights);
	BuildTaps(SrcHeight, DstHeight, RowTaps, RowWeights);

	// Two separable passes through a float image; whichever axis goes first, the intermediate is the smaller of the two orders.
	const size_t SrcRow = size_t(SrcWidth) * 4;
	const size_t DstRow = size_t(DstWidth) * 4;
	std::vector<float> Intermediate;
	// For 1000 x 100 down to 100 x 50, width first needs 100 * 100 pixels in between and height
	// first 1000 * 50, so width goes first.
	if (size_t(DstWidth) * size_t(SrcHeight) <= size_t(SrcWidth) * size_t(DstHeight))
	{
		Intermediate.resize(DstRow * size_t(SrcHeight));
		ResampleLines(Src, SrcRow, 4, Intermediate.data(), DstRow, 4, SrcHeight, ColumnTaps, ColumnWeights);
		ResampleLines(Intermediate.data(), 4, DstRow, Dst, 4, DstRow, DstWidth, RowTaps, RowWeights);
	}
	else
	{
		Intermediate.resize(SrcRow * size_t(DstHeight));
		// Here a line is a column: neighbouring columns lie 4 elements apart, and one step along a
		// column is a whole row.
		ResampleLines(Src, 4, SrcRow, Intermediate.data(), 4, SrcRow, SrcWidth, RowTaps, RowWeights);
		ResampleLines(Intermediate.data(), SrcRow, 4, Dst, DstRow, 4, DstHeight, ColumnTaps, ColumnWeights);
	}
	return true;
}

bool FImageResize::ResizeBGRA8(const uint8* Src, int32 SrcWidth, int32 SrcHeight, int32 DstWidth, int32 DstHeight, TArray<uint8>& Out)
{
	Out.Empty();
	// The product is checked in 64 bits because the allocation below multiplies in int32.
	if (!ImageWrapperPrivate::AreDimensionsAllowed(DstWidth, DstHeight) || int64(DstWidth) * DstHeight * 4 > int64(0x7FFFFFFF))
	{
		return false;
	}
	Out.SetNumUninitialized(DstWidth * DstHeight * 4);
	if (!ResizeBGRA8(Src, SrcWidth, SrcHeight, Out.GetData(), DstWidth, DstHeight))
	{
		Out.Empty();
		return false;
	}
	return true;
}

// Keeps the aspect ratio and never enlarges; sizes below one count as one.
void FImageResize::FitWithin(int32 SrcWidth, int32 SrcHeight, int32 MaxWidth, int32 MaxHeight, int32& OutWidth, int32& OutHeight)
{
	SrcWidth = std::max(SrcWidth, 1);
	SrcHeight = std::max(SrcHeight, 1);
	MaxWidth = std::max(MaxWidth, 1);
	MaxHeight = std::max(MaxHeight, 1);
	if (SrcWidth <= MaxWidth && SrcHeight <= MaxHeight)
	{
		OutWidth = SrcWidth;
		OutHeight = SrcHeight;
		return;
	}
	const double Scale = std::min(double(MaxWidth) / SrcWidth, double(MaxHeight) / SrcHeight);
	// A very thin image could round to nothing: 10000 x 10 within 100 x 100 scales by 0.01, and
	// the height of 0.1 is raised to 1.
	OutWidth = std::clamp(int32(std::lround(SrcWidth * Scale)), 1, MaxWidth);
	OutHeight = std::clamp(int32(std::lround(SrcHeight * Scale)), 1, MaxHeight);
}
