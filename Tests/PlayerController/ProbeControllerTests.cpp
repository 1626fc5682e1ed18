/*
 * Runs the probe controller in a map of its own and checks its start-up order, selection pop-ups,
 * keys, camera moves, spawners and undo. A temporary project supplies the map and the game mode,
 * and the configured properties are copied to the probe's class defaults before the map opens,
 * since the controller takes its values from there. The tests call the controller or send keys,
 * then compare the lines and values that the probe's hooks recorded, in order, and look at the
 * viewport layers, the canvas and the delegate bindings. Hooks that build scene objects return
 * nothing until a test switches them on.
 */
#include "PlayerControllerTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/ViewportLayers.h"
#include "CineCameraComponent.h"
#include "Core/HVBasePawn.h"
#include "Core/HVDrawingModePawn.h"
#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Components/CanvasPanel.h"
#include "Components/StaticMeshComponent.h"
#include "InputActionValue.h"
#include "InputCoreTypes.h"
#include "UObject/UnrealType.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "PlayerControllerTestTypes.h"

#include <filesystem>
#include <string>

namespace
{
/**
 * The project's Config/ and Content/ linked entry by entry into a temporary folder, with a folder of test
 * content beside them: a map whose game mode makes the probe controller, and that game mode as content so its
 * default pawn is the project's plan pawn. Removed when it goes out of scope.
 */
class FProbeProject
{
public:
	FProbeProject()
	{
		// The six X characters are replaced in place, so the string has to be writable and
		// afterwards holds the real folder name.
		std::string Pattern = "/tmp/halvorin-controller-project-XXXXXX";
		if (!mkdtemp(Pattern.data()))
		{
			return;
		}
		// Set as soon as the folder exists, so the destructor removes it even when a later step
		// returns early.
		Root = Pattern;
		const std::filesystem::path Source(HALVORIN_PROJECT_DIR);
		std::error_code Error;
		std::filesystem::create_directory_symlink(Source / "Config", Root / "Config", Error);
		// Content is a real folder holding links, not one link like Config. Through a single link,
		// the folder and files written below would land in the project itself.
		std::filesystem::create_directory(Root / "Content", Error);
		for (const std::filesystem::directory_entry& Entry : std::filesystem::directory_iterator(Source / "Content", Error))
		{
			std::filesystem::create_directory_symlink(Entry.path(), Root / "Content" / Entry.path().filename(), Error);
		}
		const std::filesystem::path Tests = Root / "Content" / "PlayerControllerTests";
		std::filesystem::create_directory(Tests, Error);
		if (Error)
		{
			return;
		}
		// Paths under /Game lead to the Content folder, so this path, the two file names written
		// below and the name returned by GetMapName have to be changed together. The map lists no
		// actors, so a test starts without scene objects from it.
		const FString Map = TEXT("{ \"GameMode\": \"/Game/PlayerControllerTests/BP_ProbeGameMode.BP_ProbeGameMode_C\", \"Actors\": [] }");
		const FString GameMode = TEXT("{ \"Parent\": \"/Script/HalvorinPlayerControllerTests.ProbeGameMode\", \"Defaults\": { \"DefaultPawnClass\": \"/Game/Core/BP_HVDrawingModePawn.BP_HVDrawingModePawn_C\" } }");
		const bool bWritten = FFileHelper::SaveStringToFile(Map, *UTF8ToFString((Tests / "L_Probe.json").string().c_str())) && FFileHelper::SaveStringToFile(GameMode, *UTF8ToFString((Tests / "BP_ProbeGameMode.class.json").string().c_str()));
		if (bWritten)
		{
			// Filled in only after both files are written. Until then Dir is empty while Root may
			// already name a folder to remove.
			Dir = UTF8ToFString(Pattern.c_str());
		}
	}
	~FProbeProject()
	{
		// The overload with an error code reports a failed removal instead of throwing from the
		// destructor.
		std::error_code Error;
		if (!Root.empty())
		{
			// remove_all removes the links, not what they point to.
			std::filesystem::remove_all(Root, Error);
		}
	}

