// The wall widget's end handles and joins: the join graph, the geometry of a joint and how joined walls follow.
#include "Actors/WallDynamic.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"

namespace
{
// Compared with each component of a displacement separately; a push within it on both axes moves
// nothing.
constexpr double PointTolerance = 0.0001;
// Gaps between two walls around a joint inside this range are nearly straight and mitre about the drawn lines.
constexpr double StraightGapMin = 150.0;
// Both limits themselves count as corners: a gap of exactly 150 or 210 degrees is solved by
// crossing the faces, and only gaps strictly between them are mitred.
constexpr double StraightGapMax = 210.0;
// Faces closer to parallel than this get no crossing.
constexpr double ParallelCross = 0.01;
// A push within 45 degrees of a wall's axis runs along it.
constexpr double AlongAxisCos = 0.707;

// Zero for parallel vectors, with the sign telling on which side of A the vector B lies. When A
// has length 1, the absolute value is the distance of B's tip from the line along A, which
// ConnectHandle uses to measure how far a point is off a wall.
double Cross(const FVector2D& A, const FVector2D& B)
{
	return A.X * B.Y - A.Y * B.X;
}

// A quarter turn that keeps the length: (1, 0) becomes (0, 1). SolveJointCorners uses it to step
// from a centre line to a face.
FVector2D Perp(const FVector2D& V)
{
	return FVector2D(-V.Y, V.X);
}

// The signed alignment offset across the wall: where its drawn line lies from the centre line.
double AlignmentScalar(const UGUIWallBase* Wall)
{
	switch (Wall->AlignmentMode)
	{
	case EWallAlignmentMode::Inner:
		return -Wall->Thickness * 0.5;
	case EWallAlignmentMode::Outer:
		return Wall->Thickness * 0.5;
	case EWallAlignmentMode::Center:
	default:
		return 0.0;
	}
}

// Used where no set of affected walls is being collected. The polygon is recalculated from the
// join offsets, so those must be stored before this call.
void RefreshAtOnce(UGUIWallBase* Wall)
{
	Wall->CalculateWallPolygon();
	Wall->UpdateDynamicWallPosition();
	if (Wall->WallActor)
	{
		Wall->WallActor->UpdateDynamicMesh();
	}
}
} // namespace

UGUIWallHandle* UGUIWallBase::GetHandle(bool bStart) const
{
	return bStart ? LeftHandle.Get() : RightHandle.Get();
}

// Lists one wall for each joined handle, so a wall that meets this end with both of its own ends
// appears twice.
TArray<UGUIWallBase*> UGUIWallBase::GetJoinedWalls(bool bStart) const
{
	TArray<UGUIWallBase*> Walls;
	if (const UGUIWallHandle* Handle = GetHandle(bStart))
	{
		for (UGUIWallHandle* Joined : Handle->GetValidConnections())
		{
			Walls.Add(Joined->OwningWall);
		}
	}
	return Walls;
}

// Index 0 marks the start and 1 the end; OnHandleDragStart relies on the same numbering to tell
// which end is dragged.
void UGUIWallBase::InitHandles()
{
	const TScriptInterface<IGUIHandleOwner> Owner(this);
	if (LeftHandle)
	{
		LeftHandle->Init(Owner, 0);
	}
	if (RightHandle)
	{
		RightHandle->Init(Owner, 1);
	}
}

// An end counts as locked when its own handle is locked, or when a joined handle or that handle's
// wall actor is. The lock of this wall's own actor is not consulted here, and a missing handle
// counts as unlocked.
bool UGUIWallBase::IsJoinedHandleLocked(bool bStart) const
{
	const UGUIWallHandle* Handle = GetHandle(bStart);
	if (!Handle)
	{
		return false;
	}
	if (Handle->bIsLocked)
	{
		return true;
	}
	for (const UGUIWallHandle* Joined : Handle->GetValidConnections())
	{
		if (Joined->bIsLocked || (Joined->OwningWall->WallActor && Joined->OwningWall->WallActor->LockEnabled()))
		{
			return true;
		}
	}
	return false;
}

