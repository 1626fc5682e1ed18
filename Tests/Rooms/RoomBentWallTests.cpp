#include "BentWallRoomManager.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"
#include "RoomTestFixture.h"

#include <cmath>

using FRoomBentWall = FRoomTest;

TEST_F(FRoomBentWall, BendPointsJoinTheOutlineBetweenTheWallsCornersInTravelOrder)
{
	// More bend points than the plan has half-edges, so the outline outgrows the room made for its corners.
	const TArray<UGUIWall*> Walls = MakeLoop({{0, 0}, {400, 0}, {400, 300}, {0, 300}});
	UBentWallRoomManager* Manager = NewObject<UBentWallRoomManager>(Canvas());
	Keep.Emplace(Manager);
	for (UGUIWall* Wall : Walls)
	{
		Manager->AddWall(Wall);
	}
	constexpr int32 NumBendPoints = 40;
	Manager->BentWall = Walls[1];
	for (int32 Index = 0; Index < NumBendPoints; ++Index)
	{
		const double Along = double(Index) / (NumBendPoints - 1);
		Manager->BendPoints.Add(FVector2D(400.0 + 50.0 * std::sin(UE_DOUBLE_PI * Along), 300.0 * Along));
	}

	const TArray<FRoomLoop> Loops = Manager->FindRoomLoops();
	ASSERT_EQ(Loops.Num(), 1);
	// The walk runs the bent wall from its end to its start, so its inner points come last to first.
	TArray<FVector2D> Expected = {{0, 0}, {0, 300}, {400, 300}};
	for (int32 Index = NumBendPoints - 2; Index >= 1; --Index)
	{
		Expected.Add(Manager->BendPoints[Index]);
	}
	Expected.Add(FVector2D(400, 0));
	EXPECT_EQ(Loops[0].Vertices, Expected);
	EXPECT_EQ(Loops[0].Walls, (TArray<UGUIWallBase*>{Walls[0], Walls[3], Walls[2], Walls[1]}));
	EXPECT_FLOAT_EQ(Loops[0].Area, URoomManager::ComputePolygonArea(Expected));
	EXPECT_GT(Loops[0].Area, 120000.0f);
}
