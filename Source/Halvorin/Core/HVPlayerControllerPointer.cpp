// The player controller's left button in the scene (click selection, held drags, the marquee, double clicks) and
// its calls into the selection manager.

#include "Core/HVPlayerController.h"

#include "Blueprint/UserWidget.h"
#include "CollisionQueryParams.h"
#include "Engine/World.h"
#include "GameFramework/InputSettings.h"
#include "HAL/PlatformTime.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/SelectionManager.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
// Seconds between two DetectDrag calls, and also the amount each call adds to DragHoldTime, so the
// timer and the count must use the same value.
constexpr float DragDetectPeriod = 0.016f;
// Seconds the button must stay down on a selected object before it moves. In steps of 0.016 this
// is reached at the 32nd call (0.512 s).
constexpr float DragStartHoldTime = 0.5f;
/** A press and release more than 10 pixels apart draw a marquee; closer ones are a click. */
constexpr double MarqueeMinDistanceSquared = 100.0;
constexpr double CursorTraceLength = 1.0e6;
} // namespace

// --- The selection manager ---

void AHVPlayerController::SpawnSelectionManager()
{
	if (UWorld* World = GetWorld())
	{
		SelectionManager = World->SpawnActor<ASelectionManager>();
	}
}

void AHVPlayerController::InitializeTransformGizmo()
{
	// SpawnSelectionManager has to run first: without a manager nothing is initialised and
	// CustomTransformGizmo keeps its value.
	if (SelectionManager)
	{
		CustomTransformGizmo = SelectionManager->Initialize(this, CustomTransformGizmoClass);
	}
}

void AHVPlayerController::SetTransformGizmoMode(int32 ModeIndex)
{
	ACustomTransformGizmo* Gizmo = Cast<ACustomTransformGizmo>(CustomTransformGizmo);
	// Indices 0 to 3 become the enum values 1 to 4, so index 0 sets the mode with value 1. Any
	// other index is ignored, as is a call made while there is no gizmo of this class.
	if (Gizmo && ModeIndex >= 0 && ModeIndex <= 3)
	{
		Gizmo->SetGizmoMode(static_cast<EGizmoMode>(ModeIndex + 1));
	}
}

bool AHVPlayerController::SelectWithSelectionManager(TScriptInterface<IInteractable> InObject)
{
	return SelectionManager && SelectionManager->SelectObject(InObject);
}

TScriptInterface<IInteractable> AHVPlayerController::GetSelectionManagerCurrent() const
{
	return SelectionManager ? SelectionManager->SingleSelectedObject : TScriptInterface<IInteractable>();
}

void AHVPlayerController::RelayDragToSelectionManager(AActor* Actor, bool bStarted)
{
	if (!SelectionManager)
	{
		return;
	}
	if (bStarted)
	{
		SelectionManager->BeginGroupDrag(Actor);
	}
	else
	{
		SelectionManager->EndGroupDrag(Actor);
	}
}

// --- Pointer ---

FVector2D AHVPlayerController::GetPointerPosition() const
{
	double X = 0.0;
	double Y = 0.0;
	// When the mouse position can't be read, the marquee's start stands in for it. On release that
	// makes the distance 0, so the gesture counts as a click.
	return GetMousePosition(X, Y) ? FVector2D(X, Y) : BoxSelectionStart;
}

void AHVPlayerController::StopDragDetection()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(DragDetectTimerHandle);
	}
}

