/*
 * Drives the toolbar's project actions and checks the dialogs, upload requests and project state
 * they lead to. The tests on New, Save and Duplicate go through a probe toolbar, which logs each
 * save dialog as (bSaveAs, bThenCreateNew) instead of opening it; the clear and dialog tests use
 * the toolbar of the running map. A test that uploads scripts the service's reply first, starts
 * the save, waits until the fixture's Outcomes has an entry, then reads the recorded request back.
 * Projects, Outcomes and the probe's log persist between the steps of a test, so they are reset
 * wherever a later step counts afresh.
 */
#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/BaseGLTFActor.h"
#include "Blueprint/ViewportLayers.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/EditableTextBox.h"
#include "Components/MultiLineEditableTextBox.h"
#include "Components/TextBlock.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/SavedProjectPanel.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "GUI/Popups/SaveProjectWidget.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Projects/ServerProjectData.h"
#include "ToolbarTestFixture.h"

namespace
{
class FToolbarProjectTest : public FToolbarTest
{
protected:
	/** The switch dialogs on screen. */
	TArray<UProjectSwitchDialog*> SwitchDialogs()
	{
		TArray<UUserWidget*> Found;
		// The last argument limits the search to widgets placed directly on the viewport, so a
		// dialog that was removed but not yet garbage collected is not counted.
		UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Harness->GetWorld(), Found, UProjectSwitchDialog::StaticClass(), true);
		TArray<UProjectSwitchDialog*> Dialogs;
		for (UUserWidget* Widget : Found)
		{
			Dialogs.Add(Cast<UProjectSwitchDialog>(Widget));
		}
		return Dialogs;
	}

	/** A project the service already holds as 57, with unsaved local changes. */
	void OpenSavedProjectWithChanges()
	{
		FServerProjectData Data;
		Data.id = 57;
		Data.name = TEXT("Hall");
		// The flag is raised after the project info is set, so the project ends up with unsaved
		// changes whatever SetProjectInfo does to it.
		Projects->SetProjectInfo(Data, false, false);
		Projects->bHasWorkingCopy = true;
	}

	/** New, then the answer Choice in the dialog that asks. */
	void NewAndAnswer(UToolbarProbe* Probe, EProjectSwitchChoice Choice)
	{
		Probe->OnNewButtonClicked();
		const TArray<UProjectSwitchDialog*> Dialogs = SwitchDialogs();
		// A fatal failure here returns from this helper only; the calling test runs on to its own
		// checks.
		ASSERT_EQ(Dialogs.Num(), 1);
		switch (Choice)
		{
		case EProjectSwitchChoice::Save:
			Dialogs[0]->HandleSaveClicked();
			break;
		case EProjectSwitchChoice::Discard:
			Dialogs[0]->HandleDiscardClicked();
			break;
		// Cancel and any other value of the enum end in the cancel handler.
		default:
			Dialogs[0]->HandleCancelClicked();
			break;
		}
		TickFrame();
		EXPECT_TRUE(SwitchDialogs().IsEmpty()) << "the dialog answers once and goes";
	}
};
} // namespace

TEST_F(FToolbarProjectTest, SaveOfANeverSavedProjectOpensSaveAsAndAKnownOneUploadsAnUpdate)
{
	SignIn();
	UToolbarProbe* Probe = MakeProbe();
	// An id of -1 marks a project the service has never stored, which is what sends Save to the
	// dialog instead of the service.
	ASSERT_EQ(Projects->CurrentLevelId, -1);
	Probe->OnSaveButtonClicked();
	EXPECT_EQ(Probe->Log.SaveDialogs, (TArray<TPair<bool, bool>>{{true, false}}));
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/save")).IsEmpty());

	OpenSavedProjectWithChanges();
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 201, TEXT("{\"id\": 57, \"updatedAt\": \"2026-01-26T14:05:33.000Z\"}"));
	// Without a viewport there is no picture to wait for, so this save needs no AdvanceSeconds,
	// unlike those in TheNewProjectDialogFollowsOnlyASuccessfulSave.
	WithoutViewport([&]
					{ PC()->QuickSaveActionStarted(); });
	ASSERT_TRUE(WaitForOutcome());
	EXPECT_EQ(Outcomes, TArray<bool>({true}));
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/projects/save"));
	ASSERT_EQ(Sent.Num(), 1);
	TSharedPtr<FJsonObject> Body;
	// The recorded request holds its body as text, so the body has to be parsed as JSON of its
	// own.
	ASSERT_TRUE(HVWeb::ParseJsonObject(Sent[0]->GetStringField(TEXT("body")), Body));
	EXPECT_EQ(Body->GetNumberField(TEXT("id")), 57.0) << "an update of the known project";
	EXPECT_FSTR(Body->GetStringField(TEXT("name")), TEXT("Hall"));
	// The one entry is from the first click on Save, made before the project had an id.
	EXPECT_EQ(Probe->Log.SaveDialogs.Num(), 1) << "the known project needs no dialog";

	Probe->OnSaveAsButtonClicked();
	// Save As asks for a name even though the project is known, so a second entry joins the log.
	EXPECT_EQ(Probe->Log.SaveDialogs.Last(), (TPair<bool, bool>(true, false)));
}

