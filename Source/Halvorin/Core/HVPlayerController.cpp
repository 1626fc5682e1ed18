/*
 * Runs the editing session of a local player: it sets up pawns, widgets and managers, turns input
 * into broadcasts or actions, and passes undo, selection and pop-up requests on. BeginPlay fixes
 * an order: the undo manager exists before the factories are registered with it, and the pawns
 * before the widgets that bind to them. CurrentPawnMode tells which view is active, while
 * UIOnlyModeDepth and the mouse-over flags govern whether the 3D view receives input. Walls, beams
 * and openings are rebuilt by making a plan widget and taking the scene actor from it; a widget
 * that yields no actor is removed.
 */
#include "Core/HVPlayerController.h"

#include "GUI/Popups/MaterialAssignmentPopup.h"
#include "Actors/ArchWallDynamic.h"
#include "Actors/BeamDynamic.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Actors/SaveData/ArchWallSaveData.h"
#include "Actors/SaveData/BeamSaveData.h"
#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/UserWidget.h"
#include "CineCameraComponent.h"
#include "Core/HVBasePawn.h"
#include "Core/HVBlueprintFunctionLibrary.h"
#include "Core/HVDrawingModePawn.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUISelectionBox.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIArchWall.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "InputAction.h"
#include "InputActionValue.h"
#include "InputMappingContext.h"
#include "Managers/NotificationSubsystem.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/HVProjectSubsystem.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
// Higher values lie on top: the toolbar covers the plan, and the selection box covers both.
constexpr int32 DrawingFieldZOrder = 0;
constexpr int32 DrawingToolsZOrder = 1;
constexpr int32 SelectionBoxZOrder = 100;
// Limits of the camera's distance from the selected object, in centimetres. They keep the camera
// out of small objects and stop large ones from sending it far away.
constexpr double MinZoomDistance = 300.0;
constexpr double MaxZoomDistance = 5000.0;
// Multiplies the distance at which the object's largest half-size would just fill half the view,
// which leaves free space around it.
constexpr double ZoomFramingFactor = 2.5;
constexpr float ZoomMoveSeconds = 0.5f;
} // namespace

AHVPlayerController::AHVPlayerController()
{
	// A player controller hides the cursor and sends no click or hover events to actors unless
	// these are switched on.
	bShowMouseCursor = true;
	bEnableClickEvents = true;
	bEnableMouseOverEvents = true;
	DefaultMouseCursor = EMouseCursor::Default;
}

// --- Set-up ---

void AHVPlayerController::SetupInputComponent()
{
	// The base class creates InputComponent, which BindInputActions casts further down, so this
	// call comes first.
	Super::SetupInputComponent();
	CreateReplicationManager();
	SpawnSelectionManager();
	// The manager follows Shift and knows the controller even when no gizmo class is configured.
	if (SelectionManager)
	{
		InitializeTransformGizmo();
	}
	// Bindings come last, when the managers that the handlers use have been set up. The undo
	// manager is made in BeginPlay instead, so the handlers test it for null.
	CreatePartEditModeManager();
	BindInputActions();
}

void AHVPlayerController::BindInputActions()
{
	// The bindings need the Enhanced Input component class. With another class in the project's
	// input settings, none of the actions below is bound.
	UEnhancedInputComponent* Input = Cast<UEnhancedInputComponent>(InputComponent.Get());
	if (!Input)
	{
		return;
	}
	// A binding to an action that content left unset never fires, so only the button events need the check.
	Input->BindAction(RotateAction, ETriggerEvent::Triggered, this, &AHVPlayerController::RotateActionTriggered);
	// Started fires at the press and Completed at the release, so the pair reports a button being
	// held.
	if (AltButtonAction)
	{
		Input->BindAction(AltButtonAction, ETriggerEvent::Started, this, &AHVPlayerController::AltButtonStarted);
		Input->BindAction(AltButtonAction, ETriggerEvent::Completed, this, &AHVPlayerController::AltButtonCompleted);
	}
	if (ShiftButtonAction)
	{
		Input->BindAction(ShiftButtonAction, ETriggerEvent::Started, this, &AHVPlayerController::ShiftButtonStarted);
		Input->BindAction(ShiftButtonAction, ETriggerEvent::Completed, this, &AHVPlayerController::ShiftButtonCompleted);
	}
	if (LeftMouseButtonAction)
	{
		Input->BindAction(LeftMouseButtonAction, ETriggerEvent::Started, this, &AHVPlayerController::LeftMouseButtonStarted);
		Input->BindAction(LeftMouseButtonAction, ETriggerEvent::Completed, this, &AHVPlayerController::LeftMouseButtonCompleted);
	}
	if (RightMouseButtonAction)
	{
		Input->BindAction(RightMouseButtonAction, ETriggerEvent::Started, this, &AHVPlayerController::RightMouseButtonStarted);
		Input->BindAction(RightMouseButtonAction, ETriggerEvent::Completed, this, &AHVPlayerController::RightMouseButtonCompleted);
	}
	// Started runs once for a press, so holding a key does not repeat an undo, a save or a
	// deletion. RotateAction uses Triggered because its movement has to go on while the key is
	// down.
	Input->BindAction(GizmoModeAction, ETriggerEvent::Started, this, &AHVPlayerController::GizmoModeActionStarted);
	Input->BindAction(UndoRedoAction, ETriggerEvent::Started, this, &AHVPlayerController::UndoRedoActionStarted);
	Input->BindAction(QuickSaveAction, ETriggerEvent::Started, this, &AHVPlayerController::QuickSaveActionStarted);
	Input->BindAction(CameraZoomToSelectedAction, ETriggerEvent::Started, this, &AHVPlayerController::ZoomCameraToSelected);
	Input->BindAction(GroupObjectsAction, ETriggerEvent::Started, this, &AHVPlayerController::GroupSelectedObjects);
	Input->BindAction(DeleteAction, ETriggerEvent::Started, this, &AHVPlayerController::DeleteActionStarted);
	Input->BindAction(HideUIButtonAction, ETriggerEvent::Started, this, &AHVPlayerController::HideUIActionStarted);
	Input->BindAction(EscapeAction, ETriggerEvent::Started, this, &AHVPlayerController::EscapeActiveTool);
}

void AHVPlayerController::BeginPlay()
{
	Super::BeginPlay();
	if (ULocalPlayer* Player = GetLocalPlayer())
	{
		if (UEnhancedInputLocalPlayerSubsystem* Input = Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>())
		{
			// Keys already held when the map starts do nothing until released (the default options).
			Input->AddMappingContext(DefaultMappingContext, 0);
		}
	}
	// The margin is handed over while it is still switched off. SwitchTo3DMode then has nothing to
	// do but turn it on, and the plan view starts with the whole window.
	UHVBlueprintFunctionLibrary::SetViewportPaddingUMGUnits(GetViewportPadding());
	UHVBlueprintFunctionLibrary::SetEnablePadding(false);
	// Made before RegisterRecreateFactories, which returns without registering anything when there
	// is no manager.
	UndoRedoManager = NewObject<UUndoRedoManager>(this);
	RegisterRecreateFactories();
	FInputModeGameAndUI Mode;
	SetInputMode(Mode);
	// Pawns come before widgets, because SetupWidgets binds the plan's zoom and pan events to
	// HVDrawingPawn and skips the binding if that pawn is missing.
	SetupPawns();
	SetupWidgets();
	if (UWorld* World = GetWorld())
	{
		// A single shot after the first delay; HandleAutoSave then starts the repeating timer with
		// its own period.
		World->GetTimerManager().SetTimer(AutoSaveTimerHandle, this, &AHVPlayerController::HandleAutoSave, FirstAutoSaveDelay, false);
	}
}

