/*
 * Lets one parameter type accept built-in arrays, containers and pointer-plus-count ranges by
 * holding just a pointer and a length. Constness of the view itself does not protect the elements;
 * only a const element type does. Left, Right and Mid clamp their arguments and then go through
 * Slice, which checks bounds, while the predicate searches all rest on FindByPredicate. Sorting
 * reorders the viewed memory in place. Anything that frees or moves that memory leaves the view
 * dangling.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/ContainersFwd.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/Sorting.h"

#include <initializer_list>
#include <type_traits>

// A non-owning view of contiguous elements; it never outlives what it views.
template<typename InElementType, typename InSizeType>
class TArrayView
{
public:
	using ElementType = InElementType;
	using SizeType = InSizeType;

	constexpr TArrayView() = default;

	// Testing pointers to arrays lets const be added, as from int32 to const int32, but rejects
	// derived-to-base conversions, where a different element size would break indexing.
	template<typename OtherElementType>
		requires std::is_convertible_v<OtherElementType (*)[], ElementType (*)[]>
	constexpr TArrayView(OtherElementType* InData, SizeType InNum)
		: DataPtr(InData)
		, ArrayNum(InNum)
	{
		check(InNum >= 0);
	}

	// Excluding TArrayView itself leaves copies to the implicit copy constructor, which this
	// forwarding reference would otherwise beat for a non-const view. Temporary containers bind
	// too, so a view of one must not be kept.
	template<typename ContainerType>
		requires(!std::is_same_v<std::remove_cvref_t<ContainerType>, TArrayView>
			&& requires(ContainerType& C) { C.GetData(); C.Num(); }
			&& std::is_convertible_v<std::remove_pointer_t<decltype(DeclVal<ContainerType&>().GetData())> (*)[], ElementType (*)[]>)
	constexpr TArrayView(ContainerType&& Other)
		: DataPtr(Other.GetData())
		, ArrayNum((SizeType)Other.Num())
	{
	}

	template<typename OtherElementType, SIZE_T N>
		requires std::is_convertible_v<OtherElementType (*)[], ElementType (*)[]>
	constexpr TArrayView(OtherElementType (&Array)[N])
		: DataPtr(Array)
		, ArrayNum((SizeType)N)
	{
	}

	// Only for a view that is consumed within the same expression: the list dies at its end.
	constexpr TArrayView(std::initializer_list<std::remove_const_t<ElementType>> List)
		requires std::is_const_v<ElementType>
		: DataPtr(List.begin())
		, ArrayNum((SizeType)List.size())
	{
	}

	constexpr ElementType* GetData() const { return DataPtr; }
	constexpr SizeType Num() const { return ArrayNum; }
	constexpr bool IsEmpty() const { return ArrayNum == 0; }
	constexpr SIZE_T GetTypeSize() const { return sizeof(ElementType); }
	constexpr bool IsValidIndex(SizeType Index) const { return Index >= 0 && Index < ArrayNum; }

	ElementType& operator[](SizeType Index) const
	{
		check(IsValidIndex(Index));
		return DataPtr[Index];
	}

	// Counts back from zero: with 5 elements, Last(1) reads index 3. On an empty view Last() asks
	// for index -1, which fails the check in operator[].
	ElementType& Last(SizeType IndexFromTheEnd = 0) const
	{
		return (*this)[ArrayNum - IndexFromTheEnd - 1];
	}

	TArrayView Slice(SizeType Index, SizeType InNum) const
	{
		// Comparing InNum with the room left avoids the overflow that Index + InNum could cause.
		// Index may equal ArrayNum, which gives an empty view at the end.
		check(Index >= 0 && InNum >= 0 && Index <= ArrayNum && InNum <= ArrayNum - Index);
		return TArrayView(DataPtr + Index, InNum);
	}

	TArrayView Left(SizeType Count) const
	{
		return Slice(0, Clamp(Count));
	}

	TArrayView Right(SizeType Count) const
	{
		// The start is computed from the clamped count, so Right(8) on 5 elements becomes Slice(0,
		// 5) instead of starting at -3.
		const SizeType Clamped = Clamp(Count);
		return Slice(ArrayNum - Clamped, Clamped);
	}

	// Out-of-range requests shrink instead of failing: with 5 elements, Mid(3, 10) gives the last
	// two and Mid(9) is empty. A negative Index starts at 0 without reducing Count.
	TArrayView Mid(SizeType Index, SizeType Count = 0x7fffffff) const
	{
		const SizeType Start = Clamp(Index);
		const SizeType Rest = ArrayNum - Start;
		return Slice(Start, Count < 0 ? 0 : (Count > Rest ? Rest : Count));
	}

	// Linear scan with ==, returning the first match; Item can be of another type if the elements
	// compare with it.
	template<typename ComparisonType>
	SizeType Find(const ComparisonType& Item) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (DataPtr[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template<typename ComparisonType>
	bool Find(const ComparisonType& Item, SizeType& OutIndex) const
	{
		// OutIndex is overwritten on failure too, with INDEX_NONE.
		OutIndex = Find(Item);
		return OutIndex != INDEX_NONE;
	}

	template<typename ComparisonType>
	bool Contains(const ComparisonType& Item) const
	{
		return Find(Item) != INDEX_NONE;
	}

	template<typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate) const
	{
		for (SizeType Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(DataPtr[Index]))
			{
				return DataPtr + Index;
			}
		}
		return nullptr;
	}

	template<typename PredicateType>
	SizeType IndexOfByPredicate(PredicateType Predicate) const
	{
		ElementType* Found = FindByPredicate(Predicate);
		return Found ? (SizeType)(Found - DataPtr) : INDEX_NONE;
	}

	template<typename PredicateType>
	bool ContainsByPredicate(PredicateType Predicate) const
	{
		return FindByPredicate(Predicate) != nullptr;
	}

	void Sort() const
		requires(!std::is_const_v<ElementType>)
	{
		::Sort(DataPtr, (int32)ArrayNum);
	}

	template<typename PredicateType>
	void Sort(const PredicateType& Predicate) const
		requires(!std::is_const_v<ElementType>)
	{
		::Sort(DataPtr, (int32)ArrayNum, Predicate);
	}

	constexpr ElementType* begin() const { return DataPtr; }
	constexpr ElementType* end() const { return DataPtr + ArrayNum; }

private:
	// ArrayNum itself is allowed because the result serves as a count or a slice start, not as an
	// element index.
	SizeType Clamp(SizeType Value) const
	{
		return Value < 0 ? 0 : (Value > ArrayNum ? ArrayNum : Value);
	}

	ElementType* DataPtr = nullptr;
	SizeType ArrayNum = 0;
};

template<typename ElementType>
FORCEINLINE TArrayView<ElementType> MakeArrayView(ElementType* Data, int32 Num)
{
	return TArrayView<ElementType>(Data, Num);
}

template<typename ElementType, SIZE_T N>
FORCEINLINE TArrayView<ElementType> MakeArrayView(ElementType (&Array)[N])
{
	return TArrayView<ElementType>(Array);
}

template<typename ContainerType>
	requires requires(ContainerType& C) { C.GetData(); C.Num(); }
FORCEINLINE auto MakeArrayView(ContainerType&& Container)
{
	using ElementType = std::remove_pointer_t<decltype(Container.GetData())>;
	return TArrayView<ElementType>(Container.GetData(), (int32)Container.Num());
}

// The elements are const because an initializer list is read-only. Its backing array normally dies
// with the full expression, so pass the result straight on.
template<typename ElementType>
FORCEINLINE TArrayView<const ElementType> MakeArrayView(std::initializer_list<ElementType> List)
{
	return TArrayView<const ElementType>(List.begin(), (int32)List.size());
}

template<typename ElementType>
FORCEINLINE TConstArrayView<ElementType> MakeConstArrayView(const ElementType* Data, int32 Num)
{
	return TConstArrayView<ElementType>(Data, Num);
}

// Const is stripped from the deduced type because TConstArrayView adds it back.
template<typename ContainerType>
	requires requires(const ContainerType& C) { C.GetData(); C.Num(); }
FORCEINLINE auto MakeConstArrayView(const ContainerType& Container)
{
	using ElementType = std::remove_cv_t<std::remove_pointer_t<decltype(Container.GetData())>>;
	return TConstArrayView<ElementType>(Container.GetData(), (int32)Container.Num());
}