void AHVPlayerController::LeftMouseButtonStarted()
{
	// Returning before bLeftPressInScene is set is what lets the matching release do nothing.
	if (!InputEnabled() || bIsMouseOverUI)
	{
		return;
	}
	bLeftPressInScene = true;
	// A press on the gizmo works on the selection and keeps it, so the selection stays the object F frames.
	UnderMouseActor = bIsGizmoInteracting ? GetSelectionManagerCurrent() : TScriptInterface<IInteractable>();
	// Remembered for the release: a tool or gizmo that ends while the button is down must not turn
	// the same press into a click.
	bPressSkippedSelection = bIsGizmoInteracting || bIsDrawingToolActive || bSkipClickSelection;
	if (!bPressSkippedSelection)
	{
		bool bDragPending = false;
		// Part edit mode skips the trace, so UnderMouseActor stays empty and the press starts a
		// marquee.
		if (!IsPartEditModeActive())
		{
			FHitResult Hit;
			if (HVUtils::TraceUnderPointer(this, {}, GetWorld(), {.Length = CursorTraceLength, .Channel = TraceChannel.GetValue(), .bTraceComplex = true}, Hit))
			{
				AActor* HitActor = Hit.GetActor();
				if (HitActor && HitActor->Implements<UInteractable>())
				{
					UnderMouseActor = TScriptInterface<IInteractable>(HitActor);
					// Only an object that is already selected and can be moved arms a drag.
					// Another interactable stays in UnderMouseActor for the click, while the press
					// goes on as a possible marquee.
					if (UnderMouseActor->GetSelected() && UnderMouseActor->CanBeMoved())
					{
						DragHoldTime = 0.0f;
						bIsDragPending = true;
						bDragPending = true;
						CurrentMouseCursor = EMouseCursor::GrabHand;
					}
				}
			}
		}
		// Whether this is a marquee or a click is decided on release, by the distance from this
		// start.
		if (!bDragPending)
		{
			bIsBoxSelecting = true;
			BoxSelectionStart = GetPointerPosition();
			if (SelectionBoxWidget)
			{
				StartSelectionBox(BoxSelectionStart);
			}
		}
		// One looping timer serves both cases: it counts the hold time of a pending drag and
		// redraws the box of a marquee.
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().SetTimer(DragDetectTimerHandle, this, &AHVPlayerController::DetectDrag, DragDetectPeriod, true);
		}
	}
	OnLeftMousePressed.Broadcast();
}

void AHVPlayerController::DetectDrag()
{
	if (bIsDragPending)
	{
		DragHoldTime += DragDetectPeriod;
		if (DragHoldTime >= DragStartHoldTime)
		{
			// Cleared before the object is checked, so a press gets one chance to start a drag.
			bIsDragPending = false;
			// An object deselected meanwhile does not start; the timer runs on until the release.
			if (UnderMouseActor && IsValid(UnderMouseActor.GetObject()) && UnderMouseActor->GetSelected())
			{
				UnderMouseActor->StartDrag();
				bIsDraggingActor = true;
				CurrentMouseCursor = EMouseCursor::GrabHandClosed;
				// A pending drag and a marquee exclude each other in one press, so the timer has
				// no work left.
				StopDragDetection();
			}
		}
	}
	if (bIsBoxSelecting && SelectionBoxWidget)
	{
		UpdateSelectionBox(GetPointerPosition());
	}
}

void AHVPlayerController::EndActorDrag()
{
	// Cleared before the early return, so the controller leaves the drag state even when the
	// object was destroyed.
	bIsDraggingActor = false;
	const TScriptInterface<IInteractable> Dragged = UnderMouseActor;
	if (!Dragged || !IsValid(Dragged.GetObject()))
	{
		return;
	}
	Dragged->EndDrag();
	// The copy in Dragged makes the group drag end for the object whose own drag just ended, even
	// if UnderMouseActor changes during EndDrag.
	if (AActor* Actor = Cast<AActor>(Dragged.GetObject()); Actor && SelectionManager)
	{
		SelectionManager->EndGroupDrag(Actor);
	}
}

// Ends a drag or marquee without selecting or clicking anything. Skipped releases and a key flush
// come through here.
void AHVPlayerController::EndPointerGesture()
{
	StopDragDetection();
	bIsDragPending = false;
	if (bIsDraggingActor)
	{
		EndActorDrag();
	}
	if (bIsBoxSelecting)
	{
		bIsBoxSelecting = false;
		if (SelectionBoxWidget)
		{
			EndSelectionBox();
		}
	}
	CurrentMouseCursor = EMouseCursor::Default;
}

