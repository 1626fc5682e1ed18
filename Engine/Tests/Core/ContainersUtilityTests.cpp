/*
 * Exercises the small helpers that containers rest on: flag operators, hashes, value exchange, raw
 * memory, fixed arrays and variants. Each test builds its own values and shares only the two enums
 * above it, so the tests can run in any order. Misuse that must stop the process is checked with
 * death tests, which run the bad statement apart from the test process and look for the assertion
 * text.
 */
#include "CoreMinimal.h"
#include "Containers/StaticArray.h"
#include "Misc/TVariant.h"

#include <gtest/gtest.h>

namespace
{
	enum class EWallFlags : uint8
	{
		None = 0,
		HasDoor = 1 << 0,
		HasWindow = 1 << 1,
		Exterior = 1 << 2
	};
	ENUM_CLASS_FLAGS(EWallFlags)

	enum class EWide : int64
	{
		Low = 1,
		High = 1ll << 40
	};
}

TEST(ContainersUtility, EnumClassFlagsCombineAndTest)
{
	// HasDoor | Exterior is 5 and the tested mask is 3. 5 & 3 is 1, so some of the mask is present
	// but not the whole of it. The value then goes to 7, 6 and finally 2 as flags are added and
	// removed.
	EWallFlags Flags = EWallFlags::HasDoor | EWallFlags::Exterior;
	EXPECT_TRUE(EnumHasAnyFlags(Flags, EWallFlags::HasDoor | EWallFlags::HasWindow));
	EXPECT_FALSE(EnumHasAllFlags(Flags, EWallFlags::HasDoor | EWallFlags::HasWindow));
	EnumAddFlags(Flags, EWallFlags::HasWindow);
	EXPECT_TRUE(EnumHasAllFlags(Flags, EWallFlags::HasDoor | EWallFlags::HasWindow));
	EnumRemoveFlags(Flags, EWallFlags::HasDoor);
	EXPECT_FALSE(EnumHasAnyFlags(Flags, EWallFlags::HasDoor));
	Flags &= ~EWallFlags::Exterior;
	EXPECT_EQ(Flags, EWallFlags::HasWindow);
	EXPECT_TRUE(!(Flags & EWallFlags::Exterior));
	// Flags is 2 and the mask is 3. The check holds because no bit lies outside the mask; the
	// mask's other bit may be absent.
	EXPECT_TRUE(EnumOnlyContainsFlags(Flags, EWallFlags::HasWindow | EWallFlags::HasDoor));
}

TEST(ContainersUtility, HashesSeparateWhatEqualitySeparates)
{
	// Folding the two halves together with a plain xor would give 1 for both values, so the hash
	// has to mix them unevenly.
	EXPECT_NE(GetTypeHash((uint64)1), GetTypeHash((uint64)1 << 32)) << "the high half of 64-bit values counts";
	EXPECT_EQ(GetTypeHash(EWide::High), GetTypeHash((int64)EWide::High));
	// The two zeros compare equal but differ in their sign bit. Hashing the raw bits would put
	// equal keys in different buckets.
	EXPECT_EQ(GetTypeHash(0.0f), GetTypeHash(-0.0f));
	EXPECT_NE(HashCombine(1, 2), HashCombine(2, 1));
	EXPECT_NE(HashCombineFast(1, 2), HashCombineFast(2, 1));
	int32 Values[2] = {};
	EXPECT_NE(GetTypeHash(&Values[0]), GetTypeHash(&Values[1]));
	// The variadic form starts from 0 and folds from the left, so the order of the arguments
	// matters.
	EXPECT_EQ(HashCombineValues(1, 2), HashCombine(HashCombine(0, 1), 2));
}

