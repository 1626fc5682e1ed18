/*
 * Checks the toolbar's panels and tools, from bottom panels, left tabs and view modes to file
 * dialogs, the sun drag, the settings menu and the hand-over of a selection to the right panel.
 * Tests click buttons, call toolbar methods or broadcast the controller's mouse delegates, then
 * read visibility, button selection and the controller's mode. Where a real partner would be hard
 * to observe or would wait for a user, a test puts in a double, such as the sun probe panel or the
 * scripted dialogs. The toolbar remembers its open bottom panel, left tab and menu between clicks,
 * so the order of steps within a test matters.
 */
#include "CoreMinimal.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "Core/HVSpectatorPawn.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Panels/GUIEscapeMenu.h"
#include "GUI/Panels/GUILightItem.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Panels/GUISunAngleWidget.h"
#include "CineCameraComponent.h"
#include "HAL/DesktopFileDialogs.h"
#include "HAL/ScriptedFileDialogs.h"
#include "IImageWrapper.h"
#include "IImageWrapperModule.h"
#include "Misc/FileHelper.h"
#include "ToolbarTestFixture.h"

namespace
{
// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class FToolbarPanelTest : public FToolbarTest
{
};
} // namespace

TEST_F(FToolbarPanelTest, InitializeWithoutA3DPawnKeepsTheControllerAndBindsNothing)
{
	AHVPlayerController* Controller = PC();
	TObjectPtr<AHVBasePawn> Spectator = Controller->HVSpectatorPawn;
	ASSERT_NE(Spectator, nullptr);
	// The pawn is taken away only while a second toolbar is set up and is put back right after
	// Initialize, because the controller's own toolbar is checked further down.
	Controller->HVSpectatorPawn = nullptr;
	UClass* Layout = LoadClass<UUserWidget>(nullptr, ToolbarLayout);
	ASSERT_NE(Layout, nullptr);
	UGUIDrawingTools* Bare = CreateWidget<UGUIDrawingTools>(Controller, Layout);
	ASSERT_NE(Bare, nullptr);
	Keep.Emplace(Bare);
	Bare->Initialize(Controller);
	Controller->HVSpectatorPawn = Spectator;

	// The controller is kept although the pawn is missing, while the view model, the 3D panels and
	// the handlers checked below are left unset.
	EXPECT_EQ(Bare->HVPlayerController, Controller);
	EXPECT_EQ(Bare->SpectatorPawnViewModel, nullptr);
	EXPECT_TRUE(Bare->SpectatorPawnPanels.IsEmpty());
	// A sample of buttons from the layout: each must exist, so that an unbound click handler means
	// the set-up stopped and not that the widget is absent.
	for (const UOptionButton* Button : {Bare->ClearPanelButton.Get(), Bare->NewButton.Get(), Bare->Button3DMode.Get(), Bare->LowQualityButton.Get()})
	{
		ASSERT_NE(Button, nullptr);
		EXPECT_FALSE(Button->OnClicked.IsBound()) << FStringToUTF8(Button->GetName());
	}
	ASSERT_NE(Bare->DrawWallTool, nullptr);
	EXPECT_FALSE(Bare->DrawWallTool->OnToolSelected.IsBound());

	// The controller's own toolbar, set up with the 3D pawn, is bound.
	EXPECT_TRUE(Toolbar()->ClearPanelButton->OnClicked.IsBound());
	EXPECT_TRUE(Toolbar()->DrawWallTool->OnToolSelected.IsBound());
	EXPECT_EQ(Toolbar()->SpectatorPawnPanels.Num(), 4);
}

