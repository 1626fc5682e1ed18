/*
 * Finds the position of the first match by a linear scan, or INDEX_NONE when nothing matches. The
 * position is counted along the way, so the range needs only forward iteration.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

namespace Algo
{
	template<typename RangeType, typename ValueType>
	int32 IndexOf(RangeType&& Range, const ValueType& Value)
	{
		int32 Index = 0;
		for (const auto& Element : Range)
		{
			if (Element == Value)
			{
				return Index;
			}
			++Index;
		}
		return INDEX_NONE;
	}

	template<typename RangeType, typename ValueType, typename ProjectionType>
	int32 IndexOfBy(RangeType&& Range, const ValueType& Value, ProjectionType Projection)
	{
		int32 Index = 0;
		for (const auto& Element : Range)
		{
			/* The projected value is compared, but the index returned is that of the element in
			   the range. */
			if (std::invoke(Projection, Element) == Value)
			{
				return Index;
			}
			++Index;
		}
		return INDEX_NONE;
	}

	template<typename RangeType, typename PredicateType>
	int32 IndexOfByPredicate(RangeType&& Range, PredicateType Predicate)
	{
		int32 Index = 0;
		for (const auto& Element : Range)
		{
			if (std::invoke(Predicate, Element))
			{
				return Index;
			}
			++Index;
		}
		return INDEX_NONE;
	}
}
