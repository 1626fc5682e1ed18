/*
 * Turns each edit of a wall into a new slot position, a clipped footprint and an updated 3D actor.
 * The centre-line end points are the stored truth; edits that work on the drawn line take the
 * alignment offset off before storing and add it back when reading. CalculateWallPolygon reads the
 * four join values left by the joint solver and gives one outline to both the Slate polygon and
 * the actor, so joints must be solved before it runs. UpdatePoints stores neither direction,
 * length nor angle: callers set WallDirection first, and UpdateWallMeasurements is an empty hook
 * in this class.
 */
#include "GUI/Drawings/Wall/GUIWallBase.h"

#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/Button.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/EditableTextBox.h"
#include "Components/NativeWidgetHost.h"
#include "Components/Overlay.h"
#include "Components/SizeBox.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Slate/CustomPolygon.h"

namespace
{
constexpr double PointTolerance = 0.0001;
// Mostly compared with a squared length, so there it stands for a distance of 0.0001, the same as
// PointTolerance.
constexpr double DirectionTolerance = 1e-8;
// How far a joined corner may reach past the wall's end, in thicknesses of the thinnest wall there.
constexpr double MaxCornerReach = 2.5;

bool PointsDiffer(const FVector2D& A, const FVector2D& B)
{
	// Points no more than 0.0001 apart on both axes count as one, so callers keep their old
	// direction rather than derive one from a zero-length line.
	return FMath::Abs(A.X - B.X) > PointTolerance || FMath::Abs(A.Y - B.Y) > PointTolerance;
}

// One Sutherland-Hodgman pass against x >= Limit (bKeepGreater) or x <= Limit.
TArray<FVector2D> ClipToHalfPlane(const TArray<FVector2D>& Polygon, double Limit, bool bKeepGreater)
{
	TArray<FVector2D> Result;
	if (Polygon.Num() == 0)
	{
		return Result;
	}
	auto Inside = [Limit, bKeepGreater](const FVector2D& P)
	{
		return bKeepGreater ? P.X >= Limit : P.X <= Limit;
	};
	// Starting from the last corner makes the closing edge part of the walk. For the rectangle
	// (0,0) (10,0) (10,5) (0,5) kept at x >= 4, the edge to (10,0) crosses at T = 0.4 and adds
	// (4,0), both right corners are kept, and the edge back crosses at T = 0.6 and adds (4,5).
	FVector2D Previous = Polygon.Last();
	for (const FVector2D& Current : Polygon)
	{
		const bool bCurrentInside = Inside(Current);
		if (bCurrentInside != Inside(Previous))
		{
			// The two corners lie on different sides of the limit, so their x values differ and
			// the divisor is never zero.
			const double T = (Limit - Previous.X) / (Current.X - Previous.X);
			Result.Add(FVector2D(Limit, Previous.Y + (Current.Y - Previous.Y) * T));
		}
		if (bCurrentInside)
		{
			Result.Add(Current);
		}
		Previous = Current;
	}
	return Result;
}
} // namespace

UGUIWallBase::UGUIWallBase()
{
	SelectedColor = FLinearColor::FromSRGBColor(FColor(7, 128, 248));
	HoveredLineColor = FLinearColor::FromSRGBColor(FColor(208, 3, 32));
	// The wall turns about its local point (0, Thickness / 2), which the slot places on StartPosition.
	SetRenderTransformPivot(FVector2D(0.0, 0.5));
}

FVector2D UGUIWallBase::SafeNormal(const FVector2D& Vector)
{
	const double SquaredLength = Vector.SizeSquared();
	// A vector of length 0.0001 or less gives the zero vector instead of a division by almost
	// nothing. Callers have to cope with a zero direction.
	return SquaredLength > DirectionTolerance ? Vector / FMath::Sqrt(SquaredLength) : FVector2D::ZeroVector;
}

FVector2D UGUIWallBase::ComputeAlignmentOffset(const FVector2D& Direction, float InThickness, EWallAlignmentMode Mode)
{
	const double Factor = Mode == EWallAlignmentMode::Inner ? -0.5 : (Mode == EWallAlignmentMode::Outer ? 0.5 : 0.0);
	const double Offset = InThickness * Factor;
	if (FMath::Abs(Offset) <= DirectionTolerance)
	{
		return FVector2D::ZeroVector;
	}
	// The normal is the direction turned by a quarter: (1,0) gives (0,1). With thickness 20, Outer
	// yields (0,10), which is y = 20 in the local frame and agrees with GetDrawnLineY. A zero
	// direction gives a zero offset, so the drawn line and centre line then coincide.
	return FVector2D(-Direction.Y, Direction.X) * Offset;
}

FVector2D UGUIWallBase::GetAlignmentOffset() const
{
	return ComputeAlignmentOffset(WallDirection, Thickness, AlignmentMode);
}

