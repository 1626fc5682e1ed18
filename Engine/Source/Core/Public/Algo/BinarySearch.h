/*
 * Finds positions in sorted contiguous ranges by halving. LowerBound gives the first element not
 * less than the value, UpperBound the first one greater, and both give the length when there is
 * none. In {1, 3, 3, 5} they return 1 and 3 for the value 3, so their difference counts the equal
 * elements.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/Less.h"

// On ranges sorted by the same predicate; indices, INDEX_NONE when BinarySearch finds nothing.
namespace Algo
{
	template<typename RangeType, typename ValueType, typename PredicateType>
	int32 LowerBound(const RangeType& Range, const ValueType& Value, PredicateType Predicate)
	{
		const auto* Data = Private::ContiguousData(Range);
		int32 Low = 0;
		int32 High = Private::ContiguousNum(Range);
		// Everything before Low is less than Value and everything from High on is not; the loop
		// ends when the two meet.
		while (Low < High)
		{
			const int32 Mid = Low + (High - Low) / 2;
			if (Predicate(Data[Mid], Value))
			{
				Low = Mid + 1;
			}
			else
			{
				High = Mid;
			}
		}
		return Low;
	}

	template<typename RangeType, typename ValueType>
	int32 LowerBound(const RangeType& Range, const ValueType& Value)
	{
		return LowerBound(Range, Value, TLess<>());
	}

	template<typename RangeType, typename ValueType, typename PredicateType>
	int32 UpperBound(const RangeType& Range, const ValueType& Value, PredicateType Predicate)
	{
		const auto* Data = Private::ContiguousData(Range);
		int32 Low = 0;
		int32 High = Private::ContiguousNum(Range);
		while (Low < High)
		{
			const int32 Mid = Low + (High - Low) / 2;
			// The arguments are swapped compared with LowerBound, so equal elements are passed
			// over.
			if (!Predicate(Value, Data[Mid]))
			{
				Low = Mid + 1;
			}
			else
			{
				High = Mid;
			}
		}
		return Low;
	}

	template<typename RangeType, typename ValueType>
	int32 UpperBound(const RangeType& Range, const ValueType& Value)
	{
		return UpperBound(Range, Value, TLess<>());
	}

	template<typename RangeType, typename ValueType, typename PredicateType>
	int32 BinarySearch(const RangeType& Range, const ValueType& Value, PredicateType Predicate)
	{
		const int32 Index = LowerBound(Range, Value, Predicate);
		// The element is already known not to be less than Value, so if Value is not less than it
		// either, they are equal. With duplicates this is the first one.
		if (Index < Private::ContiguousNum(Range) && !Predicate(Value, Private::ContiguousData(Range)[Index]))
		{
			return Index;
		}
		return INDEX_NONE;
	}

	template<typename RangeType, typename ValueType>
	int32 BinarySearch(const RangeType& Range, const ValueType& Value)
	{
		return BinarySearch(Range, Value, TLess<>());
	}
}
