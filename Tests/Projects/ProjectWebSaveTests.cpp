/*
 * Runs project saves from the editing map against a local web service and checks the request, the
 * files in the user's folder, the toasts and the subsystem's state afterwards. The fixture appends
 * every finished save to Outcomes; a test starts a save, pumps the game thread until enough
 * outcomes have arrived, and then reads the request back from the service. A save starts either
 * with the viewport hidden, so that it needs no screenshot, or through the screenshot path, where
 * the time advanced on the harness decides when it is sent. Outcomes and the service's list of
 * requests both accumulate, so a test with several saves must clear them or count on from what is
 * there.
 */
#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/WallPlaceableActor.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/FileManager.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "EditingMapServiceTest.h"
#include "ProjectsTestSupport.h"
#include "UnrealClient.h"
#include "ViewportFrameRenderer.h"
#include "WebServiceTestBase.h"

namespace
{
/**
 * The editing map with a Slate application on an engine whose service root is the local web service; a design of
 * two walls, two models of catalog item 101 and a door of item 202.
 */
class FProjectWebSaveTest : public ProjectsTest::FEditingMapServiceTest
{
protected:
	void StartEngine() override
	{
		StartEditingMap();
		// A fatal assertion inside StartEditingMap only leaves that function, so it has to be
		// checked here before Projects is used.
		if (HasFatalFailure())
		{
			return;
		}
		// Each report is appended rather than overwriting a flag, so a save that reported twice
		// would show up as a second element.
		Projects->OnProjectSaveFinished.AddLambda([this](bool bSucceeded)
												  { Outcomes.Add(bSucceeded); });
		// The screenshot request is static engine state; one left over from an earlier test would
		// count as requested here.
		FScreenshotRequest::Reset();
	}

	void StopEngine() override
	{
		FScreenshotRequest::Reset();
		// The strong references are dropped while the engine still runs, since they must not
		// outlive the object system they point into.
		Keep.Empty();
		Projects = nullptr;
		FWebServiceTestBase::StopEngine();
		FSlateApplication::Shutdown();
	}

	void MakeDesign()
	{
		// The same id goes into the record and the registration, so the saved wall and the
		// registered saveable agree.
		for (const TCHAR* Id : {TEXT("W1"), TEXT("W2")})
		{
			FWallSaveData Wall;
			Wall.InstanceUniqueId = Id;
			ProjectsTest::Register(*Harness, Keep, ESaveableActorType::Wall, Id, FInstancedStruct::Make(Wall));
		}
		// The repeated id is deliberate: it makes the usage count of 101 come out as 2, which a
		// mere list of used ids could not show.
		ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, TEXT("101")), nullptr);
		ASSERT_NE(ProjectsTest::SpawnSaveable<AFloorGLTFActor>(*Harness, TEXT("101")), nullptr);
		ASSERT_NE(ProjectsTest::SpawnSaveable<AWallPlaceableActor>(*Harness, TEXT("202")), nullptr);
	}

	/** Starts a save as if the window had no viewport, so that it goes out at once with the fallback picture. */
	bool SaveWithoutViewport(const FString& Name, const FString& Description, bool bAsNew)
	{
		UGameViewportClient* Viewport = GEngine->GameViewport;
		// The pointer is cleared for this one call only and put back before any frame runs, so
		// later ticks still find their viewport.
		GEngine->GameViewport = nullptr;
		const bool bStarted = Projects->SaveLevelThumbnail(Name, Description, bAsNew);
		GEngine->GameViewport = Viewport;
		return bStarted;
	}

	/** Until the running save has reported, with its reply handled. */
	bool WaitForOutcome(int32 Count = 1)
	{
		// Count is the total since Outcomes was last reset, not the number of new reports: a
		// second save in the same test waits for 2.
		return PumpGameThreadUntil([this, Count]
								   { return Outcomes.Num() >= Count; });
	}

	/** The one save request the service received, as a JSON object. */
	TSharedPtr<FJsonObject> SentBody()
	{
		const TArray<TSharedPtr<FJsonObject>> Requests = Received(TEXT("/api/v1/projects/save"));
		// The headers are read only when there is exactly one request, since indexing an empty
		// list would stop the whole run; the other counts are left to OnlyBody.
		if (Requests.Num() == 1)
		{
			EXPECT_FSTR(Header(Requests[0], TEXT("Content-Type")), TEXT("application/json"));
			EXPECT_TRUE(Header(Requests[0], TEXT("Authorization")).StartsWith(TEXT("Bearer ")));
		}
		return OnlyBody(Requests);
	}

	static TArray<uint8> Decoded(const TSharedPtr<FJsonObject>& Body, const FString& Field)
	{
		// A fatal assertion cannot be used in a function that returns a value, so bad base64 marks
		// the test as failed and the caller's comparison still runs.
		TArray<uint8> Bytes;
		EXPECT_TRUE(FBase64::Decode(Body->GetStringField(Field), Bytes)) << FStringToUTF8(Field);
		return Bytes;
	}

	// Must stay the path the subsystem uses for its screenshot: one test puts a picture here and
	// expects it to be sent, another expects the file to be gone after the save.
	static FString TempThumbnailPath() { return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Temp"), TEXT("temp_thumbnail.png"))); }

	// Built in the "Type: text" form that the toast capture returns, with the wording taken from
	// the string table so that a changed text does not break the tests.
	static FString CaptureWarning() { return FString(TEXT("Warning: ")) + FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_THUMBNAIL_CAPTURE_FAILED")).ToString(); }

	// Strong references to the registered saveables and the loaded save games, which garbage
	// collection could otherwise take while frames run.
	TArray<TStrongObjectPtr<UObject>> Keep;
	// Results in the order the saves finished, true for success.
	TArray<bool> Outcomes;
};
} // namespace

