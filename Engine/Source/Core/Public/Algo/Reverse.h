/*
 * Reverses contiguous elements in place.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"
#include "Templates/UnrealTemplate.h"

namespace Algo
{
	template<typename T>
	void Reverse(T* Data, int32 Num)
	{
		/* Swaps pairs from both ends inwards; with five elements, 0 and 4, then 1 and 3, while the
		   middle stays. */
		for (int32 Low = 0, High = Num - 1; Low < High; ++Low, --High)
		{
			::Swap(Data[Low], Data[High]);
		}
	}

	template<typename RangeType>
	void Reverse(RangeType&& Range)
	{
		if (Private::ContiguousNum(Range) > 0)
		{
			Reverse(Private::ContiguousData(Range), Private::ContiguousNum(Range));
		}
	}
}
