// The wall widget's editing of a placed wall: the whole-wall drag and its ghost, copies, split mode and splitting,
// and the merge of the neighbours of a deleted wall.
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Slate/CustomPolygon.h"
#include "InputCoreTypes.h"
#include "TimerManager.h"

namespace
{
constexpr double PointTolerance = 0.0001;
// Joined walls closer to parallel than this give the sliding end no crossing.
constexpr double SlideParallelTolerance = 0.001;
// Neighbours merge only when their sizes agree this closely and their directions are this close to one line.
constexpr float MergeSizeTolerance = 0.1f;
// A cosine of 0.999 allows about 2.6 degrees between the two lines. Callers compare the absolute
// value, so walls drawn in opposite directions also count as one line.
constexpr double MergeDirectionCos = 0.999;
// This shift lasts until the first pointer move, when StartDuplicationDrag centres the copy on the
// pointer.
const FVector2D CopyOffset(50.0, 50.0);
const FLinearColor GhostFillColor(0.665387f, 0.142088f, 0.231407f, 1.0f);
const FLinearColor GhostLineColor(0.027321f, 0.502886f, 0.973445f, 0.5f);

bool PointsDiffer(const FVector2D& A, const FVector2D& B)
{
	return FMath::Abs(A.X - B.X) > PointTolerance || FMath::Abs(A.Y - B.Y) > PointTolerance;
}

bool IsWallGoing(const UGUIWallBase* Wall)
{
	// A wall that has no actor yet does not count as going.
	return !IsValid(Wall) || (Wall->WallActor && (!IsValid(Wall->WallActor) || Wall->WallActor->IsActorBeingDestroyed()));
}

// Returns a separate list, so callers can detach openings or hand them to another wall while they
// loop.
TArray<UGUIPlaceable*> PlaceablesOf(const UGUIWallBase* Wall)
{
	TArray<UGUIPlaceable*> Result;
	if (Wall && Wall->WallOverlay)
	{
		for (int32 Index = 0; Index < Wall->WallOverlay->GetChildrenCount(); ++Index)
		{
			if (UGUIPlaceable* Placeable = Cast<UGUIPlaceable>(Wall->WallOverlay->GetChildAt(Index)))
			{
				Result.Add(Placeable);
			}
		}
	}
	return Result;
}
} // namespace

// --- Shared helpers ---

UGUIWallBase* UGUIWallBase::CreateSiblingWall() const
{
	// Makes a wall of the same class and puts it on the canvas, or returns null. The new wall is
	// not initialised: callers run Init and then copy the shape.
	UWorld* World = GetWorld();
	if (!DrawingField || !World)
	{
		return nullptr;
	}
	APlayerController* Player = GetOwningPlayer();
	UGUIWallBase* Wall = Player ? CreateWidget<UGUIWallBase>(Player, GetClass()) : CreateWidget<UGUIWallBase>(World, GetClass());
	if (!Wall || !DrawingField->AddWidgetToCanvas(Wall))
	{
		return nullptr;
	}
	return Wall;
}

// Copies alignment, thickness, height and direction but no positions. The direction is part of it
// because the alignment offset, which callers use to place the new wall, depends on it. Other must
// not be null.
void UGUIWallBase::CopyWallShapeTo(UGUIWallBase* Other) const
{
	Other->SetAlignmentMode(AlignmentMode);
	Other->SetWallThickness(Thickness);
	if (Other->MainWallSizeBox)
	{
		Other->MainWallSizeBox->SetHeightOverride(Thickness);
	}
	Other->WallHeight = WallHeight;
	Other->WallDirection = WallDirection;
}

// Does nothing unless both walls have an actor with a mesh component.
void UGUIWallBase::CopyWallMaterials(UGUIWallBase* From, UGUIWallBase* To)
{
	if (!From || !To || !From->WallActor || !To->WallActor || !From->WallActor->DynamicMeshComponent || !To->WallActor->DynamicMeshComponent)
	{
		return;
	}
	To->WallActor->CopyMaterialsFromComponents({From->WallActor->DynamicMeshComponent.Get()}, {To->WallActor->DynamicMeshComponent.Get()}, From->WallActor->MeshToMaterialIndexTextureMap);
}

