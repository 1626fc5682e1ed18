/*
 * Runs the project subsystem on a real editing map and checks what it writes to and reads from the
 * user's folders: level saves, metadata and the working copy. Most tests register or spawn
 * objects, have the level serialised, and compare the records with what went in or with what is
 * read back from bytes or a file. Loading is also fed cut, changed, foreign and oversized files,
 * which have to be refused with a message. The last two tests belong together: one starts the test
 * program again as a child that saves without pause, kills it at a random moment and loads what is
 * left on disk.
 */
#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/NicheGLTFActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Actors/SaveData/NicheGLTFSaveData.h"
#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/SpotLightActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Framework/Application/SlateApplication.h"
#include "Managers/GroupSaveData.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/MeasurementSaveData.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ProjectsTestSupport.h"
#include "Serialization/SaveGameArchive.h"
#include "Web/HVAuthSubsystem.h"

#include <fcntl.h>
#include <random>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare environ; the kill test copies it for its child.
extern char** environ;

namespace
{
/**
 * The editing map of the project's own content with a Slate application (made first, shut down last) and user 42
 * signed in as far as the folders are concerned.
 */
class FProjectFilesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("L_FloorPlan");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		// A failed assertion here ends SetUp and skips the test body, but gtest still runs
		// TearDown, which therefore has to cope with an unset Harness.
		ASSERT_TRUE(Harness->IsReady());
		Projects = Harness->GetGameInstanceSubsystem<UHVProjectSubsystem>();
		ASSERT_NE(Projects, nullptr);
		ASSERT_NE(Projects->Auth, nullptr);
		ASSERT_NE(ProjectsTest::Controller(*Harness), nullptr);
		// No sign-in request is made: the folders depend on this number alone, which is why 42
		// stands in the expected paths.
		Projects->Auth->UserId = 42;
	}

	void TearDown() override
	{
		// The strong pointers are released while the engine that owns their objects still exists;
		// the harness goes next and Slate last, the reverse of SetUp.
		Keep.Empty();
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	static FString SavedPath(const FString& Relative) { return FPaths::Combine(FPaths::ProjectSavedDir(), Relative); }

	UProjectsTestSaveable* Register(ESaveableActorType Kind, const FString& Id, const FInstancedStruct& Record = FInstancedStruct())
	{
		return ProjectsTest::Register(*Harness, Keep, Kind, Id, Record);
	}

	static FInstancedStruct WallRecord(const FString& Id, float Thickness)
	{
		FWallSaveData Wall;
		Wall.InstanceUniqueId = Id;
		Wall.Thickness = Thickness;
		// Make copies the wall into the returned struct, so the local may go out of scope.
		return FInstancedStruct::Make(Wall);
	}

	/** A small design: two walls, a measuring line and an ambiance. */
	void RegisterSmallDesign()
	{
		// KilledSavesAlwaysLeaveALoadableWorkingCopy counts on these numbers: at least two walls
		// and exactly one measuring line.
		Register(ESaveableActorType::Wall, TEXT("W1"), WallRecord(TEXT("W1"), 12.0f));
		Register(ESaveableActorType::Wall, TEXT("W2"), WallRecord(TEXT("W2"), 24.0f));
		FMeasurementSaveData Line;
		Line.InstanceUniqueId = TEXT("M1");
		Line.EndPosition = FVector2D(300, 0);
		Register(ESaveableActorType::MeasurementTool, TEXT("M1"), FInstancedStruct::Make(Line));
		FAmbianceSaveData Ambiance;
		Ambiance.TimeOfDay = 900.0f;
		Register(ESaveableActorType::Ambiance, TEXT("Ambiance"), FInstancedStruct::Make(Ambiance));
	}

	UHVLevelSaveGame* Serialize(TMap<FString, int32>& Usages)
	{
		UHVLevelSaveGame* SaveGame = Projects->SerializeLevel(Usages);
		if (SaveGame)
		{
			// A strong pointer keeps garbage collection from freeing the save game while a test
			// still reads it. A null result is passed on for the caller to check.
			Keep.Emplace(SaveGame);
		}
		return SaveGame;
	}

	/** Every array and the ambiance of two save games hold equal records. */
	static void ExpectSameRecords(const UHVLevelSaveGame& Actual, const UHVLevelSaveGame& Expected)
	{
		EXPECT_EQ(Actual.UserId, Expected.UserId);
		// Pairs a name for the failure message with a pointer to the member, so one loop can
		// compare all the arrays. An array missing from this table would go uncompared.
		const TPair<const TCHAR*, TArray<FInstancedStruct> UHVLevelSaveGame::*> Arrays[] = {
			{TEXT("SavedActors"), &UHVLevelSaveGame::SavedActors},
			{TEXT("SavedWalls"), &UHVLevelSaveGame::SavedWalls},
			{TEXT("SavedArchWalls"), &UHVLevelSaveGame::SavedArchWalls},
			{TEXT("SavedBeams"), &UHVLevelSaveGame::SavedBeams},
			{TEXT("SavedWallPlaceables"), &UHVLevelSaveGame::SavedWallPlaceables},
			{TEXT("SavedRooms"), &UHVLevelSaveGame::SavedRooms},
			{TEXT("SavedRectLights"), &UHVLevelSaveGame::SavedRectLights},
			{TEXT("SavedSpotLights"), &UHVLevelSaveGame::SavedSpotLights},
			{TEXT("SavedPointLights"), &UHVLevelSaveGame::SavedPointLights},
			{TEXT("SavedMeasurements"), &UHVLevelSaveGame::SavedMeasurements},
			{TEXT("SavedCameraPositions"), &UHVLevelSaveGame::SavedCameraPositions},
			{TEXT("SavedStairs"), &UHVLevelSaveGame::SavedStairs},
			{TEXT("SavedNiches"), &UHVLevelSaveGame::SavedNiches},
			{TEXT("SavedGroups"), &UHVLevelSaveGame::SavedGroups},
		};
		for (const auto& Array : Arrays)
		{
			// Arrays are equal only with the same count and order, and two instanced structs only
			// with the same struct type and values.
			EXPECT_TRUE(Actual.*Array.Value == Expected.*Array.Value) << FStringToUTF8(Array.Key);
		}
		EXPECT_TRUE(Actual.SavedAmbianceData == Expected.SavedAmbianceData);
	}

	TUniquePtr<FEngineTestHarness> Harness;
	// Belongs to the game instance inside Harness, so it is valid only until Harness is reset.
	UHVProjectSubsystem* Projects = nullptr;
	// Objects made by a test that nothing else may refer to; emptied first in TearDown.
	TArray<TStrongObjectPtr<UObject>> Keep;
};

