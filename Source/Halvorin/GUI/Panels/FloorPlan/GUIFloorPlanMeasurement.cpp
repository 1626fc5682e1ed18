/*
 * Draws a line between two clicked points and turns the length typed for it into a rescale of the
 * owning image. The field's click list drives the stages: Init subscribes the first click,
 * StartCreateMeasurement swaps in the second, and FinishCreateMeasurement leaves the line to its
 * label and handles. Creation and handle drags share HandleDrag, where bIsDraggingStart tells
 * which end moves, and every move ends in UpdateMeasurementVisuals. DestroyObject drops all
 * subscriptions before the widget goes.
 */
#include "GUI/Panels/FloorPlan/GUIFloorPlanMeasurement.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/EditableTextBox.h"
#include "Components/NativeWidgetHost.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "Components/SizeBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Panels/FloorPlan/GUIFloorPlanImage.h"
#include "GUI/Slate/CustomPolygon.h"
#include "InputCoreTypes.h"
#include "Utils/HVUtils.h"

namespace
{
constexpr int32 ScaleLineZOrder = 10;
} // namespace

// Meant for one call per widget: the delegates are added uniquely, but a second call would put
// another bar into the overlay.
void UGUIFloorPlanMeasurement::Init(UGUIDrawingField* Canvas, UGUIFloorPlanImage* Image)
{
	DrawingField = Canvas;
	OwningFloorPlan = Image;
	if (Measurement && Measurement->MeasurementText)
	{
		Measurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::ApplyScale);
	}
	if (HandleStart)
	{
		// Index 0 stands for the start, which OnHandleDragStart relies on.
		HandleStart->Init(this, 0);
	}
	if (HandleEnd)
	{
		HandleEnd->Init(this, 1);
	}
	if (WallSlateContainer)
	{
		UNativeWidgetHost* Host = NewObject<UNativeWidgetHost>(this);
		BarPolygon = SNew(SCustomPolygon).PolygonColor(FLinearColor(0, 0, 0, 1)).FillColor(FLinearColor(FColor(208, 3, 32))).LineThickness(1.0f).bIsClosed(true);
		Host->SetContent(BarPolygon.ToSharedRef());
		if (UOverlaySlot* OverlaySlot = WallSlateContainer->AddChildToOverlay(Host))
		{
			OverlaySlot->SetHorizontalAlignment(HAlign_Fill);
			OverlaySlot->SetVerticalAlignment(VAlign_Fill);
		}
	}
	if (DrawingField)
	{
		// While something is bound here, the underlay image lets left presses through to the
		// canvas, so the line can be started on top of it.
		DrawingField->ClickList.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::StartCreateMeasurement);
		DrawingField->CancelList.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::DestroyObject);
	}
}

void UGUIFloorPlanMeasurement::StartCreateMeasurement()
{
	if (!DrawingField)
	{
		return;
	}
	FVector2D Point = DrawingField->MousePositionOnCanvas;
	// The end that follows the pointer would take the finishing click from the canvas.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	// The start stays at this first click, and the pointer moves that follow carry the end.
	bIsDraggingStart = false;
	SnapToAxis(Point);
	StartPosition = Point;
	EndPosition = Point;
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		// Makes the slot position the middle of the widget's left edge, which is where the line
		// starts.
		CanvasSlot->SetAlignment(FVector2D(0.0, 0.5));
		CanvasSlot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
		CanvasSlot->SetAutoSize(true);
		CanvasSlot->SetZOrder(ScaleLineZOrder);
		CanvasSlot->SetPosition(StartPosition);
	}
	UpdateMeasurementVisuals();
	DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::HandleDrag);
	// The handlers are swapped so that the next click finishes this line instead of starting it
	// again.
	DrawingField->ClickList.RemoveDynamic(this, &UGUIFloorPlanMeasurement::StartCreateMeasurement);
	DrawingField->ClickList.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::FinishCreateMeasurement);
}

