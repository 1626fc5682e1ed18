/*
 * Checks how collision channels and profiles are read from config text and how a component applies
 * them. The fixture loads a small project setup into its own UCollisionProfile, and tests query it
 * or load other lines over it. LoadFromLines returns the number of lines it could not use, and the
 * engine's own profiles stay present whatever the text holds. One test uses the global profiles
 * instead, to see when a component keeps its profile name and when it becomes custom.
 */
#include "CoreMinimal.h"
#include "CollisionTestTypes.h"
#include "Engine/CollisionProfile.h"
#include "../Core/LogCaptureTestHelpers.h"
#include "../Core/TextMutationTestHelpers.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Gives three game channels a name and an Ignore default. Channels 2 and 4 are left out, and the
// tests rely on channel 4 being unconfigured.
const TArray<FString> ProjectChannels = {
	TEXT("(Channel=ECC_GameTraceChannel1,DefaultResponse=ECR_Ignore,bTraceType=True,bStaticObject=False,Name=\"Cutter\")"),
	TEXT("(Channel=ECC_GameTraceChannel3,DefaultResponse=ECR_Ignore,bTraceType=True,bStaticObject=False,Name=\"MaterialPick\")"),
	TEXT("(Channel=ECC_GameTraceChannel5,DefaultResponse=ECR_Ignore,bTraceType=False,bStaticObject=True,Name=\"LightSurface\")"),
};
// These lines refer to channels by the names given in ProjectChannels, so renaming a channel there
// means changing it here too.
const TArray<FString> ProjectProfiles = {
	TEXT("(Name=\"Wall\",CollisionEnabled=QueryAndPhysics,ObjectTypeName=\"LightSurface\",CustomResponses=((Channel=\"MaterialPick\",Response=ECR_Block)),HelpMessage=\"Walls\")"),
	TEXT("(Name=\"Placeable\",CollisionEnabled=QueryOnly,ObjectTypeName=\"WorldDynamic\",CustomResponses=((Channel=\"Camera\",Response=ECR_Ignore),(Channel=\"Cutter\",Response=ECR_Overlap)))"),
};

// Loads the project lines into a fresh object before each test, so reloading in one test cannot
// disturb another or the global profiles.
class FCollisionProfileTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Profiles = NewObject<UCollisionProfile>();
		ASSERT_EQ(Profiles->LoadFromLines(ProjectChannels, ProjectProfiles), 0);
	}

	UCollisionProfile* Profiles = nullptr;
};
} // namespace

// Shows the order in which a response is settled: the profile's own entry, then the channel's
// configured default, then Block.
TEST_F(FCollisionProfileTest, ProjectProfileTakesChannelDefaultsAndItsOwnResponses)
{
	FCollisionResponseTemplate Wall;
	// Looked up in lower case on purpose: FName compares without regard to case.
	ASSERT_TRUE(Profiles->GetProfileTemplate(FName(TEXT("wall")), Wall));
	EXPECT_EQ(Wall.CollisionEnabled, ECollisionEnabled::QueryAndPhysics);
	EXPECT_EQ(Wall.ObjectType, ECC_GameTraceChannel5);
	EXPECT_EQ(Wall.HelpMessage, TEXT("Walls"));
	// Engine channels default to Block, game channels to their configured default unless the profile says.
	EXPECT_EQ(Wall.ResponseToChannels.GetResponse(ECC_Visibility), ECR_Block);
	// Channel 1 keeps its configured Ignore because the profile does not mention it. Channel 3 has
	// the same default, but the profile's own Block wins. Channel 4 is not configured and falls
	// back to Block.
	EXPECT_EQ(Wall.ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Ignore);
	EXPECT_EQ(Wall.ResponseToChannels.GetResponse(ECC_GameTraceChannel3), ECR_Block);
	EXPECT_EQ(Wall.ResponseToChannels.GetResponse(ECC_GameTraceChannel4), ECR_Block);

	FCollisionResponseTemplate Placeable;
	ASSERT_TRUE(Profiles->GetProfileTemplate(FName(TEXT("Placeable")), Placeable));
	EXPECT_EQ(Placeable.ObjectType, ECC_WorldDynamic);
	EXPECT_EQ(Placeable.ResponseToChannels.GetResponse(ECC_Camera), ECR_Ignore);
	EXPECT_EQ(Placeable.ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Overlap);
}

