// The toolbar's set-up, its bottom and left panels, the view mode, tools, drag relay and mouse answer.
#include "GUI/Panels/GUIDrawingTools.h"

#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/ScrollBox.h"
#include "Components/Slider.h"
#include "Components/SpinBox.h"
#include "Components/WidgetSwitcher.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Core/HVSpectatorPawn.h"
#include "CineCameraComponent.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Panels/CameraPositions/GUICameraPositionPopup.h"
#include "GUI/Panels/Catalog/GUIModelBrowser_Replace.h"
#include "GUI/Panels/GUILightItem.h"
#include "GUI/Panels/GUIRightPanel.h"
#include "GUI/Panels/GUISunAngleWidget.h"
#include "HAL/DesktopFileDialogs.h"
#include "Kismet/KismetRenderingLibrary.h"
#include "UnrealClient.h"
#include "Engine/Engine.h"
#include "Engine/Texture2D.h"
#include "Kismet/KismetSystemLibrary.h"
#include "HAL/PlatformProcess.h"
#include "Projects/HVGLTFLevelExporter.h"
#include "Projects/HVProjectSubsystem.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/MaterialPickerViewModel.h"
#include "Web/HVAuthSubsystem.h"

namespace
{
/** The maker's video channel. */
const TCHAR* const VideoChannelUrl = TEXT("https://www.youtube.com/@tarvonel");
} // namespace

// Callers must test the result: it is null while the widget has no world or the world has no game
// instance.
UHVProjectSubsystem* UGUIDrawingTools::GetProjectSubsystem() const
{
	const UWorld* World = GetWorld();
	UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
}

