/*
 * Moves a door or window symbol between the free canvas and a wall, and keeps the spawned 3D
 * actor, the distance labels and the resize handles in step with it. Init spawns the actor and may
 * start a placement, in which walls report the pointer to HandleWallInteraction, which attaches or
 * detaches a preview until FinalizeWallPlacement settles it. Dragging a placed opening goes
 * through the same steps with bIsPlacing false. On a wall, changes of place or width end in
 * UpdateWallPosition, where WallPosition is the opening's centre measured from the wall's start.
 * LastValidWall and LastValidPosition hold the place to return to when a drop is rejected.
 */
#include "GUI/Drawings/GUIPlaceable.h"

#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/EditableTextBox.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Components/Spacer.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Slate/ArchitecturalShapeWidget.h"
#include "GUI/Slate/CustomPolygon.h"
#include "InputCoreTypes.h"
#include "Managers/RoomManager.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Utils/HVUtils.h"
#include "glTFRuntimeAsset.h"

const FLinearColor UGUIPlaceable::SelectedColor(1.0f, 0.0f, 0.509f, 1.0f);
const FLinearColor UGUIPlaceable::InvalidPlacementColor(0.0f, 0.0f, 1.0f, 1.0f);
const FLinearColor UGUIPlaceable::LockedColor(0.2f, 0.2f, 0.2f, 1.0f);

namespace
{
/** How far the symbol sits above the wall's own drawing inside its overlay. */
const FVector2D AttachedRenderTranslation(0.0, -20.0);
} // namespace

// Centre alignment makes the slot position the symbol's middle. A slot belongs to one parenting,
// so this has to be repeated whenever the widget is added to the canvas again.
void UGUIPlaceable::PlaceOnCanvas()
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetAlignment(FVector2D(0.5, 0.5));
		CanvasSlot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
		CanvasSlot->SetAutoSize(true);
	}
}

// With bStartPlacing the symbol follows the pointer until a wall takes it or a cancel destroys it.
// Otherwise it rests on the canvas with hidden labels, ready for AttachToWall. The type is set
// before the placing branch because that branch selects the actor spawned by SetPlaceableType.
void UGUIPlaceable::Init(UGUIDrawingField* Canvas, EPlaceableTypes Type, bool bStartPlacing, const FString& ModelId)
{
	if (!Canvas)
	{
		return;
	}
	DrawingField = Canvas;
	if (Canvas->DrawingCanvas)
	{
		Canvas->DrawingCanvas->AddChildToCanvas(this);
		PlaceOnCanvas();
	}
	SetPlaceableType(Type, ModelId);
	if (LeftMeasurement && LeftMeasurement->MeasurementText)
	{
		LeftMeasurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIPlaceable::UpdateLeftLength);
	}
	if (RightMeasurement && RightMeasurement->MeasurementText)
	{
		RightMeasurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIPlaceable::UpdateRightLength);
	}
	if (OwnMeasurement && OwnMeasurement->MeasurementText)
	{
		OwnMeasurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIPlaceable::UpdateOwnLength);
	}
	if (LeftHandle)
	{
		LeftHandle->Init(TScriptInterface<IGUIHandleOwner>(this), 0);
	}
	if (RightHandle)
	{
		RightHandle->Init(TScriptInterface<IGUIHandleOwner>(this), 1);
	}
	if (bStartPlacing)
	{
		bIsPlacing = true;
		Canvas->PointerMoveList.AddUniqueDynamic(this, &UGUIPlaceable::UpdatePlaceablePosition);
		Canvas->CancelList.AddUniqueDynamic(this, &UGUIPlaceable::DestroyPlaceable);
		BindWallInteraction();
		if (PlaceableActor)
		{
			PlaceableActor->HandleSelection();
		}
		return;
	}
	bIsPlacing = false;
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	UpdateMeasurementsVisibility(ESlateVisibility::Hidden);
}