/** A sparse file of Size bytes: as large as asked without the disk paying for it. */
bool MakeSparseFile(const FString& Path, int64 Size)
{
	// open makes the file but not the folders above it.
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	// O_TRUNC drops whatever an earlier step left at this path, so the new file has no data blocks
	// of its own.
	const int Fd = open(FStringToUTF8(Path).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (Fd < 0)
	{
		return false;
	}
	// Growing an empty file this way sets its length without writing data; the gap reads as zeros.
	const bool bSized = ftruncate(Fd, off_t(Size)) == 0;
	close(Fd);
	return bSized;
}
} // namespace

TEST_F(FProjectFilesTest, FoldersBelongToTheSignedInUserAndOnlyProjectFoldersAreMade)
{
	struct FCase
	{
		int32 ProjectId;
		bool bPurchased;
		const TCHAR* Expected;
	};
	// Only positive ids name a project. For 0 and -1 an empty path is expected, and the purchased
	// flag makes no difference to that.
	const FCase Cases[] = {
		{7, true, TEXT("SaveGames/42/Purchased/7")},
		{7, false, TEXT("SaveGames/42/7")},
		{0, false, nullptr},
		{-1, true, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		const FString Folder = Projects->GetProjectSaveFolder(Case.ProjectId, Case.bPurchased);
		if (Case.Expected)
		{
			EXPECT_FSTR(Folder, SavedPath(Case.Expected));
			// The getter has a side effect: a valid id leaves its folder on disk.
			EXPECT_TRUE(IFileManager::Get().DirectoryExists(*Folder)) << Case.ProjectId;
		}
		else
		{
			EXPECT_TRUE(Folder.IsEmpty()) << Case.ProjectId;
		}
	}
	EXPECT_FSTR(Projects->GetDirtySaveFolder(), SavedPath(TEXT("SaveGames/42/dirty")));
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*SavedPath(TEXT("SaveGames/42/dirty")))) << "the working copy's folder is made by its first write";
	EXPECT_FSTR(Projects->GetUserSavedProjects(), SavedPath(TEXT("SaveGames/42")));

	// The calls above made folders, so they are removed first; otherwise the last check could not
	// tell whether the signed-out calls made any.
	IFileManager::Get().DeleteDirectory(*SavedPath(TEXT("SaveGames")), false, true);
	// -1 stands for nobody signed in.
	Projects->Auth->UserId = -1;
	EXPECT_TRUE(Projects->GetProjectSaveFolder(7, false).IsEmpty());
	EXPECT_TRUE(Projects->GetUserSavedProjects().IsEmpty());
	EXPECT_TRUE(Projects->GetDirtySaveFolder().IsEmpty());
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*SavedPath(TEXT("SaveGames")))) << "nothing is made for nobody";
}

TEST_F(FProjectFilesTest, AnEmptyProjectNameShowsAsUntitled)
{
	UProjectsTestListener* Listener = NewObject<UProjectsTestListener>();
	// A dynamic delegate holds its listener only weakly, so without this the listener could be
	// collected and the names lost.
	Keep.Emplace(Listener);
	Projects->OnProjectNameChanged.AddDynamic(Listener, &UProjectsTestListener::HandleName);
	// A name passed in wins, then the name of the open project, and only then Untitled. The same
	// two calls at the end show the middle step once Kitchen is open.
	EXPECT_FSTR(Projects->DetermineProjectName(FString()), TEXT("Untitled"));
	EXPECT_FSTR(Projects->DetermineProjectName(TEXT("Hall")), TEXT("Hall"));

	FServerProjectData Data;
	Projects->SetProjectInfo(Data, true, false);
	FServerProjectData Kitchen;
	Kitchen.id = 12;
	Kitchen.name = TEXT("Kitchen");
	Kitchen.description = TEXT("Oak");
	Kitchen.updatedAt = TEXT("2026-01-01T00:00:00Z");
	// The second argument shows up in bStartEmptyOnLoad and the third in bIsPurchasedProject. Both
	// are the opposite of the call before, so a value left over from it would be noticed.
	Projects->SetProjectInfo(Kitchen, false, true);
	// One broadcast for each SetProjectInfo, carrying the name as shown rather than the empty
	// string; DetermineProjectName broadcasts nothing.
	EXPECT_EQ(Listener->Names, TArray<FString>({TEXT("Untitled"), TEXT("Kitchen")}));
	EXPECT_EQ(Projects->CurrentLevelId, 12);
	EXPECT_FSTR(Projects->CurrentProjectDescription, TEXT("Oak"));
	EXPECT_TRUE(Projects->bIsPurchasedProject);
	EXPECT_FALSE(Projects->bStartEmptyOnLoad);
	EXPECT_FSTR(Projects->DetermineProjectName(FString()), TEXT("Kitchen"));
	EXPECT_FSTR(Projects->DetermineProjectName(TEXT("Hall")), TEXT("Hall"));
}

