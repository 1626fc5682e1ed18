/*
 * Checks TArray, array views, the Algo functions and TQueue by running them on small inputs and
 * comparing the outcome with fixed expected values. Many array tests hold FTracked elements, whose
 * static NumLive and NumCopies counters reveal leaks, double destruction and needless copies that
 * the values alone would not show. MakeTracked builds such arrays from integers, and TrackedValues
 * turns them back into integers for comparison. Tests that abort the process on purpose, or that
 * need no counters, sit in suites of their own further down.
 */
#include "CoreMinimal.h"
#include "Algo/Accumulate.h"
#include "Algo/AllOf.h"
#include "Algo/AnyOf.h"
#include "Algo/BinarySearch.h"
#include "Algo/Find.h"
#include "Algo/IndexOf.h"
#include "Algo/IsSorted.h"
#include "Algo/MaxElement.h"
#include "Algo/MinElement.h"
#include "Algo/NoneOf.h"
#include "Algo/Reverse.h"
#include "Algo/Sort.h"
#include "Algo/StableSort.h"
#include "Algo/Transform.h"
#include "Algo/Unique.h"
#include "Containers/Queue.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "ContainersTestTypes.h"

namespace
{
	// Takes integers because the elements of an initializer_list are const: a list of FTracked
	// could only be copied from, which would disturb the copy counter.
	TArray<FTracked> MakeTracked(std::initializer_list<int32> Values)
	{
		TArray<FTracked> Result;
		for (int32 Value : Values)
		{
			Result.Emplace(Value);
		}
		return Result;
	}
}

using ContainersArray = FTrackedFixture;

TEST_F(ContainersArray, OwningElementsSurviveGrowthAndAreDestroyedOnce)
{
	{
		TArray<FTracked> Array;
		// No Reserve beforehand, so the array has to reallocate repeatedly on its way to 1000
		// elements.
		for (int32 Index = 0; Index < 1000; ++Index)
		{
			EXPECT_EQ(Array.Emplace(Index), Index);
		}
		EXPECT_EQ(FTracked::NumLive, 1000);
		EXPECT_EQ(FTracked::NumCopies, 0) << "growth must move elements, not copy them";
		for (int32 Index = 0; Index < 1000; ++Index)
		{
			ASSERT_EQ(Array[Index].Get(), Index);
		}

		TArray<FTracked> Copy = Array;
		EXPECT_EQ(FTracked::NumLive, 2000);
		// The move takes over the elements, so the live count stays at 2000 and the source ends up
		// empty.
		TArray<FTracked> Moved = MoveTemp(Array);
		EXPECT_TRUE(Array.IsEmpty());
		EXPECT_EQ(FTracked::NumLive, 2000);
		// Cutting the capacity to the 1000 elements in use makes the following Reserve reallocate;
		// the last element must survive both moves.
		Copy.Shrink();
		Copy.Reserve(5000);
		EXPECT_EQ(Copy.Max(), 5000);
		EXPECT_EQ(Copy.Last().Get(), 999);
		// Destroys 1000 elements, leaving only those in Copy.
		Moved.Empty();
		EXPECT_EQ(FTracked::NumLive, 1000);
	}
}

TEST_F(ContainersArray, InsertKeepsOrderAtEveryPosition)
{
	struct FInsertCase
	{
		int32 Index;
		TArray<int32> Expected;
	};
	// Front, middle and end. Index 3 equals Num, the highest position an insert accepts.
	const FInsertCase Cases[] = {
		{0, {9, 1, 2, 3}},
		{1, {1, 9, 2, 3}},
		{3, {1, 2, 3, 9}},
	};
	for (const FInsertCase& Case : Cases)
	{
		TArray<FTracked> Array = MakeTracked({1, 2, 3});
		Array.Insert(FTracked(9), Case.Index);
		EXPECT_EQ(TrackedValues(Array), Case.Expected) << "index " << Case.Index;
	}

	TArray<FTracked> Array = MakeTracked({1, 2});
	Array.Insert(MakeTracked({7, 8}), 1);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({1, 7, 8, 2}));
	// The index comes first and the count second: two default elements, which hold 0, go in front
	// of the four already there.
	Array.InsertDefaulted(0, 2);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({0, 0, 1, 7, 8, 2}));
}

