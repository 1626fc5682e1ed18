/*
 * Forwards a call to std::invoke, with decltype(auto) keeping a returned reference a reference.
 */
#pragma once

#include "CoreTypes.h"

#include <functional>
#include <utility>

template<typename FuncType, typename... ArgTypes>
FORCEINLINE decltype(auto) Invoke(FuncType&& Func, ArgTypes&&... Args)
{
	return std::invoke(std::forward<FuncType>(Func), std::forward<ArgTypes>(Args)...);
}