TEST_F(FProjectFilesTest, CatalogModelsAreCountedAndLocalModelsAreNot)
{
	ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, TEXT("101")), nullptr);
	ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, TEXT("101")), nullptr);
	ASSERT_NE(ProjectsTest::SpawnSaveable<AWallPlaceableActor>(*Harness, TEXT("202")), nullptr);
	// The three spellings show that the local prefix is matched without regard to case.
	for (const TCHAR* LocalId : {TEXT("LOCAL_0123456789ABCDEF0123456789ABCDEF"), TEXT("local_1"), TEXT("LoCaL_2")})
	{
		ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, LocalId), nullptr);
	}
	TMap<FString, int32> Usages;
	UHVLevelSaveGame* SaveGame = Serialize(Usages);
	ASSERT_NE(SaveGame, nullptr);
	// Usages has one entry per model id, not per object: 101 is there once with a count of 2, and
	// 202 with a count of 1.
	EXPECT_EQ(Usages.Num(), 2);
	EXPECT_EQ(Usages.FindRef(TEXT("101")), 2);
	EXPECT_EQ(Usages.FindRef(TEXT("202")), 1);
	// Two objects of model 101 and three local ones.
	EXPECT_EQ(SaveGame->SavedActors.Num(), 5) << "local models are saved, only not counted";
	EXPECT_EQ(SaveGame->SavedWallPlaceables.Num(), 1);
	EXPECT_EQ(SaveGame->UserId, 42);
}

TEST_F(FProjectFilesTest, AnOpeningStillFollowingThePointerIsNoPartOfTheSavedDesign)
{
	AWallPlaceableActor* Placed = ProjectsTest::SpawnSaveable<AWallPlaceableActor>(*Harness, TEXT("202"));
	AWallPlaceableActor* Following = ProjectsTest::SpawnSaveable<AWallPlaceableActor>(*Harness, TEXT("303"));
	ASSERT_NE(Placed, nullptr);
	ASSERT_NE(Following, nullptr);
	AHVPlayerController* Controller = ProjectsTest::Controller(*Harness);
	ASSERT_NE(Controller->PlaceableWidgetClass.Get(), nullptr);
	for (AWallPlaceableActor* Opening : {Placed, Following})
	{
		UGUIPlaceable* Widget = CreateWidget<UGUIPlaceable>(Controller, Controller->PlaceableWidgetClass.Get());
		ASSERT_NE(Widget, nullptr);
		// The link is set in both directions by hand, since the widget is made here and not by the
		// placing tool.
		Widget->PlaceableActor = Opening;
		Opening->GUIPlaceable = Widget;
	}
	// The tool's copy is registered as soon as it has an id, long before a click puts it on a wall.
	Placed->GUIPlaceable->bIsPlacing = false;
	// Nothing above touches this widget's flag, so the test relies on a new widget counting as
	// still being placed. The next check makes sure the opening is registered, so that it is left
	// out for its state and not because the walk can't find it.
	ASSERT_TRUE(Following->IsBeingPlaced());
	ASSERT_NE(Controller->FindActorById(Following->GetInstanceUniqueId()).GetObject(), nullptr);

	// The working copy and the web save both take the design from the level's serialisation.
	Projects->SaveProjectLocally();
	UHVLevelSaveGame* WorkingCopy = nullptr;
	FText Message;
	ASSERT_EQ(UHVProjectSubsystem::LoadLevelSaveFile(SavedPath(TEXT("SaveGames/42/dirty/zel.sav")), WorkingCopy, Message), EProjectFileStatus::Loaded);
	Keep.Emplace(WorkingCopy);
	TMap<FString, int32> Usages;
	UHVLevelSaveGame* Sent = Serialize(Usages);
	ASSERT_NE(Sent, nullptr);
	// The casts give both entries the same const pointer type, without which the list's type could
	// not be deduced.
	for (const UHVLevelSaveGame* SaveGame : {static_cast<const UHVLevelSaveGame*>(WorkingCopy), static_cast<const UHVLevelSaveGame*>(Sent)})
	{
		ASSERT_EQ(SaveGame->SavedWallPlaceables.Num(), 1);
		// The id is checked as well as the count, since one record could also be the wrong
		// opening.
		EXPECT_FSTR(SaveGame->SavedWallPlaceables[0].Get<FWallPlaceableSaveData>().InstanceUniqueId, Placed->GetInstanceUniqueId());
	}
	EXPECT_EQ(Usages.FindRef(TEXT("202")), 1);
	EXPECT_FALSE(Usages.Contains(TEXT("303"))) << "a model not in the design is not counted";

	// Once a click has placed it, it is saved like any other opening.
	Following->GUIPlaceable->bIsPlacing = false;
	// Emptied so that the count below comes from this pass alone.
	Usages.Reset();
	Sent = Serialize(Usages);
	ASSERT_NE(Sent, nullptr);
	EXPECT_EQ(Sent->SavedWallPlaceables.Num(), 2);
	EXPECT_EQ(Usages.FindRef(TEXT("303")), 1);
}

