/*
 * Compares the room manager's face walk with an exhaustive search over a table of wall plans. For
 * each plan the fixture draws the walls, two fresh managers receive them in the same order, and
 * their loops are compared entry by entry. A loop set is then refilled to show that nothing of its
 * old content survives, and finally both kinds of manager run a whole detection whose rooms and
 * wall flags must agree. The managers work on the same wall objects, so Detect copies its results
 * out and removes its rooms before the next run overwrites the flags.
 */
#include "Actors/RoomDynamic.h"
#include "ExhaustiveRoomManager.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"
#include "RoomTestFixture.h"

#include <cmath>
#include <string>

class FRoomPlanTest;

/** One plan of walls drawn by the fixture, and how many rooms it holds. */
struct FPlanCase
{
	// Becomes part of the generated test name, so it must be unique in the table and hold only
	// letters, digits and underscores: CornerAt179_9, not 179.9.
	const char* Name;
	// A plain function pointer, so a builder cannot capture anything and draws only through the
	// test passed to it.
	void (*Build)(FRoomPlanTest& Test);
	int32 ExpectedRooms;
};

namespace
{
// Puts a loop's wall places, area and corners into one line, so a failed comparison shows both
// whole loops and not just the entry that differs.
std::string Describe(const FRoomLoop& Loop)
{
	std::string Text = "walls";
	for (const int32 Place : Loop.WallPlaces)
	{
		Text += " " + std::to_string(Place);
	}
	Text += " area " + std::to_string(Loop.Area) + " outline";
	for (const FVector2D& Point : Loop.Vertices)
	{
		Text += " (" + std::to_string(Point.X) + ", " + std::to_string(Point.Y) + ")";
	}
	return Text;
}
} // namespace

// The using declarations make the fixture's protected helpers public, because the builders in the
// plan table are lambdas outside the class.
class FRoomPlanTest : public FRoomTest, public ::testing::WithParamInterface<FPlanCase>
{
public:
	using FRoomTest::MakeGrid;
	using FRoomTest::MakeJoinedWall;
	using FRoomTest::MakeLoop;

	struct FDetected
	{
		// Held by value, since the room actors they come from are destroyed before Detect returns.
		TArray<FRoomData> Rooms;
		// Left and right room flag of each wall, in the order of the canvas's wall list, so two
		// runs can be compared position by position.
		TArray<TPair<bool, bool>> Flags;
	};

	/** A full detection by a fresh manager of this kind over the canvas's walls; its rooms go again afterwards. */
	FDetected Detect(URoomManager* Manager)
	{
		Keep.Emplace(Manager);
		for (UGUIWallBase* Wall : Rooms()->Walls)
		{
			Manager->AddWall(Wall);
		}
		// The flag is raised and detection called directly, so the test does not have to advance
		// the clock.
		Manager->RaiseRoomDetectionFlag();
		Manager->DetectRooms();
		FDetected Result;
		for (ARoomDynamic* Room : Manager->DetectedRooms)
		{
			Result.Rooms.Add(Room->GetRoomData());
		}
		// The flags live on the shared walls and not in the manager, so they are read before the
		// rooms and walls are taken away again.
		for (UGUIWallBase* Wall : Rooms()->Walls)
		{
			Result.Flags.Add(TPair<bool, bool>(Wall->bLeftNeighborExists, Wall->bRightNeighborExists));
		}
		for (ARoomDynamic* Room : Manager->DetectedRooms)
		{
			Room->Destroy();
		}
		// The rooms were destroyed by hand above, so the manager's list must not go on pointing at
		// them.
		Manager->DetectedRooms.Reset();
		for (UGUIWallBase* Wall : Rooms()->Walls)
		{
			Manager->RemoveWall(Wall);
		}
		return Result;
	}
};

