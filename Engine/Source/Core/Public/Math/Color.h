#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"

enum class EGammaSpace : uint8
{
	Linear,
	Pow22,
	sRGB,
	Invalid
};

// A colour in linear space, 32-bit float per channel.
struct FLinearColor
{
	float R;
	float G;
	float B;
	float A;

	static const FLinearColor White;
	static const FLinearColor Gray;
	static const FLinearColor Black;
	static const FLinearColor Transparent;
	static const FLinearColor Red;
	static const FLinearColor Green;
	static const FLinearColor Blue;
	static const FLinearColor Yellow;

	constexpr FLinearColor()
		: R(0), G(0), B(0), A(0)
	{
	}

	explicit constexpr FLinearColor(EForceInit)
		: R(0), G(0), B(0), A(0)
	{
	}

	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f)
		: R(InR), G(InG), B(InB), A(InA)
	{
	}

	// An 8-bit colour is taken as sRGB (alpha linear), through the engine's conversion table.
	FLinearColor(const FColor& Color);
	explicit FLinearColor(const FVector& Vector);
	explicit FLinearColor(const FVector3f& Vector);
	explicit FLinearColor(const FVector4& Vector);
	explicit FLinearColor(const FFloat16Color& C);

	static FLinearColor FromSRGBColor(const FColor& Color);
	static FLinearColor FromPow22Color(const FColor& Color);

	// Clamps to [0, 1]; bSRGB encodes with the sRGB curve. Quantises by floor(c * 255.999) as the engine.
	FColor ToFColor(const bool bSRGB) const;
	// sRGB encoding rounded to the nearest 8-bit value, so an FColor survives the round trip exactly.
	FColor ToFColorSRGB() const;
	FColor Quantize() const;
	FColor QuantizeFloor() const;
	FColor QuantizeRound() const;
	FColor ToRGBE() const;

	// Hue in degrees in R, saturation in G, value in B; alpha is kept.
	FLinearColor LinearRGBToHSV() const;
	FLinearColor HSVToLinearRGB() const;
	static FLinearColor MakeFromHSV8(uint8 H, uint8 S, uint8 V);
	static FLinearColor MakeRandomColor();
	static FLinearColor MakeFromColorTemperature(float Temp);
	static FLinearColor LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, const float Progress);
	static FLinearColor GetHSV(uint8 H, uint8 S, uint8 V) { return MakeFromHSV8(H, S, V); }

	static float Dist(const FLinearColor& V1, const FLinearColor& V2)
	{
		return FMath::Sqrt(FMath::Square(V2.R - V1.R) + FMath::Square(V2.G - V1.G) + FMath::Square(V2.B - V1.B) + FMath::Square(V2.A - V1.A));
	}

	float& Component(int32 Index) { return (&R)[Index]; }
	const float& Component(int32 Index) const { return (&R)[Index]; }

	FLinearColor operator+(const FLinearColor& C) const { return FLinearColor(R + C.R, G + C.G, B + C.B, A + C.A); }
	FLinearColor& operator+=(const FLinearColor& C)
	{
		R += C.R;
		G += C.G;
		B += C.B;
		A += C.A;
		return *this;
	}
	FLinearColor operator-(const FLinearColor& C) const { return FLinearColor(R - C.R, G - C.G, B - C.B, A - C.A); }
	FLinearColor& operator-=(const FLinearColor& C)
	{
		R -= C.R;
		G -= C.G;
		B -= C.B;
		A -= C.A;
		return *this;
	}
	FLinearColor operator*(const FLinearColor& C) const { return FLinearColor(R * C.R, G * C.G, B * C.B, A * C.A); }
	FLinearColor& operator*=(const FLinearColor& C)
	{
		R *= C.R;
		G *= C.G;
		B *= C.B;
		A *= C.A;
		return *this;
	}
	FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
	FLinearColor& operator*=(float Scalar)
	{
		R *= Scalar;
		G *= Scalar;
		B *= Scalar;
		A *= Scalar;
		return *this;
	}
	FLinearColor operator/(const FLinearColor& C) const { return FLinearColor(R / C.R, G / C.G, B / C.B, A / C.A); }
	FLinearColor& operator/=(const FLinearColor& C)
	{
		R /= C.R;
		G /= C.G;
		B /= C.B;
		A /= C.A;
		return *this;
	}
	FLinearColor operator/(float Scalar) const
	{
		const float Inv = 1.0f / Scalar;
		return *this * Inv;
	}
	FLinearColor& operator/=(float Scalar)
	{
		const float Inv = 1.0f / Scalar;
		return *this *= Inv;
	}
	friend FLinearColor operator*(float Scalar, const FLinearColor& Color) { return Color * Scalar; }

	bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
	bool operator!=(const FLinearColor& C) const { return !(*this == C); }
	bool Equals(const FLinearColor& C, float Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(R - C.R) < Tolerance && FMath::Abs(G - C.G) < Tolerance && FMath::Abs(B - C.B) < Tolerance && FMath::Abs(A - C.A) < Tolerance;
	}

	FLinearColor GetClamped(float InMin = 0.0f, float InMax = 1.0f) const
	{
		return FLinearColor(FMath::Clamp(R, InMin, InMax), FMath::Clamp(G, InMin, InMax), FMath::Clamp(B, InMin, InMax), FMath::Clamp(A, InMin, InMax));
	}

	FLinearColor CopyWithNewOpacity(float NewOpacity) const
	{
		FLinearColor NewCopy = *this;
		NewCopy.A = NewOpacity;
		return NewCopy;
	}

	// Towards grey of the same luminance; alpha moves towards 0 by the same amount, as in the engine.
	FLinearColor Desaturate(float Desaturation) const;
	float ComputeLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	float GetLuminance() const { return R * 0.3f + G * 0.59f + B * 0.11f; }
	float GetMax() const { return FMath::Max(FMath::Max(FMath::Max(R, G), B), A); }
	float GetMin() const { return FMath::Min(FMath::Min(FMath::Min(R, G), B), A); }
	bool IsAlmostBlack() const { return FMath::Square(R) < UE_DELTA && FMath::Square(G) < UE_DELTA && FMath::Square(B) < UE_DELTA; }

	// "(R=%f,G=%f,B=%f,A=%f)".
	FString ToString() const;
	// Needs R=, G= and B=; A= is optional and defaults to 1.
	bool InitFromString(const FString& InSourceString);

	// sRGB byte value to linear, for each of the 256 values.
	static const float* GetSRGBToLinearTable();
	static const float* GetPow22OneOver255Table();
};

