/*
 * Gives numeric ranges in two independent forms: a template that forwards to std::numeric_limits
 * for generic code, and typed macros for fixed-width integers, float and double.
 */
#pragma once

#include "CoreTypes.h"

#include <limits>

// Lowest() is the most negative finite value (for floats too), Min() the smallest positive normal float or the lowest integer.
template <typename T>
struct TNumericLimits
{
	using NumericType = T;

	static constexpr T Min()
	{
		return std::numeric_limits<T>::min();
	}

	static constexpr T Max()
	{
		return std::numeric_limits<T>::max();
	}

	static constexpr T Lowest()
	{
		return std::numeric_limits<T>::lowest();
	}
};

// Inheriting from the unqualified version keeps NumericType free of qualifiers: for const int32 it
// is int32.
template <typename T>
struct TNumericLimits<const T> : TNumericLimits<T>
{
};

template <typename T>
struct TNumericLimits<volatile T> : TNumericLimits<T>
{
};

template <typename T>
struct TNumericLimits<const volatile T> : TNumericLimits<T>
{
};

#define MIN_uint8 ((uint8)0x00)
#define MIN_uint16 ((uint16)0x0000)
#define MIN_uint32 ((uint32)0x00000000)
#define MIN_uint64 ((uint64)0x0000000000000000)
#define MIN_int8 ((int8)-128)
#define MIN_int16 ((int16)-32768)
// The literal exceeds int32's positive range, so it is unsigned, and the cast wraps it to
// -2147483648.
#define MIN_int32 ((int32)0x80000000)
#define MIN_int64 ((int64)0x8000000000000000)

#define MAX_uint8 ((uint8)0xff)
#define MAX_uint16 ((uint16)0xffff)
#define MAX_uint32 ((uint32)0xffffffff)
#define MAX_uint64 ((uint64)0xffffffffffffffff)
#define MAX_int8 ((int8)0x7f)
#define MAX_int16 ((int16)0x7fff)
#define MAX_int32 ((int32)0x7fffffff)
#define MAX_int64 ((int64)0x7fffffffffffffff)

// Unlike the integer MIN_ macros, this is not the lowest value; that is -MAX_flt.
#define MIN_flt (1.175494351e-38F)
#define MAX_flt (3.402823466e+38F)
#define MIN_dbl (2.2250738585072014e-308)
#define MAX_dbl (1.7976931348623158e+308)
