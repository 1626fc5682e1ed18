/*
 * Tests whether at least one element passes, stopping at the first that does; an empty range gives
 * false.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

namespace Algo
{
	template<typename RangeType>
	bool AnyOf(const RangeType& Range)
	{
		for (const auto& Element : Range)
		{
			if (Element)
			{
				return true;
			}
		}
		return false;
	}

	template<typename RangeType, typename PredicateType>
	bool AnyOf(const RangeType& Range, PredicateType Predicate)
	{
		for (const auto& Element : Range)
		{
			/* Elements after the first match are not tested. */
			if (std::invoke(Predicate, Element))
			{
				return true;
			}
		}
		return false;
	}
}