// A given ModelId replaces the built-in model, but whether the opening is a door still follows
// from Type. The symbol is updated before the asset is looked up, so it is drawn even when no
// model can be loaded; in that case no actor exists and the wall positioning does nothing.
void UGUIPlaceable::SetPlaceableType(EPlaceableTypes Type, const FString& ModelId)
{
	FString ChosenModelId;
	bool bIsDoor = false;
	float BottomHeight = 0.0f;
	AHVPlayerController::GetBuiltinOpeningModel(Type, ChosenModelId, bIsDoor, BottomHeight);
	if (!ModelId.IsEmpty())
	{
		ChosenModelId = ModelId;
	}
	if (VisualShape)
	{
		VisualShape->PlaceableType = Type;
		VisualShape->SynchronizeProperties();
	}
	// The asset store refuses ids that are not its own, so a hostile record id never names a path.
	UglTFRuntimeAsset* Asset = nullptr;
	UWorld* World = GetWorld();
	if (!World || !UModelDownloadLibrary::GetGLTFAssetForModelId(ChosenModelId, Asset) || !Asset)
	{
		return;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	// Runs while the actor is being spawned, so model, type and window flag are in place before
	// its BeginPlay.
	Parameters.CustomPreSpawnInitalization = [Asset, ChosenModelId, Type, bIsDoor](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, ChosenModelId, TArray<FName>(), false);
		if (AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Spawned))
		{
			Opening->bIsWindow = !bIsDoor;
			Opening->PlaceableType = Type;
		}
	};
	PlaceableActor = Cast<AWallPlaceableActor>(World->SpawnActor(AWallPlaceableActor::StaticClass(), FTransform::Identity, Parameters));
	if (!PlaceableActor)
	{
		return;
	}
	PlaceableActor->Initialize(this);
	const FBox Bounds = PlaceableActor->GetModelBounds();
	// The model's X extent sets the opening's width. Invalid or empty bounds leave PlaceableWidth
	// as it was.
	const float Width = Bounds.IsValid ? float(Bounds.GetSize().X) : 0.0f;
	if (Width > 0.0f)
	{
		PlaceableWidth = Width;
		if (PlaceableSizeBox)
		{
			PlaceableSizeBox->SetWidthOverride(Width);
		}
		if (OwnMeasurement)
		{
			OwnMeasurement->SetMeasurement(Width);
		}
		UpdateWallPosition(WallPosition, true);
	}
	if (PlaceableSizeBox && Bounds.IsValid)
	{
		PlaceableSizeBox->SetHeightOverride(float(Bounds.GetSize().Y));
	}
}

// Despite its name, Delta is the absolute canvas position, not an offset. The same numbers serve
// as the actor's world X and Y, and its height is kept.
void UGUIPlaceable::UpdatePlaceablePosition(FVector2D Delta)
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetPosition(Delta);
	}
	if (PlaceableActor)
	{
		PlaceableActor->SetActorLocation(FVector(Delta.X, Delta.Y, PlaceableActor->GetActorLocation().Z));
	}
}

// Each wall holds a single handler here, so binding replaces whichever opening was listening
// before. ClearWallInteraction likewise unbinds every wall without asking who had bound it.
void UGUIPlaceable::BindWallInteraction()
{
	if (!DrawingField || !DrawingField->RoomManager)
	{
		return;
	}
	for (UGUIWallBase* Wall : DrawingField->RoomManager->Walls)
	{
		if (Wall)
		{
			Wall->OnWallInteraction.BindDynamic(this, &UGUIPlaceable::HandleWallInteraction);
		}
	}
}

void UGUIPlaceable::ClearWallInteraction()
{
	if (!DrawingField || !DrawingField->RoomManager)
	{
		return;
	}
	for (UGUIWallBase* Wall : DrawingField->RoomManager->Walls)
	{
		if (Wall)
		{
			Wall->OnWallInteraction.Unbind();
		}
	}
}

void UGUIPlaceable::HandleWallInteraction(UGUIWallBase* Wall, bool bIsMouseEnter, float MousePosition)
{
	if (bIsMouseEnter)
	{
		AttachPreviewToWall(Wall, MousePosition);
	}
	else
	{
		DetachFromWall();
	}
}