TEST_F(FProjectWebSaveTest, ASavedProjectGoesUpInOrderAndBecomesItsFolder)
{
	SignIn();
	MakeDesign();
	// Creates a working copy first, so that the cleared flag after the upload is a real change and
	// not just the starting value.
	Projects->SaveProjectLocally();
	ASSERT_TRUE(Projects->bHasWorkingCopy);
	FProjectToastCapture Toasts;
	ASSERT_TRUE(SaveWithoutViewport(TEXT("Kitchen"), TEXT("Oak and brass"), true));
	ASSERT_TRUE(WaitForOutcome());
	EXPECT_EQ(Outcomes, TArray<bool>({true}));

	const TSharedPtr<FJsonObject> Body = SentBody();
	ASSERT_TRUE(Body.IsValid());
	// Comparing the whole key list checks the order as well, and that no further field is sent.
	EXPECT_EQ(KeysOf(Body), TArray<FString>({TEXT("name"), TEXT("description"), TEXT("thumbnail"), TEXT("save_file"), TEXT("asset_usages")})) << "a new project has no id";
	EXPECT_FSTR(Body->GetStringField(TEXT("name")), TEXT("Kitchen"));
	EXPECT_FSTR(Body->GetStringField(TEXT("description")), TEXT("Oak and brass"));
	const TArray<uint8> Fallback = UHVProjectSubsystem::GetFallbackThumbnailPng();
	// Pinning the size keeps the next comparison from passing with two empty arrays.
	EXPECT_EQ(Fallback.Num(), 68);
	EXPECT_EQ(Decoded(Body, TEXT("thumbnail")), Fallback);
	const TArray<uint8> SaveFile = Decoded(Body, TEXT("save_file"));
	FText Message;
	// Loading the uploaded bytes through the subsystem's own loader shows that they form a
	// readable save game, whose counts can then be held against the design.
	UHVLevelSaveGame* Sent = UHVProjectSubsystem::LoadLevelSaveGame(SaveFile, TEXT("sent"), Message);
	ASSERT_NE(Sent, nullptr);
	// Until this line only a raw pointer refers to the loaded object.
	Keep.Emplace(Sent);
	EXPECT_EQ(Sent->SavedWalls.Num(), 2);
	EXPECT_EQ(Sent->SavedActors.Num(), 2);
	EXPECT_EQ(Sent->SavedWallPlaceables.Num(), 1);
	const TSharedPtr<FJsonObject> Usages = Body->GetObjectField(TEXT("asset_usages"));
	ASSERT_TRUE(Usages.IsValid());
	// Three placed models give two entries, 101 twice and 202 once; the walls have no catalog item
	// and must not appear.
	EXPECT_EQ(Usages->Values.Num(), 2);
	EXPECT_EQ(Usages->GetNumberField(TEXT("101")), 2.0);
	EXPECT_EQ(Usages->GetNumberField(TEXT("202")), 1.0);

	// The service answered 201 with the new id.
	const int32 Id = Projects->CurrentLevelId;
	// The reply is not scripted here, so the id is whatever the service assigns; the test only
	// requires a positive one and uses it to find the folder.
	ASSERT_GT(Id, 0);
	EXPECT_FALSE(Projects->bHasWorkingCopy);
	const FString Folder = UserFolder(FString::FromInt(Id));
	TArray<uint8> Stored;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Stored, *FPaths::Combine(Folder, TEXT("zel.sav"))));
	EXPECT_EQ(Stored, SaveFile) << "the folder keeps what the service keeps";
	// The working copy is the saved project now, so that a start after a crash continues it.
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Stored, *UserFolder(TEXT("dirty/zel.sav"))));
	EXPECT_EQ(Stored, SaveFile);
	FServerProjectData WorkingMetadata;
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(UserFolder(TEXT("dirty/metadata.json")), WorkingMetadata, Message), EProjectFileStatus::Loaded);
	EXPECT_EQ(WorkingMetadata.id, Id);
	EXPECT_FSTR(WorkingMetadata.name, TEXT("Kitchen"));
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Stored, *FPaths::Combine(Folder, TEXT("thumbnail.png"))));
	EXPECT_EQ(Stored, Fallback);
	FServerProjectData Metadata;
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Folder, TEXT("metadata.json")), Metadata, Message), EProjectFileStatus::Loaded);
	EXPECT_EQ(Metadata.id, Id);
	EXPECT_FSTR(Metadata.name, TEXT("Kitchen"));
	EXPECT_FSTR(Metadata.description, TEXT("Oak and brass"));
	// The service sets this time itself, so only its presence can be checked.
	EXPECT_FALSE(Metadata.updatedAt.IsEmpty());
	// The full list is compared: the capture warning comes before the success, and no other toast
	// may appear.
	EXPECT_EQ(Toasts.Toasts(), TArray<FString>({CaptureWarning(), FString(TEXT("Success: ")) + FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_PROJECT_SAVED")).ToString()}));
	// After a success the kept save object and picture are released; a failed save holds on to the
	// save object instead.
	EXPECT_EQ(Projects->TempSaveGameObjectForLocalSave, nullptr);
	EXPECT_TRUE(Projects->LastThumbnailPng.IsEmpty());
}

TEST_F(FProjectWebSaveTest, TheIdIsSentOnlyForAnOwnProjectAndAnEmptyNameBecomesUntitled)
{
	SignIn();
	MakeDesign();
	struct FCase
	{
		const TCHAR* What;
		FServerProjectData Current;
		bool bPurchased;
		const TCHAR* Name;
		bool bAsNew;
		const TCHAR* SentName;
		bool bSendsId;
	};
	// An empty name falls back to the current project's name, and to Untitled if that is empty
	// too. The id goes out only for the first case: project 7 is purchased and so is sent without
	// its id although the save is not marked as new, and -1 stands for a project that was never
	// saved.
	const FCase Cases[] = {
		{TEXT("own project, saved under its id"), {57, TEXT("Hall"), TEXT(""), TEXT("")}, false, TEXT(""), false, TEXT("Hall"), true},
		{TEXT("purchased project, saved as the user's own"), {7, TEXT("Bought"), TEXT(""), TEXT("")}, true, TEXT(""), false, TEXT("Bought"), false},
		{TEXT("never named"), {-1, TEXT(""), TEXT(""), TEXT("")}, false, TEXT(""), true, TEXT("Untitled"), false},
	};
	for (const FCase& Case : Cases)
	{
		Outcomes.Reset();
		// SentBody expects a single request, so those of the previous case have to go first.
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		Projects->SetProjectInfo(Case.Current, false, Case.bPurchased);
		// Every case gets the same id back, so the checks below hold for all of them; the
		// purchased project, for one, changes from 7 to 57.
		Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 201, TEXT("{\"id\": 57, \"updatedAt\": \"2026-01-26T14:05:33.000Z\"}"));
		ASSERT_TRUE(SaveWithoutViewport(Case.Name, TEXT(""), Case.bAsNew)) << FStringToUTF8(Case.What);
		ASSERT_TRUE(WaitForOutcome()) << FStringToUTF8(Case.What);
		const TSharedPtr<FJsonObject> Body = SentBody();
		ASSERT_TRUE(Body.IsValid()) << FStringToUTF8(Case.What);
		EXPECT_FSTR(Body->GetStringField(TEXT("name")), Case.SentName);
		EXPECT_EQ(Body->HasField(TEXT("id")), Case.bSendsId) << FStringToUTF8(Case.What);
		if (Case.bSendsId)
		{
			// For an own project the id sits between the save file and the usages.
			EXPECT_EQ(KeysOf(Body), TArray<FString>({TEXT("name"), TEXT("description"), TEXT("thumbnail"), TEXT("save_file"), TEXT("id"), TEXT("asset_usages")}));
			EXPECT_EQ(Body->GetNumberField(TEXT("id")), 57.0);
		}
		EXPECT_FSTR(Projects->CurrentLevelName, Case.SentName);
		EXPECT_EQ(Projects->CurrentLevelId, 57);
		EXPECT_FALSE(Projects->bIsPurchasedProject) << "a saved project is the user's own";
		FServerProjectData Metadata;
		FText Message;
		ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(UserFolder(TEXT("57/metadata.json")), Metadata, Message), EProjectFileStatus::Loaded);
		// The time is stored exactly as the service wrote it, without being reformatted.
		EXPECT_FSTR(Metadata.updatedAt, TEXT("2026-01-26T14:05:33.000Z"));
		EXPECT_TRUE(FPaths::FileExists(UserFolder(TEXT("57/zel.sav"))));
		EXPECT_TRUE(FPaths::FileExists(UserFolder(TEXT("57/thumbnail.png"))));
		// Matters for the purchased case: once saved, the project belongs in the user's own folder
		// and not among the purchased ones.
		EXPECT_FALSE(IFileManager::Get().DirectoryExists(*UserFolder(TEXT("Purchased/57"))));
	}
}