void AHVPlayerController::LeftMouseButtonCompleted()
{
	StopDragDetection();
	if (!bLeftPressInScene)
	{
		// The press came over a panel, or a loss of focus ended it already: there is nothing to end or click.
		return;
	}
	bLeftPressInScene = false;
	// Taken before the broadcast, whose listeners may end a tool or leave a panel.
	const bool bSkipClick = bIsMouseOverUI || bIsDrawingToolActive || bSkipClickSelection || bPressSkippedSelection;
	OnLeftMouseReleased.Broadcast();
	if (bSkipClick)
	{
		EndPointerGesture();
		return;
	}
	bIsDragPending = false;
	CurrentMouseCursor = EMouseCursor::Default;

	if (bIsBoxSelecting)
	{
		bIsBoxSelecting = false;
		if (SelectionBoxWidget)
		{
			EndSelectionBox();
		}
		const FVector2D End = GetPointerPosition();
		// Squared lengths are compared, and the limit itself is still a click: a move of (8, 6)
		// gives 100 and clicks, (8, 7) gives 113 and selects by rectangle.
		if (FVector2D::DistSquared(BoxSelectionStart, End) > MarqueeMinDistanceSquared)
		{
			if (IsPartEditModeActive())
			{
				HandlePartEditBoxSelection(BoxSelectionStart, End);
			}
			else if (SelectionManager)
			{
				const TScriptInterface<IInteractable> Result = SelectionManager->SelectActorsInRect(BoxSelectionStart, End, CurrentPawnMode);
				// The result takes the place of a clicked object, including in UnderMouseActor. An
				// empty rectangle is handled like a click on nothing.
				if (Result)
				{
					ShowSelectionWidget(Result);
					OnObjectSelected.Broadcast(Result);
					UnderMouseActor = Result;
				}
				else
				{
					HandleObjectSelection(TScriptInterface<IInteractable>());
				}
			}
			return;
		}
	}

	if (bIsGizmoInteracting && !bIsDraggingActor)
	{
		return;
	}
	// Part editing gets the click first; only when it returns false does the normal object
	// selection go on.
	if (IsPartEditModeActive() && HandlePartEditLeftMouseClick())
	{
		return;
	}
	if (UnderMouseActor && !IsValid(UnderMouseActor.GetObject()))
	{
		// Deleted while the button was held.
		UnderMouseActor = TScriptInterface<IInteractable>();
		bIsDraggingActor = false;
	}
	if (!UnderMouseActor)
	{
		// A click on nothing breaks a double click: the next click on the same object counts as a
		// first one.
		LastClickedObject = nullptr;
		HandleObjectSelection(TScriptInterface<IInteractable>());
		return;
	}
	if (!SelectionManager)
	{
		return;
	}
	// The release of a drag is not a click, so it neither completes nor starts a double click.
	if (!bIsDraggingActor)
	{
		const double Now = FPlatformTime::Seconds();
		UObject* Clicked = UnderMouseActor.GetObject();
		const bool bDoubleClick = LastClickedObject.Get() == Clicked && Now - LastClickTime <= UInputSettings::GetDoubleClickTime();
		LastClickedObject = Clicked;
		LastClickTime = Now;
		if (bDoubleClick && PartEditModeManager && CanEnterPartEditMode(UnderMouseActor))
		{
			EnterPartEditMode(Clicked);
			// Forgetting the object keeps a quick third click from counting as another double
			// click.
			LastClickedObject = nullptr;
			return;
		}
	}
	if (bIsDraggingActor)
	{
		EndActorDrag();
	}
	else
	{
		HandleObjectSelection(UnderMouseActor);
	}
}

void AHVPlayerController::FlushPressedKeys()
{
	// The release that follows the flush finds the press already ended and clicks nothing.
	if (bLeftPressInScene)
	{
		// Cleared before the broadcast and the clean-up, so a release arriving later returns early
		// in LeftMouseButtonCompleted.
		bLeftPressInScene = false;
		OnLeftMouseReleased.Broadcast();
		EndPointerGesture();
	}
	Super::FlushPressedKeys();
}
