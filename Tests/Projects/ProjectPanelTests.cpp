/*
 * Exercises the saved project panel, its tiles, the switch question and the save dialog as a user
 * meets them, with real clicks through Slate and a scripted or local web service behind them. A
 * test usually signs in, writes project folders, opens the panel and then compares three things:
 * what is on screen, what the project subsystem holds, and what lies on disk or was sent. Folders
 * and scripted answers must be in place before the step that reads them. Tests that expect a
 * travel remember the old world by weak pointer first, because the new world replaces it.
 */
#include "CoreMinimal.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Components/WrapBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/SavedProjectItem.h"
#include "GUI/Panels/SavedProjectPanel.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "GUI/Popups/SaveProjectWidget.h"
#include "HAL/ProcessClock.h"
#include "Misc/Base64.h"
#include "Misc/Optional.h"
#include "ProjectLoadTestBase.h"
#include "UObject/UObjectIterator.h"
#include "WidgetClick.h"

using namespace ProjectsTest;

namespace
{
// Expected texts come from the same string table as the interface, so the checks hold whatever
// wording or language the table has.
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

// The number goes in as ready text, so no digit grouping of the current culture can creep into the
// expected string.
FString Counted(const TCHAR* Key, int32 Number)
{
	return FText::Format(UIString(Key), FText::FromString(FString::FromInt(Number))).ToString();
}

/** The project panel on the editing map, with the Slate driver's clicks and the project folders it reads. */
class FProjectPanelTest : public FProjectLoadTest
{
protected:
	// The fixed size of 1280 by 720 gives the widgets a definite area to be laid out in, which
	// clicks at a widget's centre depend on.
	void StartEngine() override
	{
		FProjectLoadTest::StartEngine();
		ASSERT_NE(GEngine->GameViewport, nullptr);
		GEngine->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	}

	// The game ticks before Slate, so changes made to widgets in this frame are laid out by the
	// Slate tick that follows. Tests that click or read geometry need both.
	void TickFrame()
	{
		Harness->Tick(0.05f);
		FSlateApplication::Get().Tick();
	}

	/** A left click at the middle of the widget as last laid out. */
	void ClickOn(const UWidget* Widget)
	{
		// The helper receives the frame function as a callback, so the game runs on together with
		// Slate while the click is carried out.
		HalvorinTest::ClickWidgetCentre(Widget, [this]
										{ TickFrame(); });
	}

	// A negative span gives a stamp in the future, which the test of the relative time uses.
	static FString StampAgo(FTimespan Ago) { return (FDateTime::UtcNow() - Ago).ToIso8601(); }

	/** Folder Id of the own (or purchased) projects with its metadata, and with its two files when bFiles. */
	void WriteProject(int32 Id, const TCHAR* Name, const FString& UpdatedAt, bool bFiles, bool bPurchased = false)
	{
		// The folder belongs to the signed-in user, so SignIn has to come first. The check stops
		// the writes below from landing in a path made from an empty folder.
		const FString Folder = Projects->GetProjectSaveFolder(Id, bPurchased);
		ASSERT_FALSE(Folder.IsEmpty());
		ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Folder, FServerProjectData{Id, Name, TEXT(""), UpdatedAt}));
		// Without the save and the picture only the metadata exists. That is enough for a tile to
		// be made, but it stays collapsed and starts a download.
		if (bFiles)
		{
			ASSERT_TRUE(WriteSave(NewSave(), Folder));
			ASSERT_TRUE(FFileHelper::SaveArrayToFile(UHVProjectSubsystem::GetFallbackThumbnailPng(), *FPaths::Combine(Folder, TEXT("thumbnail.png"))));
		}
	}

	// The tiles reflect the folders as they are when the panel opens, so projects have to be
	// written before this call. It returns null when the layout class cannot be loaded, and
	// callers assert on that.
	USavedProjectPanel* OpenPanel()
	{
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Panels/WBP_SavedProjectPanel.WBP_SavedProjectPanel_C"));
		EXPECT_NE(Layout, nullptr);
		USavedProjectPanel* Panel = Layout ? CreateWidget<USavedProjectPanel>(Controller(*Harness), Layout) : nullptr;
		if (Panel)
		{
			// Not ticked: the local service can answer a tile's download within one frame.
			Panel->AddToViewport(100);
		}
		return Panel;
	}

	/**
	 * Signed in, with Open as the open design (none when not given), the tile of own project OtherId ("Other",
	 * saved a day ago) when given, unsaved work in the working copy, and the panel on screen.
	 */
	USavedProjectPanel* SignInAndOpenPanelOverUnsavedWork(TOptional<FServerProjectData> Open = {}, TOptional<int32> OtherId = {})
	{
		SignIn();
		if (Open)
		{
			// The open project is set before the working copy is made, so that the copy is saved
			// as unsaved work of that project.
			Projects->SetProjectInfo(*Open, false, false);
		}
		if (OtherId)
		{
			WriteProject(*OtherId, TEXT("Other"), StampAgo(FTimespan::FromDays(1)), true);
		}
		MakeWorkingCopy();
		return OpenPanel();
	}

	// A missing panel or box gives an empty list. A child of another class stays in the list as
	// null, so the count still equals the number of children.
	static TArray<USavedProjectItem*> Tiles(const USavedProjectPanel* Panel)
	{
		TArray<USavedProjectItem*> Result;
		for (int32 Index = 0; Panel && Panel->ProjectWrapBox && Index < Panel->ProjectWrapBox->GetChildrenCount(); ++Index)
		{
			Result.Add(Cast<USavedProjectItem>(Panel->ProjectWrapBox->GetChildAt(Index)));
		}
		return Result;
	}

	// The iterator visits every live object of the class, including widgets already taken off the
	// screen but not yet garbage collected. The viewport test leaves just those a user could see.
	template <class TWidget>
	static TArray<TWidget*> OnScreen()
	{
		TArray<TWidget*> Found;
		for (TObjectIterator<TWidget> It; It; ++It)
		{
			if (It->IsInViewport())
			{
				Found.Add(*It);
			}
		}
		return Found;
	}

	// Returns -1 when there are no layers or the widget is not on them, so a comparison with an
	// expected order fails instead of reading a stale value.
	static int32 ZOrderOf(const UUserWidget* Widget)
	{
		const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
		int32 ZOrder = -1;
		return Layers && Layers->GetZOrder(Widget, ZOrder) ? ZOrder : -1;
	}

	/** Unsaved work of the open design in the working copy. */
	void MakeWorkingCopy()
	{
		// Both the flag and the folder are asserted, because later checks look at each of them
		// separately.
		Projects->SaveProjectLocally();
		ASSERT_TRUE(Projects->bHasWorkingCopy);
		ASSERT_TRUE(IFileManager::Get().DirectoryExists(*Projects->GetDirtySaveFolder()));
	}

	/** The travel away from World has happened or happens now, and the load it started has ended. */
	bool TravelledFrom(const TWeakObjectPtr<UWorld>& World)
	{
		// The world is compared before the first tick, so a travel that a click's own frames
		// already carried out is noticed too. World must therefore have been taken before the
		// click. Once the world has changed, the load is run to its end so that no request or
		// stage is left over.
		const bool bTravelled = PumpGameThreadUntil([this, World]
													{
				if (!TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(World))
				{
					return true;
				}
				Harness->Tick(0.05f);
				return false; },
													5.0);
		return bTravelled && RunLoadToEnd();
	}

	/** Ticks until the running save has reported; the missing picture ends its wait on the clock. */
	bool WaitForSaveOutcome()
	{
		// Unlike a save started through WithoutViewport, one started by a plain click waits for a
		// picture, so the simulated clock has to move while the service answers.
		return PumpGameThreadUntil([this]
								   {
				Harness->Tick(0.05f);
				return SaveOutcomes.Num() > 0; });
	}

	// Looks at the folder itself and not at bHasWorkingCopy, so a test can tell when the flag and
	// the disk disagree.
	bool WorkingCopyOnDisk() const { return IFileManager::Get().DirectoryExists(*Projects->GetDirtySaveFolder()); }

	/** The panel's New button, answered with Choice in the question it asks. */
	void NewAndAnswer(USavedProjectPanel* Panel, EProjectSwitchChoice Choice)
	{
		// The panel asks only when there is unsaved work, so a caller needs a working copy or the
		// count below fails.
		ClickOn(Panel->NewProjectButton);
		const TArray<UProjectSwitchDialog*> Questions = OnScreen<UProjectSwitchDialog>();
		ASSERT_EQ(Questions.Num(), 1) << "a working copy is asked about first";
		// The question lies at 1000, above the panel at 100, otherwise the panel would take its
		// clicks.
		EXPECT_EQ(ZOrderOf(Questions[0]), 1000);
		// Any choice other than Save and Discard falls through to the Cancel button.
		UWidget* Button = Choice == EProjectSwitchChoice::Save ? static_cast<UWidget*>(Questions[0]->SaveButton) : Choice == EProjectSwitchChoice::Discard ? static_cast<UWidget*>(Questions[0]->DiscardButton)
																																						   : static_cast<UWidget*>(Questions[0]->CancelButton);
		ClickOn(Button);
		EXPECT_TRUE(OnScreen<UProjectSwitchDialog>().IsEmpty()) << "the question answers once and goes";
	}

	// Null is returned unless exactly one dialog is on screen, so callers assert on the result
	// before using it.
	USaveProjectWidget* TheSaveDialog()
	{
		const TArray<USaveProjectWidget*> Dialogs = OnScreen<USaveProjectWidget>();
		EXPECT_EQ(Dialogs.Num(), 1);
		return Dialogs.Num() == 1 ? Dialogs[0] : nullptr;
	}
};
} // namespace