// Interactive attachment, used while placing or dragging. The actor joins the wall before SetWall,
// because SetWall goes on to set the actor's position along that wall. From then on the wall's
// polygon drives the position, so the canvas pointer handler is removed; left in place, it would
// keep moving the actor to canvas coordinates.
void UGUIPlaceable::AttachPreviewToWall(UGUIWallBase* Wall, float Position)
{
	if (!Wall)
	{
		return;
	}
	if (PlaceableActor)
	{
		PlaceableActor->AttachToWall(Wall->WallActor, Position);
	}
	if (Wall->WallOverlay && GetParent() != Wall->WallOverlay)
	{
		RemoveFromParent();
		Wall->WallOverlay->AddChildToOverlay(this);
	}
	SetWall(Wall, Position);
	if (Wall->WallPolygon)
	{
		// The weak binding keeps the wall from calling into this widget once it has been
		// destroyed.
		Wall->WallPolygon->OnPolygonMouseMove.BindWeakLambda(this, [this](float LocalX)
															 { UpdateWallPosition(LocalX, true); });
		Wall->WallPolygon->OnPolygonClicked.BindWeakLambda(this, [this]()
														   { FinalizeWallPlacement(); });
	}
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::UpdatePlaceablePosition);
	}
}

// Attaches only the symbol: the actor is not attached here and the wall's polygon gets no
// handlers. The place is recorded at once as the one to fall back to.
void UGUIPlaceable::AttachToWall(UGUIWallBase* Wall, float Position)
{
	if (!Wall || !Wall->WallOverlay)
	{
		return;
	}
	if (GetParent() != Wall->WallOverlay)
	{
		RemoveFromParent();
		Wall->WallOverlay->AddChildToOverlay(this);
	}
	SetWall(Wall, Position);
	if (LeftHandle)
	{
		LeftHandle->SetSelected(true);
	}
	if (RightHandle)
	{
		RightHandle->SetSelected(true);
	}
	LastValidWall = Wall;
	LastValidPosition = WallPosition;
}

// OwnerWall has to be set first, since both the label switch and UpdateWallPosition work on it.
void UGUIPlaceable::SetWall(UGUIWallBase* Wall, float Position)
{
	OwnerWall = Wall;
	SetRenderTranslation(AttachedRenderTranslation);
	bIsAttached = true;
	UpdateMeasurementsVisibility(bIsSelected ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
	if (LeftHandle)
	{
		LeftHandle->SetSelected(bIsSelected);
	}
	if (RightHandle)
	{
		RightHandle->SetSelected(bIsSelected);
	}
	UpdateWallPosition(Position, true);
}

// Puts the symbol back on the canvas under the pointer. OwnerWall and WallPosition are kept on
// purpose: HandleDragCancelled needs them to put the opening back. The labels are collapsed while
// OwnerWall is still known, which brings the wall's own labels back.
void UGUIPlaceable::DetachFromWall()
{
	if (!bIsAttached)
	{
		return;
	}
	bIsAttached = false;
	if (OwnerWall)
	{
		UpdateMeasurementsVisibility(ESlateVisibility::Collapsed);
		OwnerWall->ResetPolygonEvents();
		if (PlaceableActor)
		{
			PlaceableActor->AttachToWall(nullptr, 0.0f);
		}
	}
	if (DrawingField && DrawingField->DrawingCanvas)
	{
		RemoveFromParent();
		DrawingField->DrawingCanvas->AddChildToCanvas(this);
		PlaceOnCanvas();
		if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
		{
			// The new slot knows nothing of the pointer, so without this the symbol would sit at
			// the default position until the next move.
			CanvasSlot->SetPosition(DrawingField->MousePositionOnCanvas);
		}
	}
	SetRenderTranslation(FVector2D::ZeroVector);
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIPlaceable::UpdatePlaceablePosition);
	}
	if (LeftHandle)
	{
		LeftHandle->SetSelected(false);
	}
	if (RightHandle)
	{
		RightHandle->SetSelected(false);
	}
}