FVector2D UGUIWallBase::GetAlignedEndpoint(bool bStart) const
{
	return (bStart ? StartPosition : EndPosition) + GetAlignmentOffset();
}

float UGUIWallBase::GetDrawnLineY() const
{
	switch (AlignmentMode)
	{
	case EWallAlignmentMode::Inner:
		return 0.0f;
	case EWallAlignmentMode::Outer:
		return Thickness;
	case EWallAlignmentMode::Center:
	default:
		return Thickness * 0.5f;
	}
}

float UGUIWallBase::GetHandleAngle(bool bStart) const
{
	// Fmod keeps the sign of its first argument, hence the correction below. At Angle -30 the end
	// gives -30 and becomes 330, while the start gives 150 directly.
	float Result = FMath::Fmod(bStart ? Angle + 180.0f : Angle, 360.0f);
	if (Result < 0.0f)
	{
		Result += 360.0f;
	}
	return Result;
}

FString UGUIWallBase::GetWallUniqueId() const
{
	return WallActor ? WallActor->GetInstanceUniqueId() : FString();
}

void UGUIWallBase::NativePreConstruct()
{
	Super::NativePreConstruct();
	if (MainWallSizeBox)
	{
		MainWallSizeBox->SetWidthOverride(Length);
		MainWallSizeBox->SetHeightOverride(Thickness);
	}
}

void UGUIWallBase::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Slate widgets are reference counted, so keeping this pointer would hold the polygon alive
	// after its tree is released. It may be null from here on, which is why the other methods test
	// it.
	WallPolygon.Reset();
}

void UGUIWallBase::Init(UGUIDrawingField* Canvas)
{
	DrawingField = Canvas;
	if (Canvas)
	{
		// These setters return early when the default equals the current value. Otherwise they
		// compute a footprint, which InitPolygon below uses as its first vertices.
		SetWallThickness(Canvas->DefaultWallThickness);
		SetAlignmentMode(Canvas->DefaultWallAlignment);
		Canvas->OnDrawingToolChanged.AddUniqueDynamic(this, &UGUIWallBase::HandleMoodChange);
	}
	InitHandles();
	if (BtnMoveStart)
	{
		BtnMoveStart->OnClicked.AddUniqueDynamic(this, &UGUIWallBase::OnBtnMoveStartClicked);
	}
	if (BtnMoveEnd)
	{
		BtnMoveEnd->OnClicked.AddUniqueDynamic(this, &UGUIWallBase::OnBtnMoveEndClicked);
	}
	if (ThicknessMeasurement)
	{
		if (ThicknessMeasurement->MeasurementText)
		{
			ThicknessMeasurement->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIWallBase::OnThicknessCommitted);
		}
		// SetWallThickness leaves the label alone when the thickness does not change, so the label
		// is filled here in either case.
		ThicknessMeasurement->SetMeasurement(Thickness);
	}
	InitPolygon();
}

void UGUIWallBase::InitPolygon()
{
	if (!WallSlateContainer)
	{
		return;
	}
	WallPolygon = SNew(SCustomPolygon).PolygonColor(UnHoveredLineColor).FillColor(NormalColor).LineThickness(LineThickness).bIsClosed(true).Vertices(Footprint);
	WallSlateContainer->SetContent(WallPolygon.ToSharedRef());
	WallPolygon->SetFillColor(NormalColor);
	WallPolygon->SetPolygonColor(FLinearColor(0, 0, 0, 1));
	// The weak bindings do nothing once this widget is gone, even if something still holds the
	// polygon.
	WallPolygon->OnPolygonClicked.BindWeakLambda(this, [this]()
												 { LeftMouseButtonDown(); });
	WallPolygon->OnPolygonUnhovered.BindWeakLambda(this, [this]()
												   { MouseLeave(); });
	WallPolygon->OnPolygonHovered.BindWeakLambda(this, [this](float LocalX)
												 { MouseEnter(LocalX); });
}

void UGUIWallBase::ResetPolygonEvents()
{
	if (!WallPolygon)
	{
		return;
	}
	// The hover and unhover bindings made by InitPolygon stay as they are; just the move and click
	// handling goes back to its initial state.
	WallPolygon->OnPolygonMouseMove.Unbind();
	WallPolygon->OnPolygonClicked.BindWeakLambda(this, [this]()
												 { LeftMouseButtonDown(); });
}

void UGUIWallBase::SetSlotPosition()
{
	// The slot is null until the widget has a parent, and the cast also fails in another kind of
	// panel. The position is then left for InitCanvasSlot to set.
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetPosition(StartPosition);
	}
}