void UGUIFloorPlanMeasurement::HandleDrag(FVector2D MousePosition)
{
	// Snapping alters only the local copy of the pointer position.
	SnapToAxis(MousePosition);
	if (bIsDraggingStart)
	{
		StartPosition = MousePosition;
		// The slot sits at the start, so it has to move along; moving the end changes just the
		// length and angle.
		SetSlotPosition(StartPosition);
	}
	else
	{
		EndPosition = MousePosition;
	}
	UpdateMeasurementVisuals();
}

void UGUIFloorPlanMeasurement::SnapToAxis(FVector2D& Point)
{
	if (!DrawingField || !DrawingField->bEnableSnapping)
	{
		return;
	}
	// Clears the guide of the previous move, which would otherwise stay when the pointer leaves
	// the snap range.
	DrawingField->HideGuideLines();
	const FVector2D Reference = bIsDraggingStart ? EndPosition : StartPosition;
	const double SnapDistance = DrawingField->GetSnapThreshold();
	// The horizontal wins when both apply.
	if (FMath::Abs(Point.Y - Reference.Y) < SnapDistance)
	{
		// With the fixed end at (100, 100) and a threshold of 10, a pointer at (180, 106) becomes
		// (180, 100). A distance equal to the threshold does not snap.
		Point.Y = Reference.Y;
		DrawingField->UpdateAxisLine(Point, true);
	}
	else if (FMath::Abs(Point.X - Reference.X) < SnapDistance)
	{
		Point.X = Reference.X;
		DrawingField->UpdateAxisLine(Point, false);
	}
}

void UGUIFloorPlanMeasurement::UpdateMeasurementVisuals()
{
	const FVector2D Delta = EndPosition - StartPosition;
	Length = float(Delta.Size());
	// From (0, 0) to (30, 40) the length is 50 and the angle about 53.1 degrees; Y grows downwards
	// on the canvas, so positive angles turn clockwise.
	Angle = float(FMath::RadiansToDegrees(FMath::Atan2(Delta.Y, Delta.X)));
	SetRenderTransformAngle(Angle);
	if (BarPolygon)
	{
		// The bar is laid out flat along the local X axis, and the widget's render angle gives it
		// its direction.
		BarPolygon->SetVertices({FVector2D(0, 0), FVector2D(Length, 0), FVector2D(Length, BarThickness), FVector2D(0, BarThickness)});
	}
	if (Measurement)
	{
		// The number never reads upside down.
		Measurement->SetFlipText(Angle < -90.0f || Angle >= 90.0f);
		Measurement->SetMeasurement(Length);
	}
	if (MainSizeBox)
	{
		MainSizeBox->SetWidthOverride(Length);
	}
}

void UGUIFloorPlanMeasurement::FinishCreateMeasurement()
{
	if (!DrawingField)
	{
		return;
	}
	DrawingField->ClickList.RemoveAll(this);
	DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIFloorPlanMeasurement::HandleDrag);
	// A finished line no longer reacts to the canvas's cancel, which up to now would have removed
	// it.
	DrawingField->CancelList.RemoveDynamic(this, &UGUIFloorPlanMeasurement::DestroyObject);
	DrawingField->HideGuideLines();
	// The label and handles take the mouse again, while the widget's own empty area still lets it
	// through.
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
}

void UGUIFloorPlanMeasurement::OnHandleDragStart(uint8 HandleIndex)
{
	bIsDraggingStart = HandleIndex == 0;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::HandleDrag);
	}
}

void UGUIFloorPlanMeasurement::OnHandleDragEnd()
{
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIFloorPlanMeasurement::HandleDrag);
		DrawingField->HideGuideLines();
	}
}