// Moves a placed opening to another wall in one step. The snapshot taken here holds the old place,
// and FinalizeWallPlacement records the new one.
void UGUIPlaceable::UpdateAttachedWall(UGUIWallBase* Wall, float Position)
{
	if (PlaceableActor)
	{
		PlaceableActor->RecordUndoSnapshot();
	}
	DetachFromWall();
	AttachPreviewToWall(Wall, Position);
	FinalizeWallPlacement();
}

// Keeps the whole opening on the wall: at length 400 and width 90 the centre is held between 45
// and 355, so a request for 20 gives 45. An opening at least as wide as the wall only has its
// centre kept within the wall's length. Needs both a wall and an actor.
void UGUIPlaceable::UpdateWallPosition(float NewPosition, bool bMoveActor)
{
	if (!OwnerWall || !PlaceableActor)
	{
		return;
	}
	const float Length = OwnerWall->Length;
	const float Half = PlaceableWidth * 0.5f;
	float X = NewPosition;
	const AHVPlayerController* Controller = GetWorld() ? Cast<AHVPlayerController>(GetWorld()->GetFirstPlayerController()) : nullptr;
	// An undo or redo puts back the recorded position as it was.
	if (!(Controller && Controller->IsUndoRedoInProgress()))
	{
		X = Length > PlaceableWidth ? FMath::Clamp(X, Half, Length - Half) : FMath::Clamp(X, 0.0f, Length);
	}
	if (bMoveActor)
	{
		PlaceableActor->UpdateRelativePositionX(X);
	}
	// Read after the actor has moved, so a state set through SetPlacementState during the move
	// already counts. While the placement is invalid the actor follows X but WallPosition keeps
	// the last accepted value.
	if (bIsPlacementValid || !bMoveActor)
	{
		WallPosition = X;
	}

	const float LeftEdge = X - Half;
	const float RightEdge = X + Half;
	float LeftDistance = LeftEdge;
	float RightDistance = Length - RightEdge;
	if (OwnerWall->WallOverlay)
	{
		// The gaps run to the nearest neighbour or else to the wall's end. On a wall of 400, an
		// opening of width 80 at 200 spans 160 to 240; a neighbour spanning 40 to 80 cuts the left
		// gap from 160 to 80, and the right gap stays 160. For a neighbour that overlaps, its far
		// edge is used.
		for (int32 Index = 0; Index < OwnerWall->WallOverlay->GetChildrenCount(); ++Index)
		{
			const UGUIPlaceable* Other = Cast<UGUIPlaceable>(OwnerWall->WallOverlay->GetChildAt(Index));
			if (!Other || Other == this)
			{
				continue;
			}
			const float OtherLeft = Other->WallPosition - Other->PlaceableWidth * 0.5f;
			const float OtherRight = Other->WallPosition + Other->PlaceableWidth * 0.5f;
			if (OtherLeft < LeftEdge)
			{
				LeftDistance = FMath::Min(LeftDistance, LeftEdge - (OtherRight < LeftEdge ? OtherRight : OtherLeft));
			}
			if (OtherRight > RightEdge)
			{
				RightDistance = FMath::Min(RightDistance, (OtherLeft > RightEdge ? OtherLeft : OtherRight) - RightEdge);
			}
		}
	}
	if (LeftSpacer)
	{
		LeftSpacer->SetSize(FVector2D(LeftEdge - LeftDistance, 1.0));
	}
	if (RightSpacer)
	{
		RightSpacer->SetSize(FVector2D(RightDistance - RightEdge, 1.0));
	}
	if (LeftMeasurement)
	{
		// The label is also the store for this distance: GetLeftDistance and GetRightDistance read
		// it back from there.
		LeftMeasurement->SetMeasurement(LeftDistance);
	}
	if (RightMeasurement)
	{
		RightMeasurement->SetMeasurement(RightDistance);
	}
}

