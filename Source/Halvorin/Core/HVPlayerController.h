#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SceneObjectTypes.h"
#include "Core/FloorPlanRecords.h"
#include "Core/HVPawnMode.h"
#include "Engine/EngineTypes.h"
#include "Engine/HitResult.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/PlayerController.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Layout/Margin.h"
#include "Managers/NotificationTypes.h"
#include "StructUtils/InstancedStruct.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "HVPlayerController.generated.h"

class AHVBasePawn;
class AHVDrawingModePawn;
class ASelectionManager;
class AWallDynamic;
class AWallPlaceableActor;
class UGUIFloorPlanImage;
class ISaveInterface;
class UGUIDrawingField;
class UGUIDrawingTools;
class UGUIRightPanel;
class UInputAction;
class UInputMappingContext;
class UMaterialInterface;
class UMeshComponent;
class UPartEditModeManager;
class UUndoRedoManager;
class UUserWidget;
struct FInputActionValue;
struct FMaterialTextureData;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnObjectSelected, TScriptInterface<IInteractable>, SelectedObject);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnPawnModeChanged, EPawnMode, NewMode);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnSpectatorCameraPositionChanged, FVector, Position);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnCameraRotationChanged, FRotator, NewRotation);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnControllerButtonEvent);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnRotateObject, float, Value);
DECLARE_DYNAMIC_DELEGATE_OneParam(FOnReplaceObject, const FString&, InstanceUniqueID);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnLightIconVisibilityChanged, bool, bIsTrue);

/**
 * The controller of the editing map. It owns the editing managers, binds the editor's input actions, owns the
 * plan and 3D camera pawns and switches between them, creates the plan canvas, the toolbar and the marquee,
 * nests the UI-only input mode, keeps the 3D view from taking the pointer while it is over the interface, and
 * autosaves the design. Tools, panels and scene objects reach the managers, the pawns and the plan widgets
 * through it; scene objects announce their changes, creations and deletions here for undo.
 *
 * The transform gizmo, copy (replication) manager, toolbar, selection pop-ups, marquee, 3D
 * camera pawn and the plan widgets of walls, beams and openings are other areas' classes:
 * until they exist their members hold the nearest engine base (or the shared camera pawn base), and every call
 * into them goes through one protected hook below that does nothing yet. Each missing class, manager or widget
 * is skipped silently.
 */
UCLASS(Config = Game)
class AHVPlayerController : public APlayerController
{
	GENERATED_BODY()

public:
	AHVPlayerController();

	// --- Events ---
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnObjectSelected OnObjectSelected;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnPawnModeChanged OnPawnModeChanged;
	/** Raised by the 3D camera pawn. */
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnSpectatorCameraPositionChanged OnSpectatorCameraPositionChanged;
	/** Raised by the 3D camera pawn. */
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnCameraRotationChanged OnCameraRotationChanged;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnLeftMousePressed;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnLeftMouseReleased;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnRightMousePressed;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnRightMouseReleased;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnShiftButtonPressed;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnShiftButtonReleased;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnAltButtonPressed;
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnAltButtonReleased;
	/** The open selection pop-up deletes its object. */
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnDeleteButtonPressed;
	/** For content; the controller itself never raises it. */
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnControllerButtonEvent OnHideUIButtonPressed;
	/** While anything listens, the rotate keys turn the dragged object instead of moving the 3D camera. */
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnRotateObject OnRotateObject;
	/** A placed model asks to be replaced; the toolbar binds it. The controller neither binds nor raises it. */
	UPROPERTY()
	FOnReplaceObject OnReplaceObject;
	/** Raised by the toolbar. */
	UPROPERTY(BlueprintAssignable, Category = "Events")
	FOnLightIconVisibilityChanged OnLightIconVisibilityChanged;