TEST_F(FProjectFilesTest, EachKindLandsInItsOwnArrayInTheOrderOfTheWalk)
{
	// It carries a valid wall record, so it would be visible among the walls if its kind were
	// ignored.
	UProjectsTestSaveable* Skipped = Register(ESaveableActorType::None, TEXT("N"), WallRecord(TEXT("N"), 1.0f));
	Register(ESaveableActorType::Wall, TEXT("W1"), WallRecord(TEXT("W1"), 10.0f));
	Register(ESaveableActorType::Wall, TEXT("W2"), WallRecord(TEXT("W2"), 20.0f));
	FAmbianceSaveData First;
	First.TimeOfDay = 800.0f;
	FAmbianceSaveData Last;
	Last.TimeOfDay = 1900.0f;
	// Ambiance has a single slot in the save game instead of an array, so two of them show which
	// one is kept: 800 is walked first and 1900 replaces it.
	Register(ESaveableActorType::Ambiance, TEXT("A1"), FInstancedStruct::Make(First));
	Register(ESaveableActorType::Ambiance, TEXT("A2"), FInstancedStruct::Make(Last));
	FGroupSaveData GroupRecord;
	GroupRecord.MemberUniqueIds = {TEXT("W1"), TEXT("W2")};
	Register(ESaveableActorType::Group, TEXT("G"), FInstancedStruct::Make(GroupRecord));
	ASSERT_NE(ProjectsTest::SpawnSaveable<ARectLightActor>(*Harness), nullptr);
	ASSERT_NE(ProjectsTest::SpawnSaveable<ASpotLightActor>(*Harness), nullptr);
	ASSERT_NE(ProjectsTest::SpawnSaveable<APointLightActor>(*Harness), nullptr);
	// A light of none of the three classes above must not raise their counts, nor end up among the
	// models in SavedActors.
	ASSERT_NE(ProjectsTest::SpawnSaveable<AProjectsTestOtherLight>(*Harness), nullptr);

	TMap<FString, int32> Usages;
	UHVLevelSaveGame* SaveGame = Serialize(Usages);
	ASSERT_NE(SaveGame, nullptr);
	ASSERT_EQ(SaveGame->SavedWalls.Num(), 2);
	// Thickness tells the walls apart: 10 before 20 is the order in which they were registered.
	EXPECT_EQ(SaveGame->SavedWalls[0].Get<FWallSaveData>().Thickness, 10.0f);
	EXPECT_EQ(SaveGame->SavedWalls[1].Get<FWallSaveData>().Thickness, 20.0f);
	EXPECT_EQ(SaveGame->SavedAmbianceData.Get<FAmbianceSaveData>().TimeOfDay, 1900.0f) << "the last ambiance wins";
	EXPECT_EQ(SaveGame->SavedRectLights.Num(), 1);
	EXPECT_EQ(SaveGame->SavedSpotLights.Num(), 1);
	EXPECT_EQ(SaveGame->SavedPointLights.Num(), 1);
	EXPECT_EQ(Skipped->Asked, 0) << "an object of no kind is not asked for its record";
	ASSERT_EQ(SaveGame->SavedGroups.Num(), 1);
	EXPECT_EQ(SaveGame->SavedGroups[0].Get<FGroupSaveData>().MemberUniqueIds, GroupRecord.MemberUniqueIds);
	EXPECT_TRUE(SaveGame->SavedActors.IsEmpty());
	EXPECT_TRUE(SaveGame->SavedNiches.IsEmpty());
	EXPECT_TRUE(Usages.IsEmpty());
}

TEST_F(FProjectFilesTest, ALevelWithNothingSaveableGivesEmptyArrays)
{
	// The toolbar's ambiance panel is the editing map's one saveable object from the start.
	ProjectsTest::Controller(*Harness)->UnregisterActor(TEXT("Ambiance"));
	TMap<FString, int32> Usages;
	UHVLevelSaveGame* SaveGame = Serialize(Usages);
	ASSERT_NE(SaveGame, nullptr);
	UHVLevelSaveGame* Fresh = NewObject<UHVLevelSaveGame>();
	Keep.Emplace(Fresh);
	// ExpectSameRecords compares the user too, and a save made by the subsystem carries the
	// signed-in one.
	Fresh->UserId = 42;
	ExpectSameRecords(*SaveGame, *Fresh);
	EXPECT_FALSE(SaveGame->SavedAmbianceData.IsValid());
}

TEST_F(FProjectFilesTest, ANicheIsSavedCountedAndReadBack)
{
	const FTransform Place(FRotator(0, 90, 0), FVector(120, -40, 30));
	ANicheGLTFActor* Niche = ProjectsTest::SpawnSaveable<ANicheGLTFActor>(*Harness, TEXT("303"), Place);
	ASSERT_NE(Niche, nullptr);
	TMap<FString, int32> Usages;
	UHVLevelSaveGame* SaveGame = Serialize(Usages);
	ASSERT_NE(SaveGame, nullptr);
	ASSERT_EQ(SaveGame->SavedNiches.Num(), 1);
	// GetPtr gives null for a record of another type, so a misfiled record fails the next
	// assertion instead of stopping the program.
	const FNicheGLTFSaveData* Record = SaveGame->SavedNiches[0].GetPtr<FNicheGLTFSaveData>();
	ASSERT_NE(Record, nullptr);
	EXPECT_FSTR(Record->ModelId, TEXT("303"));
	EXPECT_FSTR(Record->InstanceUniqueId, Niche->GetInstanceUniqueId());
	EXPECT_EQ(Usages.FindRef(TEXT("303")), 1);

	FText Message;
	// The bytes are read from memory; the name is only there for the message.
	UHVLevelSaveGame* Read = UHVProjectSubsystem::LoadLevelSaveGame(ProjectsTest::SaveBytesOf(SaveGame), TEXT("zel.sav"), Message);
	ASSERT_NE(Read, nullptr) << FStringToUTF8(Message.ToString());
	Keep.Emplace(Read);
	EXPECT_TRUE(Message.IsEmpty());
	ExpectSameRecords(*Read, *SaveGame);
}

