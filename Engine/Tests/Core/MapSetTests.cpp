/*
 * Checks that the hashed maps and sets keep insertion order, find entries by key and destroy what
 * they drop. Most tests make a few changes, flatten the container with KeysInOrder, SetInOrder or
 * TrackedValues and compare the result with a literal array, so contents and order are checked
 * together. Two longer runs compare the container with a simple model that receives the same
 * changes. Where elements are FTracked, the static FTracked::NumLive is compared with the number
 * that should be alive, which shows leaks and early destruction.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "ContainersTestTypes.h"

namespace
{
	// Collects the keys in iteration order, so one array comparison covers membership, order and
	// repeated visits.
	template<typename MapType>
	TArray<typename MapType::KeyType> KeysInOrder(const MapType& Map)
	{
		TArray<typename MapType::KeyType> Keys;
		for (const auto& Pair : Map)
		{
			Keys.Add(Pair.Key);
		}
		return Keys;
	}

	template<typename ElementType>
	TArray<ElementType> SetInOrder(const TSet<ElementType>& Set)
	{
		TArray<ElementType> Elements;
		for (const ElementType& Element : Set)
		{
			Elements.Add(Element);
		}
		return Elements;
	}

	// Every key lands in the same bucket, so lookups depend on key comparison alone.
	struct FCollidingKey
	{
		int32 Value = 0;

		bool operator==(const FCollidingKey& Other) const
		{
			return Value == Other.Value;
		}

		// A friend defined in the class is found through its argument type, so the map picks it up
		// without any registration.
		friend uint32 GetTypeHash(const FCollidingKey&)
		{
			return 7;
		}
	};

	// Has no GetTypeHash of its own, so the map has to hash an enum class unaided.
	enum class ERoomKind : uint8
	{
		Kitchen,
		Bedroom,
		Bath
	};

	// Keys that compare equal when they agree in the last decimal digit.
	struct FLastDigitKeyFuncs : BaseKeyFuncs<TPair<int32, int32>, int32, false>
	{
		// Returns a reference into the stored pair, so it lives only as long as the element.
		static const int32& GetSetKey(const TPair<int32, int32>& Element)
		{
			return Element.Key;
		}

		static bool Matches(int32 A, int32 B)
		{
			return A % 10 == B % 10;
		}

		// Has to agree with Matches: keys that compare equal must hash alike, or a lookup would
		// search the wrong bucket. 13 and 23 both give 3.
		static uint32 GetKeyHash(int32 Key)
		{
			return (uint32)(Key % 10);
		}
	};
}

using ContainersMap = FTrackedFixture;
using ContainersSet = FTrackedFixture;

TEST_F(ContainersMap, IteratesInInsertionOrderAcrossRemovalsAndReplacement)
{
	TMap<int32, FTracked> Map;
	for (int32 Key : {50, 10, 40, 20, 30})
	{
		Map.Add(Key, FTracked(Key * 2));
	}
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({50, 10, 40, 20, 30}));

	EXPECT_EQ(Map.Remove(40), 1);
	// The key is already gone, so the count of removed pairs is zero.
	EXPECT_EQ(Map.Remove(40), 0);
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({50, 10, 20, 30}));

	// Replacing keeps the key where it was; a key added again after removal goes to the end.
	Map.Add(10, FTracked(111));
	Map.Add(40, FTracked(80));
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({50, 10, 20, 30, 40}));
	EXPECT_EQ(Map.FindChecked(10).Get(), 111);
	EXPECT_EQ(Map.Num(), 5);
	// The values dropped by removing 40 and by replacing 10 must be destroyed, as must all the
	// temporaries.
	EXPECT_EQ(FTracked::NumLive, 5);
}

TEST_F(ContainersMap, RemoveCurrentDuringIterationVisitsEachPairOnce)
{
	TMap<int32, FTracked> Map;
	for (int32 Key = 0; Key < 40; ++Key)
	{
		Map.Add(Key, FTracked(Key));
	}
	TArray<int32> Visited;
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		Visited.Add(It.Key());
		EXPECT_EQ(It.Value().Get(), It->Key);
		// Drops every key that is not a multiple of three, 26 of the 40. Removing the current pair
		// must not make ++It skip its neighbour.
		if (It.Key() % 3 != 0)
		{
			It.RemoveCurrent();
		}
	}
	// All 40 keys are visited, including those removed during the walk.
	EXPECT_EQ(Visited.Num(), 40);
	for (int32 Index = 0; Index < 40; ++Index)
	{
		EXPECT_EQ(Visited[Index], Index);
	}
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}));
	for (int32 Key = 0; Key < 40; ++Key)
	{
		EXPECT_EQ(Map.Contains(Key), Key % 3 == 0) << Key;
	}

	// Removing everything, then adding, starts a fresh order.
	for (auto It = Map.CreateIterator(); It; ++It)
	{
		It.RemoveCurrent();
	}
	EXPECT_TRUE(Map.IsEmpty());
	Map.Add(5, FTracked(5));
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({5}));
}

TEST_F(ContainersMap, MatchesAnOrderedModelThroughRandomAddsAndRemoves)
{
	// The model is a plain vector of pairs in insertion order; compaction and rehashing must not show.
	std::mt19937 Random(99);
	// The fixed seed repeats the same steps on each run, so a failure can be reproduced.
	TMap<int32, FTracked> Map;
	std::vector<std::pair<int32, int32>> Model;
	for (int32 Step = 0; Step < 5000; ++Step)
	{
		const int32 Key = (int32)(Random() % 300);
		// Looked up before either container changes, so Found is still valid when the branches
		// below use it.
		auto Found = std::find_if(Model.begin(), Model.end(), [Key](const auto& Pair) { return Pair.first == Key; });
		// About a third of the steps remove. With 300 keys and 5000 steps, keys come and go many
		// times and leave holes in the map.
		if (Random() % 3 == 0)
		{
			EXPECT_EQ(Map.Remove(Key), Found != Model.end() ? 1 : 0);
			if (Found != Model.end())
			{
				Model.erase(Found);
			}
		}
		else
		{
			Map.Add(Key, FTracked(Step));
			if (Found != Model.end())
			{
				// Overwrites in place, because the map also keeps a replaced key at its old
				// position.
				Found->second = Step;
			}
			else
			{
				Model.emplace_back(Key, Step);
			}
		}
	}
	ASSERT_EQ(Map.Num(), (int32)Model.size());
	int32 Index = 0;
	for (const TPair<int32, FTracked>& Pair : Map)
	{
		ASSERT_EQ(Pair.Key, Model[Index].first) << "position " << Index;
		ASSERT_EQ(Pair.Value.Get(), Model[Index].second);
		++Index;
	}
	// The walk above proves the order; this proves that hashed lookup reaches the same pairs.
	for (const auto& [Key, Value] : Model)
	{
		const FTracked* Found = Map.Find(Key);
		ASSERT_NE(Found, nullptr);
		EXPECT_EQ(Found->Get(), Value);
	}
	EXPECT_EQ(FTracked::NumLive, (int32)Model.size());
	// Giving back spare memory must not lose pairs.
	Map.Shrink();
	EXPECT_EQ(KeysInOrder(Map).Num(), (int32)Model.size());
}

TEST_F(ContainersMap, LookupsReturnPointersCopiesOrDefaults)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("Sofa"), 3);
	Map.Emplace(TEXT("Lamp"), 1);
	Map.Add(TEXT("Rug"));
	// A missing key is added with a default value of 0. The result is a reference, so the next
	// line can assign through it.
	EXPECT_EQ(Map.FindOrAdd(TEXT("Chair")), 0);
	Map.FindOrAdd(TEXT("Chair")) = 4;
	// The key exists, so the 99 is ignored.
	EXPECT_EQ(Map.FindOrAdd(TEXT("Chair"), 99), 4);

	ASSERT_NE(Map.Find(TEXT("Sofa")), nullptr);
	EXPECT_EQ(*Map.Find(TEXT("Sofa")), 3);
	EXPECT_EQ(Map.Find(TEXT("Table")), nullptr);
	// Gives a default value for a missing key without adding it; the final key list would show
	// "Table" otherwise.
	EXPECT_EQ(Map.FindRef(TEXT("Table")), 0);
	EXPECT_EQ(Map.FindRef(TEXT("Lamp")), 1);
	EXPECT_EQ(Map[TEXT("Chair")], 4);
	// Searches by value, the reverse of Find, and returns null when no pair holds it.
	ASSERT_NE(Map.FindKey(4), nullptr);
	EXPECT_EQ(*Map.FindKey(4), TEXT("Chair"));
	EXPECT_EQ(Map.FindKey(42), nullptr);

	int32 Removed = 0;
	EXPECT_TRUE(Map.RemoveAndCopyValue(TEXT("Sofa"), Removed));
	EXPECT_EQ(Removed, 3);
	EXPECT_FALSE(Map.RemoveAndCopyValue(TEXT("Sofa"), Removed));
	EXPECT_EQ(Map.FindAndRemoveChecked(TEXT("Lamp")), 1);
	EXPECT_EQ(KeysInOrder(Map), TArray<FString>({TEXT("Rug"), TEXT("Chair")}));
}

TEST_F(ContainersMap, StringKeysIgnoreAsciiCaseOnly)
{
	TMap<FString, int32> Map;
	Map.Add(TEXT("Sofa"), 1);
	// Differs from the first key only in case, so it replaces the value instead of adding a pair.
	Map.Add(TEXT("SOFA"), 2);
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(Map.FindRef(TEXT("sofa")), 2);
	EXPECT_TRUE(Map.Contains(TEXT("sOfA")));

	// Only ASCII letters fold: the dotless and dotted i stay distinct.
	Map.Add(TEXT("halı"), 3);
	EXPECT_FALSE(Map.Contains(TEXT("HALI")));
	// H, A and L fold while the dotless i is the same character on both sides.
	EXPECT_TRUE(Map.Contains(TEXT("HALı")));

	// The first two names fold to one element.
	TSet<FString> Names = {TEXT("Kitchen"), TEXT("kitchen"), TEXT("Bath")};
	EXPECT_EQ(Names.Num(), 2);
	EXPECT_TRUE(Names.Contains(TEXT("BATH")));
}

TEST_F(ContainersMap, KeysValuesAndSorting)
{
	TMap<int32, FString> Map;
	Map.Add(3, TEXT("c"));
	Map.Add(1, TEXT("a"));
	Map.Add(2, TEXT("b"));

	TArray<int32> Keys;
	EXPECT_EQ(Map.GetKeys(Keys), 3);
	EXPECT_EQ(Keys, TArray<int32>({3, 1, 2}));
	TSet<int32> KeySet;
	Map.GetKeys(KeySet);
	EXPECT_TRUE(KeySet.Contains(1) && KeySet.Num() == 3);
	TArray<FString> Values;
	Map.GenerateValueArray(Values);
	EXPECT_EQ(Values, TArray<FString>({TEXT("c"), TEXT("a"), TEXT("b")}));

	Map.KeySort(TLess<int32>());
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({1, 2, 3}));
	// The reversed comparison sorts descending by value: c, b, a, which are the keys 3, 2, 1.
	Map.ValueSort([](const FString& A, const FString& B) { return B < A; });
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({3, 2, 1}));
	// Lookups still work after the reorder.
	EXPECT_EQ(Map.FindRef(2), TEXT("b"));
	Map.Remove(2);
	// Sorting is a single reorder, not a lasting rule: the new key 0 goes to the end, not to the
	// front.
	Map.Add(0, TEXT("z"));
	EXPECT_EQ(KeysInOrder(Map), TArray<int32>({3, 1, 0}));
}

TEST_F(ContainersMap, AppendFilterAndEquality)
{
	TMap<int32, int32> A = {{1, 10}, {2, 20}};
	TMap<int32, int32> B;
	// Filled in the reverse order of A, so equality cannot come from comparing position by
	// position.
	B.Add(2, 20);
	B.Add(1, 10);
	EXPECT_TRUE(A == B) << "equality ignores order";
	EXPECT_TRUE(A.OrderIndependentCompareEqual(B));
	B[1] = 11;
	EXPECT_FALSE(A == B);

	TMap<int32, int32> C = {{2, 99}, {3, 30}};
	// Key 2 exists and takes the value 99 in place; key 3 is new and goes to the end.
	A.Append(C);
	EXPECT_EQ(KeysInOrder(A), TArray<int32>({1, 2, 3}));
	EXPECT_EQ(A[2], 99);

	const TMap<int32, int32> Big = A.FilterByPredicate([](const TPair<int32, int32>& Pair) { return Pair.Value >= 30; });
	EXPECT_EQ(KeysInOrder(Big), TArray<int32>({2, 3}));

	TMap<int32, int32> Moved = MoveTemp(A);
	EXPECT_EQ(Moved.Num(), 3);
	// A map that was moved from must be empty and still usable.
	EXPECT_TRUE(A.IsEmpty());
	A.Add(1, 1);
	EXPECT_EQ(A.Num(), 1);
}

TEST_F(ContainersMap, UnusualKeyTypes)
{
	TMap<FCollidingKey, int32> Colliding;
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Colliding.Add(FCollidingKey{Index}, Index);
	}
	// Removing every second key takes entries out of the middle of one long collision chain, and
	// the rest must stay reachable.
	for (int32 Index = 0; Index < 100; Index += 2)
	{
		Colliding.Remove(FCollidingKey{Index});
	}
	EXPECT_EQ(Colliding.Num(), 50);
	EXPECT_EQ(Colliding.FindRef(FCollidingKey{51}), 51);
	EXPECT_FALSE(Colliding.Contains(FCollidingKey{50}));

	TMap<ERoomKind, int32> Rooms;
	Rooms.Add(ERoomKind::Bath, 1);
	Rooms.Add(ERoomKind::Kitchen, 2);
	EXPECT_EQ(Rooms.FindRef(ERoomKind::Kitchen), 2);

	// Both integers are zero, so two separate entries show that the address is the key, not what
	// it points to.
	int32 Objects[2] = {};
	TMap<const int32*, int32> ByPointer;
	ByPointer.Add(&Objects[0], 0);
	ByPointer.Add(&Objects[1], 1);
	EXPECT_EQ(ByPointer.FindRef(&Objects[1]), 1);

	// The two cells hold the same numbers in swapped order and must remain different keys.
	TMap<TPair<int32, int32>, FString> ByCell;
	ByCell.Add(MakeTuple(1, 2), TEXT("a"));
	ByCell.Add(MakeTuple(2, 1), TEXT("b"));
	EXPECT_EQ(ByCell.FindRef(MakeTuple(2, 1)), TEXT("b"));

	TMap<double, int32> ByDouble;
	// The two zeros compare equal but differ in their bits, so hashing the raw bits would split
	// them.
	ByDouble.Add(0.0, 1);
	EXPECT_EQ(ByDouble.FindRef(-0.0), 1) << "zero and negative zero are the same key";

	TMap<int32, int32, FDefaultSetAllocator, FLastDigitKeyFuncs> ByDigit;
	ByDigit.Add(13, 1);
	// 23 ends in the same digit as 13, so it replaces that value, and looking up 3 finds it as
	// well.
	ByDigit.Add(23, 2);
	EXPECT_EQ(ByDigit.Num(), 1);
	EXPECT_EQ(ByDigit.FindRef(3), 2);
}

TEST_F(ContainersMap, AssigningFromInsideItsOwnValuesIsSafe)
{
	// A map whose values contain the same kind of map, so a source can live inside the
	// destination.
	struct FTree
	{
		FTracked Value;
		TMap<int32, FTree> Children;
	};
	FTree Root;
	Root.Children.Add(1).Children.Add(2).Value = FTracked(2);
	Root.Children.FindChecked(1).Children.Add(3).Value = FTracked(3);
	// The source sits inside a value that this assignment destroys, so it has to be copied out
	// before the old contents go.
	Root.Children = Root.Children.FindChecked(1).Children;
	EXPECT_EQ(KeysInOrder(Root.Children), TArray<int32>({2, 3}));
	// The same trap with a move. Child 3 has no children, so the root ends up empty.
	Root.Children = MoveTemp(Root.Children.FindChecked(3).Children);
	EXPECT_TRUE(Root.Children.IsEmpty());
	// Only Root.Value is left; the whole old tree must have been destroyed.
	EXPECT_EQ(FTracked::NumLive, 1);
}

TEST_F(ContainersMap, MultiMapKeepsEveryValueInOrder)
{
	TMultiMap<FString, int32> Map;
	Map.Add(TEXT("wall"), 1);
	Map.Add(TEXT("floor"), 2);
	Map.Add(TEXT("wall"), 3);
	// Even an identical pair is stored again, which brings the total to four.
	Map.Add(TEXT("wall"), 1);
	EXPECT_EQ(Map.Num(), 4);
	EXPECT_EQ(Map.Num(TEXT("wall")), 3);

	TArray<int32> Values;
	Map.MultiFind(TEXT("wall"), Values, true);
	EXPECT_EQ(Values, TArray<int32>({1, 3, 1}));

	// Takes out just one of the two equal pairs, whereas Remove below drops all that are left
	// under the key.
	EXPECT_EQ(Map.RemoveSingle(TEXT("wall"), 1), 1);
	Values.Reset();
	Map.MultiFind(TEXT("wall"), Values);
	EXPECT_EQ(Values, TArray<int32>({3, 1}));
	EXPECT_NE(Map.FindPair(TEXT("wall"), 3), nullptr);
	EXPECT_EQ(Map.Remove(TEXT("wall")), 2);
	EXPECT_EQ(Map.Num(), 1);
	EXPECT_EQ(*Map.Find(TEXT("floor")), 2);
}

TEST(ContainersMapDeath, MissingKeyThroughOperatorBracketIsACheckFailure)
{
	TMap<int32, int32> Map;
	Map.Add(1, 1);
	// Unlike std::map, the bracket operator does not add a missing key. The death check runs in a
	// child process, so this map stays as it is.
	EXPECT_DEATH(Map[2] = 0, "Assertion failed");
	EXPECT_DEATH(Map.FindChecked(3), "Assertion failed");
}

TEST_F(ContainersSet, AddReportsDuplicatesAndKeepsOrder)
{
	TSet<FTracked> Set;
	// Starts out true, so the false below must have been written by Add.
	bool bAlreadyInSet = true;
	Set.Add(FTracked(3), &bAlreadyInSet);
	EXPECT_FALSE(bAlreadyInSet);
	Set.Add(FTracked(1));
	Set.Add(FTracked(2));
	Set.Add(FTracked(3), &bAlreadyInSet);
	EXPECT_TRUE(bAlreadyInSet);
	EXPECT_EQ(TrackedValues(Set), TArray<int32>({3, 1, 2}));

	EXPECT_EQ(Set.Remove(FTracked(1)), 1);
	// Builds the element from the integer.
	Set.Emplace(7);
	EXPECT_EQ(TrackedValues(Set), TArray<int32>({3, 2, 7}));
	ASSERT_NE(Set.Find(FTracked(7)), nullptr);
	EXPECT_EQ(Set.Find(FTracked(7))->Get(), 7);
	EXPECT_EQ(Set.Find(FTracked(1)), nullptr);
	// The rejected duplicate, the removed element and the temporaries used for lookups must all be
	// gone.
	EXPECT_EQ(FTracked::NumLive, 3);

	for (auto It = Set.CreateIterator(); It; ++It)
	{
		if (It->Get() == 3)
		{
			It.RemoveCurrent();
		}
	}
	EXPECT_EQ(TrackedValues(Set), TArray<int32>({2, 7}));
	EXPECT_EQ(TrackedValues(Set.Array()), TArray<int32>({2, 7}));
}

TEST_F(ContainersSet, AlgebraKeepsTheLeftOperandsOrder)
{
	const TSet<int32> A = {5, 1, 4, 2};
	const TSet<int32> B = {4, 9, 5};
	EXPECT_EQ(SetInOrder(A.Union(B)), TArray<int32>({5, 1, 4, 2, 9}));
	// B lists 4 before 5, but the result follows A.
	EXPECT_EQ(SetInOrder(A.Intersect(B)), TArray<int32>({5, 4}));
	EXPECT_EQ(SetInOrder(A.Difference(B)), TArray<int32>({1, 2}));
	EXPECT_TRUE(A.Includes(TSet<int32>({1, 2})));
	EXPECT_FALSE(A.Includes(B));
	EXPECT_TRUE(A == TSet<int32>({2, 4, 1, 5}));
	EXPECT_FALSE(A == B);

	TSet<int32> C = A;
	// 1 is already present and keeps its place; only 9 and 10 are appended.
	C.Append(TArray<int32>({9, 1, 10}));
	EXPECT_EQ(SetInOrder(C), TArray<int32>({5, 1, 4, 2, 9, 10}));
	C.Empty();
	EXPECT_TRUE(C.IsEmpty());
	C.Add(3);
	C.Reset();
	EXPECT_FALSE(C.Contains(3));
}

// Each round adds 40 new values and removes the first 30 of them, so 500 survive out of 2000. The
// many removals leave gaps that must not disturb order or lookup.
TEST_F(ContainersSet, ChurnKeepsLookupsAndOrderRight)
{
	TSet<int32> Set;
	TArray<int32> Model;
	for (int32 Round = 0; Round < 50; ++Round)
	{
		for (int32 Index = 0; Index < 40; ++Index)
		{
			const int32 Value = Round * 40 + Index;
			Set.Add(Value);
			Model.Add(Value);
		}
		for (int32 Index = 0; Index < 30; ++Index)
		{
			const int32 Value = Round * 40 + Index;
			Set.Remove(Value);
			Model.Remove(Value);
		}
	}
	EXPECT_EQ(SetInOrder(Set), Model);
	for (int32 Value : Model)
	{
		ASSERT_TRUE(Set.Contains(Value));
	}
	EXPECT_FALSE(Set.Contains(0));
}
