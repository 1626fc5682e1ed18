/*
 * Builds hash maps on top of a set of key/value pairs, where hashing and matching look at the key
 * alone. The shared base owns that set and does the lookups, sorting, comparison and iteration;
 * the two derived maps add the ways to insert and remove, one keeping a single value per key and
 * the other several. Most operations first turn a key into an index in the set, then read or
 * remove the pair at that index. Pointers, references and iterators handed out refer to the set's
 * own storage, so treat them as stale once pairs are added, sorted or compacted.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/ContainersFwd.h"
#include "Containers/Set.h"
#include "Templates/Less.h"
#include "Templates/Tuple.h"
#include "Templates/UnrealTemplate.h"

#include <initializer_list>
#include <type_traits>

// Tells the set how to treat a pair: the value takes no part in hashing or matching. Keys that
// compare equal must also hash equal, or lookups miss them. With FString keys, whose == and
// GetTypeHash both ignore ASCII case, "Abc" and "abc" are one key.
template<typename KeyType, typename ValueType, bool bInAllowDuplicateKeys>
struct TDefaultMapKeyFuncs : BaseKeyFuncs<TPair<KeyType, ValueType>, KeyType, bInAllowDuplicateKeys>
{
	using KeyInitType = const KeyType&;
	using ElementInitType = const TPair<KeyType, ValueType>&;

	static FORCEINLINE const KeyType& GetSetKey(const TPair<KeyType, ValueType>& Element)
	{
		return Element.Key;
	}

	static FORCEINLINE bool Matches(const KeyType& A, const KeyType& B)
	{
		return A == B;
	}

	static FORCEINLINE uint32 GetKeyHash(const KeyType& Key)
	{
		return GetTypeHash(Key);
	}
};

// Adds nothing to its base; it gives the same behaviour under a second name.
template<typename KeyType, typename ValueType, bool bInAllowDuplicateKeys>
struct TDefaultMapHashableKeyFuncs : TDefaultMapKeyFuncs<KeyType, ValueType, bInAllowDuplicateKeys>
{
};

// Keys in the order they were first added (removal keeps the order of the rest); lookup by hash.
template<typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMapBase
{
public:
	using KeyType = InKeyType;
	using ValueType = InValueType;
	using ElementType = TPair<KeyType, ValueType>;
	using KeyInitType = const KeyType&;
	using ValueInitType = const ValueType&;

protected:
	// Re-exports the index-level members of TSet as public, so that the maps and their iterators
	// can work with indices directly. The set itself stays protected inside the map, which keeps
	// those members away from the map's users.
	class FPairSet : public TSet<ElementType, KeyFuncs, SetAllocator>
	{
	public:
		using Super = TSet<ElementType, KeyFuncs, SetAllocator>;
		using Super::ElementAtIndex;
		using Super::EmplaceImpl;
		using Super::FindAllIndices;
		using Super::FindIndex;
		using Super::FindIndexWithHash;
		using Super::RemoveIndex;
		using Super::SortWith;
		using Super::Super;
	};

public:
	TMapBase() = default;
	TMapBase(const TMapBase&) = default;
	TMapBase(TMapBase&&) = default;
	TMapBase& operator=(const TMapBase&) = default;
	TMapBase& operator=(TMapBase&&) = default;

	// Size

	FORCEINLINE int32 Num() const { return Pairs.Num(); }
	FORCEINLINE bool IsEmpty() const { return Pairs.IsEmpty(); }
	// Unlike Reset, which keeps the memory for reuse, this resizes the storage for
	// ExpectedNumElements, so the default of 0 gives the memory back.
	FORCEINLINE void Empty(int32 ExpectedNumElements = 0) { Pairs.Empty(ExpectedNumElements); }
	FORCEINLINE void Reset() { Pairs.Reset(); }
	FORCEINLINE void Reserve(int32 Number) { Pairs.Reserve(Number); }
	FORCEINLINE void Shrink() { Pairs.Shrink(); }
	FORCEINLINE void Compact() { Pairs.Compact(); }
	// Makes the same call as Compact, so the two have identical effects.
	FORCEINLINE void CompactStable() { Pairs.Compact(); }
	FORCEINLINE SIZE_T GetAllocatedSize() const { return Pairs.GetAllocatedSize(); }

	// Finding

	FORCEINLINE ValueType* Find(KeyInitType Key)
	{
		const int32 Index = Pairs.FindIndex(Key);
		// The pointer leads into the map's storage, and adding a pair may move that storage. Use
		// it before the next insertion or look the key up again.
		return Index != INDEX_NONE ? &Pairs.ElementAtIndex(Index).Value : nullptr;
	}

	FORCEINLINE const ValueType* Find(KeyInitType Key) const
	{
		const int32 Index = Pairs.FindIndex(Key);
		return Index != INDEX_NONE ? &Pairs.ElementAtIndex(Index).Value : nullptr;
	}

	/** Find with the key's hash computed beforehand (GetTypeHash of Key), so a key looked up in several maps is hashed once. */
	template <typename ComparableKey>
	FORCEINLINE ValueType* FindByHash(uint32 KeyHash, const ComparableKey& Key)
	{
		// KeyHash is used as given. If it is not the hash the map's key functions would give for
		// this key, a key that is present can go unfound. ComparableKey may be another type than
		// KeyType, provided it hashes and compares like one.
		const int32 Index = Pairs.FindIndexWithHash(Key, KeyHash);
		return Index != INDEX_NONE ? &Pairs.ElementAtIndex(Index).Value : nullptr;
	}

	template <typename ComparableKey>
	FORCEINLINE const ValueType* FindByHash(uint32 KeyHash, const ComparableKey& Key) const
	{
		const int32 Index = Pairs.FindIndexWithHash(Key, KeyHash);
		return Index != INDEX_NONE ? &Pairs.ElementAtIndex(Index).Value : nullptr;
	}

	FORCEINLINE bool Contains(KeyInitType Key) const
	{
		return Pairs.FindIndex(Key) != INDEX_NONE;
	}

	// Returns a copy, and a value-initialised one when the key is missing: 0 for an int32 value. A
	// stored 0 and a missing key therefore look the same; use Find or Contains to tell them apart.
	ValueType FindRef(KeyInitType Key) const
	{
		const ValueType* Found = Find(Key);
		return Found ? *Found : ValueType();
	}

	ValueType FindRef(KeyInitType Key, ValueType DefaultValue) const
	{
		const ValueType* Found = Find(Key);
		return Found ? *Found : DefaultValue;
	}

	// For keys that must be present: a miss is a caller's error and stops at the check, where Find
	// would return null.
	ValueType& FindChecked(KeyInitType Key)
	{
		ValueType* Found = Find(Key);
		check(Found != nullptr);
		return *Found;
	}

	const ValueType& FindChecked(KeyInitType Key) const
	{
		const ValueType* Found = Find(Key);
		check(Found != nullptr);
		return *Found;
	}

	// Reverse lookup. Values are not hashed, so this walks the pairs one by one and returns the
	// key of the first match in iteration order; other keys may hold the same value.
	const KeyType* FindKey(ValueInitType Value) const
	{
		for (const ElementType& Pair : Pairs)
		{
			if (Pair.Value == Value)
			{
				return &Pair.Key;
			}
		}
		return nullptr;
	}

	template<typename PredicateType>
	const ElementType* FindByPredicate(PredicateType Predicate) const
	{
		for (const ElementType& Pair : Pairs)
		{
			if (Predicate(Pair))
			{
				return &Pair;
			}
		}
		return nullptr;
	}

	// The pair comes back mutable, but only its value may be changed. The set has filed the pair
	// under the hash of its key, so an altered key could no longer be found.
	template<typename PredicateType>
	ElementType* FindByPredicate(PredicateType Predicate)
	{
		for (ElementType& Pair : Pairs)
		{
			if (Predicate(Pair))
			{
				return &Pair;
			}
		}
		return nullptr;
	}

	// Keys and values

	template<typename OtherAllocator>
	int32 GetKeys(TArray<KeyType, OtherAllocator>& OutKeys) const
	{
		OutKeys.Reset();
		// A map with duplicate keys yields the same key several times, so Seen filters the repeats
		// while OutKeys keeps the order of first appearance. Keys 2, 1, 2 give 2, 1 and a return
		// value of 2. Seen uses the default key functions of TSet, not the map's own.
		TSet<KeyType> Seen;
		for (const ElementType& Pair : Pairs)
		{
			bool bAlreadySeen = false;
			Seen.Add(Pair.Key, &bAlreadySeen);
			if (!bAlreadySeen)
			{
				OutKeys.Add(Pair.Key);
			}
		}
		return OutKeys.Num();
	}

	template<typename OtherKeyFuncs, typename OtherAllocator>
	int32 GetKeys(TSet<KeyType, OtherKeyFuncs, OtherAllocator>& OutKeys) const
	{
		OutKeys.Reset();
		for (const ElementType& Pair : Pairs)
		{
			OutKeys.Add(Pair.Key);
		}
		return OutKeys.Num();
	}

	// Does no filtering, unlike GetKeys: a key with three values appears three times. Entry N here
	// and entry N of GenerateValueArray come from the same pair as long as the map is not changed
	// between the calls.
	template<typename OtherAllocator>
	void GenerateKeyArray(TArray<KeyType, OtherAllocator>& OutArray) const
	{
		OutArray.Empty(Pairs.Num());
		for (const ElementType& Pair : Pairs)
		{
			OutArray.Add(Pair.Key);
		}
	}

	template<typename OtherAllocator>
	void GenerateValueArray(TArray<ValueType, OtherAllocator>& OutArray) const
	{
		OutArray.Empty(Pairs.Num());
		for (const ElementType& Pair : Pairs)
		{
			OutArray.Add(Pair.Value);
		}
	}

	TArray<ElementType> Array() const
	{
		return Pairs.Array();
	}

	// Ordering

	template<typename PredicateType>
	void KeySort(const PredicateType& Predicate)
	{
		// The inner lambda unwraps the pairs, so Predicate receives two keys exactly as stored;
		// pointer keys arrive as pointers. Sort is not stable, so in a map with duplicate keys the
		// values of one key may change their relative order. KeyStableSort keeps it.
		Pairs.SortWith([&Predicate](TArray<ElementType>& Elements) { Elements.Sort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Key, B.Key); }); });
	}

	template<typename PredicateType>
	void KeyStableSort(const PredicateType& Predicate)
	{
		Pairs.SortWith([&Predicate](TArray<ElementType>& Elements) { Elements.StableSort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Key, B.Key); }); });
	}

	template<typename PredicateType>
	void ValueSort(const PredicateType& Predicate)
	{
		// Pairs whose values compare equal may end up in either order; use ValueStableSort where
		// their present order matters.
		Pairs.SortWith([&Predicate](TArray<ElementType>& Elements) { Elements.Sort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Value, B.Value); }); });
	}

	template<typename PredicateType>
	void ValueStableSort(const PredicateType& Predicate)
	{
		Pairs.SortWith([&Predicate](TArray<ElementType>& Elements) { Elements.StableSort([&Predicate](const ElementType& A, const ElementType& B) { return Predicate(A.Value, B.Value); }); });
	}

	// Same pairs, whatever the order.
	bool OrderIndependentCompareEqual(const TMapBase& Other) const
	{
		// With equal counts, finding a partner in Other for each pair here is enough, and no
		// second pass in the other direction is needed. The unique-key branch relies on this
		// because two different keys cannot share a partner.
		if (Num() != Other.Num())
		{
			return false;
		}
		if constexpr (!KeyFuncs::bAllowDuplicateKeys)
		{
			for (const ElementType& Pair : Pairs)
			{
				const ValueType* OtherValue = Other.Find(Pair.Key);
				if (!OtherValue || !(*OtherValue == Pair.Value))
				{
					return false;
				}
			}
			return true;
		}
		else
		{
			// Marks the pairs of Other that are already matched, so that none counts twice.
			// Comparing {1:a, 1:a} with {1:a, 1:b}, the first pair takes the only 1:a, the second
			// finds no unused match, and the result is false. The array is addressed by set index,
			// hence its size is GetMaxIndex and not Num, which can be smaller after removals.
			TArray<bool> Used;
			Used.SetNumZeroed(Other.Pairs.GetMaxIndex());
			for (const ElementType& Pair : Pairs)
			{
				TArray<int32> Candidates;
				Other.Pairs.FindAllIndices(Pair.Key, Candidates);
				bool bMatched = false;
				for (int32 Candidate : Candidates)
				{
					if (!Used[Candidate] && Other.Pairs.ElementAtIndex(Candidate).Value == Pair.Value)
					{
						Used[Candidate] = true;
						bMatched = true;
						break;
					}
				}
				if (!bMatched)
				{
					return false;
				}
			}
			return true;
		}
	}

	// Iteration

	template<bool bConst>
	class TBaseIterator
	{
		using SetIteratorType = std::conditional_t<bConst, typename FPairSet::TConstIterator, typename FPairSet::TIterator>;
		using ItElementType = std::conditional_t<bConst, const ElementType, ElementType>;
		using ItKeyType = std::conditional_t<bConst, const KeyType, KeyType>;
		using ItValueType = std::conditional_t<bConst, const ValueType, ValueType>;

	public:
		explicit TBaseIterator(const SetIteratorType& InIterator)
			: It(InIterator)
		{
		}

		FORCEINLINE TBaseIterator& operator++()
		{
			++It;
			return *this;
		}

		FORCEINLINE explicit operator bool() const { return (bool)It; }
		FORCEINLINE bool operator!() const { return !(bool)It; }
		FORCEINLINE bool operator==(const TBaseIterator& Other) const { return It == Other.It; }
		FORCEINLINE ItElementType& operator*() const { return *It; }
		FORCEINLINE ItElementType* operator->() const { return &*It; }
		// Const even in the mutable iterator, because changing a key in place would leave the pair
		// filed under its old hash. Value is mutable there, as it plays no part in the hash.
		FORCEINLINE const KeyType& Key() const { return It->Key; }
		FORCEINLINE ItValueType& Value() const { return It->Value; }

	protected:
		SetIteratorType It;
	};

	// Only the mutable iterator can remove. After RemoveCurrent, advance before reading through
	// the iterator again.
	class TIterator : public TBaseIterator<false>
	{
	public:
		using TBaseIterator<false>::TBaseIterator;

		// The next ++ visits the pair that followed the removed one.
		void RemoveCurrent()
		{
			this->It.RemoveCurrent();
		}
	};

	using TConstIterator = TBaseIterator<true>;

	// Visits the pairs of one key. The indices are gathered once in the constructor, so pairs
	// added later for that key are not visited, and sorting or compacting the map during the walk
	// would make the indices point at the wrong pairs.
	class TKeyIterator
	{
	public:
		TKeyIterator(TMapBase& InMap, KeyInitType InKey)
			: Map(&InMap)
		{
			InMap.Pairs.FindAllIndices(InKey, Indices);
		}

		FORCEINLINE TKeyIterator& operator++()
		{
			++Position;
			return *this;
		}

		FORCEINLINE explicit operator bool() const { return Position < Indices.Num(); }
		// Valid only while the iterator tests true; Position is not checked against the end here.
		FORCEINLINE ElementType& operator*() const { return Map->Pairs.ElementAtIndex(Indices[Position]); }
		FORCEINLINE ElementType* operator->() const { return &**this; }
		FORCEINLINE const KeyType& Key() const { return (**this).Key; }
		FORCEINLINE ValueType& Value() const { return (**this).Value; }

		void RemoveCurrent()
		{
			// Position stays where it is, so the iterator now refers to a removed pair and needs a
			// ++ before the next access. The remaining entries of Indices are still usable because
			// the removal leaves the other pairs at their indices.
			Map->Pairs.RemoveIndex(Indices[Position]);
		}

	private:
		TMapBase* Map;
		TArray<int32> Indices;
		int32 Position = 0;
	};

	TIterator CreateIterator() { return TIterator(Pairs.CreateIterator()); }
	TConstIterator CreateConstIterator() const { return TConstIterator(Pairs.CreateConstIterator()); }
	TKeyIterator CreateKeyIterator(KeyInitType Key) { return TKeyIterator(*this, Key); }

	TIterator begin() { return TIterator(Pairs.begin()); }
	TIterator end() { return TIterator(Pairs.end()); }
	TConstIterator begin() const { return TConstIterator(Pairs.begin()); }
	TConstIterator end() const { return TConstIterator(Pairs.end()); }