	// --- Input assets (the Game configuration names them) ---
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputMappingContext> DefaultMappingContext;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> LeftMouseButtonAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> RightMouseButtonAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> ShiftButtonAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> AltButtonAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> RotateAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> GizmoModeAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> UndoRedoAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> DeleteAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> QuickSaveAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> CameraZoomToSelectedAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> GroupObjectsAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> HideUIButtonAction;
	UPROPERTY(Config, EditAnywhere, Category = "Input")
	TObjectPtr<UInputAction> EscapeAction;

	// --- Classes and assets (the Game configuration names them) ---
	/** The 3D camera pawn's class. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<AHVBasePawn> SpectatorPawnClass;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<AHVDrawingModePawn> DrawingPawnClass;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UGUIDrawingField> DrawingFieldClass;
	/** The main toolbar's class. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UGUIDrawingTools> DrawingToolsClass;
	/** The plan widget of a straight wall. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> WallWidgetClass;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> ArchWallWidgetClass;
	/** The plan widget of a door or window. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> PlaceableWidgetClass;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> BeamWidgetClass;
	/** Read by the copy tools. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> ReplicationMenuClass;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> MaterialAssignmentPopupClass;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<UUserWidget> MeshHierarchyWidgetClass;
	/** One selection pop-up class per kind of object. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TMap<ESelectableTypes, TSubclassOf<UUserWidget>> SelectionWidgetClasses;
	/** Read by placed models. */
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TObjectPtr<UMaterialInterface> OverlayMaterial;
	UPROPERTY(Config, EditAnywhere, Category = "Classes")
	TSubclassOf<AActor> CustomTransformGizmoClass;

	// --- State ---
	/** The channel of the traces under the cursor. */
	UPROPERTY(EditAnywhere, Category = "Selection")
	TEnumAsByte<ECollisionChannel> TraceChannel = ECC_Visibility;
	UPROPERTY(BlueprintReadOnly, Transient, Category = "View")
	EPawnMode CurrentPawnMode = EPawnMode::TopDown;
	UPROPERTY(Transient)
	TObjectPtr<AHVBasePawn> HVSpectatorPawn;
	UPROPERTY(Transient)
	TObjectPtr<AHVDrawingModePawn> HVDrawingPawn;
	/** The main toolbar. */
	UPROPERTY(Transient)
	TObjectPtr<UGUIDrawingTools> DrawingTools;
	UPROPERTY(Transient)
	TObjectPtr<UGUIDrawingField> DrawingField;
	/** The open selection pop-up. */
	UPROPERTY(Transient)
	TObjectPtr<UUserWidget> CurrentSelectionWidget;
	UPROPERTY(Transient)
	TObjectPtr<ASelectionManager> SelectionManager;
	UPROPERTY(Transient)
	TObjectPtr<UPartEditModeManager> PartEditModeManager;
	UPROPERTY(Transient)
	TObjectPtr<UUndoRedoManager> UndoRedoManager;
	/** The object the last press hit, or the current selection. */
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> UnderMouseActor;
	UPROPERTY(Transient)
	TObjectPtr<AActor> CustomTransformGizmo;
	/** The copy tools' manager. */
	UPROPERTY(Transient)
	TObjectPtr<UObject> ReplicationManager;
	UPROPERTY(Transient)
	TObjectPtr<UUserWidget> ActiveAssignmentPopup;
	/** The marquee rectangle. */
	UPROPERTY(Transient)
	TObjectPtr<UUserWidget> SelectionBoxWidget;
	UPROPERTY(Transient)
	TObjectPtr<UUserWidget> MeshHierarchyWidget;

	// Flags and pointer state shared with the pointer handling, the gizmo and the tools.
	bool bIsDrawingToolActive = false;
	/** Set by a toolbar mode that owns the left button: presses neither trace nor select, releases only broadcast. */
	bool bSkipClickSelection = false;
	/** Set by the transform gizmo while one of its handles or labels is under the cursor. */
	bool bIsGizmoInteracting = false;
	bool bIsDragPending = false;
	bool bIsDraggingActor = false;
	float DragHoldTime = 0.0f;
	FTimerHandle DragDetectTimerHandle;
	/** The one timer that moves the object following the mouse (every 0.02 s, looping); the dragged object owns its callback. */
	FTimerHandle DragTimerHandle;
	FTimerHandle AutoSaveTimerHandle;
	bool bIsBoxSelecting = false;
	/** Screen pixels. */
	FVector2D BoxSelectionStart = FVector2D::ZeroVector;
	/** Read by other areas for Shift-modified operations. */
	bool bIsShiftDown = false;
	double LastClickTime = -1.0;
	TWeakObjectPtr<UObject> LastClickedObject;

