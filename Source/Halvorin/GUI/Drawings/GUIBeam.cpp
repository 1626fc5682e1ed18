/*
 * Draws one beam or column on the plan and keeps its world actor in step with it. Init sets the
 * starting extents and StartCreation hooks the first handlers to the field's click, move and
 * cancel lists; which handlers are bound decides what a click or a move means. FinishCreate takes
 * them off again and spawns the actor. After that, moves pass through MoveTo and size changes
 * through RefreshSize, while UpdateFromActorTransform takes in what happened to the actor
 * elsewhere. CenterPosition, Length, Width and Angle are shared by all these paths, so code that
 * moves the element must update the centre as well.
 */
#include "GUI/Drawings/GUIBeam.h"

#include "Actors/BeamDynamic.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/NativeWidgetHost.h"
#include "Components/SizeBox.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIAxisLine.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUISnapLine.h"
#include "GUI/Slate/CustomPolygon.h"
#include "TimerManager.h"

namespace
{
/** Sign of the change along the element's own X and Y axes for each handle index. */
constexpr int32 HandleSigns[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
} // namespace

// The order must match the rows of HandleSigns, because InitHandles hands out the array position
// as the index. Position 2 is the top right handle, for example, and its row {1, -1} means right
// and up.
TArray<UGUIBaseHandle*> UGUIBeam::GetHandles() const
{
	return {TopLeftHandle, TopHandle, TopRightHandle, LeftHandle, RightHandle, BottomLeftHandle, BottomHandle, BottomRightHandle};
}

// Prefers the controller's world and falls back to the widget's own when there is no field or
// controller.
UWorld* UGUIBeam::GetBeamWorld() const
{
	if (DrawingField && DrawingField->HVPlayerController)
	{
		return DrawingField->HVPlayerController->GetWorld();
	}
	return GetWorld();
}

void UGUIBeam::Init(UGUIDrawingField* Canvas, EBeamType Type)
{
	DrawingField = Canvas;
	BeamType = Type;
	// The slot exists only once the widget is on the canvas, so it must be added before Init.
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		// Alignment and anchors at one half make the slot position the element's centre, measured
		// from the middle of the canvas. ScreenToCanvas uses the same origin, so pointer positions
		// can be written to the slot unchanged.
		CanvasSlot->SetAlignment(FVector2D(0.5, 0.5));
		CanvasSlot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
		CanvasSlot->SetAutoSize(true);
		CanvasSlot->SetZOrder(3);
		if (Canvas)
		{
			CanvasSlot->SetPosition(Canvas->MousePositionOnCanvas);
		}
	}
	if (Canvas)
	{
		CenterPosition = Canvas->MousePositionOnCanvas;
	}
	if (Type == EBeamType::Column)
	{
		Length = 40.0f;
		Width = 40.0f;
		Height = 280.0f;
	}
	else
	{
		// A beam has no length until its second end is dragged out, so it stays collapsed until
		// StartBeamCreation shows it. A column has its full size at once and is visible from the
		// start.
		Length = 0.0f;
		Width = 20.0f;
		Height = 40.0f;
		Elevation = 260.0f;
		SetVisibility(ESlateVisibility::Collapsed);
	}
	// The polygon comes first, because InitHandles calls SetSelected, which colours it.
	InitBeamPolygon();
	InitHandles();
	RefreshSize();
}

void UGUIBeam::InitBeamPolygon()
{
	if (!SlateContainer)
	{
		return;
	}
	BeamPolygon = SNew(SCustomPolygon).PolygonColor(FLinearColor(0, 0, 0, 1)).FillColor(NormalColor).LineThickness(1.0f).bIsClosed(true);
	SlateContainer->SetContent(BeamPolygon.ToSharedRef());
	// The weak bindings do not keep this widget alive, and the callbacks are skipped once it is
	// gone.
	BeamPolygon->OnPolygonClicked.BindWeakLambda(this, [this]()
												 { LeftMouseButtonDown(); });
	BeamPolygon->OnPolygonHovered.BindWeakLambda(this, [this](float LocalX)
												 { MouseEnter(LocalX); });
	BeamPolygon->OnPolygonUnhovered.BindWeakLambda(this, [this]()
												   { MouseLeave(); });
	BuildBeamOutline();
}

