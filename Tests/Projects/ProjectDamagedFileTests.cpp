/*
 * Damages good save files in two ways, by cutting them short and by changing one byte, and checks
 * how loading a project answers each result. The damaged bytes are written over the working copy,
 * over a project's own zel.sav, or handed out by the service, and the test then loads and looks at
 * the toasts, the open project and the files left on disk. Each round sets up its own flags and
 * files, since the rounds of a loop share one engine and one user folder.
 */
#include "CoreMinimal.h"
#include "ProjectLoadTestBase.h"

#include <random>

using ProjectsTest::FProjectLoadTest;

namespace
{
/** Cuts of a save file at points spread over its whole length, and single bytes changed at random. */
TArray<TPair<FString, TArray<uint8>>> DamagedCopies(const TArray<uint8>& Bytes, int32 Cuts, int32 Changes, uint32 Seed)
{
	// Holds Cuts + Changes entries, the cuts first; each key says what was done, for use in
	// failure messages.
	TArray<TPair<FString, TArray<uint8>>> Copies;
	for (int32 Cut = 0; Cut < Cuts; ++Cut)
	{
		// The first cut is 0 bytes and the last is one byte short, so no cut is the whole file.
		// For 101 bytes and 12 cuts, cut 1 is 100 * 1 / 11 = 9 bytes. The product is taken in 64
		// bits so that it can't overflow, and Max keeps a single cut from dividing by zero.
		const int32 Length = int32(int64(Bytes.Num() - 1) * Cut / FMath::Max(1, Cuts - 1));
		Copies.Add({FString::Printf(TEXT("cut at %d"), Length), TArray<uint8>(Bytes.GetData(), Length)});
	}
	// With a fixed seed mt19937 gives the same numbers on each run, so a failing copy can be made
	// again.
	std::mt19937 Random(Seed);
	for (int32 Change = 0; Change < Changes; ++Change)
	{
		TArray<uint8> Damaged = Bytes;
		// Bytes must not be empty, or this is a modulo by zero.
		const int32 At = int32(Random() % uint32(Damaged.Num()));
		// The XOR value is 1 to 255 and never 0, so the byte is sure to differ: 0x41 with 1
		// becomes 0x40.
		Damaged[At] = uint8(Damaged[At] ^ uint8(1 + Random() % 255));
		Copies.Add({FString::Printf(TEXT("byte %d changed"), At), Damaged});
	}
	return Copies;
}
} // namespace

TEST_F(FProjectLoadTest, ADamagedWorkingCopyIsRefusedWithTheMessageAndKeptWhereNoSaveOverwritesIt)
{
	SignIn();
	UHVLevelSaveGame* Save = NewSave();
	Save->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
	const TArray<uint8> Bytes = ProjectsTest::SaveBytesOf(Save);
	const FString Path = FPaths::Combine(UserFolder(TEXT("dirty")), TEXT("zel.sav"));
	for (const TPair<FString, TArray<uint8>>& Copy : DamagedCopies(Bytes, 12, 8, 71))
	{
		const std::string What = FStringToUTF8(Copy.Key);
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Copy.Value, *Path));
		// Both flags are set in each round, whatever the load and the save of the round before
		// left in them.
		Projects->bFirstLoad = true;
		Projects->bHasWorkingCopy = false;
		FProjectToastCapture Toasts;
		ASSERT_TRUE(OpenMapAndLoad(TEXT("L_FloorPlan"))) << What;
		EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Warning(UHVProjectSubsystem::MakeDamagedFileMessage(Path).ToString())})) << What;
		EXPECT_FALSE(Projects->bHasWorkingCopy) << What;
		EXPECT_TRUE(Harness->FindActors<AWallDynamic>().IsEmpty()) << What;
		// The next autosave writes a new working copy; the damaged bytes stay as they were.
		const FString Kept = Projects->GetLastDamagedCopyForTesting();
		// The kept path is taken before this save and its bytes are read after it, so an overwrite
		// by the save would show in the comparison.
		Projects->SaveProjectLocally();
		TArray<uint8> KeptBytes;
		ASSERT_TRUE(FFileHelper::LoadFileToArray(KeptBytes, *Kept)) << What;
		EXPECT_EQ(KeptBytes, Copy.Value) << What;
		EXPECT_FALSE(FPaths::GetCleanFilename(Kept).Equals(TEXT("zel.sav"))) << What;
		IFileManager::Get().Delete(*Kept);
	}
}

