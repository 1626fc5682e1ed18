#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Blueprint/UserWidget.h"
#include "Engine/TimerHandle.h"
#include "GUI/Panels/CameraPositions/GUICameraPosition.h"
#include "GUI/Panels/GUIAmbiancePanel.h"
#include "GUI/Panels/GUIEscapeMenu.h"
#include "GUI/Panels/MaterialPickerState.h"
#include "GUI/Panels/SavedProjectPanel.h"
#include "GUI/Popups/SaveProjectWidget.h"
#include "StructUtils/InstancedStruct.h"
#include "Templates/SubclassOf.h"
#include "Types/SlateEnums.h"
#include "UObject/ScriptInterface.h"
#include "ViewModels/SpectatorPawnViewModel.h"
#include "GUIDrawingTools.generated.h"

class AHVPlayerController;
class UBorder;
class UButton;
class UCanvasPanel;
class UEditableTextBox;
class UGUIAmbiancePanel;
class UGUICameraPosition;
class UGUICameraPositionPopup;
class UGUIEscapeMenu;
class UGUILightItem;
class UGUIModelBrowser_Replace;
class UGUIRightPanel;
class UGUISunAngleWidget;
class UGUITool;
class UHVProjectSubsystem;
class UImage;
class UMaterialPickerViewModel;
class UOptionButton;
class UPrimitiveComponent;
class UScrollBox;
class USlider;
class USpinBox;
class UWidget;
class UWidgetSwitcher;
enum class EProjectSwitchChoice : uint8;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnDrawingToolsDragOver, FVector2D, ScreenPosition);

/**
 * The editor's main screen widget: the toolbar with its project, history, view, tool, camera, output and scene
 * buttons, the left panel and its pages, the bottom pop-up panels and the hosts of the camera-position strip and
 * the right-hand panel. The controller creates it when the editing map starts and calls Initialize once; after that
 * it reacts to its buttons, the controller's events and the project subsystem. Every bound control is optional.
 *
 * Classes of other areas that do not exist yet (project list, save dialog, render manager, material picker state)
 * are held as their nearest engine base; every call into them goes through one protected hook below that does
 * nothing yet.
 */
