/*
 * Drives the project subsystem through its loading stages and checks the reported progress, the
 * rebuilt actors and the state left behind. Some tests open a map through OpenMapAndLoad and let
 * the whole load run. Others put a save into CurrentSaveData, give a loading screen, call one
 * stage by hand and then advance the simulated clock past the load's pauses. The fixture's
 * progress delegate fills Steps, which the assertions read, so a test that checks a second round
 * resets it first.
 */
#include "CoreMinimal.h"
#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Actors/PointLightActor.h"
#include "Actors/SaveData/PointLightSaveData.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "ProjectLoadTestBase.h"

using ProjectsTest::FProjectLoadTest;

// --- Loading stages ---

TEST_F(FProjectLoadTest, TheEntryMapResumesAPendingLinkAndLoadsNothing)
{
	// The resume count is compared with its value before the map opens, so links handled during
	// engine start do not matter.
	const int32 Resumed = Links->GetResumeCountForTesting();
	// Stale values are planted first, so the checks after the load prove that they were cleared
	// and not merely never set.
	Projects->CurrentProjectDescription = TEXT("left over");
	Projects->bStartEmptyOnLoad = true;
	ASSERT_TRUE(OpenMapAndLoad(TEXT("EntryMap")));
	EXPECT_EQ(Links->GetResumeCountForTesting(), Resumed + 1);
	EXPECT_TRUE(Projects->CurrentProjectDescription.IsEmpty());
	EXPECT_FALSE(Projects->bStartEmptyOnLoad);
	EXPECT_TRUE(Steps.IsEmpty());
	EXPECT_TRUE(Received(TEXT("/api/v1/assets")).IsEmpty());
}

TEST_F(FProjectLoadTest, AFirstLoadWithoutAWorkingCopyRequestsAndCachesOnlyTheDefaultIds)
{
	SignIn();
	// No dirty folder is written for this user, so the first load finds nothing to restore and
	// asks for the default ids alone.
	Projects->bFirstLoad = true;
	const int32 Resumed = Links->GetResumeCountForTesting();
	ASSERT_TRUE(OpenMapAndLoad(TEXT("L_FloorPlan")));

	const TPair<TArray<FString>, TArray<FString>> Ids = RequestedIds();
	// RequestedIds returns its lists sorted, so the defaults need the same order before they can
	// be compared.
	TArray<FString> Defaults = UHVProjectSubsystem::GetDefaultModelIds();
	Defaults.Sort();
	EXPECT_EQ(Ids.Key, Defaults);
	// Both sides of the comparison above would follow a change of the default list. The count and
	// the absent id 8 pin its content.
	EXPECT_EQ(Ids.Key.Num(), 11);
	EXPECT_FALSE(Ids.Key.Contains(TEXT("8")));
	EXPECT_EQ(Ids.Value, TArray<FString>({TEXT("616"), TEXT("617")}));
	ASSERT_FALSE(Steps.IsEmpty());
	EXPECT_FSTR(Steps[0].Key, TEXT("ST_LOADING_DEFAULT_MODELS"));
	EXPECT_EQ(Steps[0].Value, 0.0f);
	// The key repeats once for each of the 11 models, while the two material ids add no step of
	// their own.
	EXPECT_EQ(StepKeys().FilterByPredicate([](const FString& Key)
										   { return Key == TEXT("ST_PREPARING_ASSETS"); })
				  .Num(),
			  11)
		<< "one step per model id";
	EXPECT_FALSE(StepKeys().Contains(TEXT("ST_CREATING_WALLS")));
	ExpectMonotone();
	EXPECT_TRUE(Harness->FindActors<AWallDynamic>().IsEmpty());
	EXPECT_FALSE(Projects->bFirstLoad);
	EXPECT_EQ(Links->GetResumeCountForTesting(), Resumed + 1);
	EXPECT_TRUE(Projects->LoadedAssetCache.IsEmpty()) << "the load leaves its state empty";
}

