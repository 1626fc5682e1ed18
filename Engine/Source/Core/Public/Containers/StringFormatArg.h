/*
 * Implicit constructors turn a number or string into one tagged value, with Type recording which
 * member holds it.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <type_traits>

/** One argument of FString::Format: an integer, a floating value (written as "%f" writes it) or a string. */
struct FStringFormatArg
{
	enum EType
	{
		Int,
		UInt,
		Double,
		String,
		StringLiteral,
	};

	EType Type = String;
	/* The numbers share storage, so read only the one Type names; strings live outside in
	   StringValue. */
	union
	{
		int64 IntValue = 0;
		uint64 UIntValue;
		double DoubleValue;
	};
	FString StringValue;

	/* Character types count as integral, so TEXT('A') is stored as UInt 65, not as text. */
	template <typename T>
	requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
		FStringFormatArg(T Value)
	{
		if constexpr (std::is_signed_v<T>)
		{
			Type = Int;
			IntValue = static_cast<int64>(Value);
		}
		else
		{
			Type = UInt;
			UIntValue = static_cast<uint64>(Value);
		}
	}
	FStringFormatArg(float Value)
		: Type(Double), DoubleValue(Value)
	{
	}
	FStringFormatArg(double Value)
		: Type(Double), DoubleValue(Value)
	{
	}
	FStringFormatArg(FString Value)
		: Type(String), StringValue(MoveTemp(Value))
	{
	}
	FStringFormatArg(const TCHAR* Value)
		: Type(StringLiteral), StringValue(Value)
	{
	}

	FString ToString() const;
};