TEST_F(FToolbarProjectTest, NewAsksOnlyWithUnsavedChangesAndTheAnswersLeadOn)
{
	SignIn();
	UToolbarProbe* Probe = MakeProbe();
	Projects->bHasWorkingCopy = false;
	Probe->OnNewButtonClicked();
	EXPECT_TRUE(SwitchDialogs().IsEmpty());
	EXPECT_EQ(Probe->Log.SaveDialogs, (TArray<TPair<bool, bool>>{{false, false}})) << "nothing to keep: straight to a new project";

	// Emptied so that the check after Cancel sees new entries alone, not the one from the step
	// above.
	Probe->Log.SaveDialogs.Reset();
	Projects->bHasWorkingCopy = true;
	Projects->CurrentLevelName = TEXT("Kitchen");
	Probe->OnNewButtonClicked();
	TArray<UProjectSwitchDialog*> Dialogs = SwitchDialogs();
	ASSERT_EQ(Dialogs.Num(), 1);
	ASSERT_NE(Dialogs[0]->ProjectNameText, nullptr);
	EXPECT_FSTR(Dialogs[0]->ProjectNameText->GetText().ToString(), TEXT("Kitchen"));
	EXPECT_FSTR(Dialogs[0]->PrefixText->GetText().ToString(), FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_PROJECT_DIALOG_SAVE")).ToString());
	// The depth counts open requests for UI-only input: 1 while the dialog is up, back to 0 once
	// it is answered. A dialog that did not give its request back would leave the depth at 1.
	EXPECT_EQ(PC()->GetUIOnlyModeDepth(), 1) << "the question takes the input while it is open";
	Dialogs[0]->HandleCancelClicked();
	TickFrame();
	EXPECT_TRUE(SwitchDialogs().IsEmpty());
	EXPECT_EQ(PC()->GetUIOnlyModeDepth(), 0);
	EXPECT_TRUE(Probe->Log.SaveDialogs.IsEmpty()) << "Cancel changes nothing";
	EXPECT_TRUE(Projects->bHasWorkingCopy);

	// Cancel kept the unsaved changes, so New asks again. Discard leads to the same (false, false)
	// entry as New without changes.
	NewAndAnswer(Probe, EProjectSwitchChoice::Discard);
	EXPECT_EQ(Probe->Log.SaveDialogs, (TArray<TPair<bool, bool>>{{false, false}}));

	Probe->Log.SaveDialogs.Reset();
	ASSERT_EQ(Projects->CurrentLevelId, -1);
	// The helper insists on a dialog here too, so bHasWorkingCopy must still be set after Discard;
	// the probe merely logged the new-project dialog and started no project.
	NewAndAnswer(Probe, EProjectSwitchChoice::Save);
	EXPECT_EQ(Probe->Log.SaveDialogs, (TArray<TPair<bool, bool>>{{true, true}})) << "a never-saved project is named first, then a new one follows";
	EXPECT_TRUE(Received(TEXT("/api/v1/projects/save")).IsEmpty());
}

TEST_F(FToolbarProjectTest, TheNewProjectDialogFollowsOnlyASuccessfulSave)
{
	SignIn();
	UToolbarProbe* Probe = MakeProbe();
	OpenSavedProjectWithChanges();
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 500, TEXT("{\"message\": \"boom\"}"));
	// The viewport stays in place here, so the save first waits for a thumbnail and nothing is
	// sent at once. That gap allows the check that no dialog opens early.
	NewAndAnswer(Probe, EProjectSwitchChoice::Save);
	EXPECT_TRUE(Probe->Log.SaveDialogs.IsEmpty()) << "nothing opens before the service answered";
	// No picture comes in this test, so the save goes on without it once the wait for it ends.
	AdvanceSeconds(UHVProjectSubsystem::ThumbnailTimeoutSeconds + 0.5);
	ASSERT_TRUE(WaitForOutcome());
	EXPECT_EQ(Outcomes, TArray<bool>({false}));
	EXPECT_TRUE(Probe->Log.SaveDialogs.IsEmpty()) << "a failed upload keeps the design open";
	EXPECT_TRUE(Projects->bHasWorkingCopy);
	EXPECT_EQ(Projects->CurrentLevelId, 57);

	// WaitForOutcome returns as soon as Outcomes holds one entry. Left in place, the false of the
	// failed save would end the second wait before its reply came.
	Outcomes.Reset();
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 201, TEXT("{\"id\": 57, \"updatedAt\": \"2026-01-26T14:05:33.000Z\"}"));
	// New asks a second time because the failed save left the changes marked as unsaved.
	NewAndAnswer(Probe, EProjectSwitchChoice::Save);
	EXPECT_TRUE(Probe->Log.SaveDialogs.IsEmpty());
	AdvanceSeconds(UHVProjectSubsystem::ThumbnailTimeoutSeconds + 0.5);
	ASSERT_TRUE(WaitForOutcome());
	EXPECT_EQ(Outcomes, TArray<bool>({true}));
	EXPECT_EQ(Probe->Log.SaveDialogs, (TArray<TPair<bool, bool>>{{false, false}}));
	EXPECT_FALSE(Projects->bHasWorkingCopy);
	// Two requests in all: the one answered with 500 and the one answered with 201.
	EXPECT_EQ(Received(TEXT("/api/v1/projects/save")).Num(), 2);
}

