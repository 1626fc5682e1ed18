#pragma once

#include "CoreMinimal.h"

// A size that may be left unspecified.
struct FOptionalSize
{
	FOptionalSize() = default;
	FOptionalSize(float SpecifiedSize)
		: Size(SpecifiedSize)
	{
	}

	bool IsSet() const { return Size != Unspecified; }
	float Get() const { return Size; }
	bool operator==(const FOptionalSize& Other) const { return Size == Other.Size; }
	bool operator!=(const FOptionalSize& Other) const { return Size != Other.Size; }

private:
	static constexpr float Unspecified = -1.0f;
	float Size = Unspecified;
};

// Fill or automatic size for panel slots, with a fill coefficient.
struct FSizeParam
{
	enum ESizeRule
	{
		SizeRule_Auto,
		SizeRule_Stretch,
	};

	FSizeParam(ESizeRule InTypeOfSize = SizeRule_Stretch, float InValue = 1.0f)
		: SizeRule(InTypeOfSize), Value(InValue)
	{
	}

	ESizeRule SizeRule;
	float Value;
};
