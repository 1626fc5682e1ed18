/*
 * Names the container templates and fixes their default arguments in one place, so the definitions
 * must leave those defaults out. TConstArrayView and TPair are aliases, not separate types.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/ContainerAllocationPolicies.h"

// Declarations with the default arguments, so that headers can name containers without including them.

template<typename T, typename Allocator = FDefaultAllocator>
class TArray;

template<typename T, typename SizeType = int32>
class TArrayView;

template<typename T>
using TConstArrayView = TArrayView<const T>;

template<typename ElementType, bool bInAllowDuplicateKeys = false>
struct DefaultKeyFuncs;

template<typename KeyType, typename ValueType, bool bInAllowDuplicateKeys>
struct TDefaultMapHashableKeyFuncs;

template<typename ElementType, typename KeyFuncs = DefaultKeyFuncs<ElementType>, typename Allocator = FDefaultSetAllocator>
class TSet;

template<typename KeyType, typename ValueType, typename SetAllocator = FDefaultSetAllocator, typename KeyFuncs = TDefaultMapHashableKeyFuncs<KeyType, ValueType, false>>
class TMap;

// Its defaults differ from TMap's only in the last flag passed to the key functions, true here and
// false there.
template<typename KeyType, typename ValueType, typename SetAllocator = FDefaultSetAllocator, typename KeyFuncs = TDefaultMapHashableKeyFuncs<KeyType, ValueType, true>>
class TMultiMap;

template<typename... Types>
struct TTuple;

template<typename KeyType, typename ValueType>
using TPair = TTuple<KeyType, ValueType>;
