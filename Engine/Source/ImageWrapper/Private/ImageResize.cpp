#include "ImageResize.h"
#include "IImageWrapperModule.h"
#include "RawImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
	// The source pixels one destination pixel reads along one axis, with weights summing to one.
	struct FTap
	{
		int32 First = 0;
		int32 Count = 0;
		int32 WeightOffset = 0;
	};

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
				const int32 Last = std::min(SrcSize - 1, int32(std::ceil(End)) - 1);
				for (int32 Src = Tap.First; Src <= Last; ++Src)
				{
					const double Covered = std::min(End, double(Src + 1)) - std::max(Start, double(Src));
					OutWeights.push_back(float(Covered / Scale));
				}
				Tap.Count = Last - Tap.First + 1;
			}
			else
			{
				// Bilinear between the centres of the two nearest source pixels; edges clamp.
				const double Centre = (Dst + 0.5) * Scale - 0.5;
				const double Clamped = std::clamp(Centre, 0.0, double(SrcSize - 1));
				Tap.First = int32(std::floor(Clamped));
				const double Fraction = Clamped - Tap.First;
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
}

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

	// Horizontal pass into floats, one source row at a time, then the vertical pass per destination row.
	std::vector<float> Horizontal(size_t(DstWidth) * size_t(SrcHeight) * 4);
	for (int32 Y = 0; Y < SrcHeight; ++Y)
	{
		const uint8* SrcRow = Src + size_t(Y) * size_t(SrcWidth) * 4;
		float* OutRow = Horizontal.data() + size_t(Y) * size_t(DstWidth) * 4;
		for (int32 X = 0; X < DstWidth; ++X)
		{
			const FTap& Tap = ColumnTaps[size_t(X)];
			float Sum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
			for (int32 Index = 0; Index < Tap.Count; ++Index)
			{
				const float Weight = ColumnWeights[size_t(Tap.WeightOffset + Index)];
				const uint8* Pixel = SrcRow + size_t(Tap.First + Index) * 4;
				for (int32 Channel = 0; Channel < 4; ++Channel)
				{
					Sum[Channel] += Weight * Pixel[Channel];
				}
			}
			for (int32 Channel = 0; Channel < 4; ++Channel)
			{
				OutRow[X * 4 + Channel] = Sum[Channel];
			}
		}
	}
	for (int32 Y = 0; Y < DstHeight; ++Y)
	{
		const FTap& Tap = RowTaps[size_t(Y)];
		uint8* OutRow = Dst + size_t(Y) * size_t(DstWidth) * 4;
		for (int32 X = 0; X < DstWidth; ++X)
		{
			float Sum[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
			for (int32 Index = 0; Index < Tap.Count; ++Index)
			{
				const float Weight = RowWeights[size_t(Tap.WeightOffset + Index)];
				const float* Pixel = Horizontal.data() + (size_t(Tap.First + Index) * size_t(DstWidth) + size_t(X)) * 4;
				for (int32 Channel = 0; Channel < 4; ++Channel)
				{
					Sum[Channel] += Weight * Pixel[Channel];
				}
			}
			for (int32 Channel = 0; Channel < 4; ++Channel)
			{
				OutRow[X * 4 + Channel] = uint8(std::clamp(Sum[Channel] + 0.5f, 0.0f, 255.0f));
			}
		}
	}
	return true;
}

bool FImageResize::ResizeBGRA8(const uint8* Src, int32 SrcWidth, int32 SrcHeight, int32 DstWidth, int32 DstHeight, TArray<uint8>& Out)
{
	Out.Empty();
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
	OutWidth = std::clamp(int32(std::lround(SrcWidth * Scale)), 1, MaxWidth);
	OutHeight = std::clamp(int32(std::lround(SrcHeight * Scale)), 1, MaxHeight);
}
