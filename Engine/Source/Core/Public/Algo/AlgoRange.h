/*
 * Gives the algorithms one way to reach a range's iterators, element type, raw data and length.
 * The contiguous helpers need elements that lie side by side in memory.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTemplate.h"

#include <iterator>
#include <memory>
#include <type_traits>

// Ranges for the Algo functions: anything with begin()/end(), including C arrays.
namespace Algo::Private
{
	template<typename RangeType>
	FORCEINLINE auto RangeBegin(RangeType&& Range)
	{
		using std::begin;
		// Unqualified, so a begin found beside the range's own type works as well as std::begin.
		return begin(Range);
	}

	template<typename RangeType>
	FORCEINLINE auto RangeEnd(RangeType&& Range)
	{
		using std::end;
		return end(Range);
	}

	// Drops the reference but keeps const, so searching a const range yields pointers to const.
	template<typename RangeType>
	using TRangeElement = std::remove_reference_t<decltype(*RangeBegin(DeclVal<RangeType&>()))>;

	template<typename RangeType>
	FORCEINLINE auto ContiguousData(RangeType&& Range)
	{
		return std::to_address(RangeBegin(Range));
	}

	template<typename RangeType>
	FORCEINLINE int32 ContiguousNum(RangeType&& Range)
	{
		return (int32)(RangeEnd(Range) - RangeBegin(Range));
	}

	struct FIdentityProjection
	{
		template<typename T>
		FORCEINLINE T&& operator()(T&& Value) const
		{
			return Forward<T>(Value);
		}
	};
}