TEST_F(FProjectFilesTest, AFileFromBeforeNichesWereSavedStillLoads)
{
	UProjectsTestOlderLevelSave* Older = NewObject<UProjectsTestOlderLevelSave>();
	Keep.Emplace(Older);
	Older->UserId = 42;
	FFloorGltfSaveData Model;
	Model.ModelId = TEXT("101");
	Older->SavedActors.Add(FInstancedStruct::Make(Model));
	TArray<uint8> Bytes;
	// The bytes are written by the class without the niche array and then relabelled, so the
	// reader meets a file that lacks the property altogether rather than one with an empty array.
	ASSERT_TRUE(UGameplayStatics::SaveGameToMemory(Older, Bytes));
	// The header names the class (magic, version, then the class path as a count of UTF-16 units and the units);
	// the checksum covers only what follows it, so the older file is this one under the level save's name.
	uint32 Units = 0;
	// The count sits behind two four-byte fields, at bytes 8 to 11, and the units start at byte
	// 12.
	FMemory::Memcpy(&Units, Bytes.GetData() + 8, 4);
	// Class paths leave out the U prefix of the C++ name.
	const FString LevelClass = TEXT("/Script/Halvorin.HVLevelSaveGame");
	TArray<uint8> Renamed(Bytes.GetData(), 8);
	// Len leaves out the terminating zero: this path has 32 units, so the new header ends at 12 +
	// 64 = 76 bytes.
	const uint32 NewUnits = uint32(LevelClass.Len());
	Renamed.Append(reinterpret_cast<const uint8*>(&NewUnits), 4);
	for (const TCHAR Unit : LevelClass)
	{
		// Going through uint16 writes exactly two bytes a unit, whatever the width of TCHAR.
		const uint16 Value = uint16(Unit);
		Renamed.Append(reinterpret_cast<const uint8*>(&Value), 2);
	}
	// Copies everything behind the old path unchanged, so the checksum still matches its data. An
	// old path of 40 units would put the start at 12 + 80 = 92.
	Renamed.Append(Bytes.GetData() + 12 + Units * 2, Bytes.Num() - 12 - int32(Units) * 2);

	FText Message;
	UHVLevelSaveGame* Read = UHVProjectSubsystem::LoadLevelSaveGame(Renamed, TEXT("old/zel.sav"), Message);
	ASSERT_NE(Read, nullptr);
	Keep.Emplace(Read);
	EXPECT_EQ(Read->UserId, 42);
	ASSERT_EQ(Read->SavedActors.Num(), 1);
	EXPECT_FSTR(Read->SavedActors[0].Get<FFloorGltfSaveData>().ModelId, TEXT("101"));
	// A property the file does not have keeps the default of the new object, here an empty array.
	EXPECT_TRUE(Read->SavedNiches.IsEmpty());
}

TEST_F(FProjectFilesTest, RecordsOfTheWrongTypeAndForeignSaveGamesAreRefused)
{
	UHVLevelSaveGame* Misfiled = NewObject<UHVLevelSaveGame>();
	Keep.Emplace(Misfiled);
	// This file is intact and of the right class; only the struct type inside the array is wrong,
	// so a checksum alone would let it through.
	Misfiled->SavedActors.Add(WallRecord(TEXT("W"), 5.0f));
	UProjectsTestForeignSave* Foreign = NewObject<UProjectsTestForeignSave>();
	Keep.Emplace(Foreign);
	const TPair<const TCHAR*, TArray<uint8>> Cases[] = {
		{TEXT("a wall among the models"), ProjectsTest::SaveBytesOf(Misfiled)},
		{TEXT("another program's save game"), ProjectsTest::SaveBytesOf(Foreign)},
		{TEXT("not a save game"), TArray<uint8>({'{', '}'})},
	};
	for (const auto& Case : Cases)
	{
		FText Message;
		EXPECT_EQ(UHVProjectSubsystem::LoadLevelSaveGame(Case.Value, TEXT("Downloads/zel.sav"), Message), nullptr) << FStringToUTF8(Case.Key);
		// The three causes share one message, so the user sees the same text whichever check
		// refused the file.
		EXPECT_FSTR(Message.ToString(), UHVProjectSubsystem::MakeDamagedFileMessage(TEXT("Downloads/zel.sav")).ToString());
		EXPECT_NE(Message.ToString().Find(TEXT("Downloads/zel.sav")), INDEX_NONE) << "the message names the file";
	}
}

