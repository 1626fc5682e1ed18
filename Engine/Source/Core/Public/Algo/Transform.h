/*
 * Appends the converted elements to a container, in input order and without clearing it first.
 */
#pragma once

#include "CoreTypes.h"
#include "Algo/AlgoRange.h"

#include <functional>

// The output container gets one Add per input element.
namespace Algo
{
	template<typename InputRangeType, typename OutputType, typename TransformType>
	void Transform(const InputRangeType& Input, OutputType&& Output, TransformType Trans)
	{
		for (const auto& Element : Input)
		{
			Output.Add(std::invoke(Trans, Element));
		}
	}

	template<typename InputRangeType, typename OutputType, typename PredicateType, typename TransformType>
	void TransformIf(const InputRangeType& Input, OutputType&& Output, PredicateType Predicate, TransformType Trans)
	{
		for (const auto& Element : Input)
		{
			// Tests the input element, not the converted one. Trans runs only on elements that
			// pass, so the predicate can keep null pointers away from it.
			if (std::invoke(Predicate, Element))
			{
				Output.Add(std::invoke(Trans, Element));
			}
		}
	}
}