TEST_F(FProjectLoadTest, AWorkingCopyBecomesCurrentAndLocalModelIdsAreNeverSent)
{
	SignIn();
	UHVLevelSaveGame* Save = NewSave();
	Save->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
	FFloorGltfSaveData Chair;
	Chair.InstanceUniqueId = TEXT("M1");
	// The prefix is in lower case on purpose: the filter that keeps local models from the service
	// has to ignore case.
	Chair.ModelId = TEXT("local_Chair");
	FMaterialSaveData Slot;
	Slot.MaterialIndex = 0;
	// This id shares the letters LOCAL with the model prefix but has no underscore after them, so
	// it is still requested.
	Slot.MaterialId = TEXT("LOCALMAT_7");
	Chair.MeshData.Add(TEXT("0")).MaterialData.Add(Slot);
	Save->SavedActors.Add(FInstancedStruct::Make(Chair));
	const FString Dirty = UserFolder(TEXT("dirty"));
	ASSERT_TRUE(WriteSave(Save, Dirty));
	// The metadata lies in the same folder as the save and supplies the id, name and description
	// that become current.
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Dirty, FServerProjectData{77, TEXT("Flat"), TEXT("two rooms"), TEXT("")}));
	Projects->bFirstLoad = true;
	ASSERT_TRUE(OpenMapAndLoad(TEXT("L_FloorPlan")));

	EXPECT_EQ(Projects->CurrentLevelId, 77);
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Flat"));
	EXPECT_FSTR(Projects->CurrentProjectDescription, TEXT("two rooms"));
	EXPECT_TRUE(Projects->bHasWorkingCopy);
	const TPair<TArray<FString>, TArray<FString>> Ids = RequestedIds();
	EXPECT_FALSE(Ids.Key.ContainsByPredicate([](const FString& Id)
											 { return Id.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase); }))
		<< "a local-library model is unknown to the service";
	EXPECT_TRUE(Ids.Value.Contains(TEXT("LOCALMAT_7"))) << "a local material id does not begin with LOCAL_";
	EXPECT_EQ(Harness->FindActors<AWallDynamic>().Num(), 1) << "the working copy is rebuilt";
	EXPECT_TRUE(ProjectsTest::Controller(*Harness)->FindActorById(TEXT("W1")));
	ExpectMonotone();
}

TEST_F(FProjectLoadTest, DownloadsAreAwaitedToTheLastCompletionAndCountedIn64Bits)
{
	ASSERT_NE(GiveLoadingScreen(), nullptr);
	// The save keeps IsLoading true while downloads are counted, and being empty it lets the later
	// stages end without creating actors.
	Projects->CurrentSaveData = NewSave();
	Projects->HandleDownloadsStarted(3);
	// The ids' totals are 3,000,000,000 and 3,500,000,000 bytes. Their sum of 6,500,000,000
	// exceeds the unsigned 32-bit limit of 4,294,967,295.
	Projects->OnSingleFileDownloadProgress(TEXT("a"), 3000000000u, 3000000000u);
	Projects->OnSingleFileDownloadProgress(TEXT("b"), 1000000000u, 3500000000u);
	EXPECT_EQ(Projects->TotalDownloadBytes, int64(6500000000)) << "more than 32 bits can count";
	Projects->OnSingleFileDownloadProgress(TEXT("b"), 3500000000u, 3500000000u);
	EXPECT_EQ(Projects->TotalDownloadBytes, int64(6500000000)) << "a total is counted once per id";
	// Three downloads were announced, so two completions must not move the load on. A failed one
	// counts as completed too, otherwise the load would wait for ever.
	Projects->OnModelDownloadCompleted(true);
	Projects->OnModelDownloadCompleted(false);
	EXPECT_FALSE(StepKeys().Contains(TEXT("ST_PREPARING_ASSETS")));
	EXPECT_FALSE(StepKeys().Contains(TEXT("ST_LOADING_COMPLETE")));
	// Each of the three progress reports adds one step, while the start and the first two
	// completions add none.
	ASSERT_EQ(Steps.Num(), 3);
	EXPECT_FSTR(Steps[0].Key, TEXT("ST_DOWNLOADING_MISSING_FILES"));
	EXPECT_NEAR(Steps[2].Value, 0.5f, 1e-6f) << "all bytes received: the downloads' share is full";
	Projects->OnModelDownloadCompleted(true);
	// The cache stage ran with no ids and the re-creation, which the empty design ends after its pauses.
	Harness->AdvanceSeconds(2.5);
	EXPECT_FALSE(IsLoading());
	EXPECT_EQ(StepKeys().Last(), TEXT("ST_LOADING_COMPLETE"));
	ExpectMonotone();

	// Totals that are all zero leave the fraction at 1.
	Steps.Reset();
	ASSERT_NE(GiveLoadingScreen(), nullptr);
	Projects->OnSingleFileDownloadProgress(TEXT("z"), 0u, 0u);
	ASSERT_EQ(Steps.Num(), 1);
	EXPECT_NEAR(Steps[0].Value, 0.5f, 1e-6f);
	// Only a screen was set up for this second round and no stage is running, so the load is ended
	// by hand.
	Projects->FinishProjectLoad();
}