// Blank text, or text that does not begin with a number, counts as zero.
float UGUIPlaceable::ParseTypedLength(const FText& Text)
{
	const FString Typed = Text.ToString().TrimStartAndEnd();
	const float Value = Typed.IsEmpty() ? 0.0f : FCString::Atof(*Typed);
	return HVUtils::ConvertDisplayUnitToCm(Value);
}

// CommitMethod is ignored here and in the two handlers below, so leaving the text box applies the
// value just as Enter does.
void UGUIPlaceable::UpdateLeftLength(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (PlaceableActor)
	{
		UpdateLeftOffset(ParseTypedLength(Text));
	}
}

void UGUIPlaceable::UpdateRightLength(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (PlaceableActor)
	{
		UpdateRightOffset(ParseTypedLength(Text));
	}
}

void UGUIPlaceable::UpdateOwnLength(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (PlaceableActor)
	{
		PlaceableActor->SetNewWidth(ParseTypedLength(Text));
	}
}

void UGUIPlaceable::UpdateLeftOffset(float Distance)
{
	UpdateWallPosition(PlaceableWidth * 0.5f + Distance, true);
}

// The present gap plus the centre, less the wanted gap, gives the new centre. With a gap of 160 at
// centre 200, typing 100 gives 260, which moves the opening 60 to the right and leaves 100.
void UGUIPlaceable::UpdateRightOffset(float Distance)
{
	UpdateWallPosition(GetRightDistance() + WallPosition - Distance, true);
}

float UGUIPlaceable::GetLeftDistance() const
{
	return LeftMeasurement ? LeftMeasurement->Measurement : 0.0f;
}

float UGUIPlaceable::GetRightDistance() const
{
	return RightMeasurement ? RightMeasurement->Measurement : 0.0f;
}

// The centre stays where it is unless the new width makes UpdateWallPosition clamp it. With
// bMoveActor false the actor is left alone and the position is stored whatever the placement
// state. Zero and negative widths are ignored.
void UGUIPlaceable::SetPlaceableWidth(float Width, bool bMoveActor)
{
	if (Width <= 0.0f)
	{
		return;
	}
	PlaceableWidth = Width;
	if (PlaceableSizeBox)
	{
		PlaceableSizeBox->SetWidthOverride(Width);
	}
	if (OwnMeasurement)
	{
		OwnMeasurement->SetMeasurement(Width);
	}
	UpdateWallPosition(WallPosition, bMoveActor);
}

void UGUIPlaceable::UpdateFromWallThickness(float Thickness)
{
	if (PlaceableSizeBox)
	{
		PlaceableSizeBox->SetHeightOverride(Thickness);
	}
}

// Selection outranks the lock: a selected opening shows its placement state even when its actor is
// locked.
void UGUIPlaceable::ApplyTint()
{
	if (bIsSelected)
	{
		SetColorAndOpacity(bIsPlacementValid ? SelectedColor : InvalidPlacementColor);
		return;
	}
	SetColorAndOpacity(PlaceableActor && PlaceableActor->LockEnabled() ? LockedColor : UnselectedColor);
}