void UGUIWallBase::DisconnectHandles()
{
	if (RightHandle)
	{
		RightHandle->DisconnectAndUpdate();
	}
	if (LeftHandle)
	{
		LeftHandle->DisconnectAndUpdate();
	}
}

// Both ends are searched from the drawn line, not the centre line, because ConnectHandle measures
// the other walls by their aligned endpoints too.
void UGUIWallBase::ConnectHandlesToNearbyWalls()
{
	if (!DrawingField)
	{
		return;
	}
	const TArray<UGUIWallBase*> Walls = DrawingField->GetAllWalls();
	ConnectHandle(GetAlignedEndpoint(true), LeftHandle, Walls);
	ConnectHandle(GetAlignedEndpoint(false), RightHandle, Walls);
}

// Joins one end to what lies within the snap distance, in falling priority: the corner it was
// snapped to, the nearest wall end, ends it was joined to before, and last a wall's body, which is
// split. With a snap distance of 20, an end 12 away wins over a body 3 away. If nothing is found,
// the end loses its join offsets. Unfinished walls neither join nor are joined.
void UGUIWallBase::ConnectHandle(FVector2D Point, UGUIWallHandle* Handle, const TArray<UGUIWallBase*>& Walls)
{
	if (!Handle || !bIsFinished || !DrawingField)
	{
		return;
	}
	const double SnapDistance = DrawingField->GetSnapThreshold();
	// Read before any link is removed, because Rejoin needs the old partners after
	// RemoveAllConnections has run.
	const TArray<UGUIWallHandle*> Previous = Handle->GetValidConnections();

	// The corner the end was snapped to while it moved.
	UGUIWallHandle* Target = nullptr;
	const UGUIWallBase* SnappedWall = LastSnapPoint.Wall;
	// Both ends of the wall read the same LastSnapPoint. The distance test keeps a corner snapped
	// by one end from being applied to the other end far away.
	if (LastSnapPoint.Type == ESnapPointType::Corner && IsValid(SnappedWall) && SnappedWall->bIsFinished && FVector2D::Distance(LastSnapPoint.Position, Point) < SnapDistance)
	{
		UGUIWallHandle* Corner = SnappedWall->GetHandle(LastSnapPoint.bIsStartCloser);
		if (Corner && Corner->OwningWall != this)
		{
			Target = Corner;
		}
	}

	// Otherwise the nearest wall end within reach, or failing any end, the nearest point on a wall's body.
	UGUIWallBase* BodyWall = nullptr;
	double BodyPosition = 0.0;
	if (!Target)
	{
		// Starting at the snap distance makes each value both the limit of reach and the best
		// found so far. The comparisons are strict, so on a tie the earlier wall stays chosen.
		double BestEnd = SnapDistance;
		double BestBody = SnapDistance;
		for (UGUIWallBase* Other : Walls)
		{
			if (!IsValid(Other) || Other == this || !Other->bIsFinished)
			{
				continue;
			}
			const FVector2D OtherStart = Other->GetAlignedEndpoint(true);
			const FVector2D OtherEnd = Other->GetAlignedEndpoint(false);
			const double StartDistance = FVector2D::Distance(OtherStart, Point);
			if (StartDistance < BestEnd && Other->LeftHandle)
			{
				BestEnd = StartDistance;
				Target = Other->LeftHandle;
			}
			const double EndDistance = FVector2D::Distance(OtherEnd, Point);
			if (EndDistance < BestEnd && Other->RightHandle)
			{
				BestEnd = EndDistance;
				Target = Other->RightHandle;
			}
			// Once an end is in reach, bodies no longer matter: the branch for Target returns
			// before BodyWall is looked at.
			if (Target)
			{
				continue;
			}
			const double DrawnLength = FVector2D::Distance(OtherStart, OtherEnd);
			// A wall without length has no direction, and the division below would be by zero.
			if (DrawnLength <= 0.0)
			{
				continue;
			}
			const FVector2D Along = (OtherEnd - OtherStart) / DrawnLength;
			const double T = FVector2D::DotProduct(Point - OtherStart, Along);
			const double Off = FMath::Abs(Cross(Along, Point - OtherStart));
			// The foot of the point must lie more than the snap distance from both ends. On a wall
			// drawn 500 long with a snap distance of 20, only positions between 20 and 480
			// qualify, so a split is not requested right beside an existing corner.
			if (T > SnapDistance && T < DrawnLength - SnapDistance && Off < BestBody)
			{
				BestBody = Off;
				BodyWall = Other;
				BodyPosition = T;
			}
		}
	}

	// Ends that were joined here and are still within reach stay joined.
	auto Rejoin = [&](UGUIWallHandle* Also)
	{
		bool bAny = false;
		for (UGUIWallHandle* Old : Previous)
		{
			// Also is skipped because the caller has already linked it.
			if (!IsValid(Old) || Old == Also || FVector2D::Distance(Old->GetDrawnPoint(), Point) >= SnapDistance)
			{
				continue;
			}
			// Links are stored in both handles, so each Connect needs its counterpart. When there
			// is a new target, the old partner is linked to that as well, which keeps all handles
			// of the joint connected to one another.
			Handle->Connect(Old);
			Old->Connect(Handle);
			if (Also)
			{
				Also->Connect(Old);
				Old->Connect(Also);
			}
			bAny = true;
		}
		return bAny;
	};

	if (Target)
	{
		// Already joined to this target: the links and the stored corner offsets stay as they are.
		if (Handle->ConnectedHandles.Contains(Target))
		{
			return;
		}
		Handle->RemoveAllConnections();
		// Taken before Handle is linked to Target, so it holds the members the joint already had.
		// Linking Handle to each of them matters because CalculateJoint finds the whole joint from
		// the connections of a single handle. Joining a corner of two walls thus gives three
		// handles, each connected to the other two.
		const TArray<UGUIWallHandle*> TargetGroup = Target->GetValidConnections();
		Handle->Connect(Target);
		Target->Connect(Handle);
		for (UGUIWallHandle* Member : TargetGroup)
		{
			Handle->Connect(Member);
			Member->Connect(Handle);
		}
		Rejoin(Target);
		CalculateJoint(Handle, nullptr, nullptr);
		return;
	}

	Handle->RemoveAllConnections();
	if (Rejoin(nullptr))
	{
		CalculateJoint(Handle, nullptr, nullptr);
		return;
	}
	// No wall is split during undo or redo, since that would add a wall while the history is being
	// replayed.
	if (BodyWall && BodyPosition > 0.0 && !(WallActor && WallActor->IsUndoRedoInProgress()))
	{
		// A wall end on another wall's body makes a T-joint: the other wall is split there and the three ends
		// join. Only a split that made a new wall is followed, so the search cannot repeat itself.
		const int32 WallCount = DrawingField->GetAllWalls().Num();
		BodyWall->SplitPosition = float(BodyPosition);
		BodyWall->SplitWall();
		if (DrawingField && DrawingField->GetAllWalls().Num() > WallCount)
		{
			// The list is fetched again because the one passed in was taken before the split and
			// lacks the new wall.
			ConnectHandle(Point, Handle, DrawingField->GetAllWalls());
			return;
		}
	}
	// A lone end has no neighbour to meet, so neither face is shifted.
	const bool bStart = Handle->IsStartHandle();
	(bStart ? StartJoinFaceA : EndJoinFaceA) = 0.0f;
	(bStart ? StartJoinFaceB : EndJoinFaceB) = 0.0f;
	RefreshAtOnce(this);
}