TEST_F(ContainersArray, AddingOrInsertingItsOwnElementIsSafe)
{
	TArray<FTracked> Array = MakeTracked({5, 6});
	// Leaves no spare room, so that the next Add is forced to reallocate.
	Array.Shrink();
	ASSERT_EQ(Array.Num(), Array.Max());
	// Both calls reallocate while the argument still refers into the old storage.
	Array.Add(Array[0]);
	Array.Shrink();
	Array.Insert(Array[2], 0);
	// Add makes {5, 6, 5}, Insert makes {5, 5, 6, 5}, and appending the array to itself doubles
	// that to eight elements.
	Array.Append(Array);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({5, 5, 6, 5, 5, 5, 6, 5}));
	// The source range, 5 and 6 at indices 1 and 2, lies in the part that shifts up to make room,
	// yet the original values must arrive at the front.
	Array.Insert(Array.GetData() + 1, 2, 0);
	EXPECT_EQ(TrackedValues(Array).Num(), 10);
	EXPECT_EQ(Array[0].Get(), 5);
	EXPECT_EQ(Array[1].Get(), 6);
}

TEST_F(ContainersArray, RemoveAtKeepsOrderAndRemoveAtSwapFillsFromTheEnd)
{
	TArray<FTracked> Array = MakeTracked({0, 1, 2, 3, 4, 5});
	Array.RemoveAt(1, 2);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({0, 3, 4, 5}));

	Array = MakeTracked({0, 1, 2, 3, 4, 5});
	// The last two elements, 4 and 5, move into the hole, so 3 ends up last.
	Array.RemoveAtSwap(1, 2);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({0, 4, 5, 3}));

	// A hole longer than what follows it takes only what is there.
	Array = MakeTracked({0, 1, 2, 3, 4});
	// Removing 1, 2 and 3 leaves only the 4 behind the hole to fill it.
	Array.RemoveAtSwap(1, 3);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({0, 4}));

	// A count of zero is valid and removes nothing. The next two calls cover the enum and the bool
	// form of the shrinking argument.
	Array.RemoveAt(0, 0);
	Array.RemoveAt(1, 1, EAllowShrinking::No);
	Array.RemoveAt(0, 1, false);
	EXPECT_TRUE(Array.IsEmpty());
}

TEST_F(ContainersArray, RemoveVariantsReturnHowManyWereRemoved)
{
	TArray<FTracked> Array = MakeTracked({1, 2, 1, 3, 1});
	EXPECT_EQ(Array.Remove(FTracked(1)), 3);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({2, 3}));
	EXPECT_EQ(Array.Remove(FTracked(7)), 0);

	Array = MakeTracked({1, 2, 1, 3});
	EXPECT_EQ(Array.RemoveSingle(FTracked(1)), 1);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({2, 1, 3}));

	Array = MakeTracked({1, 2, 1, 3, 4});
	// The swapping variant gives up the order, so the checks below ask what is left and not where
	// it is.
	EXPECT_EQ(Array.RemoveSwap(FTracked(1)), 2);
	EXPECT_EQ(Array.Num(), 3);
	EXPECT_FALSE(Array.Contains(FTracked(1)));
	EXPECT_TRUE(Array.Contains(FTracked(2)) && Array.Contains(FTracked(3)) && Array.Contains(FTracked(4)));

	Array = MakeTracked({1, 2, 3, 4});
	// The last element, 4, takes the place of the removed 1.
	EXPECT_EQ(Array.RemoveSingleSwap(FTracked(1)), 1);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({4, 2, 3}));

	Array = MakeTracked({1, 2, 3, 4, 5, 6});
	EXPECT_EQ(Array.RemoveAll([](const FTracked& Element) { return Element.Get() % 2 == 0; }), 3);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({1, 3, 5}));

	Array = MakeTracked({1, 2, 3, 4, 5, 6});
	EXPECT_EQ(Array.RemoveAllSwap([](const FTracked& Element) { return Element.Get() < 3; }), 2);
	EXPECT_EQ(Array.Num(), 4);
	EXPECT_FALSE(Array.ContainsByPredicate([](const FTracked& Element) { return Element.Get() < 3; }));
}

