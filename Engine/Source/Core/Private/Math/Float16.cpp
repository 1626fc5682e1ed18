#include "Math/Float16.h"

#include <cstring>

uint16 FFloat16::FloatToHalfBits(float Value)
{
	uint32 Bits = 0;
	std::memcpy(&Bits, &Value, sizeof(Bits));

	const uint16 Sign = (uint16)((Bits >> 16) & 0x8000);
	const uint32 Abs = Bits & 0x7FFFFFFF;

	if (Abs >= 0x7F800000)
	{
		// Infinity stays infinity; NaN keeps its top payload bits and stays quiet.
		if (Abs == 0x7F800000)
		{
			return Sign | 0x7C00;
		}
		return (uint16)(Sign | 0x7E00 | ((Abs >> 13) & 0x03FF));
	}

	// 65520 is the midpoint between the largest half and the next power of two; it and above round to infinity.
	if (Abs >= 0x477FF000)
	{
		return Sign | 0x7C00;
	}

	if (Abs < 0x38800000)
	{
		// Below the smallest normal half: a denormal in units of 2^-24, rounded to nearest even.
		const uint32 Exponent = Abs >> 23;
		const uint32 Shift = 126 - Exponent;
		if (Shift > 24)
		{
			return Sign;
		}
		const uint32 Mantissa = (Abs & 0x007FFFFF) | 0x00800000;
		uint32 Result = Mantissa >> Shift;
		const uint32 Remainder = Mantissa & ((1u << Shift) - 1);
		const uint32 Halfway = 1u << (Shift - 1);
		if (Remainder > Halfway || (Remainder == Halfway && (Result & 1)))
		{
			++Result;
		}
		return (uint16)(Sign | Result);
	}

	// Normal range: rebias the exponent and round the mantissa to 10 bits; a carry moves into the exponent.
	uint32 Result = (Abs - 0x38000000) >> 13;
	const uint32 Remainder = Abs & 0x1FFF;
	if (Remainder > 0x1000 || (Remainder == 0x1000 && (Result & 1)))
	{
		++Result;
	}
	return (uint16)(Sign | Result);
}

float FFloat16::HalfBitsToFloat(uint16 Half)
{
	const uint32 Sign = (uint32)(Half & 0x8000) << 16;
	const uint32 Exponent = (Half >> 10) & 0x1F;
	const uint32 Mantissa = Half & 0x03FF;

	uint32 Bits = 0;
	if (Exponent == 0)
	{
		if (Mantissa == 0)
		{
			Bits = Sign;
		}
		else
		{
			const float Magnitude = (float)Mantissa * (1.0f / 16777216.0f);
			std::memcpy(&Bits, &Magnitude, sizeof(Bits));
			Bits |= Sign;
		}
	}
	else if (Exponent == 31)
	{
		Bits = Sign | 0x7F800000 | (Mantissa << 13);
	}
	else
	{
		Bits = Sign | ((Exponent + 112) << 23) | (Mantissa << 13);
	}

	float Result = 0.0f;
	std::memcpy(&Result, &Bits, sizeof(Result));
	return Result;
}

void FFloat16::SetClamped(float FP32Value)
{
	if (FP32Value != FP32Value)
	{
		Encoded = 0;
		return;
	}
	if (FP32Value > MaxF16Float)
	{
		FP32Value = MaxF16Float;
	}
	else if (FP32Value < -MaxF16Float)
	{
		FP32Value = -MaxF16Float;
	}
	Set(FP32Value);
}