	FString Dir;

private:
	std::filesystem::path Root;
};

class FProbeControllerTest : public FPlayerControllerTest
{
protected:
	// Project is a member, so its folder is complete by the time SetUp runs and the project folder
	// is needed.
	FString GetProjectDir() const override { return Project.Dir; }
	FString GetMapName() const override { return TEXT("/Game/PlayerControllerTests/L_Probe"); }

	void BeforeMapOpens() override
	{
		// The probe takes the editing map's configured input and classes, and keeps its own stand-ins.
		const AHVPlayerController* Configured = GetDefault<AHVPlayerController>();
		// New objects start from their class defaults, so the values must be in place before the
		// map's game mode makes the controller. Changing the defaults later would not reach it.
		AHVPlayerControllerProbe* Defaults = GetMutableDefault<AHVPlayerControllerProbe>();
		// Walks the properties of the parent class only. The probe derives from it, so each one
		// exists in both objects and can be copied from one to the other.
		for (TFieldIterator<FProperty> It(AHVPlayerController::StaticClass()); It; ++It)
		{
			// The toolbar and gizmo classes are held back, so these two keep the values the probe
			// already has.
			const bool bStandIn = It->GetFName() == TEXT("DrawingToolsClass") || It->GetFName() == TEXT("CustomTransformGizmoClass");
			if (It->HasAnyPropertyFlags(CPF_Config) && !bStandIn)
			{
				It->CopyCompleteValue_InContainer(Defaults, Configured);
			}
		}
		// Stops here if the configuration was not read, before the tests fail in less obvious ways
		// for want of input or a canvas.
		ASSERT_NE(Defaults->DefaultMappingContext, nullptr);
		ASSERT_NE(Defaults->DrawingFieldClass.Get(), nullptr);
	}

	// Null when the map's game mode made some other controller, which is why the start-up test
	// checks it first.
	AHVPlayerControllerProbe* Probe() const { return Cast<AHVPlayerControllerProbe>(Controller()); }

	// Bound only when a test asks for it, so the list holds nothing from the controller's
	// start-up.
	UControllerEventListener* MakeListener()
	{
		UControllerEventListener* Listener = NewObject<UControllerEventListener>();
		Keep.Emplace(Listener);
		Probe()->OnObjectSelected.AddDynamic(Listener, &UControllerEventListener::HandleSelected);
		return Listener;
	}

	// The bounds are handed over as they are and do not follow the actor's location. By default
	// they are a cube of 10 units around the origin.
	ATestSelectable* Spawn(ESelectableTypes Type, const FBox& Bounds = FBox(FVector(-5), FVector(5)))
	{
		ATestSelectable* Object = Harness->GetWorld()->SpawnActor<ATestSelectable>();
		Object->Type = Type;
		Object->Bounds = Bounds;
		return Object;
	}

	FProbeProject Project;
};
} // namespace

TEST_F(FProbeControllerTest, ManagersComeBeforeTheUndoManagerThenThePawnsThenTheWidgets)
{
	AHVPlayerControllerProbe* PC = Probe();
	ASSERT_NE(PC, nullptr);
	// The steps were written while the controller started, before the test body ran. A line with
	// undo=0 comes from a hook that ran while no undo manager existed, so the list fixes both the
	// order of the hooks and the point at which the manager appears, between part-edit and pawns.
	const TArray<FString> Expected = {
		TEXT("replication undo=0"),
		TEXT("selection undo=0"),
		TEXT("gizmo undo=0"),
		TEXT("part-edit undo=0"),
		TEXT("pawns undo=1"),
		TEXT("widgets pawns=1"),
		TEXT("toolbar undo=1"),
	};
	EXPECT_EQ(PC->Steps, Expected);
	// The canvas, the toolbar and the marquee, each on its own layer; the marquee waits collapsed.
	ASSERT_NE(PC->DrawingField, nullptr);
	ASSERT_NE(PC->DrawingTools, nullptr);
	ASSERT_NE(PC->SelectionBoxWidget, nullptr);
	EXPECT_EQ(ZOrderOf(PC->DrawingField), 0);
	EXPECT_EQ(ZOrderOf(PC->DrawingTools), 1);
	EXPECT_EQ(ZOrderOf(PC->SelectionBoxWidget), 100);
	EXPECT_EQ(PC->SelectionBoxWidget->GetVisibility(), ESlateVisibility::Collapsed);
	// The canvas's zoom and pan reach the plan pawn because the pawns were there first.
	EXPECT_TRUE(PC->DrawingField->OnZoomChanged.IsBound());
	EXPECT_TRUE(PC->DrawingField->OnPanChanged.IsBound());
}