TEST_F(FProjectLoadTest, ADamagedProjectCopyIsDownloadedAgainAndADamagedDownloadLeavesTheOpenDesign)
{
	SignIn();
	UHVLevelSaveGame* Design = NewSave();
	Design->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
	ASSERT_TRUE(WriteSave(Design, UserFolder(TEXT("dirty"))));
	Projects->bFirstLoad = true;
	ASSERT_TRUE(OpenMapAndLoad(TEXT("L_FloorPlan")));
	const int32 Id = SaveToService(TEXT("Good"));
	ASSERT_GT(Id, 0);
	const FString SavePath = FPaths::Combine(UserFolder(FString::FromInt(Id)), TEXT("zel.sav"));
	TArray<uint8> Good;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Good, *SavePath));

	// Seven rounds: cuts at nothing, about a third, about two thirds and one byte short, then
	// three changed bytes.
	for (const TPair<FString, TArray<uint8>>& Copy : DamagedCopies(Good, 4, 3, 19))
	{
		const std::string What = FStringToUTF8(Copy.Key);
		// The copy on disk is damaged: it is fetched again before anything is left, then opened.
		ASSERT_TRUE(OpenMapAndLoad(TEXT("EntryMap"))) << What;
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Copy.Value, *SavePath));
		// Empties the request log, so the count of one below covers this round's opening alone.
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		Projects->SetProjectInfo(FServerProjectData(), false, false);
		Projects->OpenProject(Id, false);
		ASSERT_TRUE(TravelAndLoad()) << What;
		EXPECT_EQ(Received(FString::Printf(TEXT("/api/v1/projects/%d"), Id)).Num(), 1) << What;
		TArray<uint8> Stored;
		ASSERT_TRUE(FFileHelper::LoadFileToArray(Stored, *SavePath));
		EXPECT_EQ(Stored, Good) << What;
		EXPECT_EQ(Projects->CurrentLevelId, Id) << What;
		EXPECT_NE(ProjectsTest::Controller(*Harness)->FindActorById(TEXT("W1")).GetObject(), nullptr) << What;

		// The service hands out the damaged bytes: refused with the message, and the open design stays.
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Copy.Value, *SavePath));
		// The reply itself is well formed and its Base64 is valid; the damage lies only in the
		// decoded save file.
		TSharedRef<FJsonObject> Reply = MakeShared<FJsonObject>();
		Reply->SetStringField(TEXT("saveFile"), FBase64::Encode(Copy.Value));
		Reply->SetStringField(TEXT("thumbnail"), FBase64::Encode(UHVProjectSubsystem::GetFallbackThumbnailPng()));
		Reply->SetStringField(TEXT("name"), TEXT("Good"));
		Script(TEXT("GET"), FString::Printf(TEXT("/api/v1/projects/%d"), Id), 200, HVWeb::WriteJsonObject(Reply));
		ASSERT_TRUE(OpenMapAndLoad(TEXT("EntryMap")));
		Projects->SetProjectInfo(FServerProjectData{3, TEXT("Open"), TEXT(""), TEXT("")}, false, false);
		// Index and serial number tell this world from a later one that happens to reuse its
		// address.
		const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
		FProjectToastCapture Toasts;
		Projects->OpenProject(Id, false);
		ASSERT_TRUE(WaitForIdle());
		// A travel asked for just before the idle point would show within these frames.
		Harness->TickFrames(3);
		EXPECT_TRUE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(World)) << What;
		EXPECT_EQ(Projects->CurrentLevelId, 3) << What;
		const TArray<FString> Shown = Toasts.Toasts();
		// The first toast comes from the damaged copy on disk, the second from the download that
		// could not replace it.
		ASSERT_EQ(Shown.Num(), 2) << What;
		EXPECT_TRUE(Shown[0].StartsWith(TEXT("Warning: "))) << What;
		EXPECT_FSTR(Shown[1], Warning(TEXT("Proje sunucudan indirilemedi!")));
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Good, *SavePath));
	}
}

TEST_F(FProjectLoadTest, AProjectLoadWhoseFileIsRefusedLeavesAnUnsavedDesign)
{
	SignIn();
	// Asking for the folder also makes it, so the files can be written right away.
	const FString Folder = Projects->GetProjectSaveFolder(44, false);
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Folder, FServerProjectData{44, TEXT("Broken"), TEXT(""), TEXT("")}));
	UHVLevelSaveGame* Design = NewSave();
	Design->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
	TArray<uint8> Bytes = ProjectsTest::SaveBytesOf(Design);
	Bytes.SetNum(Bytes.Num() / 2);
	const FString Path = FPaths::Combine(Folder, TEXT("zel.sav"));
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Path));
	// The project counts as open before the load, so the -1 below can only come from the refusal.
	Projects->SetProjectInfo(FServerProjectData{44, TEXT("Broken"), TEXT(""), TEXT("")}, false, false);
	FProjectToastCapture Toasts;
	Projects->LoadMainMap();
	ASSERT_TRUE(TravelAndLoad());
	EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Warning(UHVProjectSubsystem::MakeDamagedFileMessage(Path).ToString())}));
	EXPECT_EQ(Projects->CurrentLevelId, -1) << "a save must not upload the empty level over project 44";
	TArray<uint8> Still;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Still, *Path));
	EXPECT_EQ(Still, Bytes) << "the file is left for a new download";
}