	/** The view's padding in the 3D view: room for the toolbar above, the left panel and the status bar. */
	static FMargin GetViewportPadding() { return FMargin(64.0f, 48.0f, 0.0f, 56.0f); }
	/** The first autosave after the map starts, then the period of the next ones. */
	static constexpr float FirstAutoSaveDelay = 30.0f;
	static constexpr float AutoSavePeriod = 180.0f;
	static constexpr float NotificationDuration = 4.0f;
	static constexpr int32 SelectionWidgetZOrder = 25;

	// --- Views and input modes ---
	UFUNCTION(BlueprintCallable, Category = "View")
	void SwitchTo2DMode();
	UFUNCTION(BlueprintCallable, Category = "View")
	void SwitchTo3DMode();
	/** Content's hook for a view switch; bIs3DMode is true for the 3D view. */
	UFUNCTION(BlueprintNativeEvent, Category = "View")
	void OnCameraModeChanged(bool bIs3DMode);
	/** Opens one UI-only scope; game input returns only when the last one closes. */
	UFUNCTION(BlueprintCallable, Category = "Input")
	void SetInputModeUIOnly();
	UFUNCTION(BlueprintCallable, Category = "Input")
	void PopUIOnlyInputMode();
	/** Ignored while a UI-only scope is open. */
	UFUNCTION(BlueprintCallable, Category = "Input")
	void SetInputModeGameAndUI();
	/** Drops every UI-only scope and the pointer-over-UI state. */
	UFUNCTION(BlueprintCallable, Category = "Input")
	void ResetInputMode();
	UFUNCTION(BlueprintPure, Category = "View")
	AHVBasePawn* GetHVSpectatorPawn() const { return HVSpectatorPawn; }
	UFUNCTION(BlueprintPure, Category = "View")
	AHVDrawingModePawn* GetHVDrawingPawn() const { return HVDrawingPawn; }
	int32 GetUIOnlyModeDepth() const { return UIOnlyModeDepth; }

	// --- Input handlers ---
	void RotateActionTriggered(const FInputActionValue& Value);
	void AltButtonStarted();
	void AltButtonCompleted();
	void ShiftButtonStarted();
	void ShiftButtonCompleted();
	/** The left button in the scene: a click selects, a held press drags the selected object, a move draws a marquee. */
	void LeftMouseButtonStarted();
	/** Ends whatever its press started, wherever the pointer is; only the selection click needs the scene. */
	void LeftMouseButtonCompleted();
	void RightMouseButtonStarted();
	void RightMouseButtonCompleted();
	void GizmoModeActionStarted(const FInputActionValue& Value);
	/** Exactly 1.0 redoes; any other value undoes. */
	void UndoRedoActionStarted(const FInputActionValue& Value);
	void QuickSaveActionStarted();
	void DeleteActionStarted();
	void HideUIActionStarted();
	/** Escape drops the active drawing tool unless part-edit mode takes the key. */
	void EscapeActiveTool();
	/** Frames the current object in the 3D view. */
	UFUNCTION(BlueprintCallable, Category = "View")
	void ZoomCameraToSelected();
	UFUNCTION(BlueprintCallable, Category = "Selection")
	void GroupSelectedObjects();
	/** Bound to the plan canvas's tool-changed event. */
	UFUNCTION()
	void OnDrawingToolsChanged(EDrawingTools NewMode);
	/** The target of the drag-detect timer while the left button is held. */
	UFUNCTION()
	void DetectDrag();
	/** Bound to the left press after the material pop-up's own binding: once the pop-up has closed, both go. */
	UFUNCTION()
	void ReleaseClosedAssignmentPopup();