// The argument refers into the array being changed, and its slot may be overwritten or destroyed
// while elements move. The value to compare with must therefore be secured before the first move.
TEST_F(ContainersArray, RemovingByAnElementOfTheSameArrayComparesWithTheOriginalValue)
{
	TArray<FTracked> Array = MakeTracked({4, 7, 4, 4, 9});
	EXPECT_EQ(Array.Remove(Array[2]), 3);
	EXPECT_EQ(TrackedValues(Array), TArray<int32>({7, 9}));

	Array = MakeTracked({4, 7, 4, 4, 9});
	EXPECT_EQ(Array.RemoveSwap(Array[0]), 3);
	EXPECT_EQ(Array.Num(), 2);
}

TEST_F(ContainersArray, AssigningFromInsideItsOwnElementsIsSafe)
{
	// A node holds an array of its own type, so replacing Root.Children destroys the very element
	// that owns the source array.
	struct FNode
	{
		FTracked Value;
		TArray<FNode> Children;
	};
	FNode Root{FTracked(0), {}};
	Root.Children.Add(FNode{FTracked(1), {}});
	Root.Children[0].Children.Add(FNode{FTracked(2), {}});
	Root.Children[0].Children.Add(FNode{FTracked(3), {}});

	// A node taking over its child's children, by copy and by move.
	Root.Children = Root.Children[0].Children;
	ASSERT_EQ(Root.Children.Num(), 2);
	EXPECT_EQ(Root.Children[1].Value.Get(), 3);
	Root.Children[0].Children.Add(FNode{FTracked(4), {}});
	// Node 2 at index 0 now has the single child 4, which becomes the only child of Root.
	Root.Children = MoveTemp(Root.Children[0].Children);
	ASSERT_EQ(Root.Children.Num(), 1);
	EXPECT_EQ(Root.Children[0].Value.Get(), 4);

	Root.Children.Add(FNode{FTracked(5), {}});
	Root.Children[0].Children.Add(FNode{FTracked(6), {}});
	// Root holds 4 and 5, and 6 sits under 4. Growing Root.Children moves the node that owns the
	// source array, and the result must still be 4, 5, 6.
	Root.Children.Append(MoveTemp(Root.Children[0].Children));
	EXPECT_EQ(Root.Children.Num(), 3);
	EXPECT_EQ(Root.Children.Last().Value.Get(), 6);

	TArray<FTracked> Flat = MakeTracked({8, 9});
	// The fill value lives in the array that Init clears, so it has to outlast the clearing.
	Flat.Init(Flat[1], 3);
	EXPECT_EQ(TrackedValues(Flat), TArray<int32>({9, 9, 9}));
}