bool AHVPlayerController::IsSpectatorPawn(const APawn* Pawn) const
{
	// Any camera pawn other than the plan view's is the 3D view's (its own class arrives with the 3D camera).
	return Pawn && Pawn->IsA<AHVBasePawn>() && !Pawn->IsA<AHVDrawingModePawn>();
}

void AHVPlayerController::SetupPawns()
{
	// For each view, a pawn that is already possessed is adopted and a missing one is spawned from
	// its configured class. If neither is possible the pointer is left unset, and the switch to
	// that view does nothing.
	UWorld* World = GetWorld();
	APawn* Possessed = GetPawn();
	if (IsSpectatorPawn(Possessed))
	{
		HVSpectatorPawn = Cast<AHVBasePawn>(Possessed);
	}
	else if (UClass* Class = SpectatorPawnClass.Get(); Class && World && !Class->IsChildOf(AHVDrawingModePawn::StaticClass()))
	{
		// A plan-view class is refused here, since both views would then look down on the plan.
		// The pawn is spawned but not possessed; SwitchTo3DMode does that.
		HVSpectatorPawn = World->SpawnActor<AHVBasePawn>(Class, FTransform::Identity);
	}
	if (AHVDrawingModePawn* PlanPawn = Cast<AHVDrawingModePawn>(Possessed))
	{
		HVDrawingPawn = PlanPawn;
	}
	else if (UClass* Class = DrawingPawnClass.Get(); Class && World)
	{
		HVDrawingPawn = World->SpawnActor<AHVDrawingModePawn>(Class, FTransform::Identity);
	}
	// The map's default pawn (normally the plan view's) stays possessed.
	CurrentPawnMode = EPawnMode::TopDown;
}

bool AHVPlayerController::CanCreateWidgets() const
{
	// CreateWidget needs a controller with a local player as owner. Callers test this first, so a
	// controller without one simply gets no widgets.
	return GetWorld() && GetLocalPlayer();
}

void AHVPlayerController::SetupWidgets()
{
	if (!CanCreateWidgets())
	{
		return;
	}
	// Content may leave a widget class unset. That part of the interface is then absent, and later
	// code tests its pointer before use.
	if (DrawingFieldClass.Get())
	{
		DrawingField = CreateWidget<UGUIDrawingField>(this, DrawingFieldClass);
		if (DrawingField)
		{
			// The plan widget reports zoom and pan, and the plan pawn follows them, so that the
			// camera stays in step with the drawing.
			if (HVDrawingPawn)
			{
				DrawingField->OnZoomChanged.AddDynamic(HVDrawingPawn.Get(), &AHVDrawingModePawn::ChangeScale);
				DrawingField->OnPanChanged.AddDynamic(HVDrawingPawn.Get(), &AHVDrawingModePawn::UpdatePosition);
			}
			DrawingField->OnDrawingToolChanged.AddDynamic(this, &AHVPlayerController::OnDrawingToolsChanged);
			// The controller is handed over before AddToViewport, which constructs the widget, so
			// that construction code can already reach it.
			DrawingField->SetPlayerController(this);
			DrawingField->AddToViewport(DrawingFieldZOrder);
		}
	}
	if (DrawingToolsClass.Get())
	{
		DrawingTools = CreateWidget<UGUIDrawingTools>(this, DrawingToolsClass);
		if (DrawingTools)
		{
			DrawingTools->AddToViewport(DrawingToolsZOrder);
			InitializeDrawingTools();
		}
	}
	SelectionBoxWidget = CreateSelectionBoxWidget();
	if (SelectionBoxWidget)
	{
		SelectionBoxWidget->AddToViewport(SelectionBoxZOrder);
		// The box stays on the viewport for the whole session and is hidden between drags, so a
		// drag does not have to create a widget.
		SelectionBoxWidget->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void AHVPlayerController::InitializeDrawingTools()
{
	if (DrawingTools)
	{
		DrawingTools->Initialize(this);
	}
}

void AHVPlayerController::ClickToolbarSave()
{
	if (DrawingTools)
	{
		DrawingTools->OnSaveButtonClicked();
	}
}

void AHVPlayerController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// The timer is cleared first, so that no automatic save can start while the controller is
	// being torn down.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(AutoSaveTimerHandle);
	}
	// A level change or a removal from the world is not the end of the session: the next map saves its own.
	const bool bSessionEnds = EndPlayReason == EEndPlayReason::Destroyed || EndPlayReason == EEndPlayReason::EndPlayInEditor || EndPlayReason == EEndPlayReason::Quit;
	if (bSessionEnds)
	{
		// GetSubsystem accepts a null game instance and returns null for it, so no separate test
		// is needed.
		if (UHVProjectSubsystem* Projects = UGameInstance::GetSubsystem<UHVProjectSubsystem>(GetGameInstance()))
		{
			Projects->SaveProjectLocally();
		}
	}
	// The viewport outlives the map: what this controller put on it goes with it, or a reopened map would show its
	// new plan and toolbar over the old ones, and the old plan over the 3D view.
	for (UUserWidget* Widget : {static_cast<UUserWidget*>(DrawingField.Get()), static_cast<UUserWidget*>(DrawingTools.Get()), SelectionBoxWidget.Get(), CurrentSelectionWidget.Get(), MeshHierarchyWidget.Get(), ActiveAssignmentPopup.Get()})
	{
		if (Widget)
		{
			Widget->RemoveFromParent();
		}
	}
	// The base class runs last, after the widgets are off the viewport.
	Super::EndPlay(EndPlayReason);
}

// --- Views and input modes ---

void AHVPlayerController::SwitchTo2DMode()
{
	// Asking for the current view again does nothing, so listeners hear of real changes alone. A
	// missing plan pawn also leaves the present view as it is.
	if (CurrentPawnMode == EPawnMode::TopDown || !HVDrawingPawn)
	{
		return;
	}
	// Switching the margin off resets the player's view rectangle at once, so the plan pawn takes
	// over with the full window.
	UHVBlueprintFunctionLibrary::SetEnablePadding(false);
	Possess(HVDrawingPawn);
	// The mode is stored before the broadcast, so a listener that asks for it gets the new view.
	// OnCameraModeChanged comes after all other listeners of the switch.
	CurrentPawnMode = EPawnMode::TopDown;
	OnPawnModeChanged.Broadcast(CurrentPawnMode);
	OnCameraModeChanged(false);
}