TEST_F(FToolbarPanelTest, BottomPanelsOpenOneAtATimeAndASecondClickClosesThem)
{
	UGUIDrawingTools* Tools = Toolbar();
	ClickOn(Tools->ClearPanelButton);
	EXPECT_EQ(Tools->ClearPanel->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_TRUE(Tools->ClearPanelButton->IsWidgetSelected());
	EXPECT_EQ(Tools->ActiveBottomPanel, Tools->ClearPanel);

	// One click has two effects here: it closes the clear panel and deselects its button, then
	// shows the lock panel, so a single panel is active.
	ClickOn(Tools->LockPanelButton);
	EXPECT_EQ(Tools->ClearPanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Tools->ClearPanelButton->IsWidgetSelected());
	EXPECT_EQ(Tools->LockPanel->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_TRUE(Tools->LockPanelButton->IsWidgetSelected());

	ClickOn(Tools->LockPanelButton);
	EXPECT_EQ(Tools->LockPanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Tools->LockPanelButton->IsWidgetSelected());
	// Panel and button are remembered as a pair and must be forgotten together, so that the next
	// click starts with nothing open.
	EXPECT_EQ(Tools->ActiveBottomPanel, nullptr);
	EXPECT_EQ(Tools->ActiveBottomButton, nullptr);

	// A button without its panel closes the open one and opens nothing.
	ClickOn(Tools->HidePanelButton);
	Tools->SwitchPanelVisibility(Tools->QualityPanelButton, nullptr);
	EXPECT_EQ(Tools->HidePanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Tools->QualityPanelButton->IsWidgetSelected());
	// With nothing open and nothing to open, the call must leave the state as it is.
	Tools->SwitchPanelVisibility(nullptr, nullptr);
	EXPECT_EQ(Tools->ActiveBottomPanel, nullptr);
}

TEST_F(FToolbarPanelTest, ASecondClickOnTheOpenTabClosesTheLeftPanelAndTheNextOpensItFirst)
{
	UGUIDrawingTools* Tools = Toolbar();
	// 255 means that no tab is open; an open tab is stored by its index, such as 1.
	EXPECT_EQ(Tools->ActiveLeftPanelIndex, 255);
	ClickOn(Tools->LeftPanelIndex1Button);
	EXPECT_EQ(Tools->ActiveLeftPanelIndex, 1);
	// SelfHitTestInvisible shows the border without letting it catch the pointer itself, while its
	// children still take clicks.
	EXPECT_EQ(Tools->LeftPanelMainBorder->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_EQ(Tools->WidgetSwitcher->GetActiveWidgetIndex(), 1);
	EXPECT_TRUE(Tools->LeftPanelIndex1Button->IsWidgetSelected());

	ClickOn(Tools->LeftPanelIndex1Button);
	EXPECT_EQ(Tools->ActiveLeftPanelIndex, 255);
	EXPECT_EQ(Tools->LeftPanelMainBorder->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_FALSE(Tools->LeftPanelIndex1Button->IsWidgetSelected());

	// The panel is closed at this point, so the click has to show the border as well as switch the
	// page.
	ClickOn(Tools->LeftPanelIndex3Button);
	EXPECT_EQ(Tools->LeftPanelMainBorder->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_EQ(Tools->WidgetSwitcher->GetActiveWidgetIndex(), 3);
	// With the panel already open, another tab only swaps the page and the selected button; the
	// border stays shown.
	ClickOn(Tools->LeftPanelIndex0Button);
	EXPECT_FALSE(Tools->LeftPanelIndex3Button->IsWidgetSelected());
	EXPECT_TRUE(Tools->LeftPanelIndex0Button->IsWidgetSelected());
	EXPECT_EQ(Tools->WidgetSwitcher->GetActiveWidgetIndex(), 0);
	EXPECT_EQ(Tools->LeftPanelMainBorder->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
}

TEST_F(FToolbarPanelTest, TheViewModeButtonsSwitchOnceAndHideThe3DPanelsInThePlan)
{
	UGUIDrawingTools* Tools = Toolbar();
	ClickOn(Tools->Button3DMode);
	ASSERT_EQ(PC()->CurrentPawnMode, EPawnMode::Spectator);
	EXPECT_TRUE(Tools->Button3DMode->IsWidgetSelected());
	EXPECT_EQ(Tools->SpectatorPawnPanel->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Tools->CameraPositionsPanel->GetVisibility(), ESlateVisibility::Visible);
	ClickOn(Tools->ScreenshotPanelButton);
	ASSERT_EQ(Tools->ScreenshotPanel->GetVisibility(), ESlateVisibility::Visible);

	// A 3D panel stays remembered across the plan view and comes back with the 3D view.
	Tools->Set2DMode();
	EXPECT_EQ(PC()->CurrentPawnMode, EPawnMode::TopDown);
	EXPECT_TRUE(Tools->Button2DMode->IsWidgetSelected());
	EXPECT_FALSE(Tools->Button3DMode->IsWidgetSelected());
	EXPECT_EQ(Tools->ScreenshotPanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Tools->ActiveBottomPanel, Tools->ScreenshotPanel);
	EXPECT_EQ(Tools->SpectatorPawnPanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Tools->ScreenshotMRQPanelButton->GetVisibility(), ESlateVisibility::Collapsed);
	// Asking for the mode that is already active must not toggle back to the 3D view.
	Tools->Set2DMode();
	EXPECT_EQ(PC()->CurrentPawnMode, EPawnMode::TopDown);

	Tools->Set3DMode();
	EXPECT_EQ(Tools->ScreenshotPanel->GetVisibility(), ESlateVisibility::Visible);
}

TEST_F(FToolbarPanelTest, AToolClickedIn3DSwitchesToThePlanAndStartsTheTool)
{
	UGUIDrawingTools* Tools = Toolbar();
	Tools->Set3DMode();
	ASSERT_EQ(PC()->CurrentPawnMode, EPawnMode::Spectator);
	// The one click changes the view and starts the tool. The drawing field must end in wall mode,
	// so the change of view may not cancel the tool it was made for.
	ClickOn(Tools->DrawWallTool);
	EXPECT_EQ(PC()->CurrentPawnMode, EPawnMode::TopDown);
	EXPECT_TRUE(Tools->Button2DMode->IsWidgetSelected());
	EXPECT_EQ(PC()->DrawingField->GetCurrentMode(), EDrawingTools::WallDrawing);
}

TEST_F(FToolbarPanelTest, TheDragOverRelayRunsOnlyDuringATileDrag)
{
	UGUIDrawingTools* Tools = Toolbar();
	EXPECT_EQ(Tools->CanvasPanel->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	// The canvas has to be hit-testable to receive the drag. Left that way afterwards, it would
	// catch pointer events meant for the view below.
	Tools->SetDragInProgress(true);
	EXPECT_EQ(Tools->CanvasPanel->GetVisibility(), ESlateVisibility::Visible);
	Tools->SetDragInProgress(false);
	EXPECT_EQ(Tools->CanvasPanel->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
}

TEST_F(FToolbarPanelTest, EachLightTileOfTheLightsPageCarriesItsOwnLightClassIconAndCaption)
{
	// A tile without its class starts no drag: the light could not be placed at all.
	UGUIDrawingTools* Tools = Toolbar();
	struct FCase
	{
		UGUILightItem* Tile;
		UClass* Kind;
		const TCHAR* Caption;
	};
	const FCase Cases[] = {
		{Tools->RectLightItem, ARectLightActor::StaticClass(), TEXT("Rect light")},
		{Tools->PointLightItem, APointLightActor::StaticClass(), TEXT("Point light")},
		{Tools->SpotLightItem, ASpotLightActor::StaticClass(), TEXT("Spot light")},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_NE(Case.Tile, nullptr) << FStringToUTF8(Case.Caption);
		EXPECT_EQ(Case.Tile->PlayerController, PC());
		UClass* Class = Case.Tile->LightActorClass.Get();
		ASSERT_NE(Class, nullptr) << FStringToUTF8(Case.Caption);
		// Kind is the native class, and the tile may carry a class derived from it, so the test
		// asks for a child and not for equality.
		EXPECT_TRUE(Class->IsChildOf(Case.Kind)) << FStringToUTF8(Class->GetPathName());
		// The content class, with its icon and wireframe, not the bare native one.
		const ABaseLightActor* Defaults = Cast<ABaseLightActor>(Class->GetDefaultObject());
		// Defaults is the class default object, which holds the values set on the class, so no
		// light has to be spawned to read them.
		ASSERT_NE(Defaults, nullptr);
		EXPECT_NE(Defaults->BillboardTexture, nullptr) << FStringToUTF8(Class->GetPathName());
		EXPECT_NE(Defaults->VisualizationMaterial, nullptr) << FStringToUTF8(Class->GetPathName());
		EXPECT_NE(Case.Tile->ItemIcon, nullptr) << FStringToUTF8(Case.Caption);
		ASSERT_NE(Case.Tile->ItemName, nullptr);
		EXPECT_EQ(Case.Tile->ItemName->GetText().ToString(), FString(Case.Caption));
	}
}

TEST_F(FToolbarPanelTest, DuplicateNamesCountUpANumericSuffix)
{
	struct FCase
	{
		const TCHAR* Name;
		const TCHAR* Duplicate;
	};
	// A numeric text after the last underscore is counted up: Room_9 gives 9 + 1 = Room_10,
	// Room_-2 gives Room_-1, 2.5 is cut to 2 and gives Room_3, and a lone minus reads as 0 and
	// gives Room_1. Without a number there, as in Room_a, Room_1.2.3 or Room_, the whole name is
	// kept and _1 is added. An empty name and the exact name Untitled become Project_1, while
	// untitled in lower case is an ordinary name.
	const FCase Cases[] = {
		{TEXT("Untitled"), TEXT("Project_1")},
		{TEXT(""), TEXT("Project_1")},
		{TEXT("untitled"), TEXT("untitled_1")},
		{TEXT("Room_9"), TEXT("Room_10")},
		{TEXT("Room_"), TEXT("Room__1")},
		{TEXT("My_Room"), TEXT("My_Room_1")},
		{TEXT("Room_-2"), TEXT("Room_-1")},
		{TEXT("Room_-"), TEXT("Room_1")},
		{TEXT("Room_a"), TEXT("Room_a_1")},
		{TEXT("Room"), TEXT("Room_1")},
		{TEXT("Room_2.5"), TEXT("Room_3")},
		{TEXT("Room_1.2.3"), TEXT("Room_1.2.3_1")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_FSTR(UGUIDrawingTools::MakeDuplicateProjectName(Case.Name), Case.Duplicate) << "from \"" << FStringToUTF8(Case.Name) << "\"";
	}
}

TEST_F(FToolbarPanelTest, ImportAndExportAskThroughTheDesktopDialogs)
{
	TSharedRef<FScriptedFileDialogs> Dialogs = MakeShared<FScriptedFileDialogs>();
	// The scripted service answers in place of the desktop's dialogs, so an answer has to be
	// queued before each click that opens one.
	FDesktopFileDialogs::SetServiceForTesting(Dialogs);
	const FString Png = HomeDir / TEXT("plan.png");
	const FString NotAnImage = HomeDir / TEXT("plan.txt");
	{
		TArray<uint8> Pixels;
		// 8 by 4 pixels of 4 bytes make 128 bytes, each set to 200. SetRaw needs exactly this
		// amount for 8-bit RGBA.
		Pixels.Init(200, 8 * 4 * 4);
		TSharedPtr<IImageWrapper> Writer = IImageWrapperModule::Get().CreateImageWrapper(EImageFormat::PNG);
		ASSERT_TRUE(Writer.IsValid() && Writer->SetRaw(Pixels.GetData(), Pixels.Num(), 8, 4, ERGBFormat::RGBA, 8));
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Writer->GetCompressed(), *Png));
		ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("not a picture"), *NotAnImage));
	}
	UGUIDrawingField* Canvas = PC()->DrawingField;
	ASSERT_NE(Canvas, nullptr);

	Dialogs->AddCancel();
	ClickOn(Toolbar()->ImportFloorPlanButton);
	EXPECT_EQ(Canvas->ActiveFloorPlanImage, nullptr) << "a cancelled dialog changes nothing";
	ASSERT_EQ(Dialogs->GetOpenRequests().Num(), 1);
	const FOpenFileDialogRequest& Request = Dialogs->GetOpenRequests()[0];
	ASSERT_EQ(Request.Filters.Num(), 2);
	EXPECT_FSTR(Request.Filters[0].Description, TEXT("Image Files"));
	EXPECT_FSTR(Request.Filters[0].Patterns, TEXT("*.png;*.jpg;*.jpeg;*.bmp"));
	// The second filter lets the user choose any file, which is why the import has to cope with
	// one that is no image.
	EXPECT_FSTR(Request.Filters[1].Patterns, TEXT("*.*"));

	Dialogs->AddOpenAnswer({NotAnImage});
	ClickOn(Toolbar()->ImportFloorPlanButton);
	EXPECT_EQ(Canvas->ActiveFloorPlanImage, nullptr) << "a file that is no image is ignored";
	Dialogs->AddOpenAnswer({Png});
	ClickOn(Toolbar()->ImportFloorPlanButton);
	EXPECT_NE(Canvas->ActiveFloorPlanImage, nullptr);

	Dialogs->AddCancel();
	ClickOn(Toolbar()->ExportLevelButton);
	ASSERT_EQ(Dialogs->GetSaveRequests().Num(), 1);
	EXPECT_FSTR(Dialogs->GetSaveRequests()[0].Title, TEXT("Save Level As"));
	// The service is set through a static call and would outlive this test, so it is cleared for
	// whatever runs next.
	FDesktopFileDialogs::SetServiceForTesting(nullptr);
}

TEST_F(FToolbarPanelTest, TheSunToolAppliesOnlyADragLongerThanTenPixels)
{
	UGUIDrawingTools* Tools = Toolbar();
	UToolbarSunProbePanel* Panel = CreateWidget<UToolbarSunProbePanel>(PC(), UToolbarSunProbePanel::StaticClass());
	ASSERT_NE(Panel, nullptr);
	Keep.Emplace(Panel);
	// The probe panel takes the place of the ambiance panel and records the sun positions it is
	// given, so a drag that applies nothing leaves its list empty.
	Tools->AmbiancePanelWidget = Panel;
	const FRotator CameraRotation = PC()->GetHVSpectatorPawn()->GetCameraComponent()->GetComponentRotation();
	const FVector2D Start(600.0, 300.0);
	struct FCase
	{
		const char* Name;
		FVector2D Drag;
		bool bApplies;
	};
	// The length of the drag decides, not a single axis: (6, 8) is sqrt(36 + 64) = 10 and is
	// ignored, while (6.06, 8.08) is sqrt(36.72 + 65.29) = 10.1 and applies. The limit itself is
	// therefore excluded.
	for (const FCase& Case : {FCase{"10 px", FVector2D(6.0, 8.0), false}, FCase{"10.1 px", FVector2D(6.06, 8.08), true}, FCase{"sideways", FVector2D(40.0, 0.0), true}})
	{
		SCOPED_TRACE(Case.Name);
		// Emptied for each case, so that the single entry expected below belongs to this drag.
		Panel->SunPositions.Reset();
		// The tool switches itself off when a drag ends, so each case has to arm it again.
		ClickOn(Tools->SetSunAngleTool);
		ASSERT_TRUE(Tools->bSunModeActive);
		EXPECT_TRUE(Tools->SetSunAngleTool->IsWidgetSelected());
		EXPECT_TRUE(PC()->bSkipClickSelection) << "the press drags the sun instead of selecting";

		// The press carries no position of its own, so the pointer has to be in place before the
		// broadcast.
		GEngine->GameViewport->SetMousePosition(Start);
		PC()->OnLeftMousePressed.Broadcast();
		ASSERT_NE(Tools->ActiveSunWidget, nullptr);
		EXPECT_TRUE(Tools->ActiveSunWidget->IsInViewport());
		GEngine->GameViewport->SetMousePosition(Start + Case.Drag);
		// A frame has to pass between the move and the release for the overlay to pick up the new
		// pointer position.
		TickFrame();
		EXPECT_EQ(Tools->ActiveSunWidget->GetDragCurrent(), Start + Case.Drag) << "the overlay follows the pointer";
		PC()->OnLeftMouseReleased.Broadcast();

		EXPECT_FALSE(Tools->bSunModeActive);
		EXPECT_FALSE(Tools->SetSunAngleTool->IsWidgetSelected());
		EXPECT_FALSE(PC()->bSkipClickSelection);
		EXPECT_EQ(Tools->ActiveSunWidget, nullptr);
		if (!Case.bApplies)
		{
			EXPECT_TRUE(Panel->SunPositions.IsEmpty());
			continue;
		}
		float Elevation = 0.0f;
		float Azimuth = 0.0f;
		// The drag is normalised first, so only its direction counts and a longer drag gives the
		// same angles. The camera's rotation is needed because the drag is made in the camera's
		// view.
		ASSERT_TRUE(UGUISunAngleWidget::ComputeSunAngles(Case.Drag.GetSafeNormal(), CameraRotation, Elevation, Azimuth));
		ASSERT_EQ(Panel->SunPositions.Num(), 1);
		// A recorded position holds the elevation in X and the azimuth in Y.
		EXPECT_NEAR(Panel->SunPositions[0].X, Elevation, 1e-3);
		EXPECT_NEAR(Panel->SunPositions[0].Y, Azimuth, 1e-3);
	}

	// Armed and clicked again: off without a change.
	ClickOn(Tools->SetSunAngleTool);
	ClickOn(Tools->SetSunAngleTool);
	EXPECT_FALSE(Tools->bSunModeActive);
	EXPECT_FALSE(PC()->bSkipClickSelection);
	// The one entry is left from the last case, so arming and disarming sent nothing to the panel.
	EXPECT_TRUE(Panel->SunPositions.Num() == 1);
}

TEST_F(FToolbarPanelTest, TheSettingsButtonOpensTheMenuItsCancelClosesItAndTheNextClickShowsTheSameOne)
{
	UGUIDrawingTools* Tools = Toolbar();
	ClickOn(Tools->AdminButton);
	UGUIEscapeMenu* Menu = Tools->ActiveEscapeMenu;
	ASSERT_NE(Menu, nullptr);
	EXPECT_TRUE(Menu->IsInViewport());
	EXPECT_TRUE(Tools->AdminButton->IsWidgetSelected());

	// The broadcast acts as the menu's own cancel. The toolbar has to remove the menu and deselect
	// its button, yet keep the object for the next click.
	Menu->OnCancelRequested.Broadcast();
	EXPECT_FALSE(Menu->IsInViewport());
	EXPECT_FALSE(Tools->AdminButton->IsWidgetSelected());

	ClickOn(Tools->AdminButton);
	EXPECT_EQ(Tools->ActiveEscapeMenu, Menu);
	EXPECT_TRUE(Menu->IsInViewport());
	EXPECT_TRUE(Tools->AdminButton->IsWidgetSelected());
	// Called while the menu is open, the method closes it, so it works as a toggle.
	Tools->OpenAdminPanel();
	EXPECT_FALSE(Menu->IsInViewport());
}

TEST_F(FToolbarPanelTest, ASelectionReachesTheRightPanelOnceThroughTheToolbar)
{
	UGUIRightPanel* RightPanel = Toolbar()->RightPanelWidget;
	ASSERT_NE(RightPanel, nullptr);
	// The right panel picks a property panel by the type of the selected object, so the test class
	// has to be entered for walls before the selection is made.
	RightPanel->PropertyWidgetClasses.Add(ESelectableTypes::Wall, UToolbarTestPropertyPanel::StaticClass());
	AToolbarTestSelectable* Wall = Harness->GetWorld()->SpawnActor<AToolbarTestSelectable>();
	ASSERT_NE(Wall, nullptr);
	// The counter is a global that the test panel raises, so it starts from zero here, whatever
	// ran before.
	GToolbarTestPanelObjectsShown = 0;

	PC()->HandleObjectSelection(TScriptInterface<IInteractable>(Wall));
	TickFrame();
	// The count must be one and not two: a second route from the controller to the right panel
	// would show the same object twice.
	EXPECT_EQ(GToolbarTestPanelObjectsShown, 1);
	EXPECT_EQ(RightPanel->CurrentSelectedObject.GetObject(), Wall);

	// An empty interface means deselection. It clears the current object but shows nothing, so the
	// counter stays at 1.
	PC()->HandleObjectSelection(TScriptInterface<IInteractable>());
	TickFrame();
	EXPECT_EQ(RightPanel->CurrentSelectedObject.GetObject(), nullptr);
	EXPECT_EQ(GToolbarTestPanelObjectsShown, 1);
}
