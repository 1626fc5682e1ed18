/*
 * Drives the project subsystem against scripted web replies, then compares the user's folders, the
 * toasts, the broadcasts and the logged requests with what each step should leave behind. Each
 * test signs in, sets up folders or an open project, and scripts a reply before the call that
 * needs it. It then pumps the game thread until the answer has been handled. Steps within a test
 * build on each other: folders, counters, the scripted replies and the request log carry over, so
 * their order matters and the log is cleared where a later check counts requests.
 */
#include "CoreMinimal.h"
#include "Components/TextBlock.h"
#include "Core/HVGameInstance.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "ProjectLoadTestBase.h"
#include "UObject/UObjectIterator.h"

using ProjectsTest::FProjectLoadTest;

namespace
{
/** Project lists, downloads, renames and deletions against the local web service, in the editing map. */
class FProjectListTest : public FProjectLoadTest
{
protected:
	// The base call comes first because Projects is used right after it. Binding here means that
	// broadcasts are counted from the first line of every test.
	void StartEngine() override
	{
		FProjectLoadTest::StartEngine();
		Projects->OnProjectSyncCompleted.AddDynamic(SyncCounter(), &UProjectsTestSyncCounter::Count);
		Projects->OnProjectNameChanged.AddDynamic(SyncCounter(), &UProjectsTestSyncCounter::NameChanged);
	}

	// Creates the counter on first use, so the delegate binding and the tests' checks share one
	// object whichever asks first.
	UProjectsTestSyncCounter* SyncCounter()
	{
		if (!Counter)
		{
			Counter = NewObject<UProjectsTestSyncCounter>();
			// Counter is a plain pointer in a class that is no UObject, so it does not protect the
			// object from garbage collection. The entry in Keep is there to hold it.
			Keep.Emplace(Counter);
		}
		return Counter;
	}

	/** A folder under the user's folder with the named files, each holding its own name. */
	FString MakeFolder(const FString& Relative, std::initializer_list<const TCHAR*> Files)
	{
		// The content matters as well as the name: a "metadata.json" made here holds the text
		// metadata.json, which is not JSON, and a "zel.sav" is no real save.
		const FString Folder = UserFolder(Relative);
		// The second argument creates missing parents too, which "Purchased/15" needs when
		// "Purchased" does not exist yet.
		IFileManager::Get().MakeDirectory(*Folder, true);
		for (const TCHAR* File : Files)
		{
			// EXPECT and not ASSERT, because a gtest ASSERT can only be used in a function that
			// returns void.
			EXPECT_TRUE(FFileHelper::SaveStringToFile(File, *FPaths::Combine(Folder, File)));
		}
		return Folder;
	}

	static FString Metadata(int32 Id, const TCHAR* Name, const TCHAR* UpdatedAt)
	{
		// Builds the text with the subsystem's own writer, so a file made from it has the form the
		// subsystem reads. The description is left empty.
		return HVWeb::WriteJsonObject(UHVProjectSubsystem::MakeProjectMetadataJson(FServerProjectData{Id, Name, TEXT(""), UpdatedAt}));
	}

	static FString ReadText(const FString& Path)
	{
		FString Text;
		// The result is ignored: a file that cannot be read gives an empty string, which then
		// fails the caller's comparison.
		FFileHelper::LoadFileToString(Text, *Path);
		return Text;
	}

	// Accepts a file or a folder, so one table of expectations can mix "12/zel.sav" with "15".
	static bool Exists(const FString& Path) { return FPaths::FileExists(Path) || FPaths::DirectoryExists(Path); }

	/** Runs a list sync against a scripted reply until it has been answered. */
	void SyncWith(bool bPurchased, int32 Status, const FString& Body)
	{
		// Scripted before the sync starts, as the request must find its reply waiting. The same
		// flag picks the path and the call, so the two cannot drift apart.
		Script(TEXT("GET"), bPurchased ? TEXT("/api/v1/explore") : TEXT("/api/v1/projects"), Status, Body);
		bPurchased ? Projects->SyncExploreList() : Projects->SyncProjectList();
		// A failed ASSERT leaves only this helper. The calling test is marked as failed but runs
		// on.
		ASSERT_TRUE(WaitForIdle());
		Harness->TickFrames(1);
	}

	/** The switch dialog on screen, if any. */
	static UProjectSwitchDialog* ShownDialog()
	{
		UProjectSwitchDialog* Dialog = nullptr;
		// The iterator also finds dialogs that were closed but not yet garbage collected, so only
		// one in the viewport counts. If several were shown, the last one found would be returned.
		for (TObjectIterator<UProjectSwitchDialog> It; It; ++It)
		{
			Dialog = It->IsInViewport() ? *It : Dialog;
		}
		return Dialog;
	}