TEST_F(FCollisionProfileTest, EngineProfilesAndChannelNamesAreAlwaysThere)
{
	FCollisionResponseTemplate NoCollision;
	ASSERT_TRUE(Profiles->GetProfileTemplate(UCollisionProfile::NoCollision_ProfileName, NoCollision));
	EXPECT_EQ(NoCollision.CollisionEnabled, ECollisionEnabled::NoCollision);
	EXPECT_EQ(NoCollision.ResponseToChannels.GetResponse(ECC_Visibility), ECR_Ignore);
	EXPECT_TRUE(Profiles->FindProfile(UCollisionProfile::BlockAll_ProfileName));
	// The custom name marks a component whose settings match no profile by name, so there is no
	// such profile to find.
	EXPECT_FALSE(Profiles->FindProfile(UCollisionProfile::CustomCollisionProfileName));

	EXPECT_EQ(Profiles->ReturnContainerIndexFromChannelName(FName(TEXT("Visibility"))), (int32)ECC_Visibility);
	EXPECT_EQ(Profiles->ReturnContainerIndexFromChannelName(FName(TEXT("cutter"))), (int32)ECC_GameTraceChannel1);
	EXPECT_EQ(Profiles->ReturnContainerIndexFromChannelName(FName(TEXT("NoSuchChannel"))), INDEX_NONE);
	EXPECT_EQ(Profiles->ReturnChannelNameFromContainerIndex(ECC_GameTraceChannel3), FName(TEXT("MaterialPick")));
	// A game channel without a config line has no name, so the lookup gives None.
	EXPECT_EQ(Profiles->ReturnChannelNameFromContainerIndex(ECC_GameTraceChannel9), NAME_None);
}

// Reloads over the fixture's setup with lines that are broken in different ways. A bad line costs
// only itself: the valid one among them is still read.
TEST_F(FCollisionProfileTest, MalformedLinesAreSkippedAndCounted)
{
	FTestLogCapture Capture;
	const TArray<FString> BadProfiles = {
		TEXT(""),
		TEXT("Name=\"NoParens\""),
		TEXT("(Name=\"Unclosed\",CustomResponses=((Channel=\"Visibility\",Response=ECR_Block)"),
		TEXT("(Name=\"BadEnabled\",CollisionEnabled=Sometimes)"),
		TEXT("(Name=\"BadType\",ObjectTypeName=\"NotAChannel\")"),
		TEXT("(Name=\"BadResponse\",CustomResponses=((Channel=\"Visibility\",Response=ECR_Maybe)))"),
		TEXT("(Name=\"Deep\",CustomResponses=((((((Channel=\"Visibility\")))))))"),
		TEXT("(CollisionEnabled=QueryOnly)"),
		TEXT("(Name=\"Quote\\\"Escaped\",CollisionEnabled=QueryOnly)"),
	};
	const TArray<FString> BadChannels = {
		TEXT("(Channel=ECC_Visibility,Name=\"EngineChannel\")"),
		TEXT("(Channel=ECC_GameTraceChannel19,Name=\"OutOfRange\")"),
		TEXT("(Channel=ECC_GameTraceChannel2)"),
	};
	// Of the nine profile lines only the last is valid, its name holding an escaped quote, so the
	// result is 8 + 3 = 11. The channel lines fail for naming an engine channel, a number past the
	// game channels, and no name at all.
	EXPECT_EQ(Profiles->LoadFromLines(BadChannels, BadProfiles), BadProfiles.Num() - 1 + BadChannels.Num());
	EXPECT_TRUE(Profiles->FindProfile(FName(TEXT("Quote\"Escaped"))));
	// A load replaces the earlier project profiles rather than adding to them.
	EXPECT_FALSE(Profiles->FindProfile(FName(TEXT("Wall"))));
	EXPECT_TRUE(Profiles->FindProfile(UCollisionProfile::NoCollision_ProfileName));
}

