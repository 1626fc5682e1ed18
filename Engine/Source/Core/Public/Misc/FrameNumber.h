/*
 * Wraps an int32 so that frame positions have their own type, with comparison, addition and
 * subtraction working directly on the stored integer and no frame rate kept here.
 */
#pragma once

#include "CoreTypes.h"

/** A whole frame on some frame rate's grid. */
struct FFrameNumber
{
	constexpr FFrameNumber() = default;
	/* Not explicit, so a plain integer can stand on the right of these member operators, as in
	   Frame + 1. */
	constexpr FFrameNumber(int32 InValue)
		: Value(InValue)
	{
	}

	constexpr bool operator==(FFrameNumber Other) const { return Value == Other.Value; }
	constexpr bool operator!=(FFrameNumber Other) const { return Value != Other.Value; }
	constexpr bool operator<(FFrameNumber Other) const { return Value < Other.Value; }
	constexpr bool operator<=(FFrameNumber Other) const { return Value <= Other.Value; }
	constexpr bool operator>(FFrameNumber Other) const { return Value > Other.Value; }
	constexpr bool operator>=(FFrameNumber Other) const { return Value >= Other.Value; }
	constexpr FFrameNumber operator+(FFrameNumber Other) const { return FFrameNumber(Value + Other.Value); }
	constexpr FFrameNumber operator-(FFrameNumber Other) const { return FFrameNumber(Value - Other.Value); }

	int32 Value = 0;
};