	// --- Undo forwarding: each does nothing (or answers none, false or an empty map) without an undo manager ---
	void RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void UnregisterActor(const FString& Id);
	void RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void RegisterActorDeleted(TScriptInterface<ISaveInterface> Object);
	/** Every scene object calls this before it changes. */
	void RequestSnapshotForActor(const FString& Id);
	void BeginTransaction();
	void EndTransaction();
	TScriptInterface<ISaveInterface> FindActorById(const FString& Id) const;
	/** Every registered object by its id; the project save walks it. */
	TMap<FString, TScriptInterface<ISaveInterface>> GetRegisteredActors() const;
	void ApplySaveDataToActor(const FString& Id, const FInstancedStruct& SaveData);
	bool IsUndoRedoInProgress() const;
	/** Leaves part-edit mode and clears the selection first. */
	UFUNCTION(BlueprintCallable, Category = "Undo")
	void Undo();
	UFUNCTION(BlueprintCallable, Category = "Undo")
	void Redo();
	/** Project loading rebuilds a saved group; none until groups exist. */
	AActor* RebuildGroup(const FString& InstanceId, const FTransform& Transform, const TArray<FString>& MemberIds);

	UUndoRedoManager* GetUndoRedoManager() const { return UndoRedoManager; }

	// --- Re-creating scene objects through the plan widgets that own them ---
	/** From a straight wall's record (an arched wall's record builds a straight wall too); none when it cannot. */
	AActor* SpawnWall(const FInstancedStruct& SaveData);
	/** From an arched wall's record; none for a straight wall's record. */
	AActor* SpawnArchWall(const FInstancedStruct& SaveData);
	/** bRecordCreation false keeps the new beam out of the undo history. */
	AActor* SpawnBeam(EBeamType Type, bool bRecordCreation);
	/** A door or window; placed interactively only in the plan view when not built from a record. */
	AActor* SpawnWallPlaceable(EPlaceableTypes Type, const FString& ModelId, const FTransform& Transform, const FString& OwnerWallInstanceId, bool bFromData);
	/**
	 * The built-in catalog model of a kind of door or window, whether the kind is a door, and the height of its
	 * bottom above the wall's base (cm); false when the kind has no model or its file is not in the asset store.
	 */
	static bool GetBuiltinOpeningModel(EPlaceableTypes Type, FString& OutModelId, bool& bOutIsDoor, float& OutBottomHeight);

	// --- Selection and pop-ups ---
	UFUNCTION(BlueprintCallable, Category = "Selection")
	void HandleObjectSelection(TScriptInterface<IInteractable> InObject);
	/** Replaces the open pop-up with a new one for the object's kind. */
	void ShowSelectionWidget(TScriptInterface<IInteractable> Object);
	/** None when the kind has no pop-up class. */
	UUserWidget* CreateSelectionWidget(ESelectableTypes Type);
	void HideSelectionWidget();
	UFUNCTION(BlueprintCallable, Category = "Selection")
	void OpenMeshHierarchy(TScriptInterface<IInteractable> TargetObject);
	/** The material pop-up for one slot of an object's mesh; the next left click in the scene closes it. */
	void ShowMaterialAssignmentPopup(UObject* Target, UMeshComponent* MeshComponent, int32 SlotIndex, const FMaterialTextureData& MaterialData, bool bFlag);
	/** A trace under the cursor on TraceChannel against simple collision. */
	bool GetHitUnderCursor(FHitResult& OutHit) const;