TEST_F(FProjectPanelTest, TilesStandNewestFirstWithUnreadableStampsLastAndOnlyValidNumberedFoldersCount)
{
	SignIn();
	// The projects are written in the order 2, 400 and 40 days, so neither the order of writing
	// nor that of the ids matches the expected order by age.
	WriteProject(11, TEXT("Two days"), StampAgo(FTimespan::FromDays(2)), true);
	WriteProject(12, TEXT("Four hundred days"), StampAgo(FTimespan::FromDays(400)), true);
	WriteProject(13, TEXT("Forty days"), StampAgo(FTimespan::FromDays(40)), true);
	WriteProject(14, TEXT("Unreadable"), TEXT("last tuesday"), true);
	WriteProject(15, TEXT("No stamp"), TEXT(""), true);
	// Neither a nameless entry nor a folder that is not a number makes a tile.
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Projects->GetProjectSaveFolder(16, false), FServerProjectData{16, TEXT(""), TEXT(""), StampAgo(FTimespan::FromDays(1))}));
	// The metadata in this folder is complete and its id is valid. The folder's name alone keeps
	// it from becoming a tile.
	const FString Named = FPaths::Combine(Projects->GetUserSavedProjects(), TEXT("notes"));
	IFileManager::Get().MakeDirectory(*Named, true);
	ASSERT_TRUE(UHVProjectSubsystem::WriteProjectMetadata(Named, FServerProjectData{17, TEXT("Notes"), TEXT(""), StampAgo(FTimespan::FromDays(1))}));

	USavedProjectPanel* Panel = OpenPanel();
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Controller(*Harness)->GetUIOnlyModeDepth(), 1) << "the panel takes the input while it is open";
	const TArray<USavedProjectItem*> Shown = Tiles(Panel);
	TArray<int32> Order;
	for (const USavedProjectItem* Tile : Shown)
	{
		Order.Add(Tile ? Tile->ProjectData.id : 0);
	}
	// Five tiles are the three dated ones and the two without a usable stamp; projects 16 and 17
	// are left out. The assertion also guards the indexing below.
	ASSERT_EQ(Order.Num(), 5);
	EXPECT_EQ(TArray<int32>({11, 13, 12}), TArray<int32>({Order[0], Order[1], Order[2]}));
	// The order between the two projects without a usable stamp is left open, so either may come
	// first as long as both are there.
	EXPECT_TRUE(Order[3] >= 14 && Order[4] >= 14 && Order[3] != Order[4]) << "the unreadable and the missing stamp come last";

	EXPECT_FSTR(Shown[0]->LastEditedText->GetText().ToString(), FText::Format(UIString(TEXT("ST_LAST_EDITED")), FText::FromString(Counted(TEXT("ST_DAYS_AGO"), 2))).ToString());
	// Forty days read as one month and four hundred days as one year, since the counts are cut
	// down to whole units.
	EXPECT_FSTR(Shown[1]->LastEditedText->GetText().ToString(), FText::Format(UIString(TEXT("ST_LAST_EDITED")), FText::FromString(Counted(TEXT("ST_MONTHS_AGO"), 1))).ToString());
	EXPECT_FSTR(Shown[2]->LastEditedText->GetText().ToString(), FText::Format(UIString(TEXT("ST_LAST_EDITED")), FText::FromString(Counted(TEXT("ST_YEARS_AGO"), 1))).ToString());
	for (const USavedProjectItem* Tile : {Shown[3], Shown[4]})
	{
		// An unreadable stamp still fills the line, with an empty time in it. An empty stamp sets
		// no line at all, so the expected text is the layout's own empty one.
		const FString Expected = Tile->ProjectData.id == 14 ? FText::Format(UIString(TEXT("ST_LAST_EDITED")), FText::GetEmpty()).ToString() : FString();
		EXPECT_FSTR(Tile->LastEditedText->GetText().ToString(), Expected) << "an empty stamp leaves the layout's text";
		EXPECT_EQ(Tile->GetVisibility(), ESlateVisibility::Visible) << "its files are there";
	}

	ClickOn(Panel->CloseButton);
	EXPECT_FALSE(Panel->IsInViewport());
	// The depth has to return to zero, or the editor underneath would stay without game input
	// after the panel is closed.
	EXPECT_EQ(Controller(*Harness)->GetUIOnlyModeDepth(), 0);
}