// Solves the joint that Handle belongs to. With a set in AffectedWalls, the joined walls are
// collected for the caller to process; with null they are refreshed here. A handle without
// connections is reset and refreshed at once, even when a set is given.
void UGUIWallBase::CalculateJoint(UGUIWallHandle* Handle, UGUIWallBase* ExcludedWall, TSet<UGUIWallBase*>* AffectedWalls)
{
	if (!IsValid(Handle) || !IsValid(Handle->OwningWall))
	{
		return;
	}
	TArray<UGUIWallHandle*> Group;
	Group.Add(Handle);
	Group.Append(Handle->GetValidConnections());
	if (Group.Num() >= 2)
	{
		SolveJointCorners(Group, ExcludedWall, AffectedWalls);
		return;
	}
	Handle->OwningWall->ResetEndJoin(Handle->IsStartHandle());
}

// Clears the offsets only if nothing is joined here, otherwise solves the joint again. This and
// CalculateJoint call each other without looping, because each hands over only in the case the
// other handles itself.
void UGUIWallBase::ResetEndJoin(bool bStart)
{
	UGUIWallHandle* Handle = GetHandle(bStart);
	if (Handle && Handle->GetValidConnections().Num() > 0)
	{
		CalculateJoint(Handle, nullptr, nullptr);
		return;
	}
	(bStart ? StartJoinFaceA : EndJoinFaceA) = 0.0f;
	(bStart ? StartJoinFaceB : EndJoinFaceB) = 0.0f;
	RefreshAtOnce(this);
}