UCLASS()
class UGUIDrawingTools : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Seconds a screenshot may take before its changed view settings are put back anyway. */
	static constexpr float ScreenshotTimeoutSeconds = 10.0f;
	/** The longest project or user name used as a folder or file name. */
	static constexpr int32 MaxFileNamePartChars = 80;
	static constexpr int32 SaveDialogZOrder = 100;
	static constexpr int32 SwitchDialogZOrder = 1000;
	static constexpr int32 AmbiancePanelZOrder = 15;
	static constexpr uint8 ClosedLeftPanel = 255;
	static constexpr uint8 ReplaceBrowserPage = 5;

	UPROPERTY(BlueprintAssignable)
	FOnDrawingToolsDragOver OnDrawingToolsDragOver;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCanvasPanel> CanvasPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidgetSwitcher> WidgetSwitcher;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIRightPanel> RightPanelWidget;
	/** The ambiance panel; made by Initialize from AmbiancePanelClass when the layout has none. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIAmbiancePanel> AmbiancePanelWidget;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> ScreenshotPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> ScreenshotMRQPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> CameraFocusPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> AspectRatioPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> ClearPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> LockPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> HidePanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> QualityPanel;
	UPROPERTY(Transient)
	TObjectPtr<UWidget> ActiveBottomPanel;
	UPROPERTY(Transient)
	TObjectPtr<UOptionButton> ActiveBottomButton;
	/** Bottom panels of the 3D view; filled by Initialize. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<UWidget>> SpectatorPawnPanels;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> CameraPositionsPanel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> SpectatorPawnPanel;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ClearPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HidePanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> QualityPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CameraFocusPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> TiltCorrectionButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatioPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotMRQPanelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SetSunAngleTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> FOVPlus;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> FOVMinus;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USpinBox> FocalLengthSpinBox;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USlider> FocusStrengthSpinBox;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ObjectFocusButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AmbianceSettingsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LowQualityButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> MediumQualityButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HighQualityButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> EpicQualityButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CinematicQualityButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AutoQualityButton;
	/** The replacement browser, left-panel page 5. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIModelBrowser_Replace> ModelBrowserReplace;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> OrganizationLogoImage;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> ProjectNameTextBlock;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> NewButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OpenButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SaveButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SaveAsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SaveOptionButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> UndoOptionButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RedoOptionButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> QuotationButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AdminButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OpenYoutubeUrlButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> MaterialPickerButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> Button2DMode;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> Button3DMode;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LeftPanelIndex0Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LeftPanelIndex1Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LeftPanelIndex2Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LeftPanelIndex3Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LeftPanelIndex4Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatio16_9Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatio9_16Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatio4_3Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatio3_4Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatio1_1Button;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AspectRatioNoneButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotButton1;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotButton2;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotButton3;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotButton4;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotMRQButton1;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotMRQButton2;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotMRQButton3;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ScreenshotMRQButton4;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> ScreenshotMRQButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> ScreenshotButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OpenScreenshotFolderButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DuplicateProjectButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> AddCameraPositionButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UScrollBox> CameraPositionsScrollBox;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> CameraPositionsScrollLeftButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> CameraPositionsScrollRightButton;
	/** The strip's shared pop-up. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUICameraPositionPopup> CameraPositionPopup;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUILightItem> RectLightItem;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUILightItem> PointLightItem;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUILightItem> SpotLightItem;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HideFurnitureButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HideFloorButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HideLightIconsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> PathTracerButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UBorder> LeftPanelMainBorder;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DrawWallTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DrawArchWallTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DrawRectangleWallTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DrawBeamTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DrawColumnTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> WindowOpeningTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> WindowTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> SingleDoor;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> OutDoor;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DoubleDoor;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> SlideDoor;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> FrenchWindow;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> DoubleWindow;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> GlassDoor;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> MeasurementTool;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUITool> StairTool;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ImportFloorPlanButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SnapButton;
	/** The layout's button for the whole level as one GLB file. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ExportLevelButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ClearPlaceableButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ClearWindowsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ClearDoorsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockWallsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockWindowsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockDoorsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockObjectsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HideBeamsButton;

	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<USavedProjectPanel> SavedProjectPanelClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<USaveProjectWidget> SaveProjectWidgetClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<UGUIAmbiancePanel> AmbiancePanelClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<UGUICameraPosition> CameraPositionWidgetClass;
	UPROPERTY(EditAnywhere, Category = "Classes")
	TSubclassOf<UGUIEscapeMenu> EscapeMenuClass;
	/** The settings menu, made on its first opening and kept while closed. */
	UPROPERTY(Transient)
	TObjectPtr<UGUIEscapeMenu> ActiveEscapeMenu;

	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;
	/** The object being replaced; not used by the toolbar itself. */
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> CurrentReplacedObject;
	/** The selected tool button, released when material picking starts. */
	UPROPERTY(Transient)
	TObjectPtr<UGUITool> CurrentlySelectedTool;
	/** The running high-quality render. */
	UPROPERTY(Transient)
	TObjectPtr<UObject> ActiveRenderManager;
	/** The sun-angle tool's drag overlay, only while dragging. */
	UPROPERTY(Transient)
	TObjectPtr<UGUISunAngleWidget> ActiveSunWidget;
	UPROPERTY(Transient)
	TObjectPtr<USpectatorPawnViewModel> SpectatorPawnViewModel;
	UPROPERTY(Transient)
	TObjectPtr<UMaterialPickerViewModel> MaterialPickerViewModel;

	bool bIsPickingMode = false;
	FTimerHandle PickerHoverTimer;
	bool bDragInProgress = false;
	uint8 ActiveLeftPanelIndex = ClosedLeftPanel;
	uint8 ScreenshotSizeIndex = 0;
	uint8 RenderSizeIndex = 0;
	EAspectRatio CurrentAspectRatio = EAspectRatio::None;
	int32 CurrentQualityLevel = 3;
	bool bSunModeActive = false;
	bool bSunDragActive = false;
	FVector2D SunDragStart = FVector2D(0.0, 0.0);
	FTimerHandle SunDragTimer;
	/** Puts the view settings back when the engine never reports the screenshot processed. */
	FTimerHandle ScreenshotTimeoutTimer;

	// --- Set-up and hosting ---
	/** Binds the toolbar to the controller, once; without a 3D pawn nothing is bound. */
	void Initialize(AHVPlayerController* PC);
	UFUNCTION()
	void UpdateProjectNameDisplay(const FString& NewProjectName);
	/** The strip's arrows follow its length on the next tick, once the box has laid out its children. */
	void UpdateCameraScrollButtons();
	/** A light or material tile's drag starts (true) or ends. */
	void SetDragInProgress(bool bInProgress);
	/** A light tile's drag shows the light icons. */
	void ShowLightIcons();
	void QuotationRequestFinished();
	void SyncAmbianceButtonState();
	UFUNCTION()
	void HandleObjectSelectionChanged(TScriptInterface<IInteractable> SelectedObject);
	UFUNCTION()
	void OnReplaceObject(const FString& InInstanceUniqueID);

	// --- Bottom and left panels ---
	UFUNCTION()
	void SwitchPanelVisibility(UOptionButton* ClickedButton, UWidget* PanelToToggle);
	/** Collapses the open bottom panel and releases its button. */
	void CloseActiveBottomPanel();
	UFUNCTION()
	void ClearPanelButtonClicked();
	UFUNCTION()
	void LockPanelButtonClicked();
	UFUNCTION()
	void HidePanelButtonClicked();
	UFUNCTION()
	void QualityPanelButtonClicked();
	UFUNCTION()
	void AspectRatioPanelButtonClicked();
	UFUNCTION()
	void CameraFocusPanelButtonClicked();
	UFUNCTION()
	void ScreenshotPanelButtonClicked();
	UFUNCTION()
	void ScreenshotMRQPanelButtonClicked();
	UFUNCTION()
	void SwitchLeftPanel(uint8 Index);
	UFUNCTION()
	void OnLeftPanelIndex0ButtonClicked();
	UFUNCTION()
	void OnLeftPanelIndex1ButtonClicked();
	UFUNCTION()
	void OnLeftPanelIndex2ButtonClicked();
	UFUNCTION()
	void OnLeftPanelIndex3ButtonClicked();

	// --- View mode and tools ---
	UFUNCTION()
	void Set2DMode();
	UFUNCTION()
	void Set3DMode();
	UFUNCTION()
	void OnImportFloorPlanClicked();
	/** Asks for a file name and exports the level as one GLB file. */
	UFUNCTION()
	void OnExportLevelClicked();
	UFUNCTION()
	void OnAmbianceButtonClicked();
	UFUNCTION()
	void OpenAdminPanel();
	UFUNCTION()
	void OpenYoutubeUrl();
	UFUNCTION()
	void ToggleSunAngleMode();
	UFUNCTION()
	void OnSunModeMousePressed();
	UFUNCTION()
	void OnSunModeMouseReleased();
	UFUNCTION()
	void UpdateSunAngleVisuals();
	/** Turns a unit drag direction on the screen into the sun's elevation and azimuth for the ambiance panel. */
	UFUNCTION()
	void HandleRelativeSunAngleCalculated(FVector2D NormalizedDragVector);

	// --- Camera-position strip (GUIDrawingToolsCameraPositions.cpp) ---
	/** A new tile with the current camera, at the end of the strip. */
	UFUNCTION()
	void OnAddCameraPositionClicked();
	/** The strip rebuilt from saved records; the old tiles go as their delete button removes them. */
	void GenerateCameraPositionWidgets(const TArray<FInstancedStruct>& Records);
	/** One tile's width to the right or left, within the strip's ends. */
	void ScrollCameraPositions(bool bRight);
	/** Each arrow is enabled while the strip can scroll its way. */
	void RefreshCameraScrollButtons();
	UFUNCTION()
	void OnCameraPositionsScrollLeftClicked();
	UFUNCTION()
	void OnCameraPositionsScrollRightClicked();
	UFUNCTION()
	void OnCameraPositionsScrollBoxUserScrolled(float CurrentOffset);
	/** The strip's tiles, in order. */
	TArray<UGUICameraPosition*> GetCameraPositionTiles() const;

	// --- Project commands (GUIDrawingToolsProject.cpp) ---
	UFUNCTION()
	void OnNewButtonClicked();
	UFUNCTION()
	void OnOpenButtonClicked();
	UFUNCTION()
	void OnSaveButtonClicked();
	UFUNCTION()
	void OnSaveAsButtonClicked();
	UFUNCTION()
	void OnDuplicateProjectButtonClicked();
	UFUNCTION()
	void CreateQuotation();
	/** The answer of the new-project question. */
	void HandleProjectSwitchChoice(EProjectSwitchChoice Choice);
	/** The name a duplicate of a project named Name is saved under. */
	static FString MakeDuplicateProjectName(const FString& Name);

	// --- Clear, lock and hide (GUIDrawingToolsScene.cpp) ---
	UFUNCTION()
	void ClearPlaceable();
	UFUNCTION()
	void ClearWindows();
	UFUNCTION()
	void ClearDoors();
	void ClearOpenings(bool bDoors);
	UFUNCTION()
	void LockWalls();
	UFUNCTION()
	void LockWindows();
	UFUNCTION()
	void LockDoors();
	void LockOpenings(bool bLock, bool bDoors);
	UFUNCTION()
	void LockObjects();
	UFUNCTION()
	void HideFurniture();
	UFUNCTION()
	void HideBeams();
	UFUNCTION()
	void ToggleFloorVisibility();
	UFUNCTION()
	void HideLightIcons();

	// --- Camera, quality and output (GUIDrawingToolsCamera.cpp) ---
	UFUNCTION()
	void IncreaseFocalLength();
	UFUNCTION()
	void DecreaseFocalLenght();
	UFUNCTION()
	void OnObjectFocusClicked();
	UFUNCTION()
	void TrackObjectFocus();
	UFUNCTION()
	void CancelObjectFocus();
	UFUNCTION()
	void OnTiltCorrectionClicked();
	UFUNCTION()
	void OnAspectRatio16_9Clicked();
	UFUNCTION()
	void OnAspectRatio9_16Clicked();
	UFUNCTION()
	void OnAspectRatio4_3Clicked();
	UFUNCTION()
	void OnAspectRatio3_4Clicked();
	UFUNCTION()
	void OnAspectRatio1_1Clicked();
	UFUNCTION()
	void OnAspectRatioNoneClicked();
	UFUNCTION()
	void OnLowQualityClicked();
	UFUNCTION()
	void OnMediumQualityClicked();
	UFUNCTION()
	void OnHighQualityClicked();
	UFUNCTION()
	void OnEpicQualityClicked();
	UFUNCTION()
	void OnCinematicQualityClicked();
	UFUNCTION()
	void OnAutoQualityClicked();
	void UpdateQualityButtons(int32 Level);
	UFUNCTION()
	void OnScreenshotButton1Clicked();
	UFUNCTION()
	void OnScreenshotButton2Clicked();
	UFUNCTION()
	void OnScreenshotButton3Clicked();
	UFUNCTION()
	void OnScreenshotButton4Clicked();
	UFUNCTION()
	void OnScreenshotMRQButton1Clicked();
	UFUNCTION()
	void OnScreenshotMRQButton2Clicked();
	UFUNCTION()
	void OnScreenshotMRQButton3Clicked();
	UFUNCTION()
	void OnScreenshotMRQButton4Clicked();
	void SelectScreenshotSize(uint8 Index);
	void SelectRenderSize(uint8 Index);
	UFUNCTION()
	void OnScreenshotButtonClicked();
	UFUNCTION()
	void OnScreenshotMRQButtonClicked();
	UFUNCTION()
	void OnRenderFinished_Handler(bool bSuccess);
	UFUNCTION()
	void OnOpenScreenshotFolderClicked();
	UFUNCTION()
	void TogglePathTracer();
	UFUNCTION()
	void OnMaterialPickerButtonClicked();
	UFUNCTION()
	void HandleMaterialPickerStateChanged(bool bIsActive);
	UFUNCTION()
	void OnGlobalPickerClicked();
	UFUNCTION()
	void UpdateGlobalPickerHoverState();
	/** Fired after a material was picked; the layout implements it. */
	UFUNCTION(BlueprintImplementableEvent)
	void OnMaterialPicked();
	void BeginMaterialPicking();
	void EndMaterialPicking();
	/** The camera's lens settings for a camera position; false without a view model. */
	bool GetCameraSettings(float& OutFocalLength, float& OutAperture, FCameraFocusSettings& OutFocusSettings, EAspectRatio& OutAspectRatio) const;
	void ApplyCameraSettings(float FocalLength, float Aperture, const FCameraFocusSettings& FocusSettings, EAspectRatio AspectRatio);

	/** The button that stands for an aspect ratio, a quality level (0..5) or a size index (0..3). */
	UOptionButton* GetAspectRatioButton(EAspectRatio AspectRatio) const;
	UOptionButton* GetQualityButton(int32 Level) const;
	UOptionButton* GetScreenshotSizeButton(uint8 Index) const;
	UOptionButton* GetRenderSizeButton(uint8 Index) const;

	/**
	 * Name made safe as one folder or file name: letters, digits, space, "-", "_", "(", ")" and "." are kept, any
	 * other character becomes "_", leading dots go, at most 80 characters; Fallback when nothing is left.
	 */
	static FString MakeSafeFileNamePart(const FString& Name, const FString& Fallback);
	/** Documents/Tarvonel/<user>/<project>; the screenshot folder names a missing user "DefaultUser". */
	FString GetOutputFolder(bool bDefaultUser) const;
	/** "<project>_<time>_<width>x<height>.png" with the local time Now. */
	static FString MakeScreenshotFileName(const FString& ProjectName, const FDateTime& Now, int32 Width, int32 Height);