TEST_F(FProbeControllerTest, SelectionDispatchBroadcastsTheObjectAndOpensThePopUpOfItsKind)
{
	AHVPlayerControllerProbe* PC = Probe();
	UControllerEventListener* Listener = MakeListener();
	ATestSelectable* Wall = Spawn(ESelectableTypes::Wall);
	ATestSelectable* Model = Spawn(ESelectableTypes::FloorPlaceable);
	ATestSelectable* Stair = Spawn(ESelectableTypes::Stair);

	PC->HandleObjectSelection(Wall);
	ASSERT_EQ(Listener->Selections.Num(), 1);
	EXPECT_EQ(Listener->Selections[0].Get(), Wall);
	EXPECT_EQ(PC->UnderMouseActor.GetObject(), Wall);
	UUserWidget* WallPopUp = PC->CurrentSelectionWidget;
	ASSERT_NE(WallPopUp, nullptr);
	EXPECT_EQ(ZOrderOf(WallPopUp), AHVPlayerController::SelectionWidgetZOrder);

	// Each selection makes a new pop-up; the old one leaves the viewport.
	PC->HandleObjectSelection(Model);
	UUserWidget* ModelPopUp = PC->CurrentSelectionWidget;
	ASSERT_NE(ModelPopUp, nullptr);
	EXPECT_NE(ModelPopUp, WallPopUp);
	// A widget that is no longer in the viewport has the order -1.
	EXPECT_EQ(ZOrderOf(WallPopUp), -1);
	EXPECT_EQ(ZOrderOf(ModelPopUp), AHVPlayerController::SelectionWidgetZOrder);

	// A kind without a pop-up class is still selected and announced, with no pop-up. The configured table has
	// every kind, so the stair's entry goes.
	PC->SelectionWidgetClasses.Remove(ESelectableTypes::Stair);
	PC->HandleObjectSelection(Stair);
	EXPECT_EQ(PC->CurrentSelectionWidget, nullptr);
	EXPECT_EQ(ZOrderOf(ModelPopUp), -1);
	EXPECT_EQ(PC->UnderMouseActor.GetObject(), Stair);

	PC->HandleObjectSelection(Wall);
	PC->HandleObjectSelection(TScriptInterface<IInteractable>());
	// The calls so far were wall, model, stair, wall and the empty selection, which puts the
	// second wall at index 3 and the empty one at index 4. Clearing is broadcast like any other
	// selection.
	ASSERT_EQ(Listener->Selections.Num(), 5);
	EXPECT_EQ(Listener->Selections[3].Get(), Wall);
	EXPECT_EQ(Listener->Selections[4].Get(), nullptr);
	EXPECT_FALSE(PC->UnderMouseActor);
	EXPECT_EQ(PC->CurrentSelectionWidget, nullptr);

	// Undo and redo leave part-edit mode and clear the selection first.
	PC->HandleObjectSelection(Wall);
	// Compared as an increase, so exits caused by the earlier selections do not matter.
	const int32 Exits = PC->PartEditExits;
	PC->Undo();
	EXPECT_EQ(PC->PartEditExits, Exits + 1);
	EXPECT_EQ(Listener->Selections.Last().Get(), nullptr);
	EXPECT_EQ(PC->CurrentSelectionWidget, nullptr);
}