TEST_P(FRoomPlanTest, FaceWalkFindsTheRoomsOfTheExhaustiveSearch)
{
	const FPlanCase& Case = GetParam();
	Case.Build(*this);
	ASSERT_NE(Rooms(), nullptr);

	UExhaustiveRoomManager* Reference = NewObject<UExhaustiveRoomManager>(Canvas());
	URoomManager* FaceWalk = NewObject<URoomManager>(Canvas());
	Keep.Emplace(Reference);
	Keep.Emplace(FaceWalk);
	for (UGUIWallBase* Wall : Rooms()->Walls)
	{
		// Both managers get the walls in the same order, because the order of the loops and the
		// wall places in them are compared directly.
		Reference->AddWall(Wall);
		FaceWalk->AddWall(Wall);
	}
	const TArray<FRoomLoop> Expected = Reference->FindRoomLoops();
	const TArray<FRoomLoop> Actual = FaceWalk->FindRoomLoops();
	// Checks the reference against the table first; otherwise two searches making the same mistake
	// would pass.
	EXPECT_EQ(Expected.Num(), Case.ExpectedRooms) << "the reference itself";
	// Stops the test on a mismatch, because the loop below indexes both arrays by the expected
	// count.
	ASSERT_EQ(Actual.Num(), Expected.Num());
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		SCOPED_TRACE("loop " + std::to_string(Index) + ": expected " + Describe(Expected[Index]) + "; found " + Describe(Actual[Index]));
		EXPECT_EQ(Actual[Index].Walls, Expected[Index].Walls);
		EXPECT_EQ(Actual[Index].WallPlaces, Expected[Index].WallPlaces);
		ASSERT_EQ(Actual[Index].Vertices.Num(), Expected[Index].Vertices.Num());
		for (int32 Point = 0; Point < Expected[Index].Vertices.Num(); ++Point)
		{
			// Two different searches need to agree only to 1e-6, while the refilled set further
			// down must repeat the same search's vertices exactly.
			EXPECT_NEAR(Actual[Index].Vertices[Point].X, Expected[Index].Vertices[Point].X, 1e-6);
			EXPECT_NEAR(Actual[Index].Vertices[Point].Y, Expected[Index].Vertices[Point].Y, 1e-6);
		}
		EXPECT_FLOAT_EQ(Actual[Index].Area, Expected[Index].Area);
	}
	// A set still holding earlier loops, filled twice as the manager refills its own: the same loops again.
	FRoomLoopSet Reused;
	// A loop with three corners and no walls, so it cannot be mistaken for a loop of the plans.
	FRoomLoop Stale;
	Stale.Vertices = {{1.0, 2.0}, {3.0, 4.0}, {5.0, 7.0}};
	Stale.Area = 3.0f;
	Reused.Add(Stale);
	FaceWalk->FindRoomLoopSet(Reused);
	FaceWalk->FindRoomLoopSet(Reused);
	// For a plan with one room the count must be 1: neither the stale loop nor the first of the
	// two fills may add to it.
	ASSERT_EQ(Reused.Num(), Actual.Num());
	for (int32 Index = 0; Index < Actual.Num(); ++Index)
	{
		const FRoomLoop Again = Reused.GetLoop(Index);
		EXPECT_EQ(Again.Walls, Actual[Index].Walls);
		EXPECT_EQ(Again.WallPlaces, Actual[Index].WallPlaces);
		EXPECT_EQ(Again.Vertices, Actual[Index].Vertices);
		EXPECT_EQ(Again.Area, Actual[Index].Area);
	}
	// No expectation follows; the call only has to return for null.
	Reference->RemoveWall(nullptr);

	// The whole detection on top of either search: the same rooms, names and room sides of the walls.
	const FDetected ByReference = Detect(NewObject<UExhaustiveRoomManager>(Canvas()));
	// Starts after the reference run has destroyed its rooms and given the walls back, so both
	// runs begin with the same walls and no rooms of the other.
	const FDetected ByFaceWalk = Detect(NewObject<URoomManager>(Canvas()));
	ASSERT_EQ(ByFaceWalk.Rooms.Num(), ByReference.Rooms.Num());
	for (int32 Index = 0; Index < ByReference.Rooms.Num(); ++Index)
	{
		EXPECT_EQ(ByFaceWalk.Rooms[Index].RoomName, ByReference.Rooms[Index].RoomName);
		EXPECT_EQ(ByFaceWalk.Rooms[Index].Walls, ByReference.Rooms[Index].Walls);
		EXPECT_EQ(ByFaceWalk.Rooms[Index].Vertices, ByReference.Rooms[Index].Vertices);
		EXPECT_FLOAT_EQ(ByFaceWalk.Rooms[Index].Area, ByReference.Rooms[Index].Area);
		EXPECT_EQ(ByFaceWalk.Rooms[Index].Centroid, ByReference.Rooms[Index].Centroid);
	}
	EXPECT_EQ(ByFaceWalk.Flags, ByReference.Flags);
}