protected:
	void NativeDestruct() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	bool NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;

	UHVProjectSubsystem* GetProjectSubsystem() const;
	/** The open bottom panel belongs to the 3D view. */
	bool IsSpectatorPanel(const UWidget* Panel) const;
	void SelectQualityButton(int32 Level);
	void ApplyQualityLevel(int32 Level);
	void OnAspectRatioClicked(EAspectRatio AspectRatio);
	void BindCameraViewModelListeners();
	/** Ends object-focus picking: unbinds the controller's presses and gives the canvas back its visibility. */
	void EndObjectFocusPicking();
	/** Shows or hides the light icons and mirrors it on HideLightIconsButton. */
	void SetLightIconsVisible(bool bVisible);
	/** Puts back the view settings a screenshot changed, once. */
	void RestoreAfterScreenshot(float Sharpen, int32 MotionBlurQuality);
	/** The save-as dialog, or the create-new one; bThenCreateNew continues with a new project after a save-as. */
	void OpenSaveProjectWidget(bool bSaveAs, bool bThenCreateNew);

	/** The right-hand panel shows the selected object. */
	void ShowObjectProperties(TScriptInterface<IInteractable> SelectedObject);
	/** The strip's pop-up closes and its tile loses its mark. */
	void ClearCurrentCameraPosition();
	/** Whether the replacement browser took the id as its new target. */
	bool ReplaceInModelBrowser(const FString& InInstanceUniqueID);
	/** The ambiance panel made for the owning player, added at z-order 15, centred and collapsed. */
	void CreateAmbiancePanel();
	/** The settings menu opened, or closed when it is open. */
	void ToggleEscapeMenu();
	/** Arms the sun-angle tool, or switches it off. */
	void ToggleSunAngleTool();
	/** Adds a tile to the strip with the strip's slot padding and alignment. */
	UGUICameraPosition* AddCameraPositionTile();

	static constexpr int32 EscapeMenuZOrder = 99;
	static constexpr int32 SunWidgetZOrder = 200;
	static constexpr float SunDragTickSeconds = 0.016f;
	/** The scroll step when the strip has no tile with a size yet. */
	static constexpr float DefaultCameraScrollStep = 150.0f;

	// Hooks into classes of other areas; each does nothing until its class exists.
	/** USavedProjectPanel made with the toolbar as owner and added at z-order 100. */
	virtual void OpenSavedProjectPanel();
	/** USaveProjectWidget::SetupDialog (bSaveAs, bThenCreateNew) on a new dialog at z-order 100. */
	virtual void SetupSaveProjectWidget(bool bSaveAs, bool bThenCreateNew);
	/** UHVProjectSubsystem::OnProjectNameCommitted with the typed name. */
	UFUNCTION()
	virtual void CommitProjectName(const FText& Text, ETextCommit::Type CommitMethod);
	/** A new URenderManager owned by the toolbar with OnRenderFinished_Handler on its OnScreenshotFinished. */
	virtual UObject* CreateRenderManager();
	/** URenderManager::RequestScreenshot with FRenderRequestConfig (resolution, camera, base name, folder). */
	virtual void RequestRenderScreenshot(UObject* RenderManager, FVector2D Resolution, UObject* Camera, const FString& BaseOutputName, const FString& OutputDirectory);
	/** Highlights the slot under the screen position for the global material picker. */
	virtual void UpdatePickerHoverPreview(const FVector2D& ScreenPosition);
	virtual void ClearPickerHoverPreview();
	/** The picker's highlighted mesh component and slot; false while nothing is highlighted. */
	virtual bool GetPickerHoveredSlot(UPrimitiveComponent*& OutComponent, int32& OutSlotIndex) const;

	/** The global material picker's highlight. */
	UPROPERTY(Transient)
	FMaterialPickerState PickerHoverState;

private:
	/** The New question's save that waits for the service's answer. */
	FDelegateHandle PendingNewProjectSave;
};