TEST_F(FProjectPanelTest, TheLastEditedLineCountsOnTheSimulatedClock)
{
	struct FCase
	{
		FTimespan Ago;
		FString Expected;
	};
	// Counts are cut down and not rounded: 90 minutes are 1 hour. Exactly 365 days still read as
	// 12 months, while 400 days are 1 year. 59 seconds are below the first minute, and a stamp 600
	// seconds ahead reads as just now instead of giving a negative count.
	const FCase Cases[] = {
		{FTimespan::FromDays(2), Counted(TEXT("ST_DAYS_AGO"), 2)},
		{FTimespan::FromDays(40), Counted(TEXT("ST_MONTHS_AGO"), 1)},
		{FTimespan::FromDays(400), Counted(TEXT("ST_YEARS_AGO"), 1)},
		{FTimespan::FromDays(365), Counted(TEXT("ST_MONTHS_AGO"), 12)},
		{FTimespan::FromMinutes(90), Counted(TEXT("ST_HOURS_AGO"), 1)},
		{FTimespan::FromSeconds(59), UIString(TEXT("ST_JUST_NOW")).ToString()},
		{FTimespan::FromSeconds(-600), UIString(TEXT("ST_JUST_NOW")).ToString()},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FSTR(USavedProjectItem::GetRelativeTimeText(StampAgo(Case.Ago)).ToString(), Case.Expected) << FStringToUTF8(Case.Ago.ToString());
	}
	EXPECT_TRUE(USavedProjectItem::GetRelativeTimeText(TEXT("yesterday")).IsEmpty());

	// The stamp is fixed at 59 seconds of age, then the clock moves 2 seconds. At 61 seconds the
	// same stamp has crossed into its first minute.
	const FString Stamp = StampAgo(FTimespan::FromSeconds(59));
	FProcessClock::AdvanceSeconds(2.0);
	EXPECT_FSTR(USavedProjectItem::GetRelativeTimeText(Stamp).ToString(), Counted(TEXT("ST_MINUTES_AGO"), 1)) << "the time passes with the clock";
}

TEST_F(FProjectPanelTest, ATileWithoutItsFilesAppearsOnceItsDownloadWroteThem)
{
	SignIn();
	WriteProject(21, TEXT("Fetched"), StampAgo(FTimespan::FromDays(3)), false);
	WriteProject(22, TEXT("Missing"), StampAgo(FTimespan::FromDays(4)), false);
	// The scripted answer carries the save and the picture as Base64 text. The picture has a data
	// prefix and a space before its data, which the download has to strip before it can write the
	// file.
	const FString Save = FBase64::Encode(SaveBytesOf(NewSave()));
	const FString Picture = FBase64::Encode(UHVProjectSubsystem::GetFallbackThumbnailPng());
	Script(TEXT("GET"), TEXT("/api/v1/projects/21"), 200,
		   FString::Printf(TEXT("{\"id\": 21, \"name\": \"Fetched\", \"updatedAt\": \"%s\", \"saveFile\": \"%s\", \"thumbnail\": \"data:image/png;base64, %s\"}"), *StampAgo(FTimespan::FromDays(3)), *Save, *Picture));
	// The second project is refused, so one panel shows both outcomes side by side.
	Script(TEXT("GET"), TEXT("/api/v1/projects/22"), 404, TEXT("{\"message\": \"Project not found.\"}"));

	USavedProjectPanel* Panel = OpenPanel();
	ASSERT_NE(Panel, nullptr);
	const TArray<USavedProjectItem*> Shown = Tiles(Panel);
	// Project 21 is three days old and 22 four days, so the newest-first order makes them index 0
	// and index 1 in the checks below.
	ASSERT_EQ(Shown.Num(), 2);
	for (const USavedProjectItem* Tile : Shown)
	{
		EXPECT_EQ(Tile->GetVisibility(), ESlateVisibility::Collapsed) << "no room taken before the files are there";
		EXPECT_TRUE(Tile->IsRequestInFlight());
	}
	// The tile already started its download when it was made. This second call must be dropped
	// while the first request is in flight.
	Shown[0]->StartFileDownload();
	EXPECT_EQ(Received(TEXT("/api/v1/projects/21")).Num(), 1) << "one request per tile at a time";
	// Both tiles are awaited together, because the two answers may arrive in either order.
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{
			TickFrame();
			return !Shown[0]->IsRequestInFlight() && !Shown[1]->IsRequestInFlight(); }));
	// The refused request is the one inspected, which shows that the access token is sent whatever
	// the service answers.
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/projects/22"));
	ASSERT_EQ(Sent.Num(), 1);
	EXPECT_FSTR(Header(Sent[0], TEXT("Authorization")), TEXT("Bearer ") + Auth->AccessToken);

	EXPECT_EQ(Shown[0]->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(Projects->GetProjectSaveFolder(21, false), TEXT("zel.sav"))));
	EXPECT_TRUE(FPaths::FileExists(FPaths::Combine(Projects->GetProjectSaveFolder(21, false), TEXT("thumbnail.png"))));
	EXPECT_EQ(Shown[1]->GetVisibility(), ESlateVisibility::Collapsed) << "a failed download leaves the tile collapsed";
	// No save file may be left behind by the refusal, since a tile takes the presence of its files
	// as a reason to show itself.
	EXPECT_FALSE(FPaths::FileExists(FPaths::Combine(Projects->GetProjectSaveFolder(22, false), TEXT("zel.sav"))));
}