void UGUIPlaceable::SetSelected(bool bSelected)
{
	bIsSelected = bSelected;
	if (bSelected)
	{
		SetColorAndOpacity(SelectedColor);
	}
	else
	{
		ApplyTint();
	}
	if (LeftHandle)
	{
		LeftHandle->SetSelected(bSelected);
	}
	if (RightHandle)
	{
		RightHandle->SetSelected(bSelected);
	}
	UpdateMeasurementsVisibility(bSelected ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
	if (OwnerWall)
	{
		// Neighbours may have moved since the gaps were last worked out, so the labels are brought
		// up to date.
		UpdateWallPosition(WallPosition, true);
	}
}

void UGUIPlaceable::SetLocked(bool bLocked)
{
	SetColorAndOpacity(bLocked ? LockedColor : UnselectedColor);
	if (LeftHandle)
	{
		LeftHandle->SetLocked(bLocked);
	}
	if (RightHandle)
	{
		RightHandle->SetLocked(bLocked);
	}
}

// An unselected opening counts as valid whatever is reported, and its tint is not touched. This
// also keeps an old invalid state from blocking later updates of WallPosition.
void UGUIPlaceable::SetPlacementState(bool bValid)
{
	if (!bIsSelected)
	{
		bIsPlacementValid = true;
		return;
	}
	bIsPlacementValid = bValid;
	SetColorAndOpacity(bValid ? SelectedColor : InvalidPlacementColor);
}

void UGUIPlaceable::SetMirrored(bool bMirrored)
{
	if (VisualShape)
	{
		VisualShape->bIsMirrored = bMirrored;
		VisualShape->SynchronizeProperties();
	}
}

void UGUIPlaceable::SetBackForth(bool bBackForth)
{
	if (VisualShape)
	{
		VisualShape->bIsBackForth = bBackForth;
		VisualShape->SynchronizeProperties();
	}
}

// Ends a placement or a drag, from a click on the wall, the end of a drag or UpdateAttachedWall.
// An invalid new opening is destroyed, while an invalid moved one is put back at LastValidWall
// first. After that both leave the canvas lists and hand the wall its own events back.
void UGUIPlaceable::FinalizeWallPlacement()
{
	if (!OwnerWall || !PlaceableActor)
	{
		DestroyPlaceable();
		return;
	}
	if (!bIsPlacementValid)
	{
		// Only a first placement is discarded; an opening that stood on a wall goes back to where it stood.
		UGUIWallBase* ReturnWall = LastValidWall.Get();
		if (bIsPlacing || !ReturnWall)
		{
			DestroyPlaceable();
			return;
		}
		DetachFromWall();
		AttachPreviewToWall(ReturnWall, LastValidPosition);
		// Back at its own place it no longer overlaps what it was dropped on.
		bIsPlacementValid = true;
		ApplyTint();
		if (!OwnerWall)
		{
			DestroyPlaceable();
			return;
		}
	}

	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	UpdateMeasurementsVisibility(bIsSelected ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
	if (LeftHandle)
	{
		LeftHandle->SetSelected(bIsSelected);
	}
	if (RightHandle)
	{
		RightHandle->SetSelected(bIsSelected);
	}
	PlaceableActor->PlaceOnAttachedWall();
	if (DrawingField)
	{
		DrawingField->CancelList.RemoveDynamic(this, &UGUIPlaceable::DestroyPlaceable);
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::UpdatePlaceablePosition);
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::HandleResizeDrag);
	}
	ClearWallInteraction();
	OwnerWall->ResetPolygonEvents();
	// Stored only after a rejected drop has been put back, so this place is an accepted one.
	LastValidWall = OwnerWall;
	LastValidPosition = WallPosition;
	// A moved opening records its new place; the snapshot of the old one was taken when the move
	// began. A new opening is registered instead, and clearing bIsPlacing means that a later
	// DestroyPlaceable goes through DeleteObject.
	if (!bIsPlacing)
	{
		PlaceableActor->RecordUndoSnapshot();
		return;
	}
	PlaceableActor->RegisterWithController();
	bIsPlacing = false;
	PlaceableActor->DuplicateActor();
}

// Has two routes. An opening already placed is deleted through its actor, while one still being
// placed is unregistered and destroyed here without DeleteObject. Deselection comes first on both.
void UGUIPlaceable::DestroyPlaceable()
{
	if (DrawingField)
	{
		ClearWallInteraction();
	}
	// The wall's footprint may still slide and fix this widget; it gets its own click back.
	if (OwnerWall)
	{
		OwnerWall->ResetPolygonEvents();
	}
	OwnerWall = nullptr;
	if (AWallPlaceableActor* Actor = PlaceableActor)
	{
		if (Actor->GetSelected())
		{
			Actor->HandleSelection();
		}
		if (!bIsPlacing)
		{
			// Records the deletion and removes this widget with the actor.
			Actor->DeleteObject();
			return;
		}
		if (AHVPlayerController* Controller = GetWorld() ? Cast<AHVPlayerController>(GetWorld()->GetFirstPlayerController()) : nullptr)
		{
			Controller->UnregisterActor(Actor->GetInstanceUniqueId());
		}
		// The link is cut before the actor goes, so that its teardown finds no widget to call
		// back.
		Actor->GUIPlaceable = nullptr;
		Actor->AttachToWall(nullptr, 0.0f);
		Actor->Destroy();
	}
	DestroyObject();
}