void AHVPlayerController::SwitchTo3DMode()
{
	if (CurrentPawnMode == EPawnMode::Spectator || !HVSpectatorPawn)
	{
		return;
	}
	// The margin set in BeginPlay becomes active here and shows from the next layout of the
	// players.
	UHVBlueprintFunctionLibrary::SetEnablePadding(true);
	Possess(HVSpectatorPawn);
	CurrentPawnMode = EPawnMode::Spectator;
	OnPawnModeChanged.Broadcast(CurrentPawnMode);
	OnCameraModeChanged(true);
}

void AHVPlayerController::OnCameraModeChanged_Implementation(bool bIs3DMode)
{
}

void AHVPlayerController::ApplyGameAndUIInputMode()
{
	// Leaves UIOnlyModeDepth alone; the callers decide whether a UI-only scope permits this mode.
	// The cursor is neither locked to the viewport nor hidden while a mouse button is held.
	FInputModeGameAndUI Mode;
	Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
	Mode.SetHideCursorDuringCapture(false);
	SetInputMode(Mode);
	SetShowMouseCursor(true);
}

void AHVPlayerController::SetInputModeUIOnly()
{
	// Scopes nest by counting. If two dialogs open, the depth is 2; closing one leaves 1 and the
	// UI-only mode, and closing the other gives 0 and returns input to the scene. Each call
	// therefore needs one PopUIOnlyInputMode.
	++UIOnlyModeDepth;
	FInputModeUIOnly Mode;
	Mode.SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock);
	SetInputMode(Mode);
	SetShowMouseCursor(true);
}

void AHVPlayerController::PopUIOnlyInputMode()
{
	// The floor at zero absorbs a surplus call. A depth of -1 would make the next
	// SetInputModeUIOnly count as 0, and its scope would not be recognised as open.
	UIOnlyModeDepth = FMath::Max(0, UIOnlyModeDepth - 1);
	if (UIOnlyModeDepth == 0)
	{
		ApplyGameAndUIInputMode();
	}
}

void AHVPlayerController::SetInputModeGameAndUI()
{
	// A request for the shared mode must not break into an open dialog, so it is dropped here; the
	// last PopUIOnlyInputMode applies the mode instead.
	if (UIOnlyModeDepth > 0)
	{
		return;
	}
	ApplyGameAndUIInputMode();
}

void AHVPlayerController::ResetInputMode()
{
	// Drops all UI-only scopes at once, however deep they are. A pop that arrives later finds
	// depth 0 and just applies the same mode again.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(MouseOverUITimerHandle);
	}
	bIsMouseOverUI = false;
	UIOnlyModeDepth = 0;
	ApplyGameAndUIInputMode();
}

// --- Input handlers ---

void AHVPlayerController::RotateActionTriggered(const FInputActionValue& Value)
{
	const float Amount = Value.Get<float>();
	// A listener, if there is one, takes the value for itself. Without one, the same keys raise or
	// lower the 3D camera.
	if (OnRotateObject.IsBound())
	{
		OnRotateObject.Broadcast(Amount);
		return;
	}
	// Vertical movement is refused in the plan view and during an orbit or pan, which would
	// otherwise be disturbed.
	if (CurrentPawnMode != EPawnMode::Spectator || !HVSpectatorPawn || IsSpectatorOrbiting() || Amount == 0.0f)
	{
		return;
	}
	// The direction is the world's up axis, so the camera rises straight up even when it looks
	// down; a negative Amount lowers it.
	HVSpectatorPawn->AddMovementInput(FVector(0.0, 0.0, 1.0), Amount);
	AnnounceSpectatorCameraChange();
}

void AHVPlayerController::AltButtonStarted()
{
	OnAltButtonPressed.Broadcast();
}

void AHVPlayerController::AltButtonCompleted()
{
	OnAltButtonReleased.Broadcast();
}

void AHVPlayerController::ShiftButtonStarted()
{
	// The flag changes before the broadcast, so that a listener reading it sees the new state. The
	// release handler keeps the same order.
	bIsShiftDown = true;
	OnShiftButtonPressed.Broadcast();
}

void AHVPlayerController::ShiftButtonCompleted()
{
	bIsShiftDown = false;
	OnShiftButtonReleased.Broadcast();
}

void AHVPlayerController::RightMouseButtonStarted()
{
	OnRightMousePressed.Broadcast();
}

void AHVPlayerController::RightMouseButtonCompleted()
{
	OnRightMouseReleased.Broadcast();
}

void AHVPlayerController::GizmoModeActionStarted(const FInputActionValue& Value)
{
	if (!CustomTransformGizmo)
	{
		return;
	}
	// The input value carries the number of the mode key, counted from 1, while modes count from
	// 0. A value of 3.0 gives mode 2; 0 is raised to 1 and gives mode 0, and 9 is cut to 4 and
	// gives mode 3.
	const int32 Key = static_cast<int32>(Value.Get<float>());
	SetTransformGizmoMode(FMath::Clamp(Key, 1, 4) - 1);
}

void AHVPlayerController::UndoRedoActionStarted(const FInputActionValue& Value)
{
	if (!UndoRedoManager)
	{
		return;
	}
	// An undo or redo step may remove or re-create actors, so part editing and the selection are
	// ended before it runs. An empty interface means "select nothing".
	ExitPartEditMode();
	HandleObjectSelection(TScriptInterface<IInteractable>());
	// One action serves both directions: a value of exactly 1 is redo, and other values are undo.
	if (Value.Get<float>() == 1.0f)
	{
		UndoRedoManager->Redo();
	}
	else
	{
		UndoRedoManager->Undo();
	}
}

void AHVPlayerController::QuickSaveActionStarted()
{
	if (DrawingTools)
	{
		ClickToolbarSave();
	}
}

void AHVPlayerController::DeleteActionStarted()
{
	OnDeleteButtonPressed.Broadcast();
}

void AHVPlayerController::HideUIActionStarted()
{
	if (!DrawingTools)
	{
		return;
	}
	// IsVisible is also true for SelfHitTestInvisible, so the key toggles between the two states.
	// In the shown state the panel's own empty area lets clicks through, while its buttons still
	// take them.
	DrawingTools->SetVisibility(DrawingTools->IsVisible() ? ESlateVisibility::Collapsed : ESlateVisibility::SelfHitTestInvisible);
}

void AHVPlayerController::EscapeActiveTool()
{
	if (!PartEditModeManager || !HandlePartEditEscape())
	{
		if (DrawingField)
		{
			DrawingField->OnToolSelected(nullptr);
		}
		return;
	}
	if (bIsBoxSelecting)
	{
		bIsBoxSelecting = false;
		EndSelectionBox();
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(DragDetectTimerHandle);
		}
	}
}

UUserWidget* AHVPlayerController::CreateSelectionBoxWidget()
{
	// Returned as a plain UUserWidget. The drag methods below cast it back and do nothing for a
	// widget of another class.
	return CreateWidget<UGUISelectionBox>(this, UGUISelectionBox::StaticClass());
}

