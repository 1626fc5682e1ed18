/*
 * Shared comparison helpers for the math tests, which return a GoogleTest AssertionResult so that
 * a failed EXPECT_TRUE prints both values. The type's own Equals decides the result, and the text
 * is built only on failure.
 */
#pragma once

#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <string>

namespace MathTest
{
inline std::string Describe(const FVector& V)
{
	// std::to_string prints six decimals, so a failure at a tolerance such as 1e-9 can show two
	// vectors that look the same.
	return "(" + std::to_string(V.X) + ", " + std::to_string(V.Y) + ", " + std::to_string(V.Z) + ")";
}

inline std::string Describe(const FRotator& R)
{
	return "(P=" + std::to_string(R.Pitch) + ", Y=" + std::to_string(R.Yaw) + ", R=" + std::to_string(R.Roll) + ")";
}

inline std::string Describe(const FQuat& Q)
{
	return "(" + std::to_string(Q.X) + ", " + std::to_string(Q.Y) + ", " + std::to_string(Q.Z) + ", " + std::to_string(Q.W) + ")";
}

inline ::testing::AssertionResult VectorsNear(const FVector& Expected, const FVector& Actual, double Tolerance = 1e-6)
{
	if (Expected.Equals(Actual, Tolerance))
	{
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "expected " << Describe(Expected) << " got " << Describe(Actual);
}

// When reading a failure, remember that a quaternion and its negation stand for the same rotation,
// although the printed signs all differ.
inline ::testing::AssertionResult QuatsSameRotation(const FQuat& Expected, const FQuat& Actual, double Tolerance = 1e-6)
{
	if (Expected.Equals(Actual, Tolerance))
	{
		return ::testing::AssertionSuccess();
	}
	return ::testing::AssertionFailure() << "expected " << Describe(Expected) << " got " << Describe(Actual);
}

inline ::testing::AssertionResult MatricesNear(const FMatrix& Expected, const FMatrix& Actual, double Tolerance = 1e-6)
{
	if (Expected.Equals(Actual, Tolerance))
	{
		return ::testing::AssertionSuccess();
	}
	::testing::AssertionResult Result = ::testing::AssertionFailure();
	// Prints one line per row, expected on the left and actual on the right.
	for (int32 Row = 0; Row < 4; ++Row)
	{
		Result << "\n  [" << Expected.M[Row][0] << " " << Expected.M[Row][1] << " " << Expected.M[Row][2] << " " << Expected.M[Row][3] << "] vs ["
			   << Actual.M[Row][0] << " " << Actual.M[Row][1] << " " << Actual.M[Row][2] << " " << Actual.M[Row][3] << "]";
	}
	return Result;
}
} // namespace MathTest