TEST_F(FProjectWebSaveTest, TheScreenshotIsSentHalfASecondAfterTheEngineReportsIt)
{
	SignIn();
	MakeDesign();
	// Has to come before the save, because the single tick below must already fulfil the
	// screenshot request.
	FViewportFrameRenderer::RegisterEngineHooks();
	FProjectToastCapture Toasts;
	ASSERT_TRUE(Projects->SaveLevelThumbnail(TEXT("Lit"), TEXT(""), true));
	EXPECT_TRUE(FScreenshotRequest::IsScreenshotRequested());
	Harness->Tick(0.05f);
	EXPECT_FALSE(FScreenshotRequest::IsScreenshotRequested()) << "the frame took the picture";
	EXPECT_TRUE(FPaths::FileExists(TempThumbnailPath()));
	// 0.4 seconds after the report is still short of the half second; the 0.2 added next make it
	// 0.6, and the request goes out.
	Harness->AdvanceSeconds(0.4);
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/save")).IsEmpty()) << "the file gets half a second to settle";
	Harness->AdvanceSeconds(0.2);
	ASSERT_TRUE(WaitForOutcome());
	const TSharedPtr<FJsonObject> Body = SentBody();
	ASSERT_TRUE(Body.IsValid());
	const TArray<uint8> Png = Decoded(Body, TEXT("thumbnail"));
	TArray<uint8> Pixels;
	int32 Width = 0, Height = 0;
	// Decoding the picture proves that a complete image was sent, and its size tells it from the
	// fallback.
	ASSERT_TRUE(IImageWrapperModule::Get().DecompressImage(Png.GetData(), Png.Num(), ERGBFormat::BGRA, 8, Pixels, Width, Height));
	EXPECT_EQ(FIntPoint(Width, Height), FIntPoint(320, 180));
	EXPECT_FALSE(FPaths::FileExists(TempThumbnailPath())) << "the picture is removed once sent";
	// A fallback picture would have added the capture warning as a second toast.
	EXPECT_EQ(Toasts.Toasts().Num(), 1) << "only the success";
	// Runs past the two-second limit for a missing report, which must no longer fire once the
	// picture has been sent.
	Harness->AdvanceSeconds(2.0);
	EXPECT_EQ(Received(TEXT("/api/v1/projects/save")).Num(), 1) << "the time-out does not send again";
	EXPECT_EQ(Outcomes, TArray<bool>({true}));
}

