/*
 * Runs the canvas's own room manager from end to end: a test draws walls, advances the harness
 * clock until detection has run, then reads the live rooms, their data and the room flags on the
 * walls. Detection waits for a quiet period, so rooms read before that wait still show the
 * previous state. The tests follow a room through its life: closing the loop, naming, keeping its
 * actor across edits and splits, and cleaning up once a wall is gone.
 */
#include "Actors/RoofDynamic.h"
#include "Actors/RoomDynamic.h"
#include "Actors/WallDynamic.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"
#include "RoomTestFixture.h"

namespace
{
const TArray<FVector2D> Rectangle = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};

/** Moves the corner shared by the end of one wall and the start of the next. */
void MoveCorner(UGUIWall* Ending, UGUIWall* Starting, const FVector2D& Offset)
{
	// Both walls get the same offset, so the corner they share stays joined, while the far end of
	// each keeps its place.
	Ending->SetWallPoints(Ending->StartPosition, Ending->EndPosition + Offset);
	Ending->UpdateDynamicWallPosition();
	Starting->SetWallPoints(Starting->StartPosition + Offset, Starting->EndPosition);
	Starting->UpdateDynamicWallPosition();
}
} // namespace

using FRoomDetection = FRoomTest;

TEST_F(FRoomDetection, RectangleBecomesTheFirstNamedRoomWithItsCentreLineCorners)
{
	const TArray<UGUIWall*> Walls = MakeLoop(Rectangle);
	WaitForDetection();
	const TArray<ARoomDynamic*> Found = LiveRooms();
	ASSERT_EQ(Found.Num(), 1);
	const FRoomData Data = Found[0]->GetRoomData();
	EXPECT_EQ(Data.RoomName, TEXT("Room 1"));
	// 400 x 300 measured along the centre lines; the wall thickness takes nothing off.
	EXPECT_FLOAT_EQ(Data.Area, 120000.0f);
	ASSERT_EQ(Data.Vertices.Num(), 4);
	// The first wall leaves by its start corner, so the walk turns to the wall ending there.
	EXPECT_EQ(Data.Vertices, (TArray<FVector2D>{{0, 0}, {0, 300}, {400, 300}, {400, 0}}));
	// The walls follow the same walk as the vertices: Walls[3] joins the first two corners,
	// Walls[2] the next two, Walls[1] the last two, and Walls[0] closes the outline from the last
	// corner back to the first.
	EXPECT_EQ(Data.Walls, (TArray<TObjectPtr<UGUIWallBase>>{Walls[0], Walls[3], Walls[2], Walls[1]}));
	EXPECT_EQ(Data.Centroid, FVector2D(200, 150));
	for (UGUIWall* Wall : Walls)
	{
		// Drawn anticlockwise on screen (y down), the room lies on each wall's left.
		EXPECT_TRUE(Wall->bRightNeighborExists != Wall->bLeftNeighborExists);
	}
}

TEST_F(FRoomDetection, ACornerThatMissesWithinTheJoinDistanceStillCloses)
{
	const double Snap = Canvas()->GetSnapThreshold();
	// The gaps below are multiples of the threshold, so it has to be large enough for them to be
	// real gaps.
	ASSERT_GT(Snap, 1.0);
	const TArray<UGUIWall*> Near = MakeLoop({{0, 0}, {400, 0}, {400, 300}, {0, 300}});
	// The last wall of a second rectangle stops short of its first corner by more than the join distance.
	const FVector2D Far(2000, 0);
	MakeJoinedWall(Far, Far + FVector2D(400, 0));
	MakeJoinedWall(Far + FVector2D(400, 0), Far + FVector2D(400, 300));
	MakeJoinedWall(Far + FVector2D(400, 300), Far + FVector2D(0, 300));
	// Leaves a gap of twice the threshold to the corner at (2000, 0), so this chain stays open and
	// gives no room.
	MakeJoinedWall(Far + FVector2D(0, 300), Far + FVector2D(0, Snap * 2.0));
	// And a third one whose last end misses by half of it.
	const FVector2D Close(0, 1000);
	MakeJoinedWall(Close, Close + FVector2D(400, 0));
	MakeJoinedWall(Close + FVector2D(400, 0), Close + FVector2D(400, 300));
	MakeJoinedWall(Close + FVector2D(400, 300), Close + FVector2D(0, 300));
	UGUIWall* Last = MakeJoinedWall(Close + FVector2D(0, 300), Close + FVector2D(0, Snap * 0.5));
	WaitForDetection();

	const TArray<ARoomDynamic*> Found = LiveRooms();
	// Three chains were drawn, but only the exact one and the one with the half-threshold gap
	// close.
	ASSERT_EQ(Found.Num(), 2);
	// The order of the two rooms is left open, so either of them may hold the wall.
	EXPECT_TRUE(Found[0]->GetRoomData().Walls.Contains(Near[0]) || Found[1]->GetRoomData().Walls.Contains(Near[0]));
	EXPECT_TRUE(Found[0]->GetRoomData().Walls.Contains(Last) || Found[1]->GetRoomData().Walls.Contains(Last));
}

TEST_F(FRoomDetection, TenByTenGridGivesAHundredRooms)
{
	// Makes 11 x 10 walls in each direction, 220 in all. Each inner wall is shared by two cells
	// and must serve both rooms.
	MakeGrid(10, 10, 100.0);
	WaitForDetection();
	const TArray<ARoomDynamic*> Found = LiveRooms();
	EXPECT_EQ(Found.Num(), 100);
	for (ARoomDynamic* Room : Found)
	{
		// One cell is 100 x 100. A loop around several cells would show up here as a larger area.
		EXPECT_FLOAT_EQ(Room->GetRoomData().Area, 10000.0f);
	}
}

