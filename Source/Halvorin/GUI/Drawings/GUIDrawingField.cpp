/*
 * Runs the drawing canvas of the plan: it turns pointer events into plan coordinates, pans and
 * zooms, snaps points to walls and starts the drawing tools. The field does not follow each
 * gesture itself but broadcasts to a move, a click and a cancel list, where the tools and the
 * widgets being drawn hook their handlers. SetMode is the central switch: it cancels what is under
 * way, unhooks the old tool's start handler and starts the new tool. Anything that finishes a
 * gesture must leave the cancel list before it ends the tool, because ending the tool broadcasts
 * that list. Pointer positions are updated before each broadcast, so handlers can read the current
 * and the previous one.
 */
#include "GUI/Drawings/GUIDrawingField.h"

#include "Actors/StairDynamic.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Drawings/GUIAxisLine.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIMeasurementTool.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/GUISnapLine.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Panels/FloorPlan/GUIFloorPlanImage.h"
#include "GUI/Panels/FloorPlan/GUIFloorPlanMeasurement.h"
#include "Managers/RoomManager.h"
#include "InputCoreTypes.h"

namespace
{
constexpr double ZoomStepIn = 1.1;
// Close to 1 / 1.1, so one step in and one step out bring the zoom back to where it was.
constexpr double ZoomStepOut = 0.9090909;
constexpr double MinZoom = 0.1;
constexpr double MaxZoom = 10.0;
// Upper limit in plan units, which matters when the plan is zoomed far out.
constexpr float MaxSnapDistance = 30.0f;
// A wall whose ends differ by no more than this across an axis counts as lying along it.
constexpr double AxisAlignedWallTolerance = 0.1;
// A guide line this close to parallel with the locked axis keeps its projected coordinate.
constexpr double LockedAxisCrossingTolerance = 0.0001;

enum class ELockedAxis : uint8
{
	None,
	Horizontal,
	Vertical,
};

// Halves go up on both sides of zero, so a pointer never lands on two plan units depending on direction.
double RoundHalfUp(double Value)
{
	// 2.5 becomes 3 and -2.5 becomes -2.
	return FMath::FloorToDouble(Value + 0.5);
}
} // namespace

void UGUIDrawingField::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	// Keeps a manager that is already set and makes one only if there is none.
	if (!RoomManager)
	{
		RoomManager = NewObject<URoomManager>(this);
	}
}

void UGUIDrawingField::RegisterWall(UGUIWallBase* Wall)
{
	if (!Wall)
	{
		return;
	}
	// Remembers the thickness of the wall registered last.
	DefaultWallThickness = Wall->Thickness;
	// By name: the wall's drawing handlers are bound by name and end with the wall's own drawing.
	ClickList.Remove(Wall, FName(TEXT("FinishCreateWall")));
	CancelList.RemoveAll(Wall);
	HideGuideLines();
	if (HVPlayerController)
	{
		// The unique form lets a wall be registered again without its handlers running twice.
		HVPlayerController->OnSpectatorCameraPositionChanged.AddUniqueDynamic(Wall, &UGUIWallBase::UpdateVisibilityForPawn);
		HVPlayerController->OnPawnModeChanged.AddUniqueDynamic(Wall, &UGUIWallBase::UpdateVisibilityPawnMode);
	}
	if (RoomManager)
	{
		RoomManager->AddWall(Wall);
	}
	Wall->SetMeasurementsVisibility(ESlateVisibility::Visible);
}

void UGUIDrawingField::RemoveWall(UGUIWallBase* Wall)
{
	if (!Wall)
	{
		return;
	}
	// The field's lists must not keep calling a wall that is going away, whichever of its handlers
	// are bound.
	PointerMoveList.RemoveAll(Wall);
	ClickList.RemoveAll(Wall);
	CancelList.RemoveAll(Wall);
	OnDrawingToolChanged.RemoveAll(Wall);
	HideGuideLines();
	if (HVPlayerController)
	{
		HVPlayerController->OnSpectatorCameraPositionChanged.RemoveDynamic(Wall, &UGUIWallBase::UpdateVisibilityForPawn);
		HVPlayerController->OnPawnModeChanged.RemoveDynamic(Wall, &UGUIWallBase::UpdateVisibilityPawnMode);
	}
	if (RoomManager)
	{
		RoomManager->RemoveWall(Wall);
	}
	if (CurrentMode == EDrawingTools::WallDrawing || CurrentMode == EDrawingTools::RectangleDrawing)
	{
		if (CurrentMode == EDrawingTools::RectangleDrawing)
		{
			// The mode is set to None below without SetMode, which unhooks this handler only while
			// the mode is still RectangleDrawing. Left bound, it would start a rectangle on the
			// next click.
			ClickList.RemoveDynamic(this, &UGUIDrawingField::StartRectangleWallDrawing);
		}
		// The tool button stays selected.
		CurrentMode = EDrawingTools::None;
		OnDrawingToolChanged.Broadcast(EDrawingTools::None);
	}
}

