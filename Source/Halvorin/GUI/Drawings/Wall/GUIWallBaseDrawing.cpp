// The wall widget's drawing: preview, end snapping, finishing and chaining, typed thickness and the drawing keys.
#include "Actors/WallDynamic.h"
#include "Blueprint/UserWidget.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "InputCoreTypes.h"
#include "Misc/CString.h"
#include "Utils/HVUtils.h"

namespace
{
// Points this close on both axes count as one point, so HandleDrag derives no direction from a
// vector of almost no length.
constexpr double PointTolerance = 0.0001;
// A guide line this close to parallel with an axis never crosses it.
constexpr double AxisCrossingTolerance = 0.001;
// Snap priorities: a later candidate must beat the one taken so far.
constexpr double PriorityNone = -1.0;
// Comparisons are strict, so between equals the first candidate found stays. An axis (0) gives way
// to a crossing (2), and a crossing gives way to a midpoint (2.5). A corner needs no number
// because it ends the search.
constexpr double PriorityAxis = 0.0;
constexpr double PriorityProjection = 1.0;
constexpr double PriorityCrossing = 2.0;
constexpr double PriorityMidPoint = 2.5;
// In centimetres: the floor is applied after ReadTypedLength has converted the typed value.
constexpr float MinTypedThickness = 5.0f;

bool PointsDiffer(const FVector2D& A, const FVector2D& B)
{
	return FMath::Abs(A.X - B.X) > PointTolerance || FMath::Abs(A.Y - B.Y) > PointTolerance;
}
} // namespace

float UGUIWallBase::ReadTypedLength(const FText& Text)
{
	// The label's filter already turns a decimal comma into a point; text set by other means gets the same.
	FString Typed = Text.ToString().TrimStartAndEnd();
	Typed.ReplaceInline(TEXT(","), TEXT("."));
	const float Value = Typed.IsEmpty() ? 0.0f : FCString::Atof(*Typed);
	return HVUtils::ConvertDisplayUnitToCm(FMath::IsFinite(Value) ? Value : 0.0f);
}

// Used by StartCreateWall. LockStartAndBeginDrawing adds the move and click handlers itself,
// because StartPreviewingWall has already put DestroyObject on the cancel list and AddDynamic must
// not bind the same function twice.
void UGUIWallBase::BindDrawingHandlers()
{
	if (!DrawingField)
	{
		return;
	}
	DrawingField->PointerMoveList.AddDynamic(this, &UGUIWallBase::HandleDrag);
	DrawingField->ClickList.AddDynamic(this, &UGUIWallBase::FinishCreateWall);
	DrawingField->CancelList.AddDynamic(this, &UGUIWallBase::DestroyObject);
}

void UGUIWallBase::UnbindDrawingHandlers()
{
	if (!DrawingField)
	{
		return;
	}
	// RemoveAll drops this wall's move handler whichever phase it is in, the start preview or the
	// drag.
	DrawingField->PointerMoveList.RemoveAll(this);
	DrawingField->ClickList.RemoveDynamic(this, &UGUIWallBase::FinishCreateWall);
}

// First phase of a two-click wall: a wall of no length follows the pointer until a click runs
// LockStartAndBeginDrawing, which hands over to HandleDrag and FinishCreateWall.
void UGUIWallBase::StartPreviewingWall(FVector2D Position)
{
	bIsBeingDrawn = true;
	// During the preview both ends travel together, so an axis through the "fixed" end would hold
	// the wall to its own last position.
	bNoAxisSnap = true;
	bMovingStart = true;
	// A wall that follows the pointer must not take the clicks meant for the canvas.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	InitCanvasSlot(1);
	SetMeasurementsVisibility(ESlateVisibility::Collapsed);
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddDynamic(this, &UGUIWallBase::UpdateWallStartPreview);
		DrawingField->ClickList.AddDynamic(this, &UGUIWallBase::LockStartAndBeginDrawing);
		DrawingField->CancelList.AddDynamic(this, &UGUIWallBase::DestroyObject);
	}
	// Places the wall at once instead of waiting for the first pointer move.
	UpdateWallStartPreview(Position);
}

