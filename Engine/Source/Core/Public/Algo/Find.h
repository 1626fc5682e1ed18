/*
 * Searches a range linearly and returns a pointer into it, not a copy. The pointer lasts only as
 * long as the range keeps its elements in place, so do not keep one into a temporary container.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

// Each returns a pointer to the element found, or null.
namespace Algo
{
	template<typename RangeType, typename ValueType>
	auto Find(RangeType&& Range, const ValueType& Value) -> Private::TRangeElement<RangeType>*
	{
		for (auto& Element : Range)
		{
			if (Element == Value)
			{
				return &Element;
			}
		}
		return nullptr;
	}

	template<typename RangeType, typename ValueType, typename ProjectionType>
	auto FindBy(RangeType&& Range, const ValueType& Value, ProjectionType Projection) -> Private::TRangeElement<RangeType>*
	{
		for (auto& Element : Range)
		{
			// Compares what the projection returns, such as a member of the element, with Value.
			if (std::invoke(Projection, Element) == Value)
			{
				return &Element;
			}
		}
		return nullptr;
	}

	template<typename RangeType, typename PredicateType>
	auto FindByPredicate(RangeType&& Range, PredicateType Predicate) -> Private::TRangeElement<RangeType>*
	{
		for (auto& Element : Range)
		{
			if (std::invoke(Predicate, Element))
			{
				return &Element;
			}
		}
		return nullptr;
	}

	template<typename RangeType, typename PredicateType>
	auto FindLastByPredicate(RangeType&& Range, PredicateType Predicate) -> Private::TRangeElement<RangeType>*
	{
		Private::TRangeElement<RangeType>* Found = nullptr;
		// Scans forward to the end, so the range needs no reverse iteration, but the predicate
		// runs on every element.
		for (auto& Element : Range)
		{
			if (std::invoke(Predicate, Element))
			{
				Found = &Element;
			}
		}
		return Found;
	}
}
