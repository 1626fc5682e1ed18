#include "Managers/RoomManager.h"

#include "Actors/RoomDynamic.h"
#include "Actors/SaveData/RoomSaveData.h"
#include "Algo/AllOf.h"
#include "Algo/Count.h"
#include "Algo/Reverse.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIArchWall.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "HAL/PlatformMisc.h"
#include "Managers/RoomFaceWalk.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "TimerManager.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
constexpr float RoomDetectionDelay = 1.0f;
constexpr float MinRoomArea = 100.0f;
/** Outline points this close (squared cm) to the previous one are the same corner. */
constexpr double SameCornerDistanceSquared = 1.0;
/** A moved outline point counts as a change beyond this (cm, per axis). */
constexpr double OutlineChangeTolerance = 0.1;
/** How many destroyed rooms' records are kept for their loops to come back. */
constexpr int32 MaxDestroyedRoomRecords = 64;
/** How many walls, handles and lists of joined handles ahead the loop finding asks for them. */
constexpr int32 WallPrefetchDistance = 16;
constexpr int32 HandlePrefetchDistance = 16;
constexpr int32 ListPrefetchDistance = 8;

bool OutlineChanged(const TArray<FVector2D>& Old, const TArray<FVector2D>& New)
{
	if (Old.Num() != New.Num())
	{
		return true;
	}
	for (int32 Index = 0; Index < Old.Num(); ++Index)
	{
		if (FMath::Abs(Old[Index].X - New[Index].X) > OutlineChangeTolerance || FMath::Abs(Old[Index].Y - New[Index].Y) > OutlineChangeTolerance)
		{
			return true;
		}
	}
	return false;
}

} // namespace

struct FRoomLoopScratch
{
	FRoomFaceWalk FaceWalk;
	TArray<int32> EdgeWallPlace;
	TArray<int32> TableSlots;
	TArray<const UGUIWallHandle*> HandleOfSlot;
	TArray<int32> Parent;
	TArray<int32> JointOfRoot;
	TArray<bool> bCurved;
	TArray<int32> LoopPart;
	FRoomLoopSet DetectedLoops;
};

void URoomManager::AddWall(UGUIWallBase* Wall)
{
	if (!Wall || Walls.Contains(Wall))
	{
		return;
	}
	Walls.Add(Wall);
	Wall->OnWallChanged.AddUniqueDynamic(this, &URoomManager::RaiseRoomDetectionFlag);
}

bool URoomManager::GetWallCurvePoints(const UGUIWallBase* Wall, TArray<FVector2D>& OutPlanPoints) const
{
	const UGUIArchWall* Arch = Cast<UGUIArchWall>(Wall);
	if (!Arch)
	{
		return false;
	}
	const TArray<FVector2D> Local = Arch->GetCurvePoints();
	if (Local.Num() <= 2)
	{
		return false;
	}
	// The arc frame turns by the wall's angle about its start.
	const double Radians = FMath::DegreesToRadians(double(Arch->Angle));
	const double Cos = FMath::Cos(Radians);
	const double Sin = FMath::Sin(Radians);
	OutPlanPoints.Reset(Local.Num());
	for (const FVector2D& Point : Local)
	{
		OutPlanPoints.Add(Arch->StartPosition + FVector2D(Point.X * Cos - Point.Y * Sin, Point.X * Sin + Point.Y * Cos));
	}
	return true;
}

void URoomManager::RemoveWall(UGUIWallBase* Wall)
{
	if (!Wall || !Walls.Contains(Wall))
	{
		return;
	}
	Walls.Remove(Wall);
	Wall->OnWallChanged.RemoveDynamic(this, &URoomManager::RaiseRoomDetectionFlag);
	RaiseRoomDetectionFlag();
}

void URoomManager::RaiseRoomDetectionFlag()
{
	bRoomDetectionRequested = true;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimer(DetectionTimerHandle, this, &URoomManager::DetectRooms, RoomDetectionDelay, true);
	}
}

void URoomManager::DetectRooms()
{
	if (!bRoomDetectionRequested)
	{
		return;
	}
	// Cleared first: a change raised while the rooms are being updated asks for the next detection.
	bRoomDetectionRequested = false;
	FindAndUpdateRooms();
}

FRoomData URoomManager::MakeRoomData(const TArray<UGUIWallBase*>& LoopWalls, const TArray<FVector2D>& Outline, const FString& Name)
{
	FRoomData Data;
	Data.Walls.Reserve(LoopWalls.Num());
	for (UGUIWallBase* Wall : LoopWalls)
	{
		Data.Walls.Add(Wall);
	}
	Data.Vertices = Outline;
	Data.Area = ComputePolygonArea(Outline);
	FVector2D Sum = FVector2D::ZeroVector;
	for (const FVector2D& Point : Outline)
	{
		Sum += Point;
	}
	Data.Centroid = Outline.Num() > 0 ? Sum / double(Outline.Num()) : FVector2D::ZeroVector;
	if (Name.IsEmpty())
	{
		++RoomCounter;
		Data.RoomName = FString::Printf(TEXT("Room %d"), RoomCounter);
	}
	else
	{
		Data.RoomName = Name;
	}
	return Data;
}