void UGUIWallBase::UpdateWallStartPreview(FVector2D MousePosition)
{
	// The snap rewrites MousePosition in place, so the lines below work with the snapped point.
	FindEndpointSnap(MousePosition);
	const FVector2D Offset = GetAlignmentOffset();
	// The pointer marks the drawn edge, while StartPosition and EndPosition lie on the centre
	// line; taking off the alignment offset goes from one to the other.
	StartPosition = MousePosition - Offset;
	EndPosition = MousePosition - Offset;
	SetSlotPosition();
	CalculateWallPolygon();
}

void UGUIWallBase::LockStartAndBeginDrawing()
{
	if (DrawingField)
	{
		// The preview handlers must go before the drag handlers come in. Left bound, a move would
		// pull both ends to the pointer again and the next click would lock the start a second
		// time.
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIWallBase::UpdateWallStartPreview);
		DrawingField->ClickList.RemoveDynamic(this, &UGUIWallBase::LockStartAndBeginDrawing);
	}
	bNoAxisSnap = false;
	SetMeasurementsVisibility(ESlateVisibility::Visible);
	// From here FindEndpointSnap treats the start as fixed, and HandleDrag moves the end.
	bMovingStart = false;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddDynamic(this, &UGUIWallBase::HandleDrag);
		DrawingField->ClickList.AddDynamic(this, &UGUIWallBase::FinishCreateWall);
		ConnectHandle(GetAlignedEndpoint(true), LeftHandle, DrawingField->GetAllWalls());
	}
}

// Starts a wall whose start is already known, without the preview phase. FinishCreateWall uses it
// to chain the next wall from the last corner.
void UGUIWallBase::StartCreateWall(FVector2D Position)
{
	bNoAxisSnap = false;
	FindEndpointSnap(Position);
	bMovingStart = false;
	const FVector2D Offset = GetAlignmentOffset();
	StartPosition = Position - Offset;
	EndPosition = Position - Offset;
	bIsBeingDrawn = true;
	SetVisibility(ESlateVisibility::HitTestInvisible);
	InitCanvasSlot(1);
	BindDrawingHandlers();
	if (DrawingField)
	{
		// Position has been through the snap by now, so the start handle is joined at the snapped
		// drawn point, not at the centre line.
		ConnectHandle(Position, LeftHandle, DrawingField->GetAllWalls());
	}
}

// Moves one end to the snapped pointer and turns the wall about the other. The fixed end's drawn
// point is read before the direction changes and the offset after it, so the drawn corner stays
// put while the centre line shifts around it.
void UGUIWallBase::HandleDrag(FVector2D MousePosition)
{
	FindEndpointSnap(MousePosition);
	UGUIWallHandle* Moving = nullptr;
	if (bMovingStart)
	{
		const FVector2D DrawnEnd = GetAlignedEndpoint(false);
		// With the pointer on the fixed end there is no direction to take, so the wall keeps its
		// last one.
		if (PointsDiffer(MousePosition, DrawnEnd))
		{
			WallDirection = SafeNormal(DrawnEnd - MousePosition);
			Angle = float(FMath::RadiansToDegrees(FMath::Atan2(WallDirection.Y, WallDirection.X)));
			SetRenderTransformAngle(Angle);
		}
		const FVector2D Offset = GetAlignmentOffset();
		StartPosition = MousePosition - Offset;
		EndPosition = DrawnEnd - Offset;
		Moving = LeftHandle;
	}
	else
	{
		const FVector2D DrawnStart = GetAlignedEndpoint(true);
		if (PointsDiffer(MousePosition, DrawnStart))
		{
			// With the start at (0, 0) and the pointer at (300, 400) the direction is (0.6, 0.8)
			// and the angle about 53.13 degrees.
			WallDirection = SafeNormal(MousePosition - DrawnStart);
			Angle = float(FMath::RadiansToDegrees(FMath::Atan2(WallDirection.Y, WallDirection.X)));
			SetRenderTransformAngle(Angle);
		}
		const FVector2D Offset = GetAlignmentOffset();
		StartPosition = DrawnStart - Offset;
		EndPosition = MousePosition - Offset;
		Moving = RightHandle;
	}
	SetSlotPosition();
	UpdateConnectedHandles(Moving, MousePosition);
	UpdateConnectedWalls();
	UpdateWallMeasurements();
}