void UGUIWallBase::InitCanvasSlot(int32 ZOrder)
{
	UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
	if (!CanvasSlot)
	{
		return;
	}
	// This has to match the render pivot set in the constructor: both name the middle of the left
	// edge. If they differed, turning the wall would move its start away from StartPosition.
	CanvasSlot->SetAlignment(FVector2D(0.0, 0.5));
	// Centred anchors make the middle of the canvas the origin of plan coordinates.
	CanvasSlot->SetAnchors(FAnchors(0.5f, 0.5f, 0.5f, 0.5f));
	CanvasSlot->SetAutoSize(true);
	CanvasSlot->SetZOrder(ZOrder);
	CanvasSlot->SetPosition(StartPosition);
}

void UGUIWallBase::UpdatePoints(FVector2D Start, FVector2D End)
{
	StartPosition = Start;
	EndPosition = End;
	SetSlotPosition();
	UpdateWallMeasurements();
}

void UGUIWallBase::SetWallPoints(FVector2D Start, FVector2D End)
{
	// Coinciding points keep the last direction, so a wall shrunk to a point still has a defined
	// normal and alignment offset.
	if (PointsDiffer(Start, End))
	{
		WallDirection = SafeNormal(End - Start);
	}
	UpdatePoints(Start, End);
}

void UGUIWallBase::UpdateWallPoints(FVector2D DrawnStart, FVector2D DrawnEnd)
{
	if (PointsDiffer(DrawnStart, DrawnEnd))
	{
		WallDirection = SafeNormal(DrawnEnd - DrawnStart);
	}
	// The offset is read after the direction has changed, since it follows the new normal. A drawn
	// line along y = 0 with thickness 20 and Outer puts the centre line at y = -10.
	const FVector2D Offset = GetAlignmentOffset();
	UpdatePoints(DrawnStart - Offset, DrawnEnd - Offset);
}

void UGUIWallBase::UpdateWallEnd(FVector2D Position)
{
	// The fixed drawn point is recovered with the old direction, before that changes. With
	// thickness 20, Outer, direction (1,0) and start (0,-10), it is (0,0). Dragging the end to
	// (0,100) turns the offset to (-10,0), so the centre line runs from (10,0) to (10,100) and the
	// drawn start has not moved.
	const FVector2D DrawnStart = StartPosition + GetAlignmentOffset();
	if (PointsDiffer(Position, DrawnStart))
	{
		WallDirection = SafeNormal(Position - DrawnStart);
	}
	const FVector2D Offset = GetAlignmentOffset();
	UpdatePoints(DrawnStart - Offset, Position - Offset);
}

void UGUIWallBase::UpdateWallStart(FVector2D Position)
{
	// Mirror of UpdateWallEnd: the drawn end is fixed with the old offset before the direction
	// changes.
	const FVector2D DrawnEnd = EndPosition + GetAlignmentOffset();
	if (PointsDiffer(DrawnEnd, Position))
	{
		WallDirection = SafeNormal(DrawnEnd - Position);
	}
	const FVector2D Offset = GetAlignmentOffset();
	UpdatePoints(Position - Offset, DrawnEnd - Offset);
}

void UGUIWallBase::StartAtPosition(FVector2D DrawnPoint)
{
	const FVector2D Offset = GetAlignmentOffset();
	UpdatePoints(DrawnPoint - Offset, DrawnPoint - Offset);
	InitCanvasSlot(1);
}

float UGUIWallBase::GetThinnestThicknessAt(bool bStart) const
{
	float Thinnest = Thickness;
	for (const UGUIWallBase* Joined : GetJoinedWalls(bStart))
	{
		if (Joined)
		{
			Thinnest = FMath::Min(Thinnest, Joined->Thickness);
		}
	}
	return Thinnest;
}

