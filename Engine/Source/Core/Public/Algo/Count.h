/*
 * Counts matching elements in one full pass, giving 0 for an empty range.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

namespace Algo
{
	template<typename RangeType, typename ValueType>
	SIZE_T Count(const RangeType& Range, const ValueType& Value)
	{
		SIZE_T Result = 0;
		for (const auto& Element : Range)
		{
			/* Equality is the element's own operator==, with the element on the left, so Value may
			   have another type. */
			Result += (Element == Value) ? 1 : 0;
		}
		return Result;
	}

	template<typename RangeType, typename PredicateType>
	SIZE_T CountIf(const RangeType& Range, PredicateType Predicate)
	{
		SIZE_T Result = 0;
		for (const auto& Element : Range)
		{
			Result += std::invoke(Predicate, Element) ? 1 : 0;
		}
		return Result;
	}
}