float URoomManager::ComputePolygonArea(TConstArrayView<FVector2D> Polygon)
{
	if (Polygon.Num() < 3)
	{
		return 0.0f;
	}
	// The closing edge last, so that the sum runs in outline order without a wrap per point.
	const FVector2D* Points = Polygon.GetData();
	const int32 Last = Polygon.Num() - 1;
	float Sum = 0.0f;
	for (int32 Index = 0; Index < Last; ++Index)
	{
		const FVector2D& A = Points[Index];
		const FVector2D& B = Points[Index + 1];
		Sum += float(A.X * B.Y - B.X * A.Y);
	}
	Sum += float(Points[Last].X * Points[0].Y - Points[0].X * Points[Last].Y);
	return FMath::Abs(Sum * 0.5f);
}

bool URoomManager::IsPointInPolygon(const FVector2D& Point, TConstArrayView<FVector2D> Polygon)
{
	if (Polygon.Num() < 3)
	{
		return false;
	}
	double Winding = 0.0;
	for (int32 Index = 0; Index < Polygon.Num(); ++Index)
	{
		const FVector2D A = Polygon[Index] - Point;
		const FVector2D B = Polygon[(Index + 1) % Polygon.Num()] - Point;
		Winding += std::atan2(A.X * B.Y - A.Y * B.X, A.X * B.X + A.Y * B.Y);
	}
	return FMath::Abs(Winding) > 0.001;
}

FVector2D URoomManager::GetLoopTestPoint(TConstArrayView<UGUIWallBase*> LoopWalls, TConstArrayView<FVector2D> Outline)
{
	for (const UGUIWallBase* Wall : LoopWalls)
	{
		if (!Wall)
		{
			continue;
		}
		const FVector2D Middle = (Wall->StartPosition + Wall->EndPosition) * 0.5;
		const FVector2D Normal(-Wall->WallDirection.Y, Wall->WallDirection.X);
		const double Offset = Wall->Thickness * 0.5 + 10.0;
		for (const double Side : {1.0, -1.0})
		{
			const FVector2D Candidate = Middle + Normal * (Offset * Side);
			if (IsPointInPolygon(Candidate, Outline))
			{
				return Candidate;
			}
		}
	}
	FVector2D Sum = FVector2D::ZeroVector;
	for (const FVector2D& Point : Outline)
	{
		Sum += Point;
	}
	return Outline.Num() > 0 ? Sum / double(Outline.Num()) : FVector2D::ZeroVector;
}

bool URoomManager::IsRoomOnRightSide(const UGUIWallBase* Wall, const TArray<FVector2D>& Outline)
{
	if (!Wall)
	{
		return false;
	}
	const FVector2D Middle = (Wall->StartPosition + Wall->EndPosition) * 0.5;
	const FVector2D Normal(-Wall->WallDirection.Y, Wall->WallDirection.X);
	return IsPointInPolygon(Middle + Normal * (Wall->Thickness + 10.0), Outline);
}

void URoomManager::SortLoopsByArea(TArray<FRoomLoop>& Loops)
{
	// The order is found on indices, so that the loops themselves move once.
	TArray<int32> Order;
	Order.SetNumUninitialized(Loops.Num());
	for (int32 Index = 0; Index < Loops.Num(); ++Index)
	{
		Order[Index] = Index;
	}
	std::sort(Order.GetData(), Order.GetData() + Order.Num(), [&Loops](int32 IndexA, int32 IndexB)
			  {
		const FRoomLoop& A = Loops[IndexA];
		const FRoomLoop& B = Loops[IndexB];
		if (A.Area != B.Area)
		{
			return A.Area < B.Area;
		}
		const int32* PlacesA = A.WallPlaces.GetData();
		const int32* PlacesB = B.WallPlaces.GetData();
		if (std::lexicographical_compare(PlacesA, PlacesA + A.WallPlaces.Num(), PlacesB, PlacesB + B.WallPlaces.Num()))
		{
			return true;
		}
		if (std::lexicographical_compare(PlacesB, PlacesB + B.WallPlaces.Num(), PlacesA, PlacesA + A.WallPlaces.Num()))
		{
			return false;
		}
		return IndexA < IndexB; });
	TArray<FRoomLoop> Sorted;
	Sorted.Reserve(Loops.Num());
	for (const int32 Index : Order)
	{
		Sorted.Add(MoveTemp(Loops[Index]));
	}
	Loops = MoveTemp(Sorted);
}

void FRoomLoopSet::Reset()
{
	Loops.Reset();
	Walls.Reset();
	WallPlaces.Reset();
	Vertices.Reset();
}

void FRoomLoopSet::Add(const FRoomLoop& Loop)
{
	FRange& Range = Loops.AddDefaulted_GetRef();
	Range.FirstWall = Walls.Num();
	Range.NumWalls = Loop.Walls.Num();
	Range.FirstVertex = Vertices.Num();
	Range.NumVertices = Loop.Vertices.Num();
	Range.Area = Loop.Area;
	Walls.Append(Loop.Walls);
	for (int32 Index = 0; Index < Loop.Walls.Num(); ++Index)
	{
		WallPlaces.Add(Loop.WallPlaces.IsValidIndex(Index) ? Loop.WallPlaces[Index] : INDEX_NONE);
	}
	Vertices.Append(Loop.Vertices);
}