void UGUIWallBase::CalculateWallPolygon()
{
	const double T = Thickness;
	const double L = Length;
	const double H = GetDrawnLineY();
	const double A = StartJoinFaceA;
	const double B = StartJoinFaceB;
	const double C = EndJoinFaceA;
	const double E = EndJoinFaceB;

	// The corners run from the start along y = 0 and back along y = T. The 0.1 limits stop a large
	// trim from pushing a corner past the opposite end of the wall. With L = 200, T = 20 and A = B
	// = 10 the start corners are (10,0) and (-10,20), a slanted cut through (0,10).
	const FVector2D P1(FMath::Min(A, L - 0.1), 0.0);
	const FVector2D P2(FMath::Max(L - C, 0.1), 0.0);
	const FVector2D P4(FMath::Max(L + E, 0.1), T);
	const FVector2D P5(FMath::Min(-B, L - 0.1), T);
	TArray<FVector2D> Corners;
	Corners.Add(P1);
	Corners.Add(P2);
	// Where three or more walls meet, the wall ends in a point on its drawn line.
	if (GetJoinedWalls(false).Num() > 1 && (L - P2.X) * (T - H) - H * (P4.X - L) > 0.1)
	{
		Corners.Add(FVector2D(L, H));
	}
	Corners.Add(P4);
	Corners.Add(P5);
	// The same test mirrored for the start, where the tip lies at x = 0.
	if (GetJoinedWalls(true).Num() > 1 && P1.X * (T - H) + H * P5.X > 0.1)
	{
		Corners.Add(FVector2D(0.0, H));
	}

	// A sharp angle would send a joined corner very far out. If the thinnest wall at the start is
	// 10 thick, the footprint is cut at x = -25.
	const double MinX = -MaxCornerReach * GetThinnestThicknessAt(true);
	const double MaxX = L + MaxCornerReach * GetThinnestThicknessAt(false);
	TArray<FVector2D> Clipped = ClipToHalfPlane(ClipToHalfPlane(Corners, MinX, true), MaxX, false);
	// Fewer than three corners are no polygon, so the unclipped outline is used instead.
	if (Clipped.Num() < 3)
	{
		Clipped = Corners;
	}
	Footprint = Clipped;
	SetSlotPosition();

	if (UGUIMeasurement* Upper = GetUpperMeasurement())
	{
		// The labels follow the faces as clipped, not the centre line: with L = 200, a face from
		// 10 to 190 gives offsets 10 and 10. A face that extends beyond the wall gives negative
		// values.
		Upper->SetOffsets(float(FMath::Max(MinX, P1.X)), float(L - FMath::Min(MaxX, P2.X)));
	}
	if (UGUIMeasurement* Lower = GetLowerMeasurement())
	{
		Lower->SetOffsets(float(FMath::Max(MinX, P5.X)), float(L - FMath::Min(MaxX, P4.X)));
	}
	if (WallPolygon)
	{
		WallPolygon->SetVertices(Footprint);
	}
	if (WallActor)
	{
		// The actor's frame has the centre line on its X axis.
		TArray<FVector2D> ActorVertices;
		for (const FVector2D& Corner : Footprint)
		{
			ActorVertices.Add(FVector2D(Corner.X, Corner.Y - T * 0.5));
		}
		WallActor->UpdateBaseVertices(ActorVertices);
	}
}

UClass* UGUIWallBase::GetWallActorClass() const
{
	return AWallDynamic::StaticClass();
}

void UGUIWallBase::CreateWallActor(int32 ZOrder)
{
	UWorld* World = GetWorld();
	AWallDynamic* Actor = World ? Cast<AWallDynamic>(World->SpawnActor(GetWallActorClass(), FTransform::Identity)) : nullptr;
	if (!Actor)
	{
		// A missing world, a failed spawn and a failed cast all end here: the widget takes itself
		// off the plan instead of staying without an actor.
		DestroyObject();
		return;
	}
	WallActor = Actor;
	Actor->SetGUIWall(this);
	InitCanvasSlot(ZOrder);
	UpdateWallMeasurements();
	UpdateHandleOffsets();
	if (ThicknessMeasurement)
	{
		ThicknessMeasurement->SetMeasurement(Thickness);
	}
	if (DrawingField)
	{
		DrawingField->RegisterWall(this);
	}
	// A copy that still follows the pointer is recorded when it is dropped.
	if (!bIsFollowingAsCopy)
	{
		Actor->RegisterWithController();
	}
}

void UGUIWallBase::UpdateDynamicWallPosition()
{
	if (WallActor)
	{
		WallActor->SetActorLocation(FVector(StartPosition.X, StartPosition.Y, 0.0));
		WallActor->SetObjectRotation(FRotator(0.0, Angle, 0.0));
	}
	OnWallChanged.Broadcast();
}

void UGUIWallBase::UpdateDynamicWall()
{
	// OnWallChanged goes out from this call, before UpdateDynamicMesh runs below, and it goes out
	// even when there is no actor.
	UpdateDynamicWallPosition();
	if (WallActor)
	{
		WallActor->UpdateDynamicMesh();
	}
}

void UGUIWallBase::SaveUndoSnapshots()
{
	TArray<AWallDynamic*> Actors;
	if (WallActor)
	{
		Actors.Add(WallActor);
	}
	for (bool bStart : {true, false})
	{
		for (UGUIWallBase* Joined : GetJoinedWalls(bStart))
		{
			if (Joined && Joined->WallActor)
			{
				// One wall can be joined at both ends, and it must not be recorded twice.
				// Neighbours are included because their join values change with this wall; call
				// this before the change is made.
				Actors.AddUnique(Joined->WallActor);
			}
		}
	}
	for (AWallDynamic* Actor : Actors)
	{
		Actor->RecordUndoSnapshot();
	}
}

void UGUIWallBase::UpdateHandleOffsets()
{
	// Measured from the middle of the wall: with thickness 20 this is -10 for Inner, 0 for Center
	// and 10 for Outer.
	const float Offset = GetDrawnLineY() - Thickness * 0.5f;
	for (UGUIWallHandle* Handle : {LeftHandle.Get(), RightHandle.Get()})
	{
		if (Handle)
		{
			Handle->SetRenderTranslation(FVector2D(0.0, Offset));
		}
	}
}