TEST(ContainersUtility, TemplateHelpers)
{
	FString Name = TEXT("old");
	const FString Previous = Exchange(Name, FString(TEXT("new")));
	EXPECT_EQ(Previous, TEXT("old"));
	EXPECT_EQ(Name, TEXT("new"));

	FString Other = TEXT("other");
	Swap(Name, Other);
	EXPECT_EQ(Name, TEXT("other"));

	int32 Depth = 1;
	{
		TGuardValue<int32> Guard(Depth, 5);
		EXPECT_EQ(Depth, 5);
	}
	EXPECT_EQ(Depth, 1);
}

TEST(ContainersUtility, MemoryHelpersAndSmallContainers)
{
	struct FPod
	{
		int32 A;
		float B;
	};
	FPod Pod{3, 1.0f};
	FMemory::Memzero(Pod);
	EXPECT_EQ(Pod.A, 0);
	EXPECT_EQ(Pod.B, 0.0f);

	void* Aligned = FMemory::Malloc(100, 64);
	ASSERT_NE(Aligned, nullptr);
	EXPECT_EQ((UPTRINT)Aligned % 64, 0u);
	FMemory::Memset(Aligned, 7, 100);
	// Growing may move the block, so Aligned must not be used after this call and only Grown is
	// freed. Byte 99 is the last one written before the growth and shows that the old contents
	// were carried over in full.
	void* Grown = FMemory::Realloc(Aligned, 300, 64);
	ASSERT_NE(Grown, nullptr);
	EXPECT_EQ(static_cast<uint8*>(Grown)[99], 7);
	FMemory::Free(Grown);

	TEnumAsByte<EWallFlags> Stored = EWallFlags::HasWindow;
	static_assert(sizeof(Stored) == 1);
	EXPECT_EQ(Stored.GetValue(), EWallFlags::HasWindow);
	EXPECT_EQ(Stored.GetIntValue(), 2);

	// The constructor argument fills each element, giving 4 + 4 + 9 = 17 after the write. Index 3
	// is one past the end and must assert.
	TStaticArray<int32, 3> Fixed(4);
	Fixed[2] = 9;
	EXPECT_EQ(Fixed.Num(), 3);
	EXPECT_EQ(Fixed[0] + Fixed[1] + Fixed[2], 17);
	EXPECT_DEATH(Fixed[3] = 0, "Assertion failed");
}

TEST(ContainersVariant, HoldsOneAlternativeAtATime)
{
	// A default-constructed variant holds its first alternative, here the empty state. GetIndex
	// and IndexOfType count positions in this type list from 0.
	TVariant<FEmptyVariantState, int32, FString> Variant;
	EXPECT_TRUE(Variant.IsType<FEmptyVariantState>());
	Variant.Set<FString>(TEXT("oak"));
	EXPECT_TRUE(Variant.IsType<FString>());
	EXPECT_EQ(Variant.Get<FString>(), TEXT("oak"));
	EXPECT_EQ(Variant.TryGet<int32>(), nullptr);
	Variant.Emplace<int32>(4);
	ASSERT_NE(Variant.TryGet<int32>(), nullptr);
	EXPECT_EQ(*Variant.TryGet<int32>(), 4);
	EXPECT_EQ(Variant.GetIndex(), (SIZE_T)1);
	EXPECT_EQ((TVariant<FEmptyVariantState, int32, FString>::IndexOfType<FString>()), (SIZE_T)2);

	const int32 Doubled = Visit([](const auto& Value) -> int32
	{
		// The lambda is instantiated for each alternative. The discarded branch is not compiled
		// for the other types, which matters because Value * 2 has no meaning for the empty state.
		if constexpr (std::is_same_v<std::decay_t<decltype(Value)>, int32>)
		{
			return Value * 2;
		}
		else
		{
			return -1;
		}
	}, Variant);
	EXPECT_EQ(Doubled, 8);

	TVariant<int32, FString> InPlace(TInPlaceType<FString>(), TEXT("x"));
	EXPECT_EQ(InPlace.Get<FString>(), TEXT("x"));
	// Get on the wrong alternative asserts, whereas TryGet answers with null.
	EXPECT_DEATH(InPlace.Get<int32>(), "Assertion failed");
}