void AHVPlayerController::StartSelectionBox(const FVector2D& Position)
{
	if (UGUISelectionBox* Box = Cast<UGUISelectionBox>(SelectionBoxWidget))
	{
		Box->StartSelection(Position);
	}
}

void AHVPlayerController::UpdateSelectionBox(const FVector2D& Position)
{
	if (UGUISelectionBox* Box = Cast<UGUISelectionBox>(SelectionBoxWidget))
	{
		Box->UpdateSelection(Position);
	}
}

void AHVPlayerController::EndSelectionBox()
{
	if (UGUISelectionBox* Box = Cast<UGUISelectionBox>(SelectionBoxWidget))
	{
		Box->EndSelection();
	}
	else if (SelectionBoxWidget)
	{
		// A widget of another class has no EndSelection, so it is simply hidden.
		SelectionBoxWidget->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void AHVPlayerController::ZoomCameraToSelected()
{
	// UnderMouseActor holds the current selection, as set by HandleObjectSelection. Without one,
	// or in the plan view, the key does nothing.
	if (CurrentPawnMode != EPawnMode::Spectator || !HVSpectatorPawn || !UnderMouseActor)
	{
		return;
	}
	UCineCameraComponent* Camera = HVSpectatorPawn->GetCameraComponent();
	if (!Camera)
	{
		return;
	}
	const FBox Box = UnderMouseActor->GetObjectBounds();
	// An object without any geometry has no valid box, and its centre would be meaningless as a
	// target.
	if (!Box.IsValid)
	{
		return;
	}
	const FVector Extent = Box.GetExtent();
	// GetExtent gives half-sizes, so this is half the longest side of the box.
	const double Half = FMath::Max3(Extent.X, Extent.Y, Extent.Z);
	// Half the horizontal field of view, in radians.
	const double TanHalfFov = FMath::Tan(static_cast<double>(Camera->FieldOfView) * 0.008726646);
	// With a field of view of 90 degrees the tangent is 1, so a half-size of 400 gives 400 * 2.5 /
	// 1 = 1000. A half-size of 100 gives 250, which the clamp raises to 300. A field of view near
	// zero would divide by almost nothing, hence the fallback to the maximum.
	double Distance = TanHalfFov > UE_SMALL_NUMBER ? Half * ZoomFramingFactor / TanHalfFov : MaxZoomDistance;
	Distance = FMath::Clamp(Distance, MinZoomDistance, MaxZoomDistance);
	const FVector Direction = Camera->GetForwardVector().GetSafeNormal(1e-8);
	// The camera backs away from the centre along its own line of sight, so the object lands in
	// the middle of the view without a turn.
	const FVector Target = Box.GetCenter() - Direction * Distance;
	// A possessed pawn is steered by the control rotation, so that is the one to keep; an
	// unpossessed pawn has just its own.
	const FRotator Rotation = HVSpectatorPawn->GetController() ? GetControlRotation() : HVSpectatorPawn->GetActorRotation();
	SmoothMoveSpectatorCamera(Target, Rotation, ZoomMoveSeconds);
}

void AHVPlayerController::SmoothMoveSpectatorCamera(const FVector& Location, const FRotator& Rotation, float Seconds)
{
	// The smooth move exists on AHVSpectatorPawn alone. For another camera pawn the request has no
	// effect.
	if (AHVSpectatorPawn* Spectator = Cast<AHVSpectatorPawn>(HVSpectatorPawn))
	{
		Spectator->SmoothMoveCameraTo(Location, Rotation, Seconds);
	}
}

bool AHVPlayerController::IsSpectatorOrbiting() const
{
	// Holding the orbit action pans, which the vertical keys must not disturb either.
	const AHVSpectatorPawn* Spectator = Cast<AHVSpectatorPawn>(HVSpectatorPawn);
	return Spectator && (Spectator->IsOrbitActionHeld() || Spectator->IsOrbiting());
}

void AHVPlayerController::AnnounceSpectatorCameraChange()
{
	if (AHVSpectatorPawn* Spectator = Cast<AHVSpectatorPawn>(HVSpectatorPawn))
	{
		Spectator->CheckCameraTransformChanged();
	}
}

void AHVPlayerController::GroupSelectedObjects()
{
	if (SelectionManager)
	{
		GroupWithSelectionManager();
	}
}

void AHVPlayerController::OnDrawingToolsChanged(EDrawingTools NewMode)
{
	// Any tool other than None counts as active, whichever it is.
	bIsDrawingToolActive = NewMode != EDrawingTools::None;
}

// --- Undo forwarding ---

void AHVPlayerController::RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	// The methods of this group do nothing, or return an empty result, while no undo manager
	// exists, so callers need not test for one.
	if (UndoRedoManager)
	{
		UndoRedoManager->RegisterActor(Id, Object);
	}
}

void AHVPlayerController::UnregisterActor(const FString& Id)
{
	// An object that has not been given an id yet cannot be in the registry, so an empty id is
	// ignored.
	if (UndoRedoManager && !Id.IsEmpty())
	{
		UndoRedoManager->UnregisterActor(Id);
	}
}

void AHVPlayerController::RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RegisterActorCreated(Id, Object);
	}
}

void AHVPlayerController::RegisterActorDeleted(TScriptInterface<ISaveInterface> Object)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RegisterActorDeleted(Object);
	}
}

void AHVPlayerController::RequestSnapshotForActor(const FString& Id)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RequestSnapshotForActor(Id);
	}
}

void AHVPlayerController::BeginTransaction()
{
	if (UndoRedoManager)
	{
		UndoRedoManager->BeginTransaction();
	}
}

void AHVPlayerController::EndTransaction()
{
	if (UndoRedoManager)
	{
		UndoRedoManager->EndTransaction();
	}
}

TScriptInterface<ISaveInterface> AHVPlayerController::FindActorById(const FString& Id) const
{
	return UndoRedoManager ? UndoRedoManager->FindActorById(Id) : TScriptInterface<ISaveInterface>();
}

TMap<FString, TScriptInterface<ISaveInterface>> AHVPlayerController::GetRegisteredActors() const
{
	// The map is returned by value: adding or removing entries in it does not change the registry,
	// though the interfaces still point to the same objects.
	return UndoRedoManager ? UndoRedoManager->GetActorRegistry() : TMap<FString, TScriptInterface<ISaveInterface>>();
}

void AHVPlayerController::ApplySaveDataToActor(const FString& Id, const FInstancedStruct& SaveData)
{
	// An unknown id is ignored without a message, since the object may no longer be registered.
	if (TScriptInterface<ISaveInterface> Object = FindActorById(Id))
	{
		Object->ApplySaveData(SaveData);
	}
}

bool AHVPlayerController::IsUndoRedoInProgress() const
{
	// True while the manager is carrying out a step, so a caller can tell its changes from those
	// the user makes.
	return UndoRedoManager && UndoRedoManager->IsExecutingUndoRedo();
}