// Sorts the walls by their angle around the joint and solves the gap between each wall and the
// next. A wall is first in one gap and second in another, so each of its two faces at the joint
// gets one value.
void UGUIWallBase::SolveJointCorners(const TArray<UGUIWallHandle*>& Group, UGUIWallBase* ExcludedWall, TSet<UGUIWallBase*>* AffectedWalls)
{
	struct FEntry
	{
		UGUIWallHandle* Handle;
		UGUIWallBase* Wall;
		// True when the wall's end point, not its start, lies at the joint; WallDirection then
		// points into the joint and has to be reversed to point away from it.
		bool bAtEnd;
		double Angle;
	};
	TArray<FEntry> Entries;
	for (UGUIWallHandle* Handle : Group)
	{
		if (IsValid(Handle) && IsValid(Handle->OwningWall))
		{
			const bool bStart = Handle->IsStartHandle();
			Entries.Add({Handle, Handle->OwningWall, !bStart, Handle->OwningWall->GetHandleAngle(bStart)});
		}
	}
	Entries.StableSort([](const FEntry& A, const FEntry& B)
					   { return A.Angle < B.Angle; });
	const int32 Count = Entries.Num();
	if (Count < 2)
	{
		return;
	}

	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FEntry& S = Entries[Index];
		// The last wall is paired with the first, which closes the circle. Walls at 0 and 90
		// degrees give the gaps 90 and then 0 - 90 + 360 = 270.
		const FEntry& P = Entries[(Index + 1) % Count];
		double Gap = P.Angle - S.Angle;
		if (Gap < 0.0)
		{
			Gap += 360.0;
		}
		const double TS = S.Wall->Thickness;
		const double TP = P.Wall->Thickness;
		double F = 0.0;
		double G = 0.0;
		if (Gap <= StraightGapMin || Gap >= StraightGapMax)
		{
			// A real corner: the two faces on the side of the gap cross; each wall reaches the crossing.
			const FVector2D U = S.bAtEnd ? -S.Wall->WallDirection : S.Wall->WallDirection;
			const FVector2D V = P.bAtEnd ? -P.Wall->WallDirection : P.Wall->WallDirection;
			const FVector2D SJoint = S.bAtEnd ? S.Wall->EndPosition : S.Wall->StartPosition;
			const FVector2D PJoint = P.bAtEnd ? P.Wall->EndPosition : P.Wall->StartPosition;
			// The face on the gap's side is half a thickness from the centre line: to the Perp
			// side for the first wall, to the opposite side for the second.
			const FVector2D SAnchor = SJoint + Perp(U) * (TS * 0.5);
			const FVector2D PAnchor = PJoint - Perp(V) * (TP * 0.5);
			const double C = Cross(U, V);
			if (FMath::Abs(C) > ParallelCross)
			{
				const FVector2D D = PAnchor - SAnchor;
				// F and G are distances from the joint along U and V to the crossing; a negative
				// one runs past the joint. Take walls starting at (0, 0), one along (1, 0) with
				// thickness 20, the next along (0, 1) with thickness 10. The anchors are (0, 10)
				// and (5, 0), so D is (5, -10) and C is 1. That gives F = 5 and G = 10, which meet
				// at (5, 10).
				F = Cross(D, V) / C;
				G = Cross(D, U) / C;
			}
		}
		else
		{
			// Nearly straight: the mitre pivots on the common point of the drawn lines.
			double Half = Gap * 0.5;
			if (FMath::Abs(Half) <= 1e-8)
			{
				Half = 0.01;
			}
			// Zero at a gap of 180 degrees and of opposite sign on either side of it. For a gap of
			// 170, K is tan(5), about 0.087, so a centred wall 20 thick gets 0.87; the gap of 190
			// across the joint gives -0.87.
			const double K = FMath::Tan(FMath::DegreesToRadians(90.0 - Half));
			// Alignment offsets are measured relative to WallDirection, so the side facing the gap
			// changes sign when the wall ends at the joint. A face that coincides with the drawn
			// line has distance 0 and is not shifted.
			const double FaceS = S.bAtEnd ? -TS * 0.5 : TS * 0.5;
			const double FaceP = P.bAtEnd ? TP * 0.5 : -TP * 0.5;
			F = FMath::Abs(FaceS - AlignmentScalar(S.Wall)) * K;
			G = FMath::Abs(FaceP - AlignmentScalar(P.Wall)) * K;
		}
		// The first wall stores its shift against WallDirection, the second along it. At an end U
		// and V point against WallDirection, which is why the signs differ between start and end.
		if (S.bAtEnd)
		{
			S.Wall->EndJoinFaceA = float(F);
		}
		else
		{
			S.Wall->StartJoinFaceB = float(-F);
		}
		if (P.bAtEnd)
		{
			P.Wall->EndJoinFaceB = float(-G);
		}
		else
		{
			P.Wall->StartJoinFaceA = float(G);
		}
	}

	// Refreshing waits until all gaps are solved, because a wall's two faces get their values from
	// different gaps. The excluded wall has its offsets stored too, but is neither collected nor
	// refreshed.
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Wall == ExcludedWall)
		{
			continue;
		}
		if (AffectedWalls)
		{
			AffectedWalls->Add(Entry.Wall);
		}
		else
		{
			RefreshAtOnce(Entry.Wall);
		}
	}
}