TEST_F(ContainersArray, FindingByValueKeyAndPredicate)
{
	TArray<int32> Array = {5, 3, 5, 8};
	EXPECT_EQ(Array.Find(5), 0);
	EXPECT_EQ(Array.FindLast(5), 2);
	EXPECT_EQ(Array.Find(42), INDEX_NONE);
	// -7 is neither a valid index nor INDEX_NONE, so the checks show that Find writes the index on
	// a hit and on a miss.
	int32 Index = -7;
	EXPECT_TRUE(Array.Find(8, Index));
	EXPECT_EQ(Index, 3);
	EXPECT_FALSE(Array.Find(42, Index));
	EXPECT_EQ(Index, INDEX_NONE);
	EXPECT_EQ(Array.IndexOfByKey(3), 1);
	EXPECT_EQ(Array.IndexOfByPredicate([](int32 Value) { return Value > 5; }), 3);
	EXPECT_EQ(Array.FindLastByPredicate([](int32 Value) { return Value == 5; }), 2);

	// The result points into the array itself, here at the 3, the first value below 5.
	int32* Found = Array.FindByPredicate([](int32 Value) { return Value < 5; });
	ASSERT_NE(Found, nullptr);
	EXPECT_EQ(Found, &Array[1]);
	EXPECT_EQ(Array.FindByPredicate([](int32 Value) { return Value > 100; }), nullptr);
	EXPECT_EQ(Array.FindByKey(8), &Array[3]);

	const TArray<int32> Filtered = Array.FilterByPredicate([](int32 Value) { return Value == 5; });
	EXPECT_EQ(Filtered, TArray<int32>({5, 5}));
}

TEST_F(ContainersArray, SizingFillsNewElementsWithZeroOrTheirDefault)
{
	TArray<int32> Numbers;
	Numbers.SetNum(4);
	Numbers.AddZeroed(2);
	Numbers.AddDefaulted();
	// Four from SetNum, two from AddZeroed and one from AddDefaulted make seven zeros.
	EXPECT_EQ(Numbers, TArray<int32>({0, 0, 0, 0, 0, 0, 0}));
	// The sizing calls also shrink: seven elements become two.
	Numbers.SetNumZeroed(2);
	EXPECT_EQ(Numbers.Num(), 2);
	Numbers.Init(7, 3);
	EXPECT_EQ(Numbers, TArray<int32>({7, 7, 7}));

	TArray<FTracked> Tracked;
	Tracked.SetNum(3);
	EXPECT_EQ(FTracked::NumLive, 3);
	Tracked.SetNumUninitialized(5);
	EXPECT_EQ(FTracked::NumLive, 5) << "non-trivial elements are always constructed";
	Tracked.AddDefaulted_GetRef() = FTracked(12);
	EXPECT_EQ(Tracked.Last().Get(), 12);
	// Six elements are live before this; Pop leaves five, and SetNum then destroys four of them.
	Tracked.Pop();
	Tracked.SetNum(1, EAllowShrinking::No);
	EXPECT_EQ(FTracked::NumLive, 1);

	TArray<int32> Slack;
	Slack.Reserve(32);
	Slack.Add(1);
	// Reset keeps the room for 32, Empty(4) cuts it to four, and Empty() gives all the memory
	// back.
	Slack.Reset();
	EXPECT_EQ(Slack.Max(), 32);
	Slack.Empty(4);
	EXPECT_EQ(Slack.Max(), 4);
	Slack.Empty();
	EXPECT_EQ(Slack.Max(), 0);
	EXPECT_EQ(Slack.GetAllocatedSize(), 0u);
}

TEST_F(ContainersArray, StackAndEndAccess)
{
	TArray<FTracked> Stack;
	Stack.Push(FTracked(1));
	Stack.Push(FTracked(2));
	Stack.Add_GetRef(FTracked(3));
	EXPECT_EQ(Stack.Top().Get(), 3);
	// Last counts back from the end, so 2 is the first of three elements.
	EXPECT_EQ(Stack.Last(2).Get(), 1);
	EXPECT_EQ(Stack.Pop(false).Get(), 3);
	EXPECT_EQ(Stack.Pop().Get(), 2);
	EXPECT_EQ(Stack.Num(), 1);
	// Returns the index of the equal element already there; the following call appends 4 and
	// returns its new index.
	EXPECT_EQ(Stack.AddUnique(FTracked(1)), 0);
	EXPECT_EQ(Stack.AddUnique(FTracked(4)), 1);
}