// One locked wall among those joined at this end is enough to hold it; UpdateWallPosition then
// keeps the end where it is.
bool UGUIWallBase::IsEndHeldByLockedNeighbour(bool bStart) const
{
	const UGUIWallHandle* Handle = GetHandle(bStart);
	if (!Handle)
	{
		return false;
	}
	for (const UGUIWallHandle* Joined : Handle->GetValidConnections())
	{
		if (Joined->OwningWall->WallActor && Joined->OwningWall->WallActor->LockEnabled())
		{
			return true;
		}
	}
	return false;
}

// --- Dragging ---

UGUIWallBase* UGUIWallBase::CreateWallGhost()
{
	UGUIWallBase* Ghost = CreateSiblingWall();
	if (!Ghost)
	{
		return nullptr;
	}
	// The dragged wall must not catch the pointer events of its own drag.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	SaveUndoSnapshots();
	Ghost->NormalColor = GhostFillColor;
	Ghost->UnHoveredLineColor = GhostLineColor;
	Ghost->Init(DrawingField);
	// The ghost only marks where the wall was; the tools need not reach it.
	DrawingField->OnDrawingToolChanged.RemoveAll(Ghost);
	// Comes after Init so that the copied shape is what remains.
	CopyWallShapeTo(Ghost);
	Ghost->StartAtPosition(GetAlignedEndpoint(true));
	// StartAtPosition takes the drawn start, whereas SetWallPoints takes centre-line points;
	// together they lay the ghost exactly over the wall.
	Ghost->SetWallPoints(StartPosition, EndPosition);
	// The ghost is joined to nothing, so its mitred ends cannot be worked out from neighbours and
	// are copied before the polygon is built.
	Ghost->StartJoinFaceA = StartJoinFaceA;
	Ghost->StartJoinFaceB = StartJoinFaceB;
	Ghost->EndJoinFaceA = EndJoinFaceA;
	Ghost->EndJoinFaceB = EndJoinFaceB;
	Ghost->CalculateWallPolygon();
	Ghost->UpdateHandleOffsets();
	if (Ghost->WallPolygon)
	{
		Ghost->WallPolygon->SetFillColor(GhostFillColor);
		Ghost->WallPolygon->SetPolygonColor(GhostLineColor);
	}
	Ghost->bIsFinished = false;
	Ghost->SetVisibility(ESlateVisibility::HitTestInvisible);
	Ghost->SetMeasurementsVisibility(ESlateVisibility::Hidden);
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Ghost->Slot))
	{
		// Below the layer 1 that drawn walls ask for, so the ghost lies under them.
		CanvasSlot->SetZOrder(0);
	}
	// The ghost takes itself off the canvas when the drag ends.
	OnWallDragFinished.AddUniqueDynamic(Ghost, &UWidget::RemoveFromParent);
	return Ghost;
}

// Starts drag detection for a left press on the wall's polygon. Presses beside the polygon go on
// to whatever else wants them.
FReply UGUIWallBase::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	const bool bOverFootprint = WallPolygon && (WallPolygon->IsPolygonHovered() || WallPolygon->IsPolygonDragHovered());
	if (!bOverFootprint || InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	// A gesture waiting for a click (a copy being dropped, an opening being placed) takes the press over a wall.
	if (DrawingField && DrawingField->ClickList.IsBound())
	{
		return FReply::Unhandled();
	}
	if (!WallActor || WallActor->LockEnabled())
	{
		// A locked wall takes the press without starting a drag, so the press does not fall
		// through to what lies behind.
		return FReply::Handled();
	}
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIWallBase::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	if (WallActor)
	{
		// Opened before the ghost is made, because CreateWallGhost saves the undo snapshots and
		// they belong inside the step that WallDragEnd closes.
		WallActor->BeginUndoTransaction();
	}
	UDragDropOperation* Operation = NewObject<UDragDropOperation>(this);
	Operation->OnDragCancelled.AddDynamic(this, &UGUIWallBase::WallDragEnd);
	OutOperation = Operation;
	CreateWallGhost();
	if (DrawingField)
	{
		// From here each pointer move on the canvas runs UpdateWallPosition.
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIWallBase::UpdateWallPosition);
	}
}