// Ends the placing state without FinalizeWallPlacement's checks: validity is not tested, the actor
// is not registered and no snapshot is recorded. An attached opening takes its present place as
// the one to fall back to.
void UGUIPlaceable::ForceFinishPlacement()
{
	bIsPlacing = false;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::UpdatePlaceablePosition);
		DrawingField->CancelList.RemoveDynamic(this, &UGUIPlaceable::DestroyPlaceable);
	}
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	bIsSelected = false;
	ApplyTint();
	if (LeftHandle)
	{
		LeftHandle->SetSelected(false);
	}
	if (RightHandle)
	{
		RightHandle->SetSelected(false);
	}
	UpdateMeasurementsVisibility(ESlateVisibility::Hidden);
	if (OwnerWall)
	{
		UpdateWallPosition(WallPosition, true);
		LastValidWall = OwnerWall;
		LastValidPosition = WallPosition;
	}
}

// Any state other than Visible, Collapsed or Hidden changes the opening's parts but leaves the
// wall's labels as they are.
void UGUIPlaceable::UpdateMeasurementsVisibility(ESlateVisibility NewVisibility)
{
	UWidget* const Parts[] = {RightMeasurement, LeftMeasurement, LeftSpacer, RightSpacer, OwnMeasurement};
	for (UWidget* Part : Parts)
	{
		if (Part)
		{
			Part->SetVisibility(NewVisibility);
		}
	}
	if (!OwnerWall)
	{
		return;
	}
	// The opening's labels stand in for the wall's own while they show.
	if (NewVisibility == ESlateVisibility::Visible)
	{
		OwnerWall->SetMeasurementsVisibility(ESlateVisibility::Hidden);
	}
	else if (NewVisibility == ESlateVisibility::Collapsed || NewVisibility == ESlateVisibility::Hidden)
	{
		OwnerWall->SetMeasurementsVisibility(ESlateVisibility::Visible);
	}
}

// Removes the widget only; the actor is let go, not destroyed. Leaving the canvas lists keeps
// later pointer moves from reaching a symbol that is no longer shown.
void UGUIPlaceable::DestroyObject()
{
	PlaceableActor = nullptr;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::UpdatePlaceablePosition);
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::HandleResizeDrag);
		DrawingField->CancelList.RemoveDynamic(this, &UGUIPlaceable::DestroyPlaceable);
		DrawingField->ClickList.RemoveDynamic(this, &UGUIPlaceable::FinalizeWallPlacement);
	}
	RemoveFromParent();
}

// --- Resize handles ---

void UGUIPlaceable::OnHandleDragStart(uint8 HandleIndex)
{
	if (!DrawingField || !OwnerWall)
	{
		return;
	}
	// Init gave index 0 to the left handle.
	bResizeFromLeft = HandleIndex == 0;
	if (PlaceableActor)
	{
		PlaceableActor->RecordUndoSnapshot();
	}
	DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIPlaceable::HandleResizeDrag);
}

void UGUIPlaceable::OnHandleDragEnd()
{
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIPlaceable::HandleResizeDrag);
	}
}

