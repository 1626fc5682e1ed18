/*
 * Stores elements in one array of slots, in order of addition, and finds them through a hash
 * table: each bucket holds the index of the first slot in a chain, and the slots link the rest by
 * index. KeyFuncs supplies the key, the comparison and the hash, which each slot caches. Adding
 * appends a slot, then replaces, links, rehashes or compacts; removing unlinks a slot and leaves a
 * hole that iteration skips. Because ids, iterators and chains are all slot indices, whatever
 * moves slots must rebuild the chains and makes earlier ids stale.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/ContainersFwd.h"
#include "Templates/Sorting.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <initializer_list>
#include <new>
#include <type_traits>

// How a set finds the key of an element, compares keys and hashes them. Custom key functions derive from this.
template<typename ElementType, typename InKeyType, bool bInAllowDuplicateKeys = false>
struct BaseKeyFuncs
{
	using KeyType = InKeyType;
	using KeyInitType = const InKeyType&;
	using ElementInitType = const ElementType&;

	// When true, adding skips the search for an equal key, and removing by key goes on through the
	// whole chain instead of stopping at the first match.
	static constexpr bool bAllowDuplicateKeys = bInAllowDuplicateKeys;
};

// The element serves as its own key. Elements that compare equal must also hash equal, because a
// lookup compares the hashes first and never calls Matches when they differ.
template<typename ElementType, bool bInAllowDuplicateKeys>
struct DefaultKeyFuncs : BaseKeyFuncs<ElementType, ElementType, bInAllowDuplicateKeys>
{
	static FORCEINLINE const ElementType& GetSetKey(const ElementType& Element)
	{
		return Element;
	}

	static FORCEINLINE bool Matches(const ElementType& A, const ElementType& B)
	{
		return A == B;
	}

	static FORCEINLINE uint32 GetKeyHash(const ElementType& Key)
	{
		return GetTypeHash(Key);
	}
};

// An element's position in its set; it stays valid until the set is changed by an addition.
class FSetElementId
{
public:
	FSetElementId() = default;

	FORCEINLINE bool IsValidId() const { return Index != INDEX_NONE; }
	FORCEINLINE int32 AsInteger() const { return Index; }
	// INDEX_NONE passes through unchanged and gives an invalid id, which is how FindId reports a
	// missing key.
	static FORCEINLINE FSetElementId FromInteger(int32 Integer) { return FSetElementId(Integer); }

	FORCEINLINE bool operator==(const FSetElementId& Other) const { return Index == Other.Index; }

private:
	explicit FSetElementId(int32 InIndex)
		: Index(InIndex)
	{
	}

	int32 Index = INDEX_NONE;
};

// Elements keep the order in which they were first added, also across removals: slots of removed
// elements stay as holes until an addition compacts them, so iterators survive RemoveCurrent.
template<typename InElementType, typename KeyFuncs, typename Allocator>
class TSet
{
	template<typename, typename, typename>
	friend class TSet;

public:
	using ElementType = InElementType;
	using KeyFuncsType = KeyFuncs;
	using KeyInitType = typename KeyFuncs::KeyInitType;
	using ElementInitType = typename KeyFuncs::ElementInitType;

private:
	struct FSlot
	{
		// Raw bytes, so a slot can outlive its element and ElementType needs no default
		// constructor.
		alignas(ElementType) unsigned char Storage[sizeof(ElementType)];
		// The full hash of the key, kept so that Rehash and Unlink need not hash again and lookups
		// can skip most calls to Matches.
		uint32 Hash = 0;
		int32 NextInBucket = INDEX_NONE;
		bool bAlive = false;

		FSlot() = default;

		// The in_place tag keeps this template from being chosen over the copy and move
		// constructors when the argument is itself a slot.
		template<typename... ArgTypes>
		explicit FSlot(std::in_place_t, ArgTypes&&... Args)
		{
			new (Storage) ElementType(Forward<ArgTypes>(Args)...);
			bAlive = true;
		}

		FSlot(FSlot&& Other)
			: Hash(Other.Hash)
			, NextInBucket(Other.NextInBucket)
			, bAlive(Other.bAlive)
		{
			// Other stays alive after the move: its moved-from element still exists and is
			// destroyed by Other's own destructor.
			if (bAlive)
			{
				new (Storage) ElementType(MoveTemp(Other.Get()));
			}
		}

		FSlot(const FSlot& Other)
			: Hash(Other.Hash)
			, NextInBucket(Other.NextInBucket)
			, bAlive(Other.bAlive)
		{
			if (bAlive)
			{
				new (Storage) ElementType(Other.Get());
			}
		}

		FSlot& operator=(const FSlot&) = delete;
		FSlot& operator=(FSlot&&) = delete;

		~FSlot()
		{
			Kill();
		}

		// The flag makes a second call harmless, so the destructor can run on a slot that was
		// already removed. The slot must be unlinked separately.
		void Kill()
		{
			if (bAlive)
			{
				Get().~ElementType();
				bAlive = false;
			}
		}

		// Valid only while bAlive is true; nothing here checks that. The launder is needed because
		// elements are created, and later recreated, inside the raw bytes.
		FORCEINLINE ElementType& Get() { return *std::launder(reinterpret_cast<ElementType*>(Storage)); }
		FORCEINLINE const ElementType& Get() const { return *std::launder(reinterpret_cast<const ElementType*>(Storage)); }
	};

public:
	TSet() = default;
	// Memberwise copying is enough because chains are linked by index, not by pointer. Holes are
	// copied too, so ids from the source name the same elements in the copy.
	TSet(const TSet&) = default;

	TSet(TSet&& Other) noexcept
		: Slots(MoveTemp(Other.Slots))
		, Buckets(MoveTemp(Other.Buckets))
		, NumAlive(Other.NumAlive)
	{
		// The arrays were taken, so the count must drop to zero with them or Other would claim
		// elements it no longer has.
		Other.NumAlive = 0;
	}

	// Both assignments read all of Other before releasing anything, in case Other lives inside one of our elements.
	TSet& operator=(const TSet& Other)
	{
		if (this != &Other)
		{
			TSet Copy(Other);
			*this = MoveTemp(Copy);
		}
		return *this;
	}

	TSet& operator=(TSet&& Other) noexcept
	{
		if (this != &Other)
		{
			TArray<int32> NewBuckets = MoveTemp(Other.Buckets);
			const int32 NewNumAlive = Other.NumAlive;
			Other.NumAlive = 0;
			// This destroys our old elements, and possibly Other with them, so nothing below may
			// read Other.
			Slots = MoveTemp(Other.Slots);
			Buckets = MoveTemp(NewBuckets);
			NumAlive = NewNumAlive;
		}
		return *this;
	}

	TSet(std::initializer_list<ElementType> List)
	{
		Reserve((int32)List.size());
		for (const ElementType& Element : List)
		{
			Add(Element);
		}
	}

	template<typename OtherAllocator>
	explicit TSet(const TArray<ElementType, OtherAllocator>& Array)
	{
		Append(Array);
	}

	template<typename OtherAllocator>
	explicit TSet(TArray<ElementType, OtherAllocator>&& Array)
	{
		Append(MoveTemp(Array));
	}

	template<typename OtherElementType, typename OtherSizeType>
	explicit TSet(const TArrayView<OtherElementType, OtherSizeType>& View)
	{
		Append(View);
	}

	TSet& operator=(std::initializer_list<ElementType> List)
	{
		Reset();
		for (const ElementType& Element : List)
		{
			Add(Element);
		}
		return *this;
	}

	// Size

	FORCEINLINE int32 Num() const { return NumAlive; }
	FORCEINLINE bool IsEmpty() const { return NumAlive == 0; }
	FORCEINLINE SIZE_T GetAllocatedSize() const { return Slots.GetAllocatedSize() + Buckets.GetAllocatedSize(); }
	// Counts holes as well, so it can be larger than Num. Every valid id is below it.
	FORCEINLINE int32 GetMaxIndex() const { return Slots.Num(); }

	// Drops the buckets too, unless a size is given: Empty(100) leaves room for 100 slots and
	// makes 128 buckets.
	void Empty(int32 ExpectedNumElements = 0)
	{
		Slots.Empty(ExpectedNumElements);
		Buckets.Empty();
		NumAlive = 0;
		if (ExpectedNumElements > 0)
		{
			Rehash(ExpectedNumElements);
		}
	}

	// Keeps the bucket array and only clears the chain heads, so refilling to a similar size needs
	// no rehash.
	void Reset()
	{
		Slots.Reset();
		for (int32& Head : Buckets)
		{
			Head = INDEX_NONE;
		}
		NumAlive = 0;
	}

	// Number is the wanted total, not the number of extra elements. It never reduces anything.
	void Reserve(int32 Number)
	{
		if (Number > Slots.Max())
		{
			Slots.Reserve(Number);
		}
		if (Number > Buckets.Num())
		{
			Rehash(Number);
		}
	}

	// Compacting also rehashes for the living elements, so the number of buckets can fall here as
	// well as the slot memory.
	void Shrink()
	{
		Compact();
		Slots.Shrink();
	}

	// Closes the holes left by removals, keeping the order.
	void Compact()
	{
		CompactTracking(INDEX_NONE);
	}

	void CompactStable()
	{
		Compact();
	}

	// Adding

	FSetElementId Add(const ElementType& Element, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return Emplace(Element, bIsAlreadyInSetPtr);
	}

	FSetElementId Add(ElementType&& Element, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return Emplace(MoveTemp(Element), bIsAlreadyInSetPtr);
	}

	template<typename ArgType>
	FSetElementId Emplace(ArgType&& Arg, bool* bIsAlreadyInSetPtr = nullptr)
	{
		return FSetElementId::FromInteger(EmplaceImpl(bIsAlreadyInSetPtr, Forward<ArgType>(Arg)));
	}

	// Adds only when no element has the key; an existing element is left as it is.
	template<typename ArgType>
	ElementType& FindOrAdd(ArgType&& Element, bool* bIsAlreadyInSetPtr = nullptr)
	{
		// The lookup runs before anything is built, so an Element whose key is already present is
		// not moved from.
		const int32 Existing = FindIndex(KeyFuncs::GetSetKey(Element));
		if (Existing != INDEX_NONE)
		{
			if (bIsAlreadyInSetPtr)
			{
				*bIsAlreadyInSetPtr = true;
			}
			return Slots[Existing].Get();
		}
		return Slots[EmplaceImpl(bIsAlreadyInSetPtr, Forward<ArgType>(Element))].Get();
	}

	template<typename OtherAllocator>
	void Append(const TArray<ElementType, OtherAllocator>& Array)
	{
		// An upper bound: elements whose keys are already present take no lasting slot.
		Reserve(NumAlive + Array.Num());
		for (const ElementType& Element : Array)
		{
			Add(Element);
		}
	}

	template<typename OtherAllocator>
	void Append(TArray<ElementType, OtherAllocator>&& Array)
	{
		Reserve(NumAlive + Array.Num());
		for (ElementType& Element : Array)
		{
			Add(MoveTemp(Element));
		}
		// The elements left behind are moved-from, so they are cleared rather than handed back.
		Array.Reset();
	}

	template<typename OtherElementType, typename OtherSizeType>
	void Append(const TArrayView<OtherElementType, OtherSizeType>& View)
	{
		Reserve(NumAlive + (int32)View.Num());
		for (const auto& Element : View)
		{
			Add(Element);
		}
	}

	template<typename OtherKeyFuncs, typename OtherAllocator>
	void Append(const TSet<ElementType, OtherKeyFuncs, OtherAllocator>& Other)
	{
		// Compared as untyped addresses because Other may be a different TSet type. Without this
		// exit, the loop would add to the very slots it is walking.
		if ((const void*)&Other == (const void*)this)
		{
			return;
		}
		Reserve(NumAlive + Other.Num());
		for (const ElementType& Element : Other)
		{
			Add(Element);
		}
	}

	template<typename OtherKeyFuncs, typename OtherAllocator>
	void Append(TSet<ElementType, OtherKeyFuncs, OtherAllocator>&& Other)
	{
		if ((const void*)&Other == (const void*)this)
		{
			return;
		}
		Reserve(NumAlive + Other.Num());
		for (ElementType& Element : Other)
		{
			Add(MoveTemp(Element));
		}
		// Moving the elements out may have changed their keys, so the hashes cached in Other can
		// no longer be relied on; clearing it restores a consistent set.
		Other.Reset();
	}

	void Append(std::initializer_list<ElementType> List)
	{
		for (const ElementType& Element : List)
		{
			Add(Element);
		}
	}

	// Finding

	FORCEINLINE ElementType* Find(KeyInitType Key)
	{
		const int32 Index = FindIndex(Key);
		// The caller may change the element but not its key, since the cached hash and the chain
		// were chosen from the key when it was added. The pointer lasts until slots are moved, for
		// example by an addition or a sort.
		return Index != INDEX_NONE ? &Slots[Index].Get() : nullptr;
	}

	FORCEINLINE const ElementType* Find(KeyInitType Key) const
	{
		const int32 Index = FindIndex(Key);
		return Index != INDEX_NONE ? &Slots[Index].Get() : nullptr;
	}

	FORCEINLINE bool Contains(KeyInitType Key) const
	{
		return FindIndex(Key) != INDEX_NONE;
	}

	FSetElementId FindId(KeyInitType Key) const
	{
		return FSetElementId::FromInteger(FindIndex(Key));
	}

	ElementType& FindChecked(KeyInitType Key)
	{
		ElementType* Found = Find(Key);
		check(Found != nullptr);
		return *Found;
	}

	const ElementType& FindChecked(KeyInitType Key) const
	{
		const ElementType* Found = Find(Key);
		check(Found != nullptr);
		return *Found;
	}

	FORCEINLINE bool IsValidId(FSetElementId Id) const
	{
		// False for a hole. True says only that some living element is at that index: after
		// compaction or sorting it may be a different one.
		return Id.IsValidId() && Id.AsInteger() < Slots.Num() && Slots[Id.AsInteger()].bAlive;
	}

	FORCEINLINE ElementType& operator[](FSetElementId Id)
	{
		check(IsValidId(Id));
		return Slots[Id.AsInteger()].Get();
	}

	FORCEINLINE const ElementType& operator[](FSetElementId Id) const
	{
		check(IsValidId(Id));
		return Slots[Id.AsInteger()].Get();
	}

	// Removing

	int32 Remove(KeyInitType Key)
	{
		// BucketOf needs at least one bucket, and there are none before the first addition.
		if (Buckets.IsEmpty())
		{
			return 0;
		}
		const uint32 Hash = KeyFuncs::GetKeyHash(Key);
		int32 Removed = 0;
		for (int32 Index = Buckets[BucketOf(Hash)]; Index != INDEX_NONE;)
		{
			// Read ahead, because RemoveIndex resets the link of the slot it removes.
			const int32 Next = Slots[Index].NextInBucket;
			if (Slots[Index].Hash == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Slots[Index].Get()), Key))
			{
				RemoveIndex(Index);
				++Removed;
				// Unique keys allow one match at most, so the rest of the chain need not be read.
				if constexpr (!KeyFuncs::bAllowDuplicateKeys)
				{
					break;
				}
			}
			Index = Next;
		}
		return Removed;
	}

	void Remove(FSetElementId Id)
	{
		check(IsValidId(Id));
		RemoveIndex(Id.AsInteger());
	}

	// Set algebra

	TSet Union(const TSet& Other) const
	{
		TSet Result(*this);
		Result.Reserve(NumAlive + Other.Num());
		for (const ElementType& Element : Other)
		{
			// Adding without this test would replace our element with Other's when the keys match
			// but the rest differs.
			if (!Result.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	TSet Intersect(const TSet& Other) const
	{
		// The result takes its elements and their order from this set; Other is only asked about
		// keys.
		TSet Result;
		for (const ElementType& Element : *this)
		{
			if (Other.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	TSet Difference(const TSet& Other) const
	{
		TSet Result;
		for (const ElementType& Element : *this)
		{
			if (!Other.Contains(KeyFuncs::GetSetKey(Element)))
			{
				Result.Add(Element);
			}
		}
		return Result;
	}

	bool Includes(const TSet& Other) const
	{
		for (const ElementType& Element : Other)
		{
			if (!Contains(KeyFuncs::GetSetKey(Element)))
			{
				return false;
			}
		}
		return true;
	}

	TArray<ElementType> Array() const
	{
		TArray<ElementType> Result;
		Result.Reserve(NumAlive);
		for (const ElementType& Element : *this)
		{
			Result.Add(Element);
		}
		return Result;
	}

	// Equal when both hold the same keys, whatever the order.
	bool operator==(const TSet& Other) const
	{
		// With unique keys, equal counts and inclusion in one direction are enough to prove
		// equality.
		return NumAlive == Other.NumAlive && Includes(Other);
	}

	bool operator!=(const TSet& Other) const
	{
		return !(*this == Other);
	}

	template<typename PredicateType>
	void Sort(const PredicateType& Predicate)
	{
		SortWith([&Predicate](TArray<ElementType>& Elements) { Elements.Sort(Predicate); });
	}

	template<typename PredicateType>
	void StableSort(const PredicateType& Predicate)
	{
		SortWith([&Predicate](TArray<ElementType>& Elements) { Elements.StableSort(Predicate); });
	}

	// Iteration

	template<bool bConst>
	class TBaseIterator
	{
		using SetType = std::conditional_t<bConst, const TSet, TSet>;
		using ItElementType = std::conditional_t<bConst, const ElementType, ElementType>;

	public:
		TBaseIterator(SetType& InSet, int32 StartIndex = 0)
			: Set(&InSet)
			, Index(StartIndex)
		{
			// The start index may be a hole, so even a new iterator has to move on to the first
			// living slot.
			SkipHoles();
		}

		FORCEINLINE TBaseIterator& operator++()
		{
			++Index;
			SkipHoles();
			return *this;
		}

		FORCEINLINE explicit operator bool() const { return Index < Set->Slots.Num(); }
		FORCEINLINE bool operator!() const { return !(bool)*this; }
		FORCEINLINE ItElementType& operator*() const { return Set->Slots[Index].Get(); }
		FORCEINLINE ItElementType* operator->() const { return &Set->Slots[Index].Get(); }
		// Range-for needs !=, which C++20 derives from this operator.
		FORCEINLINE bool operator==(const TBaseIterator& Other) const { return Set == Other.Set && Index == Other.Index; }
		FORCEINLINE FSetElementId GetId() const { return FSetElementId::FromInteger(Index); }
		FORCEINLINE ItElementType& ElementAt() const { return **this; }

	protected:
		void SkipHoles()
		{
			while (Index < Set->Slots.Num() && !Set->Slots[Index].bAlive)
			{
				++Index;
			}
		}

		SetType* Set;
		int32 Index;
	};

	class TIterator : public TBaseIterator<false>
	{
	public:
		using TBaseIterator<false>::TBaseIterator;

		// The next ++ visits the element that followed the removed one.
		void RemoveCurrent()
		{
			// The iterator now stands on a hole but still converts to true, so it must be advanced
			// before it is read again. A second call without ++ fails the check in RemoveIndex.
			this->Set->RemoveIndex(this->Index);
		}
	};

	using TConstIterator = TBaseIterator<true>;

	TIterator CreateIterator() { return TIterator(*this); }
	TConstIterator CreateConstIterator() const { return TConstIterator(*this); }

	TIterator begin() { return TIterator(*this); }
	// The end index is fixed when a loop starts, so do not add inside the loop: new slots would be
	// missed, and compaction would shift the indices.
	TIterator end() { return TIterator(*this, Slots.Num()); }
	TConstIterator begin() const { return TConstIterator(*this); }
	TConstIterator end() const { return TConstIterator(*this, Slots.Num()); }

protected:
	template<typename ComparableKey>
	int32 FindIndex(const ComparableKey& Key) const
	{
		// Having no buckets must end the search here, since the mask in BucketOf would otherwise
		// be all ones.
		if (Buckets.IsEmpty() || NumAlive == 0)
		{
			return INDEX_NONE;
		}
		const uint32 Hash = KeyFuncs::GetKeyHash(Key);
		for (int32 Index = Buckets[BucketOf(Hash)]; Index != INDEX_NONE; Index = Slots[Index].NextInBucket)
		{
			if (Slots[Index].Hash == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Slots[Index].Get()), Key))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// All slot indices whose key matches, in insertion order.
	template<typename ComparableKey>
	void FindAllIndices(const ComparableKey& Key, TArray<int32>& OutIndices) const
	{
		if (Buckets.IsEmpty() || NumAlive == 0)
		{
			return;
		}
		const uint32 Hash = KeyFuncs::GetKeyHash(Key);
		const int32 FirstFound = OutIndices.Num();
		for (int32 Index = Buckets[BucketOf(Hash)]; Index != INDEX_NONE; Index = Slots[Index].NextInBucket)
		{
			if (Slots[Index].Hash == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Slots[Index].Get()), Key))
			{
				OutIndices.Add(Index);
			}
		}
		::Sort(OutIndices.GetData() + FirstFound, OutIndices.Num() - FirstFound);
	}

	// Index must name a living slot; unlike the operator that takes an id, this does not check.
	FORCEINLINE ElementType& ElementAtIndex(int32 Index) { return Slots[Index].Get(); }
	FORCEINLINE const ElementType& ElementAtIndex(int32 Index) const { return Slots[Index].Get(); }

	// Builds the element, then replaces an element with the same key in its place (keeping its position)
	// or links the new one at the end. Returns the element's index.
	template<typename... ArgTypes>
	int32 EmplaceImpl(bool* bIsAlreadyInSetPtr, ArgTypes&&... Args)
	{
		// Building comes first because Args may be anything the element can be constructed from,
		// and the key can be read only from a finished element.
		int32 NewIndex = Slots.Emplace(std::in_place, Forward<ArgTypes>(Args)...);
		const uint32 Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Slots[NewIndex].Get()));
		Slots[NewIndex].Hash = Hash;

		if constexpr (!KeyFuncs::bAllowDuplicateKeys)
		{
			// The new slot is not in a chain yet, so this search cannot find it.
			const int32 Existing = FindIndexWithHash(KeyFuncs::GetSetKey(Slots[NewIndex].Get()), Hash);
			if (Existing != INDEX_NONE)
			{
				FSlot& Target = Slots[Existing];
				// Destroying and rebuilding needs only a move constructor, not assignment. The
				// slot's hash and link stay right because the search matched the hash as well as
				// the key.
				Target.Get().~ElementType();
				new (Target.Storage) ElementType(MoveTemp(Slots[NewIndex].Get()));
				// The spare slot is the last one, so no other index shifts.
				Slots.RemoveAt(NewIndex, 1, EAllowShrinking::No);
				if (bIsAlreadyInSetPtr)
				{
					*bIsAlreadyInSetPtr = true;
				}
				return Existing;
			}
		}
		if (bIsAlreadyInSetPtr)
		{
			*bIsAlreadyInSetPtr = false;
		}

		++NumAlive;
		const int32 NumHoles = Slots.Num() - NumAlive;
		// Compacts once holes outnumber living elements, ignoring small numbers of holes. With 20
		// slots of which 8 are alive, an addition makes 21 slots and 9 alive; the 12 holes pass
		// both tests, and the new element moves from index 20 to 8.
		if (NumHoles > 8 && NumHoles > NumAlive)
		{
			NewIndex = CompactTracking(NewIndex);
		}
		else if (NumAlive > Buckets.Num())
		{
			// Keeps at least one bucket per living element: the ninth element finds 8 buckets and
			// raises them to 16. The very first addition creates the initial 8.
			Rehash(NumAlive);
		}
		else
		{
			// Only this branch links by hand, since the other two rebuild the chains with the new
			// slot included; linking twice would corrupt a chain.
			Link(NewIndex);
		}
		return NewIndex;
	}

	void RemoveIndex(int32 Index)
	{
		check(Index >= 0 && Index < Slots.Num() && Slots[Index].bAlive);
		// The slot itself stays in the array, so no other element's index changes.
		Unlink(Index);
		Slots[Index].Kill();
		--NumAlive;
	}

	template<typename FuncType>
	void SortWith(const FuncType& SortElements)
	{
		// Only elements are sorted, without their hashes, so the slots are rebuilt and every key
		// is hashed again. Holes disappear and all earlier ids become stale. Later additions go to
		// the end, not to their sorted place.
		TArray<ElementType> Elements;
		Elements.Reserve(NumAlive);
		for (FSlot& Slot : Slots)
		{
			if (Slot.bAlive)
			{
				Elements.Add(MoveTemp(Slot.Get()));
			}
		}
		SortElements(Elements);
		Slots.Reset();
		NumAlive = 0;
		for (ElementType& Element : Elements)
		{
			const int32 Index = Slots.Emplace(std::in_place, MoveTemp(Element));
			Slots[Index].Hash = KeyFuncs::GetKeyHash(KeyFuncs::GetSetKey(Slots[Index].Get()));
			++NumAlive;
		}
		// Until this runs, the buckets still describe the order before sorting.
		Rehash(NumAlive);
	}

	// For callers that hash a key once and look it up in several sets: Hash must be the key's GetKeyHash.
	template<typename ComparableKey>
	int32 FindIndexWithHash(const ComparableKey& Key, uint32 Hash) const
	{
		if (Buckets.IsEmpty())
		{
			return INDEX_NONE;
		}
		for (int32 Index = Buckets[BucketOf(Hash)]; Index != INDEX_NONE; Index = Slots[Index].NextInBucket)
		{
			if (Slots[Index].Hash == Hash && KeyFuncs::Matches(KeyFuncs::GetSetKey(Slots[Index].Get()), Key))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

private:
	// Integer keys hash to themselves, so the bits are spread before masking: keys that are multiples
	// of a power of two would otherwise share a bucket.
	FORCEINLINE int32 BucketOf(uint32 Hash) const
	{
		// With 8 buckets, hashes 0, 8 and 16 would all mask to bucket 0; after this mixing they go
		// to buckets 0, 4 and 1.
		Hash ^= Hash >> 16;
		Hash *= 0x45d9f3bu;
		Hash ^= Hash >> 16;
		// The mask works as a remainder only because Rehash makes the number of buckets a power of
		// two.
		return (int32)(Hash & (uint32)(Buckets.Num() - 1));
	}

	// New slots go to the head, and Rehash links in ascending order, so a chain runs from the
	// highest index to the lowest. That is why FindAllIndices sorts its result, and why FindIndex
	// returns the latest of several equal keys.
	void Link(int32 Index)
	{
		int32& Head = Buckets[BucketOf(Slots[Index].Hash)];
		Slots[Index].NextInBucket = Head;
		Head = Index;
	}

	void Unlink(int32 Index)
	{
		// Points at the link that leads to the slot, whether a bucket head or another slot's
		// field, so removing the first in a chain needs no special case.
		int32* Link = &Buckets[BucketOf(Slots[Index].Hash)];
		while (*Link != Index)
		{
			check(*Link != INDEX_NONE);
			Link = &Slots[*Link].NextInBucket;
		}
		*Link = Slots[Index].NextInBucket;
		Slots[Index].NextInBucket = INDEX_NONE;
	}

	void Rehash(int32 MinElements)
	{
		int32 NumBuckets = 8;
		// Doubles from 8 until it reaches MinElements, so 100 gives 128. The upper limit keeps the
		// shift from overflowing int32.
		while (NumBuckets < MinElements && NumBuckets < (1 << 30))
		{
			NumBuckets <<= 1;
		}
		Buckets.Reset(NumBuckets);
		Buckets.Init(INDEX_NONE, NumBuckets);
		// Old links need no clearing, since Link overwrites them in each living slot.
		for (int32 Index = 0; Index < Slots.Num(); ++Index)
		{
			if (Slots[Index].bAlive)
			{
				Link(Index);
			}
		}
	}

	// Returns where the slot at TrackIndex ended up.
	int32 CompactTracking(int32 TrackIndex)
	{
		int32 NewTrackIndex = INDEX_NONE;
		if (Slots.Num() != NumAlive)
		{
			// Slots cannot be assigned, so the living ones are moved into a new array instead of
			// being shifted down. With living slots at 0, 2 and 4, tracking 4 returns 2.
			TArray<FSlot> Compacted;
			Compacted.Reserve(NumAlive);
			for (int32 Index = 0; Index < Slots.Num(); ++Index)
			{
				if (Slots[Index].bAlive)
				{
					if (Index == TrackIndex)
					{
						NewTrackIndex = Compacted.Num();
					}
					Compacted.Emplace(MoveTemp(Slots[Index]));
				}
			}
			Slots = MoveTemp(Compacted);
		}
		else
		{
			NewTrackIndex = TrackIndex;
		}
		// The chains hold the old indices, so they must be rebuilt before any lookup.
		Rehash(NumAlive);
		return NewTrackIndex;
	}

	TArray<FSlot> Slots;
	// Chain heads, INDEX_NONE where a chain is empty. The array is either empty or a power of two
	// in length, at least 8.
	TArray<int32> Buckets;
	// Living slots only; Slots.Num() minus this is the number of holes.
	int32 NumAlive = 0;
};

template<typename ElementType, typename KeyFuncs, typename Allocator>
uint32 GetTypeHash(const TSet<ElementType, KeyFuncs, Allocator>& Set)
{
	// Order-independent, like the set's equality.
	uint32 Hash = 0;
	for (const ElementType& Element : Set)
	{
		// Unsigned addition wraps around and gives the same sum in any order: hashes 3 and 5 make
		// 8 either way. An empty set gives 0.
		Hash += GetTypeHash(Element);
	}
	return Hash;
}
