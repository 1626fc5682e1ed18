/*
 * Converts colours between linear float channels and 8-bit ones, and between RGB, HSV,
 * shared-exponent RGBE and colour temperature. Decoding sRGB or power 2.2 bytes goes through
 * 256-entry tables filled on first use; encoding evaluates the curve directly and then quantizes.
 * Alpha stays linear in the byte conversions, so it skips both the tables and the curve. HSV
 * travels inside an FLinearColor, with hue in degrees in R, saturation in G and value in B, and
 * the HSV blend relies on that layout. The FColor factories compute in linear space and finish
 * through ToFColor(true).
 */
#include "Math/Color.h"

#include "Math/Float16Color.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"

#include <array>

namespace
{
constexpr float OneOver255 = 1.0f / 255.0f;

// Built once on first use, so colours converted during static initialisation see a filled table.
const std::array<float, 256>& SRGBToLinearTable()
{
	static const std::array<float, 256> Table = []
	{
		std::array<float, 256> Result{};
		for (int32 Index = 0; Index < 256; ++Index)
		{
			// Worked out in double and narrowed once at the end. The sRGB curve is a straight line
			// up to 0.04045, which covers bytes 0 to 10 (10 / 255 = 0.039), and a 2.4 power above
			// it; byte 128 decodes to about 0.216.
			const double C = Index / 255.0;
			Result[Index] = (float)(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
		}
		return Result;
	}();
	return Table;
}

const std::array<float, 256>& Pow22OneOver255Table()
{
	static const std::array<float, 256> Table = []
	{
		std::array<float, 256> Result{};
		for (int32 Index = 0; Index < 256; ++Index)
		{
			Result[Index] = (float)std::pow(Index / 255.0, 2.2);
		}
		return Result;
	}();
	return Table;
}

// Inverse of the table's curve: 0.0031308 * 12.92 is about 0.04045, so the linear and power pieces
// switch at the same point in both directions.
float LinearToSRGB(float Value)
{
	return Value <= 0.0031308f ? Value * 12.92f : FMath::Pow(Value, 1.0f / 2.4f) * 1.055f - 0.055f;
}

// The factor 255.999 lets 1.0 reach 255 without spilling into 256, and leaves room for float
// error, so a value made as byte / 255 floors back to the same byte. 0.5 gives 127.9995 and so
// 127.
uint8 QuantizeFloor255(float Value)
{
	return (uint8)FMath::Clamp(FMath::FloorToInt(Value * 255.999f), 0, 255);
}
} // namespace

const float* FLinearColor::GetSRGBToLinearTable()
{
	return SRGBToLinearTable().data();
}

const float* FLinearColor::GetPow22OneOver255Table()
{
	return Pow22OneOver255Table().data();
}

FLinearColor::FLinearColor(const FColor& Color)
{
	const std::array<float, 256>& Table = SRGBToLinearTable();
	R = Table[Color.R];
	G = Table[Color.G];
	B = Table[Color.B];
	A = float(Color.A) * OneOver255;
}

// The components are taken as already linear; no sRGB decoding happens here, and alpha becomes
// opaque.
FLinearColor::FLinearColor(const FVector& Vector)
	: R((float)Vector.X), G((float)Vector.Y), B((float)Vector.Z), A(1.0f)
{
}

FLinearColor::FLinearColor(const FVector3f& Vector)
	: R(Vector.X), G(Vector.Y), B(Vector.Z), A(1.0f)
{
}

FLinearColor::FLinearColor(const FVector4& Vector)
	: R((float)Vector.X), G((float)Vector.Y), B((float)Vector.Z), A((float)Vector.W)
{
}

FLinearColor::FLinearColor(const FFloat16Color& C)
	: R(C.R.GetFloat()), G(C.G.GetFloat()), B(C.B.GetFloat()), A(C.A.GetFloat())
{
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
	return FLinearColor(Color);
}

// For bytes encoded with a plain 2.2 power instead of the piecewise sRGB curve; the two tables
// differ most visibly in dark tones, so they are not interchangeable.
FLinearColor FLinearColor::FromPow22Color(const FColor& Color)
{
	const std::array<float, 256>& Table = Pow22OneOver255Table();
	return FLinearColor(Table[Color.R], Table[Color.G], Table[Color.B], float(Color.A) * OneOver255);
}

FColor FLinearColor::ToFColor(const bool bSRGB) const
{
	// Clamping comes before encoding, so the power in LinearToSRGB sees values in 0 to 1 only.
	float FloatR = FMath::Clamp(R, 0.0f, 1.0f);
	float FloatG = FMath::Clamp(G, 0.0f, 1.0f);
	float FloatB = FMath::Clamp(B, 0.0f, 1.0f);
	const float FloatA = FMath::Clamp(A, 0.0f, 1.0f);

	if (bSRGB)
	{
		FloatR = LinearToSRGB(FloatR);
		FloatG = LinearToSRGB(FloatG);
		FloatB = LinearToSRGB(FloatB);
	}

	return FColor(QuantizeFloor255(FloatR), QuantizeFloor255(FloatG), QuantizeFloor255(FloatB), QuantizeFloor255(FloatA));
}

FColor FLinearColor::ToFColorSRGB() const
{
	const auto Encode = [](float Value, bool bCurve)
	{
		// NaN fails every comparison and would otherwise slip through the clamp.
		float Clamped = (Value == Value) ? FMath::Clamp(Value, 0.0f, 1.0f) : 0.0f;
		if (bCurve)
		{
			Clamped = LinearToSRGB(Clamped);
		}
		return (uint8)FMath::Clamp(FMath::RoundToInt(Clamped * 255.0f), 0, 255);
	};
	return FColor(Encode(R, true), Encode(G, true), Encode(B, true), Encode(A, false));
}

FColor FLinearColor::Quantize() const
{
	return QuantizeFloor();
}

// Scales by exactly 255 and drops the fraction, with no sRGB curve: 0.5 gives 127.5 and so 127,
// where QuantizeRound gives 128.
FColor FLinearColor::QuantizeFloor() const
{
	return FColor(
		(uint8)FMath::Clamp(FMath::TruncToInt(R * 255.f), 0, 255),
		(uint8)FMath::Clamp(FMath::TruncToInt(G * 255.f), 0, 255),
		(uint8)FMath::Clamp(FMath::TruncToInt(B * 255.f), 0, 255),
		(uint8)FMath::Clamp(FMath::TruncToInt(A * 255.f), 0, 255));
}

FColor FLinearColor::QuantizeRound() const
{
	return FColor(
		(uint8)FMath::Clamp(FMath::RoundToInt(R * 255.f), 0, 255),
		(uint8)FMath::Clamp(FMath::RoundToInt(G * 255.f), 0, 255),
		(uint8)FMath::Clamp(FMath::RoundToInt(B * 255.f), 0, 255),
		(uint8)FMath::Clamp(FMath::RoundToInt(A * 255.f), 0, 255));
}

// Stores three mantissas that share one exponent, kept in A with a bias of 128. FromRGBE is the
// decoder, and precision follows the brightest channel.
FColor FLinearColor::ToRGBE() const
{
	const float Primary = FMath::Max3(R, G, B);
	// Written as a negated comparison so that a NaN maximum also takes the black branch; it also
	// keeps a zero Primary out of the division below.
	if (!(Primary >= 1e-32f))
	{
		return FColor(0, 0, 0, 0);
	}

	int Exponent = 0;
	// frexp yields a fraction in [0.5, 1), so Scale equals 255 / 2^Exponent. For (1, 0.5, 0.25)
	// the exponent is 1 and Scale is 127.5, giving bytes 127, 63, 31 and a stored exponent of 129.
	const float Scale = (float)std::frexp(Primary, &Exponent) / Primary * 255.f;
	return FColor(
		(uint8)FMath::Clamp(FMath::TruncToInt(R * Scale), 0, 255),
		(uint8)FMath::Clamp(FMath::TruncToInt(G * Scale), 0, 255),
		(uint8)FMath::Clamp(FMath::TruncToInt(B * Scale), 0, 255),
		(uint8)(FMath::Clamp(Exponent, -128, 127) + 128));
}

FLinearColor FLinearColor::LinearRGBToHSV() const
{
	const float RGBMin = FMath::Min3(R, G, B);
	const float RGBMax = FMath::Max3(R, G, B);
	const float RGBRange = RGBMax - RGBMin;

	// The largest channel picks a 120 degree sector and the other two give the offset within it.
	// Greys return 0 first, which avoids dividing by a zero range. Adding 360 before the Fmod
	// keeps the red sector positive: (1, 0, 0.5) gives -30 + 360 = 330.
	const float Hue = (RGBMax == RGBMin ? 0.0f
					   : RGBMax == R	? (float)FMath::Fmod((((G - B) / RGBRange) * 60.0f) + 360.0f, 360.0f)
					   : RGBMax == G	? (((B - R) / RGBRange) * 60.0f) + 120.0f
					   : RGBMax == B	? (((R - G) / RGBRange) * 60.0f) + 240.0f
										: 0.0f);

	const float Saturation = (RGBMax == 0.0f ? 0.0f : RGBRange / RGBMax);
	const float Value = RGBMax;

	return FLinearColor(Hue, Saturation, Value, A);
}

FLinearColor FLinearColor::HSVToLinearRGB() const
{
	// Hues outside [0, 360) wrap instead of indexing past the sextant table.
	float Hue = (float)FMath::Fmod(R, 360.0f);
	if (Hue < 0.0f)
	{
		Hue += 360.0f;
	}
	// Fmod of an infinite hue is NaN, which also passes the negative test, so the reset has to
	// come before Hue is cast to an integer.
	if (!FMath::IsFinite(Hue))
	{
		Hue = 0.0f;
	}
	const float Saturation = G;
	const float Value = B;

	const float HDiv60 = Hue / 60.0f;
	const float HDiv60Floor = std::floor(HDiv60);
	const float HDiv60Fraction = HDiv60 - HDiv60Floor;

	// The four levels a channel can take: full, lowest, falling and rising across the sextant.
	// Each swizzle row picks one per channel. Hue 90 at full saturation and value has floor 1 and
	// fraction 0.5, so row {2, 0, 1} gives (0.5, 1, 0).
	const float RGBValues[4] = {
		Value,
		Value * (1.0f - Saturation),
		Value * (1.0f - (HDiv60Fraction * Saturation)),
		Value * (1.0f - ((1.0f - HDiv60Fraction) * Saturation)),
	};
	static constexpr uint32 RGBSwizzle[6][3] = {
		{0, 3, 1},
		{2, 0, 1},
		{1, 0, 3},
		{1, 2, 0},
		{3, 1, 0},
		{0, 1, 2},
	};
	// Adding 360 to a tiny negative hue can round to exactly 360, which makes the floor 6; the
	// modulo brings it back to row 0.
	const uint32 SwizzleIndex = ((uint32)HDiv60Floor) % 6;

	return FLinearColor(RGBValues[RGBSwizzle[SwizzleIndex][0]], RGBValues[RGBSwizzle[SwizzleIndex][1]], RGBValues[RGBSwizzle[SwizzleIndex][2]], A);
}

FLinearColor FLinearColor::MakeFromHSV8(uint8 H, uint8 S, uint8 V)
{
	// Byte 255 maps to 360 degrees, which HSVToLinearRGB wraps to 0, so hues 0 and 255 are both
	// red; 85 maps to 120, green.
	const FLinearColor NormalizedLinearHSV((float)H * 360.0f / 255.0f, (float)S / 255.0f, (float)V / 255.0f);
	return NormalizedLinearHSV.HSVToLinearRGB();
}

FLinearColor FLinearColor::MakeRandomColor()
{
	const uint8 Hue = (uint8)(FMath::FRand() * 255.f);
	return MakeFromHSV8(Hue, 255, 255);
}

FLinearColor FLinearColor::MakeFromColorTemperature(float Temp)
{
	Temp = FMath::Clamp(Temp, 1000.0f, 15000.0f);

	// Approximate Planckian locus in CIE 1960 UCS.
	const float U = (0.860117757f + 1.54118254e-4f * Temp + 1.28641212e-7f * Temp * Temp) / (1.0f + 8.42420235e-4f * Temp + 7.08145163e-7f * Temp * Temp);
	const float V = (0.317398726f + 4.22806245e-5f * Temp + 4.20481691e-8f * Temp * Temp) / (1.0f - 2.89741816e-5f * Temp + 1.61456053e-7f * Temp * Temp);

	const float X = 3.0f * U / (2.0f * U - 8.0f * V + 4.0f);
	const float Y = 2.0f * V / (2.0f * U - 8.0f * V + 4.0f);
	const float Z = 1.0f - X - Y;

	// Luminance is fixed at 1 whatever the temperature, so the result carries tint at constant
	// luminance and its channels can fall outside 0 to 1. The FColor version clamps them in
	// ToFColor.
	const float BigY = 1.0f;
	const float BigX = BigY / Y * X;
	const float BigZ = BigY / Y * Z;

	// XYZ to RGB with BT.709 primaries.
	const float OutR = 3.2404542f * BigX + -1.5371385f * BigY + -0.4985314f * BigZ;
	const float OutG = -0.9692660f * BigX + 1.8760108f * BigY + 0.0415560f * BigZ;
	const float OutB = 0.0556434f * BigX + -0.2040259f * BigY + 1.0572252f * BigZ;

	return FLinearColor(OutR, OutG, OutB);
}

FLinearColor FLinearColor::LerpUsingHSV(const FLinearColor& From, const FLinearColor& To, const float Progress)
{
	const FLinearColor FromHSV = From.LinearRGBToHSV();
	const FLinearColor ToHSV = To.LinearRGBToHSV();

	float FromHue = FromHSV.R;
	float ToHue = ToHSV.R;

	// The shorter way round the hue circle.
	if (FMath::Abs(FromHue - ToHue) > 180.0f)
	{
		if (ToHue > FromHue)
		{
			FromHue += 360.0f;
		}
		else
		{
			ToHue += 360.0f;
		}
	}

	float NewHue = FMath::Lerp(FromHue, ToHue, Progress);
	NewHue = (float)FMath::Fmod(NewHue, 360.0f);
	if (NewHue < 0.0f)
	{
		NewHue += 360.0f;
	}

	const float NewSaturation = FMath::Lerp(FromHSV.G, ToHSV.G, Progress);
	const float NewValue = FMath::Lerp(FromHSV.B, ToHSV.B, Progress);
	FLinearColor Interpolated = FLinearColor(NewHue, NewSaturation, NewValue).HSVToLinearRGB();
	// The HSV colour was built without an alpha, so alpha is blended separately from the original
	// endpoints.
	Interpolated.A = FMath::Lerp(From.A, To.A, Progress);
	return Interpolated;
}

FLinearColor FLinearColor::Desaturate(float Desaturation) const
{
	const float Lum = ComputeLuminance();
	// The grey target has alpha 0, so alpha moves towards 0 together with the colour.
	return FMath::Lerp(*this, FLinearColor(Lum, Lum, Lum, 0), Desaturation);
}

FLinearColor FColor::FromRGBE() const
{
	if (A == 0)
	{
		return FLinearColor::Black;
	}
	// Undoes ToRGBE's bias and scale in one factor: a stored exponent of 129 gives 2 / 255, so
	// byte 127 decodes to about 0.996. A stored exponent of 0 was handled above as black.
	const float Scale = (float)std::ldexp(1 / 255.0, A - 128);
	return FLinearColor(R * Scale, G * Scale, B * Scale, 1.0f);
}

FColor FColor::MakeRandomColor()
{
	return FLinearColor::MakeRandomColor().ToFColor(true);
}

FColor FColor::MakeRedToGreenColorFromScalar(float Scalar)
{
	// Red holds full strength up to 0.5 and then fades, while green rises until 0.5 and then
	// holds. 0 is red, 0.5 yellow, 1 green, and 0.25 gives (255, 127, 0).
	const float RedSclr = FMath::Clamp<float>((1.0f - Scalar) / 0.5f, 0.f, 1.f);
	const float GreenSclr = FMath::Clamp<float>((Scalar / 0.5f), 0.f, 1.f);
	const int32 OutR = FMath::TruncToInt(255 * RedSclr);
	const int32 OutG = FMath::TruncToInt(255 * GreenSclr);
	return FColor((uint8)OutR, (uint8)OutG, 0);
}

FColor FColor::MakeFromColorTemperature(float Temp)
{
	return FLinearColor::MakeFromColorTemperature(Temp).ToFColor(true);
}
