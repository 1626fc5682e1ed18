/*
 * Holds a fixed list of values by position and lets callers build, convert, compare, hash and
 * unpack them. The general form inherits one element base per position, and Get casts the tuple to
 * the base for the requested index. The two-value form keeps plain members but offers the same Get
 * and Apply calls, while the empty form has just the Apply calls. Comparison and hashing reach
 * elements through Get and an index sequence, so they do not depend on the layout. Elements may be
 * references, as Tie and ForwardAsTuple make them, so changes to construction and assignment must
 * keep those working.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/ContainersFwd.h"
#include "Templates/TypeHash.h"
#include "Templates/UnrealTemplate.h"

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace UE::Core::Private::Tuple
{
	// Index makes each base a distinct type. Without it TTuple<int32, int32, int32> would name the
	// same direct base three times, which C++ rejects.
	template<SIZE_T Index, typename T>
	struct TTupleElement
	{
		T Value;

		TTupleElement()
			: Value()
		{
		}

		template<typename ArgType>
		explicit TTupleElement(ArgType&& Arg)
			: Value(Forward<ArgType>(Arg))
		{
		}

		TTupleElement(const TTupleElement&) = default;
		TTupleElement(TTupleElement&&) = default;

		// A defaulted assignment would be deleted when T is a reference. Assigning Value
		// explicitly writes to the object it refers to instead.
		TTupleElement& operator=(const TTupleElement& Other)
		{
			Value = Other.Value;
			return *this;
		}

		TTupleElement& operator=(TTupleElement&& Other)
		{
			// Forward<T> moves a plain value, but for T = FString& it yields an lvalue, so the
			// string referred to is copied and keeps its contents.
			Value = Forward<T>(Other.Value);
			return *this;
		}
	};

	template<typename Indices, typename... Types>
	struct TTupleStorage;

	// The specialization exists to unpack the indices: index_sequence<0, 1, 2> with int32, float,
	// FString expands to the bases TTupleElement<0, int32>, TTupleElement<1, float> and
	// TTupleElement<2, FString>.
	template<SIZE_T... Indices, typename... Types>
	struct TTupleStorage<std::index_sequence<Indices...>, Types...> : TTupleElement<Indices, Types>...
	{
		TTupleStorage() = default;

		// The in_place tag keeps this apart from copying. Without it, a one-element storage built
		// from another storage could take that whole object as the value of its element.
		template<typename... ArgTypes>
		explicit TTupleStorage(std::in_place_t, ArgTypes&&... Args)
			: TTupleElement<Indices, Types>(Forward<ArgTypes>(Args))...
		{
		}
	};

	// Matches the plain type only: const TTuple<...> and TTuple<...>& give false unless the caller
	// strips the qualifiers first.
	template<typename T>
	struct TIsTuple : std::false_type
	{
	};

	template<typename... Types>
	struct TIsTuple<TTuple<Types...>> : std::true_type
	{
	};
}

// Any number of values by position; the two-value form below is TPair with named Key and Value.
template<typename... Types>
struct TTuple : UE::Core::Private::Tuple::TTupleStorage<std::index_sequence_for<Types...>, Types...>
{
private:
	using Super = UE::Core::Private::Tuple::TTupleStorage<std::index_sequence_for<Types...>, Types...>;

	template<SIZE_T Index>
	using TElementType = std::tuple_element_t<Index, std::tuple<Types...>>;

	template<SIZE_T Index>
	using TElement = UE::Core::Private::Tuple::TTupleElement<Index, TElementType<Index>>;

	// The comma fold assigns from the lowest index to the highest, and each element converts
	// through its own operator=.
	template<typename... OtherTypes, SIZE_T... Indices>
	void AssignFrom(const TTuple<OtherTypes...>& Other, std::index_sequence<Indices...>)
	{
		((Get<Indices>() = Other.template Get<Indices>()), ...);
	}

	template<typename... OtherTypes, SIZE_T... Indices>
	void AssignFrom(TTuple<OtherTypes...>&& Other, std::index_sequence<Indices...>)
	{
		((Get<Indices>() = MoveTempIfPossible(Other.template Get<Indices>())), ...);
	}

public:
	TTuple() = default;

	// The constraints remove this constructor from overload resolution when the count differs or
	// an element cannot be built from its argument. The single-argument exclusion matters for
	// one-element tuples: a non-const TTuple would otherwise match ArgTypes&& better than the copy
	// constructor's const reference.
	template<typename... ArgTypes>
		requires(sizeof...(ArgTypes) == sizeof...(Types) && sizeof...(Types) > 0
			&& !(sizeof...(ArgTypes) == 1 && (std::is_same_v<std::remove_cvref_t<ArgTypes>, TTuple> && ...))
			&& (std::is_constructible_v<Types, ArgTypes&&> && ...))
	TTuple(ArgTypes&&... Args)
		: Super(std::in_place, Forward<ArgTypes>(Args)...)
	{
	}

	// Converts element by element, for example from TTuple<int32, int32, float> to TTuple<int64,
	// int64, double>. The same type is excluded so that it goes to the defaulted copy constructor.
	template<typename... OtherTypes>
		requires(sizeof...(OtherTypes) == sizeof...(Types) && !std::is_same_v<TTuple<OtherTypes...>, TTuple>)
	TTuple(const TTuple<OtherTypes...>& Other)
		: TTuple(Other, std::index_sequence_for<Types...>())
	{
	}

	template<typename... OtherTypes>
		requires(sizeof...(OtherTypes) == sizeof...(Types) && !std::is_same_v<TTuple<OtherTypes...>, TTuple>)
	TTuple(TTuple<OtherTypes...>&& Other)
		: TTuple(MoveTemp(Other), std::index_sequence_for<Types...>())
	{
	}

	TTuple(const TTuple&) = default;
	TTuple(TTuple&&) = default;
	TTuple& operator=(const TTuple&) = default;
	TTuple& operator=(TTuple&&) = default;

	template<typename... OtherTypes>
		requires(sizeof...(OtherTypes) == sizeof...(Types) && !std::is_same_v<TTuple<OtherTypes...>, TTuple>)
	TTuple& operator=(const TTuple<OtherTypes...>& Other)
	{
		AssignFrom(Other, std::index_sequence_for<Types...>());
		return *this;
	}

	template<typename... OtherTypes>
		requires(sizeof...(OtherTypes) == sizeof...(Types) && !std::is_same_v<TTuple<OtherTypes...>, TTuple>)
	TTuple& operator=(TTuple<OtherTypes...>&& Other)
	{
		AssignFrom(MoveTemp(Other), std::index_sequence_for<Types...>());
		return *this;
	}

	template<SIZE_T Index>
	FORCEINLINE TElementType<Index>& Get() &
	{
		// The base is chosen at compile time, so access costs no search. An index past the end
		// fails to compile in std::tuple_element_t.
		return static_cast<TElement<Index>&>(*this).Value;
	}

	template<SIZE_T Index>
	FORCEINLINE const TElementType<Index>& Get() const&
	{
		return static_cast<const TElement<Index>&>(*this).Value;
	}

	// Gives up one element of an expiring tuple and leaves the others alone. For a T& element the
	// cast collapses to T&, so the object referred to is not offered for moving.
	template<SIZE_T Index>
	FORCEINLINE TElementType<Index>&& Get() &&
	{
		return static_cast<TElementType<Index>&&>(static_cast<TElement<Index>&>(*this).Value);
	}

	// Passes the elements after the extra arguments: on (1, 2, 3), ApplyAfter(F, 10) calls F(10,
	// 1, 2, 3) and ApplyBefore(F, 10) calls F(1, 2, 3, 10). Stored values arrive as const lvalues,
	// so the tuple can be applied again. std::invoke also accepts member function pointers.
	template<typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfter(FuncType&& Func, ArgTypes&&... Args) const
	{
		return ApplyAfterImpl(std::index_sequence_for<Types...>(), Forward<FuncType>(Func), Forward<ArgTypes>(Args)...);
	}

	template<typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBefore(FuncType&& Func, ArgTypes&&... Args) const
	{
		return ApplyBeforeImpl(std::index_sequence_for<Types...>(), Forward<FuncType>(Func), Forward<ArgTypes>(Args)...);
	}

private:
	// Target of both converting constructors. Forwarding Other once per index is fine, because
	// each Get on an rvalue exposes a different element and moves nothing by itself.
	template<typename OtherTuple, SIZE_T... Indices>
	TTuple(OtherTuple&& Other, std::index_sequence<Indices...>)
		: Super(std::in_place, Forward<OtherTuple>(Other).template Get<Indices>()...)
	{
	}

	template<SIZE_T... Indices, typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfterImpl(std::index_sequence<Indices...>, FuncType&& Func, ArgTypes&&... Args) const
	{
		return std::invoke(Forward<FuncType>(Func), Forward<ArgTypes>(Args)..., Get<Indices>()...);
	}

	template<SIZE_T... Indices, typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBeforeImpl(std::index_sequence<Indices...>, FuncType&& Func, ArgTypes&&... Args) const
	{
		return std::invoke(Forward<FuncType>(Func), Get<Indices>()..., Forward<ArgTypes>(Args)...);
	}
};

// Replaces the inherited storage with two members, so anything added to the general form that
// callers use on pairs must be repeated here.
template<typename InKeyType, typename InValueType>
struct TTuple<InKeyType, InValueType>
{
	using KeyType = InKeyType;
	using ValueType = InValueType;

	InKeyType Key;
	InValueType Value;

	TTuple()
		: Key()
		, Value()
	{
	}

	// Takes the exact types so that braces work: in TTuple<int32, FString>(1, {}) the {} has no
	// type for the forwarding constructor below to deduce.
	TTuple(const InKeyType& InKey, const InValueType& InValue)
		requires(std::is_copy_constructible_v<InKeyType> && std::is_copy_constructible_v<InValueType>)
		: Key(InKey)
		, Value(InValue)
	{
	}

	template<typename KeyArg, typename ValueArg>
		requires(std::is_constructible_v<InKeyType, KeyArg&&> && std::is_constructible_v<InValueType, ValueArg&&>)
	TTuple(KeyArg&& InKey, ValueArg&& InValue)
		: Key(Forward<KeyArg>(InKey))
		, Value(Forward<ValueArg>(InValue))
	{
	}

	template<typename OtherKey, typename OtherValue>
		requires(!std::is_same_v<TTuple<OtherKey, OtherValue>, TTuple>)
	TTuple(const TTuple<OtherKey, OtherValue>& Other)
		: Key(Other.Key)
		, Value(Other.Value)
	{
	}

	// Forward with the source's declared types moves its values but copies through its lvalue
	// references, so converting a temporary made by Tie leaves the caller's variables intact.
	template<typename OtherKey, typename OtherValue>
		requires(!std::is_same_v<TTuple<OtherKey, OtherValue>, TTuple>)
	TTuple(TTuple<OtherKey, OtherValue>&& Other)
		: Key(Forward<OtherKey>(Other.Key))
		, Value(Forward<OtherValue>(Other.Value))
	{
	}

	TTuple(const TTuple&) = default;
	TTuple(TTuple&&) = default;

	// Written out so that a tuple of references (Tie) assigns through them.
	TTuple& operator=(const TTuple& Other)
	{
		Key = Other.Key;
		Value = Other.Value;
		return *this;
	}

	TTuple& operator=(TTuple&& Other)
	{
		Key = Forward<InKeyType>(Other.Key);
		Value = Forward<InValueType>(Other.Value);
		return *this;
	}

	template<typename OtherKey, typename OtherValue>
		requires(!std::is_same_v<TTuple<OtherKey, OtherValue>, TTuple>)
	TTuple& operator=(const TTuple<OtherKey, OtherValue>& Other)
	{
		Key = Other.Key;
		Value = Other.Value;
		return *this;
	}

	template<typename OtherKey, typename OtherValue>
		requires(!std::is_same_v<TTuple<OtherKey, OtherValue>, TTuple>)
	TTuple& operator=(TTuple<OtherKey, OtherValue>&& Other)
	{
		Key = Forward<OtherKey>(Other.Key);
		Value = Forward<OtherValue>(Other.Value);
		return *this;
	}

	template<SIZE_T Index>
	FORCEINLINE auto& Get() &
	{
		static_assert(Index < 2, "Pair index out of range");
		// The discarded branch takes no part in deducing the return type, so auto& works although
		// Key and Value may differ in type. An ordinary if would give two conflicting returns.
		if constexpr (Index == 0)
		{
			return Key;
		}
		else
		{
			return Value;
		}
	}

	template<SIZE_T Index>
	FORCEINLINE const auto& Get() const&
	{
		static_assert(Index < 2, "Pair index out of range");
		if constexpr (Index == 0)
		{
			return Key;
		}
		else
		{
			return Value;
		}
	}

	template<SIZE_T Index>
	FORCEINLINE auto&& Get() &&
	{
		static_assert(Index < 2, "Pair index out of range");
		if constexpr (Index == 0)
		{
			return static_cast<InKeyType&&>(Key);
		}
		else
		{
			return static_cast<InValueType&&>(Value);
		}
	}

	template<typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfter(FuncType&& Func, ArgTypes&&... Args) const
	{
		return std::invoke(Forward<FuncType>(Func), Forward<ArgTypes>(Args)..., Key, Value);
	}

	template<typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBefore(FuncType&& Func, ArgTypes&&... Args) const
	{
		return std::invoke(Forward<FuncType>(Func), Key, Value, Forward<ArgTypes>(Args)...);
	}
};

// With no elements, both calls pass on just the extra arguments, which lets generic code apply an
// empty tuple without a special case.
template<>
struct TTuple<>
{
	template<typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyAfter(FuncType&& Func, ArgTypes&&... Args) const
	{
		return std::invoke(Forward<FuncType>(Func), Forward<ArgTypes>(Args)...);
	}

	template<typename FuncType, typename... ArgTypes>
	decltype(auto) ApplyBefore(FuncType&& Func, ArgTypes&&... Args) const
	{
		return std::invoke(Forward<FuncType>(Func), Forward<ArgTypes>(Args)...);
	}
};

namespace UE::Core::Private::Tuple
{
	// Stops at the first differing pair of elements. Two empty tuples are equal, because an &&
	// fold over nothing is true.
	template<SIZE_T... Indices, typename... LeftTypes, typename... RightTypes>
	bool AreEqual(std::index_sequence<Indices...>, const TTuple<LeftTypes...>& Left, const TTuple<RightTypes...>& Right)
	{
		return ((Left.template Get<Indices>() == Right.template Get<Indices>()) && ...);
	}

	// Lexicographic order using only operator< of the elements: when neither side is less, the
	// position counts as a tie and the next one decides. For (1, 5) and (1, 7), index 0 ties and 5
	// < 7 at index 1 gives true. Reaching Count means a full tie, which must be false for a strict
	// ordering.
	template<SIZE_T Index, SIZE_T Count, typename... LeftTypes, typename... RightTypes>
	bool IsLess(const TTuple<LeftTypes...>& Left, const TTuple<RightTypes...>& Right)
	{
		if constexpr (Index == Count)
		{
			return false;
		}
		else
		{
			if (Left.template Get<Index>() < Right.template Get<Index>())
			{
				return true;
			}
			if (Right.template Get<Index>() < Left.template Get<Index>())
			{
				return false;
			}
			return IsLess<Index + 1, Count>(Left, Right);
		}
	}
}

template<typename... LeftTypes, typename... RightTypes>
	requires(sizeof...(LeftTypes) == sizeof...(RightTypes))
bool operator==(const TTuple<LeftTypes...>& Left, const TTuple<RightTypes...>& Right)
{
	return UE::Core::Private::Tuple::AreEqual(std::index_sequence_for<LeftTypes...>(), Left, Right);
}

template<typename... LeftTypes, typename... RightTypes>
	requires(sizeof...(LeftTypes) == sizeof...(RightTypes))
bool operator<(const TTuple<LeftTypes...>& Left, const TTuple<RightTypes...>& Right)
{
	return UE::Core::Private::Tuple::IsLess<0, sizeof...(LeftTypes)>(Left, Right);
}

// Folds the element hashes in order from 0, the same steps as HashCombineValues, so a struct
// hashing the same values that way gets the same result. An empty tuple hashes to 0.
template<typename... Types>
uint32 GetTypeHash(const TTuple<Types...>& Tuple)
{
	return [&Tuple]<SIZE_T... Indices>(std::index_sequence<Indices...>)
	{
		uint32 Hash = 0;
		((Hash = HashCombine(Hash, GetTypeHash(Tuple.template Get<Indices>()))), ...);
		return Hash;
	}(std::index_sequence_for<Types...>());
}

// Decay makes the tuple own its values: references and const are dropped, and a string literal is
// stored as a pointer to its characters, not as an array.
template<typename... ArgTypes>
FORCEINLINE TTuple<std::decay_t<ArgTypes>...> MakeTuple(ArgTypes&&... Args)
{
	return TTuple<std::decay_t<ArgTypes>...>(Forward<ArgTypes>(Args)...);
}

// Stores references, so Tie(A, B) = Pair writes into A and B. The variables must outlive the
// result.
template<typename... ArgTypes>
FORCEINLINE TTuple<ArgTypes&...> Tie(ArgTypes&... Args)
{
	return TTuple<ArgTypes&...>(Args...);
}

// Keeps each argument's value category without copying. Temporaries are held by reference and die
// at the end of the full expression, so use the result within it and do not store it.
template<typename... ArgTypes>
FORCEINLINE TTuple<ArgTypes&&...> ForwardAsTuple(ArgTypes&&... Args)
{
	return TTuple<ArgTypes&&...>(Forward<ArgTypes>(Args)...);
}

template<typename KeyType, typename ValueType>
FORCEINLINE TPair<std::decay_t<KeyType>, std::decay_t<ValueType>> MakePair(KeyType&& Key, ValueType&& Value)
{
	return TPair<std::decay_t<KeyType>, std::decay_t<ValueType>>(Forward<KeyType>(Key), Forward<ValueType>(Value));
}

template<typename TupleType>
struct TTupleArity;

template<typename... Types>
struct TTupleArity<TTuple<Types...>>
{
	static constexpr uint32 Value = sizeof...(Types);
};

// Lets a deduced const tuple type report its count too. References still have to be removed by the
// caller.
template<typename... Types>
struct TTupleArity<const TTuple<Types...>> : TTupleArity<TTuple<Types...>>
{
};

// Structured bindings: auto [Key, Value] = Pair;
template<typename... Types>
struct std::tuple_size<TTuple<Types...>> : std::integral_constant<std::size_t, sizeof...(Types)>
{
};

// Gives the declared element type, so a binding to a reference element is reported as a reference.
template<std::size_t Index, typename... Types>
struct std::tuple_element<Index, TTuple<Types...>>
{
	using type = std::tuple_element_t<Index, std::tuple<Types...>>;
};

// Structured bindings find get by argument-dependent lookup, so these overloads must stay in the
// global namespace with TTuple and keep the lower-case name. decltype(auto) preserves the
// reference from Get, where plain auto would return a copy.
template<std::size_t Index, typename... Types>
FORCEINLINE decltype(auto) get(TTuple<Types...>& Tuple)
{
	return Tuple.template Get<Index>();
}

template<std::size_t Index, typename... Types>
FORCEINLINE decltype(auto) get(const TTuple<Types...>& Tuple)
{
	return Tuple.template Get<Index>();
}

template<std::size_t Index, typename... Types>
FORCEINLINE decltype(auto) get(TTuple<Types...>&& Tuple)
{
	// Tuple has a name and is therefore an lvalue here. Without MoveTemp the & overload of Get
	// would be chosen.
	return MoveTemp(Tuple).template Get<Index>();
}