void AHVPlayerController::Undo()
{
	// Same preparation as in the key handler, except that part editing and the selection end even
	// if there is no undo manager.
	ExitPartEditMode();
	HandleObjectSelection(TScriptInterface<IInteractable>());
	if (UndoRedoManager)
	{
		UndoRedoManager->Undo();
	}
}

void AHVPlayerController::Redo()
{
	ExitPartEditMode();
	HandleObjectSelection(TScriptInterface<IInteractable>());
	if (UndoRedoManager)
	{
		UndoRedoManager->Redo();
	}
}

AActor* AHVPlayerController::RebuildGroup(const FString& InstanceId, const FTransform& Transform, const TArray<FString>& MemberIds)
{
	// Groups are made by the selection manager, so without one the caller gets null.
	return SelectionManager ? RebuildGroupWithSelectionManager(InstanceId, Transform, MemberIds) : nullptr;
}

// --- Re-creating scene objects ---

AActor* AHVPlayerController::KeepWidgetWithActor(UUserWidget* Widget, AActor* Actor)
{
	// A plan widget without its scene object would be a wall or beam that saves nothing and cannot be deleted.
	if (!Actor && Widget)
	{
		Widget->RemoveFromParent();
	}
	return Actor;
}

AActor* AHVPlayerController::SpawnWall(const FInstancedStruct& SaveData)
{
	// A missing plan, an unset widget class or an empty record is refused before a widget is
	// created, so these failures leave nothing to tidy up.
	if (!DrawingField || !WallWidgetClass.Get() || !SaveData.IsValid() || !CanCreateWidgets())
	{
		return nullptr;
	}
	UUserWidget* Widget = CreateWidget<UUserWidget>(this, WallWidgetClass);
	if (!Widget)
	{
		return nullptr;
	}
	// The widget joins the plan's canvas before the record is applied. If the record turns out to
	// be unusable, KeepWidgetWithActor takes it off again.
	DrawingField->AddWidgetToCanvas(Widget);
	return KeepWidgetWithActor(Widget, BuildWallFromRecord(Widget, SaveData, false));
}

UClass* AHVPlayerController::GetWallDynamicClass() const
{
	// Serves as the key under which the factory for straight walls is registered; the arched
	// walls, beams and openings have their own counterparts.
	return AWallDynamic::StaticClass();
}

AActor* AHVPlayerController::BuildWallFromRecord(UUserWidget* Widget, const FInstancedStruct& SaveData, bool bArched)
{
	UGUIWallBase* Wall = Cast<UGUIWallBase>(Widget);
	// GetPtr returns null unless the record is of this type or derived from it. An arched record
	// therefore has to pass both this test and the one for FArchWallSaveData.
	const FWallSaveData* Record = SaveData.GetPtr<FWallSaveData>();
	if (!Wall || !Record)
	{
		return nullptr;
	}
	UGUIArchWall* Arch = Cast<UGUIArchWall>(Wall);
	const FArchWallSaveData* ArchRecord = SaveData.GetPtr<FArchWallSaveData>();
	// An arched wall needs the arched widget as well as the arched record; with either missing,
	// the build stops before the widget is touched.
	if (bArched && (!Arch || !ArchRecord))
	{
		return nullptr;
	}
	// Replays the drawing of a wall: prepare the widget, set alignment and thickness, place the
	// start, set both ends, finish. Alignment and thickness go in first, so the points are set on
	// a wall that already has its final cross-section.
	Wall->Init(DrawingField);
	Wall->SetAlignmentMode(Record->AlignmentMode);
	Wall->SetWallThickness(Record->Thickness);
	Wall->StartAtPosition(Record->StartPosition);
	Wall->SetWallPoints(Record->StartPosition, Record->EndPosition);
	Wall->FinishWall();
	if (!bArched)
	{
		Wall->SetWallHeight(Record->WallHeight);
		return Wall->WallActor;
	}
	if (DrawingField)
	{
		DrawingField->RegisterWall(Wall);
	}
	// As with a straight wall, the height follows FinishWall. The curve height exists on the
	// arched widget alone and is set last.
	Wall->SetWallHeight(Record->WallHeight);
	Arch->SetCurveHeight(ArchRecord->CurveHeight);
	// An actor that is not an arched wall counts as a failure and gives null, upon which
	// SpawnArchWall removes the widget.
	return Cast<AArchWallDynamic>(Wall->WallActor);
}

UClass* AHVPlayerController::GetArchWallDynamicClass() const
{
	return AArchWallDynamic::StaticClass();
}

AActor* AHVPlayerController::SpawnArchWall(const FInstancedStruct& SaveData)
{
	// Follows the same path as SpawnWall, with the arched widget class and a record that must hold
	// arched data.
	if (!DrawingField || !ArchWallWidgetClass.Get() || !SaveData.IsValid() || !CanCreateWidgets())
	{
		return nullptr;
	}
	UUserWidget* Widget = CreateWidget<UUserWidget>(this, ArchWallWidgetClass);
	if (!Widget)
	{
		return nullptr;
	}
	DrawingField->AddWidgetToCanvas(Widget);
	return KeepWidgetWithActor(Widget, BuildWallFromRecord(Widget, SaveData, true));
}

AActor* AHVPlayerController::SpawnBeam(EBeamType Type, bool bRecordCreation)
{
	if (!BeamWidgetClass.Get() || !DrawingField || !CanCreateWidgets())
	{
		return nullptr;
	}
	UUserWidget* Widget = CreateWidget<UUserWidget>(this, BeamWidgetClass);
	if (!Widget)
	{
		return nullptr;
	}
	DrawingField->AddWidgetToCanvas(Widget);
	// The type travels as a raw byte, so that BuildBeam can check its range before treating it as
	// an EBeamType.
	return KeepWidgetWithActor(Widget, BuildBeam(Widget, static_cast<uint8>(Type), bRecordCreation));
}

AActor* AHVPlayerController::BuildBeam(UUserWidget* Widget, uint8 Type, bool bRecordCreation)
{
	UGUIBeam* Beam = Cast<UGUIBeam>(Widget);
	// Column is taken as the highest beam type. A byte above it, for instance from a damaged
	// record, is refused here.
	if (!Beam || Type > static_cast<uint8>(EBeamType::Column))
	{
		return nullptr;
	}
	Beam->Init(DrawingField, static_cast<EBeamType>(Type));
	// Has to be set before FinishCreate, which completes the beam. The sense is reversed:
	// recording the creation means not skipping its undo entry.
	Beam->bSkipCreateUndo = !bRecordCreation;
	Beam->FinishCreate();
	return Beam->BeamActor;
}

UClass* AHVPlayerController::GetBeamDynamicClass() const
{
	return ABeamDynamic::StaticClass();
}

bool AHVPlayerController::ReadBeamRecordType(const FInstancedStruct& SaveData, uint8& OutType) const
{
	const FBeamSaveData* Record = SaveData.GetPtr<FBeamSaveData>();
	// OutType is left untouched when the record is not a beam's, so callers must check the result
	// before using it.
	if (!Record)
	{
		return false;
	}
	OutType = static_cast<uint8>(Record->Type);
	return true;
}

