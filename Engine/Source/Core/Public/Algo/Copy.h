/*
 * Appends elements to a container through Add, keeping what it already held.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

namespace Algo
{
	/* Output should not be the container being read, because Add may move the storage under the
	   loop. */
	template<typename InputRangeType, typename OutputType>
	void Copy(const InputRangeType& Input, OutputType&& Output)
	{
		for (const auto& Element : Input)
		{
			Output.Add(Element);
		}
	}

	template<typename InputRangeType, typename OutputType, typename PredicateType>
	void CopyIf(const InputRangeType& Input, OutputType&& Output, PredicateType Predicate)
	{
		for (const auto& Element : Input)
		{
			if (std::invoke(Predicate, Element))
			{
				Output.Add(Element);
			}
		}
	}
}
