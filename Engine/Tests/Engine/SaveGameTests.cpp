/*
 * Saves a small test object to memory and to named slots, loads it again, and checks what is
 * refused. The fixture starts an engine harness on the fixture project for each test, since slot
 * paths hang off the project's saved directory. A slot name is validated before it becomes a path,
 * and the same rule is expected of save, load, exists and delete. Damaged bytes, or bytes of a
 * class that is not a save game, must load as null.
 */
#include "SaveGameTestTypes.h"
#include "EngineTestHarness.h"

#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Containers/StringConv.h"
#include "Misc/Paths.h"
#include "Serialization/SaveGameArchive.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
class SaveGameSlots : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
	}

	// Returns null when creation or the cast fails. The values differ from the class defaults, so
	// a load that restored nothing cannot pass for a good one.
	UTestSaveGame* MakeSave() const
	{
		UTestSaveGame* Save = Cast<UTestSaveGame>(UGameplayStatics::CreateSaveGameObject(UTestSaveGame::StaticClass()));
		if (Save)
		{
			Save->PlayerName = TEXT("Ada");
			Save->Level = 7;
			Save->Scores = {1.5f, 2.5f};
		}
		return Save;
	}

	// Made anew in SetUp and destroyed with the fixture object, so it outlives the test body.
	TUniquePtr<FEngineTestHarness> Harness;
};
} // namespace

TEST_F(SaveGameSlots, RoundTripsThroughMemoryAndASlot)
{
	UTestSaveGame* Save = MakeSave();
	ASSERT_NE(Save, nullptr);

	TArray<uint8> Bytes;
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Save, Bytes));
	UTestSaveGame* FromMemory = Cast<UTestSaveGame>(UGameplayStatics::LoadGameFromMemory(Bytes));
	ASSERT_NE(FromMemory, nullptr);
	// Loading builds a new object; it does not hand back the one that was saved.
	EXPECT_NE(FromMemory, Save);
	EXPECT_EQ(FromMemory->PlayerName, TEXT("Ada"));
	EXPECT_EQ(FromMemory->Level, 7);
	EXPECT_EQ(FromMemory->Scores, (TArray<float>{1.5f, 2.5f}));

	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Save, TEXT("Slot 1"), 0));
	// Spelled out by hand instead of asking GetSaveGameSlotPath, which pins the folder and
	// extension on disk.
	const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SaveGames"), TEXT("Slot 1.sav"));
	EXPECT_TRUE(IFileManager::Get().FileExists(*Path)) << FStringToUTF8(Path);
	// A slot may hold the signed-in user's profile: only its owner reads it.
	struct stat Info;
	ASSERT_EQ(stat(FStringToUTF8(Path).c_str(), &Info), 0);
	// The mask drops the file-type bits, leaving the permissions: read and write for the owner,
	// nothing for others.
	EXPECT_EQ(Info.st_mode & 0777, 0600u);
	UTestSaveGame* FromSlot = Cast<UTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Slot 1"), 0));
	ASSERT_NE(FromSlot, nullptr);
	EXPECT_EQ(FromSlot->PlayerName, TEXT("Ada"));
	EXPECT_EQ(FromSlot->Level, 7);

	// Saving again replaces the slot rather than appending to it.
	Save->Level = 8;
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(Save, TEXT("Slot 1"), 0));
	FromSlot = Cast<UTestSaveGame>(UGameplayStatics::LoadGameFromSlot(TEXT("Slot 1"), 0));
	ASSERT_NE(FromSlot, nullptr);
	EXPECT_EQ(FromSlot->Level, 8);
}

