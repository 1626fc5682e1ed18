/*
 * Finds the smallest element in one pass and returns a pointer into the range, not a copy.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/Less.h"

#include <functional>

// A pointer to the first smallest element, or null for an empty range.
namespace Algo
{
	template<typename RangeType, typename PredicateType>
	auto MinElement(RangeType&& Range, PredicateType Predicate) -> Private::TRangeElement<RangeType>*
	{
		Private::TRangeElement<RangeType>* Result = nullptr;
		for (auto& Element : Range)
		{
			// The candidate comes first in the call, so an equal one does not replace the result:
			// {3, 1, 1} gives the one at index 1.
			if (!Result || Predicate(Element, *Result))
			{
				Result = &Element;
			}
		}
		return Result;
	}

	template<typename RangeType>
	auto MinElement(RangeType&& Range) -> Private::TRangeElement<RangeType>*
	{
		return MinElement(Range, TLess<>());
	}

	template<typename RangeType, typename ProjectionType>
	auto MinElementBy(RangeType&& Range, ProjectionType Projection) -> Private::TRangeElement<RangeType>*
	{
		// Projected values are not kept between comparisons, so the current best is projected
		// again each time.
		return MinElement(Range, [&Projection](const auto& A, const auto& B) { return std::invoke(Projection, A) < std::invoke(Projection, B); });
	}
}