bool UGUIWallBase::NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	if (OnWallInteraction.IsBound())
	{
		OnWallInteraction.Unbind();
	}
	return Super::NativeOnDrop(InGeometry, InDragDropEvent, InOperation);
}

void UGUIWallBase::WallDragEnd(UDragDropOperation* Operation)
{
	if (Operation)
	{
		Operation->OnDrop.Clear();
		Operation->OnDragCancelled.RemoveAll(this);
	}
	// Held before DragCancelled runs, so the undo step is closed on the actor read here whatever
	// happens to the field.
	AWallDynamic* Actor = WallActor;
	DragCancelled();
	if (Actor)
	{
		Actor->EndUndoTransaction();
	}
}

// Finds where a dragged end lands when it has to stay on a neighbour's line. The wall's own line,
// moved to pass through Target, is crossed with the line of each joined wall, and the best
// crossing is returned.
FVector2D UGUIWallBase::SlideEndAlongNeighbours(UGUIWallHandle* Handle, FVector2D Target, FVector2D Step) const
{
	const FVector2D D = WallDirection;
	bool bFound = false;
	double BestScore = -1.0;
	FVector2D Best = Target;
	if (Handle)
	{
		for (UGUIWallHandle* Joined : Handle->GetValidConnections())
		{
			const UGUIWallBase* Wall = Joined->OwningWall;
			const UGUIWallHandle* Far = Joined->GetFarHandle();
			if (!Far)
			{
				continue;
			}
			// The ray runs from the neighbour's far drawn end towards the joint.
			const FVector2D RayStart = Far->GetDrawnPoint();
			// A wall joined by its start points away from the joint, so its direction is turned
			// round.
			const FVector2D M = Joined->IsStartHandle() ? -Wall->WallDirection : Wall->WallDirection;
			// The cross product of two unit vectors, the sine of the angle between them; near 0
			// the lines do not meet at a usable point.
			const double C = D.Y * M.X - D.X * M.Y;
			if (FMath::Abs(C) <= SlideParallelTolerance)
			{
				continue;
			}
			// W is the distance along the ray. With D (1, 0), Target (100, 20), RayStart (90, -50)
			// and M (0, 1), C is -1 and W is 70, which puts the end at (90, 20).
			const double W = ((Target.X - RayStart.X) * D.Y - (Target.Y - RayStart.Y) * D.X) / C;
			// A crossing behind the far end would turn the neighbour back on itself.
			if (W < 0.0)
			{
				continue;
			}
			// The more perpendicular neighbour carries the end.
			const double Score = 1.0 - FMath::Abs(FVector2D::DotProduct(D, M));
			if (!bFound || Score > BestScore)
			{
				bFound = true;
				BestScore = Score;
				Best = RayStart + M * W;
			}
		}
	}
	if (bFound)
	{
		return Best;
	}
	// No neighbour gives a crossing, so the end moves only across the wall. With D (1, 0) and Step
	// (5, 3) the factor is 3 and the end moves by (0, 3).
	const FVector2D OldEnd = Handle ? Handle->GetDrawnPoint() : Target - Step;
	return OldEnd + FVector2D(-D.Y, D.X) * (D.X * Step.Y - D.Y * Step.X);
}