// Replaces Point with the best snap in reach, or leaves it as it was. Distances are measured from
// the original pointer position throughout, while Result holds the best candidate so far. With
// snapping off it returns early and LastSnapPoint keeps its old value.
void UGUIWallBase::FindEndpointSnap(FVector2D& Point)
{
	if (!DrawingField || !DrawingField->bEnableSnapping)
	{
		return;
	}
	DrawingField->HideGuideLines();
	const double SnapDistance = DrawingField->GetSnapThreshold();
	const FVector2D Fixed = GetAlignedEndpoint(!bMovingStart);
	const UGUIWallHandle* Moving = GetHandle(bMovingStart);

	// The axes through the fixed end; the horizontal is tried first.
	FVector2D Result = Point;
	double Priority = PriorityNone;
	bool bAxis = false;
	bool bHorizontal = false;
	if (!bNoAxisSnap)
	{
		// With a reach of 10 and the fixed end at (0, 0), a pointer at (200, 6) becomes (200, 0).
		if (FMath::Abs(Point.Y - Fixed.Y) < SnapDistance)
		{
			Result = FVector2D(Point.X, Fixed.Y);
			bAxis = true;
			bHorizontal = true;
		}
		else if (FMath::Abs(Point.X - Fixed.X) < SnapDistance)
		{
			Result = FVector2D(Fixed.X, Point.Y);
			bAxis = true;
		}
		if (bAxis)
		{
			Priority = PriorityAxis;
		}
	}

	FSnapPoint Snap;
	bool bCorner = false;
	for (UGUIWallBase* Other : DrawingField->GetAllWalls())
	{
		if (!IsValid(Other) || Other == this)
		{
			continue;
		}
		const FVector2D OtherStart = Other->GetAlignedEndpoint(true);
		const FVector2D OtherEnd = Other->GetAlignedEndpoint(false);
		// The nearer end serves both the corner test and the guide lines below; at equal distances
		// the far end of the wall, not its start, is taken.
		const bool bStartCloser = FVector2D::Distance(Point, OtherStart) < FVector2D::Distance(Point, OtherEnd);
		const FVector2D Closer = bStartCloser ? OtherStart : OtherEnd;
		// An end is never snapped to an end it is already joined to.
		const UGUIWallHandle* CloserHandle = Other->GetHandle(bStartCloser);
		// The whole wall is passed over here, its midpoint and guide lines included.
		if (Moving && CloserHandle && Moving->ConnectedHandles.Contains(CloserHandle))
		{
			continue;
		}
		// The first wall in list order with an end within reach wins, even when another is nearer.
		if (FVector2D::Distance(Point, Closer) < SnapDistance)
		{
			Result = Closer;
			Snap.Position = Closer;
			Snap.bIsStartCloser = bStartCloser;
			Snap.Wall = Other;
			Snap.Type = ESnapPointType::Corner;
			bCorner = true;
			// A corner overrides whatever was found before it, a midpoint too, and no later wall
			// is looked at.
			break;
		}
		const FVector2D Middle = (OtherStart + OtherEnd) * 0.5;
		// A midpoint skips this wall's guide lines, but the loop goes on because a later wall may
		// still offer a corner.
		if (Priority < PriorityMidPoint && FVector2D::Distance(Point, Middle) < SnapDistance)
		{
			Result = Middle;
			Snap.Position = Middle;
			Snap.bIsStartCloser = false;
			Snap.Wall = Other;
			Snap.Type = ESnapPointType::MidPoint;
			Priority = PriorityMidPoint;
			continue;
		}
		const FVector2D Direction = Other->WallDirection;
		// Both lines run through the nearer end. Off the axis they share one priority, so the
		// perpendicular wins when both are in reach.
		const TPair<FVector2D, ESnapPointType> Lines[] = {
			{FVector2D(-Direction.Y, Direction.X), ESnapPointType::PerpendicularAxis},
			{Direction, ESnapPointType::ParallelAxis},
		};
		for (const TPair<FVector2D, ESnapPointType>& Line : Lines)
		{
			const FVector2D V = Line.Key;
			FVector2D Candidate;
			double CandidatePriority = 0.0;
			if (bAxis)
			{
				// Where the wall's guide line crosses the fixed end's axis.
				if (bHorizontal)
				{
					if (FMath::Abs(V.Y) <= AxisCrossingTolerance)
					{
						continue;
					}
					// With Closer (100, 50), V (0.6, 0.8) and Fixed.Y 90, the line is followed for
					// (90 - 50) / 0.8 = 50 units and meets the axis at (130, 90).
					Candidate = FVector2D(Closer.X + ((Fixed.Y - Closer.Y) / V.Y) * V.X, Fixed.Y);
				}
				else
				{
					if (FMath::Abs(V.X) <= AxisCrossingTolerance)
					{
						continue;
					}
					Candidate = FVector2D(Fixed.X, Closer.Y + ((Fixed.X - Closer.X) / V.X) * V.Y);
				}
				CandidatePriority = PriorityCrossing;
			}
			else
			{
				// The foot of the perpendicular from the pointer to the line, which relies on V
				// having unit length. From Closer (0, 0) along (1, 0), a pointer at (40, 3) gives
				// (40, 0).
				Candidate = Closer + V * FVector2D::DotProduct(Point - Closer, V);
				CandidatePriority = PriorityProjection;
			}
			if (FVector2D::Distance(Candidate, Point) < SnapDistance && Priority < CandidatePriority)
			{
				Result = Candidate;
				Snap.Position = Candidate;
				Snap.bIsStartCloser = bStartCloser;
				Snap.Wall = Other;
				Snap.Type = Line.Value;
				Priority = CandidatePriority;
			}
		}
	}
	// Stored even when no wall gave a snap, so a corner from an earlier move does not linger. A
	// plain axis snap stores the default value.
	LastSnapPoint = Snap;

	// The guides shown match the snap taken. Midpoints, at 2.5, come through here as well as
	// crossings.
	if (bCorner || Priority >= PriorityCrossing)
	{
		if (bAxis)
		{
			DrawingField->UpdateAxisLine(Result, bHorizontal);
			DrawingField->UpdateSnapLine(Snap);
		}
		else if (Snap.Type != ESnapPointType::None)
		{
			DrawingField->UpdateSnapLine(Snap);
		}
	}
	else if (Priority == PriorityAxis)
	{
		DrawingField->UpdateAxisLine(Result, bHorizontal);
	}
	else if (Priority == PriorityProjection)
	{
		DrawingField->UpdateSnapLine(Snap);
	}
	Point = Result;
}