TEST_F(FProjectLoadTest, AWallAnArchedWallAndARoomAreThreeStepsUpTo90PercentAndTheLoadEndsAt100)
{
	UHVLevelSaveGame* Save = NewSave();
	Save->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
	Save->SavedArchWalls.Add(ArchWall(TEXT("A1"), FVector2D(400.0, 0.0), FVector2D(400.0, 400.0)));
	FRoomSaveData Room;
	Room.InstanceUniqueId = TEXT("R1");
	Save->SavedRooms.Add(FInstancedStruct::Make(Room));
	ASSERT_NE(GiveLoadingScreen(), nullptr);
	Projects->CurrentSaveData = Save;
	Projects->LoadAssetsIntoCache();
	// One wall, one arched wall and one room make three steps that share the creation range
	// evenly. Each is worth 0.1, so progress reads 0.7, 0.8 and 0.9.
	EXPECT_EQ(Projects->LoadStepCount, 3);
	// The arched wall is found as a wall as well, so one plain and one arched record give two
	// actors.
	EXPECT_EQ(Harness->FindActors<AWallDynamic>().Num(), 2);
	EXPECT_EQ(Projects->SpawnedWallActors.Num(), 2);
	// The walls stand at once, but the load pauses twice before it ends. Each advance of 1.05
	// seconds carries it past one pause.
	Harness->AdvanceSeconds(1.05);
	EXPECT_TRUE(IsLoading()) << "rooms wait for the second pause";
	Harness->AdvanceSeconds(1.05);
	EXPECT_FALSE(IsLoading());

	const TArray<FString> Keys = StepKeys();
	// Rooms follow both kinds of wall and materials come last. The second material step already
	// reaches 1.0, and the completion step repeats it.
	const TArray<FString> Expected = {TEXT("ST_CREATING_WALLS"), TEXT("ST_CREATING_ARCH_WALLS"), TEXT("ST_CONFIGURING_ROOMS"), TEXT("ST_APPLYING_MATERIALS"), TEXT("ST_APPLYING_MATERIALS"), TEXT("ST_LOADING_COMPLETE")};
	ASSERT_EQ(Keys, Expected);
	EXPECT_NEAR(Steps[0].Value, 0.7f, 1e-5f);
	EXPECT_NEAR(Steps[1].Value, 0.8f, 1e-5f);
	EXPECT_NEAR(Steps[2].Value, 0.9f, 1e-5f);
	EXPECT_NEAR(Steps[4].Value, 1.0f, 1e-5f);
	EXPECT_EQ(Steps.Last().Value, 1.0f);
	ExpectMonotone();
	// The count of walls above would also accept a plain wall under this id; the cast proves that
	// the arched kind came back.
	EXPECT_NE(Cast<AArchWallDynamic>(ProjectsTest::Controller(*Harness)->FindActorById(TEXT("A1")).GetObject()), nullptr);

	// An empty queue shows no material step and ends the load at 1.
	Steps.Reset();
	ASSERT_NE(GiveLoadingScreen(), nullptr);
	Projects->ApplyMaterials();
	EXPECT_EQ(StepKeys(), TArray<FString>({TEXT("ST_LOADING_COMPLETE")}));
	EXPECT_EQ(Steps[0].Value, 1.0f);
	EXPECT_EQ(Projects->LoadingScreenWidget, nullptr);
}

TEST_F(FProjectLoadTest, AWallComesBackWithTheTagsItWasSavedWith)
{
	UHVLevelSaveGame* Save = NewSave();
	FInstancedStruct Tagged = Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0));
	// The helper returns the record already wrapped, so the tag is added inside the wrapper before
	// it is copied into the save.
	Tagged.GetMutable<FWallSaveData>().Tags.Add(TEXT("AI_FloorPlan"));
	Save->SavedWalls.Add(Tagged);
	// A record written before walls kept their tags has none.
	Save->SavedWalls.Add(Wall(TEXT("W2"), FVector2D(400.0, 0.0), FVector2D(400.0, 300.0)));
	ASSERT_NE(GiveLoadingScreen(), nullptr);
	Projects->CurrentSaveData = Save;
	Projects->LoadAssetsIntoCache();
	// Five seconds cover both pauses and the material stage. The assertion that follows keeps the
	// actor checks from running on a half-built design.
	Harness->AdvanceSeconds(5.0);
	ASSERT_FALSE(IsLoading());

	AHVPlayerController* Controller = ProjectsTest::Controller(*Harness);
	const AWallDynamic* First = Cast<AWallDynamic>(Controller->FindActorById(TEXT("W1")).GetObject());
	const AWallDynamic* Second = Cast<AWallDynamic>(Controller->FindActorById(TEXT("W2")).GetObject());
	ASSERT_NE(First, nullptr);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(First->Tags, TArray<FName>({TEXT("AI_FloorPlan")}));
	EXPECT_TRUE(Second->Tags.IsEmpty());
}