TEST_F(FProjectWebSaveTest, WithoutTheEngineReportTheSaveGoesOnAfterTwoSeconds)
{
	SignIn();
	MakeDesign();
	struct FCase
	{
		const TCHAR* What;
		bool bFileAppears;
	};
	const FCase Cases[] = {{TEXT("no picture: the fallback"), false}, {TEXT("a picture without the report"), true}};
	TArray<uint8> Picture;
	const TArray<FColor> Pixels = {FColor::Red, FColor::Green, FColor::Blue, FColor::White};
	// Two by two pixels of four bytes each make the 16 bytes passed here; FColor lies in memory as
	// blue, green, red, alpha, hence the BGRA format.
	ASSERT_TRUE(IImageWrapperModule::Get().CompressImage(Picture, EImageFormat::PNG, Pixels.GetData(), 16, 2, 2, ERGBFormat::BGRA, 8));
	for (const FCase& Case : Cases)
	{
		Outcomes.Reset();
		Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
		FProjectToastCapture Toasts;
		ASSERT_TRUE(Projects->SaveLevelThumbnail(TEXT("Dim"), TEXT(""), true));
		// Nothing takes the picture in this test.
		FScreenshotRequest::Reset();
		if (Case.bFileAppears)
		{
			// Written after the save has started and without any report, so only the time-out can
			// come upon it.
			ASSERT_TRUE(FFileHelper::SaveArrayToFile(Picture, *TempThumbnailPath()));
		}
		// 1.9 seconds is just under the two-second limit, and the 0.2 that follow bring it to 2.1,
		// so the two steps enclose the limit.
		Harness->AdvanceSeconds(1.9);
		EXPECT_TRUE(Received(TEXT("/api/v1/projects/save")).IsEmpty()) << FStringToUTF8(Case.What);
		EXPECT_TRUE(Projects->IsProjectSaveInProgress());
		Harness->AdvanceSeconds(0.2);
		ASSERT_TRUE(WaitForOutcome()) << FStringToUTF8(Case.What);
		const TSharedPtr<FJsonObject> Body = SentBody();
		ASSERT_TRUE(Body.IsValid());
		// A picture found at the time-out is sent byte for byte, and the warning appears only when
		// the fallback had to stand in.
		EXPECT_EQ(Decoded(Body, TEXT("thumbnail")), Case.bFileAppears ? Picture : UHVProjectSubsystem::GetFallbackThumbnailPng()) << FStringToUTF8(Case.What);
		EXPECT_EQ(Toasts.Toasts().Contains(CaptureWarning()), !Case.bFileAppears) << FStringToUTF8(Case.What);
		EXPECT_EQ(Outcomes, TArray<bool>({true}));
	}
}