TEST_F(FProjectPanelTest, ATileClickWithUnsavedWorkAsksAndCancelKeepsEverything)
{
	USavedProjectPanel* Panel = SignInAndOpenPanelOverUnsavedWork(FServerProjectData{7, TEXT("Open"), TEXT(""), TEXT("")}, 31);
	ASSERT_NE(Panel, nullptr);
	ASSERT_EQ(Tiles(Panel).Num(), 1);
	// The world is remembered before any click, for two uses: proving that Cancel causes no
	// travel, and detecting the travel of the second click.
	const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
	const int32 Asked = Projects->GetSwitchQuestionCountForTesting();

	ClickOn(Tiles(Panel)[0]->LoadProjectButton);
	EXPECT_EQ(Projects->GetSwitchQuestionCountForTesting(), Asked + 1);
	const TArray<UProjectSwitchDialog*> Questions = OnScreen<UProjectSwitchDialog>();
	ASSERT_EQ(Questions.Num(), 1);
	EXPECT_EQ(ZOrderOf(Questions[0]), 1000);
	// The question names the open project, whose changes are at stake, and not the one that was
	// clicked.
	EXPECT_FSTR(Questions[0]->ProjectNameText->GetText().ToString(), TEXT("Open"));
	ClickOn(Questions[0]->CancelButton);
	// A travel happens in a later frame than its request, so a few frames run before the world is
	// compared.
	Harness->TickFrames(3);
	EXPECT_TRUE(OnScreen<UProjectSwitchDialog>().IsEmpty());
	EXPECT_TRUE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(World)) << "the open design stays";
	EXPECT_EQ(Projects->CurrentLevelId, 7);
	EXPECT_TRUE(Projects->bHasWorkingCopy);
	EXPECT_TRUE(WorkingCopyOnDisk());

	// Without unsaved work the click opens the project at once.
	Projects->ClearWorkingCopy();
	ClickOn(Tiles(Panel)[0]->LoadProjectButton);
	EXPECT_TRUE(OnScreen<UProjectSwitchDialog>().IsEmpty());
	// The clicked project becomes current during the click itself, before the map has travelled.
	EXPECT_EQ(Projects->CurrentLevelId, 31);
	EXPECT_TRUE(TravelledFrom(World));
}

TEST_F(FProjectPanelTest, AtTheNextStartOnlyChangesAfterTheLastSaveMakeATileClickAsk)
{
	SignIn();
	// This project is only the target of the click. It has to differ from the saved one, so that
	// opening it means leaving a design.
	WriteProject(31, TEXT("Other"), StampAgo(FTimespan::FromDays(1)), true);
	struct FCase
	{
		const TCHAR* What;
		bool bChangedAfterSave;
	};
	const FCase Cases[] = {
		{TEXT("nothing changed after the save"), false},
		{TEXT("a wall drawn after the save"), true},
	};
	for (const FCase& Case : Cases)
	{
		const std::string What = FStringToUTF8(Case.What);
		// The first run: a wall saved to the service, perhaps one more drawn, then the quit's autosave.
		ASSERT_TRUE(OpenMapAndLoad(TEXT("EntryMap"))) << What;
		// Each case begins without a working copy, so nothing left by the case before can decide
		// its outcome.
		Projects->ClearWorkingCopy();
		UHVLevelSaveGame* Design = NewSave();
		Design->SavedWalls.Add(Wall(TEXT("W1"), FVector2D(0.0, 0.0), FVector2D(400.0, 0.0)));
		// The wall gets into the map by way of the first load: written as the working copy, it is
		// restored when the floor plan opens.
		ASSERT_TRUE(WriteSave(Design, UserFolder(TEXT("dirty")))) << What;
		// The default project data takes away any project the previous case left current, so the
		// save below creates a new one and does not update an old one.
		Projects->SetProjectInfo(FServerProjectData(), false, false);
		Projects->bFirstLoad = true;
		ASSERT_TRUE(OpenMapAndLoad(TEXT("L_FloorPlan"))) << What;
		// The returned id is the one the service gave. It is compared again after the restart to
		// show that the link to the saved project survives.
		const int32 Id = SaveToService(TEXT("Flat"));
		ASSERT_GT(Id, 0) << What;
		EXPECT_FALSE(Projects->bHasWorkingCopy) << What;
		if (Case.bChangedAfterSave)
		{
			// Registering a second wall stands for drawing one. It makes the design differ from
			// what the service holds.
			Register(*Harness, Keep, ESaveableActorType::Wall, TEXT("W2"), Wall(TEXT("W2"), FVector2D(400.0, 0.0), FVector2D(400.0, 300.0)));
		}
		// The autosave runs in both cases, but the flag may rise only when the design has changed
		// since the save. Otherwise every quit would leave unsaved work behind.
		Projects->SaveProjectLocally();
		EXPECT_EQ(Projects->bHasWorkingCopy, Case.bChangedAfterSave) << What << ": the autosave of the same run";

		// The next start: Launch makes an untitled project current, and the first load restores the working copy.
		ASSERT_TRUE(OpenMapAndLoad(TEXT("EntryMap"))) << What;
		// This comes before the load on purpose: the untitled project with id -1 has to be
		// replaced by the one recorded with the working copy.
		Projects->SetProjectInfo(FServerProjectData{-1, TEXT("Untitled"), TEXT(""), TEXT("")}, true, false);
		Projects->bFirstLoad = true;
		ASSERT_TRUE(OpenMapAndLoad(TEXT("L_FloorPlan"))) << What;
		EXPECT_EQ(Projects->CurrentLevelId, Id) << What << ": the restored copy continues the saved project";
		EXPECT_EQ(Projects->bHasWorkingCopy, Case.bChangedAfterSave) << What;

		USavedProjectPanel* Panel = OpenPanel();
		ASSERT_NE(Panel, nullptr) << What;
		USavedProjectItem* OtherTile = nullptr;
		// The tile is looked up by id, so other projects on the panel and their order do not
		// matter.
		for (USavedProjectItem* Tile : Tiles(Panel))
		{
			OtherTile = Tile && Tile->ProjectData.id == 31 ? Tile : OtherTile;
		}
		ASSERT_NE(OtherTile, nullptr) << What;
		const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
		const int32 Asked = Projects->GetSwitchQuestionCountForTesting();
		ClickOn(OtherTile->LoadProjectButton);
		const TArray<UProjectSwitchDialog*> Questions = OnScreen<UProjectSwitchDialog>();
		// The counter records questions ever asked, so it would also reveal one that was opened
		// and closed again before the screen was looked at.
		EXPECT_EQ(Projects->GetSwitchQuestionCountForTesting(), Asked + (Case.bChangedAfterSave ? 1 : 0)) << What;
		if (Case.bChangedAfterSave)
		{
			ASSERT_EQ(Questions.Num(), 1) << What;
			ClickOn(Questions[0]->CancelButton);
			EXPECT_EQ(Projects->CurrentLevelId, Id) << What;
			Panel->RemoveFromParent();
			continue;
		}
		EXPECT_TRUE(Questions.IsEmpty()) << What;
		// With nothing unsaved the click switches at once, and the travel is waited for so that
		// the next case starts with no load running.
		EXPECT_EQ(Projects->CurrentLevelId, 31) << What;
		EXPECT_TRUE(TravelledFrom(World)) << What;
	}
}

