#pragma once

#include "CoreMinimal.h"
#include "Engine/TimerHandle.h"
#include "Managers/RoomData.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/Object.h"
#include "RoomManager.generated.h"

class ARoomDynamic;
class UGUIWallBase;
struct FRoomLoopScratch;

/** A closed loop of walls that may become a room, before it is matched with the rooms that exist. */
struct FRoomLoop
{
	TArray<UGUIWallBase*> Walls;
	/** The places of Walls in the manager's wall list, in the same order; equal areas sort by them. */
	TArray<int32> WallPlaces;
	TArray<FVector2D> Vertices;
	float Area = 0.0f;
};

/**
 * Loops found by one detection in flat arrays: every loop's walls, places and outline points one after another, each
 * loop a range of them. A plan of many rooms costs a few buffers instead of three arrays per loop, and the buffers
 * are kept from one detection to the next.
 */
struct FRoomLoopSet
{
	struct FRange
	{
		int32 FirstWall = 0;
		int32 NumWalls = 0;
		int32 FirstVertex = 0;
		int32 NumVertices = 0;
		float Area = 0.0f;
	};

	/** The loops in order; their data need not lie in that order in the buffers. */
	TArray<FRange> Loops;
	TArray<UGUIWallBase*> Walls;
	/** The places of Walls in the manager's wall list. */
	TArray<int32> WallPlaces;
	TArray<FVector2D> Vertices;

	/** Working storage of the sort by area, kept with the set like its buffers. */
	struct FSortKey
	{
		uint64 AreaAndPlace = 0;
		int32 Index = 0;
	};
	TArray<FSortKey> SortKeys;
	TArray<FSortKey> SortSpareKeys;
	TArray<FRange> SortLoopsCopy;

	int32 Num() const { return Loops.Num(); }
	/** Empties the set and keeps its storage. */
	void Reset();
	void Add(const FRoomLoop& Loop);
	FRoomLoop GetLoop(int32 Index) const;
	TConstArrayView<UGUIWallBase*> GetWalls(int32 Index) const { return TConstArrayView<UGUIWallBase*>(Walls.GetData() + Loops[Index].FirstWall, Loops[Index].NumWalls); }
	TConstArrayView<int32> GetWallPlaces(int32 Index) const { return TConstArrayView<int32>(WallPlaces.GetData() + Loops[Index].FirstWall, Loops[Index].NumWalls); }
	TConstArrayView<FVector2D> GetVertices(int32 Index) const { return TConstArrayView<FVector2D>(Vertices.GetData() + Loops[Index].FirstVertex, Loops[Index].NumVertices); }
};

/**
 * The registry of the plan's wall widgets, from which rooms are found. Any change of a registered wall raises a
 * detection that runs once the walls have been left alone for a second. Detection keeps one room actor per
 * innermost closed loop of joined walls: rooms whose loop still exists stay, a changed loop passes its room (and
 * name) on by the most shared walls, new loops get new rooms and rooms without a loop go.
 */
UCLASS()
class URoomManager : public UObject
{
	GENERATED_BODY()

public:
	/** The live rooms: kept ones first in processing order, then new ones. */
	UPROPERTY()
	TArray<TObjectPtr<ARoomDynamic>> DetectedRooms;

	/** The registered wall widgets in registration order, each at most once. */
	UPROPERTY()
	TArray<TObjectPtr<UGUIWallBase>> Walls;

	/** How many room names were generated so far. */
	int32 RoomCounter = 0;

	/** Appends the wall once and listens to its changes; adding raises no detection by itself. */
	void AddWall(UGUIWallBase* Wall);
	/** Forgets the wall and raises a detection, since a room may have lost a side. */
	void RemoveWall(UGUIWallBase* Wall);

	/** Every raise pushes the next detection a second away. */
	UFUNCTION()
	void RaiseRoomDetectionFlag();

	/** The timer's target: does nothing unless a detection was raised. */
	UFUNCTION()
	void DetectRooms();

	bool IsRoomDetectionRequested() const { return bRoomDetectionRequested; }

	/** The given name, or the next "Room %d" when it is empty. */
	FRoomData MakeRoomData(const TArray<UGUIWallBase*>& LoopWalls, const TArray<FVector2D>& Outline, const FString& Name);

	/**
	 * The innermost closed loops of the registered walls, smallest area first (equal areas by their walls' places):
	 * the faces of the join graph, each with more than two walls, passing no joint twice, over 100 cm^2 and holding
	 * no other part of the plan. Each loop starts with its first wall in Walls and leaves it by its start joint; its
	 * outline runs through the joints (the midpoints of the two walls' points there) in that order.
	 */
	virtual void FindRoomLoopSet(FRoomLoopSet& OutLoops) const;
	/** The same loops one array each. */
	TArray<FRoomLoop> FindRoomLoops() const;

	/** Ascending area; equal areas keep the order of their walls' places. */
	static void SortLoopsByArea(TArray<FRoomLoop>& Loops);
	static void SortLoopsByArea(FRoomLoopSet& Loops);
	/** Absolute half shoelace sum, accumulated in single precision; 0 below three points. */
	static float ComputePolygonArea(TConstArrayView<FVector2D> Polygon);
	/** Winding angle: the point is inside when the edges' signed angles sum to more than 0.001 radian. */
	static bool IsPointInPolygon(const FVector2D& Point, TConstArrayView<FVector2D> Polygon);
	/** A point just inside the loop beside one of its walls, else the average of its outline. */
	static FVector2D GetLoopTestPoint(TConstArrayView<UGUIWallBase*> LoopWalls, TConstArrayView<FVector2D> Outline);
	/** Whether the room lies on the side of the wall's normal (-WallDirection.Y, WallDirection.X). */
	static bool IsRoomOnRightSide(const UGUIWallBase* Wall, const TArray<FVector2D>& Outline);

	/** Records of rooms that detection destroyed, kept so that their loop coming back (undo) gets them again. */
	const TArray<FInstancedStruct>& GetDestroyedRoomRecords() const { return DestroyedRoomRecords; }

protected:
	/** Matches the loops with the rooms, creates and destroys rooms and sets the walls' room sides. */
	virtual void FindAndUpdateRooms();

	/**
	 * UGUIArchWall::GetCurvePoints mapped to the plan (first point at the wall's start, last at its end); false for
	 * straight walls.
	 */
	virtual bool GetWallCurvePoints(const UGUIWallBase* Wall, TArray<FVector2D>& OutPlanPoints) const;

	/** Spawns a room at the origin; null when the world refuses. */
	virtual ARoomDynamic* SpawnRoom();

	bool bRoomDetectionRequested = false;
	FTimerHandle DetectionTimerHandle;

	/** Saved records of destroyed rooms, newest last. */
	TArray<FInstancedStruct> DestroyedRoomRecords;

	/** The loop finding's working storage, kept from one detection to the next. */
	mutable TSharedPtr<FRoomLoopScratch> LoopScratch;
};
