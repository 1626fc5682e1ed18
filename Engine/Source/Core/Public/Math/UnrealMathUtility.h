/*
 * Supplies numeric constants as macros and scalar math as static functions on a struct that holds
 * no data. Many of the templates first pick a working type through TFloatOf or TCommonFloat,
 * convert their arguments to it and compute there, which is how integers and floats can be mixed
 * in one call. The mixed-type overloads of Max, Min, Clamp and Lerp cast to the common type and
 * forward to the single-type version. Easing and range mapping are built on Lerp, and
 * frame-by-frame interpolation on Clamp. The random functions share one generator, so each draw
 * affects the ones after it.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/NumericLimits.h"

#include <cmath>
#include <type_traits>

// The unprefixed constants are float literals, even when used in double expressions; the
// UE_DOUBLE_ forms carry full double precision.
#define UE_PI (3.1415926535897932f)
#define UE_SMALL_NUMBER (1.e-8f)
#define UE_KINDA_SMALL_NUMBER (1.e-4f)
#define UE_BIG_NUMBER (3.4e+38f)
#define UE_EULERS_NUMBER (2.71828182845904523536f)
#define UE_GOLDEN_RATIO (1.6180339887498948482045868343656381f)
// This is 2^23. A float has 23 fraction bits, so from this magnitude upwards every float is
// already a whole number.
#define UE_FLOAT_NON_FRACTIONAL (8388608.f)

#define UE_DOUBLE_PI (3.141592653589793238462643383279502884197169399)
#define UE_DOUBLE_SMALL_NUMBER (1.e-8)
#define UE_DOUBLE_KINDA_SMALL_NUMBER (1.e-4)
// Kept at the float magnitude, just under the largest float, so it still converts to float without
// becoming infinite.
#define UE_DOUBLE_BIG_NUMBER (3.4e+38)
#define UE_DOUBLE_EULERS_NUMBER (2.7182818284590452353602874713526624977572)
#define UE_DOUBLE_GOLDEN_RATIO (1.6180339887498948482045868343656381)
// This is 2^52, the same limit for double with its 52 fraction bits.
#define UE_DOUBLE_NON_FRACTIONAL (4503599627370496.0)

#define UE_MAX_FLT (3.402823466e+38F)

#define UE_INV_PI (0.31830988618f)
#define UE_HALF_PI (1.57079632679f)
#define UE_TWO_PI (6.28318530717f)
#define UE_PI_SQUARED (9.86960440108f)
#define UE_DOUBLE_INV_PI (0.31830988618379067154)
#define UE_DOUBLE_HALF_PI (1.570796326794896619231321691639751442)
#define UE_DOUBLE_TWO_PI (6.283185307179586476925286766559005768)
#define UE_DOUBLE_PI_SQUARED (9.869604401089358618834490999876151135)

#define UE_SQRT_2 (1.4142135623730950488016887242097f)
#define UE_SQRT_3 (1.7320508075688772935274463415059f)
#define UE_INV_SQRT_2 (0.70710678118654752440084436210485f)
#define UE_INV_SQRT_3 (0.57735026918962576450914878050196f)
#define UE_HALF_SQRT_2 (0.70710678118654752440084436210485f)
#define UE_HALF_SQRT_3 (0.86602540378443864676372317075294f)
#define UE_DOUBLE_SQRT_2 (1.4142135623730950488016887242097)
#define UE_DOUBLE_SQRT_3 (1.7320508075688772935274463415059)
#define UE_DOUBLE_INV_SQRT_2 (0.70710678118654752440084436210485)
#define UE_DOUBLE_HALF_SQRT_2 (0.70710678118654752440084436210485)
#define UE_DOUBLE_HALF_SQRT_3 (0.86602540378443864676372317075294)

// Multiply by these to convert: 3 km times UE_KM_TO_M is 3000 m.
#define UE_KM_TO_M (1000.f)
#define UE_M_TO_KM (0.001f)
#define UE_CM_TO_M (0.01f)
#define UE_M_TO_CM (100.f)
// Areas need the length factor squared: 0.01 * 0.01 = 0.0001.
#define UE_CM2_TO_M2 (0.0001f)
#define UE_M2_TO_CM2 (10000.f)

#define UE_DELTA (0.00001f)
#define UE_DOUBLE_DELTA (0.00001)
#define UE_FLOAT_NORMAL_THRESH (0.0001f)
#define UE_DOUBLE_NORMAL_THRESH (0.0001)

#define UE_THRESH_POINT_ON_PLANE (0.10f)
#define UE_THRESH_POINT_ON_SIDE (0.20f)
#define UE_THRESH_POINTS_ARE_SAME (0.00002f)
#define UE_THRESH_POINTS_ARE_NEAR (0.015f)
#define UE_THRESH_NORMALS_ARE_SAME (0.00002f)
#define UE_THRESH_UVS_ARE_SAME (0.0009765625f)
#define UE_THRESH_VECTORS_ARE_NEAR (0.0004f)
#define UE_THRESH_SPLIT_POLY_WITH_PLANE (0.25f)
#define UE_THRESH_SPLIT_POLY_PRECISELY (0.01f)
// Meant for a squared length, so it corresponds to a length of 0.01.
#define UE_THRESH_ZERO_NORM_SQUARED (0.0001f)
// On the absolute dot product of two unit vectors this is the cosine of about one degree.
#define UE_THRESH_NORMALS_ARE_PARALLEL (0.999845f)
// The matching limit near a right angle: the cosine of about 89 degrees is 0.01745.
#define UE_THRESH_NORMALS_ARE_ORTHOGONAL (0.017455f)
#define UE_THRESH_VECTOR_NORMALIZED (0.01f)
#define UE_THRESH_QUAT_NORMALIZED (0.01f)

#define UE_DOUBLE_THRESH_POINT_ON_PLANE (0.10)
#define UE_DOUBLE_THRESH_POINTS_ARE_SAME (0.00002)
#define UE_DOUBLE_THRESH_NORMALS_ARE_PARALLEL (0.999845)
#define UE_DOUBLE_THRESH_NORMALS_ARE_ORTHOGONAL (0.017455)
#define UE_DOUBLE_THRESH_VECTOR_NORMALIZED (0.01)
#define UE_DOUBLE_THRESH_QUAT_NORMALIZED (0.01)

// The names older engine code still uses.
#undef PI
// An earlier PI has to be dropped first, because redefining a macro with a different body is
// ill-formed.
#define PI UE_PI
// These aliases expand where they are used, so they follow the prefixed macro. Being macros, they
// ignore scope: a later variable or member named DELTA or PI would be replaced as well.
#define SMALL_NUMBER UE_SMALL_NUMBER
#define KINDA_SMALL_NUMBER UE_KINDA_SMALL_NUMBER
#define BIG_NUMBER UE_BIG_NUMBER
#define EULERS_NUMBER UE_EULERS_NUMBER
#define MAX_FLT UE_MAX_FLT
#define INV_PI UE_INV_PI
#define HALF_PI UE_HALF_PI
#define TWO_PI UE_TWO_PI
#define PI_SQUARED UE_PI_SQUARED
#define DOUBLE_PI UE_DOUBLE_PI
#define DOUBLE_SMALL_NUMBER UE_DOUBLE_SMALL_NUMBER
#define DOUBLE_KINDA_SMALL_NUMBER UE_DOUBLE_KINDA_SMALL_NUMBER
#define DOUBLE_BIG_NUMBER UE_DOUBLE_BIG_NUMBER
#define DOUBLE_HALF_PI UE_DOUBLE_HALF_PI
#define DOUBLE_TWO_PI UE_DOUBLE_TWO_PI
#define DELTA UE_DELTA
#define FLOAT_NORMAL_THRESH UE_FLOAT_NORMAL_THRESH
#define THRESH_POINT_ON_PLANE UE_THRESH_POINT_ON_PLANE
#define THRESH_POINT_ON_SIDE UE_THRESH_POINT_ON_SIDE
#define THRESH_POINTS_ARE_SAME UE_THRESH_POINTS_ARE_SAME
#define THRESH_POINTS_ARE_NEAR UE_THRESH_POINTS_ARE_NEAR
#define THRESH_NORMALS_ARE_SAME UE_THRESH_NORMALS_ARE_SAME
#define THRESH_UVS_ARE_SAME UE_THRESH_UVS_ARE_SAME
#define THRESH_VECTORS_ARE_NEAR UE_THRESH_VECTORS_ARE_NEAR
#define THRESH_SPLIT_POLY_WITH_PLANE UE_THRESH_SPLIT_POLY_WITH_PLANE
#define THRESH_SPLIT_POLY_PRECISELY UE_THRESH_SPLIT_POLY_PRECISELY
#define THRESH_ZERO_NORM_SQUARED UE_THRESH_ZERO_NORM_SQUARED
#define THRESH_NORMALS_ARE_PARALLEL UE_THRESH_NORMALS_ARE_PARALLEL
#define THRESH_NORMALS_ARE_ORTHOGONAL UE_THRESH_NORMALS_ARE_ORTHOGONAL
#define THRESH_VECTOR_NORMALIZED UE_THRESH_VECTOR_NORMALIZED
#define THRESH_QUAT_NORMALIZED UE_THRESH_QUAT_NORMALIZED

namespace UE::Math::Private
{
// Integers go through double, floats keep their own precision.
template <typename T>
using TFloatOf = std::conditional_t<std::is_floating_point_v<T>, T, double>;

// Converts each type first and then takes the common one, so float with float stays float, while
// int32 with float becomes double.
template <typename... Ts>
using TCommonFloat = std::common_type_t<TFloatOf<Ts>...>;

// Keeps the mixed-type overloads away from vectors and other classes, which then fall to the
// generic templates.
template <typename T>
inline constexpr bool IsArithmetic = std::is_arithmetic_v<T>;
} // namespace UE::Math::Private

// With no data members there is nothing to construct; call everything as FMath::Name.
struct FMath
{
	// Rounding. Float inputs give 32-bit results, double inputs 64-bit ones, as in the engine.

	static constexpr int32 TruncToInt32(float F) { return (int32)F; }
	// Casting drops the fraction, so -1.7 gives -1. The truncated value must fit the target
	// integer, since the language leaves an out-of-range conversion undefined.
	static constexpr int32 TruncToInt32(double F) { return (int32)F; }
	static constexpr int64 TruncToInt64(double F) { return (int64)F; }
	static constexpr int32 TruncToInt(float F) { return (int32)F; }
	// Without a width in the name, the result type follows the argument: float gives int32 and
	// double gives int64. Storing the result in an int32 can therefore narrow it.
	static constexpr int64 TruncToInt(double F) { return (int64)F; }
	static float TruncToFloat(float F) { return std::trunc(F); }
	// ToFloat means a whole number kept in floating point, so the double overload returns double.
	static double TruncToFloat(double F) { return std::trunc(F); }
	static double TruncToDouble(double F) { return std::trunc(F); }

	// Rounds towards negative infinity, unlike truncation: -1.5 gives -2 here and -1 from
	// TruncToInt32.
	static int32 FloorToInt32(float F) { return (int32)std::floor(F); }
	static int32 FloorToInt32(double F) { return (int32)std::floor(F); }
	static int64 FloorToInt64(double F) { return (int64)std::floor(F); }
	static int32 FloorToInt(float F) { return FloorToInt32(F); }
	static int64 FloorToInt(double F) { return FloorToInt64(F); }
	static float FloorToFloat(float F) { return std::floor(F); }
	static double FloorToFloat(double F) { return std::floor(F); }
	static double FloorToDouble(double F) { return std::floor(F); }

	// Adding a half and flooring sends ties upwards: 2.5 gives 3, but -2.5 gives -2. Use
	// RoundHalfFromZero where negative ties must mirror positive ones.
	static int32 RoundToInt32(float F) { return FloorToInt32(F + 0.5f); }
	static int32 RoundToInt32(double F) { return FloorToInt32(F + 0.5); }
	static int64 RoundToInt64(double F) { return FloorToInt64(F + 0.5); }
	static int32 RoundToInt(float F) { return RoundToInt32(F); }
	static int64 RoundToInt(double F) { return RoundToInt64(F); }
	static float RoundToFloat(float F) { return FloorToFloat(F + 0.5f); }
	static double RoundToFloat(double F) { return FloorToDouble(F + 0.5); }
	static double RoundToDouble(double F) { return FloorToDouble(F + 0.5); }

	// Rounds towards positive infinity: 1.2 gives 2 and -1.8 gives -1.
	static int32 CeilToInt32(float F) { return (int32)std::ceil(F); }
	static int32 CeilToInt32(double F) { return (int32)std::ceil(F); }
	static int64 CeilToInt64(double F) { return (int64)std::ceil(F); }
	static int32 CeilToInt(float F) { return CeilToInt32(F); }
	static int64 CeilToInt(double F) { return CeilToInt64(F); }
	static float CeilToFloat(float F) { return std::ceil(F); }
	static double CeilToFloat(double F) { return std::ceil(F); }
	static double CeilToDouble(double F) { return std::ceil(F); }

	// An integer argument would convert equally well to float and double, which makes the call
	// ambiguous. These exact-match overloads settle that, and return the value in its own type
	// without a trip through floating point.
	template <typename T>
	requires std::is_integral_v<T>
	static constexpr T TruncToInt(T I) { return I; }
	template <typename T>
	requires std::is_integral_v<T>
	static constexpr T FloorToInt(T I) { return I; }
	template <typename T>
	requires std::is_integral_v<T>
	static constexpr T RoundToInt(T I) { return I; }
	template <typename T>
	requires std::is_integral_v<T>
	static constexpr T CeilToInt(T I) { return I; }

	// Rounds to nearest with ties away from zero: 2.5 gives 3 and -2.5 gives -3.
	template <typename T>
	requires std::is_floating_point_v<T>
	static T RoundHalfFromZero(T F)
	{
		T Whole = 0;
		// Both parts carry the sign of F, so -2.5 splits into -2 and -0.5. That is why the
		// negative branch compares with -0.5 and subtracts.
		const T Fraction = std::modf(F, &Whole);
		if (F >= (T)0)
		{
			return Whole + (Fraction >= (T)0.5 ? (T)1 : (T)0);
		}
		return Whole - (Fraction <= (T)-0.5 ? (T)1 : (T)0);
	}

	// Rounds to nearest with ties towards zero. The strict comparisons leave an exact half on
	// Whole: 2.5 gives 2, 2.6 gives 3 and -2.5 gives -2.
	template <typename T>
	requires std::is_floating_point_v<T>
	static T RoundHalfToZero(T F)
	{
		T Whole = 0;
		const T Fraction = std::modf(F, &Whole);
		if (F >= (T)0)
		{
			return Whole + (Fraction > (T)0.5 ? (T)1 : (T)0);
		}
		return Whole - (Fraction < (T)-0.5 ? (T)1 : (T)0);
	}

	// Any fraction moves the value outwards: 1.1 gives 2 and -1.1 gives -2.
	template <typename T>
	requires std::is_floating_point_v<T>
	static T RoundFromZero(T F) { return (F < (T)0) ? std::floor(F) : std::ceil(F); }

	// The mirror of RoundFromZero, dropping the fraction: 1.9 gives 1 and -1.9 gives -1.
	template <typename T>
	requires std::is_floating_point_v<T>
	static T RoundToZero(T F) { return (F < (T)0) ? std::ceil(F) : std::floor(F); }

	template <typename T>
	requires std::is_floating_point_v<T>
	static T RoundToNegativeInfinity(T F) { return std::floor(F); }

	template <typename T>
	requires std::is_floating_point_v<T>
	static T RoundToPositiveInfinity(T F) { return std::ceil(F); }

	// Always in [0, 1): the distance above the floor.
	template <typename T>
	requires std::is_floating_point_v<T>
	static T Frac(T Value) { return Value - std::floor(Value); }

	// Keeps the sign of Value: the part after the decimal point.
	template <typename T>
	requires std::is_floating_point_v<T>
	static T Fractional(T Value) { return Value - std::trunc(Value); }

	// Both parts keep the sign: -1.25 returns -0.25 and stores -1. The pointer is written
	// unconditionally, so it must not be null.
	static float Modf(const float InValue, float* OutIntPart) { return std::modf(InValue, OutIntPart); }
	static double Modf(const double InValue, double* OutIntPart) { return std::modf(InValue, OutIntPart); }

	// Result has the sign of X; a divisor this close to zero gives 0 instead of NaN.
	template <typename T, typename U>
	requires(UE::Math::Private::IsArithmetic<T>&& UE::Math::Private::IsArithmetic<U>) static auto Fmod(T X, U Y)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		const R AbsY = std::abs((R)Y);
		if (AbsY <= (R)UE_SMALL_NUMBER)
		{
			return (R)0;
		}
		// The remainder follows truncated division, so Fmod(-7, 3) is -1 and not 2.
		return (R)std::fmod((R)X, (R)Y);
	}

	// Elementary functions.

	template <typename T>
	static auto Sqrt(T Value) { return std::sqrt((UE::Math::Private::TFloatOf<T>)Value); }
	// There is no check on the input: Value must be above zero to get a finite result.
	template <typename T>
	static auto InvSqrt(T Value)
	{
		using R = UE::Math::Private::TFloatOf<T>;
		return (R)1 / std::sqrt((R)Value);
	}
	// Despite the suffix it gives the same result as InvSqrt, at the same cost.
	template <typename T>
	static auto InvSqrtEst(T Value) { return InvSqrt(Value); }
	template <typename T, typename U>
	static auto Pow(T A, U B)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		return (R)std::pow((R)A, (R)B);
	}
	template <typename T>
	static auto Exp(T Value) { return std::exp((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Exp2(T Value) { return std::exp2((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Loge(T Value) { return std::log((UE::Math::Private::TFloatOf<T>)Value); }
	// Change of base by dividing logarithms, with the base as first argument: LogX(2, 8) is 3. A
	// base of 1 has logarithm 0 and cannot be used.
	template <typename T, typename U>
	static auto LogX(T Base, U Value)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		return (R)(std::log((R)Value) / std::log((R)Base));
	}
	template <typename T>
	static auto Log2(T Value) { return std::log2((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Sin(T Value) { return std::sin((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Cos(T Value) { return std::cos((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Tan(T Value) { return std::tan((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Sinh(T Value) { return std::sinh((UE::Math::Private::TFloatOf<T>)Value); }
	template <typename T>
	static auto Atan(T Value) { return std::atan((UE::Math::Private::TFloatOf<T>)Value); }

	// Inputs outside [-1, 1] are clamped, so rounding noise never yields NaN.
	template <typename T>
	static auto Asin(T Value)
	{
		using R = UE::Math::Private::TFloatOf<T>;
		const R V = (R)Value;
		// A NaN fails both comparisons and is handled as 1, so the result is then half of pi.
		return std::asin(V < (R)-1 ? (R)-1 : (V < (R)1 ? V : (R)1));
	}
	template <typename T>
	static auto Acos(T Value)
	{
		using R = UE::Math::Private::TFloatOf<T>;
		const R V = (R)Value;
		// Same clamp as in Asin; here a NaN input ends up as acos(1), which is 0.
		return std::acos(V < (R)-1 ? (R)-1 : (V < (R)1 ? V : (R)1));
	}
	template <typename T>
	static auto FastAsin(T Value) { return Asin(Value); }

	// Y comes first. The signs of both arguments choose the quadrant, giving radians in [-pi, pi].
	template <typename T, typename U>
	static auto Atan2(T Y, U X)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		return (R)std::atan2((R)Y, (R)X);
	}

	// The sine goes to the first pointer and the cosine to the second; both are written
	// unconditionally.
	static void SinCos(float* ScalarSin, float* ScalarCos, float Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}
	static void SinCos(double* ScalarSin, double* ScalarCos, double Value)
	{
		*ScalarSin = std::sin(Value);
		*ScalarCos = std::cos(Value);
	}

	static constexpr float DegreesToRadians(float DegVal) { return DegVal * (UE_PI / 180.f); }
	static constexpr double DegreesToRadians(double DegVal) { return DegVal * (UE_DOUBLE_PI / 180.0); }
	static constexpr float RadiansToDegrees(float RadVal) { return RadVal * (180.f / UE_PI); }
	static constexpr double RadiansToDegrees(double RadVal) { return RadVal * (180.0 / UE_DOUBLE_PI); }
	// Integers are routed to the double overload, as a plain int argument could not choose between
	// float and double.
	template <typename T>
	requires std::is_integral_v<T>
	static constexpr double DegreesToRadians(T DegVal) { return DegreesToRadians((double)DegVal); }
	template <typename T>
	requires std::is_integral_v<T>
	static constexpr double RadiansToDegrees(T RadVal) { return RadiansToDegrees((double)RadVal); }

	// Classification.

	template <typename T>
	static bool IsNaN(T A) { return std::isnan((UE::Math::Private::TFloatOf<T>)A); }
	template <typename T>
	static bool IsFinite(T A) { return std::isfinite((UE::Math::Private::TFloatOf<T>)A); }
	// Reads the sign bit, so -0.0 gives true although -0.0 < 0 is false.
	template <typename T>
	static bool IsNegativeOrNegativeZero(T A) { return std::signbit((UE::Math::Private::TFloatOf<T>)A); }

	// Value & (Value - 1) clears the lowest set bit, leaving nothing if there was just one: 8 & 7
	// is 0, while 12 & 11 is 8. Zero has no bit to clear and also returns true.
	template <typename T>
	static constexpr bool IsPowerOfTwo(T Value) { return ((Value & (Value - 1)) == (T)0); }

	// The tolerance is inclusive. Its type defaults to that of A, so with an integer A the default
	// tolerance converts to 0 and the test becomes exact. Any NaN gives false.
	template <typename T, typename U, typename V = T>
	static constexpr bool IsNearlyEqual(T A, U B, V ErrorTolerance = (V)UE_SMALL_NUMBER)
	{
		using R = std::common_type_t<T, U, V>;
		const R Diff = (R)A - (R)B;
		return (Diff < (R)0 ? -Diff : Diff) <= (R)ErrorTolerance;
	}

	template <typename T, typename V = T>
	static constexpr bool IsNearlyZero(T Value, V ErrorTolerance = (V)UE_SMALL_NUMBER)
	{
		using R = std::common_type_t<T, V>;
		return ((R)Value < (R)0 ? -(R)Value : (R)Value) <= (R)ErrorTolerance;
	}

	// Half-open: MinValue is inside and MaxValue is outside, so adjoining ranges do not overlap.
	template <typename T, typename U>
	static constexpr bool IsWithin(const T& TestValue, const U& MinValue, const U& MaxValue)
	{
		return ((TestValue >= MinValue) && (TestValue < MaxValue));
	}

	// Closed at both ends, in contrast to IsWithin.
	template <typename T, typename U>
	static constexpr bool IsWithinInclusive(const T& TestValue, const U& MinValue, const U& MaxValue)
	{
		return ((TestValue >= MinValue) && (TestValue <= MaxValue));
	}

	// Basic templates. Mixed arithmetic types resolve to their common type.

	template <typename T>
	static constexpr T Abs(const T A)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			// fabs clears the sign bit, so -0.0 becomes 0.0; the comparison used for integers
			// would return it unchanged.
			return std::fabs(A);
		}
		else
		{
			// The lowest value of a signed integer has no positive counterpart, so it must not be
			// passed.
			return (A < (T)0) ? -A : A;
		}
	}

	template <typename T>
	static constexpr T Sign(const T A)
	{
		// Gives -1, 0 or 1 in the type of A. A NaN fails both comparisons and gives 0.
		return (A > (T)0) ? (T)1 : ((A < (T)0) ? (T)-1 : (T)0);
	}

	template <typename T>
	static constexpr T Max(const T A, const T B)
	{
		// If either value is NaN the comparison fails and B is returned, so the result depends on
		// the argument order.
		return (A >= B) ? A : B;
	}

	template <typename T>
	static constexpr T Min(const T A, const T B)
	{
		return (A <= B) ? A : B;
	}

	// The constraint removes this overload when both types match, so the Max<R> call reaches the
	// single-type version instead of this one again. The common type of int32 and uint32 is
	// uint32, where a negative value wraps: Max(-1, 1u) is 4294967295.
	template <typename T, typename U>
	requires(!std::is_same_v<T, U> && UE::Math::Private::IsArithmetic<T> && UE::Math::Private::IsArithmetic<U>) static constexpr std::common_type_t<T, U> Max(const T A, const U B)
	{
		using R = std::common_type_t<T, U>;
		return Max<R>((R)A, (R)B);
	}

	template <typename T, typename U>
	requires(!std::is_same_v<T, U> && UE::Math::Private::IsArithmetic<T> && UE::Math::Private::IsArithmetic<U>) static constexpr std::common_type_t<T, U> Min(const T A, const U B)
	{
		using R = std::common_type_t<T, U>;
		return Min<R>((R)A, (R)B);
	}

	template <typename T>
	static constexpr T Max3(const T A, const T B, const T C)
	{
		return Max(Max(A, B), C);
	}

	template <typename T>
	static constexpr T Min3(const T A, const T B, const T C)
	{
		return Min(Min(A, B), C);
	}

	// Ties go to the later index because the comparisons are strict: (5, 5, 1) gives 1 and three
	// equal values give 2.
	template <typename T>
	static constexpr int32 Max3Index(const T A, const T B, const T C)
	{
		return (A > B) ? ((A > C) ? 0 : 2) : ((B > C) ? 1 : 2);
	}

	// Ties resolve as in Max3Index: (1, 1, 5) gives 1.
	template <typename T>
	static constexpr int32 Min3Index(const T A, const T B, const T C)
	{
		return (A < B) ? ((A < C) ? 0 : 2) : ((B < C) ? 1 : 2);
	}

	template <typename T>
	static constexpr T Clamp(const T X, const T MinValue, const T MaxValue)
	{
		// MinValue is tested first. A NaN fails both tests and comes out as MaxValue, so the
		// result is a number whenever the limits are.
		return (X < MinValue) ? MinValue : ((X < MaxValue) ? X : MaxValue);
	}

	// Takes over as soon as one of the three types differs, then forwards to the single-type
	// version in the common type.
	template <typename T, typename U, typename V>
	requires(!(std::is_same_v<T, U> && std::is_same_v<T, V>)&&UE::Math::Private::IsArithmetic<T> && UE::Math::Private::IsArithmetic<U> && UE::Math::Private::IsArithmetic<V>) static constexpr std::common_type_t<T, U, V> Clamp(const T X, const U MinValue, const V MaxValue)
	{
		using R = std::common_type_t<T, U, V>;
		return Clamp<R>((R)X, (R)MinValue, (R)MaxValue);
	}

	template <typename T>
	static constexpr T Square(const T A) { return A * A; }

	template <typename T>
	static constexpr T Cube(const T A) { return A * A * A; }

	// Zero, including -0.0, selects ValueGEZero; a NaN selects ValueLTZero. Both values are
	// evaluated by the caller either way.
	template <typename T>
	static constexpr T FloatSelect(T Comparand, T ValueGEZero, T ValueLTZero)
	{
		return Comparand >= (T)0 ? ValueGEZero : ValueLTZero;
	}

	// Adding Divisor - 1 carries any remainder into the next whole: 10 by 4 is 13 / 4 = 3, and 8
	// by 4 is 11 / 4 = 2. It is for integers with a non-negative dividend and a positive divisor,
	// and the sum must fit in T.
	template <typename T>
	static constexpr T DivideAndRoundUp(T Dividend, T Divisor) { return (Dividend + Divisor - 1) / Divisor; }

	template <typename T>
	static constexpr T DivideAndRoundDown(T Dividend, T Divisor) { return Dividend / Divisor; }

	template <typename T>
	static constexpr T DivideAndRoundNearest(T Dividend, T Divisor)
	{
		return (Dividend >= 0) ? (Dividend + Divisor / 2) / Divisor : (Dividend - Divisor / 2 + 1) / Divisor;
	}

	// The builtin is undefined for 0, hence the test, which returns 0. Otherwise the highest set
	// bit is 31 minus the leading zeros: 20 has 27 of them, giving 4.
	static uint32 FloorLog2(uint32 Value) { return Value == 0 ? 0 : 31 - (uint32)__builtin_clz(Value); }
	static uint64 FloorLog2_64(uint64 Value) { return Value == 0 ? 0 : 63 - (uint64)__builtin_clzll(Value); }
	// Subtracting 1 first keeps exact powers in place: 8 gives FloorLog2(7) + 1 = 3, while 9 gives
	// FloorLog2(8) + 1 = 4.
	static uint32 CeilLogTwo(uint32 Arg) { return Arg <= 1 ? 0 : FloorLog2(Arg - 1) + 1; }
	static uint64 CeilLogTwo64(uint64 Arg) { return Arg <= 1 ? 0 : FloorLog2_64(Arg - 1) + 1; }
	// 5 becomes 8, powers of two stay as they are, and 0 becomes 1. Above 2^31 the next power does
	// not fit, and shifting by 32 would be undefined, so the result is 0.
	static uint32 RoundUpToPowerOfTwo(uint32 Arg) { return Arg <= 1 ? 1 : (CeilLogTwo(Arg) >= 32 ? 0 : 1u << CeilLogTwo(Arg)); }
	static uint64 RoundUpToPowerOfTwo64(uint64 Arg) { return Arg <= 1 ? 1 : (CeilLogTwo64(Arg) >= 64 ? 0 : uint64(1) << CeilLogTwo64(Arg)); }
	// Zero is answered separately with the full width, as the builtin leaves that case undefined.
	static uint32 CountLeadingZeros(uint32 Value) { return Value == 0 ? 32 : (uint32)__builtin_clz(Value); }
	static uint32 CountTrailingZeros(uint32 Value) { return Value == 0 ? 32 : (uint32)__builtin_ctz(Value); }
	// The argument is widened to 64 bits first, so a negative int32 is sign-extended: -1 counts 64
	// bits, not 32.
	static int32 CountBits(uint64 Bits) { return __builtin_popcountll(Bits); }

	// Interpolation.

	template <typename T, typename U>
	static constexpr T Lerp(const T& A, const T& B, const U& Alpha)
	{
		// Alpha is not clamped, so Lerp(10, 20, 1.5) extrapolates to 25. The cast back to T
		// truncates for integers: Lerp(0, 10, 0.25f) is 2.
		return (T)(A + Alpha * (B - A));
	}

	// For end points of different types. Naming R twice selects the two-parameter template above,
	// since this one rejects equal end point types.
	template <typename T1, typename T2, typename T3>
	requires(!std::is_same_v<T1, T2> && UE::Math::Private::IsArithmetic<T1> && UE::Math::Private::IsArithmetic<T2> && UE::Math::Private::IsArithmetic<T3>) static constexpr auto Lerp(const T1& A, const T2& B, const T3& Alpha)
	{
		using R = std::common_type_t<T1, T2, T3>;
		return Lerp<R, R>((R)A, (R)B, (R)Alpha);
	}

	template <typename T, typename U>
	static constexpr T LerpStable(const T& A, const T& B, const U& Alpha)
	{
		// Weighting each end separately returns B exactly at Alpha 1. With floats 1e8 and 1, Lerp
		// gives 0 there because B - A rounds to -1e8, while this gives 1.
		return (T)((A * (1.0 - Alpha)) + (B * Alpha));
	}

	// Blends along X on both edges first and then along Y. Corners 0, 10, 20 and 30 with both
	// fractions 0.5 give 5 and 25, then 15.
	template <typename T, typename U>
	static T BiLerp(const T& P00, const T& P10, const T& P01, const T& P11, const U& FracX, const U& FracY)
	{
		return Lerp(Lerp(P00, P10, FracX), Lerp(P01, P11, FracX), FracY);
	}

	// Cubic Hermite curve: it passes through P0 at A = 0 and P1 at A = 1, with slopes T0 and T1
	// there. At A = 0.5 the weights are 0.5 for each point, 0.125 for T0 and -0.125 for T1.
	template <typename T, typename U>
	static T CubicInterp(const T& P0, const T& T0, const T& P1, const T& T1, const U& A)
	{
		const U A2 = A * A;
		const U A3 = A2 * A;
		return (T)(((2 * A3) - (3 * A2) + 1) * P0) + ((A3 - (2 * A2) + A) * T0) + ((A3 - A2) * T1) + (((-2 * A3) + (3 * A2)) * P1);
	}

	// Exp above 1 starts slowly and speeds up: Alpha 0.5 with Exp 2 becomes 0.25.
	template <typename T>
	static T InterpEaseIn(const T& A, const T& B, float Alpha, float Exp)
	{
		const float ModifiedAlpha = Pow(Alpha, Exp);
		return Lerp<T>(A, B, ModifiedAlpha);
	}

	// EaseIn run backwards, so it starts fast and settles: Alpha 0.5 with Exp 2 becomes 0.75.
	template <typename T>
	static T InterpEaseOut(const T& A, const T& B, float Alpha, float Exp)
	{
		const float ModifiedAlpha = 1.f - Pow(1.f - Alpha, Exp);
		return Lerp<T>(A, B, ModifiedAlpha);
	}

	template <typename T>
	static T InterpEaseInOut(const T& A, const T& B, float Alpha, float Exp)
	{
		// Each half of Alpha is stretched to [0, 1], eased, and squeezed into its half of the
		// output, so the two meet at 0.5. With Exp 2, Alpha 0.25 gives 0.125 and 0.75 gives 0.875.
		return Lerp<T>(A, B, (Alpha < 0.5f) ? InterpEaseIn(0.f, 1.f, Alpha * 2.f, Exp) * 0.5f : InterpEaseOut(0.f, 1.f, Alpha * 2.f - 1.f, Exp) * 0.5f + 0.5f);
	}

	template <typename T>
	static T InterpSinIn(const T& A, const T& B, float Alpha)
	{
		// One minus the cosine over a quarter turn: slow at first, with Alpha 0.5 giving about
		// 0.293.
		const float ModifiedAlpha = -1.f * Cos(Alpha * UE_HALF_PI) + 1.f;
		return Lerp<T>(A, B, ModifiedAlpha);
	}

	template <typename T>
	static T InterpSinOut(const T& A, const T& B, float Alpha)
	{
		// The sine over the same quarter turn starts fast: Alpha 0.5 gives about 0.707.
		const float ModifiedAlpha = Sin(Alpha * UE_HALF_PI);
		return Lerp<T>(A, B, ModifiedAlpha);
	}

	template <typename T>
	static T InterpSinInOut(const T& A, const T& B, float Alpha)
	{
		// Joined at the middle like InterpEaseInOut: Alpha 0.25 gives about 0.146 and 0.75 about
		// 0.854.
		return Lerp<T>(A, B, (Alpha < 0.5f) ? InterpSinIn(0.f, 1.f, Alpha * 2.f) * 0.5f : InterpSinOut(0.f, 1.f, Alpha * 2.f - 1.f) * 0.5f + 0.5f);
	}

	template <typename T, typename U, typename V>
	static auto SmoothStep(T A, U B, V X)
	{
		using R = UE::Math::Private::TCommonFloat<T, U, V>;
		// These two tests also protect the division below: when A equals B, any ordinary X returns
		// from one of them.
		if ((R)X < (R)A)
		{
			return (R)0;
		}
		if ((R)X >= (R)B)
		{
			return (R)1;
		}
		const R InterpFraction = ((R)X - (R)A) / ((R)B - (R)A);
		// The curve 3f^2 - 2f^3 is flat at both ends. For A 0, B 10 and X 2.5, f is 0.25 and the
		// result 0.15625.
		return InterpFraction * InterpFraction * ((R)3 - (R)2 * InterpFraction);
	}

	// Covers a share of the remaining distance per call, so motion slows near the target. From 0
	// to 100 at speed 5 with steps of 0.1 it reaches 50, then 75. One step of 0.2 would arrive at
	// once, so the path depends on the frame time.
	template <typename T1, typename T2 = T1, typename T3 = T2, typename T4 = T3>
	static auto FInterpTo(T1 Current, T2 Target, T3 DeltaTime, T4 InterpSpeed)
	{
		using R = UE::Math::Private::TCommonFloat<T1, T2, T3, T4>;
		// A speed of zero or less means jump to the target, not stand still.
		if ((R)InterpSpeed <= (R)0)
		{
			return (R)Target;
		}
		const R Dist = (R)Target - (R)Current;
		// The squared distance is compared, so it snaps once closer than 1e-4; otherwise the
		// shrinking steps would keep approaching the target.
		if (Dist * Dist < (R)UE_SMALL_NUMBER)
		{
			return (R)Target;
		}
		// Capping the share at 1 stops a long frame from overshooting.
		const R DeltaMove = Dist * Clamp<R>((R)DeltaTime * (R)InterpSpeed, (R)0, (R)1);
		return (R)Current + DeltaMove;
	}

	// Moves at a fixed rate: speed 50 for 0.1 seconds is a step of 5 whatever the distance. Unlike
	// FInterpTo, a speed of 0 leaves Current where it is, unless it is already close enough to
	// snap.
	template <typename T1, typename T2 = T1, typename T3 = T2, typename T4 = T3>
	static auto FInterpConstantTo(T1 Current, T2 Target, T3 DeltaTime, T4 InterpSpeed)
	{
		using R = UE::Math::Private::TCommonFloat<T1, T2, T3, T4>;
		const R Dist = (R)Target - (R)Current;
		if (Dist * Dist < (R)UE_SMALL_NUMBER)
		{
			return (R)Target;
		}
		const R Step = (R)InterpSpeed * (R)DeltaTime;
		return (R)Current + Clamp<R>(Dist, -Step, Step);
	}

	// Generic form for any type with arithmetic operators; vectors and rotators have their own below.
	template <typename T, typename U>
	static T InterpTo(const T& Current, const T& Target, U DeltaTime, U InterpSpeed)
	{
		if (InterpSpeed <= (U)0)
		{
			return Target;
		}
		const T Dist = Target - Current;
		// For a vector, Dist * Dist is not a number that can be compared with the threshold, so
		// the snap is compiled for arithmetic types alone.
		if constexpr (std::is_arithmetic_v<T>)
		{
			if (Dist * Dist < (T)UE_SMALL_NUMBER)
			{
				return Target;
			}
		}
		return Current + Dist * Clamp<U>(DeltaTime * InterpSpeed, (U)0, (U)1);
	}

	static FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FVector VInterpConstantTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
	static FVector2D Vector2DInterpTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed);
	static FVector2D Vector2DInterpConstantTo(const FVector2D& Current, const FVector2D& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
	static FRotator RInterpConstantTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
	static FQuat QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed);
	static FLinearColor CInterpTo(const FLinearColor& Current, const FLinearColor& Target, float DeltaTime, float InterpSpeed);

	// Grids, wrapping and angles.

	template <typename T, typename U>
	static auto GridSnap(T Location, U Grid)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		if ((R)Grid == (R)0)
		{
			return (R)Location;
		}
		// Snaps to the nearest multiple with ties upwards: on a grid of 5, 7 gives 5, 7.5 gives 10
		// and -7.5 gives -5. Two integer arguments come back as a double.
		return std::floor(((R)Location + (R)0.5 * (R)Grid) / (R)Grid) * (R)Grid;
	}

	// Brings X into [Min, Max]; the engine's repeated stepping done in one step.
	template <typename T>
	static T Wrap(const T X, const T MinValue, const T MaxValue)
	{
		// MaxValue is expected to be above MinValue; an empty range returns MaxValue.
		const T Size = MaxValue - MinValue;
		if (Size == (T)0)
		{
			return MaxValue;
		}
		T EndVal = X;
		if (EndVal < MinValue)
		{
			if constexpr (std::is_floating_point_v<T>)
			{
				// Rounding up gives the number of whole ranges needed to reach MinValue: -90 in
				// [0, 360] needs one and becomes 270.
				EndVal += Size * std::ceil((MinValue - EndVal) / Size);
			}
			else
			{
				// Integer division rounded up by adding Size - 1, to match the ceil above.
				EndVal += Size * ((MinValue - EndVal + Size - 1) / Size);
			}
		}
		if (EndVal > MaxValue)
		{
			if constexpr (std::is_floating_point_v<T>)
			{
				// Subtracts just enough ranges to get down to MaxValue, so an X on the boundary
				// stays at the top: 720 in [0, 360] becomes 360, not 0.
				EndVal -= Size * std::ceil((EndVal - MaxValue) / Size);
			}
			else
			{
				EndVal -= Size * ((EndVal - MaxValue + Size - 1) / Size);
			}
		}
		return EndVal;
	}

	// Into [-180, 180].
	template <typename T>
	static T UnwindDegrees(T A)
	{
		// fmod keeps the sign and leaves less than a full turn, so one correction is enough: 190
		// becomes -170 and -190 becomes 170. Both 180 and -180 are kept as they are.
		A = std::fmod(A, (T)360);
		if (A > (T)180)
		{
			A -= (T)360;
		}
		else if (A < (T)-180)
		{
			A += (T)360;
		}
		return A;
	}

	// Into [-PI, PI].
	template <typename T>
	static T UnwindRadians(T A)
	{
		// The constants are cast to T first so that the fmod and the comparisons use the same
		// rounded values.
		const T TwoPi = (T)UE_DOUBLE_TWO_PI;
		const T Pi = (T)UE_DOUBLE_PI;
		A = std::fmod(A, TwoPi);
		if (A > Pi)
		{
			A -= TwoPi;
		}
		else if (A < -Pi)
		{
			A += TwoPi;
		}
		return A;
	}

	// Shifts the second angle by whole turns until it lies within half a turn of the first; its
	// direction stays the same. With 10 and 350, Diff is -340, the floor gives one turn, and 350
	// becomes -10.
	template <typename T>
	static void WindRelativeAnglesDegrees(T InAngle0, T& InOutAngle1)
	{
		const T Diff = InAngle0 - InOutAngle1;
		const T AbsDiff = Abs(Diff);
		if (AbsDiff > (T)180)
		{
			InOutAngle1 += (T)360 * Sign(Diff) * FloorToFloat((AbsDiff / (T)360) + (T)0.5);
		}
	}

	// Turns Current towards Desired by at most DeltaRate degrees the short way round; the result is in [0, 360).
	static float FixedTurn(float InCurrent, float InDesired, float InDeltaRate);

	static float ClampAngle(float AngleDegrees, float MinAngleDegrees, float MaxAngleDegrees);
	static double ClampAngle(double AngleDegrees, double MinAngleDegrees, double MaxAngleDegrees);

	// Signed turn from A1 to A2 the short way round: 350 to 10 starts as -340 and becomes 20. One
	// turn at most is corrected, so both angles should come from the same 360-degree span.
	template <typename T, typename U>
	static auto FindDeltaAngleDegrees(T A1, U A2)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		R Delta = (R)A2 - (R)A1;
		if (Delta > (R)180)
		{
			Delta = Delta - (R)360;
		}
		else if (Delta < (R)-180)
		{
			Delta = Delta + (R)360;
		}
		return Delta;
	}

	// The radian counterpart, with the same sign convention and the same limit of one correction.
	template <typename T, typename U>
	static auto FindDeltaAngleRadians(T A1, U A2)
	{
		using R = UE::Math::Private::TCommonFloat<T, U>;
		R Delta = (R)A2 - (R)A1;
		if (Delta > (R)UE_DOUBLE_PI)
		{
			Delta = Delta - (R)UE_DOUBLE_TWO_PI;
		}
		else if (Delta < (R)-UE_DOUBLE_PI)
		{
			Delta = Delta + (R)UE_DOUBLE_TWO_PI;
		}
		return Delta;
	}

	// Ranges.

	template <typename T>
	static T GetRangePct(T MinValue, T MaxValue, T Value)
	{
		const T Divisor = MaxValue - MinValue;
		// A range without width has no slope to divide by, so it acts as a step: 0 below MaxValue
		// and 1 from there on.
		if (IsNearlyZero(Divisor))
		{
			return (Value >= MaxValue) ? (T)1 : (T)0;
		}
		// Not clamped: 25 in the range 10 to 20 gives 1.5. A descending range works too, as both
		// differences change sign.
		return (Value - MinValue) / Divisor;
	}

	template <typename T, typename U>
	static T GetRangePct(const UE::Math::TVector2<T>& Range, U Value)
	{
		return GetRangePct<T>(Range.X, Range.Y, (T)Value);
	}

	template <typename T, typename U>
	static T GetRangeValue(const UE::Math::TVector2<T>& Range, U Pct)
	{
		return Lerp<T, T>(Range.X, Range.Y, (T)Pct);
	}

	template <typename T, typename U>
	static T GetMappedRangeValueClamped(const UE::Math::TVector2<T>& InputRange, const UE::Math::TVector2<T>& OutputRange, U Value)
	{
		// Clamping the fraction instead of the output lets OutputRange run downwards. Input (0,
		// 10), output (100, 0) and Value 15 give 1.5, clamped to 1, and so 0.
		const T ClampedPct = Clamp<T>(GetRangePct(InputRange, (T)Value), (T)0, (T)1);
		return GetRangeValue(OutputRange, ClampedPct);
	}

	// Continues the line beyond the ends: the same input (0, 10), output (100, 0) and Value 15
	// give -50.
	template <typename T, typename U>
	static T GetMappedRangeValueUnclamped(const UE::Math::TVector2<T>& InputRange, const UE::Math::TVector2<T>& OutputRange, U Value)
	{
		return GetRangeValue(OutputRange, GetRangePct(InputRange, (T)Value));
	}

	// Random numbers from the process-wide C generator; FRandomStream gives reproducible sequences.

	static void RandInit(int32 Seed);
	static void SRandInit(int32 Seed);
	static int32 GetRandSeed();
	static int32 Rand();
	static float FRand();
	static float SRand();
	static int32 RandHelper(int32 A);
	static int64 RandHelper64(int64 A);
	static int32 RandRange(int32 Min, int32 Max);
	static int64 RandRange(int64 Min, int64 Max);
	static float RandRange(float InMin, float InMax) { return FRandRange(InMin, InMax); }
	static double RandRange(double InMin, double InMax) { return FRandRange(InMin, InMax); }
	static float FRandRange(float InMin, float InMax) { return InMin + (InMax - InMin) * FRand(); }
	// The fraction comes from FRand, a float, so a wide double range gets no more distinct values
	// than FRand can return.
	static double FRandRange(double InMin, double InMax) { return InMin + (InMax - InMin) * (double)FRand(); }
	// The int literals select the int32 overload. Both results are possible only while RandRange
	// includes its upper bound.
	static bool RandBool() { return RandRange(0, 1) == 1; }
	static FVector VRand();
	static FVector VRandCone(const FVector& Dir, float ConeHalfAngleRad);
	static FVector RandPointInBox(const FBox& Box);

	// Geometry.

	static FVector LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FVector& PlaneOrigin, const FVector& PlaneNormal);
	static FVector LinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane);
	static FVector RayPlaneIntersection(const FVector& RayOrigin, const FVector& RayDirection, const FPlane& Plane);
	static double RayPlaneIntersectionParam(const FVector& RayOrigin, const FVector& RayDirection, const FPlane& Plane);
	static bool SegmentPlaneIntersection(const FVector& StartPoint, const FVector& EndPoint, const FPlane& Plane, FVector& OutIntersectionPoint);
	static bool SegmentIntersection2D(const FVector& SegmentStartA, const FVector& SegmentEndA, const FVector& SegmentStartB, const FVector& SegmentEndB, FVector& OutIntersectionPoint);
	static bool SegmentIntersection2D(const FVector2D& SegmentStartA, const FVector2D& SegmentEndA, const FVector2D& SegmentStartB, const FVector2D& SegmentEndB, FVector2D& OutIntersectionPoint);
	static bool SegmentTriangleIntersection(const FVector& StartPoint, const FVector& EndPoint, const FVector& A, const FVector& B, const FVector& C, FVector& OutIntersectPoint, FVector& OutTriangleNormal);
	static FVector ClosestPointOnSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
	static FVector2D ClosestPointOnSegment2D(const FVector2D& Point, const FVector2D& StartPoint, const FVector2D& EndPoint);
	static FVector ClosestPointOnLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point);
	static FVector ClosestPointOnInfiniteLine(const FVector& LineStart, const FVector& LineEnd, const FVector& Point);
	static double PointDistToSegment(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
	static double PointDistToSegmentSquared(const FVector& Point, const FVector& StartPoint, const FVector& EndPoint);
	static double PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin, FVector& OutClosestPoint);
	static double PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin);
	static void SegmentDistToSegment(const FVector& A1, const FVector& B1, const FVector& A2, const FVector& B2, FVector& OutP1, FVector& OutP2);
	static void SegmentDistToSegmentSafe(const FVector& A1, const FVector& B1, const FVector& A2, const FVector& B2, FVector& OutP1, FVector& OutP2);
	static bool LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction);
	// Takes the per-axis reciprocal of Direction from the caller, so it can be worked out once and
	// reused against many boxes.
	static bool LineBoxIntersection(const FBox& Box, const FVector& Start, const FVector& End, const FVector& Direction, const FVector& OneOverDirection);
	static bool LineExtentBoxIntersection(const FBox& InBox, const FVector& Start, const FVector& End, const FVector& Extent, FVector& HitLocation, FVector& HitNormal, float& HitTime);
	static bool LineSphereIntersection(const FVector& Start, const FVector& Dir, double Length, const FVector& Origin, double Radius);
	static bool PointBoxIntersection(const FVector& Point, const FBox& Box);
	// Expects the radius already squared, so 5 is passed as 25, unlike LineSphereIntersection,
	// which takes the radius itself.
	static bool SphereAABBIntersection(const FVector& SphereCenter, double RadiusSquared, const FBox& AABB);
	static FVector ComputeBaryCentric2D(const FVector& Point, const FVector& A, const FVector& B, const FVector& C);
	static FVector GetBaryCentric2D(const FVector& Point, const FVector& A, const FVector& B, const FVector& C);
	static FVector GetBaryCentric2D(const FVector2D& Point, const FVector2D& A, const FVector2D& B, const FVector2D& C);
	static bool IntersectPlanes2(FVector& I, FVector& D, const FPlane& P1, const FPlane& P2);
	static bool IntersectPlanes3(FVector& I, const FPlane& P1, const FPlane& P2, const FPlane& P3);
	static FVector GetReflectionVector(const FVector& Direction, const FVector& SurfaceNormal);
};