// Connects the toolbar's widgets to the controller, the camera view model and the drawing field.
// The view model is made before the buttons are bound, because the tilt button and the spin boxes
// use it without a check. Without a spectator pawn the controller is remembered, but nothing is
// bound. The widgets are tested one by one, so a layout may leave some of them out.
void UGUIDrawingTools::Initialize(AHVPlayerController* PC)
{
	if (!PC)
	{
		return;
	}
	HVPlayerController = PC;
	AHVSpectatorPawn* SpectatorPawn = Cast<AHVSpectatorPawn>(PC->GetHVSpectatorPawn());
	if (!SpectatorPawn)
	{
		return;
	}
	SpectatorPawnViewModel = NewObject<USpectatorPawnViewModel>(this);
	SpectatorPawnViewModel->InitializeFromPawn(SpectatorPawn);
	if (UWorld* World = GetWorld())
	{
		if (UHVViewModelSubsystem* ViewModels = World->GetSubsystem<UHVViewModelSubsystem>())
		{
			MaterialPickerViewModel = ViewModels->GetOrCreateViewModel<UMaterialPickerViewModel>();
			if (MaterialPickerViewModel)
			{
				MaterialPickerViewModel->OnPickingStateChanged.AddUniqueDynamic(this, &UGUIDrawingTools::HandleMaterialPickerStateChanged);
			}
		}
	}
	// This delegate holds a single binding, so the toolbar takes the place of an earlier handler.
	// The selection event on the next line can have several listeners.
	PC->OnReplaceObject.BindDynamic(this, &UGUIDrawingTools::OnReplaceObject);
	PC->OnObjectSelected.AddUniqueDynamic(this, &UGUIDrawingTools::HandleObjectSelectionChanged);
	// IsSpectatorPanel looks panels up in this list, so a panel that should vanish in the 2D view
	// and return in 3D has to be entered here.
	SpectatorPawnPanels = {ScreenshotPanel, ScreenshotMRQPanel, CameraFocusPanel, AspectRatioPanel};

	// Each button's click calls one function of the toolbar, bound by name.
#define HV_BIND(Button, Function)                                              \
	if (Button)                                                                \
	{                                                                          \
		Button->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::Function); \
	}
	HV_BIND(ClearPanelButton, ClearPanelButtonClicked);
	HV_BIND(LockPanelButton, LockPanelButtonClicked);
	HV_BIND(HidePanelButton, HidePanelButtonClicked);
	HV_BIND(QualityPanelButton, QualityPanelButtonClicked);
	HV_BIND(AspectRatioPanelButton, AspectRatioPanelButtonClicked);
	HV_BIND(CameraFocusPanelButton, CameraFocusPanelButtonClicked);
	HV_BIND(ScreenshotPanelButton, ScreenshotPanelButtonClicked);
	HV_BIND(ScreenshotMRQPanelButton, ScreenshotMRQPanelButtonClicked);
	HV_BIND(Button2DMode, Set2DMode);
	HV_BIND(Button3DMode, Set3DMode);
	if (AddCameraPositionButton)
	{
		AddCameraPositionButton->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::OnAddCameraPositionClicked);
	}
	if (CameraPositionsScrollLeftButton)
	{
		CameraPositionsScrollLeftButton->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::OnCameraPositionsScrollLeftClicked);
	}
	if (CameraPositionsScrollRightButton)
	{
		CameraPositionsScrollRightButton->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::OnCameraPositionsScrollRightClicked);
	}
	if (CameraPositionsScrollBox)
	{
		CameraPositionsScrollBox->OnUserScrolled.AddUniqueDynamic(this, &UGUIDrawingTools::OnCameraPositionsScrollBoxUserScrolled);
	}
	HV_BIND(HideFurnitureButton, HideFurniture);
	HV_BIND(HideFloorButton, ToggleFloorVisibility);

	// Made ahead of the first click, because OnAmbianceButtonClicked only shows or hides a panel
	// that already exists.
	if (!AmbiancePanelWidget && AmbiancePanelClass.Get())
	{
		CreateAmbiancePanel();
	}
	HV_BIND(TiltCorrectionButton, OnTiltCorrectionClicked);
	if (TiltCorrectionButton)
	{
		// The view model hands the flag over as a byte; a value other than 0 marks the button as
		// selected.
		TiltCorrectionButton->SetSelected(SpectatorPawnViewModel->GetByteValue(static_cast<uint8>(ESpectatorPawnVMProp::TiltCorrection)) != 0);
	}

	if (UHVProjectSubsystem* Projects = GetProjectSubsystem())
	{
		UHVAuthSubsystem* Auth = Projects->Auth;
		if (Auth && Auth->OrganizationLogo && OrganizationLogoImage)
		{
			// False keeps the brush size of the image widget instead of taking over the pixel size
			// of the logo.
			OrganizationLogoImage->SetBrushFromTexture(Auth->OrganizationLogo, false);
		}
		if (ProjectNameTextBlock)
		{
			ProjectNameTextBlock->SetText(FText::FromString(Projects->DetermineProjectName(FString())));
			ProjectNameTextBlock->OnTextCommitted.AddUniqueDynamic(this, &UGUIDrawingTools::CommitProjectName);
		}
		// The name travels both ways: text committed in the box goes to CommitProjectName, and a
		// change announced by the subsystem comes back through UpdateProjectNameDisplay.
		Projects->OnProjectNameChanged.AddUniqueDynamic(this, &UGUIDrawingTools::UpdateProjectNameDisplay);
	}

	HV_BIND(AmbianceSettingsButton, OnAmbianceButtonClicked);
	for (UGUILightItem* Item : {RectLightItem.Get(), PointLightItem.Get(), SpotLightItem.Get()})
	{
		if (Item)
		{
			Item->PlayerController = PC;
		}
	}

	HV_BIND(LeftPanelIndex0Button, OnLeftPanelIndex0ButtonClicked);
	HV_BIND(LeftPanelIndex1Button, OnLeftPanelIndex1ButtonClicked);
	HV_BIND(LeftPanelIndex2Button, OnLeftPanelIndex2ButtonClicked);
	HV_BIND(LeftPanelIndex3Button, OnLeftPanelIndex3ButtonClicked);
	HV_BIND(FOVPlus, IncreaseFocalLength);
	HV_BIND(FOVMinus, DecreaseFocalLenght);
	if (FocalLengthSpinBox)
	{
		// Both spin boxes report straight to the view model, so the toolbar has no handler of its
		// own for them, unlike the plus and minus buttons.
		FocalLengthSpinBox->OnValueChanged.AddUniqueDynamic(SpectatorPawnViewModel.Get(), &USpectatorPawnViewModel::OnFocalLengthUIChanged);
	}
	if (FocusStrengthSpinBox)
	{
		FocusStrengthSpinBox->OnValueChanged.AddUniqueDynamic(SpectatorPawnViewModel.Get(), &USpectatorPawnViewModel::OnApertureUIChanged);
	}
	HV_BIND(ObjectFocusButton, OnObjectFocusClicked);
	HV_BIND(AspectRatio16_9Button, OnAspectRatio16_9Clicked);
	HV_BIND(AspectRatio9_16Button, OnAspectRatio9_16Clicked);
	HV_BIND(AspectRatio4_3Button, OnAspectRatio4_3Clicked);
	HV_BIND(AspectRatio3_4Button, OnAspectRatio3_4Clicked);
	HV_BIND(AspectRatio1_1Button, OnAspectRatio1_1Clicked);
	HV_BIND(AspectRatioNoneButton, OnAspectRatioNoneClicked);
	HV_BIND(ScreenshotButton1, OnScreenshotButton1Clicked);
	HV_BIND(ScreenshotButton2, OnScreenshotButton2Clicked);
	HV_BIND(ScreenshotButton3, OnScreenshotButton3Clicked);
	HV_BIND(ScreenshotButton4, OnScreenshotButton4Clicked);
	HV_BIND(ScreenshotMRQButton1, OnScreenshotMRQButton1Clicked);
	HV_BIND(ScreenshotMRQButton2, OnScreenshotMRQButton2Clicked);
	HV_BIND(ScreenshotMRQButton3, OnScreenshotMRQButton3Clicked);
	HV_BIND(ScreenshotMRQButton4, OnScreenshotMRQButton4Clicked);
	if (ScreenshotButton)
	{
		ScreenshotButton->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::OnScreenshotButtonClicked);
	}
	if (ScreenshotMRQButton)
	{
		ScreenshotMRQButton->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::OnScreenshotMRQButtonClicked);
	}
	HV_BIND(OpenScreenshotFolderButton, OnOpenScreenshotFolderClicked);
	HV_BIND(HideLightIconsButton, HideLightIcons);
	HV_BIND(NewButton, OnNewButtonClicked);
	HV_BIND(SaveButton, OnSaveButtonClicked);
	HV_BIND(SaveOptionButton, OnSaveButtonClicked);
	HV_BIND(SaveAsButton, OnSaveAsButtonClicked);
	HV_BIND(DuplicateProjectButton, OnDuplicateProjectButtonClicked);
	HV_BIND(OpenButton, OnOpenButtonClicked);
	HV_BIND(AdminButton, OpenAdminPanel);
	HV_BIND(OpenYoutubeUrlButton, OpenYoutubeUrl);
	if (UndoOptionButton)
	{
		UndoOptionButton->OnClicked.AddUniqueDynamic(PC, &AHVPlayerController::Undo);
	}
	if (RedoOptionButton)
	{
		RedoOptionButton->OnClicked.AddUniqueDynamic(PC, &AHVPlayerController::Redo);
	}
	HV_BIND(QuotationButton, CreateQuotation);

	if (PathTracerButton)
	{
		// For the engine's ShowFlag console variables 2 means no override, so the viewport's own
		// flag decides. That flag is what the button reads next.
		UKismetSystemLibrary::ExecuteConsoleCommand(this, TEXT("ShowFlag.PathTracing 2"), nullptr);
		const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
		PathTracerButton->SetSelected(Viewport && Viewport->EngineShowFlags.PathTracing);
		HV_BIND(PathTracerButton, TogglePathTracer);
	}

	HV_BIND(MaterialPickerButton, OnMaterialPickerButtonClicked);
	HV_BIND(LowQualityButton, OnLowQualityClicked);
	HV_BIND(MediumQualityButton, OnMediumQualityClicked);
	HV_BIND(HighQualityButton, OnHighQualityClicked);
	HV_BIND(EpicQualityButton, OnEpicQualityClicked);
	HV_BIND(CinematicQualityButton, OnCinematicQualityClicked);
	HV_BIND(AutoQualityButton, OnAutoQualityClicked);
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		int32 Level = Settings->GetOverallScalabilityLevel();
		// The engine answers -1 when the quality groups do not share one level. Such a mix is
		// replaced by level 3, which is applied before the buttons show it. False leaves out the
		// check for command-line overrides.
		if (Level == -1)
		{
			Level = 3;
			Settings->SetOverallScalabilityLevel(Level);
			Settings->ApplySettings(false);
		}
		UpdateQualityButtons(Level);
	}

	HV_BIND(SetSunAngleTool, ToggleSunAngleMode);
	HV_BIND(ClearPlaceableButton, ClearPlaceable);
	HV_BIND(ClearWindowsButton, ClearWindows);
	HV_BIND(ClearDoorsButton, ClearDoors);
	HV_BIND(LockWindowsButton, LockWindows);
	HV_BIND(LockDoorsButton, LockDoors);
	HV_BIND(LockObjectsButton, LockObjects);
	HV_BIND(HideBeamsButton, HideBeams);
	HV_BIND(ImportFloorPlanButton, OnImportFloorPlanClicked);
	HV_BIND(ExportLevelButton, OnExportLevelClicked);
