/*
 * These tests pin the numeric conventions of FMath, FRandomStream and TNumericLimits, mostly with
 * tables of inputs and expected results. They concentrate on values where implementations tend to
 * differ: halves, negative numbers, range ends, zero divisors and angles across 180 degrees. The
 * geometry tests do the same for touching, parallel and degenerate shapes. Random functions are
 * checked by range, length and repeatability, except for one known step of the stream's generator.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using MathTest::VectorsNear;

TEST(MathUtility, RoundingOfNegativesAndHalves)
{
	struct FCase
	{
		double Value;
		int64 Round;
		int64 Floor;
		int64 Ceil;
		int64 Trunc;
	};
	// RoundToInt is floor(x + 0.5): halves go up, also for negatives.
	const FCase Cases[] = {
		{0.5, 1, 0, 1, 0},
		{-0.5, 0, -1, 0, 0},
		{1.5, 2, 1, 2, 1},
		{-1.5, -1, -2, -1, -1},
		{2.5, 3, 2, 3, 2},
		{-2.5, -2, -3, -2, -2},
		{-2.49, -2, -3, -2, -2},
		{-2.51, -3, -3, -2, -2},
		{0.0, 0, 0, 0, 0},
		{-0.0001, 0, -1, 0, 0},
	};
	// Negative values separate the four functions: -1.5 rounds to -1, floors to -2, and both ceils
	// and truncates to -1. For rounding, -2.5 + 0.5 floors to -2, while -2.51 + 0.5 = -2.01 floors
	// to -3.
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Value);
		EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Round);
		EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor);
		EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Ceil);
		EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc);
		// The float overloads must agree with the double ones but return int32, so the expected
		// values are narrowed.
		EXPECT_EQ(FMath::RoundToInt((float)Case.Value), (int32)Case.Round);
		EXPECT_EQ(FMath::FloorToInt((float)Case.Value), (int32)Case.Floor);
		EXPECT_DOUBLE_EQ(FMath::RoundToFloat(Case.Value), (double)Case.Round);
		EXPECT_DOUBLE_EQ(FMath::FloorToFloat(Case.Value), (double)Case.Floor);
	}
}

TEST(MathUtility, IntegerResultTypesFollowTheArgument)
{
	// Checked at compile time: a float argument gives int32 and a double gives int64. Max of an
	// int and a float gives float, so the fraction is not cut off.
	static_assert(std::is_same_v<decltype(FMath::RoundToInt(1.0f)), int32>);
	static_assert(std::is_same_v<decltype(FMath::RoundToInt(1.0)), int64>);
	static_assert(std::is_same_v<decltype(FMath::FloorToInt(1.0f)), int32>);
	static_assert(std::is_same_v<decltype(FMath::Max(1, 2.0f)), float>);
	static_assert(std::is_same_v<decltype(FMath::Clamp(5, 0, 10)), int>);
	// RoundToInt of a double is int64 while the bounds are int, so this also requires Clamp to
	// accept mixed types. 7.6 rounds to 8 and is clamped to 5.
	EXPECT_EQ(FMath::Clamp(FMath::RoundToInt(7.6), 0, 5), 5);
}

TEST(MathUtility, RoundHalfVariants)
{
	// The first two results treat only exact halves specially and otherwise go to the nearest
	// integer. The last two move any fraction in one direction, so 2.4 gives 2 for both half rules
	// but 3 for RoundFromZero.
	struct FCase
	{
		double Value;
		double HalfFromZero;
		double HalfToZero;
		double FromZero;
		double ToZero;
	};
	const FCase Cases[] = {
		{2.5, 3.0, 2.0, 3.0, 2.0},
		{-2.5, -3.0, -2.0, -3.0, -2.0},
		{2.4, 2.0, 2.0, 3.0, 2.0},
		{-2.6, -3.0, -3.0, -3.0, -2.0},
		{3.0, 3.0, 3.0, 3.0, 3.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Value);
		EXPECT_DOUBLE_EQ(FMath::RoundHalfFromZero(Case.Value), Case.HalfFromZero);
		EXPECT_DOUBLE_EQ(FMath::RoundHalfToZero(Case.Value), Case.HalfToZero);
		EXPECT_DOUBLE_EQ(FMath::RoundFromZero(Case.Value), Case.FromZero);
		EXPECT_DOUBLE_EQ(FMath::RoundToZero(Case.Value), Case.ToZero);
	}
}

TEST(MathUtility, FmodKeepsTheDividendSignAndNeverGivesNaN)
{
	struct FCase
	{
		double X;
		double Y;
		double Expected;
	};
	// The quotient is cut toward zero, so the result takes the sign of X: -370 + 360 = -10. The
	// last three rows need their own handling: std::fmod would give NaN for a divisor of 0, and
	// here a tiny divisor such as 1e-9 counts as zero too.
	const FCase Cases[] = {
		{5.5, 2.0, 1.5},
		{-5.5, 2.0, -1.5},
		{5.5, -2.0, 1.5},
		{-5.5, -2.0, -1.5},
		{720.0, 360.0, 0.0},
		{-370.0, 360.0, -10.0},
		{3.0, 0.0, 0.0},
		{-3.0, 0.0, 0.0},
		{3.0, 1e-9, 0.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.X << " mod " << Case.Y);
		const double Result = FMath::Fmod(Case.X, Case.Y);
		EXPECT_FALSE(std::isnan(Result));
		EXPECT_NEAR(Result, Case.Expected, 1e-12);
		EXPECT_NEAR(FMath::Fmod((float)Case.X, (float)Case.Y), (float)Case.Expected, 1e-5f);
	}
}

TEST(MathUtility, FracAndFractional)
{
	EXPECT_DOUBLE_EQ(FMath::Frac(1.25), 0.25);
	// Frac subtracts the floor, -1.25 + 2 = 0.75, so it is never negative. Fractional subtracts
	// the truncated value, -1.25 + 1 = -0.25, and keeps the sign.
	EXPECT_DOUBLE_EQ(FMath::Frac(-1.25), 0.75);
	EXPECT_DOUBLE_EQ(FMath::Fractional(-1.25), -0.25);
	double IntPart = 0;
	// Modf splits toward zero, so both parts are negative and add up to the input.
	EXPECT_DOUBLE_EQ(FMath::Modf(-3.75, &IntPart), -0.75);
	EXPECT_DOUBLE_EQ(IntPart, -3.0);
}

TEST(MathUtility, ClampMinMaxSignAbs)
{
	EXPECT_EQ(FMath::Clamp(5, 0, 3), 3);
	EXPECT_EQ(FMath::Clamp(-1, 0, 3), 0);
	EXPECT_DOUBLE_EQ(FMath::Clamp(0.5, 0.0, 1.0), 0.5);
	EXPECT_EQ(FMath::Min3(3, 1, 2), 1);
	EXPECT_EQ(FMath::Max3(3, 1, 2), 3);
	// Sign returns a value of the argument's type, and zero has sign 0.
	EXPECT_EQ(FMath::Sign(-4.0), -1.0);
	EXPECT_EQ(FMath::Sign(0), 0);
	EXPECT_EQ(FMath::Abs(-7), 7);
	EXPECT_EQ(FMath::Square(-3), 9);
	EXPECT_EQ(FMath::Cube(-2), -8);
	EXPECT_TRUE(FMath::IsPowerOfTwo(64u));
	EXPECT_FALSE(FMath::IsPowerOfTwo(65u));
	// An exact division must not be rounded up further: 7 / 2 gives 4, and so does 8 / 2.
	EXPECT_EQ(FMath::DivideAndRoundUp(7, 2), 4);
	EXPECT_EQ(FMath::DivideAndRoundUp(8, 2), 4);
	// Five lies between 4 and 8, so the exponent is rounded up to 3 and the power to 8.
	EXPECT_EQ(FMath::CeilLogTwo(5u), 3u);
	EXPECT_EQ(FMath::RoundUpToPowerOfTwo(5u), 8u);
}

TEST(MathUtility, AcosAndAsinClampTheirInput)
{
	// Rounding can push a cosine slightly past 1, where std::acos returns NaN. Clamping the input
	// turns that into an angle of 0.
	EXPECT_DOUBLE_EQ(FMath::Acos(1.0000001), 0.0);
	EXPECT_NEAR(FMath::Acos(-1.5), UE_DOUBLE_PI, 1e-12);
	EXPECT_NEAR(FMath::Asin(2.0), UE_DOUBLE_HALF_PI, 1e-12);
	// Y comes first, so this is the point (-1, 1) in the second quadrant, at 135 degrees.
	EXPECT_NEAR(FMath::RadiansToDegrees(FMath::Atan2(1.0, -1.0)), 135.0, 1e-9);
}

TEST(MathUtility, NearlyEqualAndFinite)
{
	// The default tolerance lies between 1e-9 and 1e-4, so the same pair of numbers can pass or
	// fail depending on the tolerance given.
	EXPECT_TRUE(FMath::IsNearlyEqual(1.0, 1.0 + 1e-9));
	EXPECT_FALSE(FMath::IsNearlyEqual(1.0, 1.0001));
	EXPECT_TRUE(FMath::IsNearlyEqual(1.0, 1.0001, 0.001));
	EXPECT_TRUE(FMath::IsNearlyZero(1e-9));
	EXPECT_FALSE(FMath::IsNearlyZero(1e-7));
	EXPECT_FALSE(FMath::IsFinite(std::numeric_limits<double>::infinity()));
	EXPECT_TRUE(FMath::IsNaN(std::numeric_limits<double>::quiet_NaN()));
}

TEST(MathUtility, AngleWrapping)
{
	struct FCase
	{
		double Angle;
		double Unwound;
	};
	// Whole turns are removed until the angle lies within -180 to 180. Both ends are kept: 540
	// gives 180 but -540 gives -180, so the two spellings of a half turn are not merged.
	const FCase Cases[] = {
		{190.0, -170.0},
		{-190.0, 170.0},
		{540.0, 180.0},
		{-540.0, -180.0},
		{720.0, 0.0},
		{45.0, 45.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Angle);
		EXPECT_NEAR(FMath::UnwindDegrees(Case.Angle), Case.Unwound, 1e-9);
		EXPECT_NEAR(FMath::UnwindRadians(FMath::DegreesToRadians(Case.Angle)), FMath::DegreesToRadians(Case.Unwound), 1e-9);
	}

	// The result is the signed short way from the first angle to the second. The plain difference
	// of -340 unwinds to 20.
	EXPECT_NEAR(FMath::FindDeltaAngleDegrees(170.0, -170.0), 20.0, 1e-9);
	EXPECT_NEAR(FMath::FindDeltaAngleDegrees(-170.0, 170.0), -20.0, 1e-9);
	EXPECT_NEAR(FMath::FindDeltaAngleRadians(0.0, UE_DOUBLE_PI * 1.5), -UE_DOUBLE_HALF_PI, 1e-9);

	// FixedTurn goes the short way and never overshoots.
	EXPECT_FLOAT_EQ(FMath::FixedTurn(10.0f, 350.0f, 5.0f), 5.0f);
	// Only 20 degrees remain, so a step of 50 stops at the target.
	EXPECT_FLOAT_EQ(FMath::FixedTurn(10.0f, 350.0f, 50.0f), 350.0f);
	EXPECT_FLOAT_EQ(FMath::FixedTurn(350.0f, 10.0f, 5.0f), 355.0f);
	// The result is given within 0 to 360: -90 is taken as 270, and 30 more degrees toward 0 give
	// 300.
	EXPECT_FLOAT_EQ(FMath::FixedTurn(-90.0f, 0.0f, 30.0f), 300.0f);
	EXPECT_FLOAT_EQ(FMath::FixedTurn(100.0f, 120.0f, 0.0f), 100.0f);

	// Results come back within -180 to 180, so 370 becomes 10, and 200, which lies inside its
	// range, comes back as -160.
	EXPECT_NEAR(FMath::ClampAngle(100.0, -45.0, 45.0), 45.0, 1e-9);
	EXPECT_NEAR(FMath::ClampAngle(-100.0, -45.0, 45.0), -45.0, 1e-9);
	EXPECT_NEAR(FMath::ClampAngle(370.0, -45.0, 45.0), 10.0, 1e-9);
	// A range across 180: 200 degrees is inside [170, 210].
	EXPECT_NEAR(FMath::ClampAngle(200.0, 170.0, 210.0), -160.0, 1e-9);
}

TEST(MathUtility, WrapAndGridSnap)
{
	EXPECT_EQ(FMath::Wrap(12, 0, 10), 2);
	EXPECT_EQ(FMath::Wrap(-3, 0, 10), 7);
	// The upper bound is part of the range, so 10 stays 10 and does not become 0.
	EXPECT_EQ(FMath::Wrap(10, 0, 10), 10);
	EXPECT_NEAR(FMath::Wrap(370.0, 0.0, 360.0), 10.0, 1e-9);
	// An input about a million ranges away must still land inside. The looser tolerance allows for
	// rounding at that magnitude.
	EXPECT_NEAR(FMath::Wrap(-1e6 - 0.5, 0.0, 1.0), 0.5, 1e-6);

	EXPECT_DOUBLE_EQ(FMath::GridSnap(14.0, 10.0), 10.0);
	// Halves snap upward, as with RoundToInt: 15 goes to 20, but -15 goes to -10.
	EXPECT_DOUBLE_EQ(FMath::GridSnap(15.0, 10.0), 20.0);
	EXPECT_DOUBLE_EQ(FMath::GridSnap(-15.0, 10.0), -10.0);
	// A grid size of 0 returns the value unchanged instead of dividing by zero.
	EXPECT_DOUBLE_EQ(FMath::GridSnap(3.3, 0.0), 3.3);
}

TEST(MathUtility, MappedRanges)
{
	// Each range is a 2D vector holding its start in X and its end in Y. An input of 5 is half way
	// along, giving 150. An input of 20 is twice the width, giving 300 unless clamped to 200.
	const FVector2D In(0.0, 10.0);
	const FVector2D Out(100.0, 200.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, 5.0), 150.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, 20.0f), 200.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueClamped(In, Out, -5.0), 100.0);
	EXPECT_DOUBLE_EQ(FMath::GetMappedRangeValueUnclamped(In, Out, 20.0), 300.0);
	// A range of zero width has no slope, so the result is a step: 1 for a value above it and 0
	// for a value below.
	EXPECT_DOUBLE_EQ(FMath::GetRangePct(2.0, 2.0, 3.0), 1.0);
	EXPECT_DOUBLE_EQ(FMath::GetRangePct(2.0, 2.0, 1.0), 0.0);
}

TEST(MathUtility, Interpolation)
{
	EXPECT_DOUBLE_EQ(FMath::Lerp(10.0, 20.0, 0.25), 12.5);
	EXPECT_TRUE(VectorsNear(FVector(5, 0, 10), FMath::Lerp(FVector(0, 0, 0), FVector(10, 0, 20), 0.5f)));

	// The step is the remaining distance times delta time times speed: 10 * 0.1 * 5 = 5. That
	// factor is capped at 1, so the large time step in the next check lands on the target instead
	// of passing it.
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.0f, 10.0f, 0.1f, 5.0f), 5.0f);
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.0f, 10.0f, 1.0f, 5.0f), 10.0f);
	// A speed of 0 jumps straight to the target; it does not mean standing still.
	EXPECT_FLOAT_EQ(FMath::FInterpTo(0.0f, 10.0f, 0.1f, 0.0f), 10.0f);
	// The constant form moves by speed times delta time, 4 * 0.5 = 2, in either direction. From
	// 9.5 only 0.5 is left, so it stops at 10.
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.0f, 10.0f, 0.5f, 4.0f), 2.0f);
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(0.0f, -10.0f, 0.5f, 4.0f), -2.0f);
	EXPECT_FLOAT_EQ(FMath::FInterpConstantTo(9.5f, 10.0f, 0.5f, 4.0f), 10.0f);

	EXPECT_TRUE(VectorsNear(FVector(5, 0, 0), FMath::VInterpTo(FVector::ZeroVector, FVector(10, 0, 0), 0.1f, 5.0f)));
	EXPECT_TRUE(VectorsNear(FVector(0, 3, 0), FMath::VInterpConstantTo(FVector::ZeroVector, FVector(0, 10, 0), 0.5f, 6.0f)));
	EXPECT_TRUE(VectorsNear(FVector(0, 10, 0), FMath::VInterpConstantTo(FVector::ZeroVector, FVector(0, 10, 0), 5.0f, 6.0f)));

	// The shortest way from 170 to -170 yaw passes through 180.
	const FRotator Step = FMath::RInterpTo(FRotator(0, 170, 0), FRotator(0, -170, 0), 0.25f, 2.0f);
	// The difference unwinds to 20 degrees and the factor is 0.25 * 2 = 0.5, so yaw moves 10
	// degrees, from 170 to 180.
	EXPECT_NEAR(Step.Yaw, 180.0, 1e-9);

	// With exponent 2, easing in gives 0.5 squared = 0.25, and easing out mirrors it as 1 - 0.25.
	// The combined form at 0.25 runs the first half at double speed and half height: 0.5 * 0.5
	// squared = 0.125.
	EXPECT_DOUBLE_EQ(FMath::InterpEaseIn(0.0, 1.0, 0.5f, 2.0f), 0.25);
	EXPECT_DOUBLE_EQ(FMath::InterpEaseOut(0.0, 1.0, 0.5f, 2.0f), 0.75);
	EXPECT_DOUBLE_EQ(FMath::InterpEaseInOut(0.0, 1.0, 0.25f, 2.0f), 0.125);
	EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, 0.5), 0.5);
	EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, -1.0), 0.0);
	EXPECT_DOUBLE_EQ(FMath::SmoothStep(0.0, 1.0, 1.0), 1.0);
}

TEST(MathUtility, RandomRangesStayInside)
{
	// A fixed seed makes a failure repeatable.
	FMath::RandInit(1234);
	for (int32 Index = 0; Index < 2000; ++Index)
	{
		// Both ends of the integer range are allowed results. The ASSERT forms end the test at the
		// first bad value instead of reporting it on each pass.
		const int32 I = FMath::RandRange(-3, 3);
		ASSERT_GE(I, -3);
		ASSERT_LE(I, 3);
		const float F = FMath::FRand();
		ASSERT_GE(F, 0.0f);
		ASSERT_LE(F, 1.0f);
		const float R = FMath::FRandRange(2.0f, 4.0f);
		ASSERT_GE(R, 2.0f);
		ASSERT_LE(R, 4.0f);
		ASSERT_NEAR(FMath::VRand().Size(), 1.0, 1e-9);
	}
}

TEST(MathRandomStream, SameSeedSameSequence)
{
	// A and B share a seed and must stay in step, while C starts from another.
	FRandomStream A(42);
	FRandomStream B(42);
	FRandomStream C(43);
	bool bAnyDifferent = false;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		const float FromA = A.GetFraction();
		ASSERT_EQ(FromA, B.GetFraction());
		ASSERT_GE(FromA, 0.0f);
		ASSERT_LT(FromA, 1.0f);
		// One draw could match by chance, so a single difference within the 100 draws is enough.
		bAnyDifferent |= (FromA != C.GetFraction());
	}
	EXPECT_TRUE(bAnyDifferent);

	// The generator is the engine's LCG: seed * 196314165 + 907633515.
	FRandomStream Known(1);
	Known.GetUnsignedInt();
	// Starting from seed 1, one draw must leave the state at 1 * 196314165 + 907633515 =
	// 1103947680.
	EXPECT_EQ((uint32)Known.GetCurrentSeed(), 196314165u + 907633515u);

	// After 100 draws, Reset must return A to its initial seed, which puts it level with the
	// freshly initialized B.
	A.Reset();
	B.Initialize(42);
	EXPECT_EQ(A.RandRange(0, 1000), B.RandRange(0, 1000));
	EXPECT_EQ(A.GetInitialSeed(), 42);

	for (int32 Index = 0; Index < 500; ++Index)
	{
		const int32 I = A.RandRange(5, 7);
		ASSERT_TRUE(I >= 5 && I <= 7);
		ASSERT_NEAR(A.VRand().Size(), 1.0, 1e-9);
		const FVector Cone = A.VRandCone(FVector(1, 0, 0), FMath::DegreesToRadians(10.0f));
		// For a unit vector, X is the cosine of its angle to the cone's axis. Staying within 10
		// degrees therefore means X of at least about 0.985, less a little for rounding.
		ASSERT_GE(Cone.X, FMath::Cos(FMath::DegreesToRadians(10.0)) - 1e-6);
	}
}

TEST(MathGeometry, SegmentPlaneIntersection)
{
	// The plane is given by a point and its normal, and lies at Z = 10.
	const FPlane Floor(FVector(0, 0, 10), FVector(0, 0, 1));
	struct FCase
	{
		FVector Start;
		FVector End;
		bool bHit;
		FVector Point;
	};
	// A segment that starts on the plane counts as a hit, while one that ends at Z = 11 stops
	// short and misses.
	const FCase Cases[] = {
		{FVector(0, 0, 20), FVector(0, 0, 0), true, FVector(0, 0, 10)},
		{FVector(5, 5, 0), FVector(5, 5, 40), true, FVector(5, 5, 10)},
		{FVector(0, 0, 20), FVector(0, 0, 11), false, FVector()},
		{FVector(0, 0, 10), FVector(0, 0, 30), true, FVector(0, 0, 10)},
		// Parallel above the plane, and lying inside it: no single crossing.
		{FVector(0, 0, 20), FVector(10, 0, 20), false, FVector()},
		{FVector(0, 0, 10), FVector(10, 0, 10), false, FVector()},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Case.Start) + " -> " + MathTest::Describe(Case.End));
		FVector Point(-1, -1, -1);
		EXPECT_EQ(FMath::SegmentPlaneIntersection(Case.Start, Case.End, Floor, Point), Case.bHit);
		// The output point is compared only for hits, so nothing is required of it after a miss.
		if (Case.bHit)
		{
			EXPECT_TRUE(VectorsNear(Case.Point, Point));
		}
	}

	// A line is not limited to its two points: Z rises by 5 per unit of the parameter, so Z = 10
	// is reached at twice the distance to the second point, at X = 2.
	EXPECT_TRUE(VectorsNear(FVector(2, 0, 10), FMath::LinePlaneIntersection(FVector(0, 0, 0), FVector(1, 0, 5), FVector(0, 0, 10), FVector(0, 0, 1))));
	EXPECT_TRUE(VectorsNear(FVector(2, 0, 10), FMath::LinePlaneIntersection(FVector(0, 0, 0), FVector(1, 0, 5), Floor)));
	EXPECT_TRUE(VectorsNear(FVector(3, 4, 10), FMath::RayPlaneIntersection(FVector(3, 4, 50), FVector(0, 0, -1), Floor)));
	// The parameter counts multiples of the direction vector, not distance: 40 units down at 2 per
	// step gives 20.
	EXPECT_NEAR(FMath::RayPlaneIntersectionParam(FVector(3, 4, 50), FVector(0, 0, -2), Floor), 20.0, 1e-9);
}

TEST(MathGeometry, SegmentIntersection2D)
{
	struct FCase
	{
		FVector A0, A1, B0, B1;
		bool bHit;
		FVector Point;
	};
	// Touching at an end point counts as a hit. The third row misses because the lines meet at
	// (5,5) but segment A ends at (4,4). Overlapping collinear segments have no single crossing
	// point and count as a miss. In the last row the crossing is half way along A, so Z is 5 and
	// the 99 of segment B is ignored.
	const FCase Cases[] = {
		{FVector(0, 0, 0), FVector(10, 10, 0), FVector(0, 10, 0), FVector(10, 0, 0), true, FVector(5, 5, 0)},
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(10, 0, 0), FVector(10, 10, 0), true, FVector(10, 0, 0)},
		{FVector(0, 0, 0), FVector(4, 4, 0), FVector(0, 10, 0), FVector(10, 0, 0), false, FVector()},
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 1, 0), FVector(10, 1, 0), false, FVector()},
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(5, 0, 0), FVector(15, 0, 0), false, FVector()},
		// Z is carried along segment A.
		{FVector(0, 0, 0), FVector(10, 0, 10), FVector(5, -5, 99), FVector(5, 5, 99), true, FVector(5, 0, 5)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Case.A0) + MathTest::Describe(Case.A1) + " x " + MathTest::Describe(Case.B0) + MathTest::Describe(Case.B1));
		FVector Point;
		EXPECT_EQ(FMath::SegmentIntersection2D(Case.A0, Case.A1, Case.B0, Case.B1, Point), Case.bHit);
		if (Case.bHit)
		{
			EXPECT_TRUE(VectorsNear(Case.Point, Point));
		}
		FVector2D Point2D;
		// The 2D overload must reach the same decision once Z is dropped.
		EXPECT_EQ(FMath::SegmentIntersection2D(FVector2D(Case.A0), FVector2D(Case.A1), FVector2D(Case.B0), FVector2D(Case.B1), Point2D), Case.bHit);
	}
}

TEST(MathGeometry, SegmentTriangleIntersection)
{
	const FVector A(0, 0, 0), B(10, 0, 0), C(0, 10, 0);
	FVector Point, Normal;
	// The slanted edge is X + Y = 10, so (2,2) lies inside and (8,8), tested below, lies outside
	// although the plane is crossed there.
	ASSERT_TRUE(FMath::SegmentTriangleIntersection(FVector(2, 2, 5), FVector(2, 2, -5), A, B, C, Point, Normal));
	EXPECT_TRUE(VectorsNear(FVector(2, 2, 0), Point));
	// Only the direction of the normal's line is fixed here; either sign passes.
	EXPECT_NEAR(FMath::Abs(Normal.Z), 1.0, 1e-9);
	EXPECT_FALSE(FMath::SegmentTriangleIntersection(FVector(8, 8, 5), FVector(8, 8, -5), A, B, C, Point, Normal));
	EXPECT_FALSE(FMath::SegmentTriangleIntersection(FVector(2, 2, 5), FVector(2, 2, 1), A, B, C, Point, Normal));
	// With C at (20,0,0) all three corners lie on one line. The triangle has no area and cannot be
	// hit.
	EXPECT_FALSE(FMath::SegmentTriangleIntersection(FVector(2, 2, 5), FVector(2, 2, -5), A, B, FVector(20, 0, 0), Point, Normal));
}

TEST(MathGeometry, ClosestPointsAndDistances)
{
	const FVector Start(0, 0, 0), End(10, 0, 0);
	EXPECT_TRUE(VectorsNear(FVector(4, 0, 0), FMath::ClosestPointOnSegment(FVector(4, 3, 0), Start, End)));
	// The projection falls before the start, so the result is clamped to the end point.
	EXPECT_TRUE(VectorsNear(Start, FMath::ClosestPointOnSegment(FVector(-4, 3, 0), Start, End)));
	EXPECT_TRUE(VectorsNear(End, FMath::ClosestPointOnSegment(FVector(14, 3, 0), Start, End)));
	// A segment of zero length has no direction to project on, and its one point is returned.
	EXPECT_TRUE(VectorsNear(Start, FMath::ClosestPointOnSegment(FVector(4, 3, 0), Start, Start)));
	// Despite its name, this function also stops at the end points. Only the infinite version
	// continues to X = 14. Both take the tested point last, unlike ClosestPointOnSegment.
	EXPECT_TRUE(VectorsNear(FVector(10, 0, 0), FMath::ClosestPointOnLine(Start, End, FVector(14, 3, 0))));
	EXPECT_TRUE(VectorsNear(FVector(14, 0, 0), FMath::ClosestPointOnInfiniteLine(Start, End, FVector(14, 3, 0))));
	EXPECT_TRUE(VectorsNear(Start, FMath::ClosestPointOnInfiniteLine(Start, Start, FVector(14, 3, 0))));

	const FVector2D P2 = FMath::ClosestPointOnSegment2D(FVector2D(5, 5), FVector2D(0, 0), FVector2D(10, 0));
	EXPECT_TRUE(P2.Equals(FVector2D(5, 0)));

	// The nearest point is the end at X = 10, so the distance is that of a 4 by 3 offset, which is
	// 5.
	EXPECT_NEAR(FMath::PointDistToSegment(FVector(14, 3, 0), Start, End), 5.0, 1e-9);
	EXPECT_NEAR(FMath::PointDistToSegmentSquared(FVector(4, 3, 0), Start, End), 9.0, 1e-9);
	FVector Closest;
	// The direction has length 2, so the function may not assume a unit vector.
	EXPECT_NEAR(FMath::PointDistToLine(FVector(14, 3, 0), FVector(2, 0, 0), Start, Closest), 3.0, 1e-9);
	EXPECT_TRUE(VectorsNear(FVector(14, 0, 0), Closest));
}

TEST(MathGeometry, SegmentToSegment)
{
	struct FCase
	{
		FVector A1, B1, A2, B2;
		FVector P1, P2;
	};
	// In the first row the segments cross as seen from above, 3 apart in Z. In the second, X = 12
	// lies beyond the first segment, so its point is clamped to X = 10. Parallel segments have
	// many equally close pairs, and the expected pair fixes which one is returned.
	const FCase Cases[] = {
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(5, -5, 3), FVector(5, 5, 3), FVector(5, 0, 0), FVector(5, 0, 3)},
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(12, -5, 0), FVector(12, 5, 0), FVector(10, 0, 0), FVector(12, 0, 0)},
		// Parallel segments: the first point is A1.
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 2, 0), FVector(10, 2, 0), FVector(0, 0, 0), FVector(0, 2, 0)},
		// A degenerate second segment.
		{FVector(0, 0, 0), FVector(10, 0, 0), FVector(3, 4, 0), FVector(3, 4, 0), FVector(3, 0, 0), FVector(3, 4, 0)},
	};
	for (const FCase& Case : Cases)
	{
		FVector P1, P2;
		FMath::SegmentDistToSegmentSafe(Case.A1, Case.B1, Case.A2, Case.B2, P1, P2);
		EXPECT_TRUE(VectorsNear(Case.P1, P1));
		EXPECT_TRUE(VectorsNear(Case.P2, P2));
	}
}

TEST(MathGeometry, BoxAndSphereTests)
{
	const FBox Box(FVector(0, 0, 0), FVector(10, 10, 10));
	// The last argument is the end minus the start, and has to agree with the two points before
	// it.
	EXPECT_TRUE(FMath::LineBoxIntersection(Box, FVector(-5, 5, 5), FVector(15, 5, 5), FVector(20, 0, 0)));
	// The segment stops at X = -1, short of the box, although its line would enter it.
	EXPECT_FALSE(FMath::LineBoxIntersection(Box, FVector(-5, 5, 5), FVector(-1, 5, 5), FVector(4, 0, 0)));
	EXPECT_FALSE(FMath::LineBoxIntersection(Box, FVector(-5, 20, 5), FVector(15, 20, 5), FVector(20, 0, 0)));
	// A segment wholly inside the box counts as a hit even though it crosses no face.
	EXPECT_TRUE(FMath::LineBoxIntersection(Box, FVector(5, 5, 5), FVector(6, 6, 6), FVector(1, 1, 1)));

	FVector HitLocation, HitNormal;
	float HitTime = -1;
	// The extent grows the box by 1 on each side, so the face is met at X = -1. That is 9 of the
	// 20 units travelled, hence a time of 0.45.
	ASSERT_TRUE(FMath::LineExtentBoxIntersection(Box, FVector(-10, 5, 5), FVector(10, 5, 5), FVector(1, 1, 1), HitLocation, HitNormal, HitTime));
	EXPECT_TRUE(VectorsNear(FVector(-1, 5, 5), HitLocation));
	EXPECT_TRUE(VectorsNear(FVector(-1, 0, 0), HitNormal));
	EXPECT_NEAR(HitTime, 0.45f, 1e-6f);

	EXPECT_TRUE(FMath::LineSphereIntersection(FVector(-10, 0, 0), FVector(1, 0, 0), 20.0, FVector(0, 0, 0), 2.0));
	EXPECT_FALSE(FMath::LineSphereIntersection(FVector(-10, 0, 0), FVector(1, 0, 0), 5.0, FVector(0, 0, 0), 2.0));
	EXPECT_FALSE(FMath::LineSphereIntersection(FVector(-10, 3, 0), FVector(1, 0, 0), 20.0, FVector(0, 0, 0), 2.0));

	// Points on the surface count as inside.
	EXPECT_TRUE(FMath::PointBoxIntersection(FVector(10, 10, 10), Box));
	EXPECT_FALSE(FMath::PointBoxIntersection(FVector(10.01, 10, 10), Box));
}

TEST(MathGeometry, BarycentricCoordinates)
{
	const FVector A(0, 0, 0), B(10, 0, 0), C(0, 10, 0);
	EXPECT_TRUE(VectorsNear(FVector(1, 0, 0), FMath::ComputeBaryCentric2D(A, A, B, C)));
	// X, Y and Z hold the weights of A, B and C, which sum to 1 here: 0.25 of B and 0.25 of C give
	// (2.5,2.5), leaving 0.5 for A.
	EXPECT_TRUE(VectorsNear(FVector(0.5, 0.25, 0.25), FMath::ComputeBaryCentric2D(FVector(2.5, 2.5, 0), A, B, C)));
	// Z is ignored, so the point 7 units above the triangle has the same weights.
	EXPECT_TRUE(VectorsNear(FVector(0.5, 0.25, 0.25), FMath::GetBaryCentric2D(FVector(2.5, 2.5, 7), A, B, C)));
	// Corners on one line give no usable weights, and the result is zero instead of a division by
	// zero area. Its sum of 0 tells it from a real answer.
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 0), FMath::ComputeBaryCentric2D(FVector(1, 1, 1), A, B, FVector(20, 0, 0))));
}

TEST(MathGeometry, PlaneIntersections)
{
	const FPlane PlaneX(FVector(3, 0, 0), FVector(1, 0, 0));
	const FPlane PlaneY(FVector(0, 4, 0), FVector(0, 1, 0));
	const FPlane PlaneZ(FVector(0, 0, 5), FVector(0, 0, 1));

	FVector Point, Direction;
	ASSERT_TRUE(FMath::IntersectPlanes2(Point, Direction, PlaneX, PlaneY));
	EXPECT_NEAR(Point.X, 3.0, 1e-9);
	EXPECT_NEAR(Point.Y, 4.0, 1e-9);
	// The two planes meet in a vertical line. The sign of its direction is left open.
	EXPECT_NEAR(FMath::Abs(Direction.Z), 1.0, 1e-9);
	// Parallel planes never meet: the call returns false and also clears Direction, which still
	// held the line found before.
	EXPECT_FALSE(FMath::IntersectPlanes2(Point, Direction, PlaneX, FPlane(FVector(9, 0, 0), FVector(1, 0, 0))));
	EXPECT_TRUE(Direction.IsZero());

	ASSERT_TRUE(FMath::IntersectPlanes3(Point, PlaneX, PlaneY, PlaneZ));
	EXPECT_TRUE(VectorsNear(FVector(3, 4, 5), Point));
	// Using PlaneX twice leaves a whole line of common points, so there is no single answer.
	EXPECT_FALSE(FMath::IntersectPlanes3(Point, PlaneX, PlaneY, PlaneX));
}

TEST(MathLimits, NumericLimits)
{
	EXPECT_EQ(TNumericLimits<int32>::Max(), 2147483647);
	// Written as a subtraction because 2147483648 does not fit an int, so the minimum has no
	// direct int literal.
	EXPECT_EQ(TNumericLimits<int32>::Min(), -2147483647 - 1);
	EXPECT_EQ(TNumericLimits<uint8>::Max(), 255);
	// For floating types Lowest is the most negative value, while Min is the smallest positive
	// normal one. Starting a search for a maximum from Min would miss negative values.
	EXPECT_LT(TNumericLimits<float>::Lowest(), -1e38f);
	EXPECT_GT(TNumericLimits<float>::Min(), 0.0f);
	// A const-qualified type must give the same limits as the plain one.
	EXPECT_EQ(TNumericLimits<const int16>::Max(), 32767);
	EXPECT_FLOAT_EQ(UE_SMALL_NUMBER, 1e-8f);
	EXPECT_FLOAT_EQ(KINDA_SMALL_NUMBER, 1e-4f);
	EXPECT_FLOAT_EQ(PI, UE_PI);
}