TEST_F(ContainersArray, SortOfPointersComparesThePointedToValues)
{
	// One C array holds all the values, because the pointer comparison at the end is only
	// meaningful within a single array.
	int32 Values[] = {30, 10, 20};
	TArray<int32*> Pointers = {&Values[0], &Values[1], &Values[2]};
	Pointers.Sort();
	EXPECT_EQ(*Pointers[0], 10);
	EXPECT_EQ(*Pointers[1], 20);
	EXPECT_EQ(*Pointers[2], 30);

	// The predicate also receives the pointed-to values, hence int32 references and not pointers.
	Pointers.Sort([](const int32& A, const int32& B) { return A > B; });
	EXPECT_EQ(*Pointers[0], 30);
	EXPECT_EQ(*Pointers[2], 10);

	// Algo::Sort orders the pointers themselves.
	Algo::Sort(Pointers);
	EXPECT_TRUE(Pointers[0] < Pointers[1] && Pointers[1] < Pointers[2]);
}

TEST_F(ContainersArray, SortsOrderLargeInputsAndStableSortKeepsEqualsInOrder)
{
	// The fixed seed gives every run the same values.
	std::mt19937 Random(1234);
	// Starts with the empty and the single-element array, where a sort has nothing to do.
	for (int32 Num : {0, 1, 2, 17, 100, 1000, 5000})
	{
		TArray<FTracked> Array;
		for (int32 Index = 0; Index < Num; ++Index)
		{
			// Only 50 distinct values, so the larger sizes contain many equal elements.
			Array.Emplace((int32)(Random() % 50));
		}
		Array.Sort();
		for (int32 Index = 1; Index < Num; ++Index)
		{
			ASSERT_LE(Array[Index - 1].Get(), Array[Index].Get()) << "size " << Num;
		}
		// An unchanged live count shows that sorting neither lost nor duplicated an element.
		EXPECT_EQ(FTracked::NumLive, Num);
	}

	// Order records the position at insertion. With 500 elements and 7 keys there are many ties,
	// which stability has to keep in that order.
	struct FKeyed
	{
		int32 Key;
		int32 Order;
	};
	TArray<FKeyed> Keyed;
	for (int32 Index = 0; Index < 500; ++Index)
	{
		Keyed.Add({(int32)(Random() % 7), Index});
	}
	Keyed.StableSort([](const FKeyed& A, const FKeyed& B) { return A.Key < B.Key; });
	for (int32 Index = 1; Index < Keyed.Num(); ++Index)
	{
		const bool bOrdered = Keyed[Index - 1].Key < Keyed[Index].Key || (Keyed[Index - 1].Key == Keyed[Index].Key && Keyed[Index - 1].Order < Keyed[Index].Order);
		ASSERT_TRUE(bOrdered) << "at " << Index;
	}
}

TEST_F(ContainersArray, SortWithABrokenPredicateStaysInsideTheArray)
{
	// A predicate that is not a strict weak ordering must not make the sort read or write outside the array.
	TArray<FTracked> Array;
	for (int32 Index = 0; Index < 3000; ++Index)
	{
		Array.Emplace(Index % 13);
	}
	// Claims that each element comes before itself, so a scan that trusts the predicate to stop it
	// would run off the end.
	Array.Sort([](const FTracked&, const FTracked&) { return true; });
	Array.StableSort([](const FTracked&, const FTracked&) { return true; });
	// An easily made mistake: <= is true for equal elements, and 3000 elements with 13 values have
	// plenty of those.
	Algo::Sort(Array, [](const FTracked& A, const FTracked& B) { return A.Get() <= B.Get(); });
	// No order is expected from such predicates, only that every element is still there once.
	EXPECT_EQ(Array.Num(), 3000);
	EXPECT_EQ(FTracked::NumLive, 3000);
}