TEST_F(FRoomDetection, SmallMovesKeepTheRoomDataAndLargerOnesUpdateItUnderTheSameName)
{
	const TArray<UGUIWall*> Walls = MakeLoop(Rectangle);
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	// The actor is remembered so that the checks below can tell an updated room from a new one
	// with the same name.
	ARoomDynamic* Room = LiveRooms()[0];
	const TArray<FVector2D> Before = Room->GetRoomData().Vertices;

	// A move of 0.05 is too small to count as a change: the stored vertices must stay exactly
	// equal, although the walls themselves have moved.
	MoveCorner(Walls[1], Walls[2], FVector2D(0.05, 0.0));
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	EXPECT_EQ(LiveRooms()[0], Room);
	EXPECT_EQ(Room->GetRoomData().Vertices, Before);

	// The walls kept the first offset, so the corner now lies at 400 + 0.05 + 0.2 = 400.25, which
	// is 0.25 away from the stored vertex.
	MoveCorner(Walls[1], Walls[2], FVector2D(0.2, 0.0));
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	EXPECT_EQ(LiveRooms()[0], Room);
	EXPECT_NE(Room->GetRoomData().Vertices, Before);
	EXPECT_TRUE(Room->GetRoomData().Vertices.ContainsByPredicate([](const FVector2D& Point)
																 { return FVector2D::Distance(Point, FVector2D(400.25, 300)) < 1e-3; }));
	EXPECT_EQ(Room->GetRoomData().RoomName, TEXT("Room 1"));
}

TEST_F(FRoomDetection, SplittingARoomLeavesItsNameToTheSmallerPart)
{
	// The long sides are already divided at X 150, so the wall added later meets existing corners
	// at both ends.
	MakeLoop({{0, 0}, {150, 0}, {400, 0}, {400, 300}, {150, 300}, {0, 300}});
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	ARoomDynamic* Original = LiveRooms()[0];

	MakeJoinedWall({150, 0}, {150, 300});
	WaitForDetection();
	const TArray<ARoomDynamic*> Found = LiveRooms();
	ASSERT_EQ(Found.Num(), 2);
	// The parts are 150 x 300 = 45000 and 250 x 300 = 75000. The smaller one keeps the actor as
	// well as the name, and the larger one gets a new actor with the next number.
	EXPECT_EQ(Found[0], Original);
	EXPECT_EQ(Found[0]->GetRoomData().RoomName, TEXT("Room 1"));
	EXPECT_NEAR(Found[0]->GetRoomData().Area, 45000.0f, 1.0f);
	EXPECT_EQ(Found[1]->GetRoomData().RoomName, TEXT("Room 2"));
	EXPECT_NEAR(Found[1]->GetRoomData().Area, 75000.0f, 1.0f);
}

TEST_F(FRoomDetection, RemovingAWallDestroysTheRoomClearsTheSidesAndUnregistersIt)
{
	const TArray<UGUIWall*> Walls = MakeLoop(Rectangle);
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	ARoomDynamic* Room = LiveRooms()[0];
	// Copied now, because the registry is searched for this id after the room has been destroyed.
	const FString RoomId = Room->InstanceUniqueId;
	ASSERT_FALSE(RoomId.IsEmpty());
	EXPECT_TRUE(Controller()->FindActorById(RoomId));
	// Held weakly, so the test does not keep the roof alive itself and can ask later whether it
	// went with the room.
	TWeakObjectPtr<AActor> Roof(static_cast<AActor*>(Room->RoofActor.Get()));

	Walls[0]->WallActor->DeleteObject();
	WaitForDetection();
	EXPECT_EQ(LiveRooms().Num(), 0);
	EXPECT_FALSE(IsValid(Room));
	EXPECT_FALSE(Roof.IsValid() && IsValid(Roof.Get()));
	// Starts at 1 because wall 0 was deleted. The three walls left no longer enclose anything, so
	// neither side may still claim a room.
	for (int32 Index = 1; Index < Walls.Num(); ++Index)
	{
		EXPECT_FALSE(Walls[Index]->bLeftNeighborExists) << Index;
		EXPECT_FALSE(Walls[Index]->bRightNeighborExists) << Index;
	}
	EXPECT_FALSE(Controller()->FindActorById(RoomId));
	EXPECT_FALSE(Controller()->GetRegisteredActors().Contains(RoomId));
}

TEST_F(FRoomDetection, RaisesEveryHalfSecondPostponeDetection)
{
	MakeLoop(Rectangle);
	for (int32 Raise = 0; Raise < 4; ++Raise)
	{
		// Each raise restarts the wait. After four rounds 2 seconds have passed in total, longer
		// than the wait itself, and still no room may exist.
		Rooms()->RaiseRoomDetectionFlag();
		Harness->AdvanceSeconds(0.5);
		EXPECT_EQ(LiveRooms().Num(), 0) << "after raise " << Raise;
	}
	// Together with the last half second this makes 0.9 seconds of quiet, so the request is still
	// pending. The 0.2 seconds below bring it to 1.1, by which time detection has run and cleared
	// the request.
	Harness->AdvanceSeconds(0.4);
	EXPECT_EQ(LiveRooms().Num(), 0);
	EXPECT_TRUE(Rooms()->IsRoomDetectionRequested());
	Harness->AdvanceSeconds(0.2);
	EXPECT_EQ(LiveRooms().Num(), 1);
	EXPECT_FALSE(Rooms()->IsRoomDetectionRequested());
}