// Drags the whole wall by one pointer step. New drawn ends are proposed first, then corrected for
// neighbours, locks and length, and the fields are written once the result is accepted. It serves
// both the wall drag and a copy that follows the pointer.
void UGUIWallBase::UpdateWallPosition(FVector2D MousePosition)
{
	if (!DrawingField)
	{
		return;
	}
	// The movement since the canvas's previous pointer position, not since the drag began, so the
	// steps add up.
	const FVector2D Step = MousePosition - DrawingField->GetPreviousMousePosition();
	const bool bStartHeld = IsEndHeldByLockedNeighbour(true);
	const bool bEndHeld = IsEndHeldByLockedNeighbour(false);
	// With both ends held by locked neighbours there is nowhere for the wall to go.
	if (bStartHeld && bEndHeld)
	{
		return;
	}
	const FVector2D DS = GetAlignedEndpoint(true);
	const FVector2D DE = GetAlignedEndpoint(false);
	FVector2D NS = DS + Step;
	FVector2D NE = DE + Step;
	const bool bStartJoined = GetJoinedWalls(true).Num() > 0;
	const bool bEndJoined = GetJoinedWalls(false).Num() > 0;
	const bool bStartSlides = bStartJoined && !bStartHeld;
	const bool bEndSlides = bEndJoined && !bEndHeld;
	if (bStartSlides)
	{
		NS = SlideEndAlongNeighbours(LeftHandle, NS, Step);
	}
	if (bEndSlides)
	{
		NE = SlideEndAlongNeighbours(RightHandle, NE, Step);
	}
	// A locked neighbour pins its end while the other one moves, so the wall turns or stretches
	// about it.
	if (bStartHeld)
	{
		NS = DS;
	}
	if (bEndHeld)
	{
		NE = DE;
	}
	// A free end keeps the wall's length when only the other end ran along a neighbour.
	const double OldLength = FVector2D::Distance(DS, DE);
	// With a length of 300, direction (1, 0) and the start slid to (0, 20), the free end goes to
	// (300, 20).
	if (bStartSlides && !bEndSlides && !bEndJoined && !bEndHeld)
	{
		NE = NS + WallDirection * OldLength;
	}
	else if (bEndSlides && !bStartSlides && !bStartJoined && !bStartHeld)
	{
		NS = NE - WallDirection * OldLength;
	}
	// Drops the whole step before a field has changed, so the wall keeps its last valid shape.
	if (FVector2D::Distance(NS, NE) < MinWallLength)
	{
		return;
	}

	const FVector2D Offset = GetAlignmentOffset();
	StartPosition = NS - Offset;
	EndPosition = NE - Offset;
	if (PointsDiffer(NS, DS) || PointsDiffer(NE, DE))
	{
		WallDirection = SafeNormal(NE - NS);
		Angle = float(FMath::RadiansToDegrees(FMath::Atan2(WallDirection.Y, WallDirection.X)));
		SetRenderTransformAngle(Angle);
	}
	// The neighbours' ends are brought to the new points before the joints are worked out from
	// them.
	UpdateConnectedHandles(LeftHandle, NS);
	UpdateConnectedHandles(RightHandle, NE);

	// A set, so a wall that several joints touch is handled once in ProcessAffectedWalls. This
	// wall is added by hand so that it is included even when nothing is joined to it.
	TSet<UGUIWallBase*> Affected;
	Affected.Add(this);
	CalculateJoint(LeftHandle, nullptr, &Affected);
	CalculateJoint(RightHandle, nullptr, &Affected);
	// The neighbours turned or stretched about their far ends: those joints change too.
	for (bool bStart : {true, false})
	{
		if (const UGUIWallHandle* Handle = GetHandle(bStart))
		{
			for (UGUIWallHandle* Joined : Handle->GetValidConnections())
			{
				UGUIWallHandle* Far = Joined->GetFarHandle();
				if (Far && Far->bIsConnected)
				{
					CalculateJoint(Far, nullptr, &Affected);
				}
			}
		}
	}
	ProcessAffectedWalls(Affected);
	SetSlotPosition();
	UpdateWallMeasurements();
}

// --- Copying ---

