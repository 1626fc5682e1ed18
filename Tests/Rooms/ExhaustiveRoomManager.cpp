/*
 * Finds rooms by following joined wall handles along the possible routes, then throws out loops
 * that are tiny, repeated or wrapped around a smaller one. FindRoomLoopSet passes on what
 * FindLoopsExhaustively returns, which runs FindLoopsFromWall in both directions for each complete
 * wall. One FSearch shares its path, outline and visited sets across all levels of the recursion,
 * so a step must undo exactly what it added before the next candidate is tried.
 */
#include "ExhaustiveRoomManager.h"

#include "Algo/AllOf.h"
#include "Algo/AnyOf.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"

#include <algorithm>
#include <cmath>

namespace
{
// Visit at depth N holds N + 1 walls in its path, so the longest loop found has 101 walls.
constexpr int32 MaxDepth = 100;

FVector2D PointAt(const UGUIWallBase* Wall, const UGUIWallHandle* Handle)
{
	return Wall->GetAlignedEndpoint(Handle->IsStartHandle());
}

// Joined ends need not meet exactly, so the corner is their midpoint: (400, 0) and (402, 0) give
// (401, 0).
FVector2D JointPoint(const UGUIWallBase* X, const UGUIWallHandle* HX, const UGUIWallBase* Y, const UGUIWallHandle* HY)
{
	if (!X && !Y)
	{
		return FVector2D::ZeroVector;
	}
	if (!X)
	{
		return PointAt(Y, HY);
	}
	if (!Y)
	{
		return PointAt(X, HX);
	}
	return (PointAt(X, HX) + PointAt(Y, HY)) * 0.5;
}

struct FSearch
{
	UGUIWallHandle* Target = nullptr;
	TSet<const UGUIWallBase*> VisitedWalls;
	TSet<const UGUIWallHandle*> VisitedHandles;
	TArray<UGUIWallBase*> Path;
	TArray<FVector2D> Outline;
	TArray<FRoomLoop> Found;

	// Skips a point within one unit of the last one. The caller may pop only when this returned
	// true, or it would remove an earlier corner.
	bool AppendPoint(const FVector2D& Point)
	{
		if (Outline.Num() > 0 && FVector2D::DistSquared(Outline.Last(), Point) <= 1.0)
		{
			return false;
		}
		Outline.Add(Point);
		return true;
	}

	void Visit(UGUIWallHandle* Handle, int32 Depth)
	{
		if (Depth > MaxDepth)
		{
			return;
		}
		UGUIWallBase* Current = Handle->OwningWall;
		TArray<UGUIWallHandle*> Candidates = Handle->GetValidConnections();
		if (Candidates.Num() > 1 && Current)
		{
			const FVector2D Arrival = PointAt(Current, Handle) - PointAt(Current, Handle->GetFarHandle());
			auto Turn = [&Arrival](UGUIWallHandle* Candidate)
			{
				const UGUIWallBase* Wall = Candidate->OwningWall;
				const UGUIWallHandle* Far = Candidate->GetFarHandle();
				if (!Wall || !Far)
				{
					return 0.0;
				}
				const FVector2D Departure = PointAt(Wall, Far) - PointAt(Wall, Candidate);
				// The turn from arrival to departure, from 0 up to a full circle. Arriving along
				// +X, leaving along +Y gives a quarter and along -Y three quarters. Sorting by it
				// sets the order of the search, not which loops exist.
				double Angle = std::atan2(Arrival.X * Departure.Y - Arrival.Y * Departure.X, Arrival.X * Departure.X + Arrival.Y * Departure.Y);
				if (Angle < 0.0)
				{
					Angle += 2.0 * PI;
				}
				return Angle;
			};
			std::sort(Candidates.GetData(), Candidates.GetData() + Candidates.Num(), [&Turn](UGUIWallHandle* A, UGUIWallHandle* B)
					  { return Turn(A) > Turn(B); });
		}
		for (UGUIWallHandle* Candidate : Candidates)
		{
			UGUIWallBase* Wall = Candidate->OwningWall;
			if (!Wall)
			{
				continue;
			}
			// Tested before the visited checks, because the target belongs to the first wall,
			// which is already visited. A loop needs at least three walls.
			if (Candidate == Target && Path.Num() > 2)
			{
				const bool bAdded = AppendPoint(JointPoint(Current, Handle, Wall, Candidate));
				FRoomLoop Loop;
				Loop.Walls = Path;
				Loop.Vertices = Outline;
				Found.Add(MoveTemp(Loop));
				if (bAdded)
				{
					Outline.Pop();
				}
				continue;
			}
			if (Wall != Current && VisitedWalls.Contains(Wall))
			{
				continue;
			}
			UGUIWallHandle* Far = Candidate->GetFarHandle();
			// A far end whose joint was already passed would make the loop touch itself.
			if (!Far || VisitedHandles.Contains(Far) || Algo::AnyOf(Far->GetValidConnections(), [this](const UGUIWallHandle* Joined)
																	{ return VisitedHandles.Contains(Joined); }))
			{
				continue;
			}
			// The check above proved these unmarked, so removing them later cannot unmark a joint
			// of an outer level.
			TArray<const UGUIWallHandle*> Marked;
			Marked.Add(Far);
			for (const UGUIWallHandle* Joined : Far->GetValidConnections())
			{
				Marked.Add(Joined);
			}
			for (const UGUIWallHandle* Mark : Marked)
			{
				VisitedHandles.Add(Mark);
			}
			VisitedWalls.Add(Wall);
			Path.Add(Wall);
			const bool bAdded = AppendPoint(JointPoint(Current, Handle, Wall, Candidate));
			Visit(Far, Depth + 1);
			if (bAdded)
			{
				Outline.Pop();
			}
			Path.Pop();
			VisitedWalls.Remove(Wall);
			for (const UGUIWallHandle* Mark : Marked)
			{
				VisitedHandles.Remove(Mark);
			}
		}
	}
};
} // namespace