void UGUIBeam::InitHandles()
{
	const TArray<UGUIBaseHandle*> Handles = GetHandles();
	for (int32 Index = 0; Index < Handles.Num(); ++Index)
	{
		if (Handles[Index])
		{
			Handles[Index]->Init(TScriptInterface<IGUIHandleOwner>(this), static_cast<uint8>(Index));
		}
	}
	SetSelected(false);
	UpdateHandleSizes();
}

// A column follows the pointer at once and needs one click. A beam waits for the click that fixes
// its first end, so it has no move handler yet.
void UGUIBeam::StartCreation()
{
	if (!DrawingField)
	{
		return;
	}
	if (BeamType == EBeamType::Column)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIBeam::UpdateCenterPosition);
		DrawingField->ClickList.AddUniqueDynamic(this, &UGUIBeam::FinishCreate);
	}
	else
	{
		DrawingField->ClickList.AddUniqueDynamic(this, &UGUIBeam::StartBeamCreation);
	}
	DrawingField->CancelList.AddUniqueDynamic(this, &UGUIBeam::CancelCreate);
}

void UGUIBeam::StartBeamCreation()
{
	if (!DrawingField)
	{
		return;
	}
	FVector2D Point = DrawingField->MousePositionOnCanvas;
	// With the point as its own reference the axis lock cannot shift it; only a nearby wall can.
	DrawingField->FindSnapPoint(Point, Point);
	CenterPosition = Point;
	MoveTo(CenterPosition);
	SetVisibility(ESlateVisibility::HitTestInvisible);
	DrawingField->ClickList.RemoveDynamic(this, &UGUIBeam::StartBeamCreation);
	// The click being handled does not finish the beam as well, since Unreal broadcasts a dynamic
	// delegate over a copy of its list. FinishCreate first runs on the next click.
	DrawingField->ClickList.AddUniqueDynamic(this, &UGUIBeam::FinishCreate);
	DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIBeam::OnBeamEndDragged);
}

void UGUIBeam::OnBeamEndDragged(FVector2D MousePosition)
{
	if (!DrawingField)
	{
		return;
	}
	FVector2D Point = MousePosition;
	DrawingField->FindSnapPoint(Point, CenterPosition);
	const double Radians = FMath::DegreesToRadians(static_cast<double>(Angle));
	// The fixed end is not stored but worked out from the centre, angle and length of the last
	// move. With an end at (0, 0), a move to (100, 0) gives centre (50, 0); on the next move, (50,
	// 0) minus half of 100 along angle 0 gives (0, 0) again. Centre, angle and length must
	// therefore change together.
	const FVector2D Start = CenterPosition - FVector2D(FMath::Cos(Radians), FMath::Sin(Radians)) * (Length / 2.0);
	const FVector2D Delta = Point - Start;
	const double Distance = Delta.Size();
	// The first click fixes one end; an end closer than the minimum would give the beam no sound direction.
	if (Distance < MinExtent)
	{
		return;
	}
	Angle = static_cast<float>(FMath::RadiansToDegrees(FMath::Atan2(Delta.Y, Delta.X)));
	SetBeamSize(static_cast<float>(Distance), Width);
	const FVector2D NewCenter = Start + Delta / 2.0;
	MoveTo(NewCenter);
	SetRenderTransformAngle(Angle);
	CenterPosition = NewCenter;
}

void UGUIBeam::FinishCreate()
{
	if (!DrawingField)
	{
		return;
	}
	// Must come before OnToolSelected, whose SetMode broadcasts the cancel list: with CancelCreate
	// still bound, finishing would remove the widget.
	UnbindFromCanvas();
	DrawingField->OnToolSelected(nullptr);
	UWorld* World = GetBeamWorld();
	if (!World)
	{
		return;
	}
	BeamActor = World->SpawnActor<ABeamDynamic>();
	if (!BeamActor)
	{
		return;
	}
	BeamActor->SetGUIBeam(this);
	CollapseGuides();
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	// Earlier calls had no actor to receive the footprint, so it is sent now, before
	// UpdateDynamicBeam builds the mesh.
	BuildBeamOutline();
	UpdateDynamicBeam();
	if (!bSkipCreateUndo)
	{
		BeamActor->RegisterWithController();
	}
}