// An 8-bit colour, usually sRGB. Stored B, G, R, A in memory as the engine does; constructed R, G, B, A.
struct FColor
{
	uint8 B;
	uint8 G;
	uint8 R;
	uint8 A;

	static const FColor White;
	static const FColor Black;
	static const FColor Transparent;
	static const FColor Red;
	static const FColor Green;
	static const FColor Blue;
	static const FColor Yellow;
	static const FColor Cyan;
	static const FColor Magenta;
	static const FColor Orange;
	static const FColor Purple;
	static const FColor Turquoise;
	static const FColor Silver;
	static const FColor Emerald;

	constexpr FColor()
		: B(0), G(0), R(0), A(0)
	{
	}

	explicit constexpr FColor(EForceInit)
		: B(0), G(0), R(0), A(0)
	{
	}

	constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255)
		: B(InB), G(InG), R(InR), A(InA)
	{
	}

	// The packed value as DWColor() gives it: A in the top byte, then R, G, B.
	explicit constexpr FColor(uint32 InColor)
		: B((uint8)(InColor & 0xFF)), G((uint8)((InColor >> 8) & 0xFF)), R((uint8)((InColor >> 16) & 0xFF)), A((uint8)((InColor >> 24) & 0xFF))
	{
	}

	constexpr uint32 DWColor() const { return ((uint32)A << 24) | ((uint32)R << 16) | ((uint32)G << 8) | (uint32)B; }
	constexpr uint32 ToPackedARGB() const { return DWColor(); }
	constexpr uint32 ToPackedABGR() const { return ((uint32)A << 24) | ((uint32)B << 16) | ((uint32)G << 8) | (uint32)R; }
	constexpr uint32 ToPackedRGBA() const { return ((uint32)R << 24) | ((uint32)G << 16) | ((uint32)B << 8) | (uint32)A; }
	constexpr uint32 ToPackedBGRA() const { return ((uint32)B << 24) | ((uint32)G << 16) | ((uint32)R << 8) | (uint32)A; }

	bool operator==(const FColor& C) const { return DWColor() == C.DWColor(); }
	bool operator!=(const FColor& C) const { return DWColor() != C.DWColor(); }

	// Per channel, saturating at 255.
	void operator+=(const FColor& C)
	{
		R = (uint8)FMath::Min((int32)R + (int32)C.R, 255);
		G = (uint8)FMath::Min((int32)G + (int32)C.G, 255);
		B = (uint8)FMath::Min((int32)B + (int32)C.B, 255);
		A = (uint8)FMath::Min((int32)A + (int32)C.A, 255);
	}

	FColor WithAlpha(uint8 Alpha) const { return FColor(R, G, B, Alpha); }

	FLinearColor FromRGBE() const;
	// Each byte / 255 with no gamma conversion.
	FLinearColor ReinterpretAsLinear() const { return FLinearColor(R / 255.f, G / 255.f, B / 255.f, A / 255.f); }

	// 3 digits (RGB nibbles, alpha 255), 4 (RGBA nibbles), 6 (RRGGBB, alpha 255) or 8 (RRGGBBAA), with or without a leading '#'.
	// Any other length gives transparent black; a non-hex digit counts as 0.
	static FColor FromHex(const FString& HexString);
	static FColor MakeRandomColor();
	static FColor MakeRedToGreenColorFromScalar(float Scalar);
	static FColor MakeFromColorTemperature(float Temp);

	// "RRGGBBAA", upper case.
	FString ToHex() const;
	// "(R=%i,G=%i,B=%i,A=%i)".
	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

