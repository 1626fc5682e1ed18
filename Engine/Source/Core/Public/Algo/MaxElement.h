/*
 * Finds the greatest element in one pass and returns a pointer into the range, not a copy.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/Less.h"

#include <functional>

// A pointer to the first greatest element, or null for an empty range.
namespace Algo
{
	template<typename RangeType, typename PredicateType>
	auto MaxElement(RangeType&& Range, PredicateType Predicate) -> Private::TRangeElement<RangeType>*
	{
		Private::TRangeElement<RangeType>* Result = nullptr;
		for (auto& Element : Range)
		{
			// Predicate means "less than". Only a strictly greater element replaces the result, so
			// {2, 7, 7} gives the one at index 1.
			if (!Result || Predicate(*Result, Element))
			{
				Result = &Element;
			}
		}
		return Result;
	}

	template<typename RangeType>
	auto MaxElement(RangeType&& Range) -> Private::TRangeElement<RangeType>*
	{
		return MaxElement(Range, TLess<>());
	}

	template<typename RangeType, typename ProjectionType>
	auto MaxElementBy(RangeType&& Range, ProjectionType Projection) -> Private::TRangeElement<RangeType>*
	{
		// The projection runs on both elements of each comparison, so it should be cheap.
		return MaxElement(Range, [&Projection](const auto& A, const auto& B) { return std::invoke(Projection, A) < std::invoke(Projection, B); });
	}
}