UGUIWallBase* UGUIWallBase::DuplicateWall()
{
	// Makes a copy that follows the pointer. The next pointer move runs StartDuplicationDrag,
	// which sets up UpdateWallPosition for the later moves and the click and cancel handlers that
	// end the gesture.
	UGUIWallBase* Copy = CreateSiblingWall();
	if (!Copy)
	{
		return nullptr;
	}
	Copy->Init(DrawingField);
	CopyWallShapeTo(Copy);
	Copy->bIsFinished = true;
	Copy->bMovingStart = true;
	Copy->StartPosition = StartPosition + CopyOffset;
	Copy->EndPosition = EndPosition + CopyOffset;
	// The copy's creation is recorded when it is dropped, so a cancelled copy leaves no step behind.
	Copy->bIsFollowingAsCopy = true;
	Copy->CreateWallActor(2);
	if (!Copy->WallActor)
	{
		return nullptr;
	}
	CopyWallMaterials(this, Copy);
	Copy->UpdateWallMeasurements();
	Copy->UpdateDynamicWall();
	// While it follows the pointer, the clicks go to the canvas.
	Copy->SetVisibility(ESlateVisibility::HitTestInvisible);
	if (UGUIDrawingField* Canvas = DrawingField)
	{
		Canvas->PointerMoveList.AddUniqueDynamic(Copy, &UGUIWallBase::StartDuplicationDrag);
	}
	if (WallActor)
	{
		WallActor->HandleSelection();
	}
	return Copy;
}

void UGUIWallBase::StartDuplicationDrag(FVector2D MousePosition)
{
	// Centres the copy on the pointer: with direction (1, 0), length 300 and the pointer at (500,
	// 200) it runs from (350, 200) to (650, 200).
	const FVector2D Half = WallDirection * (Length * 0.5);
	StartPosition = MousePosition - Half;
	EndPosition = MousePosition + Half;
	SetSlotPosition();
	CalculateWallPolygon();
	UpdateWallMeasurements();
	UpdateDynamicWallPosition();
	if (WallActor && !bIsFollowingAsCopy)
	{
		WallActor->RecordUndoSnapshot();
	}
	if (DrawingField)
	{
		// This handler runs for one move and then replaces itself, because later moves go by steps
		// from the previous position. A click can drop the copy only once this has run.
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIWallBase::StartDuplicationDrag);
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIWallBase::UpdateWallPosition);
		DrawingField->ClickList.AddUniqueDynamic(this, &UGUIWallBase::FinishDuplicateWall);
		DrawingField->CancelList.AddUniqueDynamic(this, &UGUIWallBase::CancelDuplicateWall);
	}
}

void UGUIWallBase::FinishDuplicateWall()
{
	if (DrawingField)
	{
		// Both move handlers are removed because either may be bound; removing one that is not
		// bound has no effect.
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIWallBase::UpdateWallPosition);
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIWallBase::StartDuplicationDrag);
		DrawingField->ClickList.RemoveDynamic(this, &UGUIWallBase::FinishDuplicateWall);
		DrawingField->CancelList.RemoveDynamic(this, &UGUIWallBase::CancelDuplicateWall);
		DrawingField->CancelList.RemoveDynamic(this, &UGUIWallBase::DestroyObject);
	}
	UpdateDynamicWallPosition();
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	if (!WallActor)
	{
		return;
	}
	// Builds the mesh at the place of the drop before the copy is recorded below.
	WallActor->UpdateDynamicMesh();
	if (bIsFollowingAsCopy)
	{
		// Cleared before registration, so that from then on the copy counts as an ordinary wall.
		bIsFollowingAsCopy = false;
		// The creation, with the copy where it was dropped, is the copy's one undo step.
		WallActor->RegisterWithController();
	}
	else
	{
		WallActor->RecordUndoSnapshot();
	}
}

void UGUIWallBase::CancelDuplicateWall()
{
	AWallDynamic* Actor = WallActor;
	if (Actor && bIsFollowingAsCopy)
	{
		// Nothing recorded the copy yet: its identity leaves the registry and its actor goes with the widget.
		bIsFollowingAsCopy = false;
		if (Actor->HVPlayerController && !Actor->InstanceUniqueId.IsEmpty())
		{
			Actor->HVPlayerController->UnregisterActor(Actor->InstanceUniqueId);
		}
		if (UWorld* World = Actor->GetWorld())
		{
			// A rebuild still waiting on the timer must not run for an actor that is about to be
			// destroyed.
			World->GetTimerManager().ClearTimer(Actor->RebuildTimerHandle);
		}
		// The links are cut on both sides before either is destroyed, so neither one's teardown
		// can reach the other through them. The local Actor keeps the pointer for the final
		// Destroy.
		Actor->GUIWall = nullptr;
		WallActor = nullptr;
		DestroyObject();
		Actor->Destroy();
		return;
	}
	// A copy that is already recorded, or has no actor, takes the ordinary way out.
	DestroyObject();
}

