#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/UnrealTemplate.h"

#include <functional>

namespace Algo
{
	// Moves the first of each run of equal neighbours to the front; returns how many remain,
	// for Array.SetNum(Algo::Unique(Array)).
	template<typename RangeType, typename PredicateType>
	int32 Unique(RangeType&& Range, PredicateType Predicate)
	{
		const int32 Num = Private::ContiguousNum(Range);
		if (Num == 0)
		{
			return 0;
		}
		auto* Data = Private::ContiguousData(Range);
		int32 Write = 1;
		for (int32 Read = 1; Read < Num; ++Read)
		{
			if (!std::invoke(Predicate, Data[Write - 1], Data[Read]))
			{
				if (Write != Read)
				{
					Data[Write] = MoveTemp(Data[Read]);
				}
				++Write;
			}
		}
		return Write;
	}

	template<typename RangeType>
	int32 Unique(RangeType&& Range)
	{
		return Unique(Range, [](const auto& A, const auto& B) { return A == B; });
	}
}