TEST_F(FProjectWebSaveTest, AFailedSaveShowsWhyAndKeepsTheProjectAsItWas)
{
	SignIn();
	MakeDesign();
	Projects->SaveProjectLocally();
	// A switch is left pending so that the loop can show that no kind of failure carries it out or
	// drops it.
	Projects->bSwitchAfterSave = true;
	Projects->PendingSwitchProject.id = 9;
	Projects->PendingSwitchProject.name = TEXT("Other");
	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
		const TCHAR* Shown;
	};
	// For a 422 the message is shown, then the error field if the message is empty, then the bare
	// status. A 500 shows only its status, so "boom" never reaches the user. A 200 or 201 still
	// counts as a failure unless it brings a positive whole number as id and an updatedAt: 57
	// without a time, "57" as a string, 0, -3 and 5.5 are all refused.
	const FCase Cases[] = {
		{422, TEXT("{\"message\": \"Name taken\", \"error\": \"x\"}"), TEXT("Name taken")},
		{422, TEXT("{\"message\": \"\", \"error\": \"Bad file\"}"), TEXT("Bad file")},
		{422, TEXT("{\"message\": \"\"}"), TEXT("SaveProject Failed: HTTP 422")},
		{422, TEXT("not json"), TEXT("SaveProject Failed: HTTP 422")},
		{500, TEXT("{\"message\": \"boom\"}"), TEXT("SaveProject Failed: HTTP 500")},
		{201, TEXT("not json"), TEXT("Project Save JSON response could not be parsed.")},
		{201, TEXT("{\"id\": 57}"), TEXT("Project Save JSON response could not be parsed.")},
		{200, TEXT("{\"id\": \"57\", \"updatedAt\": \"t\"}"), TEXT("Project Save JSON response could not be parsed.")},
		{200, TEXT("{\"id\": 0, \"updatedAt\": \"t\"}"), TEXT("Project Save JSON response could not be parsed.")},
		{200, TEXT("{\"id\": -3, \"updatedAt\": \"t\"}"), TEXT("Project Save JSON response could not be parsed.")},
		{200, TEXT("{\"id\": 5.5, \"updatedAt\": \"t\"}"), TEXT("Project Save JSON response could not be parsed.")},
	};
	for (const FCase& Case : Cases)
	{
		// The recorded requests may pile up here, since only outcomes, toasts and state are
		// checked.
		Outcomes.Reset();
		FProjectToastCapture Toasts;
		Script(TEXT("POST"), TEXT("/api/v1/projects/save"), Case.Status, Case.Body);
		ASSERT_TRUE(SaveWithoutViewport(TEXT("Mine"), TEXT(""), true));
		ASSERT_TRUE(WaitForOutcome()) << Case.Status;
		EXPECT_EQ(Outcomes, TArray<bool>({false}));
		const TArray<FString> Shown = Toasts.Toasts();
		EXPECT_TRUE(Shown.Contains(FString(TEXT("Error: ")) + Case.Shown)) << Case.Status << " " << FStringToUTF8(Case.Body);
		EXPECT_EQ(Projects->CurrentLevelId, -1);
		EXPECT_TRUE(Projects->bHasWorkingCopy);
		EXPECT_TRUE(FPaths::FileExists(UserFolder(TEXT("dirty/zel.sav"))));
		EXPECT_TRUE(Projects->bSwitchAfterSave) << "the switch waits for a save that succeeds";
		// The save object stays after a failure, unlike after a success, where it is null.
		EXPECT_NE(Projects->TempSaveGameObjectForLocalSave, nullptr);
		EXPECT_FALSE(Projects->IsProjectSaveInProgress());
	}
	// Two of the refused replies named 57, and neither may have created a folder for it.
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*UserFolder(TEXT("57"))));
}