void UGUIWallBase::ProcessAffectedWalls(const TSet<UGUIWallBase*>& AffectedWalls)
{
	for (UGUIWallBase* Wall : AffectedWalls)
	{
		if (!IsValid(Wall))
		{
			continue;
		}
		// The footprint goes first: it sets the label offsets before the measurements are
		// refreshed and gives the actor its outline before the mesh is rebuilt. The joints must
		// already be solved.
		Wall->CalculateWallPolygon();
		Wall->UpdateWallMeasurements();
		Wall->UpdateDynamicWallPosition();
		if (Wall->WallActor)
		{
			Wall->WallActor->UpdateDynamicMesh();
		}
	}
}

bool UGUIWallBase::IsEndLocked(bool bStart) const
{
	return (WallActor && WallActor->LockEnabled()) || IsJoinedHandleLocked(bStart);
}

void UGUIWallBase::SetWallLength(float NewLength)
{
	const double Target = FMath::Max(double(MinWallLength), double(NewLength));
	// A change of 0.1 or less is ignored after the minimum has been applied, so typing 20 on a
	// wall already 50 long does nothing at the default minimum.
	if (FMath::Abs(Target - Length) <= 0.1)
	{
		return;
	}
	FVector2D Direction = WallDirection;
	if (FMath::Abs(Direction.X) <= PointTolerance && FMath::Abs(Direction.Y) <= PointTolerance)
	{
		// A wall without a direction grows along the X axis, as there is nothing else to extend it
		// by.
		Direction = FVector2D(1.0, 0.0);
	}
	const bool bStartLocked = IsEndLocked(true);
	const bool bEndLocked = IsEndLocked(false);
	if (bStartLocked && bEndLocked)
	{
		// Nothing moves, but the measurements are refreshed so that a typed number need not remain
		// in place of the real length.
		UpdateWallMeasurements();
		return;
	}
	EWallResizeDirection Mode = PreferredResizeDirection;
	if (bIsBeingDrawn)
	{
		// A length typed while drawing keeps the end that was placed first.
		Mode = bMovingStart ? EWallResizeDirection::MoveStart : EWallResizeDirection::MoveEnd;
	}
	else if (bStartLocked)
	{
		Mode = EWallResizeDirection::MoveEnd;
	}
	else if (bEndLocked)
	{
		Mode = EWallResizeDirection::MoveStart;
	}
	else if (Mode == EWallResizeDirection::FromCenter)
	{
		// With one end joined, growing from the centre would push the neighbours for no need, so
		// the free end takes the whole change. If both ends or neither are joined, the change is
		// shared.
		const bool bStartJoined = GetJoinedWalls(true).Num() > 0;
		const bool bEndJoined = GetJoinedWalls(false).Num() > 0;
		if (bStartJoined && !bEndJoined)
		{
			Mode = EWallResizeDirection::MoveEnd;
		}
		else if (bEndJoined && !bStartJoined)
		{
			Mode = EWallResizeDirection::MoveStart;
		}
	}
	const FVector2D OldStart = StartPosition;
	const FVector2D OldEnd = EndPosition;
	FVector2D NewStart = OldStart;
	FVector2D NewEnd = OldEnd;
	switch (Mode)
	{
	case EWallResizeDirection::MoveStart:
		NewStart = OldEnd - Direction * Target;
		break;
	case EWallResizeDirection::MoveEnd:
		NewEnd = OldStart + Direction * Target;
		break;
	case EWallResizeDirection::FromCenter:
	default:
	{
		// A wall from x = 0 to 100 set to 160 has its middle at 50 and ends up from -30 to 130.
		const FVector2D Middle = (OldStart + OldEnd) * 0.5;
		NewStart = Middle - Direction * (Target * 0.5);
		NewEnd = Middle + Direction * (Target * 0.5);
		break;
	}
	}
	// Direction may be the X-axis fallback, so it is stored before the points are updated.
	WallDirection = Direction;
	UpdatePoints(NewStart, NewEnd);

	TSet<UGUIWallBase*> Affected;
	TSet<UGUIWallHandle*> HandlesToSolve;
	Affected.Add(this);
	if (PointsDiffer(NewStart, OldStart))
	{
		// The outward direction at the start is opposite to the wall's own direction.
		MoveJoinedWalls(LeftHandle, NewStart - OldStart, -Direction, HandlesToSolve, Affected);
	}
	if (PointsDiffer(NewEnd, OldEnd))
	{
		MoveJoinedWalls(RightHandle, NewEnd - OldEnd, Direction, HandlesToSolve, Affected);
	}
	// Both joints are solved even when an end stayed put. Passing the set delays the refresh until
	// every joint is done, so a wall that belongs to two joints is rebuilt once, with both ends
	// settled.
	CalculateJoint(LeftHandle, nullptr, &Affected);
	CalculateJoint(RightHandle, nullptr, &Affected);
	for (UGUIWallHandle* Handle : HandlesToSolve)
	{
		CalculateJoint(Handle, nullptr, &Affected);
	}
	ProcessAffectedWalls(Affected);
}