// --- Split mode and splitting ---

void UGUIWallBase::SetSplitMode(bool bSplit)
{
	// Entering split mode hides the measurements and listens for a cancel. Leaving it reverses
	// both, clears the guide lines, stops following the pointer and informs the listener.
	bIsSplitMode = bSplit;
	SetMeasurementsVisibility(bSplit ? ESlateVisibility::Hidden : ESlateVisibility::Visible);
	if (bSplit)
	{
		if (DrawingField)
		{
			DrawingField->CancelList.AddUniqueDynamic(this, &UGUIWallBase::CancelSplit);
		}
		return;
	}
	if (DrawingField)
	{
		DrawingField->HideGuideLines();
		DrawingField->CancelList.RemoveDynamic(this, &UGUIWallBase::CancelSplit);
	}
	if (WallActor)
	{
		// Runs on a cancel too, so it reports the end of split mode and not that a wall was split.
		WallActor->OnSplitComplete.ExecuteIfBound();
	}
	if (WallPolygon)
	{
		WallPolygon->OnPolygonMouseMove.Unbind();
	}
}

// The form without parameters that the cancel list needs.
void UGUIWallBase::CancelSplit()
{
	SetSplitMode(false);
}

void UGUIWallBase::UpdateSplitPoint(float LocalX)
{
	// The raw position is kept until the pointer next moves over the polygon; CachePosition then
	// takes over and applies the snap to the middle.
	SplitPosition = LocalX;
	if (WallPolygon)
	{
		// The weak binding keeps the lambda from running once this widget is gone.
		WallPolygon->OnPolygonMouseMove.BindWeakLambda(this, [this](float X)
													   { CachePosition(X); });
	}
}

// Stops following the pointer but leaves split mode and the last SplitPosition as they are.
void UGUIWallBase::HideSplitPoint()
{
	if (WallPolygon)
	{
		WallPolygon->OnPolygonMouseMove.Unbind();
	}
	if (DrawingField)
	{
		DrawingField->HideGuideLines();
	}
}

void UGUIWallBase::CachePosition(float Position)
{
	// On a wall 400 long with a reach of 10, a position of 194 becomes 200.
	if (DrawingField && DrawingField->bEnableSnapping && FMath::Abs(Position - Length * 0.5f) < DrawingField->GetSnapThreshold())
	{
		Position = Length * 0.5f;
	}
	SplitPosition = Position;
	if (DrawingField)
	{
		FSnapPoint Snap;
		// X is the distance along the wall from its start, not a canvas coordinate.
		Snap.Position = FVector2D(Position, 0.0);
		Snap.Wall = this;
		Snap.Type = ESnapPointType::SplitPoint;
		DrawingField->UpdateSnapLine(Snap);
	}
}

