/*
 * Folds a range into one value from left to right, starting from Init, which is also the result
 * for an empty range.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/UnrealTemplate.h"

#include <functional>

namespace Algo
{
	/* T comes from Init, not the elements: summing {1.5, 1.5} from an int32 0 truncates at each
	   step and gives 2. */
	template<typename T, typename RangeType>
	T Accumulate(const RangeType& Range, T Init)
	{
		for (const auto& Element : Range)
		{
			Init = MoveTemp(Init) + Element;
		}
		return Init;
	}

	template<typename T, typename RangeType, typename OperationType>
	T Accumulate(const RangeType& Range, T Init, OperationType Op)
	{
		for (const auto& Element : Range)
		{
			Init = std::invoke(Op, MoveTemp(Init), Element);
		}
		return Init;
	}

	template<typename T, typename RangeType, typename MapType>
	T TransformAccumulate(const RangeType& Range, MapType MapOp, T Init)
	{
		for (const auto& Element : Range)
		{
			Init = MoveTemp(Init) + std::invoke(MapOp, Element);
		}
		return Init;
	}
}