// Returns a copy of the list, so a caller can loop over it while walls are added or removed. It is
// empty without a room manager.
TArray<UGUIWallBase*> UGUIDrawingField::GetAllWalls() const
{
	TArray<UGUIWallBase*> Walls;
	if (RoomManager)
	{
		for (UGUIWallBase* Wall : RoomManager->Walls)
		{
			Walls.Add(Wall);
		}
	}
	return Walls;
}

FVector2D UGUIDrawingField::GetPan() const
{
	const FVector2D Translation = DrawingCanvas ? DrawingCanvas->GetRenderTransform().Translation : FVector2D::ZeroVector;
	// The render translation is applied after the scale, so dividing by the zoom gives the pan in
	// plan units.
	return FVector2D(Translation.X / Zoom.X, Translation.Y / Zoom.Y);
}

// The plan's origin is the middle of the widget, moved by the pan. In an 800 by 600 widget with
// translation (20, 0) and zoom 2, the local point (500, 300) becomes ((500 - 400 - 20) / 2, 0) =
// (40, 0). The result is rounded to whole plan units.
FVector2D UGUIDrawingField::ScreenToCanvas(const FGeometry& Geometry, const FPointerEvent& Event) const
{
	const FVector2D Local = Geometry.AbsoluteToLocal(Event.GetScreenSpacePosition());
	const FVector2D Translation = DrawingCanvas ? DrawingCanvas->GetRenderTransform().Translation : FVector2D::ZeroVector;
	FVector2D Plan = Local - Geometry.GetLocalSize() * 0.5 - Translation;
	Plan.X /= Zoom.X;
	Plan.Y /= Zoom.Y;
	return FVector2D(RoundHalfUp(Plan.X), RoundHalfUp(Plan.Y));
}

float UGUIDrawingField::GetSnapThreshold() const
{
	// Dividing by the zoom keeps the reach equal on screen. A threshold of 20 gives 10 plan units
	// at zoom 2; at zoom 0.1 it would give 200 and is held at 30. The lower bound on the zoom
	// guards the division.
	return FMath::Min(EndpointSnapThreshold / FMath::Max(static_cast<float>(Zoom.X), 0.01f), MaxSnapDistance);
}

// A null result means the widget is not on the canvas, and the tools then give up on it.
UCanvasPanelSlot* UGUIDrawingField::AddWidgetToCanvas(UWidget* Widget)
{
	if (!DrawingCanvas || !Widget)
	{
		return nullptr;
	}
	return DrawingCanvas->AddChildToCanvas(Widget);
}

void UGUIDrawingField::SetPlayerController(AHVPlayerController* Controller)
{
	HVPlayerController = Controller;
	if (Controller)
	{
		// AddDynamic expects that the pair is not bound yet, so each controller should be set only
		// once.
		Controller->OnPawnModeChanged.AddDynamic(this, &UGUIDrawingField::SwitchPawnMode);
	}
}

void UGUIDrawingField::SwitchPawnMode(EPawnMode NewMode)
{
	SetPlanViewActive(NewMode == EPawnMode::TopDown);
}

void UGUIDrawingField::UpdateMousePosition(const FGeometry& Geometry, const FPointerEvent& Event)
{
	// Call this once per pointer event. A second call would make both positions equal, and
	// handlers that work with the step between them would see no movement.
	PreviousMousePosition = MousePositionOnCanvas;
	MousePositionOnCanvas = ScreenToCanvas(Geometry, Event);
}

void UGUIDrawingField::HandleWidgetMouseMove(const FGeometry& CanvasGeometry, const FPointerEvent& Event)
{
	// The positions are updated first, because handlers such as UGUIBeam::UpdateCenterPosition
	// compare the broadcast position with the previous one.
	UpdateMousePosition(CanvasGeometry, Event);
	if (PointerMoveList.IsBound())
	{
		PointerMoveList.Broadcast(MousePositionOnCanvas);
	}
}

FReply UGUIDrawingField::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	HandleWidgetMouseMove(InGeometry, InMouseEvent);
	return FReply::Unhandled();
}

void UGUIDrawingField::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	MousePositionOnCanvas = FVector2D::ZeroVector;
}

void UGUIDrawingField::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
}

FReply UGUIDrawingField::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	const FKey Button = InMouseEvent.GetEffectingButton();
	if (Button == EKeys::LeftMouseButton)
	{
		if (ClickList.IsBound())
		{
			// Click handlers get no argument and read MousePositionOnCanvas, so it must hold the
			// place of this click.
			UpdateMousePosition(InGeometry, InMouseEvent);
			ClickList.Broadcast();
		}
		// Unhandled, so the controller's own input still sees the click.
		return FReply::Unhandled();
	}
	if (Button == EKeys::RightMouseButton)
	{
		if (CancelList.IsBound())
		{
			UpdateMousePosition(InGeometry, InMouseEvent);
			// Beam and rectangle handlers unbind themselves when cancelled, so the second
			// broadcast of this list in SetMode does not run them again.
			CancelList.Broadcast();
		}
		DeselectCurrentTool();
		SetMode(EDrawingTools::None);
		return UnhandledWithPanDetection(Button);
	}
	if (Button == EKeys::MiddleMouseButton)
	{
		return UnhandledWithPanDetection(Button);
	}
	return FReply::Unhandled();
}

