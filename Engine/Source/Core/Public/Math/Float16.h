#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"

// IEEE 754 half precision. Conversion from float rounds to nearest even, keeps denormals, infinities and NaN.
class FFloat16
{
public:
	uint16 Encoded;

	constexpr FFloat16()
		: Encoded(0)
	{
	}

	FFloat16(float FP32Value)
	{
		Set(FP32Value);
	}

	FFloat16& operator=(float FP32Value)
	{
		Set(FP32Value);
		return *this;
	}

	operator float() const { return GetFloat(); }

	bool operator==(const FFloat16& Other) const { return Encoded == Other.Encoded; }
	bool operator!=(const FFloat16& Other) const { return Encoded != Other.Encoded; }

	void Set(float FP32Value) { Encoded = FloatToHalfBits(FP32Value); }
	// Out-of-range values become the largest finite half instead of infinity; NaN becomes 0.
	void SetClamped(float FP32Value);
	float GetFloat() const { return HalfBitsToFloat(Encoded); }

	bool IsNaN() const { return (Encoded & 0x7C00) == 0x7C00 && (Encoded & 0x03FF) != 0; }
	bool IsInfinity() const { return (Encoded & 0x7FFF) == 0x7C00; }
	bool IsNegative() const { return (Encoded & 0x8000) != 0; }

	static FFloat16 FromBits(uint16 Bits)
	{
		FFloat16 Result;
		Result.Encoded = Bits;
		return Result;
	}

	static uint16 FloatToHalfBits(float Value);
	static float HalfBitsToFloat(uint16 Bits);

	static constexpr float MaxF16Float = 65504.0f;
};

inline uint32 GetTypeHash(const FFloat16& Value)
{
	return Value.Encoded;
}

FArchive& operator<<(FArchive& Ar, FFloat16& Value);
