/*
 * Answers compile-time questions about types and derives new types from them, by forwarding to the
 * standard traits. Queries expose a constant Value and most transformations a Type, while
 * TChooseClass uses Result. TCallTraits picks a parameter form: arithmetic, pointer and enum types
 * go by value, so int32 stays int32 and FString becomes const FString&.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// The engine's trait names over the standard ones, for code written against the engine.

template<typename T>
struct TIsPointer
{
	static constexpr bool Value = std::is_pointer_v<std::remove_cv_t<T>>;
};

template<typename T>
struct TIsEnum
{
	static constexpr bool Value = std::is_enum_v<T>;
};

template<typename T>
struct TIsArithmetic
{
	static constexpr bool Value = std::is_arithmetic_v<T>;
};

template<typename T>
struct TIsIntegral
{
	static constexpr bool Value = std::is_integral_v<T>;
};

template<typename T>
struct TIsFloatingPoint
{
	static constexpr bool Value = std::is_floating_point_v<T>;
};

// Requires both trivial copying and trivial default construction, so objects can be copied as
// bytes and need no constructor call. Standard layout is not part of the test.
template<typename T>
struct TIsPODType
{
	static constexpr bool Value = std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>;
};

template<typename T>
struct TIsTriviallyDestructible
{
	static constexpr bool Value = std::is_trivially_destructible_v<T>;
};

template<typename T>
struct TIsTriviallyCopyConstructible
{
	static constexpr bool Value = std::is_trivially_copy_constructible_v<T>;
};

template<typename A, typename B>
struct TIsSame
{
	static constexpr bool Value = std::is_same_v<A, B>;
};

// Tests implicit conversion only, so an explicit constructor does not count.
template<typename From, typename To>
struct TIsConvertible
{
	static constexpr bool Value = std::is_convertible_v<From, To>;
};

// Also true when both are the same class, and for private bases, where a pointer conversion would
// be refused.
template<typename Base, typename Derived>
struct TIsDerivedFrom
{
	static constexpr bool Value = std::is_base_of_v<Base, Derived>;
	static constexpr bool IsDerived = Value;
};

// Looks at the top level only: int32* const is const, while const int32* and const int32& are not.
template<typename T>
struct TIsConst
{
	static constexpr bool Value = std::is_const_v<T>;
};

template<typename T>
struct TIsReferenceType
{
	static constexpr bool Value = std::is_reference_v<T>;
};

template<typename T>
struct TRemoveReference
{
	using Type = std::remove_reference_t<T>;
};

// Strips one level, so int32** becomes int32*.
template<typename T>
struct TRemovePointer
{
	using Type = std::remove_pointer_t<T>;
};

template<typename T>
struct TRemoveCV
{
	using Type = std::remove_cv_t<T>;
};

// Gives the type a by-value parameter would have: references and top-level const go, and arrays
// and functions become pointers.
template<typename T>
struct TDecay
{
	using Type = std::decay_t<T>;
};

// Has no Type when the condition is false, so naming it in a template signature drops that
// overload without an error.
template<bool bCondition, typename T = void>
struct TEnableIf
{
};

template<typename T>
struct TEnableIf<true, T>
{
	using Type = T;
};

// T must be an enum; check TIsEnum first in generic code.
template<typename T>
struct TUnderlyingType
{
	using Type = std::underlying_type_t<T>;
};

template<bool bCondition, typename TrueType, typename FalseType>
struct TChooseClass
{
	using Result = std::conditional_t<bCondition, TrueType, FalseType>;
};

// Pointer types as they appear in argument lists: raw pointers keep their type, everything else becomes a const reference.
template<typename T>
struct TCallTraits
{
	using ParamType = std::conditional_t<std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>, T, const T&>;
	using ConstReference = const T&;
	using Reference = T&;
	using ValueType = T;
};