protected:
	// The single route by which both maps insert. What happens to a key already present is decided
	// by the set from the key functions: replaced for unique keys, added beside the others for
	// duplicates.
	template<typename KeyArg, typename ValueArg>
	ValueType& EmplacePair(KeyArg&& Key, ValueArg&& Value)
	{
		const int32 Index = Pairs.EmplaceImpl(nullptr, Forward<KeyArg>(Key), Forward<ValueArg>(Value));
		return Pairs.ElementAtIndex(Index).Value;
	}

	template<typename KeyArg>
	ValueType& FindOrAddImpl(KeyArg&& Key)
	{
		// The lookup has to come first: EmplacePair on an existing key of a TMap would overwrite
		// its value with a default one. Key is passed here as an lvalue, so an rvalue argument is
		// moved from only when the key is really added.
		const int32 Existing = Pairs.FindIndex(Key);
		if (Existing != INDEX_NONE)
		{
			return Pairs.ElementAtIndex(Existing).Value;
		}
		return EmplacePair(Forward<KeyArg>(Key), ValueType());
	}

	FPairSet Pairs;
};

template<typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMap : public TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs>
{
	using Super = TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs>;
	// Add replacing the old value, and the removals that handle just one index, hold only when a
	// key occurs at most once.
	static_assert(!KeyFuncs::bAllowDuplicateKeys, "TMap keeps one value per key; use TMultiMap for several");

public:
	using typename Super::ElementType;
	using typename Super::KeyInitType;
	using typename Super::KeyType;
	using typename Super::ValueType;

	TMap() = default;
	TMap(const TMap&) = default;
	TMap(TMap&&) = default;
	TMap& operator=(const TMap&) = default;
	TMap& operator=(TMap&&) = default;

	TMap(std::initializer_list<ElementType> List)
	{
		// Sizes for the whole list up front. Repeated keys need less: {1:a, 1:b} ends as the
		// single pair 1:b, since the later entry wins.
		this->Reserve((int32)List.size());
		for (const ElementType& Pair : List)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	// Converts from a map with another allocator or other key functions. Keys that were distinct
	// in Other may match under this map's key functions, in which case the later pair's value is
	// kept.
	template<typename OtherAllocator, typename OtherKeyFuncs>
	explicit TMap(const TMap<KeyType, ValueType, OtherAllocator, OtherKeyFuncs>& Other)
	{
		Append(Other);
	}

	TMap& operator=(std::initializer_list<ElementType> List)
	{
		this->Reset();
		for (const ElementType& Pair : List)
		{
			Add(Pair.Key, Pair.Value);
		}
		return *this;
	}

	// An existing key keeps its position and takes the new value.
	FORCEINLINE ValueType& Add(const KeyType& Key, const ValueType& Value) { return this->EmplacePair(Key, Value); }
	FORCEINLINE ValueType& Add(const KeyType& Key, ValueType&& Value) { return this->EmplacePair(Key, MoveTemp(Value)); }
	FORCEINLINE ValueType& Add(KeyType&& Key, const ValueType& Value) { return this->EmplacePair(MoveTemp(Key), Value); }
	FORCEINLINE ValueType& Add(KeyType&& Key, ValueType&& Value) { return this->EmplacePair(MoveTemp(Key), MoveTemp(Value)); }
	FORCEINLINE ValueType& Add(const KeyType& Key) { return this->EmplacePair(Key, ValueType()); }
	FORCEINLINE ValueType& Add(KeyType&& Key) { return this->EmplacePair(MoveTemp(Key), ValueType()); }
	FORCEINLINE ValueType& Add(const ElementType& Pair) { return this->EmplacePair(Pair.Key, Pair.Value); }
	FORCEINLINE ValueType& Add(ElementType&& Pair) { return this->EmplacePair(MoveTemp(Pair.Key), MoveTemp(Pair.Value)); }

	template<typename KeyArg, typename ValueArg>
	FORCEINLINE ValueType& Emplace(KeyArg&& Key, ValueArg&& Value)
	{
		return this->EmplacePair(Forward<KeyArg>(Key), Forward<ValueArg>(Value));
	}

	template<typename KeyArg>
	FORCEINLINE ValueType& Emplace(KeyArg&& Key)
	{
		return this->EmplacePair(Forward<KeyArg>(Key), ValueType());
	}

	FORCEINLINE ValueType& FindOrAdd(const KeyType& Key) { return this->FindOrAddImpl(Key); }
	FORCEINLINE ValueType& FindOrAdd(KeyType&& Key) { return this->FindOrAddImpl(MoveTemp(Key)); }

	// Value is used only if the key is missing; an existing value is returned unchanged, in
	// contrast to Add, which overwrites it. The argument expression itself is still evaluated by
	// the caller either way.
	template<typename ValueArg>
	ValueType& FindOrAdd(const KeyType& Key, ValueArg&& Value)
	{
		if (ValueType* Found = this->Find(Key))
		{
			return *Found;
		}
		return this->EmplacePair(Key, Forward<ValueArg>(Value));
	}

	template<typename ValueArg>
	ValueType& FindOrAdd(KeyType&& Key, ValueArg&& Value)
	{
		if (ValueType* Found = this->Find(Key))
		{
			return *Found;
		}
		return this->EmplacePair(MoveTemp(Key), Forward<ValueArg>(Value));
	}

	FORCEINLINE int32 Remove(KeyInitType Key)
	{
		return this->Pairs.Remove(Key);
	}

	bool RemoveAndCopyValue(KeyInitType Key, ValueType& OutRemovedValue)
	{
		const int32 Index = this->Pairs.FindIndex(Key);
		if (Index == INDEX_NONE)
		{
			return false;
		}
		// The value is moved out, despite the method's name, and this must happen before
		// RemoveIndex destroys the pair. When the key is missing, OutRemovedValue is left
		// untouched.
		OutRemovedValue = MoveTemp(this->Pairs.ElementAtIndex(Index).Value);
		this->Pairs.RemoveIndex(Index);
		return true;
	}

	ValueType FindAndRemoveChecked(KeyInitType Key)
	{
		const int32 Index = this->Pairs.FindIndex(Key);
		check(Index != INDEX_NONE);
		// Taken into a local first, because the stored value is gone after RemoveIndex.
		ValueType Result = MoveTemp(this->Pairs.ElementAtIndex(Index).Value);
		this->Pairs.RemoveIndex(Index);
		return Result;
	}

	template<typename OtherAllocator, typename OtherKeyFuncs>
	void Append(const TMap<KeyType, ValueType, OtherAllocator, OtherKeyFuncs>& Other)
	{
		// Compared as untyped addresses, since the two maps may be of different types. Appending a
		// map to itself would change nothing, and returning early avoids inserting while iterating
		// over the same pairs.
		if ((const void*)&Other == (const void*)this)
		{
			return;
		}
		// An upper bound: keys present in both maps take no new slot, and for them the value from
		// Other wins.
		this->Reserve(this->Num() + Other.Num());
		for (const ElementType& Pair : Other)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	template<typename OtherAllocator, typename OtherKeyFuncs>
	void Append(TMap<KeyType, ValueType, OtherAllocator, OtherKeyFuncs>&& Other)
	{
		// This test also protects the content: without it, the Reset at the end would empty the
		// map when it is appended to itself.
		if ((const void*)&Other == (const void*)this)
		{
			return;
		}
		this->Reserve(this->Num() + Other.Num());
		for (ElementType& Pair : Other)
		{
			Add(MoveTemp(Pair.Key), MoveTemp(Pair.Value));
		}
		// The loop has moved keys and values out, so the pairs left in Other no longer match their
		// hashes. Emptying it leaves a usable map for the caller.
		Other.Reset();
	}

	template<typename PredicateType>
	TMap FilterByPredicate(PredicateType Predicate) const
	{
		TMap Result;
		for (const ElementType& Pair : *this)
		{
			if (Predicate(Pair))
			{
				Result.Add(Pair.Key, Pair.Value);
			}
		}
		return Result;
	}

	// Asserts on a missing key; unlike std::map, it does not insert one. Use FindOrAdd for that.
	ValueType& operator[](KeyInitType Key) { return this->FindChecked(Key); }
	const ValueType& operator[](KeyInitType Key) const { return this->FindChecked(Key); }

	bool operator==(const TMap& Other) const
	{
		return this->OrderIndependentCompareEqual(Other);
	}

	bool operator!=(const TMap& Other) const
	{
		return !(*this == Other);
	}
};

// Several values per key, kept in the order they were added.
template<typename InKeyType, typename InValueType, typename SetAllocator, typename KeyFuncs>
class TMultiMap : public TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs>
{
	using Super = TMapBase<InKeyType, InValueType, SetAllocator, KeyFuncs>;
	static_assert(KeyFuncs::bAllowDuplicateKeys, "TMultiMap key functions must allow duplicate keys");

public:
	using typename Super::ElementType;
	using typename Super::KeyInitType;
	using typename Super::KeyType;
	using typename Super::ValueInitType;
	using typename Super::ValueType;

	TMultiMap() = default;
	TMultiMap(const TMultiMap&) = default;
	TMultiMap(TMultiMap&&) = default;
	TMultiMap& operator=(const TMultiMap&) = default;
	TMultiMap& operator=(TMultiMap&&) = default;

	TMultiMap(std::initializer_list<ElementType> List)
	{
		for (const ElementType& Pair : List)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	FORCEINLINE ValueType& Add(const KeyType& Key, const ValueType& Value) { return this->EmplacePair(Key, Value); }
	FORCEINLINE ValueType& Add(const KeyType& Key, ValueType&& Value) { return this->EmplacePair(Key, MoveTemp(Value)); }
	FORCEINLINE ValueType& Add(KeyType&& Key, const ValueType& Value) { return this->EmplacePair(MoveTemp(Key), Value); }
	FORCEINLINE ValueType& Add(KeyType&& Key, ValueType&& Value) { return this->EmplacePair(MoveTemp(Key), MoveTemp(Value)); }

	template<typename KeyArg, typename ValueArg>
	FORCEINLINE ValueType& Emplace(KeyArg&& Key, ValueArg&& Value)
	{
		return this->EmplacePair(Forward<KeyArg>(Key), Forward<ValueArg>(Value));
	}

	// Unique refers to the pair, not the key: with 1:a stored, adding 1:b inserts it, while adding
	// 1:a again returns the value already there.
	ValueType& AddUnique(const KeyType& Key, const ValueType& Value)
	{
		if (ValueType* Found = FindPair(Key, Value))
		{
			return *Found;
		}
		return Add(Key, Value);
	}

	template<typename OtherAllocator>
	void MultiFind(KeyInitType Key, TArray<ValueType, OtherAllocator>& OutValues, bool bMaintainOrder = false) const
	{
		(void)bMaintainOrder;
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		for (int32 Index : Indices)
		{
			// Appends to OutValues without clearing it, so results of several keys can be
			// collected in one array. bMaintainOrder has no influence on the order.
			OutValues.Add(this->Pairs.ElementAtIndex(Index).Value);
		}
	}

	template<typename OtherAllocator>
	void MultiFindPointer(KeyInitType Key, TArray<const ValueType*, OtherAllocator>& OutValues, bool bMaintainOrder = false) const
	{
		(void)bMaintainOrder;
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		for (int32 Index : Indices)
		{
			// The addresses lead into the map and are good only until its pairs are moved or
			// removed.
			OutValues.Add(&this->Pairs.ElementAtIndex(Index).Value);
		}
	}

	template<typename OtherAllocator>
	void MultiFindPointer(KeyInitType Key, TArray<ValueType*, OtherAllocator>& OutValues, bool bMaintainOrder = false)
	{
		(void)bMaintainOrder;
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		for (int32 Index : Indices)
		{
			OutValues.Add(&this->Pairs.ElementAtIndex(Index).Value);
		}
	}

	ValueType* FindPair(KeyInitType Key, ValueInitType Value)
	{
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		for (int32 Index : Indices)
		{
			if (this->Pairs.ElementAtIndex(Index).Value == Value)
			{
				return &this->Pairs.ElementAtIndex(Index).Value;
			}
		}
		return nullptr;
	}

	const ValueType* FindPair(KeyInitType Key, ValueInitType Value) const
	{
		// Casting away const is harmless here because the other overload only reads; the result
		// becomes const again on return.
		return const_cast<TMultiMap*>(this)->FindPair(Key, Value);
	}

	int32 Num(KeyInitType Key) const
	{
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		return Indices.Num();
	}

	// Declared again because the Num(Key) overload above hides the one inherited from the base.
	FORCEINLINE int32 Num() const { return Super::Num(); }

	FORCEINLINE int32 Remove(KeyInitType Key)
	{
		return this->Pairs.Remove(Key);
	}

	// Removes every pair with this key and value and returns how many there were: removing 1:a
	// from {1:a, 1:b, 1:a} returns 2 and leaves 1:b. The indices are collected beforehand, so the
	// search does not run over a set that is being changed.
	int32 Remove(KeyInitType Key, ValueInitType Value)
	{
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		int32 Removed = 0;
		for (int32 Index : Indices)
		{
			if (this->Pairs.ElementAtIndex(Index).Value == Value)
			{
				this->Pairs.RemoveIndex(Index);
				++Removed;
			}
		}
		return Removed;
	}

	// Removes the earliest pair with this key and value.
	int32 RemoveSingle(KeyInitType Key, ValueInitType Value)
	{
		TArray<int32> Indices;
		this->Pairs.FindAllIndices(Key, Indices);
		for (int32 Index : Indices)
		{
			if (this->Pairs.ElementAtIndex(Index).Value == Value)
			{
				this->Pairs.RemoveIndex(Index);
				return 1;
			}
		}
		return 0;
	}

	void Append(const TMultiMap& Other)
	{
		if (&Other == this)
		{
			// Here appending to itself does have an effect: {1:a} becomes {1:a, 1:a}. The loop
			// below would insert into the set it is walking, so a copy serves as the source. The
			// nested call sees a different address and goes straight to the loop.
			TMultiMap Copy(Other);
			return Append(Copy);
		}
		for (const ElementType& Pair : Other)
		{
			Add(Pair.Key, Pair.Value);
		}
	}

	bool operator==(const TMultiMap& Other) const
	{
		return this->OrderIndependentCompareEqual(Other);
	}
};