	// Gives the form the captured toasts are compared in, for example "Error: ProjectList Request
	// Failed: HTTP 500".
	static FString Toast(const TCHAR* Type, const FString& Text) { return FString(Type) + TEXT(": ") + Text; }

	// Looks the text up as the game does, so rewording the string table does not break a test.
	static FString UIText(const TCHAR* Key) { return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key).ToString(); }

	UProjectsTestSyncCounter* Counter = nullptr;
};
} // namespace

// --- Lists and mirroring ---

TEST_F(FProjectListTest, MirroringKeepsWhatIsListedAndCurrentAndDropsTheRest)
{
	SignIn();
	// Kept in a variable because the file is later compared with exactly this text to show that it
	// was not written again.
	const FString Unchanged = Metadata(13, TEXT("Kept"), TEXT("2026-01-05T10:00:00.000Z"));
	MakeFolder(TEXT("12"), {TEXT("zel.sav"), TEXT("thumbnail.png")});
	const FString Thirteen = MakeFolder(TEXT("13"), {TEXT("zel.sav"), TEXT("thumbnail.png")});
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Unchanged, *FPaths::Combine(Thirteen, TEXT("metadata.json"))));
	const FString Fourteen = MakeFolder(TEXT("14"), {TEXT("zel.sav"), TEXT("thumbnail.png")});
	ASSERT_TRUE(FFileHelper::SaveStringToFile(Metadata(14, TEXT("Old"), TEXT("2026-01-01T00:00:00.000Z")), *FPaths::Combine(Fourteen, TEXT("metadata.json"))));
	// Its metadata.json holds only its own file name, so it exists but cannot be parsed.
	const FString NotJson = MakeFolder(TEXT("18"), {TEXT("zel.sav"), TEXT("metadata.json")});
	// Two kinds of names: "15", "16", "7.5" and "-3" read as numbers and are removed when
	// unlisted, while "dirty", "12a" and "Purchased" do not and must survive.
	for (const TCHAR* Other : {TEXT("15"), TEXT("16"), TEXT("7.5"), TEXT("-3"), TEXT("dirty"), TEXT("12a"), TEXT("Purchased/15")})
	{
		MakeFolder(Other, {TEXT("zel.sav")});
	}

	// 13's stamp differs only in case; 16 has no name and the others no id or are no objects, so they count as unlisted.
	SyncWith(false, 200, TEXT("[{\"id\": 12, \"name\": \"Twelve\", \"description\": \"d\", \"updatedAt\": \"2026-02-01T00:00:00.000Z\"},"
							  "{\"id\": 13, \"name\": \"Renamed elsewhere\", \"updatedAt\": \"2026-01-05t10:00:00.000z\"},"
							  "{\"id\": 14, \"name\": \"Fourteen\", \"updatedAt\": \"2026-03-01T00:00:00.000Z\"},"
							  "{\"id\": 18, \"name\": \"Eighteen\", \"updatedAt\": \"x\"},"
							  "{\"id\": 16, \"name\": \"\"}, {\"name\": \"No id\"}, \"15\", 15, null]"));
	// One broadcast for the whole list, not one for each project or folder.
	EXPECT_EQ(SyncCounter()->Syncs, 1);

	struct FExpect
	{
		const TCHAR* Path;
		bool bExists;
	};
	// Folder 12 had no metadata, so there was no old stamp to differ and its files stay. Folder 14
	// had a January stamp against the listed March one, so its save and thumbnail go and only
	// fresh metadata is left.
	const FExpect Expected[] = {
		{TEXT("12/zel.sav"), true}, // metadata written beside the files a folder already had
		{TEXT("12/thumbnail.png"), true},
		{TEXT("12/metadata.json"), true},
		{TEXT("13/zel.sav"), true}, // not stale
		{TEXT("13/thumbnail.png"), true},
		{TEXT("14/zel.sav"), false}, // changed on the service: fetched again later
		{TEXT("14/thumbnail.png"), false},
		{TEXT("14/metadata.json"), true},
		{TEXT("18/zel.sav"), false}, // unreadable metadata is stale
		{TEXT("15"), false},
		{TEXT("16"), false},
		{TEXT("7.5"), false},
		{TEXT("-3"), false},
		{TEXT("dirty/zel.sav"), true},
		{TEXT("12a/zel.sav"), true},
		{TEXT("Purchased/15/zel.sav"), true},
	};
	for (const FExpect& Case : Expected)
	{
		EXPECT_EQ(Exists(UserFolder(Case.Path)), Case.bExists) << FStringToUTF8(Case.Path);
	}
	// The list calls this project "Renamed elsewhere", yet the file still says "Kept": the equal
	// stamp alone decides, and a different name does not cause a rewrite.
	EXPECT_FSTR(ReadText(FPaths::Combine(Thirteen, TEXT("metadata.json"))), Unchanged) << "current metadata is not rewritten";
	FServerProjectData Read;
	FText Message;
	// The old file said "Old" with a January stamp, so these values can only come from the list.
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(UserFolder(TEXT("14/metadata.json")), Read, Message), EProjectFileStatus::Loaded);
	EXPECT_FSTR(Read.name, TEXT("Fourteen"));
	EXPECT_FSTR(Read.updatedAt, TEXT("2026-03-01T00:00:00.000Z"));
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(UserFolder(TEXT("12/metadata.json")), Read, Message), EProjectFileStatus::Loaded);
	EXPECT_EQ(Read.id, 12);
	EXPECT_FSTR(Read.description, TEXT("d"));

	// An empty list leaves no project folder, but the working copy, the purchased folder and other names stay.
	SyncWith(false, 200, TEXT("[]"));
	EXPECT_EQ(SyncCounter()->Syncs, 2);
	for (const TCHAR* Gone : {TEXT("12"), TEXT("13"), TEXT("14"), TEXT("18")})
	{
		EXPECT_FALSE(Exists(UserFolder(Gone))) << FStringToUTF8(Gone);
	}
	for (const TCHAR* Kept : {TEXT("dirty/zel.sav"), TEXT("12a/zel.sav"), TEXT("Purchased/15/zel.sav")})
	{
		EXPECT_TRUE(Exists(UserFolder(Kept))) << FStringToUTF8(Kept);
	}

	// The purchased list mirrors only its own folder.
	MakeFolder(TEXT("20"), {TEXT("zel.sav")});
	// Project 21 has no folder yet. The sync creates one with metadata, while "Purchased/15" goes
	// because it is not in this list.
	SyncWith(true, 200, TEXT("[{\"id\": 21, \"name\": \"Bought\", \"updatedAt\": \"2026-01-01T00:00:00.000Z\"}]"));
	EXPECT_EQ(SyncCounter()->Syncs, 3);
	EXPECT_FALSE(Exists(UserFolder(TEXT("Purchased/15"))));
	EXPECT_TRUE(Exists(UserFolder(TEXT("Purchased/21/metadata.json"))));
	// Folder 20 is in neither list. It was made after the last project sync, so only a purchased
	// sync reaching outside its own folder could have removed it.
	EXPECT_TRUE(Exists(UserFolder(TEXT("20/zel.sav"))));
	// Both earlier syncs asked for the project list, so exactly one request is expected on this
	// path.
	const TArray<TSharedPtr<FJsonObject>> Requests = Received(TEXT("/api/v1/explore"));
	ASSERT_EQ(Requests.Num(), 1);
	EXPECT_FSTR(Header(Requests[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
}

// Folder 12 is the probe: it is listed in none of the replies, so a failed reply wrongly taken as
// a list would delete it.
TEST_F(FProjectListTest, AFailedListChangesNoFolderAndSaysWhy)
{
	SignIn();
	MakeFolder(TEXT("12"), {TEXT("zel.sav")});
	struct FCase
	{
		bool bPurchased;
		int32 Status;
		const TCHAR* Body;
		const TCHAR* Toast;
	};
	// The two HTTP failures carry "[]", a valid empty list. Reading the body without checking the
	// status would therefore wipe the folders instead of passing unnoticed.
	const FCase Cases[] = {
		{false, 200, TEXT("{\"id\": 1}"), TEXT("Project List response could not be parsed.")},
		{true, 200, TEXT("not json"), TEXT("Explore List response could not be parsed.")},
		{false, 500, TEXT("[]"), TEXT("ProjectList Request Failed: HTTP 500")},
		{true, 401, TEXT("[]"), TEXT("ExploreList Request Failed: HTTP 401")},
	};
	for (const FCase& Case : Cases)
	{
		// A new capture for each case, so the comparison below demands exactly one toast and none
		// left from the case before.
		FProjectToastCapture Toasts;
		SyncWith(Case.bPurchased, Case.Status, Case.Body);
		EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Toast(TEXT("Error"), Case.Toast)}));
		EXPECT_TRUE(Exists(UserFolder(TEXT("12/zel.sav")))) << FStringToUTF8(Case.Toast);
	}
	// A failed sync must not broadcast completion; the count is still zero after all four cases.
	EXPECT_EQ(SyncCounter()->Syncs, 0);

	// Signed out: nothing is sent.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Auth->LogOut();
	WaitForIdle();
	// The log held the requests of the cases above, and signing out may add its own. Clearing it
	// once things are idle leaves only what the two syncs below might send.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	FProjectToastCapture Toasts;
	Projects->SyncProjectList();
	Projects->SyncExploreList();
	// Compared without waiting: both refusals have to be reported before the calls return, and in
	// the order of the calls.
	EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Toast(TEXT("Error"), TEXT("Project list request failed: Valid Access Token not found.")), Toast(TEXT("Error"), TEXT("Explore list request failed: Valid Access Token not found."))}));
	EXPECT_TRUE(Received(TEXT("/api/v1/projects")).IsEmpty());
	EXPECT_TRUE(Received(TEXT("/api/v1/explore")).IsEmpty());
}

