#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include "ContainersTestTypes.h"

namespace
{
	int32 Twice(int32 Value)
	{
		return Value * 2;
	}

	int32 CallRef(TFunctionRef<int32(int32)> Function, int32 Value)
	{
		return Function(Value);
	}

	struct FCounter
	{
		int32 Calls = 0;

		int32 Increment(int32 By)
		{
			Calls += By;
			return Calls;
		}
	};
}

using ContainersFunction = FTrackedFixture;

TEST_F(ContainersFunction, UniqueFunctionHoldsMoveOnlyCaptures)
{
	TUniquePtr<FTracked> Owned = MakeUnique<FTracked>(41);
	TUniqueFunction<int32()> Inner = [Owned = MoveTemp(Owned)]() { return Owned->Get() + 1; };
	TUniqueFunction<int32(int32)> Outer = [Inner = MoveTemp(Inner)](int32 Add) mutable { return Inner() + Add; };
	EXPECT_FALSE(Inner);
	EXPECT_EQ(Outer(10), 52);

	TUniqueFunction<int32(int32)> Moved = MoveTemp(Outer);
	EXPECT_FALSE(Outer);
	EXPECT_TRUE(Moved);
	EXPECT_EQ(Moved(0), 42);
	EXPECT_EQ(FTracked::NumLive, 1);
	Moved = nullptr;
	EXPECT_EQ(FTracked::NumLive, 0) << "the capture dies with the function";

	TUniqueFunction<void()> FromArray = [Items = TArray<TUniquePtr<FTracked>>()]() {};
	FromArray();
}

TEST_F(ContainersFunction, CopiesOfAFunctionHaveTheirOwnState)
{
	TFunction<int32()> Counter = [Count = 0]() mutable { return ++Count; };
	EXPECT_EQ(Counter(), 1);
	TFunction<int32()> Copy = Counter;
	EXPECT_EQ(Counter(), 2);
	EXPECT_EQ(Copy(), 2);
	EXPECT_EQ(Copy(), 3);
	EXPECT_EQ(Counter(), 3);

	TFunction<int32()> Tracked = [Value = FTracked(5)]() { return Value.Get(); };
	TFunction<int32()> TrackedCopy = Tracked;
	EXPECT_EQ(FTracked::NumLive, 2);
	Tracked = TrackedCopy;
	EXPECT_EQ(FTracked::NumLive, 2);
	EXPECT_EQ(Tracked(), 5);

	TUniqueFunction<int32()> FromCopyable = TrackedCopy;
	EXPECT_EQ(FromCopyable(), 5);
	TUniqueFunction<int32()> FromMoved = MoveTemp(TrackedCopy);
	EXPECT_FALSE(TrackedCopy);
	EXPECT_EQ(FromMoved(), 5);
}

TEST_F(ContainersFunction, BindsFreeFunctionsMembersAndConvertsResults)
{
	TFunction<int32(int32)> Free = &Twice;
	EXPECT_EQ(Free(4), 8);

	TFunction<int64(int32)> Widened = [](int32 Value) { return Value; };
	EXPECT_EQ(Widened(3), 3);

	TFunction<void(int32)> Discarding = &Twice;
	Discarding(1);

	FCounter Counter;
	TFunction<int32(FCounter&, int32)> Member = &FCounter::Increment;
	EXPECT_EQ(Member(Counter, 5), 5);

	TFunction<void(FString&)> Appender = [](FString& Text) { Text += TEXT("!"); };
	FString Text = TEXT("Hi");
	Appender(Text);
	EXPECT_EQ(Text, TEXT("Hi!"));

	TUniqueFunction<FTracked(FTracked)> ByValue = [](FTracked Value) { return Value; };
	EXPECT_EQ(ByValue(FTracked(8)).Get(), 8);
}

TEST_F(ContainersFunction, EmptinessIsVisibleAndNullTargetsStayEmpty)
{
	TFunction<void()> Empty;
	EXPECT_FALSE(Empty);
	EXPECT_TRUE(Empty == nullptr);
	int32 (*NullFunction)(int32) = nullptr;
	TFunction<int32(int32)> FromNull = NullFunction;
	EXPECT_FALSE(FromNull);
	TFunction<void()> FromEmpty = Empty;
	EXPECT_FALSE(FromEmpty);

	TFunction<void()> Set = [] {};
	EXPECT_TRUE(Set);
	Set.Reset();
	EXPECT_FALSE(Set.IsSet());
}

TEST(ContainersFunctionDeath, CallingAnEmptyFunctionIsACheckFailure)
{
	TFunction<void()> Empty;
	EXPECT_DEATH(Empty(), "Assertion failed");
	TUniqueFunction<int32()> EmptyUnique;
	EXPECT_DEATH(EmptyUnique(), "Assertion failed");
}

TEST_F(ContainersFunction, FunctionRefCallsWithoutOwning)
{
	int32 Total = 0;
	auto Accumulate = [&Total](int32 Value) { Total += Value; return Total; };
	EXPECT_EQ(CallRef(Accumulate, 3), 3);
	EXPECT_EQ(CallRef(Accumulate, 4), 7);
	EXPECT_EQ(CallRef(Twice, 5), 10);
	TFunction<int32(int32)> Owned = [](int32 Value) { return -Value; };
	EXPECT_EQ(CallRef(Owned, 2), -2);
	EXPECT_EQ(CallRef([](int32 Value) { return Value + 1; }, 1), 2);
}

namespace
{
	struct FNotCallable
	{
	};

	// Overloads on callable-or-not must resolve without a hard error for a type that cannot be called.
	int32 Classify(TFunction<void()>) { return 1; }
	int32 Classify(const FNotCallable&) { return 2; }
}

TEST(ContainersFunctionTraits, NonCallableTypesAreRejectedQuietly)
{
	static_assert(!std::is_constructible_v<TFunction<void()>, FNotCallable>);
	static_assert(!std::is_constructible_v<TUniqueFunction<int32(int32)>, FNotCallable>);
	static_assert(!std::is_constructible_v<TFunction<int32()>, void (*)()>);
	static_assert(std::is_constructible_v<TFunction<void()>, int32 (*)()>);
	EXPECT_EQ(Classify(FNotCallable()), 2);
	EXPECT_EQ(Classify([] {}), 1);
}