TEST_F(FProjectFilesTest, EveryTruncationAndRandomDamageOfASaveFileIsRefused)
{
	RegisterSmallDesign();
	ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, TEXT("101")), nullptr);
	TMap<FString, int32> Usages;
	const TArray<uint8> Bytes = ProjectsTest::SaveBytesOf(Serialize(Usages));
	// Guards the loops below against passing on a file with next to nothing in it.
	ASSERT_GT(Bytes.Num(), 100);
	const FString Path = SavedPath(TEXT("Check/zel.sav"));

	// Every cut and random damage through the reader of bytes, which the file reader hands its bytes to; a few
	// of each through files too.
	const auto ExpectRefused = [&Path](TArrayView<const uint8> Data, bool bThroughFile) -> bool
	{
		FText Message;
		UHVLevelSaveGame* Read = nullptr;
		if (bThroughFile)
		{
			// EXPECT and not ASSERT, because a fatal assertion returns without a value and this
			// lambda returns bool.
			EXPECT_TRUE(FFileHelper::SaveArrayToFile(Data, *Path));
			// Missing does not count as refused: the file was just written, so it has to be found
			// and turned down.
			if (UHVProjectSubsystem::LoadLevelSaveFile(Path, Read, Message) != EProjectFileStatus::Refused)
			{
				return false;
			}
		}
		else
		{
			Read = UHVProjectSubsystem::LoadLevelSaveGame(Data, Path, Message);
		}
		return Read == nullptr && !Message.IsEmpty();
	};
	// Stops one byte short of the whole file, which would load.
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		// Lengths 0, 97, 194 and so on go through a file; the others stay in memory, which keeps
		// the loop quick.
		ASSERT_TRUE(ExpectRefused(TArrayView<const uint8>(Bytes.GetData(), Length), Length % 97 == 0)) << "cut at " << Length;
	}
	std::mt19937 Random(53);
	for (int32 Trial = 0; Trial < 500; ++Trial)
	{
		TArray<uint8> Damaged = Bytes;
		const int32 At = int32(Random() % uint32(Damaged.Num()));
		// The mask is never 0, so each trial really changes its byte. Ten of the 500 trials go
		// through a file.
		Damaged[At] = uint8(Damaged[At] ^ uint8(1 + Random() % 255));
		ASSERT_TRUE(ExpectRefused(Damaged, Trial % 50 == 0)) << "byte " << At;
	}

	// One byte over the limit is the smallest size that counts as too large.
	ASSERT_TRUE(MakeSparseFile(Path, UHVProjectSubsystem::MaxSaveFileBytes + 1));
	UHVLevelSaveGame* Read = nullptr;
	FText Message;
	EXPECT_EQ(UHVProjectSubsystem::LoadLevelSaveFile(Path, Read, Message), EProjectFileStatus::Refused) << "too large";
	EXPECT_FALSE(Message.IsEmpty());
	EXPECT_EQ(UHVProjectSubsystem::LoadLevelSaveFile(SavedPath(TEXT("Check/none.sav")), Read, Message), EProjectFileStatus::Missing);
	// Message still held the refusal from the call before, so a missing file has to clear it and
	// not just leave it alone.
	EXPECT_TRUE(Message.IsEmpty());
}

TEST_F(FProjectFilesTest, MetadataIsReadByNameAndAnythingElseIsRefused)
{
	const FString Path = SavedPath(TEXT("Check/metadata.json"));
	FServerProjectData Written;
	Written.id = 57;
	// The letters outside ASCII show that the text survives being written and read back.
	Written.name = TEXT("Yalı");
	Written.description = TEXT("Deniz kenarı");
	Written.updatedAt = TEXT("2026-01-26T14:05:33Z");
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(SavedPath(TEXT("Check")), Written));
	FServerProjectData Read;
	FText Message;
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(Path, Read, Message), EProjectFileStatus::Loaded);
	EXPECT_EQ(Read.id, 57);
	EXPECT_FSTR(Read.name, Written.name);
	EXPECT_FSTR(Read.description, Written.description);
	EXPECT_FSTR(Read.updatedAt, Written.updatedAt);
	FString Text;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Text, *Path));
	// Reading goes by name, but the written order is fixed and checked here on the raw text.
	EXPECT_LT(Text.Find(TEXT("\"id\"")), Text.Find(TEXT("\"name\"")));
	EXPECT_LT(Text.Find(TEXT("\"description\"")), Text.Find(TEXT("\"updatedAt\"")));

	struct FCase
	{
		const char* Text;
		bool bLoads;
		int32 Id;
	};
	// Names match in either case, unknown ones are passed over, and a missing id stays -1. Types
	// are strict: a number in quotes, a fraction, a null or 1e12, which is beyond the int32
	// maximum of 2147483647, refuses the whole file. Text after the closing brace does so too.
	const FCase Cases[] = {
		{"{\"ID\": 3, \"Name\": \"A\", \"extra\": [1]}", true, 3},
		{"{\"name\": \"no id\"}", true, -1},
		{"{}", true, -1},
		{"", false, 0},
		{"[1, 2]", false, 0},
		{"\"text\"", false, 0},
		{"{\"id\": \"7\"}", false, 0},
		{"{\"id\": 1.5}", false, 0},
		{"{\"id\": 1e12}", false, 0},
		{"{\"id\": 1, \"name\": 5}", false, 0},
		{"{\"id\": 1, \"updatedAt\": null}", false, 0},
		{"{\"id\": 1} trailing", false, 0},
		{"\x89PNG\r\n", false, 0},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(UTF8ToFString(Case.Text), *Path));
		FServerProjectData Data;
		const EProjectFileStatus Status = UHVProjectSubsystem::LoadProjectMetadataFile(Path, Data, Message);
		EXPECT_EQ(Status, Case.bLoads ? EProjectFileStatus::Loaded : EProjectFileStatus::Refused) << Case.Text;
		// Message is shared by all the cases, so a file that loads must also clear what the
		// refusal before it left.
		EXPECT_EQ(Message.IsEmpty(), Case.bLoads) << Case.Text;
		if (Case.bLoads)
		{
			EXPECT_EQ(Data.id, Case.Id) << Case.Text;
		}
	}

	// Every cut of a written file loses its closing brace.
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(SavedPath(TEXT("Check")), Written));
	TArray<uint8> Whole;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Whole, *Path));
	// The cases above overwrote the file, which is why it was written afresh; each round then
	// replaces it with a shorter piece of Whole.
	for (int32 Length = 0; Length < Whole.Num(); ++Length)
	{
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(TArrayView<const uint8>(Whole.GetData(), Length), *Path));
		FServerProjectData Data;
		ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(Path, Data, Message), EProjectFileStatus::Refused) << "cut at " << Length;
	}
	ASSERT_TRUE(MakeSparseFile(Path, UHVProjectSubsystem::MaxMetadataFileBytes + 1));
	EXPECT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(Path, Read, Message), EProjectFileStatus::Refused) << "too large";
	EXPECT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(SavedPath(TEXT("Check/none.json")), Read, Message), EProjectFileStatus::Missing);
}