// --- Downloads ---

TEST_F(FProjectListTest, ADownloadTakesThePreferredFieldsAndAFailureKeepsTheEarlierFiles)
{
	SignIn();
	// Real save and PNG bytes are needed here, since the tests below expect a download with a
	// damaged save to be refused.
	const TArray<uint8> Save = ProjectsTest::SaveBytesOf(NewSave());
	const TArray<uint8> Png = UHVProjectSubsystem::GetFallbackThumbnailPng();
	// Broken up by a data-URL prefix, line breaks and blanks, as some services send it.
	FString SaveText = FBase64::Encode(Save);
	SaveText.InsertAt(SaveText.Len() / 2, TEXT("\r\n  "));
	SaveText = TEXT("data:application/octet-stream;base64, ") + SaveText;
	FString PngText = FBase64::Encode(Png);
	PngText.InsertAt(8, TEXT("\n"));
	PngText = TEXT("data:image/png;base64,") + PngText;

	// Scripts one reply, downloads and returns what OnDone reported. The optional purchased flag
	// changes the path of the request and the target folder alike.
	auto Download = [this](int32 Id, bool bPurchased, int32 Status, const FString& Body)
	{
		Script(TEXT("GET"), FString::Printf(TEXT("/api/v1/%s/%d"), bPurchased ? TEXT("explore") : TEXT("projects"), Id), Status, Body);
		TArray<bool> Results;
		Projects->DownloadProject(
			Id, [&Results](bool bSucceeded)
			{ Results.Add(bSucceeded); },
			bPurchased);
		EXPECT_TRUE(PumpGameThreadUntil([&Results]
										{ return Results.Num() > 0; }));
		// Waiting on after the first callback gives a wrong second one time to arrive, so the
		// count below can catch it.
		WaitForIdle();
		Harness->TickFrames(1);
		EXPECT_EQ(Results.Num(), 1) << "OnDone is called once";
		return Results.Num() == 1 && Results[0];
	};

	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	// Deliberately not the requested 41, so the metadata shows which of the two ids was used.
	Body->SetNumberField(TEXT("id"), 999);
	Body->SetStringField(TEXT("name"), TEXT("Fetched"));
	Body->SetStringField(TEXT("description"), TEXT("from the service"));
	Body->SetStringField(TEXT("updatedAt"), TEXT("2026-02-02T02:02:02.000Z"));
	// Both spellings are present with different contents, so the bytes written to disk tell which
	// field was taken.
	Body->SetStringField(TEXT("save_file"), TEXT("bm90IGEgc2F2ZQ=="));
	Body->SetStringField(TEXT("saveFile"), SaveText);
	Body->SetStringField(TEXT("thumbnail"), PngText);
	ASSERT_TRUE(Download(41, true, 200, HVWeb::WriteJsonObject(Body)));
	const FString Folder = UserFolder(TEXT("Purchased/41"));
	TArray<uint8> Written;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Written, *FPaths::Combine(Folder, TEXT("zel.sav"))));
	EXPECT_TRUE(Written == Save) << "\"saveFile\" wins over \"save_file\", decoded without its prefix and breaks";
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Written, *FPaths::Combine(Folder, TEXT("thumbnail.png"))));
	EXPECT_TRUE(Written == Png);
	FServerProjectData Read;
	FText Message;
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Folder, TEXT("metadata.json")), Read, Message), EProjectFileStatus::Loaded);
	EXPECT_EQ(Read.id, 41) << "the requested id, not the body's";
	EXPECT_FSTR(Read.name, TEXT("Fetched"));
	EXPECT_FSTR(Read.updatedAt, TEXT("2026-02-02T02:02:02.000Z"));
	const TArray<TSharedPtr<FJsonObject>> Requests = Received(TEXT("/api/v1/explore/41"));
	ASSERT_EQ(Requests.Num(), 1);
	EXPECT_FSTR(Header(Requests[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);

	// Each of these fails and leaves the files of the earlier download as they were.
	const FString Huge = FString::ChrN(int32(UHVProjectSubsystem::MaxThumbnailFileBytes / 3 * 4 + 8), TEXT('A'));
	struct FCase
	{
		const TCHAR* What;
		int32 Status;
		TFunction<void(FJsonObject&)> Change;
	};
	// Each case spoils one thing in an otherwise good reply. The damaged save repeats the text of
	// "save_file", so neither field offers a usable save, and the 404 keeps the good body so that
	// only the status can cause the failure.
	const FCase Cases[] = {
		{TEXT("no thumbnail"), 200, [](FJsonObject& Object)
		 { Object.RemoveField(TEXT("thumbnail")); }},
		{TEXT("only a damaged \"saveFile\""), 200, [](FJsonObject& Object)
		 { Object.SetStringField(TEXT("saveFile"), TEXT("bm90IGEgc2F2ZQ==")); }},
		{TEXT("not Base64"), 200, [](FJsonObject& Object)
		 { Object.SetStringField(TEXT("thumbnail"), TEXT("!!!")); }},
		{TEXT("a thumbnail larger than the cap"), 200, [&Huge](FJsonObject& Object)
		 { Object.SetStringField(TEXT("thumbnail"), Huge); }},
		{TEXT("not found"), 404, [](FJsonObject&) {}},
	};
	for (const FCase& Case : Cases)
	{
		// The copy shares its values with Body, but setting or removing a field changes only the
		// copy's own map. Body stays good for the next case.
		TSharedRef<FJsonObject> Changed = MakeShared<FJsonObject>(*Body);
		Case.Change(*Changed);
		EXPECT_FALSE(Download(41, true, Case.Status, HVWeb::WriteJsonObject(Changed))) << FStringToUTF8(Case.What);
		// Both files are read back after each case: a bad thumbnail must not leave a new save
		// beside an old picture, or the reverse.
		ASSERT_TRUE(FFileHelper::LoadFileToArray(Written, *FPaths::Combine(Folder, TEXT("zel.sav"))));
		EXPECT_TRUE(Written == Save) << FStringToUTF8(Case.What);
		ASSERT_TRUE(FFileHelper::LoadFileToArray(Written, *FPaths::Combine(Folder, TEXT("thumbnail.png"))));
		EXPECT_TRUE(Written == Png) << FStringToUTF8(Case.What);
	}
	// A reply without a stamp or a name keeps the folder's: the panel sorts and names tiles by them.
	TSharedRef<FJsonObject> Bare = MakeShared<FJsonObject>(*Body);
	Bare->RemoveField(TEXT("updatedAt"));
	Bare->RemoveField(TEXT("name"));
	// Succeeds although fields are missing: unlike the save and the thumbnail, the name and the
	// stamp are not required.
	ASSERT_TRUE(Download(41, true, 200, HVWeb::WriteJsonObject(Bare)));
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Folder, TEXT("metadata.json")), Read, Message), EProjectFileStatus::Loaded);
	EXPECT_FSTR(Read.updatedAt, TEXT("2026-02-02T02:02:02.000Z"));
	EXPECT_FSTR(Read.name, TEXT("Fetched"));
}

