/*
 * Provides small tuples of two, three and four ids, with -1 in every slot that has not been set.
 * Elements can be reached by name or by position. Equality compares slot by slot, so order
 * matters: (1, 2) and (2, 1) differ. The pair and the triple also hash their elements, which lets
 * them serve as map and set keys.
 */
#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
constexpr int32 IndexConstants_InvalidID = -1;

namespace IndexConstants
{
constexpr int32 InvalidID = -1;
}

struct FIndex2i
{
	int32 A = IndexConstants::InvalidID;
	int32 B = IndexConstants::InvalidID;

	constexpr FIndex2i() = default;
	constexpr FIndex2i(int32 InA, int32 InB)
		: A(InA), B(InB)
	{
	}

	static constexpr FIndex2i Invalid() { return FIndex2i(-1, -1); }

	// Callers pass 0 or 1. There is no range check, and every index other than 0 reaches B.
	int32& operator[](int32 Index) { return Index == 0 ? A : B; }
	const int32& operator[](int32 Index) const { return Index == 0 ? A : B; }
	bool operator==(const FIndex2i& Other) const { return A == Other.A && B == Other.B; }
	bool operator!=(const FIndex2i& Other) const { return !(*this == Other); }
	bool Contains(int32 Value) const { return A == Value || B == Value; }
	int32 IndexOf(int32 Value) const { return A == Value ? 0 : (B == Value ? 1 : -1); }
	// For the pair (4, 9), 4 gives 9, 9 gives 4, and 7 gives InvalidID.
	int32 OtherElement(int32 Value) const { return A == Value ? B : (B == Value ? A : IndexConstants::InvalidID); }
	// (9, 4) becomes (4, 9), so both directions of an edge end up as the same key.
	FIndex2i Sorted() const { return A < B ? *this : FIndex2i(B, A); }
	void Swap()
	{
		int32 T = A;
		A = B;
		B = T;
	}
	friend uint32 GetTypeHash(const FIndex2i& Index) { return HashCombineFast(::GetTypeHash(Index.A), ::GetTypeHash(Index.B)); }
};

struct FIndex3i
{
	int32 A = IndexConstants::InvalidID;
	int32 B = IndexConstants::InvalidID;
	int32 C = IndexConstants::InvalidID;

	constexpr FIndex3i() = default;
	constexpr FIndex3i(int32 InA, int32 InB, int32 InC)
		: A(InA), B(InB), C(InC)
	{
	}

	static constexpr FIndex3i Invalid() { return FIndex3i(-1, -1, -1); }
	static constexpr FIndex3i Zero() { return FIndex3i(0, 0, 0); }

	int32& operator[](int32 Index) { return Index == 0 ? A : (Index == 1 ? B : C); }
	const int32& operator[](int32 Index) const { return Index == 0 ? A : (Index == 1 ? B : C); }
	bool operator==(const FIndex3i& Other) const { return A == Other.A && B == Other.B && C == Other.C; }
	bool operator!=(const FIndex3i& Other) const { return !(*this == Other); }
	bool Contains(int32 Value) const { return A == Value || B == Value || C == Value; }
	// The first match wins: in (5, 5, 2) the value 5 gives 0, and a value that is absent gives -1.
	int32 IndexOf(int32 Value) const { return A == Value ? 0 : (B == Value ? 1 : (C == Value ? 2 : -1)); }
	friend uint32 GetTypeHash(const FIndex3i& Index)
	{
		return HashCombineFast(HashCombineFast(::GetTypeHash(Index.A), ::GetTypeHash(Index.B)), ::GetTypeHash(Index.C));
	}
};

struct FIndex4i
{
	int32 A = IndexConstants::InvalidID;
	int32 B = IndexConstants::InvalidID;
	int32 C = IndexConstants::InvalidID;
	int32 D = IndexConstants::InvalidID;

	constexpr FIndex4i() = default;
	constexpr FIndex4i(int32 InA, int32 InB, int32 InC, int32 InD)
		: A(InA), B(InB), C(InC), D(InD)
	{
	}

	// The final branch takes every index other than 0, 1 and 2, so D also answers for values out
	// of range.
	int32& operator[](int32 Index) { return Index == 0 ? A : (Index == 1 ? B : (Index == 2 ? C : D)); }
	const int32& operator[](int32 Index) const { return Index == 0 ? A : (Index == 1 ? B : (Index == 2 ? C : D)); }
	bool operator==(const FIndex4i& Other) const { return A == Other.A && B == Other.B && C == Other.C && D == Other.D; }
};
} // namespace UE::Geometry