TEST_F(FProbeControllerTest, ViewSwitchesTellContentOncePerChange)
{
	AHVPlayerControllerProbe* PC = Probe();
	PC->SwitchTo2DMode();
	PC->SwitchTo3DMode();
	PC->SwitchTo3DMode();
	PC->SwitchTo2DMode();
	// The first call asks for the plan view the controller is already in and the third repeats the
	// second, so neither is reported. The second gives true and the fourth false.
	const TArray<bool> Expected = {true, false};
	EXPECT_EQ(PC->CameraModes, Expected);
}

TEST_F(FProbeControllerTest, NumberKeysChooseTheGizmoModeAndControlKeysReachTheToolbar)
{
	AHVPlayerControllerProbe* PC = Probe();
	const FKey Keys[] = {EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four};
	for (const FKey& Number : Keys)
	{
		Key(Number, IE_Pressed);
		Key(Number, IE_Released);
	}
	const TArray<int32> Expected = {0, 1, 2, 3};
	EXPECT_EQ(PC->GizmoModes, Expected);
	// Values out of the keys' range clamp to the nearest mode.
	PC->GizmoModeActionStarted(FInputActionValue(0.0f));
	PC->GizmoModeActionStarted(FInputActionValue(7.0f));
	// Last(1) is the entry before the last one, so it belongs to the call with 0.0, and the last
	// entry belongs to the call with 7.0.
	EXPECT_EQ(PC->GizmoModes.Last(1), 0);
	EXPECT_EQ(PC->GizmoModes.Last(), 3);

	// Control stays down for the S and H keys that follow and is released before the final S,
	// which therefore arrives alone.
	Key(EKeys::LeftControl, IE_Pressed);
	Key(EKeys::S, IE_Pressed);
	Key(EKeys::S, IE_Released);
	EXPECT_EQ(PC->ToolbarSaves, 1);
	Key(EKeys::H, IE_Pressed);
	// Checked before H is released, because the press does the switching. The release that follows
	// is needed for the next press to count as a new one.
	EXPECT_EQ(PC->DrawingTools->GetVisibility(), ESlateVisibility::Collapsed);
	Key(EKeys::H, IE_Released);
	Key(EKeys::H, IE_Pressed);
	// Shown again, the toolbar itself lets the pointer through while its children can still be
	// hit.
	EXPECT_EQ(PC->DrawingTools->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	Key(EKeys::H, IE_Released);
	Key(EKeys::LeftControl, IE_Released);
	Key(EKeys::S, IE_Pressed);
	EXPECT_EQ(PC->ToolbarSaves, 1) << "S alone is no save";
}

TEST_F(FProbeControllerTest, EscapeGoesToPartEditModeFirst)
{
	AHVPlayerControllerProbe* PC = Probe();
	PC->DrawingField->SetMode(EDrawingTools::Measurement);
	PC->bPartEditTakesEscape = true;
	// The marquee's state is set by hand, without a press, so only the Escape can end it.
	PC->bIsBoxSelecting = true;
	PC->SelectionBoxWidget->SetVisibility(ESlateVisibility::Visible);
	PC->EscapeActiveTool();
	// The marquee stops even though part-edit mode takes the key, while the drawing tool stays on
	// for the second Escape.
	EXPECT_EQ(PC->DrawingField->GetCurrentMode(), EDrawingTools::Measurement);
	EXPECT_FALSE(PC->bIsBoxSelecting) << "a running marquee stops";
	EXPECT_EQ(PC->Calls, TArray<FString>({TEXT("marquee ends")}));
	EXPECT_EQ(PC->SelectionBoxWidget->GetVisibility(), ESlateVisibility::Collapsed);
	PC->bPartEditTakesEscape = false;
	PC->EscapeActiveTool();
	EXPECT_EQ(PC->DrawingField->GetCurrentMode(), EDrawingTools::None);
}

TEST_F(FProbeControllerTest, ZoomToSelectedFramesTheObjectWithinLimits)
{
	AHVPlayerControllerProbe* PC = Probe();
	PC->SwitchTo3DMode();
	UCineCameraComponent* Camera = PC->GetHVSpectatorPawn()->GetCameraComponent();
	// With a field of view of 90 the product is 0.785 and its tangent 1, which would put the third
	// case at 200 * 2.5 / 1 = 500.
	const double TanHalf = FMath::Tan(Camera->FieldOfView * 0.008726646);
	struct FCase
	{
		double HalfSize;
		double Distance;
	};
	// At that same tangent the first case comes to 12.5 and is raised to the lower limit of 300,
	// and the second comes to 12500 and is cut to the upper limit of 5000. The third lies between
	// them and shows the formula itself.
	const FCase Cases[] = {
		{5.0, 300.0},
		{5000.0, 5000.0},
		{200.0, 200.0 * 2.5 / TanHalf},
	};
	// Makes sure that the third distance lies between the limits for the camera's actual field of
	// view. Otherwise it would be clamped too and the formula would go unchecked.
	ASSERT_GT(Cases[2].Distance, 300.0);
	ASSERT_LT(Cases[2].Distance, 5000.0);
	for (const FCase& Case : Cases)
	{
		const FVector Centre(100, -50, 30);
		// The largest half extent counts.
		ATestSelectable* Object = Spawn(ESelectableTypes::FloorPlaceable, FBox(Centre - FVector(1, Case.HalfSize, 2), Centre + FVector(1, Case.HalfSize, 2)));
		PC->HandleObjectSelection(Object);
		PC->CameraMoves.Reset();
		PC->ZoomCameraToSelected();
		ASSERT_EQ(PC->CameraMoves.Num(), 1);
		// Can be read after the call because the probe only records the move. The camera has not
		// turned, so this is the direction the controller used.
		const FVector Forward = Camera->GetForwardVector();
		const FVector Expected = Centre - Forward * Case.Distance;
		EXPECT_NEAR(FVector::Dist(PC->CameraMoves[0].Location, Expected), 0.0, 1e-3) << "half size " << Case.HalfSize;
		EXPECT_EQ(PC->CameraMoves[0].Rotation, PC->GetControlRotation());
		EXPECT_EQ(PC->CameraMoves[0].Seconds, 0.5f);
	}

	// Only in the 3D view, and only with a selection.
	PC->CameraMoves.Reset();
	PC->SwitchTo2DMode();
	PC->ZoomCameraToSelected();
	PC->SwitchTo3DMode();
	PC->HandleObjectSelection(TScriptInterface<IInteractable>());
	PC->ZoomCameraToSelected();
	EXPECT_TRUE(PC->CameraMoves.IsEmpty());
}

TEST_F(FProbeControllerTest, ASpawnWhoseWidgetMakesNoActorTakesTheWidgetOffTheCanvas)
{
	AHVPlayerControllerProbe* PC = Probe();
	PC->WallWidgetClass = UTestStandInWidget::StaticClass();
	PC->ArchWallWidgetClass = UTestStandInWidget::StaticClass();
	PC->BeamWidgetClass = UTestStandInWidget::StaticClass();
	PC->PlaceableWidgetClass = UTestStandInWidget::StaticClass();
	// Counted on the canvas and in the viewport, so a widget left behind in either place shows up.
	const int32 Children = PC->DrawingField->DrawingCanvas->GetChildrenCount();
	const int32 Widgets = FViewportLayers::GetForGameViewport(false)->GetWidgets().Num();
	FInstancedStruct Record;
	// A filled record lets the wall spawners get as far as their widget. The later call with an
	// empty struct covers the case where there is no record at all.
	Record.InitializeAs<FActorSaveData>();
	EXPECT_EQ(PC->SpawnWall(Record), nullptr);
	EXPECT_EQ(PC->SpawnArchWall(Record), nullptr);
	EXPECT_EQ(PC->SpawnWall(FInstancedStruct()), nullptr) << "no record";
	EXPECT_EQ(PC->SpawnBeam(EBeamType::Beam, false), nullptr);
	EXPECT_EQ(PC->SpawnWallPlaceable(EPlaceableTypes::Window, FString(), FTransform::Identity, FString(), false), nullptr);
	EXPECT_EQ(PC->DrawingField->DrawingCanvas->GetChildrenCount(), Children);
	EXPECT_EQ(FViewportLayers::GetForGameViewport(false)->GetWidgets().Num(), Widgets);
}

TEST_F(FProbeControllerTest, DragsReachTheCopyToolsThenTheGroupsAndPanelsOpenThroughTheToolbar)
{
	AHVPlayerControllerProbe* PC = Probe();
	ATestSelectable* Object = Spawn(ESelectableTypes::FloorPlaceable);
	PC->OnActorDragStateChanged(Object, true);
	PC->OnActorDragStateChanged(Object, false);
	PC->OpenMeshHierarchy(Object);
	PC->OpenMeshHierarchy(TScriptInterface<IInteractable>());
	const FString Name = Object->GetName();
	// Each drag call gives two lines, the copies before the group, and the hierarchy call with an
	// object gives one. The call with an empty object adds none.
	const TArray<FString> Expected = {
		TEXT("copies start ") + Name,
		TEXT("group start ") + Name,
		TEXT("copies end ") + Name,
		TEXT("group end ") + Name,
		TEXT("hierarchy ") + Name,
	};
	EXPECT_EQ(PC->Calls, Expected);
}

TEST_F(FProbeControllerTest, TheMaterialPopUpIsOneAtATimeAndTheNextSceneClickClosesIt)
{
	AHVPlayerControllerProbe* PC = Probe();
	ATestSelectable* Owner = Spawn(ESelectableTypes::FloorPlaceable);
	// The mesh is neither registered nor given any geometry. The controller only needs it to be
	// there, and the object is passed on to the recording hook.
	UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(Owner);
	FMaterialTextureData Data;
	Data.MaterialId = TEXT("616");

	PC->ShowMaterialAssignmentPopup(Owner, nullptr, 0, Data, false);
	EXPECT_EQ(PC->ActiveAssignmentPopup, nullptr) << "a slot needs its mesh";
	PC->MaterialAssignmentPopupClass = nullptr;
	PC->ShowMaterialAssignmentPopup(Owner, Mesh, 0, Data, false);
	EXPECT_EQ(PC->ActiveAssignmentPopup, nullptr) << "no pop-up class";

	PC->MaterialAssignmentPopupClass = UTestStandInWidget::StaticClass();
	PC->ShowMaterialAssignmentPopup(Owner, Mesh, 2, Data, true);
	UUserWidget* First = PC->ActiveAssignmentPopup;
	ASSERT_NE(First, nullptr);
	PC->ShowMaterialAssignmentPopup(Owner, Mesh, 3, Data, true);
	UUserWidget* Second = PC->ActiveAssignmentPopup;
	ASSERT_NE(Second, nullptr);
	EXPECT_NE(Second, First);
	EXPECT_EQ(ZOrderOf(First), -1) << "the earlier pop-up goes";
	EXPECT_EQ(ZOrderOf(Second), 100);
	const TArray<FString> Expected = {TEXT("material pop-up slot 2 id 616"), TEXT("material pop-up slot 3 id 616")};
	// Exactly two lines, so the two refused calls above never got as far as setting up a pop-up.
	// The slot and the id show that each pop-up received its own values.
	EXPECT_EQ(PC->Calls, Expected);

	Key(EKeys::LeftMouseButton, IE_Pressed);
	Key(EKeys::LeftMouseButton, IE_Released);
	EXPECT_EQ(ZOrderOf(Second), -1);
}

TEST_F(FProbeControllerTest, FiftyMaterialPopUpsOpenedAndClosedLeaveNoBindingsBehind)
{
	AHVPlayerControllerProbe* PC = Probe();
	ATestSelectable* Owner = Spawn(ESelectableTypes::FloorPlaceable);
	UStaticMeshComponent* Mesh = NewObject<UStaticMeshComponent>(Owner);
	PC->MaterialAssignmentPopupClass = UTestStandInWidget::StaticClass();
	UControllerEventListener* Listener = NewObject<UControllerEventListener>();
	Keep.Emplace(Listener);
	PC->OnLeftMousePressed.AddDynamic(Listener, &UControllerEventListener::HandleLeftPressed);
	// Taken after the listener is bound, so the baseline includes it along with whatever the
	// controller already had bound.
	const int32 Bindings = PC->OnLeftMousePressed.GetNumBindings();

	for (int32 Index = 0; Index < 50; ++Index)
	{
		PC->ShowMaterialAssignmentPopup(Owner, Mesh, Index, FMaterialTextureData(), false);
		UUserWidget* Popup = PC->ActiveAssignmentPopup;
		ASSERT_NE(Popup, nullptr);
		// Every other pop-up is replaced by the next one before any click; the rest close on a scene click.
		if (Index % 2 == 1)
		{
			Key(EKeys::LeftMouseButton, IE_Pressed);
			Key(EKeys::LeftMouseButton, IE_Released);
			EXPECT_EQ(ZOrderOf(Popup), -1) << "pop-up " << Index;
			EXPECT_EQ(PC->ActiveAssignmentPopup, nullptr) << "pop-up " << Index;
			// Checked after a click, when the pop-up from the even index before it has also gone.
			// Index 1, for example, covers the bindings of pop-up 0, which was replaced, and of
			// pop-up 1, which was clicked away.
			EXPECT_EQ(PC->OnLeftMousePressed.GetNumBindings(), Bindings) << "pop-up " << Index;
		}
	}
	EXPECT_EQ(PC->OnLeftMousePressed.GetNumBindings(), Bindings);
	// The odd indexes from 1 to 49 make 25 clicks, and only the press handler is bound, so each
	// click writes one line.
	EXPECT_EQ(Listener->Log.Num(), 25) << "the controller's other listeners hear every click";
	EXPECT_TRUE(PC->OnLeftMousePressed.Contains(Listener, TEXT("HandleLeftPressed")));

	// A pop-up that is still open when the scene is clicked elsewhere than through its binding stays bound.
	PC->ShowMaterialAssignmentPopup(Owner, Mesh, 0, FMaterialTextureData(), false);
	// An open pop-up accounts for two bindings on this delegate.
	EXPECT_EQ(PC->OnLeftMousePressed.GetNumBindings(), Bindings + 2);
	// Releases only a pop-up that has already closed. This one is still open, so its bindings and
	// the controller's pointer to it have to stay.
	PC->ReleaseClosedAssignmentPopup();
	EXPECT_EQ(PC->OnLeftMousePressed.GetNumBindings(), Bindings + 2);
	EXPECT_NE(PC->ActiveAssignmentPopup, nullptr);
}

TEST_F(FProbeControllerTest, DeletedWallsBeamsAndOpeningsComeBackThroughTheControllersSpawners)
{
	AHVPlayerControllerProbe* PC = Probe();
	PC->WallWidgetClass = UTestStandInWidget::StaticClass();
	PC->ArchWallWidgetClass = UTestStandInWidget::StaticClass();
	PC->BeamWidgetClass = UTestStandInWidget::StaticClass();
	PC->PlaceableWidgetClass = UTestStandInWidget::StaticClass();
	// With this on, the probe's widget hooks build their objects and log it, so an undo can be
	// followed through to a new actor.
	PC->bBuildSceneObjects = true;
	UUndoRedoManager* Manager = PC->GetUndoRedoManager();
	ASSERT_NE(Manager, nullptr);

	const FTransform Placed(FRotator(0, 90, 0), FVector(120, -40, 0));
	FRecreatedTestSaveData Beam;
	// Differs from the default of 0, so the logged type shows that the value came from the record.
	Beam.BeamType = 3;
	FRecreatedTestSaveData Door;
	Door.ActorTransform = Placed;
	Door.PlaceableType = EPlaceableTypes::InDoor;
	Door.ModelId = TEXT("M7");
	Door.OwnerWallInstanceId = TEXT("W1");
	struct FCase
	{
		UClass* Class;
		FInstancedStruct Record;
		TArray<FString> Calls;
	};
	// The arched wall derives from the plain wall, so its case also shows that the more specific
	// class wins: it must log arched=1, where its parent's route would log arched=0. An empty list
	// of calls also means that nothing is expected to come back.
	const FCase Cases[] = {
		{ARecreatedTestWall::StaticClass(), FInstancedStruct::Make(FActorSaveData()), {TEXT("wall widget arched=0")}},
		{ARecreatedTestArchWall::StaticClass(), FInstancedStruct::Make(FActorSaveData()), {TEXT("wall widget arched=1")}},
		{ARecreatedTestBeam::StaticClass(), FInstancedStruct::Make(Beam), {TEXT("beam widget type=3 record=1")}},
		{ARecreatedTestOpening::StaticClass(), FInstancedStruct::Make(Door), {FString::Printf(TEXT("opening widget type=%d placing=0 model=M7"), int32(EPlaceableTypes::InDoor)), TEXT("opening placed owner=W1 from-data=1")}},
		// A beam or an opening whose record lacks what their spawners need comes back as nothing.
		{ARecreatedTestBeam::StaticClass(), FInstancedStruct::Make(FActorSaveData()), {}},
		{ARecreatedTestOpening::StaticClass(), FInstancedStruct::Make(FActorSaveData()), {}},
	};
	for (int32 Index = 0; Index < UE_ARRAY_COUNT(Cases); ++Index)
	{
		const FCase& Case = Cases[Index];
		SCOPED_TRACE(FStringToUTF8(FString::Printf(TEXT("case %d"), Index)));
		// Each case has its own id, because one manager serves them all and still knows the
		// earlier ones.
		const FString Id = FString::Printf(TEXT("ID%d"), Index);
		ARecreatedTestActor* Original = Cast<ARecreatedTestActor>(Harness->GetWorld()->SpawnActor(Case.Class, Placed, FActorSpawnParameters()));
		ASSERT_NE(Original, nullptr);
		Original->Id = Id;
		Original->Record = Case.Record;
		Manager->RegisterActor(Id, Original);
		// The deletion is registered while the actor still exists and can give its record.
		// Destroying it comes last.
		Manager->RegisterActorDeleted(Original);
		Original->Destroy();
		// Taken after the deletion and before the undo, so the difference later comes from the
		// undo alone.
		const int32 Children = PC->DrawingField->DrawingCanvas->GetChildrenCount();
		PC->Calls.Reset();

		// Goes to the manager directly. The controller's own Undo would first leave part-edit mode
		// and clear the selection.
		Manager->Undo();
		EXPECT_EQ(PC->Calls, Case.Calls);
		// Looked up by the old id, so the new object must have been registered under the id of the
		// one it replaces.
		AActor* Back = Cast<AActor>(Manager->FindActorById(Id).GetObject());
		if (Case.Calls.IsEmpty())
		{
			EXPECT_EQ(Back, nullptr);
			continue;
		}
		ASSERT_NE(Back, nullptr);
		EXPECT_NE(Back, Original);
		EXPECT_EQ(Back->GetClass(), Case.Class) << "the nearest registered class's route";
		EXPECT_EQ(Cast<ARecreatedTestActor>(Back)->AppliedId, Id) << "the whole record reaches the new object";
		// Only the opening's record carries the Placed transform, so only its location can be
		// compared with it. The wall and beam records keep a default transform, and these cases
		// are checked by the one widget they add to the canvas.
		if (Case.Class == ARecreatedTestOpening::StaticClass())
		{
			EXPECT_TRUE(Back->GetActorLocation().Equals(Placed.GetLocation())) << "an opening is placed where its record says";
		}
		else
		{
			EXPECT_EQ(PC->DrawingField->DrawingCanvas->GetChildrenCount(), Children + 1) << "its plan widget is on the canvas again";
		}
	}
}
