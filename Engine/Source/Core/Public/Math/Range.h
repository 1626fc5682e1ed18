/*
 * An interval type that needs only < and == from its elements. The bounds are stored as given,
 * without sorting, and IsEmpty interprets them.
 */
#pragma once

#include "CoreTypes.h"

/** A half-open range [Lower, Upper) of ordered values. */
template <typename ElementType>
class TRange
{
public:
	TRange() = default;
	TRange(ElementType InLower, ElementType InUpper)
		: Lower(InLower), Upper(InUpper)
	{
	}

	ElementType GetLowerBoundValue() const { return Lower; }
	ElementType GetUpperBoundValue() const { return Upper; }
	void SetLowerBoundValue(ElementType Value) { Lower = Value; }
	void SetUpperBoundValue(ElementType Value) { Upper = Value; }
	/* Reversed bounds count as empty, as do equal ones. */
	bool IsEmpty() const { return !(Lower < Upper); }
	bool Contains(ElementType Element) const { return !(Element < Lower) && Element < Upper; }
	/* Ranges that merely touch do not overlap: [0, 5) and [5, 9) give false. */
	bool Overlaps(const TRange& Other) const { return !IsEmpty() && !Other.IsEmpty() && Lower < Other.Upper && Other.Lower < Upper; }
	bool operator==(const TRange& Other) const { return Lower == Other.Lower && Upper == Other.Upper; }

private:
	ElementType Lower{};
	ElementType Upper{};
};