// Leaves this wall's own refresh at solved joints to the caller. One set serves both ends, so a
// neighbour joined at both is processed once.
void UGUIWallBase::UpdateConnectedWalls()
{
	TSet<UGUIWallBase*> Affected;
	CalculateJoint(LeftHandle, this, &Affected);
	CalculateJoint(RightHandle, this, &Affected);
	ProcessAffectedWalls(Affected);
}

// Like UpdateConnectedWalls, but with this wall among those processed.
void UGUIWallBase::FinishWallConnections()
{
	TSet<UGUIWallBase*> Affected;
	CalculateJoint(LeftHandle, nullptr, &Affected);
	CalculateJoint(RightHandle, nullptr, &Affected);
	ProcessAffectedWalls(Affected);
}

// A neighbour may meet the joint with either of its ends, so the joined handle decides which one
// is put on the point.
void UGUIWallBase::UpdateConnectedHandles(UGUIWallHandle* Handle, FVector2D DrawnPoint)
{
	if (!Handle)
	{
		return;
	}
	for (UGUIWallHandle* Joined : Handle->GetValidConnections())
	{
		if (Joined->IsStartHandle())
		{
			Joined->OwningWall->UpdateWallStart(DrawnPoint);
		}
		else
		{
			Joined->OwningWall->UpdateWallEnd(DrawnPoint);
		}
	}
}