void UGUIBeam::CancelCreate()
{
	UnbindFromCanvas();
	CollapseGuides();
	// A copy owns its actor from the start; a cancelled copy leaves neither the actor nor an undo step behind.
	if (ABeamDynamic* Actor = BeamActor)
	{
		// The links are cut on both sides before Destroy, so neither object reaches the other
		// through them during the teardown.
		BeamActor = nullptr;
		Actor->GUIBeam = nullptr;
		if (Actor->HVPlayerController)
		{
			Actor->HVPlayerController->UnregisterActor(Actor->InstanceUniqueId);
		}
		if (UWorld* World = Actor->GetWorld())
		{
			World->GetTimerManager().ClearTimer(Actor->RebuildTimerHandle);
		}
		Actor->Destroy();
	}
	RemoveFromParent();
}

void UGUIBeam::UnbindFromCanvas()
{
	if (!DrawingField)
	{
		return;
	}
	// RemoveAll drops whatever this widget has bound, so the method works at any stage of drawing
	// or copying.
	DrawingField->PointerMoveList.RemoveAll(this);
	DrawingField->ClickList.RemoveAll(this);
	DrawingField->CancelList.RemoveAll(this);
}

void UGUIBeam::CollapseGuides()
{
	if (!DrawingField)
	{
		return;
	}
	if (DrawingField->SnapLine)
	{
		DrawingField->SnapLine->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (DrawingField->AxisLine)
	{
		DrawingField->AxisLine->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUIBeam::UpdateDynamicBeam()
{
	if (!BeamActor)
	{
		return;
	}
	// Plan units map one to one to world X and Y. The location is set directly, not through
	// SetObjectLocation as MoveTo does for a finished element.
	BeamActor->SetActorLocation(FVector(CenterPosition.X, CenterPosition.Y, Elevation));
	BeamActor->SetActorRotation(FRotator(0.0, Angle, 0.0));
	BeamActor->UpdateMesh();
}

void UGUIBeam::SetSlotPosition(const FVector2D& Position)
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetPosition(Position);
	}
}

// With a finished actor the slot is not touched here; it follows when the actor reports its
// transform to UpdateFromActorTransform. CenterPosition is left to the caller in every case.
void UGUIBeam::MoveTo(const FVector2D& Position)
{
	if (BeamActor && bIsCopying)
	{
		// A copy being placed is no undoable object yet: it moves without snapshots.
		BeamActor->SetActorLocation(FVector(Position.X, Position.Y, Elevation));
		SetSlotPosition(Position);
	}
	else if (BeamActor)
	{
		BeamActor->SetObjectLocation(FVector(Position.X, Position.Y, Elevation));
	}
	else
	{
		SetSlotPosition(Position);
	}
}

void UGUIBeam::UpdateCenterPosition(FVector2D MousePosition)
{
	if (!DrawingField)
	{
		return;
	}
	// Adding the pointer's step, instead of jumping to the pointer, keeps the grabbed spot under
	// it. A centre at (100, 50) grabbed at (103, 50) and dragged to (110, 52) ends at (107, 52).
	CenterPosition += MousePosition - DrawingField->GetPreviousMousePosition();
	MoveTo(CenterPosition);
}

bool UGUIBeam::IsGizmoUnderPointer() const
{
	return DrawingField && DrawingField->HVPlayerController && DrawingField->HVPlayerController->bIsGizmoInteracting;
}

FReply UGUIBeam::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (IsGizmoUnderPointer() || InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	if (!BeamActor || BeamActor->LockEnabled())
	{
		// Without an actor, or with a locked one, the press stops here and no drag can begin.
		return FReply::Handled();
	}
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIBeam::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	UDragDropOperation* Operation = NewObject<UDragDropOperation>(this);
	// The drag's end is learned from the cancel event. Until then the field's NativeOnDragOver
	// feeds the move list, which drives UpdateCenterPosition.
	Operation->OnDragCancelled.AddDynamic(this, &UGUIBeam::DragEnd);
	OutOperation = Operation;
	if (BeamActor)
	{
		BeamActor->MarkForReplication(true);
	}
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIBeam::UpdateCenterPosition);
	}
}

