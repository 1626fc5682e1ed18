/*
 * Calls a function on each element in order, passing the element itself so it can be changed in
 * place.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

namespace Algo
{
	template<typename RangeType, typename CallableType>
	void ForEach(RangeType&& Range, CallableType Callable)
	{
		for (auto&& Element : Range)
		{
			std::invoke(Callable, Element);
		}
	}

	template<typename RangeType, typename PredicateType, typename CallableType>
	void ForEachIf(RangeType&& Range, PredicateType Predicate, CallableType Callable)
	{
		for (auto&& Element : Range)
		{
			/* Tested just before each call, so it sees changes made by earlier calls. */
			if (std::invoke(Predicate, Element))
			{
				std::invoke(Callable, Element);
			}
		}
	}
}