namespace
{
// A corner bent by 0.1 degree off straight, outwards (179.9) or inwards (180.1), at (200, +-0.349).
const double Bend = 200.0 * std::tan(FMath::DegreesToRadians(0.1));

// Each entry gives a name, the walls to draw and the number of rooms. Walls join at their ends, so
// where a wall meets the middle of a side, that side is drawn as two walls.
const FPlanCase PlanCases[] = {
	{"Rectangle", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {400, 0}, {400, 300}, {0, 300}}); },
	 1},
	{"SplitRectangle", [](FRoomPlanTest& T)
	 {
		 T.MakeLoop({{0, 0}, {200, 0}, {400, 0}, {400, 300}, {200, 300}, {0, 300}});
		 T.MakeJoinedWall({200, 0}, {200, 300});
	 },
	 2},
	{"Triangle", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {400, 0}, {200, 300}}); },
	 1},
	{"TwoWallsJoinedAtBothEnds", [](FRoomPlanTest& T)
	 {
		 // Both walls lie on the same line, one there and one back. The chain closes but encloses
		 // no area, so it is no room.
		 T.MakeJoinedWall({0, 0}, {400, 0});
		 T.MakeJoinedWall({400, 0}, {0, 0});
	 },
	 0},
	{"TJunctions", [](FRoomPlanTest& T)
	 {
		 // Gives a left room of 200 x 300 and two right rooms of 200 x 150. The dividing line is
		 // two walls, so the cross wall finds a corner at (200, 150).
		 T.MakeLoop({{0, 0}, {200, 0}, {400, 0}, {400, 150}, {400, 300}, {200, 300}, {0, 300}});
		 T.MakeJoinedWall({200, 0}, {200, 150});
		 T.MakeJoinedWall({200, 150}, {200, 300});
		 T.MakeJoinedWall({200, 150}, {400, 150});
	 },
	 3},
	{"WallSplitIntoTwoCollinearWalls", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {250, 0}, {400, 0}, {400, 300}, {0, 300}}); },
	 1},
	{"CornerAt179_9", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {200, -Bend}, {400, 0}, {400, 300}, {0, 300}}); },
	 1},
	{"CornerAt180_1", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {200, Bend}, {400, 0}, {400, 300}, {0, 300}}); },
	 1},
	{"LRoom", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {400, 0}, {400, 200}, {200, 200}, {200, 400}, {0, 400}}); },
	 1},
	{"URoom", [](FRoomPlanTest& T)
	 { T.MakeLoop({{0, 0}, {600, 0}, {600, 400}, {400, 400}, {400, 200}, {200, 200}, {200, 400}, {0, 400}}); },
	 1},
	{"RoomInsideARoom", [](FRoomPlanTest& T)
	 {
		 // The two chains share no corner, and one lies inside the other; together they count as
		 // one room.
		 T.MakeLoop({{0, 0}, {1000, 0}, {1000, 800}, {0, 800}});
		 T.MakeLoop({{300, 300}, {500, 300}, {500, 500}, {300, 500}});
	 },
	 1},
	{"RoomInsideARoomTouchingOneCorner", [](FRoomPlanTest& T)
	 {
		 // Here the chains share the corner (0, 0), so four walls meet there and the walk has to
		 // choose among them.
		 T.MakeLoop({{0, 0}, {1000, 0}, {1000, 800}, {0, 800}});
		 T.MakeLoop({{0, 0}, {400, 100}, {400, 400}, {100, 400}});
	 },
	 1},
	{"RoomsTouchingAtOneCornerOutside", [](FRoomPlanTest& T)
	 {
		 // Four walls meet at (300, 300) as well, but neither square lies inside the other, so
		 // both count.
		 T.MakeLoop({{0, 0}, {300, 0}, {300, 300}, {0, 300}});
		 T.MakeLoop({{300, 300}, {600, 300}, {600, 600}, {300, 600}});
	 },
	 2},
	{"DanglingWallsInsideAndOutside", [](FRoomPlanTest& T)
	 {
		 // The loose walls start at a corner and run inwards, start at a corner and run outwards,
		 // stand free inside, and stand free outside. None of them closes a loop, so the rectangle
		 // remains the only room.
		 T.MakeLoop({{0, 0}, {400, 0}, {400, 300}, {0, 300}});
		 T.MakeJoinedWall({0, 0}, {150, 120});
		 T.MakeJoinedWall({400, 300}, {550, 450});
		 T.MakeJoinedWall({200, 150}, {300, 150});
		 T.MakeJoinedWall({700, 0}, {900, 0});
	 },
	 1},
	{"Grid2x2", [](FRoomPlanTest& T)
	 { T.MakeGrid(2, 2, 300.0); },
	 4},
	{"Grid3x3", [](FRoomPlanTest& T)
	 { T.MakeGrid(3, 3, 300.0); },
	 9},
};
} // namespace

INSTANTIATE_TEST_SUITE_P(Plans, FRoomPlanTest, ::testing::ValuesIn(PlanCases), [](const ::testing::TestParamInfo<FPlanCase>& Info)
						 { return std::string(Info.param.Name); });