// Cuts the wall at SplitPosition: this wall keeps the part from its start and a new wall takes the
// rest. Openings past the cut move to the new wall, and the whole change is one undo step, so
// every return after BeginUndoTransaction has to close it.
void UGUIWallBase::SplitWall()
{
	AWallDynamic* Actor = WallActor;
	if (!Actor || !DrawingField)
	{
		return;
	}
	Actor->BeginUndoTransaction();
	// Recorded while the wall still has its full length.
	Actor->RecordUndoSnapshot();

	// With the start at (0, 0), direction (1, 0), a split at 120 and the end at (300, 0), this
	// wall becomes 120 long and the new one 180.
	const FVector2D SplitPoint = StartPosition + WallDirection * SplitPosition;
	// Kept for the new wall, because EndPosition is overwritten with the split point below.
	const FVector2D OldEnd = EndPosition;
	UGUIWallBase* NewWall = CreateSiblingWall();
	if (!NewWall)
	{
		Actor->EndUndoTransaction();
		return;
	}
	NewWall->Init(DrawingField);
	CopyWallShapeTo(NewWall);
	// SplitPoint lies on the centre line while StartAtPosition expects a drawn point, so the
	// offset is added here and left out in SetWallPoints.
	NewWall->StartAtPosition(SplitPoint + NewWall->GetAlignmentOffset());
	NewWall->SetWallPoints(SplitPoint, OldEnd);
	NewWall->bIsFinished = true;
	NewWall->bMovingStart = true;

	EndPosition = SplitPoint;
	UpdateWallMeasurements();

	NewWall->CreateWallActor(1);
	if (!NewWall->WallActor)
	{
		Actor->EndUndoTransaction();
		return;
	}
	NewWall->SetVisibility(GetVisibility());
	CopyWallMaterials(this, NewWall);

	// No end of either half was snapped anywhere; a corner remembered from drawing must not pull them.
	LastSnapPoint = FSnapPoint();
	// Both halves have their final points by now, so the two ends that meet at the cut can be
	// found and joined along with the outer ones.
	ConnectHandlesToNearbyWalls();
	NewWall->ConnectHandlesToNearbyWalls();

	const float Split = SplitPosition;
	for (UGUIPlaceable* Placeable : PlaceablesOf(this))
	{
		const float Distance = Placeable->GetWallPosition();
		// With a split at 120, an opening at 150 goes to the new wall at 30. One exactly at 120
		// stays here.
		if (Distance > Split)
		{
			Placeable->UpdateAttachedWall(NewWall, Distance - Split);
		}
		else
		{
			Placeable->UpdateWallPosition(Distance);
		}
	}

	UpdateDynamicWall();
	NewWall->UpdateDynamicWall();
	if (bIsSplitMode)
	{
		SetSplitMode(false);
	}
	Actor->EndUndoTransaction();
}

// --- Merging ---

void UGUIWallBase::TryMergeNeighborsBeforeDestroy(UGUIWallHandle* MyHandle)
{
	// Joins two walls that continue each other once this one is gone: either both meet it at
	// MyHandle, or one sits at each of its ends. It reads the handles' connections, so it has to
	// run before they are cleared.
	if (!MyHandle)
	{
		return;
	}
	const TArray<UGUIWallHandle*> Joined = MyHandle->GetValidConnections();
	if (Joined.Num() == 2)
	{
		MergeNeighbours(Joined[0], Joined[1], MyHandle);
		return;
	}
	// The middle one of three walls in a line: the walls at its two ends continue each other across it.
	UGUIWallHandle* OtherEnd = MyHandle == LeftHandle ? RightHandle.Get() : (MyHandle == RightHandle ? LeftHandle.Get() : nullptr);
	// A handle that is neither of this wall's ends leaves OtherEnd null and stops here.
	if (Joined.Num() != 1 || !OtherEnd)
	{
		return;
	}
	const TArray<UGUIWallHandle*> Beyond = OtherEnd->GetValidConnections();
	// Only the wall at MyHandle is compared with this one; MergeNeighbours then compares the two
	// neighbours with each other.
	if (Beyond.Num() == 1 && FMath::Abs(FVector2D::DotProduct(WallDirection, Joined[0]->OwningWall->WallDirection)) >= MergeDirectionCos)
	{
		MergeNeighbours(Joined[0], Beyond[0], MyHandle);
	}
}