TEST_F(FToolbarProjectTest, DuplicateSavesANewProjectUnderTheNextName)
{
	SignIn();
	UToolbarProbe* Probe = MakeProbe();
	FServerProjectData Data;
	Data.id = 57;
	// The trailing number is counted up as a number, not as a character: 9 becomes 10, giving
	// Room_10.
	Data.name = TEXT("Room_9");
	Projects->SetProjectInfo(Data, false, false);
	Script(TEXT("POST"), TEXT("/api/v1/projects/save"), 201, TEXT("{\"id\": 58, \"updatedAt\": \"2026-01-26T14:05:33.000Z\"}"));
	WithoutViewport([&]
					{ Probe->OnDuplicateProjectButtonClicked(); });
	ASSERT_TRUE(WaitForOutcome());
	const TArray<TSharedPtr<FJsonObject>> Sent = Received(TEXT("/api/v1/projects/save"));
	ASSERT_EQ(Sent.Num(), 1);
	TSharedPtr<FJsonObject> Body;
	ASSERT_TRUE(HVWeb::ParseJsonObject(Sent[0]->GetStringField(TEXT("body")), Body));
	EXPECT_FSTR(Body->GetStringField(TEXT("name")), TEXT("Room_10"));
	EXPECT_FALSE(Body->HasField(TEXT("id"))) << "a duplicate is a new project";
}

