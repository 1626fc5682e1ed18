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
#include "Managers/RoomFaceWalk.h"
#include "TimerManager.h"

#include <algorithm>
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
	float Sum = 0.0f;
	for (int32 Index = 0; Index < Polygon.Num(); ++Index)
	{
		const FVector2D& A = Polygon[Index];
		const FVector2D& B = Polygon[(Index + 1) % Polygon.Num()];
		Sum += float(A.X * B.Y - B.X * A.Y);
	}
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
	// Sorted on compact keys: the first places nearly always differ, so the whole walls are rarely compared.
	struct FKey
	{
		float Area;
		int32 FirstPlace;
		int32 Index;
	};
	TArray<FKey> Keys;
	Keys.SetNumUninitialized(Set.Num());
	for (int32 Index = 0; Index < Set.Num(); ++Index)
	{
		const FRoomLoopSet::FRange& Range = Set.Loops[Index];
		Keys[Index] = {Range.Area, Range.NumWalls > 0 ? Set.WallPlaces[Range.FirstWall] : INT32_MIN, Index};
	}
	std::sort(Keys.GetData(), Keys.GetData() + Keys.Num(), [&Set](const FKey& A, const FKey& B)
			  {
		if (A.Area != B.Area)
		{
			return A.Area < B.Area;
		}
		if (A.FirstPlace != B.FirstPlace)
		{
			return A.FirstPlace < B.FirstPlace;
		}
		const TConstArrayView<int32> PlacesA = Set.GetWallPlaces(A.Index);
		const TConstArrayView<int32> PlacesB = Set.GetWallPlaces(B.Index);
		if (std::lexicographical_compare(PlacesA.begin(), PlacesA.end(), PlacesB.begin(), PlacesB.end()))
		{
			return true;
		}
		if (std::lexicographical_compare(PlacesB.begin(), PlacesB.end(), PlacesA.begin(), PlacesA.end()))
		{
			return false;
		}
		return A.Index < B.Index; });
	TArray<FRoomLoopSet::FRange> Sorted;
	Sorted.SetNumUninitialized(Keys.Num());
	for (int32 Index = 0; Index < Keys.Num(); ++Index)
	{
		Sorted[Index] = Set.Loops[Keys[Index].Index];
	}
	Set.Loops = MoveTemp(Sorted);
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
	// wall with both handles, in Walls order.
	TArray<int32>& EdgeWallPlace = Scratch.EdgeWallPlace;
	EdgeWallPlace.Reset(Walls.Num());
	TArray<const UGUIWallHandle*>& HandleOfSlot = Scratch.HandleOfSlot;
	HandleOfSlot.Reset(Walls.Num() * 2);
	TArray<bool>& bCurved = Scratch.bCurved;
	bCurved.Reset(Walls.Num());
	Edges.Reset(Walls.Num());
	TArray<FVector2D> Curve;
	for (int32 Place = 0; Place < Walls.Num(); ++Place)
	{
		const UGUIWallBase* Wall = Walls[Place];
		if (!IsValid(Wall) || !Wall->LeftHandle || !Wall->RightHandle)
		{
			continue;
		}
		EdgeWallPlace.Add(Place);
		HandleOfSlot.Add(Wall->LeftHandle);
		HandleOfSlot.Add(Wall->RightHandle);
		FRoomFaceWalk::FEdge& EdgeOut = Edges.AddDefaulted_GetRef();
		const FVector2D Offset = Wall->GetAlignmentOffset();
		EdgeOut.StartPoint = Wall->StartPosition + Offset;
		EdgeOut.EndPoint = Wall->EndPosition + Offset;
		Curve.Reset();
		const bool bWallCurved = GetWallCurvePoints(Wall, Curve) && Curve.Num() >= 3;
		bCurved.Add(bWallCurved);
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
	}
	const int32 NumEdges = EdgeWallPlace.Num();
	if (NumEdges == 0)
	{
		return;
	}

	// Joints: the handle ends that are joined to each other. Joined handles are found by their address in an
	// open-addressed table of slots, so that the search never has to touch the joined handle object itself. The
	// bucket keeps the address order within each 2 MB stretch: handles made one after another land side by side,
	// and a plan's joined handles are mostly made close together, so the lookups stay in the cache.
	int32 TableBits = 4;
	while ((1 << TableBits) < NumEdges * 4)
	{
		++TableBits;
	}
	const uint32 TableMask = (1u << TableBits) - 1;
	TArray<int32>& TableSlots = Scratch.TableSlots;
	TableSlots.Init(INDEX_NONE, 1 << TableBits);
	auto Bucket = [TableMask](const UGUIWallHandle* Handle)
	{
		const uint64 Address = uint64(UPTRINT(Handle));
		return uint32(((Address >> 4) ^ (Address >> 21)) & TableMask);
	};
	for (int32 Slot = 0; Slot < NumEdges * 2; ++Slot)
	{
		uint32 Index = Bucket(HandleOfSlot[Slot]);
		while (TableSlots[Index] != INDEX_NONE && HandleOfSlot[TableSlots[Index]] != HandleOfSlot[Slot])
		{
			Index = (Index + 1) & TableMask;
		}
		TableSlots[Index] = Slot;
	}
	auto SlotOf = [&](const UGUIWallHandle* Handle)
	{
		uint32 Index = Bucket(Handle);
		while (TableSlots[Index] != INDEX_NONE)
		{
			if (HandleOfSlot[TableSlots[Index]] == Handle)
			{
				return TableSlots[Index];
			}
			Index = (Index + 1) & TableMask;
		}
		return int32(INDEX_NONE);
	};
	TArray<int32>& Parent = Scratch.Parent;
	Parent.SetNumUninitialized(NumEdges * 2);
	for (int32 Slot = 0; Slot < NumEdges * 2; ++Slot)
	{
		Parent[Slot] = Slot;
	}
	auto FindRoot = [&Parent](int32 Slot)
	{
		while (Parent[Slot] != Slot)
		{
			Parent[Slot] = Parent[Parent[Slot]];
			Slot = Parent[Slot];
		}
		return Slot;
	};
	for (int32 Slot = 0; Slot < NumEdges * 2; ++Slot)
	{
		// The ends meeting at one point are all joined to each other, so a handle already grouped by another
		// one's list brings nobody new; skipping it spares reading every handle of a large plan.
		if (Parent[Slot] != Slot)
		{
			continue;
		}
		for (const UGUIWallHandle* Other : HandleOfSlot[Slot]->ConnectedHandles)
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
	TArray<int32>& JointOfRoot = Scratch.JointOfRoot;
	JointOfRoot.Init(INDEX_NONE, NumEdges * 2);
	int32 NumJoints = 0;
	for (int32 Edge = 0; Edge < NumEdges; ++Edge)
	{
		FRoomFaceWalk::FEdge& EdgeOut = Edges[Edge];
		for (int32 End = 0; End < 2; ++End)
		{
			const int32 Root = FindRoot(Edge * 2 + End);
			if (JointOfRoot[Root] == INDEX_NONE)
			{
				JointOfRoot[Root] = NumJoints++;
			}
			(End == 0 ? EdgeOut.StartJoint : EdgeOut.EndJoint) = JointOfRoot[Root];
		}
	}

	FaceWalk.Reset(NumJoints);
	FaceWalk.Walk();

	// The loops are written straight into the set; a face that turns out too small is cut off again.
	const TArray<int32>& FaceHalfEdges = FaceWalk.GetFaceHalfEdges();
	OutLoops.Walls.Reserve(FaceHalfEdges.Num());
	OutLoops.WallPlaces.Reserve(FaceHalfEdges.Num());
	OutLoops.Vertices.Reserve(FaceHalfEdges.Num());
	OutLoops.Loops.Reserve(FaceWalk.GetFaces().Num());
	TArray<int32>& LoopPart = Scratch.LoopPart;
	LoopPart.Reset();
	for (const FRoomFaceWalk::FFace& Face : FaceWalk.GetFaces())
	{
		const int32 Count = Face.Count;
		const int32* HalfEdges = FaceHalfEdges.GetData() + Face.First;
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
		const bool bReversed = FRoomFaceWalk::LeavesStart(HalfEdges[FirstIndex]);
		auto HalfEdgeAt = [&](int32 Step)
		{
			if (Step >= Count)
			{
				Step -= Count;
			}
			if (bReversed)
			{
				// Walked backwards, a half-edge runs against the loop: its twin runs with it.
				const int32 Index = FirstIndex - Step;
				return HalfEdges[Index < 0 ? Index + Count : Index] ^ 1;
			}
			const int32 Index = FirstIndex + Step;
			return HalfEdges[Index >= Count ? Index - Count : Index];
		};
		FRoomLoopSet::FRange Range;
		Range.FirstWall = OutLoops.Walls.Num();
		Range.NumWalls = Count;
		Range.FirstVertex = OutLoops.Vertices.Num();
		for (int32 Step = 0; Step < Count; ++Step)
		{
			const int32 Place = EdgeWallPlace[FRoomFaceWalk::EdgeOf(HalfEdgeAt(Step))];
			OutLoops.Walls.Add(Walls[Place]);
			OutLoops.WallPlaces.Add(Place);
		}
		auto AddCorner = [&OutLoops, &Range](const FVector2D& Point)
		{
			if (OutLoops.Vertices.Num() == Range.FirstVertex || FVector2D::DistSquared(OutLoops.Vertices.Last(), Point) > SameCornerDistanceSquared)
			{
				OutLoops.Vertices.Add(Point);
			}
		};
		for (int32 Step = 0; Step < Count; ++Step)
		{
			const int32 HalfEdge = HalfEdgeAt(Step);
			const int32 NextHalfEdge = HalfEdgeAt(Step + 1);
			AddCorner((FaceWalk.TargetPoint(HalfEdge) + FaceWalk.OriginPoint(NextHalfEdge)) * 0.5);
			// The next wall's own bend, in travel order, lies between its two corners.
			const int32 NextEdge = FRoomFaceWalk::EdgeOf(NextHalfEdge);
			if (!bCurved[NextEdge])
			{
				continue;
			}
			Curve.Reset();
			if (GetWallCurvePoints(Walls[EdgeWallPlace[NextEdge]], Curve) && Curve.Num() >= 3)
			{
				if (!FRoomFaceWalk::LeavesStart(NextHalfEdge))
				{
					Algo::Reverse(Curve);
				}
				for (int32 Index = 1; Index + 1 < Curve.Num(); ++Index)
				{
					AddCorner(Curve[Index]);
				}
			}
		}
		Range.NumVertices = OutLoops.Vertices.Num() - Range.FirstVertex;
		Range.Area = ComputePolygonArea(TConstArrayView<FVector2D>(OutLoops.Vertices.GetData() + Range.FirstVertex, Range.NumVertices));
		if (Range.Area <= MinRoomArea || Range.NumVertices < 3)
		{
			OutLoops.Walls.SetNum(Range.FirstWall, EAllowShrinking::No);
			OutLoops.WallPlaces.SetNum(Range.FirstWall, EAllowShrinking::No);
			OutLoops.Vertices.SetNum(Range.FirstVertex, EAllowShrinking::No);
			continue;
		}
		OutLoops.Loops.Add(Range);
		LoopPart.Add(Face.Part);
	}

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
			Room->ApplySaveData(DestroyedRoomRecords[NewRoom.Record]);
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