void UGUIWallBase::SetWallThickness(float NewThickness)
{
	// Written as a negated comparison so that NaN is refused along with zero and negative values.
	if (!(NewThickness > 0.0f) || FMath::Abs(NewThickness - Thickness) <= 1e-8f)
	{
		return;
	}
	// The drawn ends are read with the old thickness and the centre line is then moved under them.
	// Going from 20 to 30 with Outer and direction (1,0) shifts the centre line by (0,-5).
	const FVector2D DrawnStart = GetAlignedEndpoint(true);
	const FVector2D DrawnEnd = GetAlignedEndpoint(false);
	Thickness = NewThickness;
	const FVector2D Offset = GetAlignmentOffset();
	StartPosition = DrawnStart - Offset;
	EndPosition = DrawnEnd - Offset;
	SetSlotPosition();
	if (ThicknessMeasurement)
	{
		ThicknessMeasurement->SetMeasurement(NewThickness);
	}
	if (MainWallSizeBox)
	{
		MainWallSizeBox->SetHeightOverride(NewThickness);
	}
	UpdatePlaceablesThickness(NewThickness);
	// Joins depend on the thickness, so they are solved before the footprint that reads them is
	// computed.
	UpdateConnectedWalls();
	CalculateWallPolygon();
	UpdateHandleOffsets();
	UpdateDynamicWall();
}

void UGUIWallBase::UpdatePlaceablesThickness(float NewThickness)
{
	if (!WallOverlay)
	{
		return;
	}
	for (int32 Index = 0; Index < WallOverlay->GetChildrenCount(); ++Index)
	{
		UGUIPlaceable* Placeable = Cast<UGUIPlaceable>(WallOverlay->GetChildAt(Index));
		if (!Placeable)
		{
			continue;
		}
		Placeable->UpdateFromWallThickness(NewThickness);
		if (Placeable->PlaceableActor)
		{
			Placeable->PlaceableActor->SetAttachedWallThickness(NewThickness);
		}
	}
}

void UGUIWallBase::SetWallAngle(float NewAngle)
{
	// The angles are compared as plain numbers, so 0 and 360 count as different. The value is
	// stored as given; GetHandleAngle does the wrapping.
	if (FMath::Abs(Angle - NewAngle) <= 0.01f)
	{
		return;
	}
	const FVector2D DrawnStart = GetAlignedEndpoint(true);
	Angle = NewAngle;
	const double Radians = FMath::DegreesToRadians(double(NewAngle));
	WallDirection = FVector2D(FMath::Cos(Radians), FMath::Sin(Radians));
	StartPosition = DrawnStart - GetAlignmentOffset();
	EndPosition = StartPosition + WallDirection * Length;
	SetSlotPosition();
	// The end has swung to a new place, so the walls joined there must follow before their joints
	// are solved on the next line.
	UpdateConnectedHandles(RightHandle, GetAlignedEndpoint(false));
	UpdateConnectedWalls();
	SetRenderTransformAngle(Angle);
	UpdateWallMeasurements();
	UpdateDynamicWall();
}

void UGUIWallBase::SetWallHeight(float NewHeight)
{
	if (!(NewHeight > 0.0f))
	{
		return;
	}
	// Height does not affect the footprint or the joins, so a new mesh and the change event are
	// enough.
	WallHeight = NewHeight;
	if (WallActor)
	{
		WallActor->UpdateDynamicMesh();
	}
	OnWallChanged.Broadcast();
}

void UGUIWallBase::SetAlignmentMode(EWallAlignmentMode NewMode)
{
	if (NewMode == AlignmentMode)
	{
		return;
	}
	const FVector2D OldOffset = GetAlignmentOffset();
	AlignmentMode = NewMode;
	const FVector2D NewOffset = GetAlignmentOffset();
	// While drawing, the line under the pointer stays and the body moves; afterwards the body stays.
	if (bIsBeingDrawn && !WallDirection.IsNearlyZero(0.0))
	{
		// Going from Center to Outer with thickness 20 and direction (1,0) moves the points by
		// (0,-10), which cancels the new offset of (0,10) on the drawn line.
		StartPosition += OldOffset - NewOffset;
		EndPosition += OldOffset - NewOffset;
		SetSlotPosition();
	}
	// The drawn line now has another y within the body, and both the tip corners and the handles
	// depend on it.
	CalculateWallPolygon();
	UpdateHandleOffsets();
	UpdateDynamicWall();
}

