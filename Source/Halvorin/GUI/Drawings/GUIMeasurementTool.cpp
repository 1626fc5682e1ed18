/*
 * Draws and edits a straight measuring line between two points on the plan canvas. StartPosition
 * and EndPosition are what counts; length, angle, bar width and label are derived from them in
 * UpdateMeasurementVisuals. After Init, a new line runs from StartCreation through HandleDrag to
 * FinishCreation by way of the canvas's delegate lists, and a finished one reuses HandleDrag
 * between its two handle events. bIsDraggingStart tells snapping, dragging and the minimum-length
 * rule which end moves.
 */
#include "GUI/Drawings/GUIMeasurementTool.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Components/Button.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/SizeBox.h"
#include "Core/HVPlayerController.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/MeasurementSaveData.h"

namespace
{
constexpr float MinimumLength = 20.0f;
constexpr int32 MeasurementZOrder = 50;
} // namespace

void UGUIMeasurementTool::NativePreConstruct()
{
	Super::NativePreConstruct();
}

FReply UGUIMeasurementTool::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// Clicks on the bar belong to the canvas below, so a tool can still be used over a measuring line.
	return FReply::Unhandled();
}

// Has to run before StartCreation and ApplySaveData: without a canvas no drawing starts, and
// without a controller a saved id is dropped. OnHandleDragStart tells the ends apart by the
// indices 0 and 1 given here.
void UGUIMeasurementTool::Init(UGUIDrawingField* Canvas, AHVPlayerController* Controller)
{
	DrawingField = Canvas;
	HVPlayerController = Controller;
	if (HandleStart && HandleEnd)
	{
		HandleStart->Init(this, 0);
		HandleEnd->Init(this, 1);
	}
	if (DestroyButton)
	{
		DestroyButton->OnClicked.AddUniqueDynamic(this, &UGUIMeasurementTool::DestroyObject);
	}
}

// Moves Point in place onto the row or column of the end that stays put. With a threshold of 10
// and that end at (0, 0), a pointer at (200, 6) becomes (200, 0), while (200, 10) is left alone
// because the comparison is strict.
void UGUIMeasurementTool::SnapToAxis(FVector2D& Point)
{
	if (!DrawingField || !DrawingField->bEnableSnapping)
	{
		return;
	}
	DrawingField->HideGuideLines();
	const FVector2D Reference = bIsDraggingStart ? EndPosition : StartPosition;
	const float SnapDistance = DrawingField->GetSnapThreshold();
	// The horizontal wins when both apply.
	if (FMath::Abs(float(Point.Y - Reference.Y)) < SnapDistance)
	{
		Point.Y = Reference.Y;
		DrawingField->UpdateAxisLine(Point, true);
	}
	else if (FMath::Abs(float(Point.X - Reference.X)) < SnapDistance)
	{
		Point.X = Reference.X;
		DrawingField->UpdateAxisLine(Point, false);
	}
}

// Does nothing unless the widget is already a child of a canvas panel. The alignment puts the
// middle of the bar's left edge on StartPosition, so a new width leaves the start in place; the
// centre anchors make positions count from the canvas's middle.
void UGUIMeasurementTool::InitCanvasSlot()
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetAlignment(FVector2D(0.0, 0.5));
		CanvasSlot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
		CanvasSlot->SetAutoSize(true);
		CanvasSlot->SetZOrder(MeasurementZOrder);
		CanvasSlot->SetPosition(StartPosition);
	}
}

void UGUIMeasurementTool::SetSlotPosition(FVector2D Position)
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetPosition(Position);
	}
}

void UGUIMeasurementTool::StartCreation()
{
	if (!DrawingField)
	{
		return;
	}
	// Before the first point is set the reference is the plan origin, so the start aligns with the plan's axes.
	FVector2D Point = DrawingField->MousePositionOnCanvas;
	SnapToAxis(Point);
	StartPosition = Point;
	EndPosition = Point;
	InitCanvasSlot();
	bIsDraggingStart = false;
	// While the end follows the pointer, its handle would take the finishing click from the canvas.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIMeasurementTool::HandleDrag);
	DrawingField->ClickList.AddUniqueDynamic(this, &UGUIMeasurementTool::FinishCreation);
	DrawingField->CancelList.AddUniqueDynamic(this, &UGUIMeasurementTool::DestroyObject);
}

void UGUIMeasurementTool::HandleDrag(FVector2D MousePosition)
{
	SnapToAxis(MousePosition);
	if (bIsDraggingStart)
	{
		StartPosition = MousePosition;
		SetSlotPosition(MousePosition);
	}
	else
	{
		EndPosition = MousePosition;
	}
	UpdateMeasurementVisuals();
}