// Stretches S over P's length and removes P. JS and JP are their handles at the joint. Until the
// checks have passed nothing is changed, so false means both walls are as they were.
bool UGUIWallBase::MergeNeighbours(UGUIWallHandle* JS, UGUIWallHandle* JP, UGUIWallHandle* MyHandle)
{
	UGUIWallBase* S = JS ? JS->OwningWall.Get() : nullptr;
	UGUIWallBase* P = JP ? JP->OwningWall.Get() : nullptr;
	if (IsWallGoing(S) || IsWallGoing(P) || S == P || S == this || P == this || !S->bIsFinished || !P->bIsFinished)
	{
		return false;
	}
	if (FMath::Abs(S->Thickness - P->Thickness) > MergeSizeTolerance || S->AlignmentMode != P->AlignmentMode || FMath::Abs(S->WallHeight - P->WallHeight) > MergeSizeTolerance ||
		FMath::Abs(FVector2D::DotProduct(S->WallDirection, P->WallDirection)) < MergeDirectionCos)
	{
		return false;
	}
	UGUIWallHandle* FS = JS->GetFarHandle();
	UGUIWallHandle* FP = JP->GetFarHandle();
	if (!FS || !FP)
	{
		return false;
	}

	// The merged wall keeps S's orientation and runs from one far end to the other.
	const bool bStartReplaced = FS == S->RightHandle;
	const FVector2D NewStart = bStartReplaced ? FP->GetDrawnPoint() : FS->GetDrawnPoint();
	const FVector2D NewEnd = bStartReplaced ? FS->GetDrawnPoint() : FP->GetDrawnPoint();
	const FVector2D MergedDirection = SafeNormal(NewEnd - NewStart);
	// Opening distances run along the centre line, so the drawn start is brought back to it.
	const FVector2D MergedCentreStart = NewStart - ComputeAlignmentOffset(MergedDirection, S->Thickness, S->AlignmentMode);

	struct FKeptOpening
	{
		// Weak, because an opening may be destroyed between here and the loop that attaches it
		// again.
		TWeakObjectPtr<UGUIPlaceable> Placeable;
		float Distance;
	};
	TArray<FKeptOpening> Kept;
	for (UGUIWallBase* Wall : {S, P})
	{
		for (UGUIPlaceable* Placeable : PlaceablesOf(Wall))
		{
			// Going through the canvas point makes P's orientation irrelevant. On a merged wall
			// starting at (0, 0), an opening 40 from P's start at (100, 0) lands at 140; had P
			// been drawn from (250, 0) backwards, it would land at 210.
			const FVector2D Centre = Wall->StartPosition + Wall->WallDirection * Placeable->GetWallPosition();
			Kept.Add({Placeable, float(FVector2D::DotProduct(Centre - MergedCentreStart, MergedDirection))});
			if (Placeable->PlaceableActor)
			{
				Placeable->PlaceableActor->RecordUndoSnapshot();
			}
			// Detached before P is removed, so that the openings do not go with it.
			Placeable->DetachFromWall();
		}
	}

	if (S->WallActor)
	{
		S->WallActor->RecordUndoSnapshot();
	}
	// Read before P's connections are cleared, since these joints pass to the merged wall.
	const TArray<UGUIWallHandle*> FarJoins = FP->GetValidConnections();
	if (P->LeftHandle)
	{
		P->LeftHandle->RemoveAllConnections();
	}
	if (P->RightHandle)
	{
		P->RightHandle->RemoveAllConnections();
	}
	// S's end at this wall leaves it: this wall is going, and that end moves to P's far end.
	if (MyHandle)
	{
		MyHandle->RemoveAllConnections();
	}
	JS->RemoveAllConnections();

	S->UpdateWallPoints(NewStart, NewEnd);

	// With a controller P goes through the actor's own deletion; otherwise the widget is destroyed
	// directly.
	if (P->WallActor && P->WallActor->HVPlayerController)
	{
		P->WallActor->DeleteObject();
	}
	else
	{
		P->DestroyObject();
	}

	UGUIWallHandle* Replaced = bStartReplaced ? S->LeftHandle.Get() : S->RightHandle.Get();
	if (Replaced)
	{
		for (UGUIWallHandle* Other : FarJoins)
		{
			// Leaves out handles that have gone, those of this wall's end and of P, and the
			// replaced handle itself, which must not be joined to itself.
			if (!IsValid(Other) || Other == MyHandle || Other->OwningWall == P || Other == Replaced)
			{
				continue;
			}
			// Connections are held per handle, so the link has to be made from both sides.
			Replaced->Connect(Other);
			Other->Connect(Replaced);
		}
	}
	// Runs after the far joints are handed over, so that they are part of what it finishes.
	S->FinishWallConnections();

	for (const FKeptOpening& Entry : Kept)
	{
		if (UGUIPlaceable* Placeable = Entry.Placeable.Get(); IsValid(Placeable))
		{
			// The openings go back once S has its final points, because the stored distances are
			// measured from the merged wall's start.
			Placeable->AttachPreviewToWall(S, Entry.Distance);
			Placeable->FinalizeWallPlacement();
		}
	}
	return true;
}
