/*
 * Wraps std::variant behind an interface that names alternatives by type. A value enters through
 * the in-place constructor, Set or Emplace, and comes out through Get, TryGet or Visit. Each type
 * should appear once in the list, since std::variant rejects access by a repeated type.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTemplate.h"

#include <type_traits>
#include <utility>
#include <variant>

// A type-safe union; reading it as a type it does not hold is a check failure.
template<typename T>
struct TInPlaceType
{
	explicit TInPlaceType() = default;
};

// A first alternative for variants whose other types have no default constructor.
struct FEmptyVariantState
{
	bool operator==(const FEmptyVariantState&) const { return true; }
};

template<typename T, typename... Ts>
class TVariant
{
	using FStorage = std::variant<T, Ts...>;

	template<typename U>
	static constexpr bool bHolds = (std::is_same_v<U, T> || ... || std::is_same_v<U, Ts>);

public:
	// Holds a value-initialized T, the first alternative, so T needs a default constructor for
	// this to be usable.
	TVariant() = default;

	template<typename U, typename... ArgTypes>
		requires bHolds<U>
	explicit TVariant(TInPlaceType<U>, ArgTypes&&... Args)
		: Storage(std::in_place_type<U>, Forward<ArgTypes>(Args)...)
	{
	}

	template<typename U>
	FORCEINLINE bool IsType() const
	{
		static_assert(bHolds<U>, "The variant cannot hold this type");
		return std::holds_alternative<U>(Storage);
	}

	template<typename U>
	FORCEINLINE U& Get()
	{
		// std::get_if gives null for a type not held, so this check guards the dereference below;
		// use TryGet when a mismatch is expected.
		check(IsType<U>());
		return *std::get_if<U>(&Storage);
	}

	template<typename U>
	FORCEINLINE const U& Get() const
	{
		check(IsType<U>());
		return *std::get_if<U>(&Storage);
	}

	template<typename U>
	FORCEINLINE U* TryGet()
	{
		static_assert(bHolds<U>, "The variant cannot hold this type");
		return std::get_if<U>(&Storage);
	}

	template<typename U>
	FORCEINLINE const U* TryGet() const
	{
		static_assert(bHolds<U>, "The variant cannot hold this type");
		return std::get_if<U>(&Storage);
	}

	// type_identity_t stops U being deduced, so callers must name it: Set<float>(1) stores 1.0f,
	// not an int.
	template<typename U>
	FORCEINLINE void Set(std::type_identity_t<U>&& Value)
	{
		Storage.template emplace<U>(MoveTemp(Value));
	}

	template<typename U>
	FORCEINLINE void Set(const std::type_identity_t<U>& Value)
	{
		Storage.template emplace<U>(Value);
	}

	// The old value is destroyed before the new one is built, so Args must not refer into it, and
	// earlier references from Get become invalid.
	template<typename U, typename... ArgTypes>
	FORCEINLINE U& Emplace(ArgTypes&&... Args)
	{
		static_assert(bHolds<U>, "The variant cannot hold this type");
		return Storage.template emplace<U>(Forward<ArgTypes>(Args)...);
	}

	template<typename U>
	static constexpr SIZE_T IndexOfType()
	{
		static_assert(bHolds<U>, "The variant cannot hold this type");
		// For TVariant<int32, float>, float gives {false, true} and so index 1, matching what
		// GetIndex returns while a float is held.
		constexpr bool Matches[] = {std::is_same_v<U, T>, std::is_same_v<U, Ts>...};
		for (SIZE_T Index = 0; Index < UE_ARRAY_COUNT(Matches); ++Index)
		{
			if (Matches[Index])
			{
				return Index;
			}
		}
		return 0;
	}

	FORCEINLINE SIZE_T GetIndex() const
	{
		return Storage.index();
	}

	bool operator==(const TVariant& Other) const
	{
		return Storage == Other.Storage;
	}

	// The underlying storage, for Visit.
	FStorage& GetStorage() { return Storage; }
	const FStorage& GetStorage() const { return Storage; }

private:
	FStorage Storage;
};

// GetStorage returns an lvalue reference, so Func receives lvalues even when a temporary variant
// is passed.
template<typename FuncType, typename... VariantTypes>
decltype(auto) Visit(FuncType&& Func, VariantTypes&&... Variants)
{
	return std::visit(Forward<FuncType>(Func), Forward<VariantTypes>(Variants).GetStorage()...);
}