	// --- Other services ---
	/** Draggable scene objects report the start and end of their drags to the copy and group tools. */
	void OnActorDragStateChanged(AActor* Actor, bool bStarted);
	/** A toast for 4 s. */
	void NotifyUser(ENotificationType Type, const FString& Message);
	// --- AI floor-plan import (HVPlayerControllerFloorPlan.cpp) ---
	/** The underlay's AI button: sends the canvas's active underlay image to the extraction service. */
	void GenerateFloorPlanWithAI();
	/** The extraction's answer for Image; dropped when the controller or the image is gone. */
	void OnFloorPlanExtractResponse(bool bSuccess, const FString& ResponseJson, const FString& Message, const FString& ErrorCode);
	/** An unscaled image takes the reply's "plan_width_cm" (100 to 100,000) as its width; true when it did. */
	bool ApplyPlanScaleFromExtraction(UGUIFloorPlanImage* Image, const FString& ResponseJson);
	/** Builds the reply's walls, doors and windows over the image frame (TopLeft, Size) as one undo step. */
	void SpawnFromFloorPlanData(const FString& Json, FVector2D TopLeft, FVector2D Size, bool bFitOpeningWidths);
	/** Puts each opening on the nearest wall of this import that runs along it; the number placed. */
	int32 SpawnOpeningOnNearestWall(const TArray<FFloorPlanOpening>& Openings, bool bFitOpeningWidths, const TSet<AWallDynamic*>& ExcludedWalls);
	/** Mirrors and flips a placed opening so that it opens towards the reply's swing point. */
	static void ApplySwingToOpening(AWallPlaceableActor* Opening, const FFloorPlanOpening& Data, const FFloorPlanWallSegment& Wall);
	/** The error toast's text for an extraction failure. */
	static FString GetFloorPlanErrorText(const FString& ErrorCode, const FString& Message);

	/** The underlay whose extraction answer is being handled. */
	TWeakObjectPtr<UGUIFloorPlanImage> FloorPlanResponseImage;

	/** A reply longer than this is not read. */
	static constexpr int32 MaxFloorPlanJsonChars = 8 * 1024 * 1024;
	static constexpr int32 MaxFloorPlanWalls = 2000;
	static constexpr int32 MaxFloorPlanOpenings = 1000;

	/** The autosave timer's target: saves the working copy, then every 180 s. */
	void HandleAutoSave();

	// --- Pointer over the interface (reached through HVUtils::BeginMouseOverUI / EndMouseOverUI) ---
	/** The 3D view ignores the pointer from now on. */
	void BeginMouseOverUI();
	/** The 3D view takes the pointer again 0.15 s later, unless it enters another widget first. */
	void EndMouseOverUI();
	bool IsMouseOverUI() const { return bIsMouseOverUI; }

protected:
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void SetupInputComponent() override;
	/** Losing the focus ends a running drag or marquee as a release over a panel does. */
	void FlushPressedKeys() override;

	/** Adopts the possessed camera pawn and spawns the other one. */
	virtual void SetupPawns();
	/** The plan canvas at z-order 0, the toolbar at 1 and the marquee at 100. */
	virtual void SetupWidgets();