TArray<FRoomLoop> UExhaustiveRoomManager::FindLoopsFromWall(UGUIWallBase* Wall, UGUIWallHandle* StartHandle, UGUIWallHandle* TargetHandle) const
{
	FSearch Search;
	Search.Target = TargetHandle;
	Search.VisitedWalls.Add(Wall);
	Search.VisitedHandles.Add(StartHandle);
	// The start joint counts as passed. The target's joint stays unmarked, because the last wall
	// has to end there.
	for (const UGUIWallHandle* Joined : StartHandle->GetValidConnections())
	{
		Search.VisitedHandles.Add(Joined);
	}
	Search.Path.Add(Wall);
	Search.Visit(StartHandle, 0);
	return MoveTemp(Search.Found);
}

void UExhaustiveRoomManager::FindRoomLoopSet(FRoomLoopSet& OutLoops) const
{
	OutLoops.Reset();
	for (const FRoomLoop& Loop : FindLoopsExhaustively())
	{
		OutLoops.Add(Loop);
	}
}

TArray<FRoomLoop> UExhaustiveRoomManager::FindLoopsExhaustively() const
{
	TArray<FRoomLoop> Kept;
	for (UGUIWallBase* Wall : Walls)
	{
		if (!Wall || !Wall->LeftHandle || !Wall->RightHandle)
		{
			continue;
		}
		TArray<FRoomLoop> Found = FindLoopsFromWall(Wall, Wall->LeftHandle, Wall->RightHandle);
		// A room of four walls can turn up eight times, from each wall in both directions.
		Found.Append(FindLoopsFromWall(Wall, Wall->RightHandle, Wall->LeftHandle));
		for (FRoomLoop& Loop : Found)
		{
			Loop.Area = ComputePolygonArea(Loop.Vertices);
			if (Loop.Area <= 100.0f)
			{
				continue;
			}
			// Same number of walls and the same walls, whatever the order or starting wall. The
			// first copy stays.
			const bool bDuplicate = Kept.ContainsByPredicate([&Loop](const FRoomLoop& Other)
															 { return Other.Walls.Num() == Loop.Walls.Num() && Algo::AllOf(Other.Walls, [&Loop](UGUIWallBase* W)
																														   { return Loop.Walls.Contains(W); }); });
			if (!bDuplicate)
			{
				Kept.Add(MoveTemp(Loop));
			}
		}
	}

	TArray<bool> bDropped;
	bDropped.Init(false, Kept.Num());
	for (int32 Outer = 0; Outer < Kept.Num(); ++Outer)
	{
		for (int32 Inner = 0; Inner < Kept.Num(); ++Inner)
		{
			// Two adjoining rooms of 120000 each also give their surrounding loop of 240000, which
			// is dropped for holding a room's test point. The margin of 1 keeps loops of nearly
			// equal area from dropping each other.
			if (Inner == Outer || bDropped[Inner] || !(Kept[Inner].Area + 1.0f < Kept[Outer].Area))
			{
				continue;
			}
			if (IsPointInPolygon(GetLoopTestPoint(Kept[Inner].Walls, Kept[Inner].Vertices), Kept[Outer].Vertices))
			{
				bDropped[Outer] = true;
				break;
			}
		}
	}
	TArray<FRoomLoop> Loops;
	for (int32 Index = 0; Index < Kept.Num(); ++Index)
	{
		if (!bDropped[Index])
		{
			for (UGUIWallBase* Wall : Kept[Index].Walls)
			{
				// Looked up before the loop is moved away below.
				Kept[Index].WallPlaces.Add(Walls.IndexOfByKey(Wall));
			}
			Loops.Add(MoveTemp(Kept[Index]));
		}
	}
	SortLoopsByArea(Loops);
	return Loops;
}