// The project is asked for while it is already open, so the question must depend on the working
// copy and not on a change of id.
TEST_F(FProjectListTest, ReopeningTheOpenProjectWithAWorkingCopyAsksAndCancelKeepsEverything)
{
	SignIn();
	const FServerProjectData Open{44, TEXT("Open"), TEXT(""), TEXT("2026-01-01T00:00:00.000Z")};
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Projects->GetProjectSaveFolder(44, false), Open));
	Projects->SetProjectInfo(Open, false, false);
	Projects->SaveProjectLocally();
	// Without a working copy there would be nothing to lose and the rest of the test would prove
	// nothing, so it stops here.
	ASSERT_TRUE(Projects->bHasWorkingCopy);
	// Compared later by object index and serial number, so a new world that reuses the old one's
	// memory would not pass for it.
	const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
	// The count is taken just before the call and compared as a difference, so questions asked
	// earlier do not matter.
	const int32 Asked = Projects->GetSwitchQuestionCountForTesting();
	Projects->OpenLocalProject(44, true, false);
	EXPECT_EQ(Projects->GetSwitchQuestionCountForTesting(), Asked + 1) << "reloading the open project would drop its changes";
	UProjectSwitchDialog* Dialog = ShownDialog();
	ASSERT_NE(Dialog, nullptr);
	Dialog->HandleCancelClicked();
	// Travel to a level happens on a later tick, so a few frames must pass before an unchanged
	// world means that nothing was reloaded.
	Harness->TickFrames(3);
	EXPECT_TRUE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(World));
	EXPECT_TRUE(Projects->bHasWorkingCopy);
	EXPECT_TRUE(FPaths::FileExists(UserFolder(TEXT("dirty/zel.sav"))));
	EXPECT_EQ(Projects->CurrentLevelId, 44);

	// Discard gives the changes up, also on disk.
	Projects->OpenLocalProject(44, true, false);
	// The question comes up again, so the cancelled one has not blocked the next attempt.
	ASSERT_NE(ShownDialog(), nullptr);
	ShownDialog()->HandleDiscardClicked();
	// Checked before any frame runs: the working copy is given up at the click, not after the
	// level has loaded.
	EXPECT_FALSE(Projects->bHasWorkingCopy);
	EXPECT_FALSE(FPaths::DirectoryExists(UserFolder(TEXT("dirty"))));
	// Lets the reload that Discard started run to its end, so the test also shows that the project
	// opens.
	EXPECT_TRUE(TravelAndLoad());
}

