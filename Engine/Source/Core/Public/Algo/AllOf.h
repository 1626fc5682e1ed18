/*
 * Tests whether every element passes, stopping at the first that fails; an empty range gives true.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

namespace Algo
{
	template<typename RangeType>
	bool AllOf(const RangeType& Range)
	{
		for (const auto& Element : Range)
		{
			if (!Element)
			{
				return false;
			}
		}
		return true;
	}

	template<typename RangeType, typename PredicateType>
	bool AllOf(const RangeType& Range, PredicateType Predicate)
	{
		for (const auto& Element : Range)
		{
			/* std::invoke also accepts member pointers as the predicate. */
			if (!std::invoke(Predicate, Element))
			{
				return false;
			}
		}
		return true;
	}
}