FRoomLoop FRoomLoopSet::GetLoop(int32 Index) const
{
	FRoomLoop Loop;
	Loop.Walls = TArray<UGUIWallBase*>(GetWalls(Index));
	Loop.WallPlaces = TArray<int32>(GetWallPlaces(Index));
	Loop.Vertices = TArray<FVector2D>(GetVertices(Index));
	Loop.Area = Loops[Index].Area;
	return Loop;
}

void URoomManager::SortLoopsByArea(FRoomLoopSet& Set)
{
	// Sorted on one packed key of area and first place, which orders as the two do one after the other: an area's
	// bits, flipped by its sign, grow with it, and so does a place with its sign bit flipped. A stable radix sort
	// by bytes, skipping the bytes all keys share, keeps equal keys in set order; only runs of equal keys, which
	// are rare since first places nearly always differ, are then ordered by their whole walls.
	using FKey = FRoomLoopSet::FSortKey;
	const int32 NumLoops = Set.Num();
	Set.SortKeys.SetNumUninitialized(NumLoops, EAllowShrinking::No);
	Set.SortSpareKeys.SetNumUninitialized(NumLoops, EAllowShrinking::No);
	FKey* From = Set.SortKeys.GetData();
	FKey* To = Set.SortSpareKeys.GetData();
	const FRoomLoopSet::FRange* Ranges = Set.Loops.GetData();
	const int32* Places = Set.WallPlaces.GetData();
	uint64 AllOr = 0;
	uint64 AllAnd = ~uint64(0);
	for (int32 Index = 0; Index < NumLoops; ++Index)
	{
		const FRoomLoopSet::FRange& Range = Ranges[Index];
		uint32 AreaBits = std::bit_cast<uint32>(Range.Area);
		AreaBits = (AreaBits & 0x80000000u) ? ~AreaBits : (AreaBits | 0x80000000u);
		const int32 FirstPlace = Range.NumWalls > 0 ? Places[Range.FirstWall] : INT32_MIN;
		const uint64 Key = (uint64(AreaBits) << 32) | (uint32(FirstPlace) ^ 0x80000000u);
		From[Index] = {Key, Index};
		AllOr |= Key;
		AllAnd &= Key;
	}
	for (int32 Shift = 0; Shift < 64; Shift += 8)
	{
		if (((AllOr ^ AllAnd) >> Shift & 0xFF) == 0)
		{
			continue;
		}
		int32 Counts[257] = {};
		for (int32 Index = 0; Index < NumLoops; ++Index)
		{
			++Counts[(From[Index].AreaAndPlace >> Shift & 0xFF) + 1];
		}
		for (int32 Byte = 0; Byte < 256; ++Byte)
		{
			Counts[Byte + 1] += Counts[Byte];
		}
		for (int32 Index = 0; Index < NumLoops; ++Index)
		{
			To[Counts[From[Index].AreaAndPlace >> Shift & 0xFF]++] = From[Index];
		}
		std::swap(From, To);
	}
	for (int32 RunStart = 0; RunStart < NumLoops;)
	{
		int32 RunEnd = RunStart + 1;
		while (RunEnd < NumLoops && From[RunEnd].AreaAndPlace == From[RunStart].AreaAndPlace)
		{
			++RunEnd;
		}
		if (RunEnd - RunStart > 1)
		{
			std::stable_sort(From + RunStart, From + RunEnd, [&Set](const FKey& A, const FKey& B)
							 {
				const TConstArrayView<int32> PlacesA = Set.GetWallPlaces(A.Index);
				const TConstArrayView<int32> PlacesB = Set.GetWallPlaces(B.Index);
				return std::lexicographical_compare(PlacesA.begin(), PlacesA.end(), PlacesB.begin(), PlacesB.end()); });
		}
		RunStart = RunEnd;
	}
	// Copied into kept storage rather than assigned, which would allocate anew each time.
	Set.SortLoopsCopy.SetNumUninitialized(NumLoops, EAllowShrinking::No);
	std::copy(Ranges, Ranges + NumLoops, Set.SortLoopsCopy.GetData());
	const FRoomLoopSet::FRange* Unsorted = Set.SortLoopsCopy.GetData();
	FRoomLoopSet::FRange* Sorted = Set.Loops.GetData();
	for (int32 Index = 0; Index < NumLoops; ++Index)
	{
		Sorted[Index] = Unsorted[From[Index].Index];
	}
}

TArray<FRoomLoop> URoomManager::FindRoomLoops() const
{
	FRoomLoopSet Set;
	FindRoomLoopSet(Set);
	TArray<FRoomLoop> Loops;
	Loops.Reserve(Set.Num());
	for (int32 Index = 0; Index < Set.Num(); ++Index)
	{
		Loops.Add(Set.GetLoop(Index));
	}
	return Loops;
}