TEST_F(FProjectWebSaveTest, ADesignTheServiceDidNotTakeIsKeptInTheWorkingCopy)
{
	SignIn();
	MakeDesign();
	const FString WorkingCopy = UserFolder(TEXT("dirty/zel.sav"));
	// With no working copy at the start, the file found later can only come from the failed save
	// itself.
	ASSERT_FALSE(FPaths::FileExists(WorkingCopy));
	struct FCase
	{
		const TCHAR* What;
		int32 Status;
		bool bDrop;
		const TCHAR* Shown;
	};
	// Each case adds a wall first, so that the working copy must hold the design of that very save.
	const FCase Cases[] = {
		{TEXT("the service went away with the request"), 0, true, TEXT("SaveProject Failed: HTTP 0")},
		{TEXT("the service failed"), 503, false, TEXT("SaveProject Failed: HTTP 503")},
		{TEXT("the reply was no answer"), 201, false, TEXT("Project Save JSON response could not be parsed.")},
	};
	// Starts at the two walls of MakeDesign; the cases then add W3, W4 and W5, so the working copy
	// must hold 3, 4 and 5 walls in turn.
	int32 Walls = 2;
	for (const FCase& Case : Cases)
	{
		FWallSaveData Wall;
		Wall.InstanceUniqueId = FString::Printf(TEXT("W%d"), ++Walls);
		ProjectsTest::Register(*Harness, Keep, ESaveableActorType::Wall, Wall.InstanceUniqueId, FInstancedStruct::Make(Wall));
		if (Case.bDrop)
		{
			// More than once: the client tries a request again, on another kept or a fresh connection, when a kept one
			// closes under it before any reply.
			ASSERT_EQ(Admin(TEXT("POST"), TEXT("/__admin/scripts"), TEXT("{\"method\": \"POST\", \"path\": \"/api/v1/projects/save\", \"drop\": true, \"times\": 8}")).Status, 201);
		}
		else
		{
			Script(TEXT("POST"), TEXT("/api/v1/projects/save"), Case.Status, TEXT("not json"));
		}
		Outcomes.Reset();
		FProjectToastCapture Toasts;
		ASSERT_TRUE(SaveWithoutViewport(TEXT("Mine"), TEXT("Kept"), true)) << FStringToUTF8(Case.What);
		ASSERT_TRUE(WaitForOutcome()) << FStringToUTF8(Case.What);
		EXPECT_EQ(Outcomes, TArray<bool>({false})) << FStringToUTF8(Case.What);
		EXPECT_TRUE(Toasts.Toasts().Contains(FString(TEXT("Error: ")) + Case.Shown)) << FStringToUTF8(Case.What);
		// Fewer than eight tries may have been dropped, and the drops left over would otherwise
		// hit the next case.
		Admin(TEXT("DELETE"), TEXT("/__admin/scripts"));

		TArray<uint8> Bytes;
		ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *WorkingCopy)) << FStringToUTF8(Case.What);
		FText Message;
		UHVLevelSaveGame* Kept = UHVProjectSubsystem::LoadLevelSaveGame(Bytes, TEXT("working copy"), Message);
		ASSERT_NE(Kept, nullptr) << FStringToUTF8(Case.What);
		Keep.Emplace(Kept);
		// A working copy left by the previous case would be one wall short.
		EXPECT_EQ(Kept->SavedWalls.Num(), Walls) << FStringToUTF8(Case.What);
		EXPECT_TRUE(Projects->bHasWorkingCopy) << FStringToUTF8(Case.What);
		FServerProjectData Metadata;
		ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(UserFolder(TEXT("dirty/metadata.json")), Metadata, Message), EProjectFileStatus::Loaded);
		EXPECT_FSTR(Metadata.name, TEXT("Mine"));
		EXPECT_EQ(Metadata.id, -1) << "the project stays unsaved";
	}
	EXPECT_EQ(Projects->CurrentLevelId, -1);
}