// Picks the neighbour reached first, or last, when turning from this wall in the direction of
// growing angles. Returns null when nothing is joined; OutAngle then stays unwritten.
UGUIWallBase* UGUIWallBase::GetNeighborWall(bool bStart, bool bLargestAngle, float* OutAngle) const
{
	const UGUIWallHandle* Handle = GetHandle(bStart);
	if (!Handle || !Handle->bIsConnected)
	{
		return nullptr;
	}
	const double Own = GetHandleAngle(bStart);
	struct FNeighbor
	{
		UGUIWallBase* Wall;
		double Angle;
		double Turn;
	};
	TArray<FNeighbor> Neighbors;
	for (UGUIWallHandle* Joined : Handle->GetValidConnections())
	{
		const double Angle = Joined->OwningWall->GetHandleAngle(Joined->IsStartHandle());
		// Adding 360 before the remainder keeps the turn positive: from an own angle of 350 to a
		// neighbour at 20 it is 30, not -330.
		Neighbors.Add({Joined->OwningWall, Angle, FMath::Fmod(Angle - Own + 360.0, 360.0)});
	}
	if (Neighbors.Num() == 0)
	{
		return nullptr;
	}
	Neighbors.StableSort([](const FNeighbor& A, const FNeighbor& B)
						 { return A.Turn < B.Turn; });
	const FNeighbor& Chosen = bLargestAngle ? Neighbors.Last() : Neighbors[0];
	if (OutAngle)
	{
		*OutAngle = float(Chosen.Angle);
	}
	return Chosen.Wall;
}

// Passes a push on through the joined walls, nearest first. A wall is either moved whole, which
// hands the push to the walls beyond, or changes length, which ends it there. Joints are not
// solved here: the caller gets the handles and walls to process in the two sets.
void UGUIWallBase::MoveJoinedWalls(UGUIWallHandle* Handle, const FVector2D& Displacement, const FVector2D& OutwardDirection, TSet<UGUIWallHandle*>& HandlesToSolve, TSet<UGUIWallBase*>& AffectedWalls)
{
	if (!Handle || !Handle->bIsConnected || (FMath::Abs(Displacement.X) <= PointTolerance && FMath::Abs(Displacement.Y) <= PointTolerance))
	{
		return;
	}

	// Every wall the push may reach records its state first, so the whole change is one undo step.
	{
		TSet<UGUIWallBase*> Reached;
		Reached.Add(this);
		TArray<UGUIWallHandle*> Pending = Handle->GetValidConnections();
		while (Pending.Num() > 0)
		{
			UGUIWallHandle* Joined = Pending.Pop();
			UGUIWallBase* Wall = Joined->OwningWall;
			if (Reached.Contains(Wall))
			{
				continue;
			}
			Reached.Add(Wall);
			if (Wall->WallActor)
			{
				Wall->WallActor->RecordUndoSnapshot();
			}
			if (UGUIWallHandle* Far = Joined->GetFarHandle())
			{
				Pending.Append(Far->GetValidConnections());
			}
		}
	}

	const FVector2D PushDirection = Displacement.GetSafeNormal();
	TSet<UGUIWallBase*> Visited;
	Visited.Add(this);
	TArray<UGUIWallHandle*> Queue = Handle->GetValidConnections();
	// Walked by index because the queue grows inside the loop.
	for (int32 Next = 0; Next < Queue.Num(); ++Next)
	{
		UGUIWallHandle* Joined = Queue[Next];
		UGUIWallBase* Wall = Joined->OwningWall;
		if (!IsValid(Wall) || Visited.Contains(Wall))
		{
			continue;
		}
		// A wall is moved at most once, so walls that form a closed loop do not push each other
		// round forever.
		Visited.Add(Wall);
		HandlesToSolve.Add(Joined);
		AffectedWalls.Add(Wall);
		UGUIWallHandle* Far = Joined->GetFarHandle();
		bool bTranslate = true;
		// The absolute value makes the wall's drawing direction irrelevant. A push along (1, 0)
		// gives 0.6 for a wall along (0.6, 0.8), which is moved whole, and 0.8 for one along (0.8,
		// 0.6), which goes on to the test of its far end.
		if (FMath::Abs(FVector2D::DotProduct(PushDirection, Wall->WallDirection)) >= AlongAxisCos)
		{
			const bool bFarFreeAhead = Far && Far->GetValidConnections().Num() == 0 && FVector2D::DotProduct(Far->GetDrawnPoint() - Joined->GetDrawnPoint(), OutwardDirection) > 0.0;
			bTranslate = bFarFreeAhead;
		}
		if (!bTranslate)
		{
			// Pushed along its axis against a held or trailing far end: the wall stretches or shrinks instead.
			const FVector2D Moved = Joined->GetDrawnPoint() + Displacement;
			if (Joined->IsStartHandle())
			{
				Wall->UpdateWallStart(Moved);
			}
			else
			{
				Wall->UpdateWallEnd(Moved);
			}
			if (Far)
			{
				HandlesToSolve.Add(Far);
			}
			continue;
		}
		// The same displacement on both points keeps length and direction.
		Wall->UpdatePoints(Wall->StartPosition + Displacement, Wall->EndPosition + Displacement);
		if (Far)
		{
			HandlesToSolve.Add(Far);
			for (UGUIWallHandle* Beyond : Far->GetValidConnections())
			{
				if (!Visited.Contains(Beyond->OwningWall))
				{
					Queue.Add(Beyond);
				}
			}
		}
	}
}