#undef HV_BIND

	// The drawing field has to exist by now: without it the tools, the snap button, the camera
	// listeners and the first broadcast are all skipped.
	UGUIDrawingField* Canvas = PC->DrawingField;
	if (!Canvas)
	{
		return;
	}
	// A click on a tool has two effects: the canvas learns which tool was selected, and the
	// toolbar goes to the 2D view, where the drawing takes place.
	for (UGUITool* Tool : {DrawWallTool.Get(), DrawArchWallTool.Get(), DrawRectangleWallTool.Get(), DrawBeamTool.Get(), DrawColumnTool.Get(), WindowOpeningTool.Get(), WindowTool.Get(), SingleDoor.Get(), OutDoor.Get(), DoubleDoor.Get(), SlideDoor.Get(), FrenchWindow.Get(), DoubleWindow.Get(), GlassDoor.Get(), MeasurementTool.Get(), StairTool.Get()})
	{
		if (Tool)
		{
			Tool->OnToolSelected.AddUniqueDynamic(Canvas, &UGUIDrawingField::OnToolSelected);
			Tool->OnClicked.AddUniqueDynamic(this, &UGUIDrawingTools::Set2DMode);
		}
	}
	if (SnapButton)
	{
		SnapButton->OnClicked.AddUniqueDynamic(Canvas, &UGUIDrawingField::ToogleSnapping);
	}
	BindCameraViewModelListeners();
	// The listeners have to be bound before this broadcast, or they would miss the first round of
	// camera values.
	SpectatorPawnViewModel->BroadcastAllFields();
	UpdateCameraScrollButtons();
}

void UGUIDrawingTools::UpdateProjectNameDisplay(const FString& NewProjectName)
{
	if (ProjectNameTextBlock)
	{
		// Setting the text from code does not raise OnTextCommitted, so showing a new name cannot
		// start another commit.
		ProjectNameTextBlock->SetText(FText::FromString(NewProjectName));
	}
}

