#pragma once

#include "CoreTypes.h"

// Allocation policies are accepted as container arguments so that engine-style declarations compile;
// every container here allocates from the heap and grows the same way whatever policy is named.

template<int IndexSize>
class TSizedDefaultAllocator
{
};

using FDefaultAllocator = TSizedDefaultAllocator<32>;
using FDefaultAllocator64 = TSizedDefaultAllocator<64>;

class FHeapAllocator
{
};

template<uint32 NumInlineElements, typename SecondaryAllocator = FDefaultAllocator>
class TInlineAllocator
{
};

template<uint32 NumInlineElements>
class TFixedAllocator
{
};

template<uint32 NumInlineElements>
using TInlineAllocator64 = TInlineAllocator<NumInlineElements, FDefaultAllocator64>;

template<int IndexSize>
class TSizedHeapAllocator
{
};

class FDefaultBitArrayAllocator
{
};

class FDefaultSparseArrayAllocator
{
};

template<typename SparseArrayAllocator = FDefaultSparseArrayAllocator, typename HashAllocator = FDefaultAllocator, uint32 AverageNumberOfElementsPerHashBucket = 2, uint32 BaseNumberOfHashBuckets = 8, uint32 MinNumberOfHashedElements = 4>
class TSetAllocator
{
};

class FDefaultSetAllocator
{
};

template<uint32 NumInlineElements, typename SecondaryAllocator = FDefaultAllocator>
class TInlineSetAllocator
{
};

template<uint32 NumInlineElements>
class TFixedSetAllocator
{
};

enum class EAllowShrinking : uint8
{
	No,
	Yes,
	Default = Yes
};