// --- Renaming ---

TEST_F(FProjectListTest, RenamingFollowsWhatTheProjectIs)
{
	SignIn();
	// Gives the name most recently broadcast to the name box, or an empty string when there has
	// been none since the last reset.
	auto LastShownName = [this]
	{ return SyncCounter()->Names.IsEmpty() ? FString() : SyncCounter()->Names.Last(); };

	// Only Enter and a focus change commit; blanks bring the shown name back.
	Projects->SetProjectInfo(FServerProjectData{-1, TEXT("Draft"), TEXT("desc"), TEXT("")}, true, false);
	// Drops whatever was broadcast while the project was being set, so the checks below see only
	// what the commits cause.
	SyncCounter()->Names.Reset();
	Projects->OnProjectNameCommitted(FText::FromString(TEXT("Typed")), ETextCommit::Default);
	Projects->OnProjectNameCommitted(FText::FromString(TEXT("Typed")), ETextCommit::OnCleared);
	EXPECT_TRUE(SyncCounter()->Names.IsEmpty());
	// The name does not change, but it is broadcast all the same: the box still shows the blanks
	// and has to be put right.
	Projects->OnProjectNameCommitted(FText::FromString(TEXT("  \t ")), ETextCommit::OnEnter);
	EXPECT_FSTR(LastShownName(), TEXT("Draft"));
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Draft"));

	// Never saved: renamed at once, trimmed, nothing sent.
	{
		FProjectToastCapture Toasts;
		Projects->OnProjectNameCommitted(FText::FromString(TEXT("  Kitchen ")), ETextCommit::OnUserMovedFocus);
		EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Kitchen"));
		EXPECT_EQ(Projects->CurrentLevelId, -1);
		EXPECT_FSTR(Projects->CurrentProjectDescription, TEXT("desc"));
		EXPECT_TRUE(Projects->bStartEmptyOnLoad) << "left as it was";
		EXPECT_FSTR(LastShownName(), TEXT("Kitchen"));
		EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Toast(TEXT("Success"), UIText(TEXT("ST_PROJECT_NAME_UPDATED")))}));
	}

	// Saved: the service renames, and its reply becomes the project and its metadata.
	Projects->SetProjectInfo(FServerProjectData{52, TEXT("Old"), TEXT("desc"), TEXT("")}, false, false);
	const FString Folder = Projects->GetProjectSaveFolder(52, false);
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Folder, FServerProjectData{52, TEXT("Old"), TEXT("desc"), TEXT("2026-01-01T00:00:00.000Z")}));
	Script(TEXT("PATCH"), TEXT("/api/v1/projects/52"), 200, TEXT("{\"id\": 52, \"name\": \"New\", \"description\": \"desc\", \"updatedAt\": \"2026-04-04T04:04:04.000Z\"}"));
	{
		FProjectToastCapture Toasts;
		Projects->OnProjectNameCommitted(FText::FromString(TEXT("New")), ETextCommit::OnEnter);
		// Nothing has been pumped since the commit, so the reply cannot have been handled yet.
		EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Old")) << "renamed only once the service confirmed it";
		ASSERT_TRUE(WaitForIdle());
		Harness->TickFrames(1);
		EXPECT_FSTR(Projects->CurrentLevelName, TEXT("New"));
		EXPECT_FSTR(LastShownName(), TEXT("New"));
		EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Toast(TEXT("Success"), UIText(TEXT("ST_PROJECT_RENAMED_SUCCESS")))}));
	}
	const TArray<TSharedPtr<FJsonObject>> Patches = Received(TEXT("/api/v1/projects/52"));
	ASSERT_EQ(Patches.Num(), 1);
	EXPECT_FSTR(Patches[0]->GetStringField(TEXT("method")), TEXT("PATCH"));
	// The description goes along unchanged with the new name. The text is compared as a whole, so
	// a change in field order or spacing fails here too.
	EXPECT_FSTR(Patches[0]->GetStringField(TEXT("body")), TEXT("{\"name\":\"New\",\"description\":\"desc\"}"));
	EXPECT_FSTR(Header(Patches[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
	FServerProjectData Read;
	FText Message;
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Folder, TEXT("metadata.json")), Read, Message), EProjectFileStatus::Loaded);
	EXPECT_FSTR(Read.name, TEXT("New"));
	EXPECT_FSTR(Read.updatedAt, TEXT("2026-04-04T04:04:04.000Z"));

	// A failure, or a reply that is no project, keeps the name and shows it again.
	struct FCase
	{
		int32 Status;
		const TCHAR* Body;
		const TCHAR* Toast;
	};
	// The second case answers 200 with the right id but an empty name, which shows that success
	// depends on the body as well as on the status.
	const FCase Failures[] = {
		{500, TEXT("{}"), TEXT("Update project details failed: HTTP 500")},
		{200, TEXT("{\"id\": 52, \"name\": \"\"}"), TEXT("Update project details: JSON response could not be parsed.")},
	};
	for (const FCase& Case : Failures)
	{
		FProjectToastCapture Toasts;
		// Takes the place of the reply scripted earlier for this path, which would otherwise
		// confirm the rename.
		Script(TEXT("PATCH"), TEXT("/api/v1/projects/52"), Case.Status, Case.Body);
		Projects->OnProjectNameCommitted(FText::FromString(TEXT("Refused")), ETextCommit::OnEnter);
		ASSERT_TRUE(WaitForIdle());
		Harness->TickFrames(1);
		EXPECT_FSTR(Projects->CurrentLevelName, TEXT("New"));
		EXPECT_FSTR(LastShownName(), TEXT("New")) << "the box shows the kept name again";
		EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Toast(TEXT("Error"), Case.Toast)}));
	}

	// Purchased: another owner's project is renamed here only, and its folder keeps its stamp.
	const FString Bought = Projects->GetProjectSaveFolder(61, true);
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Bought, FServerProjectData{61, TEXT("Theirs"), TEXT(""), TEXT("2026-01-01T00:00:00.000Z")}));
	// The open project has no stamp but its folder does. The rename must take the stamp from the
	// file, or the last check would find it empty.
	Projects->SetProjectInfo(FServerProjectData{61, TEXT("Theirs"), TEXT(""), TEXT("")}, false, true);
	// Cleared so that any request found for project 61 must come from this rename.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Projects->OnProjectNameCommitted(FText::FromString(TEXT("Mine now")), ETextCommit::OnEnter);
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Mine now"));
	EXPECT_EQ(Projects->CurrentLevelId, 61);
	EXPECT_TRUE(Projects->bIsPurchasedProject);
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/61")).IsEmpty());
	ASSERT_EQ(UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Bought, TEXT("metadata.json")), Read, Message), EProjectFileStatus::Loaded);
	EXPECT_FSTR(Read.name, TEXT("Mine now"));
	EXPECT_FSTR(Read.updatedAt, TEXT("2026-01-01T00:00:00.000Z"));
}