// The profile name is kept as long as the settings still match it. The first edit that really
// changes a value turns the name into the custom one.
TEST(CollisionSettings, ProfileSetsEverythingAndHandEditsMakeItCustom)
{
	UCollisionProfile* Global = UCollisionProfile::Get();
	UTestTriangleMeshComponent* Component = NewObject<UTestTriangleMeshComponent>();
	Component->SetCollisionProfileName(UCollisionProfile::OverlapAllDynamic_ProfileName);
	EXPECT_EQ(Component->GetCollisionProfileName(), UCollisionProfile::OverlapAllDynamic_ProfileName);
	EXPECT_EQ(Component->GetCollisionEnabled(), ECollisionEnabled::QueryOnly);
	EXPECT_EQ(Component->GetCollisionObjectType(), ECC_WorldDynamic);
	EXPECT_EQ(Component->GetCollisionResponseToChannel(ECC_Visibility), ECR_Overlap);

	// Setting what is already there keeps the profile's name.
	Component->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	Component->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
	EXPECT_EQ(Component->GetCollisionProfileName(), UCollisionProfile::OverlapAllDynamic_ProfileName);

	// The profile had Overlap here, so this is a real change, unlike the two calls above.
	Component->SetCollisionResponseToChannel(ECC_Camera, ECR_Block);
	EXPECT_EQ(Component->GetCollisionProfileName(), UCollisionProfile::CustomCollisionProfileName);
	// Naming a profile leaves the custom state again and replaces the settings. Enabling collision
	// by hand then makes it custom once more.
	Component->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	EXPECT_FALSE(Component->IsCollisionEnabled());
	Component->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	EXPECT_EQ(Component->GetCollisionProfileName(), UCollisionProfile::CustomCollisionProfileName);

	// An unknown profile changes nothing.
	FTestLogCapture Capture;
	Component->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName);
	// Applied over BlockAll, so the checks can tell that both the name and the responses were left
	// alone.
	Component->SetCollisionProfileName(FName(TEXT("NoSuchProfile")));
	EXPECT_EQ(Component->GetCollisionProfileName(), UCollisionProfile::BlockAll_ProfileName);
	EXPECT_EQ(Component->GetCollisionResponseToChannel(ECC_Visibility), ECR_Block);
	EXPECT_TRUE(Global->FindProfile(UCollisionProfile::BlockAll_ProfileName));
}

// Feeds randomly damaged versions of the valid lines to the parser and checks only what must hold
// for any text, since the exact result differs by round.
TEST_F(FCollisionProfileTest, MutatedConfigTextNeverCrashesAndEveryLineIsReadOrCounted)
{
	FTestLogCapture Capture;
	// Made of the format's own punctuation and pieces of its keywords, so that damaged lines stay
	// close to valid ones and get further into the parser than random bytes would.
	const TCHAR Alphabet[] = TEXT("()=,\"\\ ECR_BlockNameChannel0123456789");
	// A fixed seed repeats the same sequence on every run, so a failing round can be reproduced.
	FRandomStream Random(20261221);
	for (int32 Round = 0; Round < 400; ++Round)
	{
		// Copied anew each round, so damage does not build up until nothing in the text is
		// readable.
		TArray<FString> Channels = ProjectChannels;
		TArray<FString> Lines = ProjectProfiles;
		for (FString& Line : Channels)
		{
			MutateText(Line, Random, Random.RandRange(0, 6), Alphabet);
		}
		for (FString& Line : Lines)
		{
			MutateText(Line, Random, Random.RandRange(0, 6), Alphabet);
		}
		const int32 Failures = Profiles->LoadFromLines(Channels, Lines);
		ASSERT_GE(Failures, 0);
		// A line counts as failed at most once, so with three channels and two profiles the result
		// lies between 0 and 5.
		ASSERT_LE(Failures, Channels.Num() + Lines.Num());
		// The engine's own profiles survive whatever the project text holds.
		ASSERT_NE(Profiles->FindProfile(UCollisionProfile::BlockAll_ProfileName), nullptr);
		// The same object is reloaded 400 times, so this limit of 5 + 2 = 7 also catches profiles
		// left behind by earlier rounds.
		ASSERT_LE(Profiles->GetNumOfProfiles(), 5 + Lines.Num());
	}
}