// Links widget and actor both ways. On failure WallActor is left untouched and the callers destroy
// the widget.
bool UGUIWallBase::SpawnWallActor()
{
	UWorld* World = GetWorld();
	AWallDynamic* Actor = World ? Cast<AWallDynamic>(World->SpawnActor(GetWallActorClass(), FTransform::Identity)) : nullptr;
	if (!Actor)
	{
		return false;
	}
	WallActor = Actor;
	Actor->SetGUIWall(this);
	return true;
}

// Handles the click that ends a wall: creates its actor, joins it to its neighbours and starts the
// next wall from its end. A click on a wall shorter than MinWallLength destroys it and so ends the
// chain.
void UGUIWallBase::FinishCreateWall()
{
	if (Length < MinWallLength)
	{
		DestroyObject();
		return;
	}
	if (!SpawnWallActor())
	{
		DestroyObject();
		return;
	}
	AWallDynamic* Actor = WallActor;
	// The creation and the joins it makes are one undo step.
	Actor->BeginUndoTransaction();
	CalculateWallPolygon();
	UpdateDynamicWallPosition();
	Actor->UpdateDynamicMesh();

	bIsFinished = true;
	bIsBeingDrawn = false;
	UGUIDrawingField* Canvas = DrawingField;
	if (Canvas)
	{
		Canvas->PointerMoveList.RemoveAll(this);
		Canvas->RegisterWall(this);
	}
	Actor->RegisterWithController();
	ConnectHandlesToNearbyWalls();
	Actor->EndUndoTransaction();

	// The user keeps drawing from the last corner until the tool is cancelled or changed.
	UWorld* World = GetWorld();
	if (!Canvas || !World)
	{
		return;
	}
	APlayerController* Player = GetOwningPlayer();
	UGUIWallBase* Next = Player ? CreateWidget<UGUIWallBase>(Player, GetClass()) : CreateWidget<UGUIWallBase>(World, GetClass());
	if (!Next)
	{
		return;
	}
	Canvas->AddWidgetToCanvas(Next);
	Canvas->DefaultWallAlignment = AlignmentMode;
	Next->Init(Canvas);
	// The drawn end is passed, not EndPosition, because StartCreateWall takes off the new wall's
	// own alignment offset.
	Next->StartCreateWall(GetAlignedEndpoint(false));
}