FReply UGUIFloorPlanMeasurement::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	// A plain click moves nothing; the drag begins once the pointer has travelled far enough with
	// the button held.
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIFloorPlanMeasurement::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	UDragDropOperation* Operation = NewObject<UDragDropOperation>(this);
	Operation->OnDragCancelled.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::MeasurementDragEnd);
	OutOperation = Operation;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIFloorPlanMeasurement::UpdateMeasurementPosition);
	}
}

void UGUIFloorPlanMeasurement::UpdateMeasurementPosition(FVector2D MousePosition)
{
	if (!DrawingField)
	{
		return;
	}
	// Works on steps between pointer moves, so no grab offset is needed. A step from (50, 50) to
	// (55, 48) shifts both ends by (5, -2), which leaves length and angle unchanged.
	const FVector2D Delta = MousePosition - DrawingField->GetPreviousMousePosition();
	StartPosition += Delta;
	EndPosition += Delta;
	SetSlotPosition(StartPosition);
	UpdateMeasurementVisuals();
}

void UGUIFloorPlanMeasurement::MeasurementDragEnd(UDragDropOperation* Operation)
{
	if (Operation)
	{
		Operation->OnDragCancelled.RemoveDynamic(this, &UGUIFloorPlanMeasurement::MeasurementDragEnd);
	}
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIFloorPlanMeasurement::UpdateMeasurementPosition);
	}
}

float UGUIFloorPlanMeasurement::ReadTypedLength(const FText& Text)
{
	// A decimal comma (Turkish) reads as a point; the number is taken from the start of the text.
	FString Typed = Text.ToString().TrimStartAndEnd();
	// "2,5 m" reads as 2.5. A comma is never a thousands separator, so "1,250" reads as 1.25, and
	// text that does not start with a number gives 0.
	Typed.ReplaceInline(TEXT(","), TEXT("."));
	const float Value = Typed.IsEmpty() ? 0.0f : FCString::Atof(*Typed);
	return FMath::IsFinite(Value) ? HVUtils::ConvertDisplayUnitToCm(Value) : 0.0f;
}

void UGUIFloorPlanMeasurement::ApplyScale(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Other commits, such as a cleared box, leave the line in place for another try.
	if (CommitMethod != ETextCommit::OnEnter && CommitMethod != ETextCommit::OnUserMovedFocus)
	{
		return;
	}
	const float RealLength = ReadTypedLength(Text);
	// Tested again here because the value has been through the unit conversion since it was
	// parsed.
	if (OwningFloorPlan && Length > 0.0f && RealLength > 0.0f && FMath::IsFinite(RealLength))
	{
		// The underlay cancels the scale line, which removes this widget.
		OwningFloorPlan->ApplyScaleFactor(Length, RealLength);
		// The flag shows whether the cancel has already come through DestroyObject; if not, the
		// line is removed here.
		if (!bIsBeingDestroyed)
		{
			DestroyObject();
		}
		return;
	}
	DestroyObject();
}

void UGUIFloorPlanMeasurement::DestroyObject()
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	// Set before anything else, because cancelling the measurement below can lead back into this
	// method.
	bIsBeingDestroyed = true;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveAll(this);
		DrawingField->ClickList.RemoveAll(this);
		DrawingField->CancelList.RemoveAll(this);
		DrawingField->HideGuideLines();
	}
	if (OwningFloorPlan && OwningFloorPlan->SetScaleButton)
	{
		// The line may end by a cancel or an unusable text, without a click on the button, so its
		// toggle is put back here.
		OwningFloorPlan->SetScaleButton->SetSelected(false);
	}
	if (DrawingField)
	{
		DrawingField->CancelFloorPlanMeasurement();
	}
	RemoveFromParent();
}

void UGUIFloorPlanMeasurement::SetSlotPosition(FVector2D Position)
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetPosition(Position);
	}
}

void UGUIFloorPlanMeasurement::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// The shared pointer would keep the Slate bar alive after the widget has let go of its other
	// Slate resources.
	BarPolygon.Reset();
}