TEST_F(FProjectPanelTest, NewProjectAfterDiscardMakesAnUnsavedKitchenAndAnEmptyNameKeepsTheDialog)
{
	USavedProjectPanel* Panel = SignInAndOpenPanelOverUnsavedWork(FServerProjectData{7, TEXT("Open"), TEXT("old"), TEXT("")});
	ASSERT_NE(Panel, nullptr);
	// Discard answers only the question. The changes are kept until the new project is confirmed,
	// so the user can still turn back in the dialog that follows.
	NewAndAnswer(Panel, EProjectSwitchChoice::Discard);
	USaveProjectWidget* Dialog = TheSaveDialog();
	ASSERT_NE(Dialog, nullptr);
	EXPECT_EQ(ZOrderOf(Dialog), 100);
	EXPECT_TRUE(Dialog->bCreateNewMode);
	EXPECT_FSTR(Dialog->TitleText->GetText().ToString(), UIString(TEXT("ST_CREATE_NEW_PROJECT")).ToString());
	EXPECT_FSTR(Dialog->ConfirmButtonText->GetText().ToString(), UIString(TEXT("ST_CREATE")).ToString());
	// In create mode the field does not suggest the open project's name, unlike the save-as mode,
	// which starts with the current name.
	EXPECT_TRUE(Dialog->ProjectNameInput->GetText().IsEmpty());
	EXPECT_TRUE(WorkingCopyOnDisk()) << "nothing is given up before the new project is confirmed";

	// Taken before the confirmation, because the travel that follows replaces this world.
	const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
	// With an empty name the confirmation has no effect: the current id, the working copy and the
	// dialog all stay as they were.
	ClickOn(Dialog->ConfirmButton);
	EXPECT_TRUE(Dialog->IsInViewport()) << "an empty name keeps the dialog open";
	EXPECT_EQ(Projects->CurrentLevelId, 7);
	EXPECT_TRUE(WorkingCopyOnDisk());

	Dialog->ProjectNameInput->SetText(FText::FromString(TEXT("Kitchen")));
	// Read before the next frame, which travels and takes the dialog with the old world.
	Dialog->OnConfirmClicked();
	EXPECT_FALSE(Dialog->IsInViewport());
	// The id -1 marks a project the service does not know yet. It gets a real id with its first
	// save.
	EXPECT_EQ(Projects->CurrentLevelId, -1);
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Kitchen"));
	EXPECT_TRUE(Projects->CurrentProjectDescription.IsEmpty());
	// The flag tells the coming load to begin with an empty design. The working copy must be gone
	// as well, or the new project could start with the old one's changes.
	EXPECT_TRUE(Projects->bStartEmptyOnLoad);
	EXPECT_FALSE(Projects->bHasWorkingCopy);
	EXPECT_FALSE(WorkingCopyOnDisk());
	EXPECT_TRUE(TravelledFrom(World)) << "the editing map reloads with an empty design";
}

TEST_F(FProjectPanelTest, CancellingTheChainedSaveAsKeepsTheDesignAndSavesNothing)
{
	SignIn();
	MakeWorkingCopy();
	// The id -1 is what leads to the save-as dialog. A project with a real id is saved without
	// asking for a name.
	ASSERT_EQ(Projects->CurrentLevelId, -1);
	USavedProjectPanel* Panel = OpenPanel();
	ASSERT_NE(Panel, nullptr);
	// Save is answered here, yet the design has no name on the service, so the dialog has to ask
	// for one before anything can be sent.
	NewAndAnswer(Panel, EProjectSwitchChoice::Save);
	USaveProjectWidget* Dialog = TheSaveDialog();
	ASSERT_NE(Dialog, nullptr);
	EXPECT_FALSE(Dialog->bCreateNewMode) << "a design never saved is named first";
	// The dialog remembers that a new project is to follow. Cancelling must drop this second step
	// together with the save.
	EXPECT_TRUE(Dialog->bCreateNewAfterSave);
	EXPECT_FSTR(Dialog->TitleText->GetText().ToString(), UIString(TEXT("ST_SAVE_PROJECT_AS")).ToString());
	EXPECT_FSTR(Dialog->ProjectNameInput->GetText().ToString(), TEXT("Untitled"));

	const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
	ClickOn(Dialog->CancelButton);
	// Extra frames give a travel or a second dialog time to appear, if one had been requested by
	// mistake.
	Harness->TickFrames(3);
	EXPECT_TRUE(OnScreen<USaveProjectWidget>().IsEmpty()) << "no new project replaces a design that was not saved";
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/save")).IsEmpty());
	EXPECT_TRUE(Projects->bHasWorkingCopy);
	EXPECT_TRUE(WorkingCopyOnDisk());
	EXPECT_TRUE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(World));
}