TEST_F(FProjectWebSaveTest, SignedOutNothingIsSent)
{
	MakeDesign();
	FProjectToastCapture Toasts;
	ASSERT_TRUE(SaveWithoutViewport(TEXT("Mine"), TEXT(""), true));
	// Read without waiting: with no token the failure is reported before the call returns,
	// although the call itself still returns true.
	EXPECT_EQ(Outcomes, TArray<bool>({false}));
	EXPECT_TRUE(Toasts.Toasts().Contains(TEXT("Error: Project save failed: Valid Access Token not found.")));
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/save")).IsEmpty());
	EXPECT_FALSE(Projects->IsProjectSaveInProgress());
}

TEST_F(FProjectWebSaveTest, ASecondSaveIsRefusedWhileTheFirstRuns)
{
	SignIn();
	MakeDesign();
	// While the first waits for its picture...
	ASSERT_TRUE(Projects->SaveLevelThumbnail(TEXT("First"), TEXT(""), true));
	FScreenshotRequest::Reset();
	// Half of the two seconds the first save allows for its picture, so it is surely still
	// waiting.
	Harness->AdvanceSeconds(1.0);
	EXPECT_FALSE(Projects->SaveLevelThumbnail(TEXT("Second"), TEXT(""), true));
	// The refused call must not have put its own name on the running save.
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("First"));
	// ...and while its reply is on the way.
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 201, TEXT("{\"id\": 61, \"updatedAt\": \"one\"}"), 600);
	// Brings the total to 2.1 seconds, past the limit, so the first request is sent while its
	// scripted reply is held back.
	Harness->AdvanceSeconds(1.1);
	EXPECT_TRUE(Projects->IsProjectSaveInProgress());
	EXPECT_FALSE(SaveWithoutViewport(TEXT("Third"), TEXT(""), true));
	ASSERT_TRUE(WaitForOutcome());
	EXPECT_EQ(Outcomes, TArray<bool>({true}));
	EXPECT_EQ(Received(TEXT("/api/v1/projects/save")).Num(), 1);
	EXPECT_EQ(Projects->CurrentLevelId, 61);
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("First"));

	// Cleared so that the final count of one can only be the new save.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	EXPECT_TRUE(SaveWithoutViewport(TEXT("Again"), TEXT(""), false)) << "a finished save lets the next one start";
	// Outcomes still holds the first result, so the second save is awaited as a total of two.
	ASSERT_TRUE(WaitForOutcome(2));
	EXPECT_EQ(Received(TEXT("/api/v1/projects/save")).Num(), 1);
}