// --- Deleting ---

TEST_F(FProjectListTest, AnOwnProjectIsDeletedOnlyAfterTheQuestionAndOnlyOnce)
{
	SignIn();
	const FServerProjectData Own{71, TEXT("Living room"), TEXT(""), TEXT("")};
	const FString Folder = MakeFolder(TEXT("71"), {TEXT("zel.sav")});
	TArray<bool> Results;
	// Shared by all three rounds, so Results is reset between them and each comparison also proves
	// that the callback ran exactly once.
	auto Record = [&Results](bool bDeleted)
	{ Results.Add(bDeleted); };

	// Keep: nothing sent, nothing removed.
	ASSERT_TRUE(Projects->DeleteProject(Own, false, Record));
	UProjectSwitchDialog* Dialog = ShownDialog();
	ASSERT_NE(Dialog, nullptr) << "the user is asked first";
	ASSERT_NE(Dialog->PrefixText, nullptr);
	EXPECT_FSTR(Dialog->PrefixText->GetText().ToString(), FText::Format(FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), TEXT("ST_DELETE_PROJECT_QUESTION")), FText::FromString(TEXT("Living room"))).ToString());
	// The refused call must not report either: the single false below belongs to the first call
	// and its Cancel.
	EXPECT_FALSE(Projects->DeleteProject(Own, false, Record)) << "a second click while asking is ignored";
	Dialog->HandleCancelClicked();
	WaitForIdle();
	EXPECT_EQ(Results, TArray<bool>({false}));
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/71/delete")).IsEmpty());
	EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(Folder, TEXT("zel.sav"))));

	// A failure keeps the folder and says so.
	Results.Reset();
	Script(TEXT("DELETE"), TEXT("/api/v1/projects/71/delete"), 500, TEXT("{}"));
	{
		FProjectToastCapture Toasts;
		ASSERT_TRUE(Projects->DeleteProject(Own, false, Record));
		ASSERT_NE(ShownDialog(), nullptr);
		// Discard is the dialog's confirming button, here meaning delete; Cancel keeps the
		// project.
		ShownDialog()->HandleDiscardClicked();
		ASSERT_TRUE(PumpGameThreadUntil([&Results]
										{ return Results.Num() > 0; }));
		EXPECT_EQ(Results, TArray<bool>({false}));
		EXPECT_EQ(Toasts.Toasts(), TArray<FString>({Toast(TEXT("Error"), UIText(TEXT("ST_DELETE_PROJECT_FAILED")))}));
		EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(Folder, TEXT("zel.sav"))));
	}

	// Delete: one request; a click while it runs is ignored.
	Results.Reset();
	// The failed round already logged a DELETE on this path, which would spoil the count of one
	// below.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Script(TEXT("DELETE"), TEXT("/api/v1/projects/71/delete"), 200, TEXT("{\"message\": \"Project deleted.\"}"), 200);
	ASSERT_TRUE(Projects->DeleteProject(Own, false, Record));
	ASSERT_NE(ShownDialog(), nullptr);
	ShownDialog()->HandleDiscardClicked();
	// No frame runs between the click and these two checks, so the request is still open.
	EXPECT_TRUE(Projects->IsProjectDeletePending(71));
	EXPECT_FALSE(Projects->DeleteProject(Own, false, Record));
	ASSERT_TRUE(PumpGameThreadUntil([&Results]
									{ return Results.Num() > 0; }));
	EXPECT_EQ(Results, TArray<bool>({true}));
	// By the time the callback has run, the folder must be gone and the pending mark lifted, so a
	// caller may refresh its tiles from there.
	EXPECT_FALSE(FPaths::DirectoryExists(Folder));
	EXPECT_FALSE(Projects->IsProjectDeletePending(71));
	const TArray<TSharedPtr<FJsonObject>> Deletes = Received(TEXT("/api/v1/projects/71/delete"));
	ASSERT_EQ(Deletes.Num(), 1);
	EXPECT_FSTR(Deletes[0]->GetStringField(TEXT("method")), TEXT("DELETE"));
	EXPECT_FSTR(Header(Deletes[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);
}

// The purchased case must finish entirely on this machine, while an own project needs a token
// before the user is even asked.
TEST_F(FProjectListTest, APurchasedProjectIsDeletedOnlyHereAndWithoutAToken)
{
	SignIn();
	const FString Folder = MakeFolder(TEXT("Purchased/81"), {TEXT("zel.sav"), TEXT("metadata.json")});
	TArray<bool> Results;
	EXPECT_TRUE(Projects->DeleteProject(FServerProjectData{81, TEXT("Bought"), TEXT(""), TEXT("")}, true, [&Results](bool bDeleted)
										{ Results.Add(bDeleted); }));
	// Nothing is pumped first: without a question or a request, the callback runs inside the call.
	EXPECT_EQ(Results, TArray<bool>({true}));
	EXPECT_EQ(ShownDialog(), nullptr) << "nothing final happens, so nothing is asked";
	EXPECT_FALSE(FPaths::DirectoryExists(Folder));
	EXPECT_TRUE(Received().IsEmpty()) << "the purchase stays on the service";

	// Without a token an own project's delete button does nothing.
	MakeFolder(TEXT("82"), {TEXT("zel.sav")});
	// Only the token is emptied and LogOut is not called, so the missing token alone accounts for
	// the refusal.
	Auth->AccessToken.Empty();
	EXPECT_FALSE(Projects->DeleteProject(FServerProjectData{82, TEXT("Own"), TEXT(""), TEXT("")}, false, [&Results](bool bDeleted)
										 { Results.Add(bDeleted); }));
	EXPECT_EQ(ShownDialog(), nullptr);
	// Still the one entry from the purchased project: a refused deletion returns false and does
	// not call back.
	EXPECT_EQ(Results.Num(), 1);
	EXPECT_TRUE(FPaths::FileExists(UserFolder(TEXT("82/zel.sav"))));
}
