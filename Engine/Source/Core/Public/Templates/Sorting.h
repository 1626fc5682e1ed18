/*
 * Sorts a contiguous range in place. Sort runs an introsort: quicksort on large ranges, heap sort
 * once partitioning goes too deep, and insertion sort for 16 elements or fewer; equal elements may
 * change order. StableSort runs a merge sort that keeps their order, at the cost of a buffer for
 * half the range. Both wrap the predicate in TDereferenceWrapper, so it receives values even for
 * arrays of pointers.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/Less.h"
#include "Templates/UnrealTemplate.h"

#include <type_traits>
#include <vector>

// The sorts stay inside the range even when a predicate is not a strict weak ordering:
// a faulty comparison gives a badly ordered range, never a crash.
namespace UE::Core::Private::Sorting
{
	// Stable, because an element moves only past neighbours that it must strictly precede.
	template<typename T, typename PredicateType>
	void InsertionSort(T* First, int32 Num, PredicateType& Predicate)
	{
		for (int32 Index = 1; Index < Num; ++Index)
		{
			if (!Predicate(First[Index], First[Index - 1]))
			{
				continue;
			}
			// Lifts the value out and shifts larger ones right. In 3, 5, 4 the 4 is lifted, 5
			// moves to index 2, 3 stops the loop and 4 lands at index 1.
			T Value = MoveTemp(First[Index]);
			int32 Hole = Index;
			do
			{
				First[Hole] = MoveTemp(First[Hole - 1]);
				--Hole;
			} while (Hole > 0 && Predicate(Value, First[Hole - 1]));
			First[Hole] = MoveTemp(Value);
		}
	}

	// Restores a largest-on-top heap below Root, whose subtrees must already be heaps. With Num 6,
	// element 2 has child 5 but no child 6, hence the test of Child + 1.
	template<typename T, typename PredicateType>
	void SiftDown(T* First, int32 Root, int32 Num, PredicateType& Predicate)
	{
		for (;;)
		{
			int32 Child = Root * 2 + 1;
			if (Child >= Num)
			{
				return;
			}
			if (Child + 1 < Num && Predicate(First[Child], First[Child + 1]))
			{
				++Child;
			}
			if (!Predicate(First[Root], First[Child]))
			{
				return;
			}
			::Swap(First[Root], First[Child]);
			Root = Child;
		}
	}

	template<typename T, typename PredicateType>
	void HeapSort(T* First, int32 Num, PredicateType& Predicate)
	{
		// Begins at the last element that has a child; those after it are leaves.
		for (int32 Index = Num / 2 - 1; Index >= 0; --Index)
		{
			SiftDown(First, Index, Num, Predicate);
		}
		for (int32 End = Num - 1; End > 0; --End)
		{
			::Swap(First[0], First[End]);
			SiftDown(First, 0, End, Predicate);
		}
	}

	template<typename T, typename PredicateType>
	void IntroSort(T* First, int32 Num, PredicateType& Predicate, int32 DepthLimit)
	{
		while (Num > 16)
		{
			// Each partition uses up one unit, so a run of bad pivots ends in HeapSort and not in
			// quadratic time.
			if (DepthLimit-- <= 0)
			{
				HeapSort(First, Num, Predicate);
				return;
			}

			// Median of three moved to the front as the pivot.
			const int32 Mid = Num / 2;
			const int32 Last = Num - 1;
			if (Predicate(First[Mid], First[0]))
			{
				::Swap(First[Mid], First[0]);
			}
			if (Predicate(First[Last], First[Mid]))
			{
				::Swap(First[Last], First[Mid]);
				if (Predicate(First[Mid], First[0]))
				{
					::Swap(First[Mid], First[0]);
				}
			}
			::Swap(First[0], First[Mid]);

			int32 Low = 1;
			int32 High = Last;
			for (;;)
			{
				// Both scans stop at elements equal to the pivot, so a range of equal values
				// splits near the middle. Low <= High keeps them inside the range whatever the
				// predicate answers.
				while (Low <= High && Predicate(First[Low], First[0]))
				{
					++Low;
				}
				while (Low <= High && Predicate(First[0], First[High]))
				{
					--High;
				}
				if (Low >= High)
				{
					break;
				}
				::Swap(First[Low], First[High]);
				++Low;
				--High;
			}
			::Swap(First[0], First[High]);

			const int32 LeftNum = High;
			const int32 RightNum = Num - High - 1;
			// Recurses into the smaller side and loops on the larger, which keeps the stack
			// shallow. The pivot at High is in its final place: with Num 100 and High 30, the
			// sides hold 30 and 69.
			if (LeftNum < RightNum)
			{
				IntroSort(First, LeftNum, Predicate, DepthLimit);
				First += High + 1;
				Num = RightNum;
			}
			else
			{
				IntroSort(First + High + 1, RightNum, Predicate, DepthLimit);
				Num = LeftNum;
			}
		}
		InsertionSort(First, Num, Predicate);
	}

	template<typename T, typename PredicateType>
	void MergeSort(T* First, int32 Num, PredicateType& Predicate, std::vector<T>& Buffer)
	{
		if (Num <= 16)
		{
			InsertionSort(First, Num, Predicate);
			return;
		}
		const int32 Mid = Num / 2;
		MergeSort(First, Mid, Predicate, Buffer);
		MergeSort(First + Mid, Num - Mid, Predicate, Buffer);
		// The halves already meet in order, so no merge is needed.
		if (!Predicate(First[Mid], First[Mid - 1]))
		{
			return;
		}

		// Only the left half is moved out. All levels can share Buffer, since each fills it after
		// its recursive calls have returned.
		Buffer.clear();
		for (int32 Index = 0; Index < Mid; ++Index)
		{
			Buffer.push_back(MoveTemp(First[Index]));
		}
		int32 Left = 0;
		int32 Right = Mid;
		int32 Out = 0;
		while (Left < Mid && Right < Num)
		{
			// On a tie the left element goes first, which keeps the sort stable.
			if (Predicate(First[Right], Buffer[Left]))
			{
				First[Out++] = MoveTemp(First[Right++]);
			}
			else
			{
				First[Out++] = MoveTemp(Buffer[Left++]);
			}
		}
		// Leftovers on the right need no loop, as they already sit in their final places.
		while (Left < Mid)
		{
			First[Out++] = MoveTemp(Buffer[Left++]);
		}
	}

	// Twice the rounded-down base-2 logarithm, plus 2. For 17 the loop runs at 17, 8, 4 and 2,
	// giving 8 and a result of 10.
	inline int32 DepthLimitFor(int32 Num)
	{
		int32 Depth = 0;
		for (uint32 Value = (uint32)Num; Value > 1; Value >>= 1)
		{
			Depth += 2;
		}
		return Depth + 2;
	}
}

namespace Algo::Private
{
	template<typename T, typename PredicateType>
	void IntroSortRange(T* First, int32 Num, PredicateType Predicate)
	{
		if (Num > 1)
		{
			UE::Core::Private::Sorting::IntroSort(First, Num, Predicate, UE::Core::Private::Sorting::DepthLimitFor(Num));
		}
	}

	template<typename T, typename PredicateType>
	void StableSortRange(T* First, int32 Num, PredicateType Predicate)
	{
		if (Num > 1)
		{
			std::vector<T> Buffer;
			Buffer.reserve((size_t)(Num / 2 + 1));
			UE::Core::Private::Sorting::MergeSort(First, Num, Predicate, Buffer);
		}
	}
}

// Arrays of pointers sort by the pointed-to values, as the engine's Sort does.
template<typename T, typename PredicateType>
struct TDereferenceWrapper
{
	// Held by reference, so the predicate must live until the sort ends.
	const PredicateType& Predicate;

	TDereferenceWrapper(const PredicateType& InPredicate)
		: Predicate(InPredicate)
	{
	}

	FORCEINLINE bool operator()(T& A, T& B) const
	{
		return Predicate(A, B);
	}

	FORCEINLINE bool operator()(const T& A, const T& B) const
	{
		return Predicate(A, B);
	}
};

// Elements must not be null. Only the pointers change places; the objects stay where they are.
template<typename T, typename PredicateType>
struct TDereferenceWrapper<T*, PredicateType>
{
	const PredicateType& Predicate;

	TDereferenceWrapper(const PredicateType& InPredicate)
		: Predicate(InPredicate)
	{
	}

	FORCEINLINE bool operator()(T* A, T* B) const
	{
		return Predicate(*A, *B);
	}
};

template<typename T, typename PredicateType>
void Sort(T* First, int32 Num, const PredicateType& Predicate)
{
	Algo::Private::IntroSortRange(First, Num, TDereferenceWrapper<T, PredicateType>(Predicate));
}

template<typename T>
void Sort(T* First, int32 Num)
{
	Sort(First, Num, TLess<>());
}

template<typename T, typename PredicateType>
void StableSort(T* First, int32 Num, const PredicateType& Predicate)
{
	Algo::Private::StableSortRange(First, Num, TDereferenceWrapper<T, PredicateType>(Predicate));
}

template<typename T>
void StableSort(T* First, int32 Num)
{
	StableSort(First, Num, TLess<>());
}