AActor* AHVPlayerController::SpawnWallPlaceable(EPlaceableTypes Type, const FString& ModelId, const FTransform& Transform, const FString& OwnerWallInstanceId, bool bFromData)
{
	if (!PlaceableWidgetClass.Get() || !CanCreateWidgets())
	{
		return nullptr;
	}
	// The user drags an opening into place only when it is new and the plan is showing. One that
	// comes from a record, or is added in the 3D view, gets its position from Transform.
	const bool bStartPlacing = CurrentPawnMode == EPawnMode::TopDown && !bFromData;
	UUserWidget* Widget = CreateWidget<UUserWidget>(this, PlaceableWidgetClass);
	if (!Widget)
	{
		return nullptr;
	}
	// Without a plan there is nothing to initialise the widget on; that counts as a failure like
	// any other, and the unused widget is removed.
	AActor* Placeable = DrawingField ? InitPlaceable(Widget, Type, bStartPlacing, ModelId) : nullptr;
	if (!Placeable)
	{
		Widget->RemoveFromParent();
		return nullptr;
	}
	// Placed in the world before FinishPlaceable, because attaching to the wall there keeps the
	// world location.
	Placeable->SetActorTransform(Transform);
	FinishPlaceable(Widget, Placeable, Transform, OwnerWallInstanceId, bFromData);
	return Placeable;
}

bool AHVPlayerController::GetBuiltinOpeningModel(EPlaceableTypes Type, FString& OutModelId, bool& bOutIsDoor, float& OutBottomHeight)
{
	struct FOpeningModel
	{
		EPlaceableTypes Type;
		const TCHAR* ModelId;
		bool bIsDoor;
		float BottomHeight;
	};
	// Opening types with their model ids, door flag and height above the floor in centimetres.
	// Several types may share a model: both WindowOpening and Window use "12". A type that is not
	// listed has no built-in model.
	static const FOpeningModel Models[] = {
		{EPlaceableTypes::WindowOpening, TEXT("12"), false, 90.0f},
		{EPlaceableTypes::Window, TEXT("12"), false, 90.0f},
		{EPlaceableTypes::DoubleWindow, TEXT("9"), false, 90.0f},
		{EPlaceableTypes::DoorOpening, TEXT("1"), true, 0.0f},
		{EPlaceableTypes::InDoor, TEXT("2"), true, 0.0f},
		{EPlaceableTypes::OutDoor, TEXT("5"), true, 0.0f},
		{EPlaceableTypes::DoubleDoor, TEXT("3"), true, 0.0f},
		{EPlaceableTypes::GlassDoor, TEXT("4"), true, 0.0f},
		{EPlaceableTypes::UnequalDoor, TEXT("7"), true, 0.0f},
		{EPlaceableTypes::SlidingDoor, TEXT("6"), true, 0.0f},
		{EPlaceableTypes::FrenchWindow, TEXT("10"), false, 0.0f},
	};
	// Cleared first, so that an unlisted type does not leave the caller's old values in place.
	OutModelId.Empty();
	bOutIsDoor = false;
	OutBottomHeight = 0.0f;
	for (const FOpeningModel& Model : Models)
	{
		if (Model.Type == Type)
		{
			OutModelId = Model.ModelId;
			bOutIsDoor = Model.bIsDoor;
			OutBottomHeight = Model.BottomHeight;
			// The outputs are filled even if the model file is not on disk, and the result then is
			// false. A caller can tell the two failures apart: DoubleWindow without its file gives
			// "9" and false, while an unlisted type gives an empty id and false.
			return FPaths::FileExists(UModelDownloadLibrary::GetModelFilePath(OutModelId));
		}
	}
	return false;
}

UClass* AHVPlayerController::GetWallPlaceableActorClass() const
{
	return AWallPlaceableActor::StaticClass();
}

bool AHVPlayerController::ReadWallPlaceableRecord(const FInstancedStruct& SaveData, EPlaceableTypes& OutType, FString& OutModelId, FString& OutOwnerWallInstanceId) const
{
	const FWallPlaceableSaveData* Record = SaveData.GetPtr<FWallPlaceableSaveData>();
	// The outputs are written together or not at all, so a false result leaves the caller's values
	// as they were.
	if (!Record)
	{
		return false;
	}
	OutType = Record->PlaceableType;
	OutModelId = Record->ModelId;
	OutOwnerWallInstanceId = Record->OwnerWallInstanceId;
	return true;
}

AActor* AHVPlayerController::InitPlaceable(UUserWidget* Widget, EPlaceableTypes Type, bool bStartPlacing, const FString& ModelId)
{
	UGUIPlaceable* Placeable = Cast<UGUIPlaceable>(Widget);
	if (!Placeable)
	{
		return nullptr;
	}
	// The actor is read from the widget after Init and may still be null; SpawnWallPlaceable
	// treats that as a failure.
	Placeable->Init(DrawingField, Type, bStartPlacing, ModelId);
	return Placeable->PlaceableActor;
}

void AHVPlayerController::FinishPlaceable(UUserWidget* Widget, AActor* Placeable, const FTransform& Transform, const FString& OwnerWallInstanceId, bool bFromData)
{
	UGUIPlaceable* PlaceableWidget = Cast<UGUIPlaceable>(Widget);
	AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Placeable);
	if (!PlaceableWidget || !Opening)
	{
		return;
	}
	const FBox Bounds = Opening->GetModelBounds();
	// The width is the model's own X size times the X scale. A mirrored opening has a negative
	// scale, so the absolute value is used: 90 cm at -1.5 gives 135 cm. Invalid bounds give 0.
	PlaceableWidget->SetPlaceableWidth(float((Bounds.IsValid ? Bounds.GetSize().X : 0.0) * FMath::Abs(Transform.GetScale3D().X)), true);
	// The owner is looked up among the registered actors, so the wall must be registered before
	// its openings are rebuilt. With an empty or unknown id the opening stays in the world without
	// a wall.
	AWallDynamic* Wall = OwnerWallInstanceId.IsEmpty() ? nullptr : Cast<AWallDynamic>(FindActorById(OwnerWallInstanceId).GetObject());
	if (Wall)
	{
		// The opening keeps its place in the world, turns to match the wall and keeps its own
		// scale.
		Opening->AttachToActor(Wall, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative, false));
		// The link is kept on both sides: the opening knows its wall, and the wall lists the
		// opening.
		Opening->SetOwnerWall(Wall);
		Wall->AddPlaceable(Opening);
		// The location is given again now that the opening has an owner wall.
		Opening->SetObjectLocation(Transform.GetLocation());
		if (Wall->GUIWall)
		{
			// Once attached, the opening's relative X is its position along the wall actor's own
			// axis, which is what the plan widget needs to sit at the same spot.
			PlaceableWidget->AttachToWall(Wall->GUIWall, float(Opening->GetRootComponent()->GetRelativeLocation().X));
		}
	}
	if (bFromData)
	{
		// A restored opening has no user to confirm its place, so placement is ended here.
		PlaceableWidget->ForceFinishPlacement();
	}
}