// Takes back what reaches beyond the widget: the static screenshot delegate, the controller's
// sun-mode bindings, the timeout timer and the handler waiting for a project save.
void UGUIDrawingTools::NativeDestruct()
{
	Super::NativeDestruct();
	EndMaterialPicking();
	FScreenshotRequest::OnScreenshotRequestProcessed().RemoveAll(this);
	// The test matters because the call is a toggle: with the mode off it would switch it on and
	// bind the controller to a toolbar that is going away.
	if (bSunModeActive)
	{
		ToggleSunAngleMode();
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(ScreenshotTimeoutTimer);
	}
	if (PendingNewProjectSave.IsValid())
	{
		if (UHVProjectSubsystem* Projects = GetProjectSubsystem())
		{
			Projects->OnProjectSaveFinished.Remove(PendingNewProjectSave);
		}
		// The handle doubles as the sign that a save is awaited, so it is cleared even when the
		// subsystem is already gone.
		PendingNewProjectSave.Reset();
	}
}

// --- Bottom panels ---

void UGUIDrawingTools::CloseActiveBottomPanel()
{
	if (ActiveBottomPanel)
	{
		ActiveBottomPanel->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (ActiveBottomButton)
	{
		ActiveBottomButton->SetSelected(false);
	}
	// Forgetting the pair also keeps Set3DMode from bringing the panel back, since it reopens a
	// spectator panel that is still remembered.
	ActiveBottomPanel = nullptr;
	ActiveBottomButton = nullptr;
}

// Keeps one bottom panel open at a time and remembers it together with its button. A null button
// closes whatever is open, a selected button closes its own panel, and an unselected one replaces
// the open panel. With HidePanel open, a click on LockPanelButton collapses HidePanel, deselects
// HidePanelButton, shows LockPanel and stores the new pair.
void UGUIDrawingTools::SwitchPanelVisibility(UOptionButton* ClickedButton, UWidget* PanelToToggle)
{
	if (!ClickedButton)
	{
		CloseActiveBottomPanel();
		return;
	}
	// The button's selection decides, not the panel's visibility. A spectator panel that Set2DMode
	// has hidden keeps its button selected, so it still counts as open here.
	if (ClickedButton->IsWidgetSelected())
	{
		if (!PanelToToggle)
		{
			return;
		}
		PanelToToggle->SetVisibility(ESlateVisibility::Collapsed);
		ActiveBottomButton = nullptr;
		ActiveBottomPanel = nullptr;
		ClickedButton->SetSelected(false);
		return;
	}
	if (ActiveBottomPanel)
	{
		ActiveBottomPanel->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (ActiveBottomButton)
	{
		ActiveBottomButton->SetSelected(false);
	}
	if (!PanelToToggle)
	{
		return;
	}
	PanelToToggle->SetVisibility(ESlateVisibility::Visible);
	ActiveBottomButton = ClickedButton;
	ActiveBottomPanel = PanelToToggle;
	ClickedButton->SetSelected(true);
}

void UGUIDrawingTools::ClearPanelButtonClicked()
{
	SwitchPanelVisibility(ClearPanelButton, ClearPanel);
}

void UGUIDrawingTools::LockPanelButtonClicked()
{
	SwitchPanelVisibility(LockPanelButton, LockPanel);
}

void UGUIDrawingTools::HidePanelButtonClicked()
{
	SwitchPanelVisibility(HidePanelButton, HidePanel);
}

void UGUIDrawingTools::QualityPanelButtonClicked()
{
	SwitchPanelVisibility(QualityPanelButton, QualityPanel);
}

void UGUIDrawingTools::AspectRatioPanelButtonClicked()
{
	SwitchPanelVisibility(AspectRatioPanelButton, AspectRatioPanel);
}

void UGUIDrawingTools::CameraFocusPanelButtonClicked()
{
	SwitchPanelVisibility(CameraFocusPanelButton, CameraFocusPanel);
}

void UGUIDrawingTools::ScreenshotPanelButtonClicked()
{
	SwitchPanelVisibility(ScreenshotPanelButton, ScreenshotPanel);
}

void UGUIDrawingTools::ScreenshotMRQPanelButtonClicked()
{
	SwitchPanelVisibility(ScreenshotMRQPanelButton, ScreenshotMRQPanel);
}

bool UGUIDrawingTools::IsSpectatorPanel(const UWidget* Panel) const
{
	// The null test comes first because no panel may be open, and because a panel absent from the
	// layout would put a null entry in the list.
	return Panel && SpectatorPawnPanels.Contains(Panel);
}

// --- Left panel ---

void UGUIDrawingTools::SwitchLeftPanel(uint8 Index)
{
	// Finds the tab button of a page. An index outside 0 to 3 gives null, so the closed state
	// needs no special case when tabs are selected or deselected.
	auto TabButton = [this](uint8 Page) -> UOptionButton*
	{
		switch (Page)
		{
		case 0:
			return LeftPanelIndex0Button;
		case 1:
			return LeftPanelIndex1Button;
		case 2:
			return LeftPanelIndex2Button;
		case 3:
			return LeftPanelIndex3Button;
		default:
			return nullptr;
		}
	};
	// The replace browser gets an empty id whenever its page is left, whether the panel closes or
	// another page takes over. This has to happen while ActiveLeftPanelIndex still names the old
	// page.
	if (ActiveLeftPanelIndex == ReplaceBrowserPage && ModelBrowserReplace)
	{
		ReplaceInModelBrowser(FString());
	}
	if (UOptionButton* Open = TabButton(ActiveLeftPanelIndex))
	{
		Open->SetSelected(false);
	}
	// Asking for the open page closes the panel, which makes each tab a toggle. With page 2 open,
	// index 2 deselects that tab, collapses the border and stores ClosedLeftPanel; index 1 moves
	// the selection to tab 1 and leaves the border up.
	if (Index == ActiveLeftPanelIndex)
	{
		if (LeftPanelMainBorder)
		{
			LeftPanelMainBorder->SetVisibility(ESlateVisibility::Collapsed);
		}
		ActiveLeftPanelIndex = ClosedLeftPanel;
		return;
	}
	if (ActiveLeftPanelIndex == ClosedLeftPanel && LeftPanelMainBorder)
	{
		// The border itself lets the mouse through, while the widgets inside it still receive
		// clicks. Only the step from closed to open needs this, as switching pages leaves the
		// border shown.
		LeftPanelMainBorder->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	}
	ActiveLeftPanelIndex = Index;
	if (UOptionButton* Tab = TabButton(Index))
	{
		Tab->SetSelected(true);
	}
	if (WidgetSwitcher)
	{
		WidgetSwitcher->SetActiveWidgetIndex(Index);
	}
}

void UGUIDrawingTools::OnLeftPanelIndex0ButtonClicked()
{
	SwitchLeftPanel(0);
}

void UGUIDrawingTools::OnLeftPanelIndex1ButtonClicked()
{
	SwitchLeftPanel(1);
}

void UGUIDrawingTools::OnLeftPanelIndex2ButtonClicked()
{
	SwitchLeftPanel(2);
}

void UGUIDrawingTools::OnLeftPanelIndex3ButtonClicked()
{
	SwitchLeftPanel(3);
}

void UGUIDrawingTools::OnReplaceObject(const FString& InInstanceUniqueID)
{
	if (!ModelBrowserReplace)
	{
		return;
	}
	const bool bPageOpen = ActiveLeftPanelIndex == ReplaceBrowserPage;
	if (ReplaceInModelBrowser(InInstanceUniqueID))
	{
		// SwitchLeftPanel would close a page that is already open, so choosing another object for
		// replacement must not call it again.
		if (!bPageOpen)
		{
			SwitchLeftPanel(ReplaceBrowserPage);
		}
	}
	else if (!InInstanceUniqueID.IsEmpty() || bPageOpen)
	{
		// Reached when the browser returns false. An open page is toggled shut, and a non-empty id
		// still opens a closed one. An empty id with the page closed changes nothing.
		SwitchLeftPanel(ReplaceBrowserPage);
	}
}

void UGUIDrawingTools::HandleObjectSelectionChanged(TScriptInterface<IInteractable> SelectedObject)
{
	if (RightPanelWidget)
	{
		ShowObjectProperties(SelectedObject);
	}
}

void UGUIDrawingTools::ShowObjectProperties(TScriptInterface<IInteractable> SelectedObject)
{
	// RightPanelWidget must be set before this call; HandleObjectSelectionChanged tests it first,
	// and a new caller has to do the same.
	RightPanelWidget->SetSelectedObject(SelectedObject);
}

bool UGUIDrawingTools::ReplaceInModelBrowser(const FString& InInstanceUniqueID)
{
	// False has two meanings, no browser at all or a browser that did not take the id;
	// OnReplaceObject rules out the first before it calls.
	return ModelBrowserReplace && ModelBrowserReplace->OnReplaceObject(InInstanceUniqueID);
}

void UGUIDrawingTools::ClearCurrentCameraPosition()
{
	if (CameraPositionPopup)
	{
		CameraPositionPopup->ClearCurrentCameraPosition();
	}
}

void UGUIDrawingTools::CreateAmbiancePanel()
{
	UClass* PanelClass = AmbiancePanelClass.Get();
	APlayerController* Owner = GetOwningPlayer();
	if (!PanelClass || !Owner)
	{
		return;
	}
	AmbiancePanelWidget = CreateWidget<UGUIAmbiancePanel>(Owner, PanelClass);
	if (!AmbiancePanelWidget)
	{
		return;
	}
	// The panel is added once and stays in the viewport. Opening and closing it later changes only
	// its visibility, so the same instance can take a sun position while hidden.
	AmbiancePanelWidget->AddToViewport(AmbiancePanelZOrder);
	AmbiancePanelWidget->CenterWindow();
	AmbiancePanelWidget->SetVisibility(ESlateVisibility::Collapsed);
}

// --- View mode ---

void UGUIDrawingTools::Set2DMode()
{
	// Returns at once when the 2D view is already up, which is the usual case for a click on a
	// drawing tool while drawing.
	if (!HVPlayerController || HVPlayerController->CurrentPawnMode != EPawnMode::Spectator)
	{
		return;
	}
	HVPlayerController->SwitchTo2DMode();
	if (Button3DMode)
	{
		Button3DMode->SetSelected(false);
	}
	if (Button2DMode)
	{
		Button2DMode->SetSelected(true);
	}
	for (UWidget* Widget : {SpectatorPawnPanel.Get(), CameraPositionsPanel.Get()})
	{
		if (Widget)
		{
			Widget->SetVisibility(ESlateVisibility::Collapsed);
		}
	}
	ClearCurrentCameraPosition();
	if (ScreenshotMRQPanelButton)
	{
		ScreenshotMRQPanelButton->SetVisibility(ESlateVisibility::Collapsed);
	}
	// The panel and its button stay remembered, so the 3D view opens it again.
	if (IsSpectatorPanel(ActiveBottomPanel))
	{
		ActiveBottomPanel->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUIDrawingTools::Set3DMode()
{
	if (!HVPlayerController || HVPlayerController->CurrentPawnMode == EPawnMode::Spectator)
	{
		return;
	}
	HVPlayerController->SwitchTo3DMode();
	if (Button2DMode)
	{
		Button2DMode->SetSelected(false);
	}
	if (Button3DMode)
	{
		Button3DMode->SetSelected(true);
	}
	// The casts give the braced list one element type, which could not be deduced from pointers to
	// different widget classes.
	for (UWidget* Widget : {static_cast<UWidget*>(SpectatorPawnPanel.Get()), static_cast<UWidget*>(CameraPositionsPanel.Get()), static_cast<UWidget*>(ScreenshotMRQPanelButton.Get())})
	{
		if (Widget)
		{
			Widget->SetVisibility(ESlateVisibility::Visible);
		}
	}
	// If another bottom panel was opened during the 2D view, that one is now the remembered panel,
	// and the earlier camera panel stays closed.
	if (IsSpectatorPanel(ActiveBottomPanel))
	{
		ActiveBottomPanel->SetVisibility(ESlateVisibility::Visible);
	}
}

void UGUIDrawingTools::OnImportFloorPlanClicked()
{
	UGUIDrawingField* Canvas = HVPlayerController ? HVPlayerController->DrawingField.Get() : nullptr;
	if (!Canvas)
	{
		return;
	}
	FOpenFileDialogRequest Request;
	Request.Filters = {{TEXT("Image Files"), TEXT("*.png;*.jpg;*.jpeg;*.bmp")}, {TEXT("All Files"), TEXT("*.*")}};
	Request.FilterIndex = 0;
	FFileDialogSelection Selection;
	if (!FDesktopFileDialogs::OpenFile(Request, Selection))
	{
		return;
	}
	const TArray<FString> Paths = Selection.ToPaths();
	// A floor plan is one image, so an empty selection and one of several files both end here. The
	// test also guarantees that Paths[0] exists.
	if (Paths.Num() != 1)
	{
		return;
	}
	// A file that does not load as an image changes nothing.
	if (UTexture2D* Texture = UKismetRenderingLibrary::ImportFileAsTexture2D(this, Paths[0]))
	{
		Canvas->ImportFloorPlanImage(Texture, Paths[0]);
	}
}

void UGUIDrawingTools::OnExportLevelClicked()
{
	UHVGLTFLevelExporter::ExportLevelWithDialog(this);
}

void UGUIDrawingTools::OnAmbianceButtonClicked()
{
	if (!AmbiancePanelWidget)
	{
		return;
	}
	// The panel's visibility is the state that gets toggled, not the button's selection, so a
	// click stays right after the panel was closed by other means.
	const bool bShow = !AmbiancePanelWidget->IsVisible();
	AmbiancePanelWidget->SetVisibility(bShow ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	if (AmbianceSettingsButton)
	{
		AmbianceSettingsButton->SetSelected(bShow);
	}
}

// For use once the ambiance panel has closed: the selection is cleared without a look at the
// panel.
void UGUIDrawingTools::SyncAmbianceButtonState()
{
	if (AmbianceSettingsButton)
	{
		AmbianceSettingsButton->SetSelected(false);
	}
}

void UGUIDrawingTools::QuotationRequestFinished()
{
	if (QuotationButton)
	{
		QuotationButton->SetSelected(false);
	}
}

void UGUIDrawingTools::OpenAdminPanel()
{
	ToggleEscapeMenu();
}

void UGUIDrawingTools::ToggleEscapeMenu()
{
	// The admin button shows whether the menu is open, so without it the menu is neither opened
	// nor closed.
	if (!AdminButton)
	{
		return;
	}
	// A closed menu is kept in ActiveEscapeMenu, so the pointer alone does not tell whether it is
	// on screen.
	if (ActiveEscapeMenu && ActiveEscapeMenu->IsInViewport())
	{
		// The menu is kept, so the next opening shows the same one.
		ActiveEscapeMenu->RemoveFromParent();
		AdminButton->SetSelected(false);
		return;
	}
	if (!ActiveEscapeMenu && EscapeMenuClass.Get())
	{
		ActiveEscapeMenu = CreateWidget<UGUIEscapeMenu>(this, EscapeMenuClass.Get());
		if (ActiveEscapeMenu)
		{
			// Cancelling runs the same toggle, which closes the menu because it is in the viewport
			// by then. The binding is made once with the menu; adding it at each opening would
			// toggle several times per cancel.
			ActiveEscapeMenu->OnCancelRequested.AddUObject(this, &UGUIDrawingTools::OpenAdminPanel);
		}
	}
	if (ActiveEscapeMenu)
	{
		ActiveEscapeMenu->AddToViewport(EscapeMenuZOrder);
		ActiveEscapeMenu->CenterWindow();
		AdminButton->SetSelected(true);
	}
}

void UGUIDrawingTools::OpenYoutubeUrl()
{
	FString Error;
	FPlatformProcess::LaunchURL(VideoChannelUrl, nullptr, &Error);
}

void UGUIDrawingTools::ToggleSunAngleMode()
{
	ToggleSunAngleTool();
}

// One call enters the sun mode and the next leaves it. In between, a press starts the drag, a
// timer updates the sun widget, and the release calls back here to leave, so the tool serves for
// one drag. Entering starts by passing an empty selection to the controller.
void UGUIDrawingTools::ToggleSunAngleTool()
{
	if (!bSunModeActive)
	{
		if (HVPlayerController)
		{
			HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
		}
		bSunModeActive = true;
		if (HVPlayerController)
		{
			HVPlayerController->OnLeftMousePressed.AddUniqueDynamic(this, &UGUIDrawingTools::OnSunModeMousePressed);
			HVPlayerController->OnLeftMouseReleased.AddUniqueDynamic(this, &UGUIDrawingTools::OnSunModeMouseReleased);
			// This flag belongs to the controller and outlasts the toolbar's mode unless it is
			// cleared, so every way out has to pass through the second half of this method.
			HVPlayerController->bSkipClickSelection = true;
			SetCursor(EMouseCursor::Crosshairs);
		}
		if (SetSunAngleTool)
		{
			SetSunAngleTool->SetSelected(true);
		}
		return;
	}
	bSunModeActive = false;
	// The mode can end in the middle of a drag, through the tool's button or NativeDestruct. The
	// drag flag, the timer and the sun widget are therefore cleared here as well as on release.
	bSunDragActive = false;
	if (HVPlayerController)
	{
		HVPlayerController->OnLeftMousePressed.RemoveDynamic(this, &UGUIDrawingTools::OnSunModeMousePressed);
		HVPlayerController->OnLeftMouseReleased.RemoveDynamic(this, &UGUIDrawingTools::OnSunModeMouseReleased);
		HVPlayerController->bSkipClickSelection = false;
		SetCursor(EMouseCursor::Default);
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(SunDragTimer);
	}
	if (SetSunAngleTool)
	{
		SetSunAngleTool->SetSelected(false);
	}
	if (ActiveSunWidget)
	{
		ActiveSunWidget->RemoveFromParent();
		ActiveSunWidget = nullptr;
	}
}

void UGUIDrawingTools::OnSunModeMousePressed()
{
	if (!bSunModeActive || !HVPlayerController)
	{
		return;
	}
	double X = 0.0;
	double Y = 0.0;
	HVPlayerController->GetMousePosition(X, Y);
	SunDragStart = FVector2D(X, Y);
	bSunDragActive = true;
	// A widget left by a press whose release never arrived is removed first, so no second one is
	// stacked on it.
	if (ActiveSunWidget)
	{
		ActiveSunWidget->RemoveFromParent();
		ActiveSunWidget = nullptr;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	ActiveSunWidget = CreateWidget<UGUISunAngleWidget>(World, UGUISunAngleWidget::StaticClass());
	if (ActiveSunWidget)
	{
		ActiveSunWidget->AddToViewport(SunWidgetZOrder);
		// The overlay and its children take no mouse input, so it cannot get in the way of the
		// drag it displays.
		ActiveSunWidget->SetVisibility(ESlateVisibility::HitTestInvisible);
		ActiveSunWidget->SetDragPoints(SunDragStart, SunDragStart);
	}
	// Only press and release are reported by the controller here, so a looping timer reads the
	// mouse position in between. Setting the same handle again replaces a timer that is still
	// running.
	World->GetTimerManager().SetTimer(SunDragTimer, this, &UGUIDrawingTools::UpdateSunAngleVisuals, SunDragTickSeconds, true);
}

void UGUIDrawingTools::UpdateSunAngleVisuals()
{
	// The timer stops itself as soon as the drag, the widget or the controller is gone.
	if (!bSunDragActive || !ActiveSunWidget || !HVPlayerController)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(SunDragTimer);
		}
		return;
	}
	double X = 0.0;
	double Y = 0.0;
	HVPlayerController->GetMousePosition(X, Y);
	ActiveSunWidget->SetDragPoints(SunDragStart, FVector2D(X, Y));
}

void UGUIDrawingTools::OnSunModeMouseReleased()
{
	// A release whose press this mode did not see is ignored, and the mode stays on.
	if (!bSunDragActive)
	{
		return;
	}
	bSunDragActive = false;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(SunDragTimer);
	}
	if (!HVPlayerController)
	{
		return;
	}
	double X = 0.0;
	double Y = 0.0;
	HVPlayerController->GetMousePosition(X, Y);
	const FVector2D End(X, Y);
	if (ActiveSunWidget)
	{
		ActiveSunWidget->RemoveFromParent();
		ActiveSunWidget = nullptr;
	}
	// The mode ends before the length is tested, so a drag that is too short also uses up the tool
	// but leaves the sun alone. SunDragStart survives the toggle and can still be read below.
	ToggleSunAngleMode();
	if (UGUISunAngleWidget::IsDragLongEnough(SunDragStart, End))
	{
		// Only the direction is passed on; the length counts for the test above alone. A drag from
		// (100, 100) to (400, 500) spans (300, 400), is 500 long and arrives as (0.6, 0.8), where
		// positive Y points down the screen.
		HandleRelativeSunAngleCalculated((End - SunDragStart).GetSafeNormal());
	}
}

void UGUIDrawingTools::HandleRelativeSunAngleCalculated(FVector2D NormalizedDragVector)
{
	if (SetSunAngleTool)
	{
		SetSunAngleTool->SetSelected(false);
	}
	AHVBasePawn* Pawn = HVPlayerController ? HVPlayerController->GetHVSpectatorPawn() : nullptr;
	const UCineCameraComponent* Camera = Pawn ? Pawn->GetCameraComponent() : nullptr;
	// The drag direction is read relative to the spectator camera, so without that camera there is
	// no angle to work out.
	if (!Camera)
	{
		return;
	}
	float Elevation = 0.0f;
	float Azimuth = 0.0f;
	// The two angles are used only when the computation succeeds. The ambiance panel is what
	// places the sun, so without it the drag has no effect.
	if (UGUISunAngleWidget::ComputeSunAngles(NormalizedDragVector, Camera->GetComponentRotation(), Elevation, Azimuth) && AmbiancePanelWidget)
	{
		AmbiancePanelWidget->SetSunPositionBP(Elevation, Azimuth);
	}
}

// --- Drag relay and mouse ---

void UGUIDrawingTools::SetDragInProgress(bool bInProgress)
{
	if (bDragInProgress == bInProgress)
	{
		return;
	}
	bDragInProgress = bInProgress;
	if (CanvasPanel)
	{
		// During a drag the canvas has to be hit-testable itself to receive drag events over its
		// empty area. Afterwards it lets the mouse through again, while its children stay
		// clickable.
		CanvasPanel->SetVisibility(bInProgress ? ESlateVisibility::Visible : ESlateVisibility::SelfHitTestInvisible);
	}
}

void UGUIDrawingTools::ShowLightIcons()
{
	SetLightIconsVisible(true);
}

void UGUIDrawingTools::SetLightIconsVisible(bool bVisible)
{
	if (HVPlayerController)
	{
		HVPlayerController->OnLightIconVisibilityChanged.Broadcast(bVisible);
	}
	if (HideLightIconsButton)
	{
		// The button stands for hiding, so its selection is the inverse of the visibility: false
		// for bVisible selects it.
		HideLightIconsButton->SetSelected(!bVisible);
	}
}

bool UGUIDrawingTools::NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	// False leaves the event unhandled, so a drag that was not announced through SetDragInProgress
	// can go on to other widgets.
	if (!bDragInProgress)
	{
		return false;
	}
	const FVector2D Local = InGeometry.AbsoluteToLocal(InDragDropEvent.GetScreenSpacePosition());
	const FVector2D Extent = InGeometry.GetLocalSize() + InGeometry.GetLocalPositionAtCoordinates();
	FVector2D ViewportPixels(0.0, 0.0);
	if (const UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr)
	{
		ViewportPixels = FVector2D(Viewport->GetViewportSizeInPixels());
	}
	// Local units can differ from pixels through interface scaling, so the position goes through a
	// fraction. With an extent of 1920 by 1080 and a viewport of 3840 by 2160, local (480, 540)
	// becomes (0.25, 0.5) and is broadcast as (960, 1080). An extent of zero gives 0 instead of a
	// division by zero, and without a viewport the result is (0, 0).
	const FVector2D Normalized(Extent.X > 0.0 ? Local.X / Extent.X : 0.0, Extent.Y > 0.0 ? Local.Y / Extent.Y : 0.0);
	OnDrawingToolsDragOver.Broadcast(Normalized * ViewportPixels);
	return Super::NativeOnDragOver(InGeometry, InDragDropEvent, InOperation);
}

// Outside a picking mode the press is reported as handled, which stops it at the toolbar instead
// of letting it travel on to the viewport behind.
FReply UGUIDrawingTools::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// While a picking mode owns the left button, the click belongs to the controller.
	return bIsPickingMode ? FReply::Unhandled() : FReply::Handled();
}
