/*
 * Pins down how FName turns text into a table index plus a number, and back again. Text goes in
 * through the constructors, GetComparisonIndex and GetNumber expose the two parts, and ToString
 * joins them. The name table is shared by the whole process and keeps the first spelling it saw,
 * so many names here carry a NameTests prefix that sets them apart from names registered
 * elsewhere. Later tests fill the table from several threads and use names as map keys.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(Name, NumberSuffixTable)
{
	struct FCase
	{
		const TCHAR* Text;
		const TCHAR* Plain;
		// One more than the written number, so Chair_0 stores 1 and stays distinct from plain
		// Chair.
		int32 InternalNumber;
	};
	// A suffix is split off where joining the parts gives back the same text. Chair_03 would come
	// back as Chair_3, so it stays whole, and _3 would leave no plain part. Big_2147483646 stores
	// 2147483647, the largest int32; the next number up has no room for the added one and stays
	// text.
	const FCase Cases[] = {
		{TEXT("Chair_3"), TEXT("Chair"), 4},
		{TEXT("Chair_0"), TEXT("Chair"), 1},
		{TEXT("Chair"), TEXT("Chair"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Chair_03"), TEXT("Chair_03"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Chair_"), TEXT("Chair_"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Chair3"), TEXT("Chair3"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("_3"), TEXT("_3"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("A_B_12"), TEXT("A_B"), 13},
		{TEXT("Big_2147483646"), TEXT("Big"), 2147483647},
		{TEXT("Big_2147483647"), TEXT("Big_2147483647"), NAME_NO_NUMBER_INTERNAL},
		{TEXT("Big_99999999999"), TEXT("Big_99999999999"), NAME_NO_NUMBER_INTERNAL},
	};
	for (const FCase& Case : Cases)
	{
		const FName Name(Case.Text);
		EXPECT_TRUE(Name.GetPlainNameString().Equals(Case.Plain)) << FStringToUTF8(FString(Case.Text)) << " -> " << FStringToUTF8(Name.GetPlainNameString());
		EXPECT_EQ(Name.GetNumber(), Case.InternalNumber) << FStringToUTF8(FString(Case.Text));
		// The text comes back as written.
		EXPECT_TRUE(Name.ToString().Equals(Case.Text)) << FStringToUTF8(Name.ToString());
	}
	EXPECT_EQ(NAME_EXTERNAL_TO_INTERNAL(3), 4);
	EXPECT_EQ(NAME_INTERNAL_TO_EXTERNAL(4), 3);
}

// Spellings that differ in ASCII case are one name, so they must hash alike too. Second prints the
// text of First because that spelling reached the table first.
TEST(Name, CaseInsensitiveIdentityKeepsFirstSpelling)
{
	const FName First(TEXT("NameTestsLivingRoom"));
	const FName Second(TEXT("NAMETESTSLIVINGROOM"));
	EXPECT_EQ(First, Second);
	EXPECT_EQ(GetTypeHash(First), GetTypeHash(Second));
	EXPECT_TRUE(Second.ToString().Equals(TEXT("NameTestsLivingRoom")));
	EXPECT_TRUE(First == TEXT("nametestslivingroom"));
	EXPECT_FALSE(First != TEXT("NameTestsLivingROOM"));
	EXPECT_TRUE(FName(TEXT("Door_2")) == TEXT("DOOR_2"));
	// Comparing with text takes the number into account: Door_2 is not Door.
	EXPECT_FALSE(FName(TEXT("Door_2")) == TEXT("Door"));
	EXPECT_NE(FName(TEXT("Door_1")), FName(TEXT("Door_2")));
	// Door is stored once for both names; the numbers 2 and 3 alone tell them apart.
	EXPECT_EQ(FName(TEXT("Door_1")).GetComparisonIndex(), FName(TEXT("Door_2")).GetComparisonIndex());
	// ASCII folding only: the Turkish dotless i is another name.
	EXPECT_NE(FName(TEXT("NameTestsHalı")), FName(TEXT("NameTestsHALI")));
}

TEST(Name, NoneAndFind)
{
	const FName Default;
	EXPECT_TRUE(Default.IsNone());
	EXPECT_EQ(Default, NAME_None);
	EXPECT_TRUE(FName(TEXT("")).IsNone());
	EXPECT_TRUE(FName(static_cast<const TCHAR*>(nullptr)).IsNone());
	EXPECT_TRUE(FName(TEXT("none")).IsNone());
	EXPECT_TRUE(Default.ToString().Equals(TEXT("None")));
	// IsNone looks at the number as well as the text, and None_2 carries 3.
	EXPECT_FALSE(FName(TEXT("None_2")).IsNone());
	// None counts as a valid name, so IsValid cannot stand in for a test against None.
	EXPECT_TRUE(Default.IsValid());

	// A failed find gives plain None and adds nothing. The next line would find the text if this
	// one had registered it, and it also shows that the suffix 5 is dropped rather than giving
	// None_5.
	EXPECT_TRUE(FName(TEXT("NameTestsNeverRegisteredAnywhere"), FNAME_Find).IsNone());
	EXPECT_TRUE(FName(TEXT("NameTestsNeverRegisteredAnywhere_5"), FNAME_Find).IsNone());
	const FName Added(TEXT("NameTestsRegistered"), FNAME_Add);
	// The suffix is split off before the lookup, so this finds the plain entry added above and
	// stores 7 as 8.
	const FName Found(TEXT("nametestsregistered_7"), FNAME_Find);
	EXPECT_FALSE(Found.IsNone());
	EXPECT_EQ(Found.GetComparisonIndex(), Added.GetComparisonIndex());
	EXPECT_EQ(Found.GetNumber(), 8);
	EXPECT_TRUE(FName(TEXT("None"), FNAME_Find).IsNone());
}

TEST(Name, ExplicitNumbersAndConversions)
{
	// The constructor takes the internal number: 5 becomes 6 here and prints as 5 again.
	const FName Numbered(TEXT("Lamp"), NAME_EXTERNAL_TO_INTERNAL(5));
	EXPECT_TRUE(Numbered.ToString().Equals(TEXT("Lamp_5")));
	EXPECT_EQ(Numbered, FName(TEXT("Lamp_5")));
	// An explicit number does not split the text.
	const FName Unsplit(TEXT("Lamp_2"), NAME_NO_NUMBER_INTERNAL);
	EXPECT_TRUE(Unsplit.GetPlainNameString().Equals(TEXT("Lamp_2")));
	// Both print as Lamp_2, but one is the entry Lamp_2 without a number and the other is Lamp
	// with number 3.
	EXPECT_NE(Unsplit, FName(TEXT("Lamp_2")));

	FName Renumbered(TEXT("Lamp"));
	Renumbered.SetNumber(NAME_EXTERNAL_TO_INTERNAL(9));
	EXPECT_TRUE(Renumbered.ToString().Equals(TEXT("Lamp_9")));
	// Copies the name with another number; 0 means no number, which leaves plain Lamp.
	EXPECT_EQ(FName(Renumbered, 0), FName(TEXT("Lamp")));

	FString Out(TEXT("stale"));
	// ToString replaces what the string held, while AppendString below keeps it and adds to the
	// end.
	Renumbered.ToString(Out);
	EXPECT_TRUE(Out.Equals(TEXT("Lamp_9")));
	Out = TEXT("Prefix.");
	Renumbered.AppendString(Out);
	EXPECT_TRUE(Out.Equals(TEXT("Prefix.Lamp_9")));
	EXPECT_TRUE(LexToString(Renumbered).Equals(TEXT("Lamp_9")));
	EXPECT_EQ(FName(FString(TEXT("Lamp_9"))), Renumbered);
	EXPECT_EQ(FName("Lamp_9"), Renumbered);
	FName Parsed;
	LexFromString(Parsed, TEXT("Lamp_9"));
	EXPECT_EQ(Parsed, Renumbered);
}

TEST(Name, OrderingLexicalAndFast)
{
	const FName Apple(TEXT("NameTestsApple"));
	const FName BananaUpper(TEXT("NameTestsBANANA"));
	const FName Apple2(TEXT("NameTestsApple_2"));
	EXPECT_TRUE(Apple.LexicalLess(BananaUpper));
	EXPECT_FALSE(BananaUpper.LexicalLess(Apple));
	// With equal text the number decides, and a name without one sorts first.
	EXPECT_TRUE(Apple.LexicalLess(Apple2));
	EXPECT_FALSE(Apple.LexicalLess(Apple));
	EXPECT_EQ(Apple.Compare(FName(TEXT("nametestsapple"))), 0);
	// FastLess is a strict weak order consistent with ==.
	EXPECT_FALSE(Apple.FastLess(Apple));
	// Exactly one direction must hold. Which one is left open, so FastLess must not be relied on
	// for alphabetical order.
	EXPECT_NE(Apple.FastLess(BananaUpper), BananaUpper.FastLess(Apple));
}

TEST(Name, TableIsThreadSafe)
{
	constexpr int32 NumThreads = 8;
	constexpr int32 NamesPerThread = 200;
	std::vector<std::thread> Threads;
	// Sized before the threads start and not resized afterwards. Each thread appends to its own
	// inner vector, so the test needs no lock.
	std::vector<std::vector<uint32>> Indices(NumThreads);
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		Threads.emplace_back([ThreadIndex, &Indices]()
							 {
			for (int32 Index = 0; Index < NamesPerThread; ++Index)
			{
				// Every thread registers the same names in different spellings.
				const FString Text = FString::Printf(ThreadIndex % 2 ? TEXT("NAMETESTSCONCURRENT%d") : TEXT("NameTestsConcurrent%d"), Index);
				Indices[ThreadIndex].push_back(FName(Text).GetComparisonIndex());
			} });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	for (int32 ThreadIndex = 1; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		// Equal index lists mean that no name was entered twice, whichever thread came first.
		EXPECT_EQ(Indices[ThreadIndex], Indices[0]);
	}
	// The thread that registered the name first decides its spelling, so either one is right.
	EXPECT_TRUE(FName(TEXT("nametestsconcurrent7")).ToString().Equals(TEXT("NameTestsConcurrent7")) || FName(TEXT("nametestsconcurrent7")).ToString().Equals(TEXT("NAMETESTSCONCURRENT7")));
}

TEST(Name, WorksAsMapKey)
{
	TMap<FName, int32> Counts;
	Counts.Add(FName(TEXT("NameTestsWall")), 1);
	// The same key in another spelling: this replaces the value 1 with 2. NameTestsWall_1 differs
	// by number and becomes the second entry.
	Counts.Add(FName(TEXT("NAMETESTSWALL")), 2);
	Counts.Add(FName(TEXT("NameTestsWall_1")), 3);
	EXPECT_EQ(Counts.Num(), 2);
	EXPECT_EQ(Counts.FindRef(FName(TEXT("nametestswall"))), 2);
}