void AHVPlayerController::RegisterRecreateFactories()
{
	if (!UndoRedoManager)
	{
		return;
	}
	// The manager outlives no controller, but a route must never call into one that is gone.
	const TWeakObjectPtr<AHVPlayerController> WeakThis(this);
	// Turns a member function into a factory for the undo manager. The factory holds the
	// controller weakly and returns null once it is gone.
	const auto Route = [WeakThis](AActor* (AHVPlayerController::*Spawner)(const FInstancedStruct&))
	{
		return [WeakThis, Spawner](const FInstancedStruct& SaveData) -> AActor*
		{
			AHVPlayerController* Self = WeakThis.Get();
			return Self ? (Self->*Spawner)(SaveData) : nullptr;
		};
	};
	// An arched wall is a straight wall's subclass: the manager takes the nearest registered base, so it keeps
	// its own route.
	const TPair<UClass*, AActor* (AHVPlayerController::*)(const FInstancedStruct&)> Routes[] = {
		{GetWallPlaceableActorClass(), &AHVPlayerController::RecreateWallPlaceable},
		{GetArchWallDynamicClass(), &AHVPlayerController::SpawnArchWall},
		{GetWallDynamicClass(), &AHVPlayerController::SpawnWall},
		{GetBeamDynamicClass(), &AHVPlayerController::RecreateBeam},
	};
	for (const auto& Entry : Routes)
	{
		// A null class cannot serve as a key, so its entry is passed over.
		if (Entry.Key)
		{
			UndoRedoManager->SetRecreateFactory(Entry.Key, Route(Entry.Value));
		}
	}
	RegisterGroupRecreateFactory();
}

AActor* AHVPlayerController::RecreateBeam(const FInstancedStruct& SaveData)
{
	uint8 Type = 0;
	// A record that is not a beam's gives null. The type byte is checked further on, in BuildBeam.
	return ReadBeamRecordType(SaveData, Type) ? SpawnBeam(static_cast<EBeamType>(Type), true) : nullptr;
}

AActor* AHVPlayerController::RecreateWallPlaceable(const FInstancedStruct& SaveData)
{
	const FActorSaveData* Record = SaveData.GetPtr<FActorSaveData>();
	EPlaceableTypes Type = EPlaceableTypes::None;
	FString ModelId;
	FString OwnerWallInstanceId;
	// Two views of the same record are needed: the common actor data supplies the transform, and
	// the opening's data supplies type, model and owner wall.
	if (!Record || !ReadWallPlaceableRecord(SaveData, Type, ModelId, OwnerWallInstanceId))
	{
		return nullptr;
	}
	// Passing true for bFromData skips interactive placing and finishes the opening at the saved
	// transform.
	return SpawnWallPlaceable(Type, ModelId, Record->ActorTransform, OwnerWallInstanceId, true);
}

// --- Selection and pop-ups ---

void AHVPlayerController::HandleObjectSelection(TScriptInterface<IInteractable> InObject)
{
	if (!SelectionManager)
	{
		return;
	}
	// A false result means that nothing is selected now. The pop-up closes, listeners receive an
	// empty interface and the remembered object is cleared, so that zooming does not go to an old
	// one.
	if (!SelectWithSelectionManager(InObject))
	{
		HideSelectionWidget();
		OnObjectSelected.Broadcast(TScriptInterface<IInteractable>());
		UnderMouseActor = TScriptInterface<IInteractable>();
		return;
	}
	// The manager decides what ends up selected, and that may differ from InObject. The pop-up and
	// UnderMouseActor follow the manager's object, while listeners are told the object that was
	// asked for.
	const TScriptInterface<IInteractable> Current = GetSelectionManagerCurrent();
	ShowSelectionWidget(Current);
	OnObjectSelected.Broadcast(InObject);
	UnderMouseActor = Current;
}

void AHVPlayerController::ShowSelectionWidget(TScriptInterface<IInteractable> Object)
{
	// The earlier pop-up always goes first, so at most one is open. With an empty object, that is
	// all this method does.
	HideSelectionWidget();
	if (!Object)
	{
		return;
	}
	UUserWidget* Widget = CreateSelectionWidget(Object->GetSelectableType());
	if (!Widget)
	{
		return;
	}
	// Remembered before it is initialised, so that HideSelectionWidget can already find it.
	CurrentSelectionWidget = Widget;
	InitSelectionWidget(Widget, Object);
	Widget->AddToViewport(SelectionWidgetZOrder);
	PlaceSelectionWidget(Widget);
}

UUserWidget* AHVPlayerController::CreateSelectionWidget(ESelectableTypes Type)
{
	const TSubclassOf<UUserWidget>* Class = SelectionWidgetClasses.Find(Type);
	// A type without a configured widget class has no pop-up; the object is still selected.
	if (!Class || !Class->Get() || !CanCreateWidgets())
	{
		return nullptr;
	}
	return CreateWidget<UUserWidget>(this, *Class);
}

void AHVPlayerController::HideSelectionWidget()
{
	if (UUserWidget* Widget = CurrentSelectionWidget)
	{
		// The member is cleared before the widget is hidden, so a call that comes back here during
		// the hiding finds nothing left to close. The hierarchy widget is handled in the same way.
		CurrentSelectionWidget = nullptr;
		HideSelectionPopup(Widget);
	}
	if (UUserWidget* Hierarchy = MeshHierarchyWidget)
	{
		MeshHierarchyWidget = nullptr;
		Hierarchy->RemoveFromParent();
	}
}

void AHVPlayerController::InitSelectionWidget(UUserWidget* Widget, TScriptInterface<IInteractable> Object)
{
	if (UGUISelectionWidget* Popup = Cast<UGUISelectionWidget>(Widget))
	{
		Popup->InitWidget(Object, this);
	}
}

void AHVPlayerController::HideSelectionPopup(UUserWidget* Widget)
{
	if (UGUISelectionWidget* Popup = Cast<UGUISelectionWidget>(Widget))
	{
		// Selection pop-ups close through their own Hide; a widget of another class is just taken
		// off its parent.
		Popup->Hide();
	}
	else if (Widget)
	{
		Widget->RemoveFromParent();
	}
}

void AHVPlayerController::PlaceSelectionWidget(UUserWidget* Widget)
{
	// Centred at the top of the window, 64 units down.
	Widget->SetAlignmentInViewport(FVector2D(0.5, 0.0));
	// A draggable pop-up is given anchor and offset through its own method, and other widgets
	// through the viewport calls below. Both end up at the same place.
	if (UGUIDraggableWidget* Popup = Cast<UGUIDraggableWidget>(Widget))
	{
		Popup->SetViewportPosition(FVector2D(0.5, 0.0), FVector2D(0.0, 64.0));
		return;
	}
	Widget->SetAnchorsInViewport(FAnchors(0.5f, 0.0f));
	// False leaves the offset as it is: 64 is already in UI units and must not be divided by the
	// DPI scale.
	Widget->SetPositionInViewport(FVector2D(0.0, 64.0), false);
}

