/*
 * Casts scoped enums to their underlying integer type, where bits can be combined, and back again.
 * One macro generates the bitwise operators for an enum and the other befriends them, for enums
 * declared inside a class. The function templates do their own casts, so they work on an enum
 * class that never used the macros.
 */
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// Bitwise operators for an enum class used as a set of flags: ENUM_CLASS_FLAGS(EMyFlags) after its declaration.
#define ENUM_CLASS_FLAGS(Enum)                                                                                                                          \
	inline constexpr Enum& operator|=(Enum& Lhs, Enum Rhs) { return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs | (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum& operator&=(Enum& Lhs, Enum Rhs) { return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs & (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum& operator^=(Enum& Lhs, Enum Rhs) { return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs ^ (std::underlying_type_t<Enum>)Rhs); } \
	inline constexpr Enum operator|(Enum Lhs, Enum Rhs) { return (Enum)((std::underlying_type_t<Enum>)Lhs | (std::underlying_type_t<Enum>)Rhs); }          \
	inline constexpr Enum operator&(Enum Lhs, Enum Rhs) { return (Enum)((std::underlying_type_t<Enum>)Lhs & (std::underlying_type_t<Enum>)Rhs); }          \
	inline constexpr Enum operator^(Enum Lhs, Enum Rhs) { return (Enum)((std::underlying_type_t<Enum>)Lhs ^ (std::underlying_type_t<Enum>)Rhs); }          \
	inline constexpr bool operator!(Enum E) { return !(std::underlying_type_t<Enum>)E; }                                                                  \
	inline constexpr Enum operator~(Enum E) { return (Enum)~(std::underlying_type_t<Enum>)E; }

// For flags declared inside a class: FRIEND_ENUM_CLASS_FLAGS(EMyFlags) in the class body.
#define FRIEND_ENUM_CLASS_FLAGS(Enum)                    \
	friend constexpr Enum& operator|=(Enum& Lhs, Enum Rhs); \
	friend constexpr Enum& operator&=(Enum& Lhs, Enum Rhs); \
	friend constexpr Enum& operator^=(Enum& Lhs, Enum Rhs); \
	friend constexpr Enum operator|(Enum Lhs, Enum Rhs);    \
	friend constexpr Enum operator&(Enum Lhs, Enum Rhs);    \
	friend constexpr Enum operator^(Enum Lhs, Enum Rhs);    \
	friend constexpr bool operator!(Enum E);                \
	friend constexpr Enum operator~(Enum E);

template<typename Enum>
constexpr bool EnumHasAllFlags(Enum Flags, Enum Contains)
{
	using FUnderlying = std::underlying_type_t<Enum>;
	// The result must equal the whole mask: flags 0110 against 0011 leave 0010, so the answer is
	// false. An empty mask gives true.
	return ((FUnderlying)Flags & (FUnderlying)Contains) == (FUnderlying)Contains;
}

template<typename Enum>
constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)
{
	using FUnderlying = std::underlying_type_t<Enum>;
	// One shared bit is enough: 0110 against 0011 leaves 0010, so the answer is true. An empty
	// mask gives false, unlike EnumHasAllFlags.
	return ((FUnderlying)Flags & (FUnderlying)Contains) != 0;
}

template<typename Enum>
constexpr void EnumAddFlags(Enum& Flags, Enum FlagsToAdd)
{
	using FUnderlying = std::underlying_type_t<Enum>;
	Flags = (Enum)((FUnderlying)Flags | (FUnderlying)FlagsToAdd);
}

template<typename Enum>
constexpr void EnumRemoveFlags(Enum& Flags, Enum FlagsToRemove)
{
	using FUnderlying = std::underlying_type_t<Enum>;
	// Inverting the mask keeps every bit outside it: removing 0011 from 0110 leaves 0100. Bits
	// that were not set stay clear.
	Flags = (Enum)((FUnderlying)Flags & ~(FUnderlying)FlagsToRemove);
}

template<typename Enum>
constexpr bool EnumOnlyContainsFlags(Enum Flags, Enum AllowedFlags)
{
	using FUnderlying = std::underlying_type_t<Enum>;
	// Masks out the allowed bits and requires nothing to remain: 0110 with 0011 allowed leaves
	// 0100, so the answer is false. Empty flags pass with any mask.
	return ((FUnderlying)Flags & ~(FUnderlying)AllowedFlags) == 0;
}