// Opens the undo transaction that OnHandleDragEnd closes, and remembers the dragged end for it.
void UGUIWallBase::OnHandleDragStart(uint8 HandleIndex)
{
	if (WallActor)
	{
		WallActor->BeginUndoTransaction();
	}
	CreateWallGhost();
	bMovingStart = HandleIndex == 0;
	if (DrawingField)
	{
		DrawingField->PointerMoveList.AddDynamic(this, &UGUIWallBase::HandleDrag);
	}
}

// DragCancelled runs first because it renews the connections, and the loop below must see the
// joints as they are after the drop. The transaction closes last, so these changes belong to the
// same undo step.
void UGUIWallBase::OnHandleDragEnd()
{
	DragCancelled();
	TSet<UGUIWallBase*> Affected;
	if (UGUIWallHandle* Dragged = GetHandle(bMovingStart))
	{
		// The walls that followed the drag turned about their far ends: those joints change too.
		for (UGUIWallHandle* Joined : Dragged->GetValidConnections())
		{
			UGUIWallHandle* Far = Joined->GetFarHandle();
			if (Far && Far->bIsConnected)
			{
				CalculateJoint(Far, nullptr, &Affected);
			}
		}
	}
	ProcessAffectedWalls(Affected);
	if (DrawingField)
	{
		DrawingField->HideGuideLines();
	}
	if (WallActor)
	{
		WallActor->EndUndoTransaction();
	}
}

// Also the normal end of a drag: the wall stays where it is and is joined to what lies there.
void UGUIWallBase::DragCancelled()
{
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	OnWallDragFinished.Broadcast();
	// Listeners are told once per drag and have to bind again for the next.
	OnWallDragFinished.Clear();
	SaveUndoSnapshots();
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveAll(this);
		ConnectHandlesToNearbyWalls();
	}
	// ConnectHandle can return without refreshing, for example when the end was already joined to
	// its target, so the actor is updated here in any case.
	UpdateDynamicWallPosition();
	if (WallActor)
	{
		WallActor->UpdateDynamicMesh();
	}
}