void UGUIBeam::DragEnd(UDragDropOperation* Operation)
{
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIBeam::UpdateCenterPosition);
	}
	if (Operation)
	{
		Operation->OnDragCancelled.RemoveAll(this);
	}
	if (BeamActor)
	{
		BeamActor->MarkForReplication(false);
	}
}

void UGUIBeam::OnHandleDragStart(uint8 HandleIndex)
{
	bIsHandleDragging = true;
	ActiveHandleIndex = HandleIndex;
	// The size changes before the centre moves; without a snapshot first, undo would keep the first move's size.
	if (BeamActor)
	{
		BeamActor->RecordUndoSnapshot();
	}
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIBeam::OnHandleDragged);
	}
}

void UGUIBeam::OnHandleDragged(FVector2D MousePosition)
{
	if (!bIsHandleDragging || !DrawingField)
	{
		return;
	}
	FVector2D Point = MousePosition;
	const double Radians = FMath::DegreesToRadians(static_cast<double>(Angle));
	const double C = FMath::Cos(Radians);
	const double S = FMath::Sin(Radians);
	// A side handle moves along its own axis through the centre only.
	if (ActiveHandleIndex == 3 || ActiveHandleIndex == 4 || ActiveHandleIndex == 1 || ActiveHandleIndex == 6)
	{
		const bool bAlongX = ActiveHandleIndex == 3 || ActiveHandleIndex == 4;
		const FVector2D Axis = bAlongX ? FVector2D(C, S) : FVector2D(-S, C);
		// Projects the pointer onto the handle's axis. At angle 0, handle 4 with centre (0, 0) and
		// pointer (80, 15) gives (80, 0). Snapping may move the point off the axis again, but
		// ApplyHandleResize ignores the direction whose sign is 0.
		Point = CenterPosition + Axis * FVector2D::DotProduct(Point - CenterPosition, Axis);
	}
	DrawingField->FindSnapPoint(Point, CenterPosition);
	ApplyHandleResize(Point);
}

// Moves the dragged edge to the point while the opposite edge stays put. With Length 100, handle 4
// and a local X of 70, the new length is 50 + 70 = 120 and the centre shifts by 10, so the edges
// go from -50 and 50 to -50 and 70.
void UGUIBeam::ApplyHandleResize(FVector2D Point)
{
	// Only indices 0 to 7 have a row in HandleSigns.
	if (ActiveHandleIndex >= 8)
	{
		return;
	}
	const double Radians = FMath::DegreesToRadians(static_cast<double>(Angle));
	const double C = FMath::Cos(Radians);
	const double S = FMath::Sin(Radians);
	const FVector2D Offset = Point - CenterPosition;
	// Turns the offset back by Angle, so that length and width can be treated separately.
	const double LocalX = C * Offset.X + S * Offset.Y;
	const double LocalY = -S * Offset.X + C * Offset.Y;
	const int32 SignX = HandleSigns[ActiveHandleIndex][0];
	const int32 SignY = HandleSigns[ActiveHandleIndex][1];

	double NewLength = Length;
	double ShiftX = 0.0;
	if (SignX != 0)
	{
		const double Candidate = Length / 2.0 + SignX * LocalX;
		// A candidate that is too short leaves this axis as it was; with a corner handle the other
		// axis can still change.
		if (Candidate >= MinExtent)
		{
			NewLength = Candidate;
			ShiftX = (Candidate - Length) / 2.0 * SignX;
		}
	}
	double NewWidth = Width;
	double ShiftY = 0.0;
	if (SignY != 0)
	{
		const double Candidate = Width / 2.0 + SignY * LocalY;
		if (Candidate >= MinExtent)
		{
			NewWidth = Candidate;
			ShiftY = (Candidate - Width) / 2.0 * SignY;
		}
	}
	// Nothing changed, so the mesh is not rebuilt and the actor is not moved.
	if (FMath::Abs(NewLength - Length) <= 1e-8 && FMath::Abs(NewWidth - Width) <= 1e-8)
	{
		return;
	}
	Length = static_cast<float>(NewLength);
	Width = static_cast<float>(NewWidth);
	RefreshSize();
	// The shift was found along the element's own axes and is turned by Angle into plan axes.
	const FVector2D NewCenter = CenterPosition + FVector2D(C * ShiftX - S * ShiftY, S * ShiftX + C * ShiftY);
	MoveTo(NewCenter);
	CenterPosition = NewCenter;
}