TEST_F(FProjectWebSaveTest, APendingSwitchOpensTheOtherProjectOnlyAfterASuccessfulSave)
{
	SignIn();
	MakeDesign();
	Projects->bSwitchAfterSave = true;
	Projects->PendingSwitchProject.id = 9;
	Projects->PendingSwitchProject.name = TEXT("Other");
	Projects->bPendingSwitchIsPurchased = true;
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 422, TEXT("{\"message\": \"No\"}"));
	ASSERT_TRUE(SaveWithoutViewport(TEXT("Mine"), TEXT(""), true));
	ASSERT_TRUE(WaitForOutcome());
	// Worlds are told apart by their weak pointers' serials: a new world can take the old one's address.
	const TWeakObjectPtr<UWorld> Before(Harness->GetWorld());
	// A level opened by the subsystem would only replace the world in a later frame, so a few must
	// pass before its absence means anything.
	Harness->TickFrames(3);
	EXPECT_TRUE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(Before)) << "a failed save opens nothing";
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Mine"));

	ASSERT_TRUE(SaveWithoutViewport(TEXT("Mine"), TEXT(""), true));
	ASSERT_TRUE(WaitForOutcome(2));
	// Not reset between the saves, so the list shows the failure followed by the success.
	EXPECT_EQ(Outcomes, TArray<bool>({false, true}));
	EXPECT_FALSE(Projects->bSwitchAfterSave);
	EXPECT_FALSE(Projects->bPendingSwitchIsPurchased);
	// The state already names the project switched to, not the one just saved, before the level
	// has been opened again.
	EXPECT_EQ(Projects->CurrentLevelId, 9);
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Other"));
	EXPECT_TRUE(Projects->bIsPurchasedProject);
	// Released before the frames that change the world, so that nothing held here carries objects
	// of the old one across.
	Keep.Empty();
	Harness->TickFrames(3);
	ASSERT_FALSE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(Before)) << "the editing level was opened again";
	EXPECT_TRUE(Harness->GetWorld()->GetMapName().Contains(TEXT("L_FloorPlan")));
}
