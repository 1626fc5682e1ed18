/*
 * Checks where the camera stands after returning to its start view over a single room: the bounds
 * of the room's walls give the centre and the distance, and the pawn's default rotation gives the
 * direction.
 */
#include "Actors/RoomDynamic.h"
#include "Actors/WallDynamic.h"
#include "CineCameraComponent.h"
#include "Core/HVSpectatorPawn.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "RoomTestFixture.h"

namespace
{
using FRoomFraming = FRoomTest;
} // namespace

TEST_F(FRoomFraming, OneRoomIsFramedFromTwoAndAHalfTimesItsLargestHalfExtent)
{
	// Walls of 20 along the centre lines give outer bounds of 1000 x 600.
	MakeLoop({FVector2D(10, 10), FVector2D(990, 10), FVector2D(990, 590), FVector2D(10, 590)});
	WaitForDetection();
	ASSERT_EQ(LiveRooms().Num(), 1);
	Controller()->SwitchTo3DMode();
	TickFrame();
	AHVSpectatorPawn* Pawn = Cast<AHVSpectatorPawn>(Controller()->GetHVSpectatorPawn());
	ASSERT_NE(Pawn, nullptr);

	FBox Bounds(ForceInit);
	for (const TObjectPtr<UGUIWallBase>& Wall : LiveRooms()[0]->GetRoomData().Walls)
	{
		ASSERT_TRUE(Wall && Wall->WallActor);
		// The first argument includes components without collision, the second leaves child actors
		// out.
		Bounds += Wall->WallActor->GetComponentsBoundingBox(true, false);
	}
	const FVector Size = Bounds.GetSize();
	// Only the plan size is checked; the height is compared with itself.
	ASSERT_TRUE(Size.Equals(FVector(1000.0, 600.0, Size.Z), 1e-2)) << TCHAR_TO_UTF8(*Size.ToString());
	// A lens with a 90 degree view, as the distance of 1250 assumes.
	Pawn->MainCamera->SetFieldOfView(90.0f);
	ASSERT_NEAR(Pawn->MainCamera->FieldOfView, 90.0, 1e-3);

	Pawn->MoveCameraToStart();
	// Gives the camera time to arrive before its position is read.
	Harness->AdvanceSeconds(1.1);
	// The largest half extent is 1000 / 2 = 500, and 500 x 2.5 = 1250, measured back from the
	// centre against the view direction.
	const FVector Expected = Bounds.GetCenter() - Pawn->DefaultStartRotation.Vector() * 1250.0;
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Expected, 1e-2)) << TCHAR_TO_UTF8(*Pawn->GetActorLocation().ToString());
	EXPECT_NEAR(Pawn->GetCurrentPitch(), -30.0, 1e-3);
}
