/*
 * Pins the numeric results of the 8-bit and float colour types, the 16-bit float and the margin
 * struct. Bytes enter linear space through the sRGB table or by plain division and leave it by
 * flooring or rounding, and the expected values record which route does which. Exact equality is
 * used where a conversion must lose nothing, a tolerance where arithmetic rounds. The loops over
 * whole value ranges use ASSERT so the first bad value ends the test, while EXPECT lets later
 * checks go on. The tests share no state and can run in any order.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The sRGB curve evaluated in double precision, for checking the table.
double ReferenceSRGBToLinear(int32 Value)
{
	const double C = Value / 255.0;
	// The two pieces meet at 0.04045, which is 10.3 on the byte scale: bytes 0 to 10 take the
	// division, 11 and up the power.
	return C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4);
}
} // namespace

TEST(MathColor, SRGBToLinearMatchesTheQuotedValues)
{
	// The inputs cover both pieces of the curve: 7 / 255 = 0.02745 is on the straight part and
	// gives 0.02745 / 12.92 = 0.0021247, while 128 and 248 go through the power.
	const FLinearColor Linear(FColor(7, 128, 248));
	EXPECT_NEAR(Linear.R, 0.0021247f, 1e-7f);
	EXPECT_NEAR(Linear.G, 0.2158605f, 1e-7f);
	EXPECT_NEAR(Linear.B, 0.9386857f, 1e-7f);
	EXPECT_FLOAT_EQ(Linear.A, 1.0f);
	EXPECT_EQ(FLinearColor::FromSRGBColor(FColor(7, 128, 248)), Linear);
	// Alpha is coverage, not light, so it skips the curve: 51 / 255 = 0.2.
	EXPECT_FLOAT_EQ(FLinearColor(FColor(0, 0, 0, 51)).A, 0.2f);

	for (int32 Value = 0; Value < 256; ++Value)
	{
		SCOPED_TRACE(Value);
		// No tolerance: a table entry must be the double result rounded once to float.
		ASSERT_EQ(FLinearColor::GetSRGBToLinearTable()[Value], (float)ReferenceSRGBToLinear(Value));
	}
}

TEST(MathColor, EightBitRoundTripsForEveryValue)
{
	for (int32 Value = 0; Value < 256; ++Value)
	{
		SCOPED_TRACE(Value);
		const uint8 Byte = (uint8)Value;
		// The channels carry different bytes, so a swapped pair shows up. Since 7 is odd, blue
		// also visits each byte once; Value 100 gives (100, 155, 188, 100), because 700 % 256 =
		// 188.
		const FColor Original(Byte, (uint8)(255 - Value), (uint8)((Value * 7) % 256), Byte);
		const FLinearColor Linear = FLinearColor::FromSRGBColor(Original);
		ASSERT_EQ(Linear.ToFColor(true), Original);
		ASSERT_EQ(Linear.ToFColorSRGB(), Original);

		// Without the curve, byte / 255 quantises back to the byte as well.
		const FLinearColor Plain = Original.ReinterpretAsLinear();
		ASSERT_EQ(Plain.ToFColor(false), Original);
		ASSERT_EQ(Plain.QuantizeRound(), Original);
	}
}

TEST(MathColor, ToFColorClampsAndFloors)
{
	EXPECT_EQ(FLinearColor(2.0f, -1.0f, 0.5f, 1.5f).ToFColor(false), FColor(255, 0, 127, 255));
	// The curve takes 0.5 to about 0.7354. Times 255 that is 187.5, which would floor to 187, so
	// the expected 188 depends on the scale just under 256. Alpha stays linear and floors to 127.
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColor(true), FColor(188, 188, 188, 127));
	// Here the result is rounded, alpha included: 0.5 * 255 = 127.5 becomes 128, one more than
	// ToFColor gives.
	EXPECT_EQ(FLinearColor(0.5f, 0.5f, 0.5f, 0.5f).ToFColorSRGB(), FColor(188, 188, 188, 128));
	// sRGB linear segment near black: 0.001 * 12.92 * 255.999 = 3.3.
	EXPECT_EQ(FLinearColor(0.001f, 0, 0).ToFColor(true).R, 3);
	// Scaled by 255 the inputs are 127.5 and 63.75. Rounding gives 128 and 64, the flooring
	// Quantize below gives 127 and 63.
	EXPECT_EQ(FLinearColor(0.5f, 0.25f, 1.0f, 0.0f).QuantizeRound(), FColor(128, 64, 255, 0));
	EXPECT_EQ(FLinearColor(0.5f, 0.25f, 1.0f, 0.0f).Quantize(), FColor(127, 63, 255, 0));
	// Converting a NaN to an integer is undefined in C++, so it has to become 0 before the cast.
	EXPECT_EQ(FLinearColor(std::numeric_limits<float>::quiet_NaN(), 1, 1).ToFColorSRGB().R, 0);
	EXPECT_NEAR(FLinearColor::FromPow22Color(FColor(128, 0, 255)).R, std::pow(128 / 255.0, 2.2), 1e-6);
}

TEST(MathColor, MemoryOrderAndPacking)
{
	// Four different bytes make each ordering below recognisable. Memory holds B, G, R, A, which a
	// little-endian load reads as 0x44112233 with alpha on top; the ToPacked functions name their
	// channels from the highest byte down.
	const FColor Color(0x11, 0x22, 0x33, 0x44);
	uint8 Bytes[4];
	std::memcpy(Bytes, &Color, 4);
	EXPECT_EQ(Bytes[0], 0x33);
	EXPECT_EQ(Bytes[1], 0x22);
	EXPECT_EQ(Bytes[2], 0x11);
	EXPECT_EQ(Bytes[3], 0x44);
	EXPECT_EQ(Color.DWColor(), 0x44112233u);
	EXPECT_EQ(FColor(0x44112233u), Color);
	EXPECT_EQ(Color.ToPackedRGBA(), 0x11223344u);
	EXPECT_EQ(Color.ToPackedABGR(), 0x44332211u);
	EXPECT_EQ(FColor(1, 2, 3).A, 255);
	EXPECT_EQ(GetTypeHash(Color), Color.DWColor());

	FColor Sum(200, 10, 0, 255);
	// Addition saturates per channel: 200 + 100 stops at 255 instead of wrapping to 44, and alpha
	// 255 + 1 stays 255 instead of becoming 0.
	Sum += FColor(100, 10, 0, 1);
	EXPECT_EQ(Sum, FColor(255, 20, 0, 255));
	EXPECT_EQ(Color.WithAlpha(7).A, 7);
}

TEST(MathColor, HSVConversions)
{
	struct FCase
	{
		FLinearColor RGB;
		// Hue in degrees sits in R, saturation in G and value in B; alpha passes through
		// unchanged.
		FLinearColor HSV;
	};
	// For (0.2, 0.4, 0.8) the spread is 0.6, so saturation is 0.6 / 0.8 = 0.75 and hue is 240 + 60
	// * (0.2 - 0.4) / 0.6 = 220. Grey has no spread and black no maximum to divide by, so hue and
	// saturation must come out as 0.
	const FCase Cases[] = {
		{FLinearColor(1, 0, 0), FLinearColor(0, 1, 1)},
		{FLinearColor(0, 1, 0), FLinearColor(120, 1, 1)},
		{FLinearColor(0, 0, 1), FLinearColor(240, 1, 1)},
		{FLinearColor(1, 1, 0), FLinearColor(60, 1, 1)},
		{FLinearColor(1, 0, 1), FLinearColor(300, 1, 1)},
		{FLinearColor(0.5f, 0.5f, 0.5f), FLinearColor(0, 0, 0.5f)},
		{FLinearColor(0, 0, 0), FLinearColor(0, 0, 0)},
		{FLinearColor(0.2f, 0.4f, 0.8f, 0.3f), FLinearColor(220, 0.75f, 0.8f, 0.3f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.RGB.R << "," << Case.RGB.G << "," << Case.RGB.B);
		// The tolerance is wider than on the way back because hue runs into the hundreds, where
		// neighbouring floats are already about 1e-5 apart.
		EXPECT_TRUE(Case.RGB.LinearRGBToHSV().Equals(Case.HSV, 1e-4f));
		EXPECT_TRUE(Case.HSV.HSVToLinearRGB().Equals(Case.RGB, 1e-5f));
	}
	// Hues outside one turn wrap.
	EXPECT_TRUE(FLinearColor(480, 1, 1).HSVToLinearRGB().Equals(FLinearColor(0, 1, 0)));
	EXPECT_TRUE(FLinearColor(-120, 1, 1).HSVToLinearRGB().Equals(FLinearColor(0, 0, 1)));
	EXPECT_TRUE(FLinearColor::MakeFromHSV8(0, 255, 255).Equals(FLinearColor(1, 0, 0)));

	// Red to blue through HSV goes the short way round, through magenta.
	const FLinearColor Mid = FLinearColor::LerpUsingHSV(FLinearColor(1, 0, 0), FLinearColor(0, 0, 1), 0.5f);
	// The hues are 0 and 240. More than half a turn lies between them, so red counts as 360 and
	// the middle is 300; a plain average of 120 would give green.
	EXPECT_TRUE(Mid.Equals(FLinearColor(1, 0, 1)));
}

TEST(MathColor, HelpersAndConstants)
{
	EXPECT_FLOAT_EQ(FLinearColor(1, 1, 1).GetLuminance(), 1.0f);
	EXPECT_FLOAT_EQ(FLinearColor(1, 0, 0).GetLuminance(), 0.3f);
	EXPECT_FLOAT_EQ(FLinearColor(0.1f, 0.7f, 0.3f, 0.2f).GetMax(), 0.7f);
	EXPECT_FLOAT_EQ(FLinearColor(0.1f, 0.7f, 0.3f, 0.2f).GetMin(), 0.1f);
	// Alpha fades along with the colour: fully desaturating opaque red leaves its luminance 0.3 in
	// the three colour channels and 0 in alpha.
	EXPECT_TRUE(FLinearColor(1, 0, 0, 1).Desaturate(1.0f).Equals(FLinearColor(0.3f, 0.3f, 0.3f, 0.0f)));
	EXPECT_EQ(FLinearColor::Red.CopyWithNewOpacity(0.5f), FLinearColor(1, 0, 0, 0.5f));
	EXPECT_EQ(FLinearColor(2, -1, 0.5f, 3).GetClamped(), FLinearColor(1, 0, 0.5f, 1));
	EXPECT_TRUE(FLinearColor(0.001f, 0.0f, 0.002f).IsAlmostBlack());
	EXPECT_FALSE(FLinearColor(0.01f, 0.0f, 0.0f).IsAlmostBlack());
	EXPECT_EQ(FLinearColor(1, 2, 3, 4) * 2.0f, FLinearColor(2, 4, 6, 8));
	EXPECT_EQ(FLinearColor(1, 2, 3, 4) + FLinearColor(1, 1, 1, 1), FLinearColor(2, 3, 4, 5));
	EXPECT_EQ(FLinearColor(1, 2, 3, 4) * FLinearColor(2, 2, 2, 0), FLinearColor(2, 4, 6, 0));
	// Both constants are opaque, so alpha stays 1 while the colour channels meet at 0.5.
	EXPECT_EQ(FMath::Lerp(FLinearColor::Black, FLinearColor::White, 0.5f), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	EXPECT_EQ(FLinearColor::Transparent, FLinearColor(0, 0, 0, 0));
	EXPECT_EQ(FLinearColor::Yellow, FLinearColor(1, 1, 0, 1));
	EXPECT_EQ(FLinearColor::Gray, FLinearColor(0.5f, 0.5f, 0.5f, 1));
	EXPECT_EQ(FColor::Transparent, FColor(0, 0, 0, 0));
	EXPECT_EQ(FColor::Yellow, FColor(255, 255, 0));
	EXPECT_EQ(FColor::White.DWColor(), 0xFFFFFFFFu);
	EXPECT_EQ(FLinearColor(FColor::White), FLinearColor::White);

	// Warm light is red-heavy, cool light blue-heavy; 6500 K is close to white.
	const FLinearColor Warm = FLinearColor::MakeFromColorTemperature(2000.0f);
	const FLinearColor Cool = FLinearColor::MakeFromColorTemperature(12000.0f);
	const FLinearColor D65 = FLinearColor::MakeFromColorTemperature(6500.0f);
	EXPECT_GT(Warm.R, Warm.B);
	EXPECT_GT(Cool.B, Cool.R);
	EXPECT_NEAR(D65.R, 1.0f, 0.05f);
	EXPECT_NEAR(D65.G, 1.0f, 0.05f);
	EXPECT_NEAR(D65.B, 1.0f, 0.05f);
	// Temperatures under the supported range are clamped, not extrapolated.
	EXPECT_EQ(FLinearColor::MakeFromColorTemperature(100.0f), FLinearColor::MakeFromColorTemperature(1000.0f));

	// RGBE keeps one exponent for three 8-bit mantissas, so the way back is only approximate and
	// needs the 0.01 tolerance.
	const FColor RGBE = FLinearColor(0.5f, 0.25f, 0.125f).ToRGBE();
	EXPECT_TRUE(RGBE.FromRGBE().Equals(FLinearColor(0.5f, 0.25f, 0.125f), 0.01f));
	EXPECT_EQ(FColor(0, 0, 0, 0).FromRGBE(), FLinearColor::Black);
	EXPECT_EQ(FColor::MakeRedToGreenColorFromScalar(0.0f), FColor(255, 0, 0));
	EXPECT_EQ(FColor::MakeRedToGreenColorFromScalar(1.0f), FColor(0, 255, 0));
}

TEST(MathFloat16, EdgeValues)
{
	struct FCase
	{
		float Value;
		uint16 Bits;
	};
	// Halves near the top are 32 apart, so 65520 is midway between 65504 and 65536 and rounds up
	// to infinity, while 65519 still falls back to 0x7BFF. At the bottom, 2^-14 is the smallest
	// normal value (0x0400) and 2^-24 the smallest subnormal (0x0001); 2^-25 is a tie that goes to
	// even zero, and the next float above it goes to 0x0001.
	const FCase Cases[] = {
		{0.0f, 0x0000},
		{-0.0f, 0x8000},
		{1.0f, 0x3C00},
		{-2.0f, 0xC000},
		{0.5f, 0x3800},
		{65504.0f, 0x7BFF},
		{65519.0f, 0x7BFF},
		{65520.0f, 0x7C00},
		{1e10f, 0x7C00},
		{-1e10f, 0xFC00},
		{std::numeric_limits<float>::infinity(), 0x7C00},
		{-std::numeric_limits<float>::infinity(), 0xFC00},
		{6.103515625e-05f, 0x0400},
		{5.9604644775390625e-08f, 0x0001},
		{2.98023223876953125e-08f, 0x0000},
		{2.98023259e-08f, 0x0001},
		{6.0975551605224609e-05f, 0x03FF},
		{1e-10f, 0x0000},
		// Ties round to even: 1 + 2^-11 lies halfway between 1 and the next half.
		{1.00048828125f, 0x3C00},
		{1.00146484375f, 0x3C02},
		{1.0009765625f, 0x3C01},
		{0.333333343f, 0x3555},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Value);
		// Comparing bits tells -0.0 from 0.0, which compare equal as floats.
		EXPECT_EQ(FFloat16(Case.Value).Encoded, Case.Bits);
	}

	// Many bit patterns are NaN, so the class of the value is checked and not its encoding.
	EXPECT_TRUE(FFloat16(std::numeric_limits<float>::quiet_NaN()).IsNaN());
	EXPECT_TRUE(std::isnan(FFloat16(std::numeric_limits<float>::quiet_NaN()).GetFloat()));
	EXPECT_TRUE(FFloat16(1e10f).IsInfinity());
	EXPECT_EQ(FFloat16::FromBits(0x0001).GetFloat(), 5.9604644775390625e-08f);
	EXPECT_EQ(FFloat16::FromBits(0x7BFF).GetFloat(), 65504.0f);
	EXPECT_EQ(FFloat16::FromBits(0xFC00).GetFloat(), -std::numeric_limits<float>::infinity());
	EXPECT_TRUE(std::signbit(FFloat16::FromBits(0x8000).GetFloat()));

	FFloat16 Clamped;
	// The constructor turns 1e10 into infinity; SetClamped stops at the largest finite half,
	// 65504.
	Clamped.SetClamped(1e10f);
	EXPECT_EQ(Clamped.Encoded, 0x7BFF);

	// Every finite half converts to float and back unchanged.
	for (uint32 Bits = 0; Bits < 0x10000; ++Bits)
	{
		// The counter is 32 bits wide because a uint16 would wrap to 0 before reaching 0x10000.
		const FFloat16 Half = FFloat16::FromBits((uint16)Bits);
		if (Half.IsNaN())
		{
			// NaN payloads need not survive the trip. Both infinities pass this filter and are
			// checked.
			continue;
		}
		ASSERT_EQ(FFloat16(Half.GetFloat()).Encoded, Bits) << Bits;
	}

	// These powers of two are exact in half precision, so the comparison can be exact too.
	const FFloat16Color HalfColor(FLinearColor(0.5f, 1.0f, 2.0f, 0.25f));
	EXPECT_EQ(FLinearColor(HalfColor), FLinearColor(0.5f, 1.0f, 2.0f, 0.25f));
}

TEST(MathMargin, ConstructionAndSizes)
{
	EXPECT_EQ(FMargin(), FMargin(0, 0, 0, 0));
	EXPECT_EQ(FMargin(5), FMargin(5, 5, 5, 5));
	// Two arguments mean horizontal then vertical, while four run left, top, right, bottom.
	EXPECT_EQ(FMargin(2, 3), FMargin(2, 3, 2, 3));
	const FMargin Margin(1, 2, 3, 4);
	EXPECT_EQ(Margin.Left, 1);
	EXPECT_EQ(Margin.Top, 2);
	EXPECT_EQ(Margin.Right, 3);
	EXPECT_EQ(Margin.Bottom, 4);
	EXPECT_EQ(FMargin(FVector2D(2, 3)), FMargin(2, 3, 2, 3));
	EXPECT_EQ(FMargin(FVector4(1, 2, 3, 4)), Margin);
	// Opposite sides add up: 1 + 3 across and 2 + 4 down.
	EXPECT_EQ(Margin.GetDesiredSize(), FVector2D(4, 6));
	EXPECT_EQ(Margin.GetTotalSpaceAlong<Orient_Horizontal>(), 4.0f);
	EXPECT_EQ(Margin.GetTotalSpaceAlong<Orient_Vertical>(), 6.0f);
	EXPECT_EQ(Margin.GetTotalSpaceAlong(Orient_Vertical), 6.0f);
	EXPECT_EQ(Margin + FMargin(1), FMargin(2, 3, 4, 5));
	EXPECT_EQ(Margin - FMargin(1), FMargin(0, 1, 2, 3));
	EXPECT_EQ(Margin * 2.0f, FMargin(2, 4, 6, 8));
	EXPECT_EQ(Margin * FMargin(2, 1, 0, 1), FMargin(2, 2, 0, 4));
	EXPECT_NE(Margin, FMargin(1, 2, 3, 5));
}