// Finishes a wall without chaining another. Unlike FinishCreateWall it keeps an actor that already
// exists and opens no undo step of its own.
void UGUIWallBase::FinishWall()
{
	if (Length < MinWallLength)
	{
		DestroyObject();
		return;
	}
	if (!WallActor && !SpawnWallActor())
	{
		DestroyObject();
		return;
	}
	bIsFinished = true;
	bIsBeingDrawn = false;
	if (DrawingField)
	{
		UnbindDrawingHandlers();
		DrawingField->RegisterWall(this);
	}
	CalculateWallPolygon();
	UpdateDynamicWallPosition();
	if (WallActor)
	{
		WallActor->UpdateDynamicMesh();
	}
	ConnectHandlesToNearbyWalls();
	SetMeasurementsVisibility(ESlateVisibility::Visible);
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	if (WallActor)
	{
		WallActor->RegisterWithController();
	}
}

void UGUIWallBase::OnThicknessCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Leaving the box by a click elsewhere also commits the text, but changes nothing here.
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	const float Value = ReadTypedLength(Text);
	// Held locally so that the undo step is closed on the same actor that opened it.
	AWallDynamic* Actor = WallActor;
	if (Actor)
	{
		Actor->BeginUndoTransaction();
	}
	// Taken before the thickness changes, so that undo has the old value to return to.
	SaveUndoSnapshots();
	// A converted value of 3 becomes 5, and so does empty or unreadable text, which reads as 0.
	SetWallThickness(FMath::Max(Value, MinTypedThickness));
	if (DrawingField)
	{
		DrawingField->SetKeyboardFocus();
	}
	if (Actor)
	{
		Actor->EndUndoTransaction();
	}
}

// Handles keys while the wall is being drawn; a placed wall passes them to the base class. Escape
// drops the drawing tool, and either Control key steps to the next alignment.
FReply UGUIWallBase::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (!bIsBeingDrawn)
	{
		return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
	}
	const FKey Key = InKeyEvent.GetKey();
	if (Key == EKeys::Escape)
	{
		if (FSlateApplication::IsInitialized())
		{
			FSlateApplication::Get().ClearKeyboardFocus();
		}
		if (DrawingField)
		{
			DrawingField->OnToolSelected(nullptr);
		}
		return FReply::Handled();
	}
	if (Key == EKeys::LeftControl || Key == EKeys::RightControl)
	{
		// Steps through the values 0, 1, 2 and back to 0, so the enum must keep exactly these
		// three in a row.
		const EWallAlignmentMode NextMode = static_cast<EWallAlignmentMode>((static_cast<uint8>(AlignmentMode) + 1) % 3);
		SetAlignmentMode(NextMode);
		if (DrawingField)
		{
			DrawingField->DefaultWallAlignment = NextMode;
		}
		UpdateConnectedWalls();
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}
