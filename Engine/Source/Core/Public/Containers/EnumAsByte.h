/*
 * Wraps an enum value in a single uint8 and converts back to the enum at each use, so callers can
 * treat the wrapper as the enum itself.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <type_traits>

// Stores an enum in one byte, as reflected properties of old-style enums do.
template<class TEnum>
class TEnumAsByte
{
public:
	using EnumType = TEnum;

	constexpr TEnumAsByte() = default;

	constexpr TEnumAsByte(TEnum InValue)
		: Value((uint8)InValue)
	{
	}

	// Explicit, so a bare integer never turns into the wrapper unnoticed. The cast keeps only the
	// low 8 bits: 257 is stored as 1.
	explicit constexpr TEnumAsByte(int32 InValue)
		: Value((uint8)InValue)
	{
	}

	explicit constexpr TEnumAsByte(uint8 InValue)
		: Value(InValue)
	{
	}

	constexpr TEnumAsByte& operator=(TEnum InValue)
	{
		Value = (uint8)InValue;
		return *this;
	}

	constexpr bool operator==(TEnum InValue) const { return (TEnum)Value == InValue; }
	constexpr bool operator==(TEnumAsByte Other) const { return Value == Other.Value; }

	constexpr operator TEnum() const { return (TEnum)Value; }
	constexpr TEnum GetValue() const { return (TEnum)Value; }
	constexpr uint8 GetIntValue() const { return Value; }

	friend uint32 GetTypeHash(const TEnumAsByte& Enum)
	{
		return ::GetTypeHash(Enum.Value);
	}

private:
	uint8 Value = 0;
};
