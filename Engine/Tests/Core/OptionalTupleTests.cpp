/*
 * Checks the values that TOptional and TTuple hand back and the lifetimes of the objects they
 * hold. Lifetimes are read from FTracked::NumLive, so an element left alive or destroyed too early
 * shows up even when the values look right. Two aliases of FTrackedFixture give the optional and
 * tuple tests separate suite names over the same fixture. The check failure on reading an unset
 * value has a death test of its own.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include "ContainersTestTypes.h"

namespace
{
	TOptional<int32> ParsePositive(int32 Value)
	{
		if (Value <= 0)
		{
			// An unset optional, which is different from one that holds 0.
			return {};
		}
		return Value;
	}
}

using ContainersOptional = FTrackedFixture;
using ContainersTuple = FTrackedFixture;

TEST_F(ContainersOptional, SetResetAndReadBack)
{
	TOptional<FTracked> Optional;
	EXPECT_FALSE(Optional.IsSet());
	EXPECT_FALSE(Optional);
	EXPECT_EQ(FTracked::NumLive, 0) << "an unset optional constructs nothing";
	// The fallback is a temporary that dies at the end of this statement, so it does not disturb
	// later counts.
	EXPECT_EQ(Optional.Get(FTracked(3)).Get(), 3);

	Optional = FTracked(5);
	ASSERT_TRUE(Optional.IsSet());
	EXPECT_EQ(Optional.GetValue().Get(), 5);
	EXPECT_EQ(Optional->Get(), 5);
	EXPECT_EQ((*Optional).Get(), 5);
	EXPECT_EQ(FTracked::NumLive, 1);

	Optional.Emplace(6);
	EXPECT_EQ(Optional->Get(), 6);
	// Still 1: the value 5 was destroyed when 6 took its place.
	EXPECT_EQ(FTracked::NumLive, 1);

	TOptional<FTracked> Copy = Optional;
	TOptional<FTracked> Moved = MoveTemp(Copy);
	EXPECT_EQ(Moved->Get(), 6);
	// Moving out of Copy leaves it set, holding a moved-from object, so three are alive.
	EXPECT_EQ(FTracked::NumLive, 3);
	Optional.Reset();
	EXPECT_FALSE(Optional);
	Moved = NullOpt;
	EXPECT_FALSE(Moved.IsSet());
	// Assigning an unset optional must destroy the value Copy still held, which brings the count
	// to 0.
	Copy = Optional;
	EXPECT_FALSE(Copy.IsSet());
	EXPECT_EQ(FTracked::NumLive, 0);
}

TEST_F(ContainersOptional, EqualityAndReturningNothing)
{
	EXPECT_EQ(ParsePositive(4).Get(0), 4);
	EXPECT_FALSE(ParsePositive(-1).IsSet());
	EXPECT_TRUE(ParsePositive(-1) == NullOpt);
	EXPECT_TRUE(TOptional<int32>() == TOptional<int32>());
	EXPECT_TRUE(TOptional<int32>(2) == TOptional<int32>(2));
	EXPECT_FALSE(TOptional<int32>(2) == TOptional<int32>(3));
	EXPECT_FALSE(TOptional<int32>(2) == TOptional<int32>());
	EXPECT_EQ(MakeOptional(FString(TEXT("x"))).GetValue(), TEXT("x"));
	int32* Null = TOptional<int32>().GetPtrOrNull();
	EXPECT_EQ(Null, nullptr);
}

TEST(ContainersOptionalDeath, ReadingAnUnsetValueIsACheckFailure)
{
	TOptional<int32> Unset;
	// GoogleTest runs the statement in a child process and looks for the text in its error output,
	// so the failed check does not end this program.
	EXPECT_DEATH(Unset.GetValue(), "Assertion failed");
}

TEST_F(ContainersTuple, ElementsByPositionAndByName)
{
	TTuple<int32, FString, FTracked> Triple(1, TEXT("two"), FTracked(3));
	EXPECT_EQ(Triple.Get<0>(), 1);
	EXPECT_EQ(Triple.Get<1>(), TEXT("two"));
	EXPECT_EQ(Triple.Get<2>().Get(), 3);
	// Binding by reference makes the names aliases of the elements, so writing Number changes
	// Triple.
	auto& [Number, Name, Tracked] = Triple;
	Number = 10;
	EXPECT_EQ(Triple.Get<0>(), 10);
	EXPECT_EQ(Name, TEXT("two"));
	EXPECT_EQ(Tracked.Get(), 3);

	// A two-element tuple offers Key and Value beside access by position.
	TPair<FString, int32> Pair(TEXT("Sofa"), 2);
	EXPECT_EQ(Pair.Key, TEXT("Sofa"));
	EXPECT_EQ(Pair.Value, 2);
	EXPECT_EQ(Pair.Get<1>(), 2);
	auto [Key, Value] = Pair;
	EXPECT_EQ(Key, TEXT("Sofa"));
	EXPECT_EQ(Value, 2);

	TTuple<int32, int32, int32> Defaulted;
	EXPECT_EQ(Defaulted.Get<2>(), 0) << "elements are value-initialised";
}

TEST_F(ContainersTuple, TieAssignsThroughReferencesAndMakeTupleCopies)
{
	int32 Width = 0;
	int32 Depth = 0;
	// Tie builds a tuple of references, so the assignment writes 120 and 60 into the variables
	// themselves.
	Tie(Width, Depth) = MakeTuple(120, 60);
	EXPECT_EQ(Width, 120);
	EXPECT_EQ(Depth, 60);

	int32 A = 0;
	FString B;
	bool C = false;
	Tie(A, B, C) = MakeTuple(1, FString(TEXT("b")), true);
	EXPECT_EQ(A, 1);
	EXPECT_EQ(B, TEXT("b"));
	EXPECT_TRUE(C);

	const TCHAR* Literal = TEXT("lit");
	auto Made = MakeTuple(Literal, 2.5);
	// The element types are plain values: passing the variable Literal does not make the first
	// element a reference to it.
	static_assert(std::is_same_v<decltype(Made), TTuple<const TCHAR*, double>>);

	TTuple<int32, FTracked> Source(1, FTracked(9));
	TTuple<int32, FTracked> Moved = MoveTemp(Source);
	EXPECT_EQ(Moved.Value.Get(), 9);
	EXPECT_EQ(FTracked::NumLive, 2);
}

TEST_F(ContainersTuple, ComparesHashesAndApplies)
{
	EXPECT_TRUE(MakeTuple(1, 2, 3) == MakeTuple(1, 2, 3));
	EXPECT_FALSE(MakeTuple(1, 2, 3) == MakeTuple(1, 2, 4));
	// The first differing element decides: 2 against 3 here, and 2 against 1 in the next line,
	// where 0 and 9 no longer matter.
	EXPECT_TRUE(MakeTuple(1, 2) < MakeTuple(1, 3));
	EXPECT_FALSE(MakeTuple(2, 0) < MakeTuple(1, 9));
	EXPECT_NE(GetTypeHash(MakeTuple(1, 2)), GetTypeHash(MakeTuple(2, 1)));

	TMap<TTuple<int32, int32, int32>, int32> Cells;
	Cells.Add(MakeTuple(1, 2, 3), 6);
	EXPECT_EQ(Cells.FindRef(MakeTuple(1, 2, 3)), 6);

	const TTuple<int32, int32> Payload(3, 4);
	// ApplyAfter passes the extra argument before the elements, giving 1, 3, 4 and so 134.
	// ApplyBefore passes the elements first, giving 3, 4, 1 and so 341.
	EXPECT_EQ(Payload.ApplyAfter([](int32 First, int32 Second, int32 Third) { return First * 100 + Second * 10 + Third; }, 1), 134);
	EXPECT_EQ(Payload.ApplyBefore([](int32 First, int32 Second, int32 Third) { return First * 100 + Second * 10 + Third; }, 1), 341);
	const TTuple<FString> Single(TEXT("x"));
	EXPECT_EQ(Single.ApplyAfter([](int32 Number, const FString& Text) { return Text.Len() + Number; }, 1), 2);
}
