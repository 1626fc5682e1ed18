/*
 * Describes raw pixel layouts, checks their sizes and converts images between them. ConvertImage
 * sizes the destination and hands over to ConvertPixels, which tries exact copies first and
 * otherwise takes each pixel through a float RGBA value with ReadPixel and WritePixel. Integer
 * samples map to 0..1, while float samples pass through unscaled. GetBytesPerPixel decides which
 * format and depth pairs are supported, and the size checks and strides build on it.
 */
#include "RawImage.h"
#include "IImageWrapperModule.h"
#include "Math/Float16.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// GetRawSize gives -1 for an unsupported layout or size, so a reset image is invalid. The buffer
// must match exactly; a longer one fails too.
bool FRawImage::IsValid() const
{
	const int64 Size = ImageWrapperPrivate::GetRawSize(Width, Height, Format, BitDepth);
	return Size > 0 && int64(Pixels.size()) == Size;
}

void FRawImage::Reset()
{
	Width = 0;
	Height = 0;
	Format = ERGBFormat::Invalid;
	BitDepth = 0;
	Pixels.clear();
	// clear alone keeps the capacity, so this asks for the memory back.
	Pixels.shrink_to_fit();
}

namespace ImageWrapperPrivate
{
// A result of 0 marks the pair as unsupported. RGBA at 16 bits gives 4 * 16 / 8 = 8.
int32 GetBytesPerPixel(ERGBFormat Format, int32 BitDepth)
{
	switch (Format)
	{
	case ERGBFormat::RGBA:
	case ERGBFormat::BGRA:
		return (BitDepth == 8 || BitDepth == 16) ? 4 * BitDepth / 8 : 0;
	case ERGBFormat::Gray:
		return (BitDepth == 8 || BitDepth == 16) ? BitDepth / 8 : 0;
	case ERGBFormat::RGBAF:
		return (BitDepth == 16 || BitDepth == 32) ? 4 * BitDepth / 8 : 0;
	case ERGBFormat::GrayF:
		return (BitDepth == 16 || BitDepth == 32) ? BitDepth / 8 : 0;
	case ERGBFormat::BGRE:
		return BitDepth == 8 ? 4 : 0;
	default:
		return 0;
	}
}

bool AreDimensionsAllowed(int64 Width, int64 Height)
{
	// The sides are bounded before they are multiplied, so the product cannot overflow.
	return Width > 0 && Height > 0 && Width <= FImageWrapperLimits::MaxDimension && Height <= FImageWrapperLimits::MaxDimension && Width * Height <= FImageWrapperLimits::MaxPixelCount;
}

int64 GetRawSize(int32 Width, int32 Height, ERGBFormat Format, int32 BitDepth)
{
	const int32 BytesPerPixel = GetBytesPerPixel(Format, BitDepth);
	if (BytesPerPixel == 0 || !AreDimensionsAllowed(Width, Height))
	{
		return -1;
	}
	return int64(Width) * int64(Height) * BytesPerPixel;
}

void RgbeToFloat(const uint8* Rgbe, float& OutR, float& OutG, float& OutB)
{
	// A zero exponent byte means black, whatever the other three bytes hold.
	if (Rgbe[3] == 0)
	{
		OutR = OutG = OutB = 0.0f;
		return;
	}
	// Removes the exponent bias of 128 and the 8 fraction bits. Bytes 128, 64, 0, 129 have a scale
	// of 2^-7 and give 1.0, 0.5 and 0.
	const float Scale = std::ldexp(1.0f, int32(Rgbe[3]) - (128 + 8));
	OutR = Rgbe[0] * Scale;
	OutG = Rgbe[1] * Scale;
	OutB = Rgbe[2] * Scale;
}

void FloatToRgbe(float R, float G, float B, uint8* OutRgbe)
{
	// Negative and NaN components have no shared-exponent form; they become zero.
	R = (R > 0.0f) ? R : 0.0f;
	G = (G > 0.0f) ? G : 0.0f;
	B = (B > 0.0f) ? B : 0.0f;
	const float MaxComponent = std::max(R, std::max(G, B));
	// Keeps the exponent byte clear of 0, the mark for black: 1e-32 has exponent -106, stored as
	// 22.
	if (!(MaxComponent >= 1e-32f))
	{
		OutRgbe[0] = OutRgbe[1] = OutRgbe[2] = OutRgbe[3] = 0;
		return;
	}
	int32 Exponent = 0;
	// Splits the largest component into a fraction in [0.5, 1) and a power of two. 1.0 is 0.5 *
	// 2^1, so the scale is 2^7, its byte is 128 and the stored exponent is 129.
	std::frexp(MaxComponent, &Exponent);
	// An exponent of 128 would be stored as 256 and wrap to 0, turning the brightest values black,
	// so they saturate.
	if (Exponent > 127)
	{
		OutRgbe[0] = OutRgbe[1] = OutRgbe[2] = 255;
		OutRgbe[3] = 255;
		return;
	}
	const float Scale = std::ldexp(1.0f, 8 - Exponent);
	// The largest component lands in [128, 256) and the cast truncates, so components lose their
	// fraction rather than round.
	OutRgbe[0] = uint8(std::min(255.0f, R * Scale));
	OutRgbe[1] = uint8(std::min(255.0f, G * Scale));
	OutRgbe[2] = uint8(std::min(255.0f, B * Scale));
	OutRgbe[3] = uint8(Exponent + 128);
}

namespace
{
// The common form between two layouts. Values from float sources may lie outside 0..1.
struct FPixel
{
	float R, G, B, A;
};

// memcpy because a cast pointer would need aligned data; samples are in native byte order.
uint16 ReadU16(const uint8* Data)
{
	uint16 Value;
	std::memcpy(&Value, Data, sizeof(Value));
	return Value;
}

float ReadF32(const uint8* Data)
{
	float Value;
	std::memcpy(&Value, Data, sizeof(Value));
	return Value;
}

void WriteU16(uint8* Data, uint16 Value)
{
	std::memcpy(Data, &Value, sizeof(Value));
}

void WriteF32(uint8* Data, float Value)
{
	std::memcpy(Data, &Value, sizeof(Value));
}

uint8 ToUnorm8(float Value)
{
	// NaN fails both comparisons and ends as 0.
	const float Clamped = (Value > 0.0f) ? ((Value < 1.0f) ? Value : 1.0f) : 0.0f;
	// Adding a half before truncating rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
	return uint8(Clamped * 255.0f + 0.5f);
}

uint16 ToUnorm16(float Value)
{
	const float Clamped = (Value > 0.0f) ? ((Value < 1.0f) ? Value : 1.0f) : 0.0f;
	return uint16(Clamped * 65535.0f + 0.5f);
}

// Weights the samples as stored, with no gamma step, and ignores alpha.
float Luma(const FPixel& Pixel)
{
	return 0.299f * Pixel.R + 0.587f * Pixel.G + 0.114f * Pixel.B;
}

// Expects a pair that GetBytesPerPixel accepts, since any depth a case does not test for is read
// as its other one.
FPixel ReadPixel(const uint8* Data, ERGBFormat Format, int32 BitDepth)
{
	constexpr float Inv8 = 1.0f / 255.0f;
	constexpr float Inv16 = 1.0f / 65535.0f;
	switch (Format)
	{
	case ERGBFormat::RGBA:
		if (BitDepth == 8)
		{
			return {Data[0] * Inv8, Data[1] * Inv8, Data[2] * Inv8, Data[3] * Inv8};
		}
		return {ReadU16(Data) * Inv16, ReadU16(Data + 2) * Inv16, ReadU16(Data + 4) * Inv16, ReadU16(Data + 6) * Inv16};
	case ERGBFormat::BGRA:
		if (BitDepth == 8)
		{
			return {Data[2] * Inv8, Data[1] * Inv8, Data[0] * Inv8, Data[3] * Inv8};
		}
		return {ReadU16(Data + 4) * Inv16, ReadU16(Data + 2) * Inv16, ReadU16(Data) * Inv16, ReadU16(Data + 6) * Inv16};
	case ERGBFormat::Gray:
	{
		const float Value = (BitDepth == 8) ? Data[0] * Inv8 : ReadU16(Data) * Inv16;
		return {Value, Value, Value, 1.0f};
	}
	case ERGBFormat::RGBAF:
		if (BitDepth == 16)
		{
			return {FFloat16::HalfBitsToFloat(ReadU16(Data)), FFloat16::HalfBitsToFloat(ReadU16(Data + 2)), FFloat16::HalfBitsToFloat(ReadU16(Data + 4)), FFloat16::HalfBitsToFloat(ReadU16(Data + 6))};
		}
		return {ReadF32(Data), ReadF32(Data + 4), ReadF32(Data + 8), ReadF32(Data + 12)};
	case ERGBFormat::GrayF:
	{
		const float Value = (BitDepth == 16) ? FFloat16::HalfBitsToFloat(ReadU16(Data)) : ReadF32(Data);
		return {Value, Value, Value, 1.0f};
	}
	case ERGBFormat::BGRE:
	{
		// Memory order is B, G, R, E, so red and blue trade places before RgbeToFloat. The layout
		// has no alpha, hence the 1.
		const uint8 Rgbe[4] = {Data[2], Data[1], Data[0], Data[3]};
		FPixel Pixel{0.0f, 0.0f, 0.0f, 1.0f};
		RgbeToFloat(Rgbe, Pixel.R, Pixel.G, Pixel.B);
		return Pixel;
	}
	default:
		return {0.0f, 0.0f, 0.0f, 0.0f};
	}
}

// Integer targets clamp to 0..1, while float targets keep the full value. Gray and BGRE targets
// drop alpha.
void WritePixel(uint8* Data, ERGBFormat Format, int32 BitDepth, const FPixel& Pixel)
{
	switch (Format)
	{
	case ERGBFormat::RGBA:
	case ERGBFormat::BGRA:
	{
		const float First = (Format == ERGBFormat::RGBA) ? Pixel.R : Pixel.B;
		const float Third = (Format == ERGBFormat::RGBA) ? Pixel.B : Pixel.R;
		if (BitDepth == 8)
		{
			Data[0] = ToUnorm8(First);
			Data[1] = ToUnorm8(Pixel.G);
			Data[2] = ToUnorm8(Third);
			Data[3] = ToUnorm8(Pixel.A);
		}
		else
		{
			WriteU16(Data, ToUnorm16(First));
			WriteU16(Data + 2, ToUnorm16(Pixel.G));
			WriteU16(Data + 4, ToUnorm16(Third));
			WriteU16(Data + 6, ToUnorm16(Pixel.A));
		}
		break;
	}
	case ERGBFormat::Gray:
		if (BitDepth == 8)
		{
			Data[0] = ToUnorm8(Luma(Pixel));
		}
		else
		{
			WriteU16(Data, ToUnorm16(Luma(Pixel)));
		}
		break;
	case ERGBFormat::RGBAF:
		if (BitDepth == 16)
		{
			WriteU16(Data, FFloat16::FloatToHalfBits(Pixel.R));
			WriteU16(Data + 2, FFloat16::FloatToHalfBits(Pixel.G));
			WriteU16(Data + 4, FFloat16::FloatToHalfBits(Pixel.B));
			WriteU16(Data + 6, FFloat16::FloatToHalfBits(Pixel.A));
		}
		else
		{
			WriteF32(Data, Pixel.R);
			WriteF32(Data + 4, Pixel.G);
			WriteF32(Data + 8, Pixel.B);
			WriteF32(Data + 12, Pixel.A);
		}
		break;
	case ERGBFormat::GrayF:
		if (BitDepth == 16)
		{
			WriteU16(Data, FFloat16::FloatToHalfBits(Luma(Pixel)));
		}
		else
		{
			WriteF32(Data, Luma(Pixel));
		}
		break;
	case ERGBFormat::BGRE:
	{
		uint8 Rgbe[4];
		FloatToRgbe(Pixel.R, Pixel.G, Pixel.B, Rgbe);
		Data[0] = Rgbe[2];
		Data[1] = Rgbe[1];
		Data[2] = Rgbe[0];
		Data[3] = Rgbe[3];
		break;
	}
	default:
		break;
	}
}

bool IsGrayLayout(ERGBFormat Format)
{
	return Format == ERGBFormat::Gray || Format == ERGBFormat::GrayF;
}
} // namespace

// Fails before writing anything. The capacity of Dst cannot be checked here, so the caller must
// provide it.
bool ConvertPixels(const FRawImage& Src, ERGBFormat DstFormat, int32 DstBitDepth, uint8* Dst)
{
	if (!Src.IsValid() || Dst == nullptr || GetBytesPerPixel(DstFormat, DstBitDepth) == 0)
	{
		return false;
	}
	const int64 PixelCount = int64(Src.Width) * Src.Height;
	const uint8* SrcData = Src.Pixels.data();

	// Has to come before the swizzle below, which swaps red and blue without looking at the
	// formats and would damage an RGBA to RGBA copy.
	if (Src.Format == DstFormat && Src.BitDepth == DstBitDepth)
	{
		std::memcpy(Dst, SrcData, Src.Pixels.size());
		return true;
	}
	// The common 8-bit swizzles and gray expansions stay exact integer copies.
	const bool bSrcByteColour = (Src.Format == ERGBFormat::RGBA || Src.Format == ERGBFormat::BGRA) && Src.BitDepth == 8;
	const bool bDstByteColour = (DstFormat == ERGBFormat::RGBA || DstFormat == ERGBFormat::BGRA) && DstBitDepth == 8;
	// Equal layouts are gone by now, so one side is RGBA and the other BGRA, and the same swap
	// serves both directions.
	if (bSrcByteColour && bDstByteColour)
	{
		for (int64 Index = 0; Index < PixelCount; ++Index)
		{
			const uint8* In = SrcData + Index * 4;
			uint8* Out = Dst + Index * 4;
			Out[0] = In[2];
			Out[1] = In[1];
			Out[2] = In[0];
			Out[3] = In[3];
		}
		return true;
	}
	// The three colour bytes are equal, so RGBA and BGRA need no separate handling.
	if (Src.Format == ERGBFormat::Gray && Src.BitDepth == 8 && bDstByteColour)
	{
		for (int64 Index = 0; Index < PixelCount; ++Index)
		{
			uint8* Out = Dst + Index * 4;
			Out[0] = Out[1] = Out[2] = SrcData[Index];
			Out[3] = 255;
		}
		return true;
	}
	if (IsGrayLayout(Src.Format) && IsGrayLayout(DstFormat))
	{
		// Gray to gray keeps the value rather than passing through luma weights that sum to almost, not exactly, one.
		const int32 SrcStride = GetBytesPerPixel(Src.Format, Src.BitDepth);
		const int32 DstStride = GetBytesPerPixel(DstFormat, DstBitDepth);
		for (int64 Index = 0; Index < PixelCount; ++Index)
		{
			const FPixel Pixel = ReadPixel(SrcData + Index * SrcStride, Src.Format, Src.BitDepth);
			uint8* Out = Dst + Index * DstStride;
			if (DstFormat == ERGBFormat::Gray)
			{
				// The cast to void gives both branches the same type, since WriteU16 returns
				// nothing.
				DstBitDepth == 8 ? void(Out[0] = ToUnorm8(Pixel.R)) : WriteU16(Out, ToUnorm16(Pixel.R));
			}
			else
			{
				DstBitDepth == 16 ? WriteU16(Out, FFloat16::FloatToHalfBits(Pixel.R)) : WriteF32(Out, Pixel.R);
			}
		}
		return true;
	}

	const int32 SrcStride = GetBytesPerPixel(Src.Format, Src.BitDepth);
	const int32 DstStride = GetBytesPerPixel(DstFormat, DstBitDepth);
	// The remaining pairs go through floats. Opaque red from 8-bit RGBA to 8-bit Gray is 0.299 *
	// 255 + 0.5 = 76.7, stored as 76.
	for (int64 Index = 0; Index < PixelCount; ++Index)
	{
		const FPixel Pixel = ReadPixel(SrcData + Index * SrcStride, Src.Format, Src.BitDepth);
		WritePixel(Dst + Index * DstStride, DstFormat, DstBitDepth, Pixel);
	}
	return true;
}

bool ConvertImage(const FRawImage& Src, ERGBFormat DstFormat, int32 DstBitDepth, FRawImage& Out)
{
	const int64 Size = GetRawSize(Src.Width, Src.Height, DstFormat, DstBitDepth);
	// Checked before Out is touched, so a rejected conversion leaves it as it was.
	if (Size <= 0 || !Src.IsValid())
	{
		return false;
	}
	// Writing to Out would overwrite the source's own layout and pixels, so the result is built in
	// a separate image and moved in. The nested call has distinct images and does not recurse
	// again.
	if (&Src == &Out)
	{
		FRawImage Copy;
		if (!ConvertImage(Src, DstFormat, DstBitDepth, Copy))
		{
			return false;
		}
		Out = std::move(Copy);
		return true;
	}
	Out.Width = Src.Width;
	Out.Height = Src.Height;
	Out.Format = DstFormat;
	Out.BitDepth = DstBitDepth;
	Out.Pixels.resize(size_t(Size));
	return ConvertPixels(Src, DstFormat, DstBitDepth, Out.Pixels.data());
}
} // namespace ImageWrapperPrivate