TEST_F(FProjectFilesTest, TheAutosaveWritesTheWorkingCopyThatReadsBackTheSame)
{
	RegisterSmallDesign();
	ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, TEXT("101")), nullptr);
	ASSERT_NE(ProjectsTest::SpawnSaveable<ANicheGLTFActor>(*Harness, TEXT("303")), nullptr);
	const FString SavePath = SavedPath(TEXT("SaveGames/42/dirty/zel.sav"));
	// Simulated time: 29 s falls just short of the autosave, and the 1.5 s further down bring it
	// to 30.5 s, just past it.
	Harness->AdvanceSeconds(29.0);
	EXPECT_FALSE(FPaths::FileExists(SavePath)) << "the first autosave comes at 30 s";
	EXPECT_FALSE(Projects->bHasWorkingCopy);
	Harness->AdvanceSeconds(1.5);
	ASSERT_TRUE(FPaths::FileExists(SavePath));
	EXPECT_TRUE(Projects->bHasWorkingCopy);

	UHVLevelSaveGame* Read = nullptr;
	FText Message;
	ASSERT_EQ(UHVProjectSubsystem::LoadLevelSaveFile(SavePath, Read, Message), EProjectFileStatus::Loaded);
	Keep.Emplace(Read);
	TMap<FString, int32> Usages;
	// Nothing in the level has changed since the autosave, so serialising it again gives the
	// records the file should hold.
	ExpectSameRecords(*Read, *Serialize(Usages));
	EXPECT_EQ(Read->SavedNiches.Num(), 1);

	FServerProjectData Metadata;
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(SavedPath(TEXT("SaveGames/42/dirty/metadata.json")), Metadata, Message), EProjectFileStatus::Loaded);
	// No project was opened, so the working copy carries the id and the name of an unsaved design.
	EXPECT_EQ(Metadata.id, -1);
	EXPECT_FSTR(Metadata.name, TEXT("Untitled"));
	// The simulated clock starts at 2026-01-05 09:00:00 UTC.
	EXPECT_TRUE(Metadata.updatedAt.StartsWith(TEXT("2026.01.05-09.00.3"))) << FStringToUTF8(Metadata.updatedAt);
	// Ten characters of date, a dash and eight of time, without fractions. The prefix above leaves
	// the last digit of the seconds open, so any time from 30 to 39 s fits.
	EXPECT_EQ(Metadata.updatedAt.Len(), 19);
	EXPECT_FALSE(FPaths::FileExists(SavedPath(TEXT("SaveGames/42/dirty/thumbnail.png"))));

	// Removes the whole folder, metadata included, and takes back the flag that the save had set.
	Projects->ClearWorkingCopy();
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*SavedPath(TEXT("SaveGames/42/dirty"))));
	EXPECT_FALSE(Projects->bHasWorkingCopy);
}

TEST_F(FProjectFilesTest, SignedOutTheAutosaveWritesNothing)
{
	RegisterSmallDesign();
	Projects->Auth->UserId = -1;
	Harness->AdvanceSeconds(31.0);
	// Without this the checks below would also pass if the timer had never fired.
	EXPECT_GE(Projects->GetLocalSaveCountForTesting(), 1) << "the autosave ran";
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*SavedPath(TEXT("SaveGames"))));
	EXPECT_FALSE(Projects->bHasWorkingCopy);
}

/** Saves the working copy over and over, announcing each save on a pipe; only run as the child of the test below. */
TEST_F(FProjectFilesTest, ChildSavesTheWorkingCopyInALoop)
{
	// The parent passes the number of the pipe's writing end this way; without it the test was not
	// started as a child and skips.
	const char* FdText = getenv("HALVORIN_PROJECTS_SAVE_LOOP_FD");
	if (!FdText)
	{
		GTEST_SKIP() << "runs only as the child of KilledSavesAlwaysLeaveALoadableWorkingCopy";
	}
	const int Fd = atoi(FdText);
	RegisterSmallDesign();
	// A complete working copy exists before the parent hears anything, so from the first line on
	// it may kill at any moment and still expect a loadable file.
	Projects->SaveProjectLocally();
	// The newline ends the path for the parent, which reads the single marks after it.
	const std::string Root = FStringToUTF8(FPaths::ProjectSavedDir()) + "\n";
	ASSERT_EQ(write(Fd, Root.data(), Root.size()), ssize_t(Root.size()));
	for (int32 Round = 0; Round < 1000000; ++Round)
	{
		// Designs of changing size, so that the old and the new file differ in length and content.
		for (int32 Index = 0; Index < (Round % 7) * 40; ++Index)
		{
			// The round is part of the id, so walls add up instead of replacing earlier ones:
			// rounds 0 to 6 add 0, 40, 80 and so on up to 240, together 840.
			Register(ESaveableActorType::Wall, FString::Printf(TEXT("R%d_%d"), Round, Index), WallRecord(TEXT("x"), float(Index)));
		}
		const char Mark = 's';
		// The mark goes out before the save it announces, so a parent that has just read it is
		// likely to strike inside that save.
		if (write(Fd, &Mark, 1) != 1)
		{
			break;
		}
		Projects->SaveProjectLocally();
	}
}

