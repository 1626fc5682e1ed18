/*
 * Inline fixed-size storage whose length is part of the type, so Num() and IsEmpty() need no
 * instance. Indexing goes through check, while GetData() and the begin()/end() pointers reach the
 * same elements unchecked. Equality and hashing walk the elements in index order.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

// A fixed number of elements stored inline; indexing is range-checked.
template<typename InElementType, uint32 NumElements, uint32 Alignment = alignof(InElementType)>
class TStaticArray
{
public:
	using ElementType = InElementType;

	constexpr TStaticArray() = default;

	explicit constexpr TStaticArray(const InElementType& DefaultValue)
	{
		// Elements is already value-initialized here, so the element type must be
		// default-constructible as well as copy-assignable.
		for (InElementType& Element : Elements)
		{
			Element = DefaultValue;
		}
	}

	FORCEINLINE InElementType& operator[](int32 Index)
	{
		check(Index >= 0 && Index < (int32)NumElements);
		return Elements[Index];
	}

	FORCEINLINE const InElementType& operator[](int32 Index) const
	{
		check(Index >= 0 && Index < (int32)NumElements);
		return Elements[Index];
	}

	FORCEINLINE static constexpr int32 Num() { return (int32)NumElements; }
	FORCEINLINE static constexpr bool IsEmpty() { return NumElements == 0; }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < (int32)NumElements; }
	FORCEINLINE InElementType* GetData() { return Elements; }
	FORCEINLINE const InElementType* GetData() const { return Elements; }

	FORCEINLINE InElementType* begin() { return Elements; }
	FORCEINLINE InElementType* end() { return Elements + NumElements; }
	FORCEINLINE const InElementType* begin() const { return Elements; }
	FORCEINLINE const InElementType* end() const { return Elements + NumElements; }

	bool operator==(const TStaticArray& Other) const
	{
		for (uint32 Index = 0; Index < NumElements; ++Index)
		{
			// Needs only operator== from the element type, not operator!=.
			if (!(Elements[Index] == Other.Elements[Index]))
			{
				return false;
			}
		}
		return true;
	}

	friend uint32 GetTypeHash(const TStaticArray& Array)
	{
		uint32 Hash = 0;
		for (const InElementType& Element : Array.Elements)
		{
			Hash = HashCombineFast(Hash, GetTypeHash(Element));
		}
		return Hash;
	}

private:
	// C++ forbids zero-length arrays, so NumElements == 0 still stores one spare element, though
	// Num() is 0 and begin() equals end(). The empty braces make a default-constructed array of
	// four int32 hold four zeros.
	alignas(Alignment) InElementType Elements[NumElements > 0 ? NumElements : 1] = {};
};