// Lines under the minimum are stretched: from (100, 0) to (112, 0) is 12 long, so Length becomes
// 20 and a moving end goes to (120, 0). Angle stays right because the push follows the same
// direction.
void UGUIMeasurementTool::UpdateMeasurementVisuals()
{
	const FVector2D Delta = EndPosition - StartPosition;
	Length = float(Delta.Size());
	Angle = float(FMath::RadiansToDegrees(FMath::Atan2(Delta.Y, Delta.X)));
	if (Length < MinimumLength)
	{
		Length = MinimumLength;
		const FVector2D Direction = Delta.SizeSquared() > 1e-8 ? Delta.GetSafeNormal() : FVector2D::ZeroVector;
		// The moving end is pushed out along the line.
		if (bIsDraggingStart)
		{
			StartPosition = EndPosition - Direction * MinimumLength;
			SetSlotPosition(StartPosition);
		}
		else
		{
			EndPosition = StartPosition + Direction * MinimumLength;
		}
	}
	SetRenderTransformAngle(Angle);
	if (MainSizeBox)
	{
		MainSizeBox->SetWidthOverride(Length);
	}
	if (Measurement)
	{
		// A line drawn leftwards, with delta (-50, 0), has an angle of 180 degrees and its text is
		// turned. Exactly 90 is turned too, exactly -90 is not.
		Measurement->SetMeasurement(Length);
		// The number never reads upside down.
		Measurement->SetFlipText(Angle < -90.0f || Angle >= 90.0f);
	}
}

void UGUIMeasurementTool::FinishCreation()
{
	if (!DrawingField)
	{
		return;
	}
	DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIMeasurementTool::HandleDrag);
	DrawingField->ClickList.RemoveDynamic(this, &UGUIMeasurementTool::FinishCreation);
	DrawingField->CancelList.RemoveDynamic(this, &UGUIMeasurementTool::DestroyObject);
	DrawingField->HideGuideLines();
	DrawingField->OnToolSelected(nullptr);
	// Only a line whose end never moved is this short: it measured nothing.
	if (Length < MinimumLength)
	{
		DestroyObject();
		return;
	}
	// The bar itself still lets clicks through, but its handles and delete button can take them
	// from now on.
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	GetInstanceUniqueId();
}

void UGUIMeasurementTool::UnbindFromCanvas()
{
	if (!DrawingField)
	{
		return;
	}
	DrawingField->PointerMoveList.RemoveAll(this);
	DrawingField->ClickList.RemoveAll(this);
	DrawingField->CancelList.RemoveDynamic(this, &UGUIMeasurementTool::DestroyObject);
	DrawingField->HideGuideLines();
}

void UGUIMeasurementTool::DestroyObject()
{
	UnbindFromCanvas();
	// No undo step is recorded, so the registry must forget the line, or the next save would write it again.
	if (HVPlayerController && !InstanceUniqueId.IsEmpty() && HVPlayerController->FindActorById(InstanceUniqueId).GetObject() == this)
	{
		// The test above leaves the entry alone when the id is registered to another object.
		HVPlayerController->UnregisterActor(InstanceUniqueId);
	}
	RemoveFromParent();
}

// Asks for a snapshot before anything moves; OnHandleDragEnd asks for a second one, so the pair
// brackets the drag.
void UGUIMeasurementTool::OnHandleDragStart(uint8 HandleIndex)
{
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
	bIsDraggingStart = HandleIndex == 0;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIMeasurementTool::HandleDrag);
	}
}

void UGUIMeasurementTool::OnHandleDragEnd()
{
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIMeasurementTool::HandleDrag);
		DrawingField->HideGuideLines();
	}
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
}

FString UGUIMeasurementTool::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, HVPlayerController);
}

void UGUIMeasurementTool::SetInstanceUniqueId(const FString& NewId)
{
	if (!HVPlayerController)
	{
		return;
	}
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, HVPlayerController);
}

// Length and Angle are left out because ApplySaveData works them out again from the two points.
FInstancedStruct UGUIMeasurementTool::ToSaveData()
{
	FMeasurementSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.StartPosition = StartPosition;
	Record.EndPosition = EndPosition;
	return FInstancedStruct::Make(Record);
}

// A record of another struct type gives null here and leaves the line unchanged.
void UGUIMeasurementTool::ApplySaveData(const FInstancedStruct& SaveData)
{
	const FMeasurementSaveData* Record = SaveData.GetPtr<FMeasurementSaveData>();
	if (!Record)
	{
		return;
	}
	SetInstanceUniqueId(Record->InstanceUniqueId);
	StartPosition = Record->StartPosition;
	EndPosition = Record->EndPosition;
	InitCanvasSlot();
	UpdateMeasurementVisuals();
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
}