TEST_F(FProjectPanelTest, TheSwitchDialogsCloseButtonAnswersCancelOnce)
{
	UClass* Class = GetDefault<UHVProjectSettings>()->ProjectSwitchDialogClass.Get();
	ASSERT_NE(Class, nullptr);
	// The dialog is created directly and not by the panel, so its callback is the only receiver
	// and the answers can be counted.
	UProjectSwitchDialog* Dialog = CreateWidget<UProjectSwitchDialog>(Controller(*Harness), Class);
	ASSERT_NE(Dialog, nullptr);
	TArray<EProjectSwitchChoice> Answers;
	Dialog->OnChoice = [&Answers](EProjectSwitchChoice Choice)
	{ Answers.Add(Choice); };
	Dialog->SetTexts(FText::FromString(TEXT("Save ")), FText::FromString(TEXT("Hall")), FText::FromString(TEXT("?")));
	Dialog->AddToViewport(1000);
	TickFrame();
	EXPECT_EQ(Controller(*Harness)->GetUIOnlyModeDepth(), 1);
	EXPECT_FSTR(Dialog->ProjectNameText->GetText().ToString(), TEXT("Hall"));
	// Closing the window is treated as the choice that changes nothing.
	ClickOn(Dialog->CloseButton);
	EXPECT_EQ(Answers, TArray<EProjectSwitchChoice>({EProjectSwitchChoice::Cancel}));
	EXPECT_FALSE(Dialog->IsInViewport());
	EXPECT_EQ(Controller(*Harness)->GetUIOnlyModeDepth(), 0);
	// The handler is called directly because the dialog is off the screen and can no longer be
	// clicked. The earlier answer must remain the only one.
	Dialog->HandleSaveClicked();
	EXPECT_EQ(Answers.Num(), 1) << "a dialog never answers twice";
}

TEST_F(FProjectPanelTest, TheSwitchQuestionReadsAsSeparateWordsAndItsTextAndAnswersStandOutFromItsPage)
{
	UClass* Class = GetDefault<UHVProjectSettings>()->ProjectSwitchDialogClass.Get();
	ASSERT_NE(Class, nullptr);
	UProjectSwitchDialog* Dialog = CreateWidget<UProjectSwitchDialog>(Controller(*Harness), Class);
	ASSERT_NE(Dialog, nullptr);
	const UBorder* Page = Cast<UBorder>(Dialog->GetWidgetFromName(TEXT("DialogBorder")));
	ASSERT_NE(Page, nullptr);
	// The weights add up to 1, so brightness runs from 0 for black to 1 for white when the colour
	// channels lie in that range. A difference above 0.5 is more than half of the range.
	const auto Brightness = [](const FLinearColor& Color)
	{ return 0.2126f * Color.R + 0.7152f * Color.G + 0.0722f * Color.B; };
	// The difference is taken as an absolute value below, so the check holds for dark text on a
	// light page and the reverse.
	const float Background = Brightness(Page->BrushColor);
	for (const UTextBlock* Text : {Dialog->PrefixText.Get(), Dialog->ProjectNameText.Get(), Dialog->SuffixText.Get()})
	{
		ASSERT_NE(Text, nullptr);
		EXPECT_GT(FMath::Abs(Brightness(Text->ColorAndOpacity.GetSpecifiedColor()) - Background), 0.5f) << FStringToUTF8(Text->GetName()) << " is lost on the page";
	}
	for (const UOptionButton* Answer : {Dialog->SaveButton.Get(), Dialog->DiscardButton.Get(), Dialog->CancelButton.Get()})
	{
		ASSERT_NE(Answer, nullptr);
		EXPECT_GT(FMath::Abs(Brightness(Answer->NormalButtonColor) - Background), 0.5f) << FStringToUTF8(Answer->GetName()) << " cannot be told from the page";
	}

	// The name stands between the two halves of the sentence, with a space's room on either side.
	Dialog->SetTexts(FText::FromString(TEXT("The project")), FText::FromString(TEXT("Hall")), FText::FromString(TEXT("has unsaved changes.")));
	Dialog->AddToViewport(1000);
	// Positions are read from cached geometry, which is filled only when Slate has laid out the
	// widget, so one frame has to run first.
	TickFrame();
	const auto Left = [](const UWidget* Widget)
	{ return Widget->GetCachedGeometry().GetAbsolutePosition().X; };
	// The right edge is the left edge plus the width. A gap is then the next part's left edge
	// minus the previous part's right edge, and it is negative when they overlap.
	const auto Right = [&Left](const UWidget* Widget)
	{ return Left(Widget) + Widget->GetCachedGeometry().GetAbsoluteSize().X; };
	EXPECT_GE(Left(Dialog->ProjectNameText) - Right(Dialog->PrefixText), 3.0) << "the name runs into the words before it";
	EXPECT_GE(Left(Dialog->SuffixText) - Right(Dialog->ProjectNameText), 3.0) << "the name runs into the words after it";
	Dialog->RemoveFromParent();
}

TEST_F(FProjectPanelTest, TheSaveDialogsTitleAndThePanelsOrganisationNameStandOutFromTheirLightPages)
{
	struct FCase
	{
		const TCHAR* Layout;
		const TCHAR* Page;
		const TCHAR* Text;
	};
	// Widgets are named by text here because the checks go by the layouts and not by class
	// members. A renamed widget makes the lookup return null and the assertion below stop the
	// test.
	const FCase Cases[] = {
		{TEXT("/Game/UI/Popups/WBP_SaveProjectWidget.WBP_SaveProjectWidget_C"), TEXT("DialogBorder"), TEXT("TitleText")},
		{TEXT("/Game/UI/Panels/WBP_SavedProjectPanel.WBP_SavedProjectPanel_C"), TEXT("PanelBorder"), TEXT("OrganizationNameText")},
	};
	const auto Brightness = [](const FLinearColor& Color)
	{ return 0.2126f * Color.R + 0.7152f * Color.G + 0.0722f * Color.B; };
	for (const FCase& Case : Cases)
	{
		UClass* Class = LoadClass<UUserWidget>(nullptr, Case.Layout);
		ASSERT_NE(Class, nullptr) << FStringToUTF8(Case.Layout);
		// The widget is never added to the viewport. Colours can be read without a layout pass,
		// unlike positions.
		UUserWidget* Widget = CreateWidget<UUserWidget>(Controller(*Harness), Class);
		ASSERT_NE(Widget, nullptr);
		const UBorder* Page = Cast<UBorder>(Widget->GetWidgetFromName(Case.Page));
		const UTextBlock* Text = Cast<UTextBlock>(Widget->GetWidgetFromName(Case.Text));
		ASSERT_TRUE(Page && Text) << FStringToUTF8(Case.Layout);
		EXPECT_GT(FMath::Abs(Brightness(Text->ColorAndOpacity.GetSpecifiedColor()) - Brightness(Page->BrushColor)), 0.5f)
			<< FStringToUTF8(Case.Text) << " is lost on its page";
	}
}