void URoomManager::FindRoomLoopSet(FRoomLoopSet& OutLoops) const
{
	OutLoops.Reset();
	if (!LoopScratch)
	{
		LoopScratch = MakeShared<FRoomLoopScratch>();
	}
	FRoomLoopScratch& Scratch = *LoopScratch;
	FRoomFaceWalk& FaceWalk = Scratch.FaceWalk;
	TArray<FRoomFaceWalk::FEdge>& Edges = FaceWalk.EditEdges();

	// One pass over the scattered wall objects gathers all the walk needs of them: the edges are every registered
	// wall with both handles, in Walls order. The buffers are sized for every wall and cut to the edges after.
	const int32 NumWalls = Walls.Num();
	const TObjectPtr<UGUIWallBase>* AllWalls = Walls.GetData();
	TArray<int32>& EdgeWallPlace = Scratch.EdgeWallPlace;
	EdgeWallPlace.SetNumUninitialized(NumWalls, EAllowShrinking::No);
	TArray<const UGUIWallHandle*>& HandleOfSlot = Scratch.HandleOfSlot;
	HandleOfSlot.SetNumUninitialized(NumWalls * 2, EAllowShrinking::No);
	TArray<bool>& bCurved = Scratch.bCurved;
	bCurved.SetNumUninitialized(NumWalls, EAllowShrinking::No);
	Edges.SetNumUninitialized(NumWalls, EAllowShrinking::No);
	int32* WallPlaceOfEdge = EdgeWallPlace.GetData();
	const UGUIWallHandle** Handles = HandleOfSlot.GetData();
	bool* bEdgeCurved = bCurved.GetData();
	FRoomFaceWalk::FEdge* EdgeData = Edges.GetData();
	int32 NumEdges = 0;
	TArray<FVector2D> Curve;
	for (int32 Place = 0; Place < NumWalls; ++Place)
	{
		// The walls lie far apart in memory; asking for the next ones early overlaps their loads.
		if (Place + WallPrefetchDistance < NumWalls)
		{
			const UGUIWallBase* Ahead = AllWalls[Place + WallPrefetchDistance];
			FPlatformMisc::Prefetch(Ahead);
			FPlatformMisc::Prefetch(&Ahead->StartPosition);
			FPlatformMisc::Prefetch(&Ahead->AlignmentMode);
			FPlatformMisc::Prefetch(&Ahead->LeftHandle);
		}
		const UGUIWallBase* Wall = AllWalls[Place];
		if (!IsValid(Wall) || !Wall->LeftHandle || !Wall->RightHandle)
		{
			continue;
		}
		WallPlaceOfEdge[NumEdges] = Place;
		Handles[NumEdges * 2] = Wall->LeftHandle;
		Handles[NumEdges * 2 + 1] = Wall->RightHandle;
		FRoomFaceWalk::FEdge& EdgeOut = EdgeData[NumEdges];
		const FVector2D Offset = Wall->GetAlignmentOffset();
		EdgeOut.StartPoint = Wall->StartPosition + Offset;
		EdgeOut.EndPoint = Wall->EndPosition + Offset;
		Curve.Reset();
		const bool bWallCurved = GetWallCurvePoints(Wall, Curve) && Curve.Num() >= 3;
		bEdgeCurved[NumEdges] = bWallCurved;
		if (bWallCurved)
		{
			// An arched wall leaves each end along its first segment there.
			EdgeOut.StartDirection = Curve[1] - Curve[0];
			EdgeOut.EndDirection = Curve[Curve.Num() - 2] - Curve.Last();
		}
		else
		{
			EdgeOut.StartDirection = EdgeOut.EndPoint - EdgeOut.StartPoint;
			EdgeOut.EndDirection = EdgeOut.StartPoint - EdgeOut.EndPoint;
		}
		++NumEdges;
	}
	EdgeWallPlace.SetNum(NumEdges, EAllowShrinking::No);
	HandleOfSlot.SetNum(NumEdges * 2, EAllowShrinking::No);
	bCurved.SetNum(NumEdges, EAllowShrinking::No);
	Edges.SetNum(NumEdges, EAllowShrinking::No);
	if (NumEdges == 0)
	{
		return;
	}

	// Joints: the handle ends that are joined to each other. Joined handles are found by their address in an
	// open-addressed table of slots, so that the search never has to touch the joined handle object itself. The
	// bucket keeps the address order within each 2 MB stretch: handles made one after another land side by side,
	// and a plan's joined handles are mostly made close together, so the lookups stay in the cache.
	const int32 NumSlots = NumEdges * 2;
	int32 TableBits = 4;
	while ((1 << TableBits) < NumSlots * 2)
	{
		++TableBits;
	}
	const uint32 TableMask = (1u << TableBits) - 1;
	TArray<int32>& TableSlots = Scratch.TableSlots;
	TableSlots.SetNumUninitialized(1 << TableBits, EAllowShrinking::No);
	int32* Table = TableSlots.GetData();
	std::fill(Table, Table + TableSlots.Num(), int32(INDEX_NONE));
	auto Bucket = [TableMask](const UGUIWallHandle* Handle)
	{
		const uint64 Address = uint64(UPTRINT(Handle));
		return uint32(((Address >> 4) ^ (Address >> 21)) & TableMask);
	};
	for (int32 Slot = 0; Slot < NumSlots; ++Slot)
	{
		uint32 Index = Bucket(Handles[Slot]);
		while (Table[Index] != INDEX_NONE && Handles[Table[Index]] != Handles[Slot])
		{
			Index = (Index + 1) & TableMask;
		}
		// A handle listed twice keeps its last slot.
		Table[Index] = Slot;
	}
	auto SlotOf = [Table, Handles, TableMask, &Bucket](const UGUIWallHandle* Handle)
	{
		uint32 Index = Bucket(Handle);
		while (Table[Index] != INDEX_NONE)
		{
			if (Handles[Table[Index]] == Handle)
			{
				return Table[Index];
			}
			Index = (Index + 1) & TableMask;
		}
		return int32(INDEX_NONE);
	};
	TArray<int32>& Parents = Scratch.Parent;
	Parents.SetNumUninitialized(NumSlots, EAllowShrinking::No);
	int32* Parent = Parents.GetData();
	for (int32 Slot = 0; Slot < NumSlots; ++Slot)
	{
		Parent[Slot] = Slot;
	}
	auto FindRoot = [Parent](int32 Slot)
	{
		while (Parent[Slot] != Slot)
		{
			Parent[Slot] = Parent[Parent[Slot]];
			Slot = Parent[Slot];
		}
		return Slot;
	};
	for (int32 Slot = 0; Slot < NumSlots; ++Slot)
	{
		// The handles and their lists of joined handles are read ahead as well, those not yet grouped only.
		if (Slot + HandlePrefetchDistance < NumSlots && Parent[Slot + HandlePrefetchDistance] == Slot + HandlePrefetchDistance)
		{
			FPlatformMisc::Prefetch(&Handles[Slot + HandlePrefetchDistance]->ConnectedHandles);
		}
		if (Slot + ListPrefetchDistance < NumSlots && Parent[Slot + ListPrefetchDistance] == Slot + ListPrefetchDistance)
		{
			FPlatformMisc::Prefetch(Handles[Slot + ListPrefetchDistance]->ConnectedHandles.GetData());
		}
		// The ends meeting at one point are all joined to each other, so a handle already grouped by another
		// one's list brings nobody new; skipping it spares reading every handle of a large plan.
		if (Parent[Slot] != Slot)
		{
			continue;
		}
		for (const UGUIWallHandle* Other : Handles[Slot]->ConnectedHandles)
		{
			const int32 OtherSlot = Other ? SlotOf(Other) : INDEX_NONE;
			if (OtherSlot == INDEX_NONE)
			{
				continue;
			}
			const int32 A = FindRoot(Slot);
			const int32 B = FindRoot(OtherSlot);
			if (A != B)
			{
				Parent[FMath::Max(A, B)] = FMath::Min(A, B);
			}
		}
	}
	TArray<int32>& JointOfRootSlot = Scratch.JointOfRoot;
	JointOfRootSlot.SetNumUninitialized(NumSlots, EAllowShrinking::No);
	int32* JointOfRoot = JointOfRootSlot.GetData();
	int32 NumJoints = 0;
	for (int32 Slot = 0; Slot < NumSlots; ++Slot)
	{
		// A root is its own smallest slot, so it is numbered before any slot below it asks for its joint.
		const int32 Root = FindRoot(Slot);
		if (Root == Slot)
		{
			JointOfRoot[Slot] = NumJoints++;
		}
		const int32 Joint = JointOfRoot[Root];
		if (Slot & 1)
		{
			EdgeData[Slot >> 1].EndJoint = Joint;
		}
		else
		{
			EdgeData[Slot >> 1].StartJoint = Joint;
		}
	}

	FaceWalk.Reset(NumJoints);
	FaceWalk.Walk();

	// The loops are written straight into the set; a face that turns out too small is cut off again. The walls of
	// all loops together are at most the walks' half-edges, so their buffers are sized once and filled in place.
	const TArray<int32>& FaceHalfEdges = FaceWalk.GetFaceHalfEdges();
	const FVector2D* FaceCorners = FaceWalk.GetFaceCorners().GetData();
	OutLoops.Walls.SetNumUninitialized(FaceHalfEdges.Num(), EAllowShrinking::No);
	OutLoops.WallPlaces.SetNumUninitialized(FaceHalfEdges.Num(), EAllowShrinking::No);
	// Each corner ends one half-edge; only arched walls' bends add more, and those grow the buffer as they come.
	OutLoops.Vertices.SetNumUninitialized(FaceHalfEdges.Num(), EAllowShrinking::No);
	FVector2D* LoopVertices = OutLoops.Vertices.GetData();
	int32 NumLoopVertices = 0;
	OutLoops.Loops.Reserve(FaceWalk.GetFaces().Num());
	UGUIWallBase** LoopWalls = OutLoops.Walls.GetData();
	int32* LoopPlaces = OutLoops.WallPlaces.GetData();
	int32 NumLoopWalls = 0;
	TArray<int32>& LoopPart = Scratch.LoopPart;
	LoopPart.Reset();
	for (const FRoomFaceWalk::FFace& Face : FaceWalk.GetFaces())
	{
		const int32 Count = Face.Count;
		const int32* HalfEdges = FaceHalfEdges.GetData() + Face.First;
		const FVector2D* Corners = FaceCorners + Face.First;
		if (Face.bRepeatsJoint || Count <= 2)
		{
			continue;
		}
		// The loop starts with its first wall in Walls and leaves it by that wall's start joint.
		int32 FirstIndex = 0;
		for (int32 Index = 1; Index < Count; ++Index)
		{
			if (FRoomFaceWalk::EdgeOf(HalfEdges[Index]) < FRoomFaceWalk::EdgeOf(HalfEdges[FirstIndex]))
			{
				FirstIndex = Index;
			}
		}
		// Walked backwards, a half-edge runs against the loop: its twin runs with it, and the corner after it in the
		// loop is the walk's corner before it.
		const bool bReversed = FRoomFaceWalk::LeavesStart(HalfEdges[FirstIndex]);
		auto WalkIndexAt = [Count, FirstIndex, bReversed](int32 Step)
		{
			const int32 Index = bReversed ? FirstIndex - Step : FirstIndex + Step;
			return Index < 0 ? Index + Count : (Index >= Count ? Index - Count : Index);
		};
		auto HalfEdgeAt = [&](int32 Step)
		{
			const int32 HalfEdge = HalfEdges[WalkIndexAt(Step)];
			return bReversed ? HalfEdge ^ 1 : HalfEdge;
		};
		FRoomLoopSet::FRange Range;
		Range.FirstWall = NumLoopWalls;
		Range.NumWalls = Count;
		Range.FirstVertex = NumLoopVertices;
		for (int32 Step = 0; Step < Count; ++Step)
		{
			const int32 Place = WallPlaceOfEdge[FRoomFaceWalk::EdgeOf(HalfEdges[WalkIndexAt(Step)])];
			LoopWalls[NumLoopWalls] = AllWalls[Place];
			LoopPlaces[NumLoopWalls] = Place;
			++NumLoopWalls;
		}
		// Room for More points besides this loop's corners still to come; the corners alone always fit.
		auto ReserveVertices = [&](int32 More)
		{
			if (NumLoopVertices + More + Count > OutLoops.Vertices.Num())
			{
				OutLoops.Vertices.SetNumUninitialized((NumLoopVertices + More + Count) * 2, EAllowShrinking::No);
				LoopVertices = OutLoops.Vertices.GetData();
			}
		};
		ReserveVertices(0);
		auto AddCorner = [&](const FVector2D& Point)
		{
			if (NumLoopVertices == Range.FirstVertex || FVector2D::DistSquared(LoopVertices[NumLoopVertices - 1], Point) > SameCornerDistanceSquared)
			{
				LoopVertices[NumLoopVertices++] = Point;
			}
		};
		for (int32 Step = 0; Step < Count; ++Step)
		{
			AddCorner(Corners[bReversed ? WalkIndexAt(Step + 1) : WalkIndexAt(Step)]);
			// The next wall's own bend, in travel order, lies between its two corners.
			const int32 NextEdge = FRoomFaceWalk::EdgeOf(HalfEdges[WalkIndexAt(Step + 1)]);
			if (!bEdgeCurved[NextEdge])
			{
				continue;
			}
			Curve.Reset();
			if (GetWallCurvePoints(Walls[EdgeWallPlace[NextEdge]], Curve) && Curve.Num() >= 3)
			{
				if (!FRoomFaceWalk::LeavesStart(HalfEdgeAt(Step + 1)))
				{
					Algo::Reverse(Curve);
				}
				ReserveVertices(Curve.Num());
				for (int32 Index = 1; Index + 1 < Curve.Num(); ++Index)
				{
					AddCorner(Curve[Index]);
				}
			}
		}
		Range.NumVertices = NumLoopVertices - Range.FirstVertex;
		Range.Area = ComputePolygonArea(TConstArrayView<FVector2D>(LoopVertices + Range.FirstVertex, Range.NumVertices));
		if (Range.Area <= MinRoomArea || Range.NumVertices < 3)
		{
			NumLoopWalls = Range.FirstWall;
			NumLoopVertices = Range.FirstVertex;
			continue;
		}
		OutLoops.Loops.Add(Range);
		LoopPart.Add(Face.Part);
	}
	OutLoops.Walls.SetNum(NumLoopWalls, EAllowShrinking::No);
	OutLoops.WallPlaces.SetNum(NumLoopWalls, EAllowShrinking::No);
	OutLoops.Vertices.SetNum(NumLoopVertices, EAllowShrinking::No);

	// A loop holding another part of the plan (a room in a room) is no room: only the inner one stays. Each part
	// is represented by the test point of its first loop. With a single part there is nothing to hold.
	if (FaceWalk.GetNumParts() > 1)
	{
		struct FPartPoint
		{
			int32 Part;
			FVector2D Point;
			float Area;
		};
		TArray<FPartPoint> PartPoints;
		TArray<bool> bSeen;
		bSeen.Init(false, FaceWalk.GetNumParts());
		for (int32 Index = 0; Index < OutLoops.Num(); ++Index)
		{
			const int32 Part = LoopPart[Index];
			if (Part != INDEX_NONE && !bSeen[Part])
			{
				bSeen[Part] = true;
				PartPoints.Add({Part, GetLoopTestPoint(OutLoops.GetWalls(Index), OutLoops.GetVertices(Index)), OutLoops.Loops[Index].Area});
			}
		}
		if (PartPoints.Num() > 1)
		{
			int32 NumKept = 0;
			for (int32 Index = 0; Index < OutLoops.Num(); ++Index)
			{
				const TConstArrayView<FVector2D> Outline = OutLoops.GetVertices(Index);
				FBox2D Bounds(ForceInit);
				for (const FVector2D& Point : Outline)
				{
					Bounds += Point;
				}
				bool bHoldsPart = false;
				for (const FPartPoint& PartPoint : PartPoints)
				{
					if (PartPoint.Part != LoopPart[Index] && PartPoint.Area + 1.0f < OutLoops.Loops[Index].Area && Bounds.IsInside(PartPoint.Point) && IsPointInPolygon(PartPoint.Point, Outline))
					{
						bHoldsPart = true;
						break;
					}
				}
				if (!bHoldsPart)
				{
					OutLoops.Loops[NumKept++] = OutLoops.Loops[Index];
				}
			}
			OutLoops.Loops.SetNum(NumKept, EAllowShrinking::No);
		}
	}
	SortLoopsByArea(OutLoops);
}