void UGUIBeam::OnHandleDragEnd()
{
	bIsHandleDragging = false;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIBeam::OnHandleDragged);
	}
	CollapseGuides();
	UpdateDynamicBeam();
}

float UGUIBeam::ComputeHandleSize() const
{
	// A tenth of the shorter side within the limits: a 40 by 40 column gets 4, a beam 20 wide gets
	// 2, and from 120 upwards the size stays at 12.
	return FMath::Clamp(FMath::Min(Length, Width) * HandleSizeFactor, MinHandleSize, MaxHandleSize);
}

void UGUIBeam::UpdateHandleSizes()
{
	const float Size = ComputeHandleSize();
	for (UGUIBaseHandle* Handle : GetHandles())
	{
		if (Handle)
		{
			Handle->SetHandleSize(Size);
		}
	}
}

// Writes the same rectangle in two frames: the polygon starts at the widget's top left corner,
// while the actor's footprint is centred on its origin.
void UGUIBeam::BuildBeamOutline()
{
	if (BeamPolygon)
	{
		BeamPolygon->SetVertices({FVector2D(0, 0), FVector2D(Length, 0), FVector2D(Length, Width), FVector2D(0, Width)});
	}
	if (BeamActor)
	{
		const double HalfL = Length / 2.0;
		const double HalfW = Width / 2.0;
		BeamActor->FootprintVertices = {FVector2D(HalfL, HalfW), FVector2D(-HalfL, HalfW), FVector2D(-HalfL, -HalfW), FVector2D(HalfL, -HalfW)};
	}
}

void UGUIBeam::RefreshSize()
{
	if (MainBeamSizeBox)
	{
		MainBeamSizeBox->SetWidthOverride(Length);
		MainBeamSizeBox->SetHeightOverride(Width);
	}
	// The footprint must be renewed before UpdateMesh, or the mesh would be built from the old
	// extents.
	BuildBeamOutline();
	if (BeamActor)
	{
		BeamActor->BeamType = BeamType;
		BeamActor->UpdateMesh();
	}
	UpdateHandleSizes();
}

void UGUIBeam::SetBeamProperties(EBeamType Type, float InLength, float InWidth, float InHeight)
{
	BeamType = Type;
	Length = InLength;
	Width = InWidth;
	Height = InHeight;
	RefreshSize();
}

void UGUIBeam::SetBeamSize(float InLength, float InWidth)
{
	Length = InLength;
	Width = InWidth;
	RefreshSize();
}

void UGUIBeam::SetSelected(bool bSelected)
{
	bIsSelected = bSelected;
	if (BeamPolygon)
	{
		BeamPolygon->SetFillColor(bSelected ? SelectedColor : NormalColor);
		// Also clears a hover colour left on the outline.
		BeamPolygon->SetPolygonColor(FLinearColor(0, 0, 0, 1));
	}
	for (UGUIBaseHandle* Handle : GetHandles())
	{
		if (Handle)
		{
			Handle->SetSelected(bSelected);
		}
	}
}

void UGUIBeam::MouseEnter(float MousePosition)
{
	if (BeamPolygon)
	{
		BeamPolygon->SetPolygonColor(bIsSelected ? FLinearColor(0, 0, 0, 1) : HoveredLineColor);
	}
}

void UGUIBeam::MouseLeave()
{
	if (BeamPolygon)
	{
		BeamPolygon->SetPolygonColor(FLinearColor(0, 0, 0, 1));
	}
}

void UGUIBeam::LeftMouseButtonDown()
{
	// While the element is being drawn it has no actor, so there is nothing to select.
	if (!IsGizmoUnderPointer() && BeamActor)
	{
		BeamActor->HandleSelection();
	}
}

void UGUIBeam::SetBeamHidden(bool bHidden)
{
	// SelfHitTestInvisible leaves the polygon and the handles open to the pointer while the widget
	// itself takes none.
	SetVisibility(bHidden ? ESlateVisibility::Collapsed : ESlateVisibility::SelfHitTestInvisible);
}