TEST_F(FProjectPanelTest, ATileOpenedAfterDiscardLeavesNeitherPanelNorQuestionOverTheEditor)
{
	USavedProjectPanel* Panel = SignInAndOpenPanelOverUnsavedWork(FServerProjectData{7, TEXT("Open"), TEXT(""), TEXT("")}, 31);
	ASSERT_NE(Panel, nullptr);
	ASSERT_EQ(Tiles(Panel).Num(), 1);
	const TWeakObjectPtr<UWorld> World(Harness->GetWorld());

	ClickOn(Tiles(Panel)[0]->LoadProjectButton);
	const TArray<UProjectSwitchDialog*> Questions = OnScreen<UProjectSwitchDialog>();
	ASSERT_EQ(Questions.Num(), 1);
	ClickOn(Questions[0]->DiscardButton);
	// The switch is already made when the answer returns. The panel and the input mode are checked
	// only after the travel, since that is where they could linger over the new map.
	EXPECT_EQ(Projects->CurrentLevelId, 31);
	EXPECT_FALSE(WorkingCopyOnDisk()) << "the discarded changes do not come back";
	// An assertion and not a mere expectation: the screen checks below mean something only once
	// the new world is loaded.
	ASSERT_TRUE(TravelledFrom(World));
	EXPECT_TRUE(OnScreen<USavedProjectPanel>().IsEmpty()) << "the panel would cover the opened project's editor";
	EXPECT_TRUE(OnScreen<UProjectSwitchDialog>().IsEmpty());
	EXPECT_EQ(Controller(*Harness)->GetUIOnlyModeDepth(), 0) << "the editor takes game input again";
}

TEST_F(FProjectPanelTest, AFailedSaveKeepsTheDesignAndItsWorkingCopyAndASuccessfulOneLeadsToTheNewProject)
{
	// No open project is given, so the design has never been saved and the Save answer leads to
	// the dialog that asks for a name.
	USavedProjectPanel* Panel = SignInAndOpenPanelOverUnsavedWork();
	ASSERT_NE(Panel, nullptr);
	const TWeakObjectPtr<UWorld> World(Harness->GetWorld());
	struct FCase
	{
		const TCHAR* What;
		int32 Status;
		bool bSucceeds;
	};
	// The refusal comes first because it must leave everything in place: the same panel, world and
	// working copy serve the second case.
	const FCase Cases[] = {
		{TEXT("the service refuses"), 500, false},
		{TEXT("the service keeps it"), 201, true},
	};
	for (const FCase& Case : Cases)
	{
		// The outcomes are cleared for each round, otherwise the wait below would end at once on
		// the result of the round before.
		SaveOutcomes.Reset();
		Script(TEXT("POST"), TEXT("/api/v1/projects/save"), Case.Status, Case.bSucceeds ? TEXT("{\"id\": 77, \"updatedAt\": \"2026-01-05T09:00:00.000Z\"}") : TEXT("{\"message\": \"boom\"}"));
		NewAndAnswer(Panel, EProjectSwitchChoice::Save);
		USaveProjectWidget* Dialog = TheSaveDialog();
		ASSERT_NE(Dialog, nullptr) << FStringToUTF8(Case.What);
		Dialog->ProjectNameInput->SetText(FText::FromString(TEXT("Den")));
		// Without a viewport there is no picture to wait for, so the request goes out during the
		// confirmation and the dialog is already waiting when the call returns.
		WithoutViewport([&]
						{ Dialog->OnConfirmClicked(); });
		EXPECT_TRUE(Dialog->IsWaitingForSave()) << FStringToUTF8(Case.What);
		ASSERT_TRUE(PumpGameThreadUntil([this]
										{ return SaveOutcomes.Num() > 0; }));
		EXPECT_EQ(SaveOutcomes, TArray<bool>({Case.bSucceeds})) << FStringToUTF8(Case.What);
		// One more frame lets the dialog react to the outcome before the screen is looked at.
		TickFrame();
		EXPECT_TRUE(TWeakObjectPtr<UWorld>(Harness->GetWorld()).HasSameIndexAndSerialNumber(World)) << FStringToUTF8(Case.What) << ": the design stays open";
		// The typed name stays with the design in both cases, even though the refused save brings
		// it no id.
		EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Den"));
		if (!Case.bSucceeds)
		{
			EXPECT_TRUE(OnScreen<USaveProjectWidget>().IsEmpty()) << "the dialog goes, reported by the save";
			EXPECT_TRUE(Projects->bHasWorkingCopy);
			EXPECT_TRUE(WorkingCopyOnDisk());
			EXPECT_EQ(Projects->CurrentLevelId, -1);
			continue;
		}
		// The same dialog is used again: after the save it turns into the one that asks for the
		// new project's name, so it must be visible and its field emptied.
		EXPECT_TRUE(Dialog->IsInViewport());
		EXPECT_EQ(Dialog->GetVisibility(), ESlateVisibility::Visible);
		EXPECT_TRUE(Dialog->bCreateNewMode) << "the new project follows the successful save";
		EXPECT_TRUE(Dialog->ProjectNameInput->GetText().IsEmpty());
		// The id from the service's answer becomes current, which makes later saves updates of
		// project 77.
		EXPECT_EQ(Projects->CurrentLevelId, 77);
		EXPECT_FALSE(Projects->bHasWorkingCopy);
	}
}

TEST_F(FProjectPanelTest, SavingAKnownProjectBeforeANewOneWaitsForTheServiceAndAFailureAsksNoName)
{
	// A real id with a name means the save can start without any typing, so the dialog exists only
	// to wait for the outcome.
	USavedProjectPanel* Panel = SignInAndOpenPanelOverUnsavedWork(FServerProjectData{57, TEXT("Hall"), TEXT("big"), TEXT("")});
	ASSERT_NE(Panel, nullptr);
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 500, TEXT("{\"message\": \"boom\"}"));
	// This click runs with the viewport in place, so the save first waits for a picture. That is
	// why the wait below has to tick the clock.
	NewAndAnswer(Panel, EProjectSwitchChoice::Save);
	USaveProjectWidget* Dialog = TheSaveDialog();
	ASSERT_NE(Dialog, nullptr);
	EXPECT_TRUE(Dialog->IsWaitingForSave());
	EXPECT_EQ(Dialog->GetVisibility(), ESlateVisibility::Collapsed) << "nothing to type while the save runs";
	ASSERT_TRUE(WaitForSaveOutcome());
	EXPECT_EQ(SaveOutcomes, TArray<bool>({false}));
	TickFrame();
	// After a failure the dialog must go without asking for a new project's name, since the open
	// design is still unsaved.
	EXPECT_TRUE(OnScreen<USaveProjectWidget>().IsEmpty());
	EXPECT_TRUE(Projects->bHasWorkingCopy);
	EXPECT_EQ(Projects->CurrentLevelId, 57);
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/projects/save"));
	ASSERT_EQ(Sent.Num(), 1);
	TSharedPtr<FJsonObject> Body;
	ASSERT_TRUE(HVWeb::ParseJsonObject(Sent[0]->GetStringField(TEXT("body")), Body));
	// JSON numbers are read as doubles, hence 57.0. An id in the body is what makes the request an
	// update and not a new project.
	EXPECT_EQ(Body->GetNumberField(TEXT("id")), 57.0) << "an update of the open project";
}