inline const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
inline const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
inline const FLinearColor FLinearColor::Black(0, 0, 0);
inline const FLinearColor FLinearColor::Transparent(0, 0, 0, 0);
inline const FLinearColor FLinearColor::Red(1.f, 0, 0);
inline const FLinearColor FLinearColor::Green(0, 1.f, 0);
inline const FLinearColor FLinearColor::Blue(0, 0, 1.f);
inline const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0);

inline const FColor FColor::White(255, 255, 255);
inline const FColor FColor::Black(0, 0, 0);
inline const FColor FColor::Transparent(0, 0, 0, 0);
inline const FColor FColor::Red(255, 0, 0);
inline const FColor FColor::Green(0, 255, 0);
inline const FColor FColor::Blue(0, 0, 255);
inline const FColor FColor::Yellow(255, 255, 0);
inline const FColor FColor::Cyan(0, 255, 255);
inline const FColor FColor::Magenta(255, 0, 255);
inline const FColor FColor::Orange(243, 156, 18);
inline const FColor FColor::Purple(169, 7, 228);
inline const FColor FColor::Turquoise(26, 188, 156);
inline const FColor FColor::Silver(189, 195, 199);
inline const FColor FColor::Emerald(46, 204, 113);

inline uint32 GetTypeHash(const FColor& Color)
{
	return Color.DWColor();
}

inline uint32 GetTypeHash(const FLinearColor& Color)
{
	uint32 Hash = 0;
	const float Values[4] = {Color.R, Color.G, Color.B, Color.A};
	for (const float Value : Values)
	{
		const float F = (Value == 0.0f) ? 0.0f : Value;
		uint32 Bits = 0;
		__builtin_memcpy(&Bits, &F, sizeof(Bits));
		Hash ^= Bits + 0x9e3779b9u + (Hash << 6) + (Hash >> 2);
	}
	return Hash;
}

FArchive& operator<<(FArchive& Ar, FLinearColor& Color);
// The packed ARGB value, as the engine writes it.
FArchive& operator<<(FArchive& Ar, FColor& Color);