TEST_F(FToolbarProjectTest, ClearingSixtyModelsIsOneUndoStep)
{
	UUndoRedoManager* Undo = PC()->GetUndoRedoManager();
	ASSERT_NE(Undo, nullptr);
	for (int32 Index = 0; Index < 60; ++Index)
	{
		FActorSpawnParameters Parameters;
		// Spawning must not fail or shift a model because of an overlap, as the count of sixty
		// matters.
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		// The engine calls this before the actor's construction and BeginPlay, so the model has
		// its data by the time those run.
		Parameters.CustomPreSpawnInitalization = [](AActor* Spawned)
		{
			ABaseGLTFActor::PrepareForSpawn(Spawned, nullptr, TEXT("101"), TArray<FName>(), true);
		};
		AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Harness->GetWorld()->SpawnActor(AFloorGLTFActor::StaticClass(), FTransform(FVector(Index * 100.0, 0.0, 0.0)), Parameters));
		ASSERT_NE(Model, nullptr);
		// Registers a model by hand if spawning did not already do so, which avoids a second
		// registration under the same id.
		if (!PC()->FindActorById(Model->GetInstanceUniqueId()))
		{
			PC()->RegisterActor(Model->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Model));
		}
	}
	AdvanceSeconds(1.0);
	// Taken after the spawning, so any steps that caused are part of the baseline and the
	// difference of 1 belongs to the clear.
	const int32 StepsBefore = Undo->GetNumUndoSteps();
	ClickOn(Toolbar()->ClearPanelButton);
	ClickOn(Toolbar()->ClearPlaceableButton);
	AdvanceSeconds(1.0);
	EXPECT_EQ(Harness->FindActors<AFloorGLTFActor>().Num(), 0);
	EXPECT_EQ(Undo->GetNumUndoSteps(), StepsBefore + 1) << "the whole clear is one step, so the history keeps its older steps";
	PC()->Undo();
	EXPECT_EQ(Undo->GetNumUndoSteps(), StepsBefore);
	EXPECT_EQ(Undo->GetNumRedoSteps(), 1) << "one undo takes the whole clear back";
}

TEST_F(FToolbarProjectTest, SaveAsOpenAndTheNameBoxReachTheirDialogsAndTheProject)
{
	SignIn();
	FServerProjectData Data;
	Data.id = 57;
	Data.name = TEXT("Hall");
	Data.description = TEXT("big");
	Projects->SetProjectInfo(Data, false, false);
	const FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);

	Toolbar()->OnSaveAsButtonClicked();
	TArray<UUserWidget*> Found;
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Harness->GetWorld(), Found, USaveProjectWidget::StaticClass(), true);
	ASSERT_EQ(Found.Num(), 1);
	USaveProjectWidget* Dialog = Cast<USaveProjectWidget>(Found[0]);
	int32 ZOrder = -1;
	// ZOrder is read only if GetZOrder reports the widget as found, so the check covers both its
	// presence in the layers and its level.
	EXPECT_TRUE(Layers->GetZOrder(Dialog, ZOrder) && ZOrder == 100);
	EXPECT_FALSE(Dialog->bCreateNewMode);
	EXPECT_FSTR(Dialog->ProjectNameInput->GetText().ToString(), TEXT("Hall"));
	EXPECT_FSTR(Dialog->DescriptionInput->GetText().ToString(), TEXT("big"));
	Dialog->OnCancelClicked();

	Toolbar()->OnOpenButtonClicked();
	Found.Reset();
	UWidgetBlueprintLibrary::GetAllWidgetsOfClass(Harness->GetWorld(), Found, USavedProjectPanel::StaticClass(), true);
	ASSERT_EQ(Found.Num(), 1);
	// ZOrder still holds 100 from the dialog above; the result of GetZOrder in front of it keeps
	// that old value from passing by itself.
	EXPECT_TRUE(Layers->GetZOrder(Found[0], ZOrder) && ZOrder == 100);
	Found[0]->RemoveFromParent();

	// Default project data puts the project back to the never-saved state, in which a typed name
	// is taken over directly.
	Projects->SetProjectInfo(FServerProjectData(), false, false);
	ASSERT_NE(Toolbar()->ProjectNameTextBlock, nullptr);
	// Raising the event does not change the box's own text. The trimmed "Loft" found in the box
	// below was therefore written back by the toolbar's handler.
	Toolbar()->ProjectNameTextBlock->OnTextCommitted.Broadcast(FText::FromString(TEXT("  Loft ")), ETextCommit::OnEnter);
	EXPECT_FSTR(Projects->CurrentLevelName, TEXT("Loft")) << "a never-saved project takes the typed name";
	EXPECT_FSTR(Toolbar()->ProjectNameTextBlock->GetText().ToString(), TEXT("Loft"));
}