TEST_F(FProjectPanelTest, ThePurchasedTabShowsItsFolderAtOnceAndAgainAfterTheListWasMirrored)
{
	SignIn();
	// The last argument puts this project among the purchased ones, so the first tab shows only
	// the other.
	WriteProject(41, TEXT("Bought"), StampAgo(FTimespan::FromDays(5)), true, true);
	WriteProject(51, TEXT("Own"), StampAgo(FTimespan::FromDays(1)), true);
	USavedProjectPanel* Panel = OpenPanel();
	ASSERT_NE(Panel, nullptr);
	ASSERT_EQ(Tiles(Panel).Num(), 1);
	// The answers are scripted before the tab is chosen, because choosing it sends the request for
	// the list at once.
	Script(TEXT("GET"), TEXT("/api/v1/explore"), 200,
		   FString::Printf(TEXT("[{\"id\": 41, \"name\": \"Bought\", \"description\": \"\", \"updatedAt\": \"%s\"}, {\"id\": 42, \"name\": \"New purchase\", \"description\": \"\", \"updatedAt\": \"%s\"}]"), *StampAgo(FTimespan::FromDays(5)), *StampAgo(FTimespan::FromDays(2))));
	Script(TEXT("GET"), TEXT("/api/v1/explore/42"), 404, TEXT("{\"message\": \"Project not found.\"}"));

	Panel->OnPurchasedClicked();
	EXPECT_TRUE(Panel->bShowPurchased);
	EXPECT_TRUE(Panel->PurchasedButton->bIsSelected);
	EXPECT_FALSE(Panel->MyProjectsButton->bIsSelected);
	// This is read before any frame has run, so the single tile can only come from the folder on
	// disk and not from the service.
	ASSERT_EQ(Tiles(Panel).Num(), 1) << "what is on disk shows at once";
	EXPECT_EQ(Tiles(Panel)[0]->ProjectData.id, 41);
	EXPECT_TRUE(Tiles(Panel)[0]->bIsPurchased);

	// The list from the service adds project 42, so two tiles show that it was written to disk and
	// read again.
	ASSERT_TRUE(PumpGameThreadUntil([&]
									{
			TickFrame();
			return Tiles(Panel).Num() == 2; }));
	const TArray<USavedProjectItem*> Shown = Tiles(Panel);
	ASSERT_EQ(Shown.Num(), 2) << "the mirrored list refills the panel";
	// Project 42 is two days old and 41 five days, so the newcomer stands first.
	EXPECT_EQ(Shown[0]->ProjectData.id, 42);
	EXPECT_EQ(Shown[0]->GetVisibility(), ESlateVisibility::Collapsed) << "its files are still to come";
	// Waiting until no request is open makes the count final, so a repeated download would be
	// noticed.
	ASSERT_TRUE(WaitForIdle());
	EXPECT_EQ(Received(TEXT("/api/v1/explore/42")).Num(), 1) << "a purchased project is fetched from the purchased list";
}

TEST_F(FProjectPanelTest, DeletingFromATileRemovesItOnlyWhenTheProjectIsGone)
{
	SignIn();
	WriteProject(61, TEXT("Bought"), StampAgo(FTimespan::FromDays(5)), true, true);
	WriteProject(62, TEXT("Own"), StampAgo(FTimespan::FromDays(1)), true);
	USavedProjectPanel* Panel = OpenPanel();
	ASSERT_NE(Panel, nullptr);
	ASSERT_EQ(Tiles(Panel).Num(), 1);
	USavedProjectItem* Own = Tiles(Panel)[0];
	// The tile is taken off the panel when its project is deleted. The strong reference keeps it
	// from garbage collection, as it is still read afterwards.
	Keep.Emplace(Own);

	// The own project asks first; the service refuses, then deletes.
	const FString OwnFolder = Projects->GetProjectSaveFolder(62, false);
	// The refusal is tried before the success, since the tile and its folder have to survive it
	// for the second attempt.
	for (const int32 Status : {500, 200})
	{
		Script(TEXT("DELETE"), TEXT("/api/v1/projects/62/delete"), Status, TEXT("{}"));
		ClickOn(Own->DeleteButton);
		const TArray<UProjectSwitchDialog*> Questions = OnScreen<UProjectSwitchDialog>();
		ASSERT_EQ(Questions.Num(), 1) << "deleting on the service is asked first";
		// The Discard answer is the one that confirms a deletion. The handler is called directly,
		// so no frame passes and the request is still in flight at the next check.
		Questions[0]->HandleDiscardClicked();
		EXPECT_TRUE(Own->IsRequestInFlight());
		Own->OnDeleteButtonClicked();
		EXPECT_TRUE(OnScreen<UProjectSwitchDialog>().IsEmpty()) << "a second click while it runs is ignored";
		ASSERT_TRUE(PumpGameThreadUntil([&]
										{
				TickFrame();
				return !Own->IsRequestInFlight(); }));
		const bool bGone = Status == 200;
		// The tile and the folder go together: both remain after status 500 and both are gone
		// after status 200.
		EXPECT_EQ(Tiles(Panel).Num(), bGone ? 0 : 1) << Status;
		EXPECT_EQ(IFileManager::Get().DirectoryExists(*OwnFolder), !bGone) << Status;
	}
	// Two rounds give two requests, so neither of the clicks made during a running deletion sent
	// one of its own.
	EXPECT_EQ(Received(TEXT("/api/v1/projects/62/delete")).Num(), 2);

	Panel->OnPurchasedClicked();
	ASSERT_EQ(Tiles(Panel).Num(), 1);
	// No question and no waiting here: a purchased project is removed from the disk alone, and the
	// service is not asked to delete anything.
	Tiles(Panel)[0]->OnDeleteButtonClicked();
	EXPECT_TRUE(Tiles(Panel).IsEmpty()) << "a purchased tile goes at once";
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*FPaths::Combine(Projects->GetUserSavedProjects(), TEXT("Purchased"), TEXT("61"))));
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/61/delete")).IsEmpty());
}