void UGUIWallBase::OnBtnMoveStartClicked()
{
	// A second click on the active choice clears it: the wall resizes from the centre again and
	// the other button comes back. Otherwise the other button is hidden, so the two ends are never
	// both chosen.
	if (PreferredResizeDirection == EWallResizeDirection::MoveStart)
	{
		PreferredResizeDirection = EWallResizeDirection::FromCenter;
		if (BtnMoveEnd)
		{
			BtnMoveEnd->SetVisibility(ESlateVisibility::Visible);
		}
		return;
	}
	PreferredResizeDirection = EWallResizeDirection::MoveStart;
	if (BtnMoveEnd)
	{
		BtnMoveEnd->SetVisibility(ESlateVisibility::Hidden);
	}
	if (BtnMoveStart)
	{
		BtnMoveStart->SetVisibility(ESlateVisibility::Visible);
	}
}

void UGUIWallBase::OnBtnMoveEndClicked()
{
	if (PreferredResizeDirection == EWallResizeDirection::MoveEnd)
	{
		PreferredResizeDirection = EWallResizeDirection::FromCenter;
		if (BtnMoveStart)
		{
			BtnMoveStart->SetVisibility(ESlateVisibility::Visible);
		}
		return;
	}
	PreferredResizeDirection = EWallResizeDirection::MoveEnd;
	if (BtnMoveStart)
	{
		BtnMoveStart->SetVisibility(ESlateVisibility::Hidden);
	}
	if (BtnMoveEnd)
	{
		BtnMoveEnd->SetVisibility(ESlateVisibility::Visible);
	}
}

void UGUIWallBase::ApplyLook()
{
	if (!WallPolygon)
	{
		return;
	}
	WallPolygon->SetFillColor(bIsSelected ? SelectedColor : NormalColor);
	WallPolygon->SetPolygonColor(bIsSelected ? HoveredLineColor : FLinearColor(0, 0, 0, 1));
}

void UGUIWallBase::SetSelected(bool bSelected)
{
	bIsSelected = bSelected;
	const bool bActorLocked = WallActor && WallActor->LockEnabled();
	if (WallPolygon)
	{
		// A locked wall keeps its lock fill while selected; just the outline shows the selection.
		if (!bActorLocked)
		{
			WallPolygon->SetFillColor(bSelected ? SelectedColor : NormalColor);
		}
		WallPolygon->SetPolygonColor(bSelected ? HoveredLineColor : FLinearColor(0, 0, 0, 1));
	}
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		// Selected and locked walls are drawn above the others, which sit at 1.
		CanvasSlot->SetZOrder(bSelected || bActorLocked ? 2 : 1);
	}
	for (UGUIWallHandle* Handle : {LeftHandle.Get(), RightHandle.Get()})
	{
		if (Handle)
		{
			Handle->SetSelected(bSelected);
		}
	}
	SetMeasurementsVisibility(ESlateVisibility::Visible);
}

void UGUIWallBase::SetLocked(bool bLocked)
{
	for (UGUIWallHandle* Handle : {LeftHandle.Get(), RightHandle.Get()})
	{
		if (Handle)
		{
			Handle->SetLocked(bLocked);
		}
	}
	if (bLocked && bIsSplitMode)
	{
		SetSplitMode(false);
	}
	if (bLocked)
	{
		if (WallPolygon)
		{
			WallPolygon->SetFillColor(LockedColor);
		}
		// The return keeps ApplyLook from painting over the lock colour, because ApplyLook looks
		// at the selection alone.
		return;
	}
	ApplyLook();
}

void UGUIWallBase::MouseEnter(float MousePosition)
{
	// Split mode takes the hover for itself, so the door and window listener hears nothing until
	// it ends.
	if (bIsSplitMode)
	{
		UpdateSplitPoint(MousePosition);
	}
	else if (OnWallInteraction.IsBound())
	{
		OnWallInteraction.ExecuteIfBound(this, true, MousePosition);
	}
	if (WallPolygon)
	{
		// Hovering inverts the outline: a selected wall already shows HoveredLineColor, so it
		// turns black to make the hover visible. MouseLeave puts it back.
		WallPolygon->SetPolygonColor(bIsSelected ? FLinearColor(0, 0, 0, 1) : HoveredLineColor);
	}
}

void UGUIWallBase::MouseLeave()
{
	if (bIsSplitMode)
	{
		HideSplitPoint();
	}
	else if (OnWallInteraction.IsBound())
	{
		OnWallInteraction.ExecuteIfBound(this, false, 0.0f);
	}
	if (WallPolygon)
	{
		WallPolygon->SetPolygonColor(bIsSelected ? HoveredLineColor : FLinearColor(0, 0, 0, 1));
	}
}