	// Hooks into the editing managers and widgets of other areas. Each does nothing until its class exists.
	/** UReplicationManager made with the controller as outer, then UReplicationManager::Initialize. */
	virtual void CreateReplicationManager();
	/** ASelectionManager spawned with default parameters. */
	virtual void SpawnSelectionManager();
	/** ASelectionManager::Initialize with the controller and the gizmo class, which spawns the gizmo. */
	virtual void InitializeTransformGizmo();
	/** UPartEditModeManager made with the controller as outer, then UPartEditModeManager::Initialize. */
	virtual void CreatePartEditModeManager();
	/** The marquee (UGUISelectionBox) made with the controller as owner. */
	virtual UUserWidget* CreateSelectionBoxWidget();
	/** UPartEditModeManager::ExitPartEditMode (false). */
	virtual void ExitPartEditMode();
	/** UPartEditModeManager::HandleEscapePressed; false lets Escape drop the drawing tool. */
	virtual bool HandlePartEditEscape();
	/** ASelectionManager::SelectObject; false means nothing is selected afterwards. */
	virtual bool SelectWithSelectionManager(TScriptInterface<IInteractable> InObject);
	/** The selection manager's current single selection. */
	virtual TScriptInterface<IInteractable> GetSelectionManagerCurrent() const;
	/** ASelectionManager::GroupSelectedObjects. */
	virtual void GroupWithSelectionManager();
	/** ASelectionManager::RebuildGroup. */
	virtual AActor* RebuildGroupWithSelectionManager(const FString& InstanceId, const FTransform& Transform, const TArray<FString>& MemberIds);
	/** ACustomTransformGizmo::SetGizmoMode with the mode index (0 translation, 1 rotation, 2 scale, 3 dimensions). */
	virtual void SetTransformGizmoMode(int32 ModeIndex);
	/** The toolbar's save, as its Save button does. */
	virtual void ClickToolbarSave();
	/** The toolbar's set-up with this controller, once the toolbar is in the viewport. */
	virtual void InitializeDrawingTools();
	/** UGUISelectionBox::EndSelection; any other widget in its place is only collapsed. */
	virtual void EndSelectionBox();
	/** UGUISelectionWidget::InitWidget (object, controller). */
	virtual void InitSelectionWidget(UUserWidget* Widget, TScriptInterface<IInteractable> Object);
	/** UGUISelectionWidget::Hide; any other widget in its place is only removed. */
	virtual void HideSelectionPopup(UUserWidget* Widget);
	/** UGUIDraggableWidget::SetViewportPosition with anchor (0.5, 0) and offset (0, 64). */
	virtual void PlaceSelectionWidget(UUserWidget* Widget);
	/** UGUIRightPanel::ShowMeshHierarchy through the toolbar's right panel. */
	virtual void ShowMeshHierarchyInRightPanel(TScriptInterface<IInteractable> TargetObject);
	/** The right-hand panel inside the toolbar, or null. */
	UGUIRightPanel* FindRightPanel() const;
	/** Hands the slot and the material to the pop-up, which shows itself at the mouse. */
	virtual void SetupMaterialAssignmentPopup(UUserWidget* Popup, UObject* Target, UMeshComponent* MeshComponent, int32 SlotIndex, const FMaterialTextureData& MaterialData, bool bFlag);
	/** UReplicationManager::OnActorDragStarted / OnActorDragEnded. */
	virtual void RelayDragToReplicationManager(AActor* Actor, bool bStarted);
	/** ASelectionManager::BeginGroupDrag / EndGroupDrag. */
	virtual void RelayDragToSelectionManager(AActor* Actor, bool bStarted);
	/** Whether part-edit mode is on (UPartEditModeManager's active flag). */
	virtual bool IsPartEditModeActive() const;
	/** UPartEditModeManager::HandleBoxSelection with the marquee's screen points. */
	virtual void HandlePartEditBoxSelection(const FVector2D& Start, const FVector2D& End);
	/** UPartEditModeManager::HandleLeftMouseClick; true when part-edit mode took the click. */
	virtual bool HandlePartEditLeftMouseClick();
	/** UPartEditModeManager::CanEnterPartEditMode for a double-clicked object. */
	virtual bool CanEnterPartEditMode(TScriptInterface<IInteractable> Object);
	/** UPartEditModeManager::EnterPartEditMode with the object when it is an AFloorGLTFActor, else none. */
	virtual void EnterPartEditMode(UObject* Object);
	/** UGUISelectionBox::StartSelection at a viewport position. */
	virtual void StartSelectionBox(const FVector2D& Position);
	/** UGUISelectionBox::UpdateSelection with the pointer's viewport position. */
	virtual void UpdateSelectionBox(const FVector2D& Position);
	/** AHVSpectatorPawn::SmoothMoveCameraTo (location, rotation, seconds). */
	virtual void SmoothMoveSpectatorCamera(const FVector& Location, const FRotator& Rotation, float Seconds);
	/** Whether the 3D pawn is orbiting; the rotate keys leave the camera alone then. */
	virtual bool IsSpectatorOrbiting() const;
	/** AHVSpectatorPawn's announcement of a changed camera transform. */
	virtual void AnnounceSpectatorCameraChange();
	/**
	 * UGUIWallBase set-up from a record (canvas, alignment, thickness, points, FinishWall, height); the widget's
	 * wall actor. An arched wall is registered with the canvas once more and takes the record's curve height.
	 */
	virtual AActor* BuildWallFromRecord(UUserWidget* Widget, const FInstancedStruct& SaveData, bool bArched);
	/** UGUIBeam::Init (canvas, type), the skip-record flag and UGUIBeam::FinishCreate; the widget's beam actor. */
	virtual AActor* BuildBeam(UUserWidget* Widget, uint8 Type, bool bRecordCreation);
	/** UGUIPlaceable::Init (canvas, type, placing, model id); the widget's door or window actor. */
	virtual AActor* InitPlaceable(UUserWidget* Widget, EPlaceableTypes Type, bool bStartPlacing, const FString& ModelId);
	/** The rest of a door's or window's placement: width, owner wall, attachment and the end of placement. */
	virtual void FinishPlaceable(UUserWidget* Widget, AActor* Placeable, const FTransform& Transform, const FString& OwnerWallInstanceId, bool bFromData);