FReply UGUIDrawingField::UnhandledWithPanDetection(const FKey& Button)
{
	// A right or middle drag pans, while the press itself goes on to the controller's own input.
	FEventReply Reply(false);
	return UWidgetBlueprintLibrary::DetectDrag(Reply, this, Button).NativeReply;
}

FReply UGUIDrawingField::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	return FReply::Unhandled();
}

// Zooms around the pointer. A plan point P appears at P * zoom + translation, so keeping it in
// place takes a new translation of the old one minus P * (new zoom - old zoom). With zoom 1, no
// translation and the pointer 100 right of the middle, a step to 1.1 gives -10, and 100 * 1.1 - 10
// is 100 again.
FReply UGUIDrawingField::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (!DrawingCanvas)
	{
		return FReply::Handled();
	}
	const FWidgetTransform Transform = DrawingCanvas->GetRenderTransform();
	const FVector2D Translation = Transform.Translation;
	const FVector2D Local = InGeometry.AbsoluteToLocal(InMouseEvent.GetScreenSpacePosition());
	const FVector2D Size = InGeometry.GetLocalSize();
	// The plan point under the pointer, unrounded, so that it stays exactly under the pointer.
	const float PointX = static_cast<float>((Local.X - Size.X * 0.5 - Translation.X) / Zoom.X);
	const float PointY = static_cast<float>((Local.Y - Size.Y * 0.5 - Translation.Y) / Zoom.Y);

	const double Step = InMouseEvent.GetWheelDelta() > 0.0f ? ZoomStepIn : ZoomStepOut;
	const FVector2D NewZoom(FMath::Clamp(Zoom.X * Step, MinZoom, MaxZoom), FMath::Clamp(Zoom.Y * Step, MinZoom, MaxZoom));
	// At either zoom limit the clamped value stays the same, so the canvas is left alone and no
	// listener is called.
	if (FMath::Abs(NewZoom.X - Zoom.X) > 1e-8)
	{
		const FVector2D NewTranslation(Translation.X - PointX * (NewZoom.X - Zoom.X), Translation.Y - PointY * (NewZoom.Y - Zoom.Y));
		Zoom = NewZoom;
		DrawingCanvas->SetRenderTransform(FWidgetTransform(NewTranslation, NewZoom, Transform.Shear, Transform.Angle));
		OnZoomChanged.Broadcast(NewZoom);
		// The same translation means a different pan at another zoom, so listeners are told both.
		OnPanChanged.Broadcast(FVector2D(NewTranslation.X / NewZoom.X, NewTranslation.Y / NewZoom.Y));
	}
	return FReply::Handled();
}

void UGUIDrawingField::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	SetCursor(EMouseCursor::GrabHand);
	// Tells NativeOnDragOver that this drag moves the canvas and not a widget on it.
	bIsPanning = true;
	LastPanScreenPosition = InMouseEvent.GetScreenSpacePosition();
	OutOperation = NewObject<UDragDropOperation>(this);
}

void UGUIDrawingField::NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	// Gives the first NativeOnDragOver a fresh previous position, so a widget's drag starts with a
	// small step and not with a jump from an old place.
	MousePositionOnCanvas = ScreenToCanvas(InGeometry, InDragDropEvent);
	Super::NativeOnDragEnter(InGeometry, InDragDropEvent, InOperation);
}

bool UGUIDrawingField::NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	if (bIsPanning)
	{
		const FVector2D Screen = InDragDropEvent.GetScreenSpacePosition();
		if (DrawingCanvas)
		{
			// The canvas moves by the pointer's screen step since the last event, so the pan does
			// not depend on the zoom.
			const FVector2D NewTranslation = DrawingCanvas->GetRenderTransform().Translation + (Screen - LastPanScreenPosition);
			// Broadcast before the canvas takes the new translation: a listener must use the value
			// it is given, since GetPan still returns the old one.
			OnPanChanged.Broadcast(FVector2D(NewTranslation.X / Zoom.X, NewTranslation.Y / Zoom.Y));
			DrawingCanvas->SetRenderTranslation(NewTranslation);
		}
		LastPanScreenPosition = Screen;
		return true;
	}
	// A plan widget's own drag: its handler on the move list follows the pointer though the events go to the drag.
	UpdateMousePosition(InGeometry, InDragDropEvent);
	PointerMoveList.Broadcast(MousePositionOnCanvas);
	return true;
}

bool UGUIDrawingField::NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	MousePositionOnCanvas = ScreenToCanvas(InGeometry, InDragDropEvent);
	return Super::NativeOnDrop(InGeometry, InDragDropEvent, InOperation);
}