TEST_F(ContainersArray, IteratorRemoveCurrentVisitsEveryRemainingElement)
{
	TArray<int32> Array = {1, 2, 3, 4, 5, 6};
	TArray<int32> Visited;
	for (auto It = Array.CreateIterator(); It; ++It)
	{
		Visited.Add(*It);
		if (*It % 2 == 0)
		{
			// Removing 2 shifts 3 into index 1. The iterator has to step back so that the loop's
			// ++It lands on 3 and does not skip it.
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(Visited, TArray<int32>({1, 2, 3, 4, 5, 6}));
	EXPECT_EQ(Array, TArray<int32>({1, 3, 5}));

	int32 Sum = 0;
	for (auto It = Array.CreateConstIterator(); It; ++It)
	{
		Sum += *It + It.GetIndex();
	}
	// The values 1, 3 and 5 give 9, and their indices 0, 1 and 2 give 3.
	EXPECT_EQ(Sum, 9 + 3);
}

// TUniquePtr can't be copied, so this compiles only if growing, inserting, removing and sorting
// all move their elements.
TEST_F(ContainersArray, MoveOnlyElements)
{
	TArray<TUniquePtr<FTracked>> Array;
	for (int32 Index = 0; Index < 20; ++Index)
	{
		Array.Add(MakeUnique<FTracked>(Index));
	}
	Array.Insert(MakeUnique<FTracked>(100), 0);
	// With 100 in front, index 5 holds 4. RemoveAtSwap then drops the 100 and puts 19 in its
	// place, leaving 19 of the 21 elements.
	Array.RemoveAt(5);
	Array.RemoveAtSwap(0);
	Array.Sort([](const TUniquePtr<FTracked>& A, const TUniquePtr<FTracked>& B) { return A->Get() > B->Get(); });
	EXPECT_EQ(Array[0]->Get(), 19);
	EXPECT_EQ(Array.Num(), 19);
	EXPECT_EQ(FTracked::NumLive, 19);
	TUniquePtr<FTracked> Last = Array.Pop();
	EXPECT_EQ(Last->Get(), 0);
}

TEST_F(ContainersArray, ConversionsAndViews)
{
	const TArray<int32> Ints = {1, 2, 3};
	const TArray<int64> Wide(Ints);
	EXPECT_EQ(Wide.Num(), 3);
	EXPECT_EQ(Wide[2], 3);

	TArray<uint8> Bytes = {1, 2, 3, 4};
	// The view has no storage of its own, as the equal data pointers show, so it must not outlive
	// Bytes.
	TArrayView<const uint8> View = Bytes;
	EXPECT_EQ(View.Num(), 4);
	EXPECT_EQ(View.GetData(), Bytes.GetData());
	// Slice takes a start and a count: (1, 2) covers 2 and 3.
	EXPECT_EQ(View.Slice(1, 2)[1], 3);
	EXPECT_EQ(View.Right(1)[0], 4);

	const TArray<uint8> FromView(View.Mid(2));
	EXPECT_EQ(FromView, TArray<uint8>({3, 4}));
	const TArray<uint8> FromPointer(Bytes.GetData(), 2);
	EXPECT_EQ(FromPointer, TArray<uint8>({1, 2}));

	auto Mutable = MakeArrayView(Bytes);
	// Writes through to Bytes, since a view made from a mutable array allows changes.
	Mutable[0] = 9;
	EXPECT_EQ(Bytes[0], 9);

	// Each flag is a real bool in memory, unlike in std::vector<bool>, so GetData can hand out a
	// plain pointer.
	TArray<bool> Flags = {true, false, true};
	const bool* FlagData = Flags.GetData();
	EXPECT_TRUE(FlagData[0] && !FlagData[1] && FlagData[2]);
	EXPECT_EQ(Flags.GetTypeSize(), sizeof(bool));
}

TEST_F(ContainersArray, EqualityAppendAndSwap)
{
	TArray<int32> A = {1, 2};
	TArray<int32> B = {1, 2};
	EXPECT_EQ(A, B);
	B.Add(3);
	EXPECT_NE(A, B);
	A += {3};
	EXPECT_EQ(A, B);
	A.Append({4, 5});
	A.Append(B.GetData(), 1);
	// Both ends hold 1 by now, so swapping them leaves the values as they were.
	A.Swap(0, 5);
	EXPECT_EQ(A, TArray<int32>({1, 2, 3, 4, 5, 1}));
	A.SwapMemory(1, 2);
	EXPECT_EQ(A[1], 3);
	TArray<int32> Moved = {7};
	A.Append(MoveTemp(Moved));
	EXPECT_EQ(A.Last(), 7);
	EXPECT_TRUE(Moved.IsEmpty());
}

TEST_F(ContainersArray, InlineAllocatorArgumentIsAccepted)
{
	// Five elements exceed the four the allocator argument asks for, and the copies below go both
	// ways between the two array types.
	TArray<int32, TInlineAllocator<4>> Inline = {1, 2, 3, 4, 5};
	TArray<int32> Plain(Inline);
	EXPECT_EQ(Plain.Num(), 5);
	Inline = Plain;
	EXPECT_EQ(Inline.Num(), 5);
}

TEST(ContainersArrayDeath, OutOfRangeAccessIsACheckFailure)
{
	TArray<int32> Array = {1, 2};
	// EXPECT_DEATH runs the statement in a child process, so Array still has its two elements for
	// the next check.
	EXPECT_DEATH(Array[2] = 0, "Assertion failed");
	// Starts at a valid index but would need three elements, so the count has to be checked as
	// well as the index.
	EXPECT_DEATH(Array.RemoveAt(1, 2), "Assertion failed");
	TArray<int32> Empty;
	EXPECT_DEATH(Empty.Pop(), "Assertion failed");
}

TEST(ContainersAlgo, SearchesAndFolds)
{
	TArray<int32> Array = {4, 8, 15, 16, 23, 42};
	EXPECT_EQ(Algo::BinarySearch(Array, 16), 3);
	EXPECT_EQ(Algo::BinarySearch(Array, 17), INDEX_NONE);
	// LowerBound gives the first element not less than 15, index 2; UpperBound gives the first one
	// greater, index 3.
	EXPECT_EQ(Algo::LowerBound(Array, 15), 2);
	EXPECT_EQ(Algo::UpperBound(Array, 15), 3);
	EXPECT_EQ(Algo::Accumulate(Array, 0), 108);
	EXPECT_EQ(*Algo::MaxElement(Array), 42);
	EXPECT_EQ(*Algo::MinElement(Array), 4);
	// An empty range has no largest element, so callers must test for null before dereferencing.
	EXPECT_EQ(Algo::MaxElement(TArray<int32>()), nullptr);
	EXPECT_EQ(Algo::IndexOf(Array, 23), 4);
	EXPECT_EQ(Algo::Find(Array, 8), &Array[1]);
	EXPECT_EQ(Algo::FindByPredicate(Array, [](int32 Value) { return Value > 20; }), &Array[4]);
	EXPECT_TRUE(Algo::AnyOf(Array, [](int32 Value) { return Value == 42; }));
	EXPECT_TRUE(Algo::AllOf(Array, [](int32 Value) { return Value > 0; }));
	EXPECT_TRUE(Algo::NoneOf(Array, [](int32 Value) { return Value < 0; }));

	TArray<FString> Names;
	Algo::Transform(Array, Names, [](int32 Value) { return FString::Printf(TEXT("%d"), Value); });
	EXPECT_EQ(Names.Num(), 6);
	EXPECT_EQ(Names[5], TEXT("42"));

	Algo::Reverse(Array);
	EXPECT_EQ(Array[0], 42);
	Algo::StableSort(Array);
	EXPECT_EQ(Array[0], 4);
	int32 Plain[] = {3, 1, 2};
	Algo::Sort(Plain);
	EXPECT_EQ(Plain[0], 1);
	EXPECT_TRUE(Algo::IsSorted(Plain));

	TArray<FString> Runs = {TEXT("a"), TEXT("A"), TEXT("b"), TEXT("b"), TEXT("c"), TEXT("a")};
	// Unique drops only neighbouring repeats and returns how many remain; SetNum then cuts off the
	// tail. FString's == ignores case, so A goes with a, while the last a stays because c stands
	// before it.
	Runs.SetNum(Algo::Unique(Runs));
	EXPECT_EQ(Runs, TArray<FString>({TEXT("a"), TEXT("b"), TEXT("c"), TEXT("a")}));
}

TEST(ContainersQueue, FirstInFirstOutAcrossThreads)
{
	// Mpsc allows many threads to enqueue but only one to dequeue. The unique pointers also show
	// that items are moved through.
	TQueue<TUniquePtr<int32>, EQueueMode::Mpsc> Queue;
	EXPECT_TRUE(Queue.IsEmpty());
	constexpr int32 NumPerProducer = 2000;
	std::vector<std::thread> Producers;
	for (int32 Producer = 0; Producer < 4; ++Producer)
	{
		Producers.emplace_back([&Queue, Producer]
		{
			for (int32 Index = 0; Index < NumPerProducer; ++Index)
			{
				// The number encodes its origin: item 5 of producer 2 is 4005, and dividing by
				// 2000 gives back 2.
				Queue.Enqueue(MakeUnique<int32>(Producer * NumPerProducer + Index));
			}
		});
	}
	// All producers finish before draining starts, so a failed Dequeue means the end and not a
	// momentarily empty queue.
	for (std::thread& Producer : Producers)
	{
		Producer.join();
	}

	TArray<int32> LastSeen;
	// -1 lies below producer 0's first item, which is 0.
	LastSeen.Init(-1, 4);
	int32 Count = 0;
	TUniquePtr<int32> Item;
	while (Queue.Dequeue(Item))
	{
		const int32 Producer = *Item / NumPerProducer;
		EXPECT_LT(LastSeen[Producer], *Item) << "each producer's items come out in order";
		LastSeen[Producer] = *Item;
		++Count;
	}
	EXPECT_EQ(Count, 4 * NumPerProducer);

	TQueue<int32> Simple;
	Simple.Enqueue(1);
	Simple.Enqueue(2);
	int32 Peeked = 0;
	EXPECT_TRUE(Simple.Peek(Peeked));
	EXPECT_EQ(Peeked, 1);
	// Peeking leaves the item in the queue: 1 is still at the front until Pop discards it.
	EXPECT_EQ(*Simple.Peek(), 1);
	EXPECT_TRUE(Simple.Pop());
	EXPECT_EQ(*Simple.Peek(), 2);
	Simple.Empty();
	EXPECT_TRUE(Simple.IsEmpty());
	EXPECT_FALSE(Simple.Pop());
	EXPECT_EQ(Simple.Peek(), nullptr);
}

TEST(ContainersArrayGetRef, ReferenceIsToTheNewElementEvenWhenTheArrayGrows)
{
	// Every call grows a full array, so a reference taken from the old storage would point at freed memory.
	TArray<FString> Strings;
	for (int32 Index = 0; Index < 64; ++Index)
	{
		Strings.Shrink();
		// Index % 3 takes the three functions in turn. AddDefaulted_GetRef yields an empty string,
		// which is filled through the returned reference afterwards.
		FString& Added = (Index % 3 == 0) ? Strings.Add_GetRef(FString::FromInt(Index))
			: (Index % 3 == 1) ? Strings.Emplace_GetRef(FString::FromInt(Index))
							   : Strings.AddDefaulted_GetRef();
		if (Index % 3 == 2)
		{
			Added = FString::FromInt(Index);
		}
		EXPECT_EQ(&Added, &Strings.Last());
	}
	TArray<int32> Numbers;
	for (int32 Index = 0; Index < 16; ++Index)
	{
		// Removes the spare room before every add here too, so AddZeroed_GetRef must reallocate
		// each time.
		Numbers.Shrink();
		int32& Zeroed = Numbers.AddZeroed_GetRef();
		EXPECT_EQ(&Zeroed, &Numbers.Last());
		EXPECT_EQ(Zeroed, 0);
	}
	EXPECT_EQ(Strings[63], TEXT("63"));
}