TEST_F(FProjectFilesTest, KilledSavesAlwaysLeaveALoadableWorkingCopy)
{
	// A process started with the variable never starts children of its own.
	if (getenv("HALVORIN_PROJECTS_SAVE_LOOP_FD"))
	{
		GTEST_SKIP();
	}
	std::mt19937 Random(7);
	for (int32 Trial = 0; Trial < 6; ++Trial)
	{
		int Pipe[2];
		ASSERT_EQ(pipe(Pipe), 0);
		// The child inherits the descriptor under the same number, because pipe does not mark it
		// to be closed on exec.
		const std::string FdVariable = "HALVORIN_PROJECTS_SAVE_LOOP_FD=" + std::to_string(Pipe[1]);
		std::vector<std::string> Environment;
		for (char** Entry = environ; *Entry; ++Entry)
		{
			Environment.emplace_back(*Entry);
		}
		Environment.push_back(FdVariable);
		// Taken only once Environment is complete: a later push_back could move the strings and
		// leave these pointers dangling.
		std::vector<char*> EnvironmentPointers;
		for (std::string& Entry : Environment)
		{
			EnvironmentPointers.push_back(Entry.data());
		}
		// The list handed to posix_spawn ends with a null pointer, as does Arguments.
		EnvironmentPointers.push_back(nullptr);
		// On Linux this names the running program, so the child is this same test binary. The
		// strings are not const because argv takes pointers to writable characters.
		std::string Program = "/proc/self/exe";
		std::string Filter = "--gtest_filter=FProjectFilesTest.ChildSavesTheWorkingCopyInALoop";
		char* Arguments[] = {Program.data(), Filter.data(), nullptr};
		posix_spawn_file_actions_t Actions;
		posix_spawn_file_actions_init(&Actions);
		posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
		// The child's test report goes nowhere, so it can't mix with the output of this run.
		posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
		pid_t Child = -1;
		ASSERT_EQ(posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Arguments, EnvironmentPointers.data()), 0);
		posix_spawn_file_actions_destroy(&Actions);
		// With the parent's writing end closed, read returns 0 once the child is gone; otherwise
		// the loops below would wait for ever on a child that failed to start.
		close(Pipe[1]);

		std::string Root;
		char Byte = 0;
		// One byte at a time, so that no save mark behind the newline is swallowed.
		while (read(Pipe[0], &Byte, 1) == 1 && Byte != '\n')
		{
			Root.push_back(Byte);
		}
		// Into a save after a varied number of them, then at a varied point inside it.
		const int32 Saves = 1 + int32(Random() % 12);
		int32 Seen = 0;
		// Ends early if the child dies, which the check of Seen further down reports.
		while (Seen < Saves && read(Pipe[0], &Byte, 1) == 1)
		{
			++Seen;
		}
		// 0 to 2999 yields, so the kill falls at a different depth of the save in each trial.
		const int32 Spins = int32(Random() % 3000);
		for (int32 Spin = 0; Spin < Spins; ++Spin)
		{
			sched_yield();
		}
		// SIGKILL can't be caught, so the child gets no chance to finish a write or tidy up.
		kill(Child, SIGKILL);
		int Status = 0;
		// Once the child has been reaped nothing writes to its folder any more, so the files can
		// be read.
		waitpid(Child, &Status, 0);
		close(Pipe[0]);
		// Checked only after the kill and the close, so a failure here leaves neither a running
		// child nor an open pipe.
		ASSERT_FALSE(Root.empty()) << "the child did not start";
		ASSERT_EQ(Seen, Saves) << "the child stopped early";

		// The path the child reported is used because its saved folder need not be this process's
		// own. User 42 fits since the child runs the same SetUp.
		const FString Folder = FPaths::Combine(UTF8ToFString(Root.c_str()), TEXT("SaveGames/42/dirty"));
		UHVLevelSaveGame* Read = nullptr;
		FText Message;
		// Whether the kill came before, during or after the save, the file must be whole: either
		// the old design or the new one.
		EXPECT_EQ(UHVProjectSubsystem::LoadLevelSaveFile(FPaths::Combine(Folder, TEXT("zel.sav")), Read, Message), EProjectFileStatus::Loaded) << "trial " << Trial;
		if (Read)
		{
			// The child's loop adds only walls, so the one measuring line stays single while the
			// walls may be many.
			EXPECT_EQ(Read->SavedMeasurements.Num(), 1);
			EXPECT_GE(Read->SavedWalls.Num(), 2);
		}
		FServerProjectData Metadata;
		EXPECT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Folder, TEXT("metadata.json")), Metadata, Message), EProjectFileStatus::Loaded) << "trial " << Trial;
		// The killed child never reached its TearDown, so its folder is removed here.
		IFileManager::Get().DeleteDirectory(*UTF8ToFString(Root.c_str()), false, true);
	}
}