TEST_F(FProjectLoadTest, TheMapChangeScreenIsSetUpWithTheLoadingScreenWidget)
{
	Projects->ShowMapLoadingScreen();
	ASSERT_TRUE(GetMoviePlayer()->IsLoadingScreenSetUp());
	const FLoadingScreenAttributes& Attributes = GetMoviePlayer()->GetLoadingScreenAttributes();
	EXPECT_EQ(Attributes.MinimumLoadingScreenDisplayTime, 0.5f);
	EXPECT_TRUE(Attributes.bAutoCompleteWhenLoadingCompletes);
	EXPECT_FALSE(Attributes.bWaitForManualStop);
	EXPECT_TRUE(Attributes.MoviePaths.IsEmpty());
	EXPECT_TRUE(Attributes.WidgetLoadingScreen.IsValid()) << "the configured loading screen is its content";
	ASSERT_TRUE(Harness->OpenMap(TEXT("EntryMap")));
	EXPECT_TRUE(GetMoviePlayer()->IsMovieCurrentlyPlaying()) << "shown for at least its minimum time";
	// 0.6 seconds is just past the 0.5 second minimum, and as no manual stop is awaited the screen
	// goes by itself.
	Harness->AdvanceSeconds(0.6);
	EXPECT_FALSE(GetMoviePlayer()->IsMovieCurrentlyPlaying());
}

TEST_F(FProjectLoadTest, ALoadedDesignLeavesNothingToUndo)
{
	UHVLevelSaveGame* Save = NewSave();
	// The four walls close a rectangle of 400 by 300, with the light below at its middle.
	Save->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
	Save->SavedWalls.Add(Wall(TEXT("W2"), FVector2D(400.0, 0.0), FVector2D(400.0, 300.0)));
	Save->SavedWalls.Add(Wall(TEXT("W3"), FVector2D(400.0, 300.0), FVector2D(0.0, 300.0)));
	Save->SavedWalls.Add(Wall(TEXT("W4"), FVector2D(0.0, 300.0), FVector2D(0.0, 0.0)));
	FAmbianceSaveData Ambiance;
	Ambiance.SelectedPresetName = TEXT("Evening");
	Ambiance.TimeOfDay = 1900.0f;
	Ambiance.SunLightIntensity = 6.0f;
	Ambiance.VignetteIntensity = 0.2f;
	Save->SavedAmbianceData = FInstancedStruct::Make(Ambiance);
	FPointLightSaveData Light;
	Light.InstanceUniqueId = TEXT("L1");
	Light.ActorTransform.SetLocation(FVector(200.0, 150.0, 200.0));
	Save->SavedPointLights.Add(FInstancedStruct::Make(Light));
	ASSERT_NE(GiveLoadingScreen(), nullptr);
	Projects->CurrentSaveData = Save;
	Projects->LoadAssetsIntoCache();
	Harness->AdvanceSeconds(5.0);
	ASSERT_FALSE(IsLoading());

	UUndoRedoManager* Undo = ProjectsTest::Controller(*Harness)->GetUndoRedoManager();
	ASSERT_NE(Undo, nullptr);
	// Neither the walls, the light and the ambiance it restored nor their materials are steps to undo.
	EXPECT_EQ(Undo->GetNumUndoSteps(), 0);
	EXPECT_EQ(Undo->GetNumRedoSteps(), 0);
	// A snapshot still waiting here would later turn into an undo step for the load itself, so
	// zero steps alone would not be enough.
	EXPECT_FALSE(Undo->IsSnapshotPending());

	// The first change after opening is the first step, and its undo goes back to the design as opened.
	APointLightActor* Lamp = Cast<APointLightActor>(ProjectsTest::Controller(*Harness)->FindActorById(TEXT("L1")).GetObject());
	ASSERT_NE(Lamp, nullptr);
	Lamp->SetObjectLocation(FVector(100.0, 100.0, 200.0));
	// The step is not expected at the moment of the move; the clock runs on so that the snapshot
	// can be taken.
	Harness->AdvanceSeconds(1.0);
	EXPECT_EQ(Undo->GetNumUndoSteps(), 1);
	ProjectsTest::Controller(*Harness)->Undo();
	// The same actor pointer is read after the undo, so the lamp has to be moved back in place and
	// not replaced by a new actor.
	EXPECT_TRUE(Lamp->GetActorLocation().Equals(FVector(200.0, 150.0, 200.0), 1e-3)) << FStringToUTF8(Lamp->GetActorLocation().ToString());
	EXPECT_EQ(Undo->GetNumUndoSteps(), 0);
}