// The pointer is projected onto the wall, and the edge opposite the handle stays fixed. On a wall
// from (0, 0) to (400, 0), with an opening of 80 at 200, dragging the left handle to (130, 15)
// gives a left edge of 130, a width of 110 and a centre of 185. The fixed edge is worked out anew
// from WallPosition and PlaceableWidth on each move, so the two must change together.
void UGUIPlaceable::HandleResizeDrag(FVector2D MousePosition)
{
	if (!OwnerWall)
	{
		return;
	}
	const FVector2D Along = OwnerWall->EndPosition - OwnerWall->StartPosition;
	const FVector2D Direction = Along.SizeSquared() <= 1e-8 ? FVector2D::ZeroVector : Along.GetSafeNormal();
	const float Pointer = float(FVector2D::DotProduct(MousePosition - OwnerWall->StartPosition, Direction));
	float Width = 0.0f;
	float Center = 0.0f;
	if (bResizeFromLeft)
	{
		const float Right = WallPosition + PlaceableWidth * 0.5f;
		// The wall's start is applied last and so wins over the minimum width. On the right side
		// it is the other way round: the minimum width wins over the wall's end.
		const float Left = FMath::Max(FMath::Min(Right - MinPlaceableWidth, Pointer), 0.0f);
		Width = Right - Left;
		Center = Right - Width * 0.5f;
	}
	else
	{
		const float Left = WallPosition - PlaceableWidth * 0.5f;
		const float Right = FMath::Max(FMath::Min(OwnerWall->Length, Pointer), Left + MinPlaceableWidth);
		Width = Right - Left;
		Center = Left + Width * 0.5f;
	}
	WallPosition = Center;
	if (!PlaceableActor)
	{
		return;
	}
	const FBox Bounds = PlaceableActor->GetModelBounds();
	const double ModelWidth = Bounds.IsValid ? Bounds.GetSize().X : 0.0;
	if (ModelWidth <= 0.0)
	{
		return;
	}
	const FVector Scale = PlaceableActor->GetActorRelativeScale3D();
	// The width is reached by scaling the model: 110 over a model width of 100 gives 1.1. The sign
	// of X is kept, or a mirrored opening would flip back while being resized.
	PlaceableActor->UpdateRelativeTransform(Center, FVector((Scale.X < 0.0 ? -1.0 : 1.0) * Width / ModelWidth, Scale.Y, Scale.Z));
}

// --- Engine events ---

void UGUIPlaceable::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (PlaceableSizeBox)
	{
		PlaceableSizeBox->SetWidthOverride(PlaceableWidth);
		PlaceableSizeBox->SetHeightOverride(PlaceableThickness);
	}
}

FReply UGUIPlaceable::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	// The first press only selects; a drag can start from a later press on a selected opening. A
	// locked one never gets that far, so it can be selected but not dragged.
	if (!bIsSelected || (PlaceableActor && PlaceableActor->LockEnabled()))
	{
		if (PlaceableActor)
		{
			PlaceableActor->HandleSelection();
		}
		return FReply::Handled();
	}
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIPlaceable::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	UDragDropOperation* Operation = NewObject<UDragDropOperation>(this);
	Operation->OnDragCancelled.AddDynamic(this, &UGUIPlaceable::HandleDragCancelled);
	OutOperation = Operation;
	// Remembered before the symbol leaves its wall, so that an invalid drop can return here.
	if (OwnerWall)
	{
		LastValidWall = OwnerWall;
		LastValidPosition = WallPosition;
	}
	if (PlaceableActor)
	{
		PlaceableActor->RecordUndoSnapshot();
	}
	// Takes the symbol out of hit testing, so the pointer reaches the walls beneath it during the
	// drag.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	BindWallInteraction();
}

// A drop that no widget accepts also counts as cancelled, so an ordinary release can end here. Off
// the walls, the opening first goes back to the wall and position kept by DetachFromWall;
// FinalizeWallPlacement then accepts the place or falls back to the last valid one.
void UGUIPlaceable::HandleDragCancelled(UDragDropOperation* Operation)
{
	if (!bIsAttached && OwnerWall)
	{
		AttachPreviewToWall(OwnerWall, WallPosition);
	}
	FinalizeWallPlacement();
}