void UGUIWallBase::LeftMouseButtonDown()
{
	if (bIsSplitMode)
	{
		SplitWall();
		return;
	}
	if (WallActor)
	{
		// Selection goes through the actor and not straight to SetSelected, so a click on a wall
		// without an actor does nothing.
		WallActor->HandleSelection();
	}
}

void UGUIWallBase::HandleMoodChange(EDrawingTools NewMode)
{
	switch (NewMode)
	{
	case EDrawingTools::WallDrawing:
	case EDrawingTools::RectangleDrawing:
	case EDrawingTools::ColumnDrawing:
	case EDrawingTools::BeamDrawing:
	case EDrawingTools::Measurement:
		SetVisibility(ESlateVisibility::HitTestInvisible);
		break;
	default:
		// The wall widget itself still ignores the pointer, but its polygon and handles receive it
		// again.
		SetVisibility(ESlateVisibility::SelfHitTestInvisible);
		break;
	}
}

void UGUIWallBase::SetMeasurementsVisibility(ESlateVisibility NewVisibility)
{
	if (ThicknessMeasurement && ThicknessMeasurement->GetParent())
	{
		// Visibility is set on the parents, not on the label and buttons themselves, so a button
		// hidden by the resize toggles stays hidden when its parent is shown.
		ThicknessMeasurement->GetParent()->SetVisibility(NewVisibility);
	}
	if (BtnMoveStart && BtnMoveEnd)
	{
		if (BtnMoveStart->GetParent())
		{
			BtnMoveStart->GetParent()->SetVisibility(NewVisibility);
		}
		if (BtnMoveEnd->GetParent())
		{
			BtnMoveEnd->GetParent()->SetVisibility(NewVisibility);
		}
	}
}

void UGUIWallBase::SetLeftNeighborExists(bool bExists)
{
	bLeftNeighborExists = bExists;
	SetMeasurementsVisibility(ESlateVisibility::Visible);
}

void UGUIWallBase::SetRightNeighborExists(bool bExists)
{
	bRightNeighborExists = bExists;
	SetMeasurementsVisibility(ESlateVisibility::Visible);
}

void UGUIWallBase::UpdateVisibilityForPawn(FVector Position)
{
	if (!WallActor)
	{
		return;
	}
	// With rooms on both sides or on neither there is no outer side to look in from, so the wall
	// stays visible.
	if (bLeftNeighborExists == bRightNeighborExists)
	{
		WallActor->UpdateVisibility(true);
		return;
	}
	const FVector2D Middle = (StartPosition + EndPosition) * 0.5;
	FVector2D ToCamera(Position.X - Middle.X, Position.Y - Middle.Y);
	if (ToCamera.SizeSquared() > DirectionTolerance)
	{
		ToCamera.Normalize();
	}
	// Positive on the side opposite the wall's normal: a room on the normal's side is looked into from there.
	const double Side = WallDirection.Y * ToCamera.X - WallDirection.X * ToCamera.Y;
	// For direction (1,0) and a camera towards negative y, ToCamera is (0,-1) and Side is 1: the
	// wall hides if the room is on the right and shows if it is on the left. The camera's height
	// plays no part.
	WallActor->UpdateVisibility(Side > 0.0 ? !bRightNeighborExists : !bLeftNeighborExists);
}

void UGUIWallBase::UpdateVisibilityPawnMode(EPawnMode NewMode)
{
	// Just the switch to the plan view acts here; in other modes the visibility is left as
	// UpdateVisibilityForPawn last set it.
	if (NewMode == EPawnMode::TopDown && WallActor && WallActor->IsHidden())
	{
		WallActor->UpdateVisibility(true);
	}
}

void UGUIWallBase::DestroyObject()
{
	// While an undo or redo is replayed, the replay owns the steps: no merge and no transaction of its own.
	AWallDynamic* Actor = WallActor;
	const bool bReplaying = Actor && Actor->IsUndoRedoInProgress();
	if (Actor && !bReplaying)
	{
		Actor->BeginUndoTransaction();
	}
	if (bIsFinished && !bReplaying)
	{
		// The merge needs the joins at the handles, so it runs before DisconnectHandles clears
		// them and while the canvas is still known. A wall that never joined the plan merges
		// nothing.
		TryMergeNeighborsBeforeDestroy(LeftHandle);
		TryMergeNeighborsBeforeDestroy(RightHandle);
	}
	if (DrawingField)
	{
		DrawingField->RemoveWall(this);
	}
	DrawingField = nullptr;
	DisconnectHandles();
	// The member is cleared, but the local copy is still needed to close the transaction. That
	// transaction spans the merge and the removal, so both are undone together.
	WallActor = nullptr;
	RemoveFromParent();
	if (Actor && !bReplaying)
	{
		Actor->EndUndoTransaction();
	}
}
