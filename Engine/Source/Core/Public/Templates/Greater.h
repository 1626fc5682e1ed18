/*
 * Tests A > B as B < A, so a type needs only operator<; the void form also compares mixed types.
 */
#pragma once

#include "CoreTypes.h"

#include <utility>

template<typename T = void>
struct TGreater
{
	FORCEINLINE bool operator()(const T& A, const T& B) const
	{
		return B < A;
	}
};

template<>
struct TGreater<void>
{
	template<typename T, typename U>
	FORCEINLINE bool operator()(T&& A, U&& B) const
	{
		return std::forward<U>(B) < std::forward<T>(A);
	}
};
