/*
 * Checks order by comparing neighbours, so ranges of zero or one element count as sorted.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/Less.h"

namespace Algo
{
	template<typename RangeType, typename PredicateType>
	bool IsSorted(const RangeType& Range, PredicateType Predicate)
	{
		const int32 Num = Private::ContiguousNum(Range);
		const auto* Data = Private::ContiguousData(Range);
		for (int32 Index = 1; Index < Num; ++Index)
		{
			/* Asks whether the later element belongs before the earlier one, so equal neighbours
			   pass. */
			if (Predicate(Data[Index], Data[Index - 1]))
			{
				return false;
			}
		}
		return true;
	}

	template<typename RangeType>
	bool IsSorted(const RangeType& Range)
	{
		return IsSorted(Range, TLess<>());
	}
}