void UGUIDrawingField::NativeOnDragCancelled(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	SetCursor(EMouseCursor::Default);
	// If this stayed set, the next drag of a plan widget would pan the canvas instead of moving
	// the widget.
	bIsPanning = false;
	Super::NativeOnDragCancelled(InDragDropEvent, InOperation);
}

void UGUIDrawingField::ToogleSnapping()
{
	bEnableSnapping = !bEnableSnapping;
}

void UGUIDrawingField::HideGuideLines()
{
	if (SnapLine)
	{
		SnapLine->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (AxisLine)
	{
		AxisLine->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUIDrawingField::UpdateAxisLine(FVector2D Point, bool bHorizontal)
{
	if (!AxisLine)
	{
		return;
	}
	AxisLine->SetVisibility(ESlateVisibility::HitTestInvisible);
	UCanvasPanelSlot* LineSlot = Cast<UCanvasPanelSlot>(AxisLine->Slot);
	if (!AxisLine->SnapLineImage || !LineSlot)
	{
		return;
	}
	LineSlot->SetPosition(Point);
	// The line lies horizontally when unrotated, so a quarter turn makes it the vertical guide.
	AxisLine->SetRenderTransformAngle(bHorizontal ? 0.0f : 90.0f);
}

void UGUIDrawingField::UpdateSnapLine(const FSnapPoint& Snap)
{
	if (!SnapLine)
	{
		return;
	}
	SnapLine->SetVisibility(ESlateVisibility::HitTestInvisible);
	SnapLine->UpdateSnapLine(Snap);
}

// Adjusts Position in place in two stages. First it is pulled onto the horizontal or vertical
// through Reference if it is close enough; then the walls are searched for a corner, a midpoint or
// a guide line near that result, and a wall hit replaces it. With snapping off, Position stays as
// it was.
void UGUIDrawingField::FindSnapPoint(FVector2D& Position, const FVector2D& Reference)
{
	if (!bEnableSnapping)
	{
		return;
	}
	// Clears the guides of the previous search; only those that apply this time are shown again.
	HideGuideLines();
	const float SnapDistance = GetSnapThreshold();
	FSnapPoint Snap;
	Snap.Position = Position;

	// The axes through the reference; the horizontal wins when both apply.
	ELockedAxis Locked = ELockedAxis::None;
	if (FMath::Abs(float(Position.Y - Reference.Y)) < SnapDistance)
	{
		// With the reference at (0, 0) and a reach of 10, the pointer (80, 6) becomes (80, 0). At
		// (4, 6) both axes are in reach and the result is (4, 0).
		Snap.Position.Y = Reference.Y;
		Locked = ELockedAxis::Horizontal;
	}
	else if (FMath::Abs(float(Position.X - Reference.X)) < SnapDistance)
	{
		Snap.Position.X = Reference.X;
		Locked = ELockedAxis::Vertical;
	}
	if (Locked != ELockedAxis::None)
	{
		UpdateAxisLine(Snap.Position, Locked == ELockedAxis::Horizontal);
	}
	// Stored now, so the axis lock holds even when no wall is near.
	Position = Snap.Position;

	// A guide line's point moved onto the locked axis, where the line crosses it.
	auto OntoLockedAxis = [&Locked, &Reference](FVector2D Candidate, const FVector2D& Through, const FVector2D& LineDirection)
	{
		if (Locked == ELockedAxis::Horizontal)
		{
			Candidate.Y = Reference.Y;
			if (FMath::Abs(LineDirection.Y) > LockedAxisCrossingTolerance)
			{
				// Walks along the guide line to the locked height. Locked at Y 0, a line through
				// (100, 50) with direction (0.6, 0.8) is crossed at X = 100 + (-50 / 0.8) * 0.6 =
				// 62.5. The tolerance check keeps a nearly parallel line from dividing by almost
				// zero.
				Candidate.X = Through.X + ((Reference.Y - Through.Y) / LineDirection.Y) * LineDirection.X;
			}
		}
		else if (Locked == ELockedAxis::Vertical)
		{
			Candidate.X = Reference.X;
			if (FMath::Abs(LineDirection.X) > LockedAxisCrossingTolerance)
			{
				Candidate.Y = Through.Y + ((Reference.X - Through.X) / LineDirection.X) * LineDirection.Y;
			}
		}
		return Candidate;
	};

	// All distances below are measured from the position after the axis lock, which stays fixed
	// while candidates are compared.
	const FVector2D Point = Position;
	bool bHaveCandidate = false;
	float BestDistance = 0.0f;
	for (UGUIWallBase* Wall : GetAllWalls())
	{
		if (!IsValid(Wall))
		{
			continue;
		}
		const FVector2D A = Wall->GetAlignedEndpoint(true);
		const FVector2D B = Wall->GetAlignedEndpoint(false);
		const bool bStartNearer = float(FVector2D::Distance(Point, B)) > float(FVector2D::Distance(Point, A));
		const FVector2D Nearer = bStartNearer ? A : B;
		// Corners and midpoints of the first wall in list order that has one within reach end the search.
		if (float(FVector2D::Distance(Point, Nearer)) < SnapDistance)
		{
			// Starting from a fresh record drops any guide line candidate of an earlier wall. A
			// corner is taken exactly as it is, even if it lies off the locked axis.
			Snap = FSnapPoint();
			Snap.Position = Nearer;
			Snap.bIsStartCloser = bStartNearer;
			Snap.Wall = Wall;
			Snap.Type = ESnapPointType::Corner;
			break;
		}
		const FVector2D Middle = (A + B) * 0.5;
		if (float(FVector2D::Distance(Point, Middle)) < SnapDistance)
		{
			Snap = FSnapPoint();
			Snap.Position = Middle;
			Snap.Wall = Wall;
			Snap.Type = ESnapPointType::MidPoint;
			break;
		}
		// The direction must have unit length for the two dot products below to be distances along
		// and across the wall.
		const FVector2D U = Wall->WallDirection;
		const FVector2D N(-U.Y, U.X);
		const FVector2D Offset = Point - Nearer;
		const double Along = FVector2D::DotProduct(Offset, U);
		const double Across = FVector2D::DotProduct(Offset, N);
		const bool bWallHorizontal = FMath::Abs(A.Y - B.Y) <= AxisAlignedWallTolerance;
		const bool bWallVertical = FMath::Abs(A.X - B.X) <= AxisAlignedWallTolerance;
		// Keeps the guide line candidate closest to the point over all walls visited so far; on a
		// tie the earlier one stays.
		auto Consider = [&](const FVector2D& Candidate, ESnapPointType Type)
		{
			const float Distance = float(FVector2D::Distance(Candidate, Point));
			if (!bHaveCandidate || Distance < BestDistance)
			{
				bHaveCandidate = true;
				BestDistance = Distance;
				Snap.Position = Candidate;
				Snap.bIsStartCloser = bStartNearer;
				Snap.Wall = Wall;
				Snap.Type = Type;
			}
		};
		// The line through the nearer end across the wall, then the wall's own line.
		const bool bSkipPerpendicular = (Locked == ELockedAxis::Vertical && bWallHorizontal) || (Locked == ELockedAxis::Horizontal && bWallVertical);
		// The line across a horizontal wall is vertical, so it runs parallel to a vertical lock
		// and has no single crossing with it; the same holds for a vertical wall and a horizontal
		// lock.
		if (!bSkipPerpendicular && float(FMath::Abs(Along)) < SnapDistance)
		{
			// Taking away the part along the wall puts the point on the line across its nearer
			// end. With that end at (0, 0), direction (1, 0) and the point (4, 70), the candidate
			// is (0, 70).
			Consider(OntoLockedAxis(Point - U * Along, Nearer, N), ESnapPointType::PerpendicularAxis);
		}
		// A wall parallel to the locked axis is left out for the same reason.
		const bool bSkipParallel = (Locked == ELockedAxis::Vertical && bWallVertical) || (Locked == ELockedAxis::Horizontal && bWallHorizontal);
		if (!bSkipParallel && float(FMath::Abs(Across)) < SnapDistance)
		{
			Consider(OntoLockedAxis(Point - N * Across, Nearer, U), ESnapPointType::ParallelAxis);
		}
	}
	// Without a wall hit, Position keeps the value from the axis lock.
	if (Snap.Type != ESnapPointType::None)
	{
		UpdateSnapLine(Snap);
		Position = Snap.Position;
	}
}

void UGUIDrawingField::SetPlanViewActive(bool bPlanView)
{
	if (!DrawingCanvas)
	{
		return;
	}
	if (bPlanView)
	{
		SetVisibility(ESlateVisibility::Visible);
		DrawingCanvas->SetVisibility(ESlateVisibility::Visible);
		return;
	}
	// The canvas still covers the whole window in the 3D view: it must take no pointer there, or the wheel would
	// zoom the hidden plan and the 3D camera pawn would never get the wheel and the right button.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	DrawingCanvas->SetVisibility(ESlateVisibility::Collapsed);
	// Leaving the plan also ends the tool, and SetMode cancels any drawing still under way.
	DeselectCurrentTool();
	SetMode(EDrawingTools::None);
}

void UGUIDrawingField::DeselectCurrentTool()
{
	if (UGUITool* Tool = CurrentlySelectedTool)
	{
		// Cleared before the button is told, so anything the button calls back finds no tool
		// selected.
		CurrentlySelectedTool = nullptr;
		Tool->SetSelected(false);
	}
}

void UGUIDrawingField::ClearObjectSelection()
{
	if (HVPlayerController)
	{
		// An empty interface stands for no object, which clears the selection.
		HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	}
}

// Returns null without a tool or when its class is no user widget, so a result that is not null
// can be handed to CreateWidget.
UClass* UGUIDrawingField::GetToolWidgetClass() const
{
	if (!CurrentlySelectedTool)
	{
		return nullptr;
	}
	UClass* Class = CurrentlySelectedTool->GetAssociatedClass().Get();
	return Class && Class->IsChildOf(UUserWidget::StaticClass()) ? Class : nullptr;
}

// Null ends the current tool, a new button replaces it, and the current button switches it off.
// Gestures such as UGUIBeam::FinishCreate end their tool by passing null.
void UGUIDrawingField::OnToolSelected(UGUITool* Tool)
{
	if (!Tool)
	{
		DeselectCurrentTool();
		SetMode(EDrawingTools::None);
		return;
	}
	ClearObjectSelection();
	if (Tool != CurrentlySelectedTool)
	{
		DeselectCurrentTool();
		// Set before SetMode, because the start methods called there read the widget class from
		// the selected tool.
		CurrentlySelectedTool = Tool;
		SetMode(Tool->GetToolType());
		return;
	}
	// The same button again switches its tool off; the button keeps its own selection state.
	SetMode(EDrawingTools::None);
	CurrentlySelectedTool = nullptr;
}

void UGUIDrawingField::SetMode(EDrawingTools Tool)
{
	{
		// While the guard is set, CancelRectangleWallDrawing does not call OnToolSelected, which
		// would drop the tool just chosen. The inner block ends the guard right after the
		// broadcast.
		TGuardValue<bool> SwitchingGuard(bIsSwitchingTool, true);
		CancelList.Broadcast();
	}
	// These two tools wait for a click with a handler of the field itself, which the cancel
	// broadcast does not remove. It is unhooked by the old mode, so this must come before
	// CurrentMode changes.
	if (CurrentMode == EDrawingTools::RectangleDrawing)
	{
		ClickList.RemoveDynamic(this, &UGUIDrawingField::StartRectangleWallDrawing);
	}
	else if (CurrentMode == EDrawingTools::Measurement)
	{
		ClickList.RemoveDynamic(this, &UGUIDrawingField::StartMeasurementDrawing);
	}
	CurrentMode = Tool;
	// Listeners hear of the new mode before its first widget is made.
	OnDrawingToolChanged.Broadcast(Tool);

	switch (CurrentMode)
	{
	case EDrawingTools::WallDrawing:
		StartWallDrawing();
		break;
	case EDrawingTools::RectangleDrawing:
		ClickList.AddDynamic(this, &UGUIDrawingField::StartRectangleWallDrawing);
		break;
	case EDrawingTools::ColumnDrawing:
		CreateBeamWidget(true);
		break;
	case EDrawingTools::BeamDrawing:
		CreateBeamWidget(false);
		break;
	case EDrawingTools::StairDrawing:
		StartStairDrawing();
		break;
	case EDrawingTools::Placeable:
		CreatePlaceableWidget();
		break;
	case EDrawingTools::Measurement:
		ClickList.AddDynamic(this, &UGUIDrawingField::StartMeasurementDrawing);
		break;
	// These modes start nothing here. For FloorPlanMeasure, ResetFloorPlanMeasurement makes the
	// line after this call returns.
	case EDrawingTools::None:
	case EDrawingTools::ArcWallDrawing:
	case EDrawingTools::Selection:
	case EDrawingTools::FloorPlanMeasure:
		break;
	}
}

void UGUIDrawingField::ImportFloorPlanImage(UTexture2D* Texture, const FString& SourcePath)
{
	UClass* ImageClass = FloorPlanImageWidgetClass.Get();
	if (!Texture || !ImageClass || !ImageClass->IsChildOf(UGUIFloorPlanImage::StaticClass()) || !DrawingCanvas)
	{
		return;
	}
	UGUIFloorPlanImage* Image = CreateWidget<UGUIFloorPlanImage>(this, ImageClass);
	if (!Image)
	{
		return;
	}
	if (UCanvasPanelSlot* CanvasSlot = DrawingCanvas->AddChildToCanvas(Image))
	{
		// The middle of the image's left edge sits on the plan's origin.
		CanvasSlot->SetAlignment(FVector2D(0.0, 0.5));
		CanvasSlot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
		CanvasSlot->SetAutoSize(true);
		CanvasSlot->SetZOrder(90);
		CanvasSlot->SetPosition(FVector2D::ZeroVector);
	}
	ActiveFloorPlanImage = Image;
	Image->Init(this, Texture, SourcePath);
}

void UGUIDrawingField::ResetFloorPlanMeasurement(UGUIFloorPlanImage* Image)
{
	UClass* LineClass = FloorPlanMeasurementToolClass.Get();
	if (!Image || !LineClass || !LineClass->IsChildOf(UGUIFloorPlanMeasurement::StaticClass()) || !DrawingCanvas)
	{
		return;
	}
	// Ends an earlier line first, so only one is active at a time. SetMode follows before the new
	// line exists, so its cancel broadcast cannot reach that line.
	CancelFloorPlanMeasurement();
	SetMode(EDrawingTools::FloorPlanMeasure);
	UGUIFloorPlanMeasurement* Line = CreateWidget<UGUIFloorPlanMeasurement>(this, LineClass);
	if (!Line)
	{
		return;
	}
	ActiveMeasurementTool = Line;
	DrawingCanvas->AddChildToCanvas(Line);
	Line->Init(this, Image);
}

void UGUIDrawingField::CancelFloorPlanMeasurement()
{
	if (UGUIFloorPlanMeasurement* Line = ActiveMeasurementTool)
	{
		// Cleared first: the line's own teardown calls back here.
		ActiveMeasurementTool = nullptr;
		Line->DestroyObject();
	}
}

void UGUIDrawingField::StartWallDrawing()
{
	UClass* WallClass = GetToolWidgetClass();
	// Only a wall widget can be drawn; a button of another class starts nothing.
	if (!WallClass || !WallClass->IsChildOf(UGUIWallBase::StaticClass()))
	{
		return;
	}
	UGUIWallBase* Wall = nullptr;
	if (HVPlayerController)
	{
		Wall = CreateWidget<UGUIWallBase>(HVPlayerController.Get(), WallClass);
	}
	else
	{
		Wall = CreateWidget<UGUIWallBase>(this, WallClass);
	}
	if (!Wall || !AddWidgetToCanvas(Wall))
	{
		return;
	}
	// The wall is on the canvas before Init, and its preview starts at the last known pointer
	// position without waiting for a click.
	Wall->Init(this);
	Wall->StartPreviewingWall(MousePositionOnCanvas);
}

void UGUIDrawingField::CreateBeamWidget(bool bColumn)
{
	UClass* BeamClass = GetToolWidgetClass();
	if (!BeamClass)
	{
		// Enters SetMode again from inside its own switch, which works because the switch is the
		// last step there.
		OnToolSelected(nullptr);
		return;
	}
	// Only a beam widget can be drawn; a button of another class keeps its tool but starts nothing.
	if (!BeamClass->IsChildOf(UGUIBeam::StaticClass()))
	{
		return;
	}
	UGUIBeam* Beam = HVPlayerController ? CreateWidget<UGUIBeam>(HVPlayerController.Get(), BeamClass) : CreateWidget<UGUIBeam>(this, BeamClass);
	if (!Beam || !AddWidgetToCanvas(Beam))
	{
		return;
	}
	// The widget must already be on the canvas, since Init sets up its slot; StartCreation then
	// hooks the handlers for the chosen type.
	Beam->Init(this, bColumn ? EBeamType::Column : EBeamType::Beam);
	Beam->StartCreation();
}

void UGUIDrawingField::CreatePlaceableWidget()
{
	if (!CurrentlySelectedTool)
	{
		return;
	}
	UClass* PlaceableClass = GetToolWidgetClass();
	if (!PlaceableClass)
	{
		OnToolSelected(nullptr);
		return;
	}
	// A placeable is made only with a controller as its owner, and unlike walls and beams it is
	// not added to the canvas here.
	UGUIPlaceable* Placeable = HVPlayerController ? CreateWidget<UGUIPlaceable>(HVPlayerController.Get(), PlaceableClass) : nullptr;
	if (!Placeable)
	{
		return;
	}
	Placeable->Init(this, CurrentlySelectedTool->GetPlaceableType(), true, FString());
}

void UGUIDrawingField::StartStairDrawing()
{
	if (!HVPlayerController)
	{
		return;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	FActorSpawnParameters Parameters;
	// The stair is spawned at the world origin only to be dragged from there, so something already
	// standing there must not stop it.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	const FVector Location = FVector::ZeroVector;
	const FRotator Rotation = FRotator::ZeroRotator;
	AStairDynamic* Stair = Cast<AStairDynamic>(World->SpawnActor(AStairDynamic::StaticClass(), &Location, &Rotation, Parameters));
	if (!Stair)
	{
		return;
	}
	HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(Stair));
	Stair->StartDrag();
	// The next click places the stair; a right click or a tool switch cancels it through the other
	// list.
	ClickList.AddDynamic(Stair, &AStairDynamic::FinishPlacement);
	CancelList.AddDynamic(Stair, &AStairDynamic::CancelPlacement);
}

void UGUIDrawingField::StartMeasurementDrawing()
{
	// Unhooked first, so the clicks that follow belong to the line and do not start another one.
	ClickList.RemoveDynamic(this, &UGUIDrawingField::StartMeasurementDrawing);
	UClass* MeasurementClass = GetToolWidgetClass();
	if (!MeasurementClass)
	{
		return;
	}
	UUserWidget* Widget = HVPlayerController ? CreateWidget<UUserWidget>(HVPlayerController.Get(), MeasurementClass) : CreateWidget<UUserWidget>(this, MeasurementClass);
	// The cast gives null when the tool's class is some other widget, and then no line is started.
	UGUIMeasurementTool* Line = Cast<UGUIMeasurementTool>(Widget);
	if (!Line || !AddWidgetToCanvas(Line))
	{
		return;
	}
	// The mode stays Measurement until the line finishes and ends the tool.
	Line->Init(this, HVPlayerController);
	Line->StartCreation();
}

// The first click fixes one corner and creates four walls there; the moves stretch them and the
// second click finishes them.
void UGUIDrawingField::StartRectangleWallDrawing()
{
	RectangleStart = MousePositionOnCanvas;
	RectangleWalls.Empty();
	UClass* WallClass = GetToolWidgetClass();
	// Without a widget class the tool stays armed for the next click.
	if (!WallClass)
	{
		return;
	}
	for (int32 Index = 0; Index < 4; ++Index)
	{
		UUserWidget* Widget = HVPlayerController ? CreateWidget<UUserWidget>(HVPlayerController.Get(), WallClass) : CreateWidget<UUserWidget>(this, WallClass);
		UGUIWallBase* Wall = Cast<UGUIWallBase>(Widget);
		if (!Wall || !AddWidgetToCanvas(Wall))
		{
			continue;
		}
		Wall->Init(this);
		Wall->StartAtPosition(MousePositionOnCanvas);
		// Walls that follow the pointer must leave the finishing click to the canvas.
		Wall->SetVisibility(ESlateVisibility::HitTestInvisible);
		RectangleWalls.Add(Wall);
	}
	// Gives the walls their points at once, so they do not wait for the first pointer move.
	UpdateRectangleWalls(RectangleStart);
	PointerMoveList.AddDynamic(this, &UGUIDrawingField::UpdateRectangleWalls);
	// Swaps the meaning of a click from starting to finishing.
	ClickList.RemoveDynamic(this, &UGUIDrawingField::StartRectangleWallDrawing);
	ClickList.AddDynamic(this, &UGUIDrawingField::FinishRectangleWallDrawing);
	CancelList.AddDynamic(this, &UGUIDrawingField::CancelRectangleWallDrawing);
}

void UGUIDrawingField::UpdateRectangleWalls(FVector2D Position)
{
	// Each index stands for one side of the rectangle, so the stretch works only with all four
	// walls.
	if (RectangleWalls.Num() != 4)
	{
		return;
	}
	const double MinX = FMath::Min(RectangleStart.X, Position.X);
	const double MaxX = FMath::Max(RectangleStart.X, Position.X);
	const double MinY = FMath::Min(RectangleStart.Y, Position.Y);
	const double MaxY = FMath::Max(RectangleStart.Y, Position.Y);
	// Clockwise on screen (y grows downwards) whichever way the pointer went, so the alignment puts every wall on
	// the same side of the rectangle.
	const FVector2D Corners[4] = {FVector2D(MinX, MinY), FVector2D(MaxX, MinY), FVector2D(MaxX, MaxY), FVector2D(MinX, MaxY)};
	for (int32 Index = 0; Index < 4; ++Index)
	{
		if (UGUIWallBase* Wall = RectangleWalls[Index]; IsValid(Wall))
		{
			// Each wall runs from its corner to the next, and the remainder joins the last to the
			// first. A start at (100, 80) with the pointer at (20, 10) gives the corners (20, 10),
			// (100, 10), (100, 80) and (20, 80), so wall 0 is the top side and wall 3 goes from
			// (20, 80) back to (20, 10).
			Wall->UpdateWallPoints(Corners[Index], Corners[(Index + 1) % 4]);
		}
	}
}

void UGUIDrawingField::UnbindRectangleStretchHandlers()
{
	ClickList.RemoveDynamic(this, &UGUIDrawingField::FinishRectangleWallDrawing);
	PointerMoveList.RemoveDynamic(this, &UGUIDrawingField::UpdateRectangleWalls);
	CancelList.RemoveDynamic(this, &UGUIDrawingField::CancelRectangleWallDrawing);
}

void UGUIDrawingField::FinishRectangleWallDrawing()
{
	// Must come before OnToolSelected: its SetMode broadcasts the cancel list, and a handler still
	// bound there would destroy the walls about to be finished.
	UnbindRectangleStretchHandlers();
	OnToolSelected(nullptr);
	// Taken first: each finish may destroy its wall, and the walls are gone from the gesture either way.
	const TArray<TObjectPtr<UGUIWallBase>> Walls = MoveTemp(RectangleWalls);
	RectangleWalls.Empty();
	for (UGUIWallBase* Wall : Walls)
	{
		if (IsValid(Wall))
		{
			Wall->FinishWall();
		}
	}
}

void UGUIDrawingField::CancelRectangleWallDrawing()
{
	// Also keeps the cancel broadcast that follows from OnToolSelected below from entering this
	// method again.
	UnbindRectangleStretchHandlers();
	// Taken out of the member first, so nothing called during the teardown finds walls that are
	// being destroyed.
	const TArray<TObjectPtr<UGUIWallBase>> Walls = MoveTemp(RectangleWalls);
	RectangleWalls.Empty();
	for (UGUIWallBase* Wall : Walls)
	{
		if (IsValid(Wall))
		{
			Wall->DestroyObject();
		}
	}
	// A cancel that comes from a tool switch must not end the tool that is being chosen.
	if (!bIsSwitchingTool)
	{
		OnToolSelected(nullptr);
	}
}
