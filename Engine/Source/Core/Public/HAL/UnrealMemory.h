/*
 * Gathers raw byte operations and C heap allocation behind static functions that hold no state.
 * Malloc, Realloc and MallocZeroed all hand out blocks that Free releases, and they return null
 * when the heap cannot supply one, so callers must check.
 */
#pragma once

#include "CoreTypes.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <type_traits>

// Raw memory helpers with the engine's names; allocations come from the C runtime.
struct FMemory
{
	static FORCEINLINE void* Memcpy(void* Dest, const void* Src, SIZE_T Count)
	{
		// The C function requires valid pointers even for zero bytes; testing Count first lets an
		// empty container pass null.
		return Count ? std::memcpy(Dest, Src, Count) : Dest;
	}

	static FORCEINLINE void* Memmove(void* Dest, const void* Src, SIZE_T Count)
	{
		return Count ? std::memmove(Dest, Src, Count) : Dest;
	}

	static FORCEINLINE int32 Memcmp(const void* A, const void* B, SIZE_T Count)
	{
		return Count ? std::memcmp(A, B, Count) : 0;
	}

	static FORCEINLINE void* Memset(void* Dest, uint8 Char, SIZE_T Count)
	{
		return Count ? std::memset(Dest, Char, Count) : Dest;
	}

	static FORCEINLINE void* Memzero(void* Dest, SIZE_T Count)
	{
		return Memset(Dest, 0, Count);
	}

	template<typename T>
	static FORCEINLINE void Memzero(T& Value)
	{
		static_assert(std::is_trivially_copyable_v<T>, "Memzero on an object with non-trivial copy semantics");
		Memzero(&Value, sizeof(T));
	}

	template<typename T>
	static FORCEINLINE void Memcpy(T& Dest, const T& Src)
	{
		static_assert(std::is_trivially_copyable_v<T>, "Memcpy on an object with non-trivial copy semantics");
		Memcpy(&Dest, &Src, sizeof(T));
	}

	static FORCEINLINE void Memswap(void* A, void* B, SIZE_T Count)
	{
		uint8* Left = static_cast<uint8*>(A);
		uint8* Right = static_cast<uint8*>(B);
		for (SIZE_T Index = 0; Index < Count; ++Index)
		{
			const uint8 Temp = Left[Index];
			Left[Index] = Right[Index];
			Right[Index] = Temp;
		}
	}

	// Every block can be released with Free whatever alignment it was allocated with.
	static void* Malloc(SIZE_T Count, uint32 Alignment = 0)
	{
		const SIZE_T Align = Alignment > alignof(std::max_align_t) ? Alignment : alignof(std::max_align_t);
		// aligned_alloc is given a multiple of the alignment: with Align 16, a Count of 20 becomes
		// 32. A Count of 0 still asks for one full unit.
		const SIZE_T Size = Count ? (Count + Align - 1) / Align * Align : Align;
		return std::aligned_alloc(Align, Size);
	}

	static void* Realloc(void* Original, SIZE_T Count, uint32 Alignment = 0)
	{
		if (!Original)
		{
			return Malloc(Count, Alignment);
		}
		if (Count == 0)
		{
			Free(Original);
			return nullptr;
		}
		if (Alignment <= alignof(std::max_align_t))
		{
			// The C realloc promises only the fundamental alignment for a moved block, so larger
			// alignments take the path below and must be passed again on each call.
			return std::realloc(Original, Count);
		}
		void* Result = Malloc(Count, Alignment);
		// On failure Original is neither copied nor freed, so the caller still owns it.
		if (Result)
		{
			// The requested size isn't recorded, so the heap's usable size, which may be larger,
			// stands in; the smaller of it and Count bounds the copy.
			const SIZE_T OldSize = malloc_usable_size(Original);
			Memcpy(Result, Original, OldSize < Count ? OldSize : Count);
			Free(Original);
		}
		return Result;
	}

	static void Free(void* Original)
	{
		std::free(Original);
	}

	static void* MallocZeroed(SIZE_T Count, uint32 Alignment = 0)
	{
		void* Result = Malloc(Count, Alignment);
		if (Result)
		{
			Memzero(Result, Count);
		}
		return Result;
	}

	static void* SystemMalloc(SIZE_T Size)
	{
		return std::malloc(Size);
	}

	static void SystemFree(void* Ptr)
	{
		std::free(Ptr);
	}
};
