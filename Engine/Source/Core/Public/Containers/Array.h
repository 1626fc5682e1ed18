/*
 * Keeps elements side by side in one owned heap block, with a position-based iterator that can
 * remove elements as it walks. The private helper functions work on raw memory and hold no state;
 * TArray combines them with Data, ArrayNum and ArrayMax so that slots below ArrayNum hold live
 * objects and the rest are raw. Additions find room through Emplace, GrowBy, OpenGap or Reserve,
 * and removals close holes with RelocateItems. A call that grows or shrinks the block moves every
 * element, so earlier pointers and references go stale. For that reason, sources that may lie
 * inside the array are copied or consumed before the old block is freed.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Containers/ContainersFwd.h"
#include "Containers/ArrayView.h"
#include "Templates/Less.h"
#include "Templates/Sorting.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

// Iterates an indexed container by position and can remove the current element while iterating.
template<typename ContainerType, typename ElementType, typename SizeType>
class TIndexedContainerIterator
{
public:
	// Holds the container by address, so the container must outlive the iterator. Because the
	// position is an index and not a pointer, it still means the same slot after the array
	// reallocates. StartIndex is not checked here.
	TIndexedContainerIterator(ContainerType& InContainer, SizeType StartIndex = 0)
		: Container(&InContainer)
		, Index(StartIndex)
	{
	}

	TIndexedContainerIterator& operator++()
	{
		++Index;
		return *this;
	}

	TIndexedContainerIterator operator++(int)
	{
		TIndexedContainerIterator Previous(*this);
		++Index;
		return Previous;
	}

	TIndexedContainerIterator& operator--()
	{
		--Index;
		return *this;
	}

	TIndexedContainerIterator operator--(int)
	{
		TIndexedContainerIterator Previous(*this);
		--Index;
		return Previous;
	}

	TIndexedContainerIterator& operator+=(SizeType Offset)
	{
		Index += Offset;
		return *this;
	}

	TIndexedContainerIterator& operator-=(SizeType Offset)
	{
		Index -= Offset;
		return *this;
	}

	// For TArray this goes through operator[], so reading at an invalid position trips its range
	// check.
	ElementType& operator*() const { return (*Container)[Index]; }
	ElementType* operator->() const { return &(*Container)[Index]; }

	// False past either end, at -1 as well as at Num(), so the same test ends both forward and
	// backward loops.
	explicit operator bool() const { return Container->IsValidIndex(Index); }

	SizeType GetIndex() const { return Index; }
	void Reset() { Index = 0; }
	// Lands one past the last element, so step back with -- before reading.
	void SetToEnd() { Index = Container->Num(); }

	// The next ++ visits the element that followed the removed one.
	void RemoveCurrent()
	{
		Container->RemoveAt(Index);
		// Removing slot 0 leaves Index at -1, where the iterator tests false until ++ brings it
		// back to 0. Advance before testing or reading.
		--Index;
	}

	// The hole is filled from the end of the array, and stepping back lets the next ++ visit the
	// element that landed there. With A B C D and Index 1, the array becomes A D C, Index becomes
	// 0, and ++ reaches D.
	void RemoveCurrentSwap()
	{
		Container->RemoveAtSwap(Index);
		--Index;
	}

	bool operator==(const TIndexedContainerIterator& Other) const
	{
		return Container == Other.Container && Index == Other.Index;
	}

private:
	ContainerType* Container;
	SizeType Index;
};

namespace UE::Core::Private::Array
{
	// Returns raw memory with no objects in it. A count of zero or less gives null, which is how
	// an array without capacity owns no block.
	template<typename T>
	T* Allocate(int32 Count)
	{
		if (Count <= 0)
		{
			return nullptr;
		}
		// Plain operator new only promises the default alignment, so stricter types need the
		// aligned overload. Deallocate tests the same condition because memory must be released by
		// the form that matches its allocation; change both together.
		if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
		{
			return static_cast<T*>(::operator new(sizeof(T) * (SIZE_T)Count, std::align_val_t(alignof(T))));
		}
		else
		{
			return static_cast<T*>(::operator new(sizeof(T) * (SIZE_T)Count));
		}
	}

	// Frees memory only. The elements must already have been destroyed or relocated, or their
	// destructors never run.
	template<typename T>
	void Deallocate(T* Data)
	{
		if (!Data)
		{
			return;
		}
		if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
		{
			::operator delete(static_cast<void*>(Data), std::align_val_t(alignof(T)));
		}
		else
		{
			::operator delete(static_cast<void*>(Data));
		}
	}

	// Runs destructors but leaves the memory allocated. For trivially destructible types the whole
	// loop disappears.
	template<typename T>
	void DestructItems(T* Data, int32 Count)
	{
		if constexpr (!std::is_trivially_destructible_v<T>)
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Data[Index].~T();
			}
		}
	}

	// Moves Count elements from Source to Dest and ends the lives of the sources; the ranges may overlap.
	template<typename T>
	void RelocateItems(T* Dest, T* Source, int32 Count)
	{
		// An array's first allocation arrives here with a null Source and a Count of 0, so that
		// has to be a quiet no-op.
		if (Count <= 0 || Dest == Source || Dest == nullptr || Source == nullptr)
		{
			return;
		}
		// memmove copes with overlap, and a trivially copyable type has a trivial destructor, so
		// the sources need no further work.
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			std::memmove(static_cast<void*>(Dest), static_cast<const void*>(Source), sizeof(T) * (SIZE_T)Count);
		}
		else if (Dest < Source)
		{
			// Moving down goes front to back, so a slot is written only after its element has
			// left. Moving three elements from slot 3 to slot 1 does 3 to 1, 4 to 2, then 5 to 3,
			// which the first step vacated.
			for (int32 Index = 0; Index < Count; ++Index)
			{
				new (Dest + Index) T(MoveTemp(Source[Index]));
				Source[Index].~T();
			}
		}
		else
		{
			// Moving up goes back to front for the same reason. Moving three elements from slot 1
			// to slot 2 does 3 to 4, 2 to 3, 1 to 2; starting at the front would construct over
			// the live element in slot 2.
			for (int32 Index = Count - 1; Index >= 0; --Index)
			{
				new (Dest + Index) T(MoveTemp(Source[Index]));
				Source[Index].~T();
			}
		}
	}

	// Gives each slot the result of T(). Plain types such as int32 take the memset shortcut and
	// become zero; types with their own constructors or member initialisers run them.
	template<typename T>
	void ValueConstructItems(T* Data, int32 Count)
	{
		if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_copyable_v<T>)
		{
			std::memset(static_cast<void*>(Data), 0, sizeof(T) * (SIZE_T)Count);
		}
		else
		{
			for (int32 Index = 0; Index < Count; ++Index)
			{
				new (Data + Index) T();
			}
		}
	}

	// Raw memory stays uninitialised only where that is harmless; everything else is built, so the
	// array never destroys an object it did not construct.
	template<typename T>
	void UninitializedConstructItems(T* Data, int32 Count)
	{
		// An int32 slot keeps whatever bytes were there, so the caller must write it before
		// reading it. A type with a real constructor or destructor is value-constructed instead.
		if constexpr (!(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>))
		{
			ValueConstructItems(Data, Count);
		}
	}

	// Differs from ValueConstructItems for trivially copyable types with member initialisers: a
	// struct with int32 X = 5 gets X = 0 here, but 5 there. Types that are not trivially copyable
	// are constructed normally, since zero bytes might not form a valid object.
	template<typename T>
	void ZeroConstructItems(T* Data, int32 Count)
	{
		if constexpr (std::is_trivially_copyable_v<T>)
		{
			std::memset(static_cast<void*>(Data), 0, sizeof(T) * (SIZE_T)Count);
		}
		else
		{
			ValueConstructItems(Data, Count);
		}
	}

	// Grows by three eighths plus 16, so repeated adds reallocate rarely: 0 becomes 16, 16 becomes
	// 16 + 6 + 16 = 38, and 38 becomes 38 + 14 + 16 = 68. If Required is larger still, it is used
	// as is. The sum is done in 64 bits so that it can pass the int32 limit before being capped.
	inline int32 CalculateGrowth(int32 Required, int32 CurrentMax)
	{
		int64 Grown = (int64)CurrentMax + (int64)CurrentMax * 3 / 8 + 16;
		if (Grown < Required)
		{
			Grown = Required;
		}
		if (Grown > 0x7fffffff)
		{
			Grown = 0x7fffffff;
		}
		return (int32)Grown;
	}
}

// Invariant: 0 <= ArrayNum <= ArrayMax, and Data is null when ArrayMax is 0. InAllocator only
// makes the type distinct; every instantiation gets its memory from the same helpers, which is
// what lets arrays with different allocators exchange blocks.
template<typename InElementType, typename InAllocator>
class TArray
{
	// Instantiations with another allocator are separate classes, and the moves between them need
	// each other's private fields.
	template<typename, typename>
	friend class TArray;

public:
	using ElementType = InElementType;
	using SizeType = int32;
	using AllocatorType = InAllocator;
	using TIterator = TIndexedContainerIterator<TArray, ElementType, int32>;
	using TConstIterator = TIndexedContainerIterator<const TArray, const ElementType, int32>;
	using RangedForIteratorType = ElementType*;
	using RangedForConstIteratorType = const ElementType*;

	TArray() = default;

	TArray(std::initializer_list<ElementType> List)
	{
		AppendCopies(List.begin(), (int32)List.size());
	}

	// A null Ptr is accepted only together with a Count of 0.
	TArray(const ElementType* Ptr, int32 Count)
	{
		check(Count >= 0 && (Ptr != nullptr || Count == 0));
		AppendCopies(Ptr, Count);
	}

	template<typename OtherElementType, typename OtherSizeType>
	explicit TArray(const TArrayView<OtherElementType, OtherSizeType>& View)
	{
		AppendCopies(View.GetData(), (int32)View.Num());
	}

	TArray(const TArray& Other)
	{
		AppendCopies(Other.Data, Other.ArrayNum);
	}

	// Reserving first means one allocation covers both the copies and the slack, because the
	// append then finds enough room and does not apply the growth formula.
	TArray(const TArray& Other, int32 ExtraSlack)
	{
		Reserve(Other.ArrayNum + ExtraSlack);
		AppendCopies(Other.Data, Other.ArrayNum);
	}

	// Takes over the block without touching any element, so pointers to elements stay valid and
	// now belong to this array. Other is left empty without storage and can be used again.
	TArray(TArray&& Other) noexcept
		: Data(Other.Data)
		, ArrayNum(Other.ArrayNum)
		, ArrayMax(Other.ArrayMax)
	{
		Other.Data = nullptr;
		Other.ArrayNum = 0;
		Other.ArrayMax = 0;
	}

	// Converts element by element, so OtherElementType only has to be something ElementType can be
	// constructed from. The constraint leaves arrays of the same type to the copy constructor.
	template<typename OtherElementType, typename OtherAllocator>
		requires(!std::is_same_v<TArray, TArray<OtherElementType, OtherAllocator>>)
	explicit TArray(const TArray<OtherElementType, OtherAllocator>& Other)
	{
		AppendCopies(Other.GetData(), Other.Num());
	}

	// Takes the block as it is, although the allocators differ, because all instantiations
	// allocate and free in the same way.
	template<typename OtherAllocator>
		requires(!std::is_same_v<InAllocator, OtherAllocator>)
	TArray(TArray<ElementType, OtherAllocator>&& Other) noexcept
		: Data(Other.Data)
		, ArrayNum(Other.ArrayNum)
		, ArrayMax(Other.ArrayMax)
	{
		Other.Data = nullptr;
		Other.ArrayNum = 0;
		Other.ArrayMax = 0;
	}

	// Elements go before the memory that holds them, and only the first ArrayNum slots are
	// destroyed because the slack holds no objects.
	~TArray()
	{
		UE::Core::Private::Array::DestructItems(Data, ArrayNum);
		UE::Core::Private::Array::Deallocate(Data);
	}

	// Reset keeps the current block, so a list that fits is assigned without allocating.
	TArray& operator=(std::initializer_list<ElementType> List)
	{
		Reset(0);
		AppendCopies(List.begin(), (int32)List.size());
		return *this;
	}

	// Other may live inside one of our own elements (a tree node taking a child's children), so it is
	// copied before anything of ours is destroyed.
	TArray& operator=(const TArray& Other)
	{
		if (this != &Other)
		{
			TArray Copy(Other);
			*this = MoveTemp(Copy);
		}
		return *this;
	}

	template<typename OtherAllocator>
		requires(!std::is_same_v<InAllocator, OtherAllocator>)
	TArray& operator=(const TArray<ElementType, OtherAllocator>& Other)
	{
		// The copy is complete before our elements are destroyed, so Other may be stored inside
		// one of them.
		TArray Copy(Other.GetData(), Other.Num());
		*this = MoveTemp(Copy);
		return *this;
	}

	template<typename OtherElementType, typename OtherSizeType>
	TArray& operator=(const TArrayView<OtherElementType, OtherSizeType>& View)
	{
		// The view may look at our own elements, so they are copied out before the old block is
		// released.
		TArray Copy(View);
		*this = MoveTemp(Copy);
		return *this;
	}

	// Other's storage is taken before ours is released, in case Other lives inside one of our elements.
	TArray& operator=(TArray&& Other) noexcept
	{
		if (this != &Other)
		{
			TakeStorage(Other);
		}
		return *this;
	}

	template<typename OtherAllocator>
		requires(!std::is_same_v<InAllocator, OtherAllocator>)
	TArray& operator=(TArray<ElementType, OtherAllocator>&& Other) noexcept
	{
		TakeStorage(Other);
		return *this;
	}

	// Size and storage

	FORCEINLINE ElementType* GetData() { return Data; }
	FORCEINLINE const ElementType* GetData() const { return Data; }
	FORCEINLINE int32 Num() const { return ArrayNum; }
	FORCEINLINE int32 Max() const { return ArrayMax; }
	FORCEINLINE int32 GetSlack() const { return ArrayMax - ArrayNum; }
	FORCEINLINE bool IsEmpty() const { return ArrayNum == 0; }
	FORCEINLINE static constexpr uint32 GetTypeSize() { return sizeof(ElementType); }
	FORCEINLINE SIZE_T NumBytes() const { return (SIZE_T)ArrayNum * sizeof(ElementType); }
	// Counts the slack as well, unlike NumBytes, which covers only live elements.
	FORCEINLINE SIZE_T GetAllocatedSize() const { return (SIZE_T)ArrayMax * sizeof(ElementType); }
	FORCEINLINE bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < ArrayNum; }

	FORCEINLINE void CheckInvariants() const
	{
		check(ArrayNum >= 0 && ArrayMax >= ArrayNum);
	}

	FORCEINLINE void RangeCheck(int32 Index) const
	{
		check(Index >= 0 && Index < ArrayNum);
	}

	FORCEINLINE ElementType& operator[](int32 Index)
	{
		RangeCheck(Index);
		return Data[Index];
	}

	FORCEINLINE const ElementType& operator[](int32 Index) const
	{
		RangeCheck(Index);
		return Data[Index];
	}

	// Counts back from the end: with five elements, Last(0) is slot 4 and Last(1) is slot 3. On an
	// empty array the computed index is -1, which fails the range check.
	ElementType& Last(int32 IndexFromTheEnd = 0)
	{
		RangeCheck(ArrayNum - IndexFromTheEnd - 1);
		return Data[ArrayNum - IndexFromTheEnd - 1];
	}

	const ElementType& Last(int32 IndexFromTheEnd = 0) const
	{
		RangeCheck(ArrayNum - IndexFromTheEnd - 1);
		return Data[ArrayNum - IndexFromTheEnd - 1];
	}

	ElementType& Top() { return Last(); }
	const ElementType& Top() const { return Last(); }

	// Allocates exactly Number slots, without the extra room CalculateGrowth would add, and never
	// reduces capacity. Calling it with Num() + 1 before each add would therefore reallocate every
	// time.
	void Reserve(int32 Number)
	{
		check(Number >= 0);
		if (Number > ArrayMax)
		{
			ResizeAllocation(Number);
		}
	}

	// Removes all slack; on an empty array this frees the block, because allocating zero slots
	// gives null.
	void Shrink()
	{
		if (ArrayMax != ArrayNum)
		{
			ResizeAllocation(ArrayNum);
		}
	}

	// Sets the capacity to exactly Slack, so the block may shrink, grow or be freed. Use Reset to
	// keep the memory for refilling.
	void Empty(int32 Slack = 0)
	{
		check(Slack >= 0);
		UE::Core::Private::Array::DestructItems(Data, ArrayNum);
		// Must be cleared before resizing, or ResizeAllocation would relocate elements that have
		// just been destroyed.
		ArrayNum = 0;
		if (ArrayMax != Slack)
		{
			ResizeAllocation(Slack);
		}
	}

	// Destroys the elements but keeps the block, reallocating only when NewSize exceeds the
	// capacity. NewSize is a capacity request: Num() is 0 afterwards.
	void Reset(int32 NewSize = 0)
	{
		UE::Core::Private::Array::DestructItems(Data, ArrayNum);
		ArrayNum = 0;
		if (NewSize > ArrayMax)
		{
			ResizeAllocation(NewSize);
		}
	}

	// Growing value-constructs the new tail and shrinking destroys the old one. Elements below the
	// smaller of the two sizes keep their values, though they may move in memory.
	void SetNum(int32 NewNum, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
		{
			AddDefaulted(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, AllowShrinking);
		}
	}

	void SetNum(int32 NewNum, bool bAllowShrinking)
	{
		SetNum(NewNum, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	// Only newly added slots are zeroed; existing elements keep their values.
	void SetNumZeroed(int32 NewNum, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
		{
			AddZeroed(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, AllowShrinking);
		}
	}

	void SetNumZeroed(int32 NewNum, bool bAllowShrinking)
	{
		SetNumZeroed(NewNum, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	// For types such as int32 the new tail holds indeterminate values, so fill it before reading.
	void SetNumUninitialized(int32 NewNum, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		check(NewNum >= 0);
		if (NewNum > ArrayNum)
		{
			AddUninitialized(NewNum - ArrayNum);
		}
		else if (NewNum < ArrayNum)
		{
			RemoveAt(NewNum, ArrayNum - NewNum, AllowShrinking);
		}
	}

	void SetNumUninitialized(int32 NewNum, bool bAllowShrinking)
	{
		SetNumUninitialized(NewNum, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	void Init(const ElementType& Element, int32 Number)
	{
		check(Number >= 0);
		// Element may belong to what Empty destroys.
		const ElementType Copy(Element);
		// Leaves capacity for exactly Number elements, so the loop can construct straight into the
		// block.
		Empty(Number);
		for (int32 Index = 0; Index < Number; ++Index)
		{
			new (Data + Index) ElementType(Copy);
		}
		ArrayNum = Number;
	}

	// Adding

	template<typename... ArgsType>
	int32 Emplace(ArgsType&&... Args)
	{
		const int32 Index = ArrayNum;
		if (ArrayNum == ArrayMax)
		{
			// The new element is built before the old storage goes, because Args may refer into it.
			const int32 NewMax = UE::Core::Private::Array::CalculateGrowth(ArrayNum + 1, ArrayMax);
			// If building or moving used the old block after it was freed, Args could dangle.
			// Hence the order: build the new element in its final slot, relocate the others in
			// front of it, free the old block, then publish the new one.
			ElementType* NewData = UE::Core::Private::Array::Allocate<ElementType>(NewMax);
			new (NewData + Index) ElementType(Forward<ArgsType>(Args)...);
			UE::Core::Private::Array::RelocateItems(NewData, Data, ArrayNum);
			UE::Core::Private::Array::Deallocate(Data);
			Data = NewData;
			ArrayMax = NewMax;
		}
		else
		{
			// With slack available nothing moves, so references to existing elements stay valid.
			new (Data + Index) ElementType(Forward<ArgsType>(Args)...);
		}
		++ArrayNum;
		return Index;
	}

	template<typename... ArgsType>
	ElementType& Emplace_GetRef(ArgsType&&... Args)
	{
		// The index is taken first: Data[...] would read the pointer before a growth moves it.
		const int32 Index = Emplace(Forward<ArgsType>(Args)...);
		return Data[Index];
	}

	FORCEINLINE int32 Add(const ElementType& Item) { return Emplace(Item); }
	FORCEINLINE int32 Add(ElementType&& Item) { return Emplace(MoveTemp(Item)); }
	FORCEINLINE ElementType& Add_GetRef(const ElementType& Item) { return Emplace_GetRef(Item); }
	FORCEINLINE ElementType& Add_GetRef(ElementType&& Item) { return Emplace_GetRef(MoveTemp(Item)); }
	FORCEINLINE void Push(const ElementType& Item) { Emplace(Item); }
	FORCEINLINE void Push(ElementType&& Item) { Emplace(MoveTemp(Item)); }

	// Compares against every element until one matches, so each call costs time linear in Num().
	// Returns the existing index on a match and leaves Item unused.
	int32 AddUnique(const ElementType& Item)
	{
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Emplace(Item);
	}

	int32 AddUnique(ElementType&& Item)
	{
		const int32 Existing = Find(Item);
		return Existing != INDEX_NONE ? Existing : Emplace(MoveTemp(Item));
	}

	// Returns the index of the first new element. With Count 0 nothing is added and the result
	// equals Num().
	int32 AddDefaulted(int32 Count = 1)
	{
		const int32 Index = GrowBy(Count);
		// Data is read after GrowBy has returned, since GrowBy may have replaced the block.
		UE::Core::Private::Array::ValueConstructItems(Data + Index, Count);
		ArrayNum += Count;
		return Index;
	}

	ElementType& AddDefaulted_GetRef()
	{
		const int32 Index = AddDefaulted(1);
		return Data[Index];
	}

	int32 AddZeroed(int32 Count = 1)
	{
		const int32 Index = GrowBy(Count);
		UE::Core::Private::Array::ZeroConstructItems(Data + Index, Count);
		ArrayNum += Count;
		return Index;
	}

	ElementType& AddZeroed_GetRef()
	{
		const int32 Index = AddZeroed(1);
		return Data[Index];
	}

	int32 AddUninitialized(int32 Count = 1)
	{
		const int32 Index = GrowBy(Count);
		UE::Core::Private::Array::UninitializedConstructItems(Data + Index, Count);
		ArrayNum += Count;
		return Index;
	}

	void Append(const ElementType* Ptr, int32 Count)
	{
		check(Count >= 0 && (Ptr != nullptr || Count == 0));
		AppendCopies(Ptr, Count);
	}

	template<typename OtherElementType, typename OtherAllocator>
	void Append(const TArray<OtherElementType, OtherAllocator>& Source)
	{
		AppendCopies(Source.GetData(), Source.Num());
	}

	template<typename OtherAllocator>
	void Append(TArray<ElementType, OtherAllocator>&& Source)
	{
		// The types may differ by allocator, hence the comparison by address. Appending an array
		// to itself takes the copying path, which doubles the contents; the moving path would set
		// its own count to 0 first.
		if ((void*)&Source == (void*)this)
		{
			return Append(static_cast<const TArray&>(*this));
		}
		// Source is emptied before we grow: if it lives inside one of our elements, growing moves it.
		ElementType* SourceData = Source.Data;
		const int32 SourceNum = Source.ArrayNum;
		Source.ArrayNum = 0;
		// Reserves the exact total. Source may already have been relocated when this returns, so
		// only the saved SourceData and SourceNum are used from here on.
		Reserve(ArrayNum + SourceNum);
		// Moves the elements out and ends their lives in Source's block. Source keeps that block
		// as empty capacity and frees it later.
		UE::Core::Private::Array::RelocateItems(Data + ArrayNum, SourceData, SourceNum);
		ArrayNum += SourceNum;
	}

	template<typename OtherElementType, typename OtherSizeType>
	void Append(const TArrayView<OtherElementType, OtherSizeType>& Source)
	{
		AppendCopies(Source.GetData(), (int32)Source.Num());
	}

	void Append(std::initializer_list<ElementType> List)
	{
		AppendCopies(List.begin(), (int32)List.size());
	}

	template<typename OtherAllocator>
	TArray& operator+=(const TArray<ElementType, OtherAllocator>& Other)
	{
		Append(Other);
		return *this;
	}

	template<typename OtherAllocator>
	TArray& operator+=(TArray<ElementType, OtherAllocator>&& Other)
	{
		Append(MoveTemp(Other));
		return *this;
	}

	TArray& operator+=(std::initializer_list<ElementType> List)
	{
		Append(List);
		return *this;
	}

	// Inserting

	template<typename... ArgsType>
	void EmplaceAt(int32 Index, ArgsType&&... Args)
	{
		check(Index >= 0 && Index <= ArrayNum);
		// Args may refer to an element that OpenGap is about to move, so the item is built first
		// and then moved into the gap.
		ElementType Item(Forward<ArgsType>(Args)...);
		OpenGap(Index, 1);
		new (Data + Index) ElementType(MoveTemp(Item));
	}

	template<typename... ArgsType>
	ElementType& EmplaceAt_GetRef(int32 Index, ArgsType&&... Args)
	{
		EmplaceAt(Index, Forward<ArgsType>(Args)...);
		return Data[Index];
	}

	int32 Insert(const ElementType& Item, int32 Index)
	{
		EmplaceAt(Index, Item);
		return Index;
	}

	int32 Insert(ElementType&& Item, int32 Index)
	{
		EmplaceAt(Index, MoveTemp(Item));
		return Index;
	}

	ElementType& Insert_GetRef(const ElementType& Item, int32 Index)
	{
		EmplaceAt(Index, Item);
		return Data[Index];
	}

	ElementType& Insert_GetRef(ElementType&& Item, int32 Index)
	{
		EmplaceAt(Index, MoveTemp(Item));
		return Data[Index];
	}

	int32 Insert(const ElementType* Ptr, int32 Count, int32 Index)
	{
		check(Index >= 0 && Index <= ArrayNum && Count >= 0);
		if (Count == 0)
		{
			return Index;
		}
		// Opening the gap would shift or free the elements Ptr points at. The copy lies outside
		// our block, so the nested call can relocate from it.
		if (IsInArray(Ptr))
		{
			TArray Copy(Ptr, Count);
			return Insert(MoveTemp(Copy), Index);
		}
		OpenGap(Index, Count);
		for (int32 Offset = 0; Offset < Count; ++Offset)
		{
			new (Data + Index + Offset) ElementType(Ptr[Offset]);
		}
		return Index;
	}

	int32 Insert(std::initializer_list<ElementType> List, int32 Index)
	{
		return Insert(List.begin(), (int32)List.size(), Index);
	}

	template<typename OtherAllocator>
	int32 Insert(const TArray<ElementType, OtherAllocator>& Items, int32 Index)
	{
		return Insert(Items.GetData(), Items.Num(), Index);
	}

	template<typename OtherAllocator>
	int32 Insert(TArray<ElementType, OtherAllocator>&& Items, int32 Index)
	{
		check(Index >= 0 && Index <= ArrayNum);
		// Inserting an array into itself needs a copy. The const cast selects the copying
		// overload, where IsInArray detects the overlap.
		if ((void*)&Items == (void*)this)
		{
			return Insert(static_cast<const TArray&>(*this), Index);
		}
		ElementType* SourceData = Items.Data;
		const int32 Count = Items.ArrayNum;
		// Done before the gap opens, so Items no longer claims the elements, even if Items itself
		// sits in one of our elements and gets moved. It keeps its block as empty capacity.
		Items.ArrayNum = 0;
		OpenGap(Index, Count);
		UE::Core::Private::Array::RelocateItems(Data + Index, SourceData, Count);
		return Index;
	}

	// Inserting at Num() is allowed and works like AddDefaulted. OpenGap has already counted the
	// new slots, so they must be constructed straight away.
	void InsertDefaulted(int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Index <= ArrayNum && Count >= 0);
		OpenGap(Index, Count);
		UE::Core::Private::Array::ValueConstructItems(Data + Index, Count);
	}

	ElementType& InsertDefaulted_GetRef(int32 Index)
	{
		InsertDefaulted(Index, 1);
		return Data[Index];
	}

	void InsertZeroed(int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Index <= ArrayNum && Count >= 0);
		OpenGap(Index, Count);
		UE::Core::Private::Array::ZeroConstructItems(Data + Index, Count);
	}

	void InsertUninitialized(int32 Index, int32 Count = 1)
	{
		check(Index >= 0 && Index <= ArrayNum && Count >= 0);
		OpenGap(Index, Count);
		UE::Core::Private::Array::UninitializedConstructItems(Data + Index, Count);
	}

	// Removing

	ElementType Pop(EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		// Slot 0 exists exactly when the array is not empty, so this check rejects popping from an
		// empty array.
		RangeCheck(0);
		// The value is moved out before RemoveAt destroys the slot and perhaps reallocates.
		ElementType Result = MoveTemp(Data[ArrayNum - 1]);
		RemoveAt(ArrayNum - 1, 1, AllowShrinking);
		return Result;
	}

	ElementType Pop(bool bAllowShrinking)
	{
		return Pop(bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	// Keeps the order of the remaining elements by moving the whole tail down, so removal near the
	// front costs time linear in Num(). A Count of 0 returns before Index is checked.
	void RemoveAt(int32 Index, int32 Count = 1, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		if (Count == 0)
		{
			return;
		}
		// Written as Count <= ArrayNum - Index because Index + Count could overflow int32.
		check(Index >= 0 && Count > 0 && Index <= ArrayNum && Count <= ArrayNum - Index);
		UE::Core::Private::Array::DestructItems(Data + Index, Count);
		UE::Core::Private::Array::RelocateItems(Data + Index, Data + Index + Count, ArrayNum - Index - Count);
		ArrayNum -= Count;
		ShrinkIfWasteful(AllowShrinking);
	}

	void RemoveAt(int32 Index, int32 Count, bool bAllowShrinking)
	{
		RemoveAt(Index, Count, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	void RemoveAt(int32 Index, EAllowShrinking AllowShrinking)
	{
		RemoveAt(Index, 1, AllowShrinking);
	}

	// Cheaper than RemoveAt because at most Count elements move, but it changes the order.
	void RemoveAtSwap(int32 Index, int32 Count = 1, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		if (Count == 0)
		{
			return;
		}
		check(Index >= 0 && Count > 0 && Index <= ArrayNum && Count <= ArrayNum - Index);
		UE::Core::Private::Array::DestructItems(Data + Index, Count);
		const int32 NumAfterHole = ArrayNum - Index - Count;
		// Limited by what lies behind the hole, so no destroyed slot is used as a source. With ten
		// elements, removing three at slot 5 leaves two behind, and slots 8 and 9 move to 5 and 6;
		// removing two at slot 1 also moves 8 and 9, to slots 1 and 2.
		const int32 NumToMove = Count < NumAfterHole ? Count : NumAfterHole;
		UE::Core::Private::Array::RelocateItems(Data + Index, Data + ArrayNum - NumToMove, NumToMove);
		ArrayNum -= Count;
		ShrinkIfWasteful(AllowShrinking);
	}

	void RemoveAtSwap(int32 Index, int32 Count, bool bAllowShrinking)
	{
		RemoveAtSwap(Index, Count, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	void RemoveAtSwap(int32 Index, EAllowShrinking AllowShrinking)
	{
		RemoveAtSwap(Index, 1, AllowShrinking);
	}

	template<typename PredicateType>
	int32 RemoveAll(const PredicateType& Predicate)
	{
		// Slots between Write and Read are always dead, so each survivor is moved at most once.
		int32 Write = 0;
		// With A B C D and a predicate matching B, B is destroyed, C moves to slot 1 and D to slot
		// 2, so order is kept. ArrayNum stays at 4 until the loop ends, so the predicate must not
		// use or change this array.
		for (int32 Read = 0; Read < ArrayNum; ++Read)
		{
			if (Predicate(Data[Read]))
			{
				if constexpr (!std::is_trivially_destructible_v<ElementType>)
				{
					Data[Read].~ElementType();
				}
			}
			else
			{
				if (Write != Read)
				{
					// Relocating also ends the life of the object in the Read slot, which keeps
					// the gap free of live objects.
					UE::Core::Private::Array::RelocateItems(Data + Write, Data + Read, 1);
				}
				++Write;
			}
		}
		const int32 Removed = ArrayNum - Write;
		// Every slot from here on is already dead, so nothing is left to destroy. Capacity stays
		// as it was.
		ArrayNum = Write;
		return Removed;
	}

	template<typename PredicateType>
	int32 RemoveAllSwap(const PredicateType& Predicate, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		int32 Removed = 0;
		for (int32 Index = 0; Index < ArrayNum;)
		{
			if (Predicate(Data[Index]))
			{
				// Index does not advance, because the element swapped into this slot has not been
				// tested yet. Shrinking waits until after the loop so that the block is
				// reallocated at most once.
				RemoveAtSwap(Index, 1, EAllowShrinking::No);
				++Removed;
			}
			else
			{
				++Index;
			}
		}
		if (Removed > 0)
		{
			ShrinkIfWasteful(AllowShrinking);
		}
		return Removed;
	}

	template<typename PredicateType>
	int32 RemoveAllSwap(const PredicateType& Predicate, bool bAllowShrinking)
	{
		return RemoveAllSwap(Predicate, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	// Every element is compared before any is removed: Item may be one of them, or live inside one.
	int32 Remove(const ElementType& Item)
	{
		const int32 First = Find(Item);
		if (First == INDEX_NONE)
		{
			return 0;
		}
		TArray<bool> Matches = MatchesFrom(First, Item);
		const bool* Match = Matches.GetData();
		const ElementType* Base = Data;
		// The pointer difference recovers the element's original index. This works because
		// RemoveAll tests each element in its original slot, before moving it, and never
		// reallocates.
		return RemoveAll([Match, Base](const ElementType& Element) { return Match[&Element - Base]; });
	}

	// Item is not read after Find, so it may refer to an element of this array.
	int32 RemoveSingle(const ElementType& Item)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAt(Index);
		return 1;
	}

	int32 RemoveSwap(const ElementType& Item, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		const int32 First = Find(Item);
		if (First == INDEX_NONE)
		{
			return 0;
		}
		const TArray<bool> Matches = MatchesFrom(First, Item);
		// From the back, so each hole is filled with an element already known to stay.
		int32 Removed = 0;
		// Stops at First because nothing before it matched. A swap only brings in elements from
		// behind Index, so the flags for lower slots still line up. With X A X B and X removed,
		// slot 2 takes B, then slot 0 takes B from slot 2, giving B A.
		for (int32 Index = ArrayNum - 1; Index >= First; --Index)
		{
			if (Matches[Index])
			{
				RemoveAtSwap(Index, 1, EAllowShrinking::No);
				++Removed;
			}
		}
		ShrinkIfWasteful(AllowShrinking);
		return Removed;
	}

	int32 RemoveSwap(const ElementType& Item, bool bAllowShrinking)
	{
		return RemoveSwap(Item, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	int32 RemoveSingleSwap(const ElementType& Item, EAllowShrinking AllowShrinking = EAllowShrinking::Yes)
	{
		const int32 Index = Find(Item);
		if (Index == INDEX_NONE)
		{
			return 0;
		}
		RemoveAtSwap(Index, 1, AllowShrinking);
		return 1;
	}

	int32 RemoveSingleSwap(const ElementType& Item, bool bAllowShrinking)
	{
		return RemoveSingleSwap(Item, bAllowShrinking ? EAllowShrinking::Yes : EAllowShrinking::No);
	}

	// Copies the matching elements into a new array in their original order; this array is
	// unchanged.
	template<typename PredicateType>
	TArray FilterByPredicate(PredicateType Predicate) const
	{
		TArray Result;
		for (int32 Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(Data[Index]))
			{
				Result.Add(Data[Index]);
			}
		}
		return Result;
	}

	// Searching

	int32 Find(const ElementType& Item) const
	{
		for (int32 Index = 0; Index < ArrayNum; ++Index)
		{
			if (Data[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool Find(const ElementType& Item, int32& Index) const
	{
		Index = Find(Item);
		return Index != INDEX_NONE;
	}

	int32 FindLast(const ElementType& Item) const
	{
		for (int32 Index = ArrayNum - 1; Index >= 0; --Index)
		{
			if (Data[Index] == Item)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	bool FindLast(const ElementType& Item, int32& Index) const
	{
		Index = FindLast(Item);
		return Index != INDEX_NONE;
	}

	// Key can be of another type, as long as ElementType can be compared with it using ==. This
	// avoids building a whole element just to search.
	template<typename KeyType>
	int32 IndexOfByKey(const KeyType& Key) const
	{
		for (int32 Index = 0; Index < ArrayNum; ++Index)
		{
			if (Data[Index] == Key)
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template<typename PredicateType>
	int32 IndexOfByPredicate(PredicateType Predicate) const
	{
		for (int32 Index = 0; Index < ArrayNum; ++Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// Returns a pointer into the block, or null when nothing matches. Adding or removing elements
	// can make it stale.
	template<typename KeyType>
	ElementType* FindByKey(const KeyType& Key)
	{
		const int32 Index = IndexOfByKey(Key);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	template<typename KeyType>
	const ElementType* FindByKey(const KeyType& Key) const
	{
		const int32 Index = IndexOfByKey(Key);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	template<typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate)
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	template<typename PredicateType>
	const ElementType* FindByPredicate(PredicateType Predicate) const
	{
		const int32 Index = IndexOfByPredicate(Predicate);
		return Index != INDEX_NONE ? Data + Index : nullptr;
	}

	// StartIndex is exclusive: 3 tests slots 2, 1 and 0. That is why Num() is a valid argument and
	// searches everything, while 0 searches nothing.
	template<typename PredicateType>
	int32 FindLastByPredicate(PredicateType Predicate, int32 StartIndex) const
	{
		check(StartIndex >= 0 && StartIndex <= ArrayNum);
		for (int32 Index = StartIndex - 1; Index >= 0; --Index)
		{
			if (Predicate(Data[Index]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	template<typename PredicateType>
	int32 FindLastByPredicate(PredicateType Predicate) const
	{
		return FindLastByPredicate(Predicate, ArrayNum);
	}

	template<typename ComparisonType>
	bool Contains(const ComparisonType& Item) const
	{
		return IndexOfByKey(Item) != INDEX_NONE;
	}

	template<typename PredicateType>
	bool ContainsByPredicate(PredicateType Predicate) const
	{
		return IndexOfByPredicate(Predicate) != INDEX_NONE;
	}

	// Ordering

	void Sort()
	{
		::Sort(Data, ArrayNum);
	}

	template<typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		::Sort(Data, ArrayNum, Predicate);
	}

	// Keeps equal elements in their existing order, which Sort does not promise.
	void StableSort()
	{
		::StableSort(Data, ArrayNum);
	}

	template<typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		::StableSort(Data, ArrayNum, Predicate);
	}

	void Swap(int32 FirstIndex, int32 SecondIndex)
	{
		RangeCheck(FirstIndex);
		RangeCheck(SecondIndex);
		// Both indices are checked even when they are equal, but an element is never swapped with
		// itself.
		if (FirstIndex != SecondIndex)
		{
			::Swap(Data[FirstIndex], Data[SecondIndex]);
		}
	}

	void SwapMemory(int32 FirstIndex, int32 SecondIndex)
	{
		Swap(FirstIndex, SecondIndex);
	}

	// Comparison and iteration

	bool operator==(const TArray& Other) const
	{
		if (ArrayNum != Other.ArrayNum)
		{
			return false;
		}
		for (int32 Index = 0; Index < ArrayNum; ++Index)
		{
			// Needs only operator== on the element type. Capacity plays no part in equality.
			if (!(Data[Index] == Other.Data[Index]))
			{
				return false;
			}
		}
		return true;
	}

	bool operator!=(const TArray& Other) const
	{
		return !(*this == Other);
	}

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	// Range-for uses these raw pointers, with no checks. Adding or removing elements inside such a
	// loop can leave them stale; an index loop or CreateIterator copes with that. Without storage
	// both ends are null and the loop body does not run.
	FORCEINLINE ElementType* begin() { return Data; }
	FORCEINLINE const ElementType* begin() const { return Data; }
	FORCEINLINE ElementType* end() { return Data + ArrayNum; }
	FORCEINLINE const ElementType* end() const { return Data + ArrayNum; }

private:
	// Returns one flag per slot, numbered like the array. Slots before First stay false, since the
	// caller's Find has already ruled them out.
	TArray<bool> MatchesFrom(int32 First, const ElementType& Item) const
	{
		TArray<bool> Matches;
		Matches.SetNumZeroed(ArrayNum);
		for (int32 Index = First; Index < ArrayNum; ++Index)
		{
			Matches[Index] = Data[Index] == Item;
		}
		return Matches;
	}

	template<typename OtherAllocator>
	void TakeStorage(TArray<ElementType, OtherAllocator>& Other)
	{
		// Our fields are replaced and Other is emptied before anything is destroyed. If Other
		// lives in one of the old elements, its destructor then finds no storage to free.
		ElementType* OldData = Data;
		const int32 OldNum = ArrayNum;
		Data = Other.Data;
		ArrayNum = Other.ArrayNum;
		ArrayMax = Other.ArrayMax;
		Other.Data = nullptr;
		Other.ArrayNum = 0;
		Other.ArrayMax = 0;
		UE::Core::Private::Array::DestructItems(OldData, OldNum);
		UE::Core::Private::Array::Deallocate(OldData);
	}

	// Covers the slack as well as the live elements. It detects pointers into this block only, not
	// memory owned by the elements.
	bool IsInArray(const ElementType* Ptr) const
	{
		return Data != nullptr && Ptr >= Data && Ptr < Data + ArrayMax;
	}

	// Moves the elements into a block of exactly NewMax slots, which may be smaller than the
	// current one. NewMax of 0 leaves Data null.
	void ResizeAllocation(int32 NewMax)
	{
		check(NewMax >= ArrayNum);
		ElementType* NewData = UE::Core::Private::Array::Allocate<ElementType>(NewMax);
		UE::Core::Private::Array::RelocateItems(NewData, Data, ArrayNum);
		UE::Core::Private::Array::Deallocate(Data);
		Data = NewData;
		ArrayMax = NewMax;
	}

	// Makes room for Count more elements without constructing them; returns the first new index.
	int32 GrowBy(int32 Count)
	{
		check(Count >= 0);
		// Widened to 64 bits so that the test itself cannot overflow; the int32 additions below
		// depend on it. ArrayNum is not changed here, so callers raise it after constructing.
		check((int64)ArrayNum + Count <= 0x7fffffff);
		if (ArrayNum + Count > ArrayMax)
		{
			ResizeAllocation(UE::Core::Private::Array::CalculateGrowth(ArrayNum + Count, ArrayMax));
		}
		return ArrayNum;
	}

	// Moves the tail up by Count and counts the gap as part of the array; the caller constructs into it.
	void OpenGap(int32 Index, int32 Count)
	{
		if (Count <= 0)
		{
			return;
		}
		check((int64)ArrayNum + Count <= 0x7fffffff);
		if (ArrayNum + Count > ArrayMax)
		{
			const int32 NewMax = UE::Core::Private::Array::CalculateGrowth(ArrayNum + Count, ArrayMax);
			ElementType* NewData = UE::Core::Private::Array::Allocate<ElementType>(NewMax);
			// When a new block is needed, the head and the tail go straight to their final places,
			// so the tail is not moved twice. Opening two slots at 1 in A B C puts A in slot 0 and
			// B and C in slots 3 and 4.
			UE::Core::Private::Array::RelocateItems(NewData, Data, Index);
			UE::Core::Private::Array::RelocateItems(NewData + Index + Count, Data + Index, ArrayNum - Index);
			UE::Core::Private::Array::Deallocate(Data);
			Data = NewData;
			ArrayMax = NewMax;
		}
		else
		{
			UE::Core::Private::Array::RelocateItems(Data + Index + Count, Data + Index, ArrayNum - Index);
		}
		// From here the gap counts as live although it is still raw, so the caller must construct
		// into it before anything reads or destroys the array.
		ArrayNum += Count;
	}

	template<typename OtherElementType>
	void AppendCopies(const OtherElementType* Source, int32 Count)
	{
		if (Count <= 0)
		{
			return;
		}
		// Only a source of the same element type is tested for lying in our block. Growing would
		// free such a source while it was being read, so it is copied out and appended by
		// relocation.
		if constexpr (std::is_same_v<std::remove_cv_t<OtherElementType>, ElementType>)
		{
			if (IsInArray(Source))
			{
				TArray Copy(Source, Count);
				Append(MoveTemp(Copy));
				return;
			}
		}
		GrowBy(Count);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Direct construction, so explicit conversions from OtherElementType work too.
			// ArrayNum rises only after all the copies are built.
			new (Data + ArrayNum + Index) ElementType(Source[Index]);
		}
		ArrayNum += Count;
	}

	void ShrinkIfWasteful(EAllowShrinking AllowShrinking)
	{
		// Needs both more than 64 spare slots and less than a third in use, so small arrays and
		// modest slack are left alone. With a capacity of 100, 30 elements shrink to fit (70
		// spare, 90 < 100), while 35 do not (65 spare, but 105 is not below 100).
		if (AllowShrinking == EAllowShrinking::Yes && ArrayMax - ArrayNum > 64 && ArrayNum * 3 < ArrayMax)
		{
			ResizeAllocation(ArrayNum);
		}
	}

	// Owned by this array: freed by the destructor, or handed over by a move, which sets the
	// source's pointer to null.
	ElementType* Data = nullptr;
	int32 ArrayNum = 0;
	// Capacity in elements, not bytes. Slots from ArrayNum up to here are raw memory and must be
	// constructed into, not assigned to.
	int32 ArrayMax = 0;
};

// Folds the element hashes from front to back, so equal arrays hash alike as long as equal
// elements do. An empty array hashes to 0.
template<typename ElementType, typename Allocator>
uint32 GetTypeHash(const TArray<ElementType, Allocator>& Array)
{
	uint32 Hash = 0;
	for (const ElementType& Element : Array)
	{
		Hash = HashCombineFast(Hash, GetTypeHash(Element));
	}
	return Hash;
}