	// The scene classes whose deleted objects the undo manager brings back through the spawners above, and the
	// records those spawners need; none until each class and record exists.
	/** AWallDynamic::StaticClass, the straight wall. */
	virtual UClass* GetWallDynamicClass() const;
	/** AArchWallDynamic::StaticClass. */
	virtual UClass* GetArchWallDynamicClass() const;
	/** ABeamDynamic::StaticClass, beams and columns. */
	virtual UClass* GetBeamDynamicClass() const;
	/** AWallPlaceableActor::StaticClass, doors and windows. */
	virtual UClass* GetWallPlaceableActorClass() const;
	/** The Type of an FBeamSaveData; false for any other record. */
	virtual bool ReadBeamRecordType(const FInstancedStruct& SaveData, uint8& OutType) const;
	/** PlaceableType, ModelId and OwnerWallInstanceId of an FWallPlaceableSaveData; false for any other record. */
	virtual bool ReadWallPlaceableRecord(const FInstancedStruct& SaveData, EPlaceableTypes& OutType, FString& OutModelId, FString& OutOwnerWallInstanceId) const;

	/**
	 * A deleted group comes back through the selection manager, which gives it its members once the whole undo
	 * step has run.
	 */
	void RegisterGroupRecreateFactory();

	/** A UI-only scope or the pointer over the interface: game-and-UI input with the mouse free and shown. */
	void ApplyGameAndUIInputMode();

	int32 UIOnlyModeDepth = 0;

	// --- Pointer over the interface ---
	void ReleaseMouseOverUI();
	bool bIsMouseOverUI = false;
	bool bViewportInputIgnored = false;
	FTimerHandle MouseOverUITimerHandle;

private:
	/** True when the controller's own widget creation may run: a world and a local player. */
	bool CanCreateWidgets() const;
	bool IsSpectatorPawn(const APawn* Pawn) const;
	/** The widget leaves the canvas again when it made no actor. */
	AActor* KeepWidgetWithActor(UUserWidget* Widget, AActor* Actor);
	void BindInputActions();

	// --- Pointer selection and dragging ---
	/** The pointer in viewport pixels; the press position when it is not over the viewport. */
	FVector2D GetPointerPosition() const;
	void StopDragDetection();
	/** The running drag ends (the object's own end and the group's) and a marquee closes without selecting. */
	void EndPointerGesture();
	void EndActorDrag();
	/** The press reached the scene: its release is announced and ends what it started. */
	bool bLeftPressInScene = false;
	/** The press neither traced nor selected (gizmo, drawing tool or a toolbar mode owned it). */
	bool bPressSkippedSelection = false;
	/** Gives the undo manager the routes by which walls, beams, doors and windows come back from their records. */
	void RegisterRecreateFactories();
	AActor* RecreateBeam(const FInstancedStruct& SaveData);
	AActor* RecreateWallPlaceable(const FInstancedStruct& SaveData);
	/** Takes the material pop-up down and drops its bindings to the left press. */
	void CloseAssignmentPopup();
};
