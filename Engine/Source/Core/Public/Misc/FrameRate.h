#pragma once

#include "CoreTypes.h"

/** Frames per second as a fraction, so 24000/1001 stays exact. */
struct FFrameRate
{
	constexpr FFrameRate() = default;
	constexpr FFrameRate(uint32 InNumerator, uint32 InDenominator)
		: Numerator(int32(InNumerator)), Denominator(int32(InDenominator))
	{
	}

	bool IsValid() const { return Numerator > 0 && Denominator > 0; }
	double AsDecimal() const { return IsValid() ? double(Numerator) / double(Denominator) : 0.0; }
	/** The length of one frame in seconds. */
	double AsInterval() const { return IsValid() ? double(Denominator) / double(Numerator) : 0.0; }

	bool operator==(const FFrameRate& Other) const { return int64(Numerator) * Other.Denominator == int64(Other.Numerator) * Denominator; }
	bool operator!=(const FFrameRate& Other) const { return !(*this == Other); }

	int32 Numerator = 60000;
	int32 Denominator = 1000;
};