TEST_F(SaveGameSlots, ExistsAndDelete)
{
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Profile"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Profile"), 0), nullptr);
	// Deleting a slot that is not there counts as success, since the wanted state already holds.
	EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("Profile"), 0));

	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(), TEXT("Profile"), 0));
	EXPECT_TRUE(UGameplayStatics::DoesSaveGameExist(TEXT("Profile"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Other"), 0));
	EXPECT_TRUE(UGameplayStatics::DeleteGameInSlot(TEXT("Profile"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Profile"), 0));
	EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Profile"), 0), nullptr);
}

TEST_F(SaveGameSlots, NullAndAbstractInputsAreRefused)
{
	EXPECT_EQ(UGameplayStatics::CreateSaveGameObject(nullptr), nullptr);
	// Starts with contents, so the emptiness check below shows that a refused save clears the
	// buffer.
	TArray<uint8> Bytes = {1, 2, 3};
	EXPECT_FALSE(UGameplayStatics::SaveGameToMemory(nullptr, Bytes));
	EXPECT_TRUE(Bytes.IsEmpty());
	EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(nullptr, TEXT("Empty"), 0));
	EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(TEXT("Empty"), 0));
}

TEST_F(SaveGameSlots, HostileSlotNamesNeverReachAFile)
{
	// Where "../Escaped" would land: one level above the SaveGames folder.
	const FString Outside = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Escaped.sav"));
	// Covers the empty name, dot names, both kinds of separator, absolute and drive forms, control
	// characters, a wildcard, a trailing dot and a leading space.
	const TCHAR* const Names[] = {
		TEXT(""),
		TEXT("../Escaped"),
		TEXT(".."),
		TEXT("."),
		TEXT("a/b"),
		TEXT("a\\b"),
		TEXT("/tmp/Escaped"),
		TEXT("..\\Escaped"),
		TEXT("Slot\n1"),
		TEXT("Slot\t1"),
		TEXT("Slot\x7f"),
		TEXT("\x1b[31mRed"),
		TEXT("C:Escaped"),
		TEXT("Star*"),
		TEXT("Ends with dot."),
		TEXT(" Leading space"),
	};
	for (const TCHAR* Name : Names)
	{
		SCOPED_TRACE(FStringToUTF8(FString(Name)));
		EXPECT_FALSE(UGameplayStatics::IsValidSaveSlotName(Name));
		EXPECT_TRUE(UGameplayStatics::GetSaveGameSlotPath(Name).IsEmpty());
		EXPECT_FALSE(UGameplayStatics::SaveGameToSlot(MakeSave(), Name, 0));
		EXPECT_FALSE(UGameplayStatics::DoesSaveGameExist(Name, 0));
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(Name, 0), nullptr);
		// Unlike a missing slot with a valid name, which deletes successfully, an invalid name is
		// reported as failure.
		EXPECT_FALSE(UGameplayStatics::DeleteGameInSlot(Name, 0));
	}
	EXPECT_FALSE(IFileManager::Get().FileExists(*Outside));

	// The limit is inclusive: a name of exactly this length passes and one more character fails.
	const FString Longest = FString::ChrN(UGameplayStatics::MaxSaveSlotNameLength, TEXT('a'));
	EXPECT_TRUE(UGameplayStatics::IsValidSaveSlotName(Longest));
	EXPECT_FALSE(UGameplayStatics::IsValidSaveSlotName(Longest + TEXT("a")));
	EXPECT_TRUE(UGameplayStatics::IsValidSaveSlotName(TEXT("Autosave_03 (kitchen)")));
	// Letters outside ASCII and a dot inside the name are fine; only the placement at the end was
	// refused above.
	EXPECT_TRUE(UGameplayStatics::IsValidSaveSlotName(TEXT("Küche.v2")));
}

TEST_F(SaveGameSlots, TruncatedAndForeignFilesLoadAsNull)
{
	ASSERT_TRUE(UGameplayStatics::SaveGameToSlot(MakeSave(), TEXT("Cut"), 0));
	const FString Path = UGameplayStatics::GetSaveGameSlotPath(TEXT("Cut"));
	TArray<uint8> Bytes;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Path));
	// Makes sure the loop below has real prefixes to try.
	ASSERT_GT(Bytes.Num(), 8);

	// Every cut of the file is refused, never half-read.
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		// Holds the first Length bytes. Zero gives an empty file, and the loop stops one byte
		// short of the full size because the whole file is valid.
		TArray<uint8> Cut(Bytes.GetData(), Length);
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Cut, *Path));
		EXPECT_EQ(UGameplayStatics::LoadGameFromSlot(TEXT("Cut"), 0), nullptr) << Length;
	}

	const TArray<uint8> Garbage = {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'};
	EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(Garbage), nullptr);

	// A well-formed file of a class that is no save game is refused before an object is made.
	UTestNotASaveGame* Foreign = NewObject<UTestNotASaveGame>();
	TArray<uint8> ForeignBytes;
	// Goes below UGameplayStatics, whose save functions take save games, to get intact bytes of
	// another class.
	ASSERT_TRUE(SaveObjectToBytes(Foreign, ForeignBytes));
	EXPECT_EQ(UGameplayStatics::LoadGameFromMemory(ForeignBytes), nullptr);
}