void UGUIBeam::UpdateFromActorTransform(FVector Location, FRotator Rotation)
{
	// Writes the slot directly; MoveTo would send the position back to the actor it came from.
	SetSlotPosition(FVector2D(Location.X, Location.Y));
	Elevation = static_cast<float>(Location.Z);
	CenterPosition = FVector2D(Location.X, Location.Y);
	Angle = static_cast<float>(Rotation.Yaw);
	SetRenderTransformAngle(Angle);
}

void UGUIBeam::DuplicateBeam()
{
	UWorld* World = GetBeamWorld();
	if (!DrawingField || !World || !DrawingField->DrawingCanvas)
	{
		return;
	}
	UGUIBeam* Copy = DrawingField->HVPlayerController ? CreateWidget<UGUIBeam>(DrawingField->HVPlayerController.Get(), GetClass()) : CreateWidget<UGUIBeam>(DrawingField.Get(), GetClass());
	if (!Copy || !DrawingField->AddWidgetToCanvas(Copy))
	{
		return;
	}
	// Init resets the extents and, for a beam, the elevation to the defaults of the type, so the
	// values of the source are copied after it.
	Copy->Init(DrawingField, BeamType);
	Copy->Height = Height;
	Copy->SetBeamSize(Length, Width);
	Copy->SetRenderTransformAngle(Angle);
	Copy->CenterPosition = DrawingField->GetPreviousMousePosition();
	Copy->SetSlotPosition(Copy->CenterPosition);
	Copy->Elevation = Elevation;
	Copy->Angle = Angle;
	// Set before FinishCreate, which would otherwise register the copy before it is placed.
	Copy->bSkipCreateUndo = true;
	Copy->FinishCreate();
	// FinishCreate has just opened the copy to the pointer; this closes it again, so that the copy
	// under the pointer does not take the click that places it.
	Copy->SetVisibility(ESlateVisibility::HitTestInvisible);
	if (!Copy->BeamActor)
	{
		Copy->RemoveFromParent();
		return;
	}
	// Set before MoveTo, so that the move goes straight to the actor and the slot.
	Copy->bIsCopying = true;
	Copy->BeamActor->SetActorRotation(FRotator(0.0, Angle, 0.0));
	Copy->MoveTo(Copy->CenterPosition);
	if (BeamActor)
	{
		Copy->BeamActor->CopyMaterialsFromComponents({BeamActor->DynamicMeshComponent.Get(), BeamActor->SweepMoldingMeshComponent.Get()}, {Copy->BeamActor->DynamicMeshComponent.Get(), Copy->BeamActor->SweepMoldingMeshComponent.Get()}, BeamActor->MeshToMaterialIndexTextureMap);
	}
	// Bound last, because FinishCreate takes all of the widget's handlers off the lists.
	DrawingField->PointerMoveList.AddUniqueDynamic(Copy, &UGUIBeam::StartDuplicationDrag);
	DrawingField->ClickList.AddUniqueDynamic(Copy, &UGUIBeam::FinishDuplicateBeam);
	DrawingField->CancelList.AddUniqueDynamic(Copy, &UGUIBeam::CancelCreate);
}

void UGUIBeam::StartDuplicationDrag(FVector2D MousePosition)
{
	if (!DrawingField)
	{
		return;
	}
	// The first move puts the centre on the pointer. From then on UpdateCenterPosition adds steps,
	// which alone would keep any starting offset.
	CenterPosition = MousePosition;
	MoveTo(CenterPosition);
	DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIBeam::StartDuplicationDrag);
	DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIBeam::UpdateCenterPosition);
}

void UGUIBeam::FinishDuplicateBeam()
{
	if (!DrawingField)
	{
		return;
	}
	UnbindFromCanvas();
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	// From here on MoveTo uses SetObjectLocation, as for any finished element.
	bIsCopying = false;
	UpdateDynamicBeam();
	// The copy becomes one creation step only once it is placed, so that a cancelled copy leaves no step.
	if (BeamActor)
	{
		BeamActor->RegisterWithController();
	}
}

void UGUIBeam::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Drops this widget's reference, so the Slate polygon can be freed; the null checks elsewhere
	// then skip it.
	BeamPolygon.Reset();
}