ARoomDynamic* URoomManager::SpawnRoom()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	const FVector Location = FVector::ZeroVector;
	const FRotator Rotation = FRotator::ZeroRotator;
	return Cast<ARoomDynamic>(World->SpawnActor(ARoomDynamic::StaticClass(), &Location, &Rotation, Parameters));
}

void URoomManager::FindAndUpdateRooms()
{
	TArray<ARoomDynamic*> OldRooms;
	for (ARoomDynamic* Room : DetectedRooms)
	{
		if (IsValid(Room))
		{
			OldRooms.Add(Room);
		}
	}
	if (!LoopScratch)
	{
		LoopScratch = MakeShared<FRoomLoopScratch>();
	}
	FRoomLoopSet& LoopSet = LoopScratch->DetectedLoops;
	FindRoomLoopSet(LoopSet);

	// The rooms by their walls regardless of order, so that each loop finds its unchanged room without comparing
	// it with every room of the plan.
	TArray<const UGUIWallBase*> SortedWalls;
	auto WallSetKey = [&SortedWalls](auto LoopWalls)
	{
		SortedWalls.Reset();
		for (const UGUIWallBase* Wall : LoopWalls)
		{
			SortedWalls.Add(Wall);
		}
		std::sort(SortedWalls.GetData(), SortedWalls.GetData() + SortedWalls.Num());
		uint64 Key = 1469598103934665603ull;
		for (const UGUIWallBase* Wall : SortedWalls)
		{
			Key = (Key ^ uint64(UPTRINT(Wall))) * 1099511628211ull;
		}
		return Key;
	};
	TMap<uint64, TArray<int32>> OldRoomsByWalls;
	for (int32 Index = 0; Index < OldRooms.Num(); ++Index)
	{
		OldRoomsByWalls.FindOrAdd(WallSetKey(OldRooms[Index]->RoomData.Walls)).Add(Index);
	}
	TArray<bool> bTaken;
	bTaken.Init(false, OldRooms.Num());
	TArray<ARoomDynamic*> KeptRooms;
	struct FNewRoom
	{
		FRoomData Data;
		int32 Record = INDEX_NONE;
	};
	TArray<FNewRoom> RoomsToCreate;
	TArray<bool> bRecordUsed;
	bRecordUsed.Init(false, DestroyedRoomRecords.Num());
	for (int32 LoopIndex = 0; LoopIndex < LoopSet.Num(); ++LoopIndex)
	{
		const FRoomLoop Loop = LoopSet.GetLoop(LoopIndex);
		int32 Match = INDEX_NONE;
		if (const TArray<int32>* SameKey = OldRoomsByWalls.Find(WallSetKey(LoopSet.GetWalls(LoopIndex))))
		{
			// Ascending, so the first untaken room of the same walls is the one a scan of all rooms would find.
			for (const int32 Index : *SameKey)
			{
				const TArray<TObjectPtr<UGUIWallBase>>& OldWalls = OldRooms[Index]->RoomData.Walls;
				if (!bTaken[Index] && OldWalls.Num() == Loop.Walls.Num() && Algo::AllOf(Loop.Walls, [&OldWalls](UGUIWallBase* Wall)
																						{ return OldWalls.Contains(Wall); }))
				{
					Match = Index;
					break;
				}
			}
		}
		if (Match != INDEX_NONE)
		{
			ARoomDynamic* Room = OldRooms[Match];
			const FRoomData Data = MakeRoomData(Loop.Walls, Loop.Vertices, Room->RoomData.RoomName);
			if (OutlineChanged(Room->RoomData.Vertices, Data.Vertices))
			{
				Room->SetRoomData(Data);
			}
			bTaken[Match] = true;
			KeptRooms.Add(Room);
			continue;
		}
		int32 Best = INDEX_NONE;
		int32 BestShared = 0;
		for (int32 Index = 0; Index < OldRooms.Num(); ++Index)
		{
			if (bTaken[Index])
			{
				continue;
			}
			const TArray<TObjectPtr<UGUIWallBase>>& OldWalls = OldRooms[Index]->RoomData.Walls;
			const int32 Shared = Algo::CountIf(Loop.Walls, [&OldWalls](UGUIWallBase* Wall)
											   { return OldWalls.Contains(Wall); });
			if (Shared > BestShared)
			{
				Best = Index;
				BestShared = Shared;
			}
		}
		if (Best != INDEX_NONE)
		{
			ARoomDynamic* Room = OldRooms[Best];
			Room->SetRoomData(MakeRoomData(Loop.Walls, Loop.Vertices, Room->RoomData.RoomName));
			bTaken[Best] = true;
			KeptRooms.Add(Room);
			continue;
		}
		// A loop of walls whose room detection once destroyed (an undone wall deletion) gets that room back.
		TArray<FString> WallIds;
		for (const UGUIWallBase* Wall : Loop.Walls)
		{
			WallIds.Add(Wall->GetWallUniqueId());
		}
		FNewRoom NewRoom;
		for (int32 Index = DestroyedRoomRecords.Num() - 1; Index >= 0; --Index)
		{
			const FRoomSaveData* Record = DestroyedRoomRecords[Index].GetPtr<FRoomSaveData>();
			if (!bRecordUsed[Index] && Record && ARoomDynamic::WallIdsMatch(Record->ConnectedWallIds, WallIds))
			{
				NewRoom.Record = Index;
				bRecordUsed[Index] = true;
				break;
			}
		}
		const FString RecordName = NewRoom.Record != INDEX_NONE ? DestroyedRoomRecords[NewRoom.Record].GetPtr<FRoomSaveData>()->RoomName : FString();
		NewRoom.Data = MakeRoomData(Loop.Walls, Loop.Vertices, RecordName);
		RoomsToCreate.Add(MoveTemp(NewRoom));
	}

	AHVPlayerController* Controller = GetWorld() ? Cast<AHVPlayerController>(GetWorld()->GetFirstPlayerController()) : nullptr;
	TArray<FInstancedStruct> NewRecords;
	for (int32 Index = 0; Index < OldRooms.Num(); ++Index)
	{
		if (bTaken[Index])
		{
			continue;
		}
		ARoomDynamic* Room = OldRooms[Index];
		for (UGUIWallBase* Wall : Room->RoomData.Walls)
		{
			if (!IsValid(Wall))
			{
				continue;
			}
			if (IsRoomOnRightSide(Wall, Room->RoomData.Vertices))
			{
				Wall->SetRightNeighborExists(false);
			}
			else
			{
				Wall->SetLeftNeighborExists(false);
			}
		}
		NewRecords.Add(Room->ToSaveData());
		// The project save walks the registered ids: a destroyed room must not stay among them.
		if (Controller && !Room->InstanceUniqueId.IsEmpty())
		{
			Controller->UnregisterActor(Room->InstanceUniqueId);
		}
		Room->Destroy();
	}

	TArray<ARoomDynamic*> NewRooms;
	for (const FNewRoom& NewRoom : RoomsToCreate)
	{
		if (NewRoom.Data.Walls.Num() <= 2 || NewRoom.Data.Vertices.Num() <= 2)
		{
			continue;
		}
		ARoomDynamic* Room = SpawnRoom();
		if (!Room)
		{
			continue;
		}
		Room->SetRoomData(NewRoom.Data);
		if (NewRoom.Record != INDEX_NONE)
		{
			// The kept record gives back what the room had: detection is no step of the user's, and a step made
			// here would also throw away the steps undone before it (the redo of a wall that closes the room).
			const FInstancedStruct& Kept = DestroyedRoomRecords[NewRoom.Record];
			if (UUndoRedoManager* Undo = Controller ? Controller->GetUndoRedoManager() : nullptr)
			{
				Undo->RunUnrecorded([Room, &Kept]()
									{ Room->ApplySaveData(Kept); });
			}
			else
			{
				Room->ApplySaveData(Kept);
			}
		}
		NewRooms.Add(Room);
	}
	for (int32 Index = DestroyedRoomRecords.Num() - 1; Index >= 0; --Index)
	{
		if (bRecordUsed[Index])
		{
			DestroyedRoomRecords.RemoveAt(Index);
		}
	}
	DestroyedRoomRecords.Append(MoveTemp(NewRecords));
	if (DestroyedRoomRecords.Num() > MaxDestroyedRoomRecords)
	{
		DestroyedRoomRecords.RemoveAt(0, DestroyedRoomRecords.Num() - MaxDestroyedRoomRecords);
	}

	DetectedRooms.Reset();
	for (ARoomDynamic* Room : KeptRooms)
	{
		DetectedRooms.Add(Room);
	}
	for (ARoomDynamic* Room : NewRooms)
	{
		DetectedRooms.Add(Room);
	}

	for (UGUIWallBase* Wall : Walls)
	{
		if (IsValid(Wall))
		{
			Wall->SetLeftNeighborExists(false);
			Wall->SetRightNeighborExists(false);
		}
	}
	for (ARoomDynamic* Room : DetectedRooms)
	{
		const FRoomData& Data = Room->RoomData;
		if (Data.Walls.Num() <= 2 || Data.Vertices.Num() <= 2)
		{
			continue;
		}
		for (UGUIWallBase* Wall : Data.Walls)
		{
			if (!IsValid(Wall))
			{
				continue;
			}
			if (IsRoomOnRightSide(Wall, Data.Vertices))
			{
				Wall->SetRightNeighborExists(true);
			}
			else
			{
				Wall->SetLeftNeighborExists(true);
			}
		}
	}
}