void AHVPlayerController::OpenMeshHierarchy(TScriptInterface<IInteractable> TargetObject)
{
	// The hierarchy is shown in the toolbar's right panel, so without the toolbar there is nowhere
	// to open it.
	if (TargetObject && DrawingTools)
	{
		ShowMeshHierarchyInRightPanel(TargetObject);
	}
}

void AHVPlayerController::ShowMaterialAssignmentPopup(UObject* Target, UMeshComponent* MeshComponent, int32 SlotIndex, const FMaterialTextureData& MaterialData, bool bFlag)
{
	if (!MaterialAssignmentPopupClass.Get() || !Target || !MeshComponent || !CanCreateWidgets())
	{
		return;
	}
	// Closes the previous pop-up together with its click bindings, so that one is active at a
	// time.
	CloseAssignmentPopup();
	ActiveAssignmentPopup = CreateWidget<UUserWidget>(this, MaterialAssignmentPopupClass);
	if (!ActiveAssignmentPopup)
	{
		return;
	}
	SetupMaterialAssignmentPopup(ActiveAssignmentPopup, Target, MeshComponent, SlotIndex, MaterialData, bFlag);
	// The next left click in the scene closes it; the controller's own binding after it then drops both, so that
	// bindings never pile up over many pop-ups.
	OnLeftMousePressed.AddDynamic(ActiveAssignmentPopup.Get(), &UUserWidget::RemoveFromParent);
	OnLeftMousePressed.AddUniqueDynamic(this, &AHVPlayerController::ReleaseClosedAssignmentPopup);
}

void AHVPlayerController::SetupMaterialAssignmentPopup(UUserWidget* Popup, UObject* Target, UMeshComponent* MeshComponent, int32 SlotIndex, const FMaterialTextureData& MaterialData, bool bFlag)
{
	if (UMaterialAssignmentPopup* AssignmentPopup = Cast<UMaterialAssignmentPopup>(Popup))
	{
		// Setup takes an actor, so a target of another kind arrives there as null.
		AssignmentPopup->Setup(Cast<AActor>(Target), MeshComponent, SlotIndex, MaterialData, bFlag);
	}
}

void AHVPlayerController::CloseAssignmentPopup()
{
	// Undoes both bindings made by ShowMaterialAssignmentPopup: the controller's own here, and the
	// pop-up's through RemoveAll. It may be called with no pop-up open.
	OnLeftMousePressed.RemoveDynamic(this, &AHVPlayerController::ReleaseClosedAssignmentPopup);
	if (UUserWidget* Popup = ActiveAssignmentPopup)
	{
		ActiveAssignmentPopup = nullptr;
		OnLeftMousePressed.RemoveAll(Popup);
		Popup->RemoveFromParent();
	}
}

void AHVPlayerController::ReleaseClosedAssignmentPopup()
{
	// Runs after the pop-up's own binding on the same press; a pop-up still shown keeps both.
	if (ActiveAssignmentPopup && (ActiveAssignmentPopup->IsInViewport() || ActiveAssignmentPopup->GetParent()))
	{
		return;
	}
	CloseAssignmentPopup();
}

bool AHVPlayerController::GetHitUnderCursor(FHitResult& OutHit) const
{
	// The trace reaches 1.0e6 cm, that is 10 km, on the configured channel. OutHit is meaningful
	// only if the result is true.
	return HVUtils::TraceUnderPointer(this, {}, GetWorld(), {.Length = 1.0e6, .Channel = TraceChannel.GetValue()}, OutHit);
}

// --- Other services ---

void AHVPlayerController::OnActorDragStateChanged(AActor* Actor, bool bStarted)
{
	if (!ReplicationManager)
	{
		return;
	}
	RelayDragToReplicationManager(Actor, bStarted);
	RelayDragToSelectionManager(Actor, bStarted);
}

void AHVPlayerController::NotifyUser(ENotificationType Type, const FString& Message)
{
	// Without a game instance or the notification subsystem, the message is dropped.
	if (UNotificationSubsystem* Notifications = UGameInstance::GetSubsystem<UNotificationSubsystem>(GetGameInstance()))
	{
		Notifications->ShowNotification(Type, Message, NotificationDuration);
	}
}

void AHVPlayerController::HandleAutoSave()
{
	if (UHVProjectSubsystem* Projects = UGameInstance::GetSubsystem<UHVProjectSubsystem>(GetGameInstance()))
	{
		Projects->SaveProjectLocally();
	}
	if (UWorld* World = GetWorld())
	{
		// Setting a timer on a handle that is in use replaces the old one. The single shot from
		// BeginPlay thus becomes a repeating timer, and no second timer builds up on later runs.
		World->GetTimerManager().SetTimer(AutoSaveTimerHandle, this, &AHVPlayerController::HandleAutoSave, AutoSavePeriod, true);
	}
}

// --- Pointer over the interface ---

void AHVPlayerController::BeginMouseOverUI()
{
	if (UWorld* World = GetWorld())
	{
		// Cancels a release still waiting from the widget the pointer has just left; otherwise it
		// would open the view to input while the pointer is over the next widget.
		World->GetTimerManager().ClearTimer(MouseOverUITimerHandle);
	}
	bIsMouseOverUI = true;
	UGameViewportClient* ViewportClient = GetLocalPlayer() ? GetLocalPlayer()->ViewportClient : nullptr;
	// The flag records that input was blocked from here, so the block is set once, however many
	// widgets report the pointer. It stays false without a viewport client, so a later call can
	// try again.
	if (!bViewportInputIgnored && ViewportClient)
	{
		ViewportClient->SetIgnoreInput(true);
		bViewportInputIgnored = true;
	}
}

void AHVPlayerController::EndMouseOverUI()
{
	// With neither flag set there is nothing to release, and no timer is started.
	if (!bIsMouseOverUI && !bViewportInputIgnored)
	{
		return;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		// Without a world there is no timer to wait on, so the release happens at once.
		ReleaseMouseOverUI();
		return;
	}
	// Moving from one widget to the next passes over the 3D view for a moment: the release waits for that.
	World->GetTimerManager().SetTimer(MouseOverUITimerHandle, this, &AHVPlayerController::ReleaseMouseOverUI, 0.15f, false);
}

void AHVPlayerController::ReleaseMouseOverUI()
{
	bIsMouseOverUI = false;
	if (bViewportInputIgnored)
	{
		bViewportInputIgnored = false;
		// An open UI-only scope keeps the view closed to input until it ends.
		if (UIOnlyModeDepth > 0)
		{
			return;
		}
		// The local player may already be gone when the timer fires, so the viewport client is
		// looked up afresh.
		if (UGameViewportClient* ViewportClient = GetLocalPlayer() ? GetLocalPlayer()->ViewportClient : nullptr)
		{
			ViewportClient->SetIgnoreInput(false);
		}
	}
}
