/*
 * Sorts contiguous ranges in place for callers that need equal elements to keep their relative
 * order. The StableSortBy forms turn a projection into a comparison and go through StableSort,
 * which skips empty ranges.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/Less.h"
#include "Templates/Sorting.h"

#include <functional>

namespace Algo
{
	template<typename RangeType>
	void StableSort(RangeType&& Range)
	{
		if (Private::ContiguousNum(Range) > 0)
		{
			Private::StableSortRange(Private::ContiguousData(Range), Private::ContiguousNum(Range), TLess<>());
		}
	}

	template<typename RangeType, typename PredicateType>
	void StableSort(RangeType&& Range, PredicateType Predicate)
	{
		if (Private::ContiguousNum(Range) > 0)
		{
			Private::StableSortRange(Private::ContiguousData(Range), Private::ContiguousNum(Range), Predicate);
		}
	}

	template<typename RangeType, typename ProjectionType>
	void StableSortBy(RangeType&& Range, ProjectionType Projection)
	{
		/* Elements with equal projected values count as equal here, even when they differ
		   otherwise. */
		StableSort(Range, [&Projection](const auto& A, const auto& B) { return std::invoke(Projection, A) < std::invoke(Projection, B); });
	}

	template<typename RangeType, typename ProjectionType, typename PredicateType>
	void StableSortBy(RangeType&& Range, ProjectionType Projection, PredicateType Predicate)
	{
		/* The projection runs twice per comparison, and Predicate orders its results. */
		StableSort(Range, [&Projection, &Predicate](const auto& A, const auto& B) { return Predicate(std::invoke(Projection, A), std::invoke(Projection, B)); });
	}
}
