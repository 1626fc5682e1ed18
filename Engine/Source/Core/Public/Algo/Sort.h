/*
 * Sorts contiguous ranges in place, by the elements or by a value projected from them. The SortBy
 * forms wrap the projection in a comparison and go through Sort. Use StableSort where equal
 * elements must keep their order.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/Less.h"
#include "Templates/Sorting.h"

#include <functional>

// Unlike TArray::Sort, these compare the elements themselves, also when they are pointers.
namespace Algo
{
	template<typename RangeType>
	void Sort(RangeType&& Range)
	{
		if (Private::ContiguousNum(Range) > 0)
		{
			Private::IntroSortRange(Private::ContiguousData(Range), Private::ContiguousNum(Range), TLess<>());
		}
	}

	template<typename RangeType, typename PredicateType>
	void Sort(RangeType&& Range, PredicateType Predicate)
	{
		// An empty range returns before its data pointer is taken.
		if (Private::ContiguousNum(Range) > 0)
		{
			Private::IntroSortRange(Private::ContiguousData(Range), Private::ContiguousNum(Range), Predicate);
		}
	}

	template<typename RangeType, typename ProjectionType>
	void SortBy(RangeType&& Range, ProjectionType Projection)
	{
		Sort(Range, [&Projection](const auto& A, const auto& B) { return std::invoke(Projection, A) < std::invoke(Projection, B); });
	}

	template<typename RangeType, typename ProjectionType, typename PredicateType>
	void SortBy(RangeType&& Range, ProjectionType Projection, PredicateType Predicate)
	{
		// Predicate receives the projected values, not the elements. Capturing by reference is
		// enough because the comparison is used only during this call.
		Sort(Range, [&Projection, &Predicate](const auto& A, const auto& B) { return Predicate(std::invoke(Projection, A), std::invoke(Projection, B)); });
	}
}
