// Wall ends that join: the join graph, the mitres of a joint, walls that follow a moved end, and the end handles.
#include "Actors/WallDynamic.h"
#include "Components/Image.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "WallTestFixture.h"

namespace
{
// Used only in failure messages, so that a mismatch prints the whole polygon; three decimals match
// the 1e-3 tolerance of the checks.
FString Describe(const TArray<FVector2D>& Points)
{
	FString Text;
	for (const FVector2D& Point : Points)
	{
		Text += FString::Printf(TEXT("(%.3f, %.3f) "), Point.X, Point.Y);
	}
	return Text;
}

// Compares corner by corner in order, so the same outline begun at another corner fails. The
// points are in the wall's own frame: x runs along the wall from its start, y from 0 on face A to
// the thickness on face B.
void ExpectFootprint(const UGUIWallBase* Wall, const TArray<FVector2D>& Expected, const char* Row)
{
	const TArray<FVector2D>& Actual = Wall->GetFootprint();
	// The counts must agree before the loop indexes both arrays. A failed ASSERT only leaves this
	// helper; the calling test runs on.
	ASSERT_EQ(Actual.Num(), Expected.Num()) << Row << ": " << FStringToUTF8(Describe(Actual));
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_NEAR(Actual[Index].X, Expected[Index].X, 1e-3) << Row << " corner " << Index << ": " << FStringToUTF8(Describe(Actual));
		EXPECT_NEAR(Actual[Index].Y, Expected[Index].Y, 1e-3) << Row << " corner " << Index << ": " << FStringToUTF8(Describe(Actual));
	}
}

void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, const char* What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << What;
}

/** Every join is listed on both sides, never twice and never by the handle itself. */
void ExpectSymmetricJoins(const TArray<UGUIWall*>& Walls)
{
	for (const UGUIWall* Wall : Walls)
	{
		for (const UGUIWallHandle* Handle : {Wall->LeftHandle.Get(), Wall->RightHandle.Get()})
		{
			ASSERT_NE(Handle, nullptr);
			// A fresh set for each handle: the same neighbour may rightly appear in the lists of
			// several handles, but not twice in one.
			TSet<const UGUIWallHandle*> Seen;
			for (const UGUIWallHandle* Other : Handle->ConnectedHandles)
			{
				ASSERT_NE(Other, nullptr);
				EXPECT_NE(Other, Handle) << "a handle never lists itself";
				EXPECT_FALSE(Seen.Contains(Other)) << "a handle is listed once";
				Seen.Add(Other);
				EXPECT_TRUE(Other->ConnectedHandles.Contains(Handle)) << "joins are listed on both sides";
			}
			// The flag has to mirror the list, so code that adds or removes a join must update
			// both.
			EXPECT_EQ(Handle->bIsConnected, Handle->ConnectedHandles.Num() > 0);
		}
	}
}
} // namespace

// First runs along +x with its faces at y -10 and 10; Second runs along +y with its faces at x 310
// and 290. The outer faces cross at (310, -10) and the inner ones at (290, 10), and both
// footprints must end in these two points.
TEST_F(FWallTest, TwoCentreWallsAtARightAngleCloseTheOuterCornerAndMeetAtTheInner)
{
	UGUIWall* First = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Second = MakeJoinedWall(FVector2D(300, 0), FVector2D(300, 300));
	ASSERT_TRUE(First && Second);
	ASSERT_TRUE(First->RightHandle->ConnectedHandles.Contains(Second->LeftHandle.Get()));
	ExpectSymmetricJoins({First, Second});

	// Each wall gets one face extended by half the other's thickness and one trimmed by it.
	EXPECT_NEAR(First->EndJoinFaceA, -10.0f, 1e-3);
	// The sign works oppositely on the two faces: a negative value lengthens face A but shortens
	// face B. Here -10 takes A from 300 to 310 and B from 300 to 290.
	EXPECT_NEAR(First->EndJoinFaceB, -10.0f, 1e-3);
	EXPECT_NEAR(Second->StartJoinFaceA, -10.0f, 1e-3);
	EXPECT_NEAR(Second->StartJoinFaceB, -10.0f, 1e-3);
	ExpectFootprint(First, {FVector2D(0, 0), FVector2D(310, 0), FVector2D(290, 20), FVector2D(0, 20)}, "first");
	// Second's local x runs along plan +y from (300, 0), so the outer corner (310, -10) becomes
	// (-10, 0) and the inner corner (290, 10) becomes (10, 20).
	ExpectFootprint(Second, {FVector2D(-10, 0), FVector2D(300, 0), FVector2D(300, 20), FVector2D(10, 20)}, "second");
	// The actor gets the mitred footprint too.
	ASSERT_NE(First->WallActor, nullptr);
	// Vertex 1 is the end of face A. The actor's points differ from the footprint only across the
	// wall, so x stays 310.
	EXPECT_NEAR(First->WallActor->BaseVertices[1].X, 310.0, 1e-3);
}

// The plan is built up in steps: two walls in line first, then a branch into the same joint, which
// must recompute the ends of the walls already there.
TEST_F(FWallTest, JointsOfCollinearThreeWayAndFoldedWalls)
{
	// Collinear: the gap is 180 degrees, both ends stay square and the footprints butt.
	UGUIWall* Left = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Right = MakeJoinedWall(FVector2D(300, 0), FVector2D(600, 0));
	ASSERT_TRUE(Left && Right);
	ASSERT_TRUE(Left->RightHandle->bIsConnected);
	EXPECT_NEAR(Left->EndJoinFaceA, 0.0f, 1e-4);
	EXPECT_NEAR(Left->EndJoinFaceB, 0.0f, 1e-4);
	EXPECT_NEAR(Right->StartJoinFaceA, 0.0f, 1e-4);
	EXPECT_NEAR(Right->StartJoinFaceB, 0.0f, 1e-4);
	ExpectFootprint(Left, {FVector2D(0, 0), FVector2D(300, 0), FVector2D(300, 20), FVector2D(0, 20)}, "collinear");

	// A third wall at the same point joins both; the through walls end in a tip on their drawn lines.
	UGUIWall* Branch = MakeJoinedWall(FVector2D(300, 0), FVector2D(300, 300));
	ASSERT_NE(Branch, nullptr);
	// With three ends at one point each handle lists the other two, so a join to just one
	// neighbour would show as 1 here.
	EXPECT_EQ(Branch->LeftHandle->ConnectedHandles.Num(), 2);
	EXPECT_EQ(Left->RightHandle->ConnectedHandles.Num(), 2);
	EXPECT_EQ(Right->LeftHandle->ConnectedHandles.Num(), 2);
	ExpectSymmetricJoins({Left, Right, Branch});
	// Left's face A looks across the straight gap to Right and stays at 300. Its face B (y 10)
	// meets the branch's face at x 290 and is trimmed to 290. The extra point (300, 10) is the
	// joint itself, half the thickness across.
	ExpectFootprint(Left, {FVector2D(0, 0), FVector2D(300, 0), FVector2D(300, 10), FVector2D(290, 20), FVector2D(0, 20)}, "through wall with its tip");
	// Both of the branch's faces are trimmed by 10, half the through walls' thickness, and the tip
	// (0, 10) reaches back to the joint, so the three footprints meet without a hole.
	ExpectFootprint(Branch, {FVector2D(10, 0), FVector2D(300, 0), FVector2D(300, 20), FVector2D(10, 20), FVector2D(0, 10)}, "branch with its tip");
}

// Back leaves the joint only about 0.19 degrees off Out (1 unit in 300). For two walls 20 thick
// the faces would cross 10 / tan(half that angle), some 6000 units, away, so the ends stay square
// although the handles are joined.
TEST_F(FWallTest, WallsFoldedBackWithinTheParallelToleranceGetNoMitre)
{
	UGUIWall* Out = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Back = MakeJoinedWall(FVector2D(300, 0), FVector2D(0, 1));
	ASSERT_TRUE(Out && Back);
	ASSERT_TRUE(Out->RightHandle->bIsConnected);
	EXPECT_NEAR(Out->EndJoinFaceA, 0.0f, 1e-4);
	EXPECT_NEAR(Out->EndJoinFaceB, 0.0f, 1e-4);
	EXPECT_NEAR(Back->StartJoinFaceA, 0.0f, 1e-4);
	EXPECT_NEAR(Back->StartJoinFaceB, 0.0f, 1e-4);
}

TEST_F(FWallTest, DeletingOneOfTwoJoinedWallsSquaresTheOthersEnd)
{
	UGUIWall* Kept = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Deleted = MakeJoinedWall(FVector2D(300, 0), FVector2D(300, 300));
	ASSERT_TRUE(Kept && Deleted && Deleted->WallActor);
	ASSERT_TRUE(Kept->RightHandle->bIsConnected);

	// The deletion goes through the actor, and a frame passes before the joint is read. The
	// remaining wall must drop the join, clear its flag and recompute its end.
	Deleted->WallActor->DeleteObject();
	TickFrame();
	EXPECT_FALSE(Kept->RightHandle->bIsConnected);
	EXPECT_TRUE(Kept->RightHandle->ConnectedHandles.IsEmpty());
	ExpectFootprint(Kept, {FVector2D(0, 0), FVector2D(300, 0), FVector2D(300, 20), FVector2D(0, 20)}, "squared off");
	// The pointer is only compared here; the deleted wall is not dereferenced.
	EXPECT_FALSE(Canvas()->GetAllWalls().Contains(Deleted));
}

// Which way the neighbour gives depends on its direction and on whether its far end is joined, so
// each block sets up one such combination.
TEST_F(FWallTest, LengtheningAWallMovesOrStretchesTheWallsBeyondItsEnd)
{
	// A perpendicular wall with a free far end moves sideways as a whole.
	{
		UGUIWall* Pushed = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
		UGUIWall* Side = MakeJoinedWall(FVector2D(300, 0), FVector2D(300, 300));
		ASSERT_TRUE(Pushed && Side);
		// MoveEnd holds the start and pushes the end towards the neighbour; with MoveStart the
		// joint would not be the end that moves.
		Pushed->PreferredResizeDirection = EWallResizeDirection::MoveEnd;
		Pushed->SetWallLength(400.0f);
		ExpectNear(Pushed->EndPosition, FVector2D(400, 0), "the lengthened wall's end");
		ExpectNear(Side->StartPosition, FVector2D(400, 0), "the side wall's start moves with it");
		ExpectNear(Side->EndPosition, FVector2D(400, 300), "and so does its free end");
		EXPECT_TRUE(Pushed->RightHandle->ConnectedHandles.Contains(Side->LeftHandle.Get()));
		// Both walls go before the next block, so that only its own three walls are on the plan.
		Pushed->WallActor->DeleteObject();
		Side->WallActor->DeleteObject();
		TickFrame();
	}
	// A collinear wall whose far end is joined shrinks instead, and the wall beyond it stays.
	{
		UGUIWall* Pushed = MakeJoinedWall(FVector2D(0, 500), FVector2D(300, 500));
		UGUIWall* Along = MakeJoinedWall(FVector2D(300, 500), FVector2D(600, 500));
		UGUIWall* Beyond = MakeJoinedWall(FVector2D(600, 500), FVector2D(600, 800));
		ASSERT_TRUE(Pushed && Along && Beyond);
		// The case rests on this join: with a free far end, Along would be a different situation.
		ASSERT_TRUE(Along->RightHandle->bIsConnected);
		Pushed->PreferredResizeDirection = EWallResizeDirection::MoveEnd;
		Pushed->SetWallLength(400.0f);
		ExpectNear(Along->StartPosition, FVector2D(400, 500), "the collinear wall's joined start");
		ExpectNear(Along->EndPosition, FVector2D(600, 500), "the collinear wall's far end stays");
		// Along gives up what Pushed gains: from 400 to 600 leaves 200 of its 300.
		EXPECT_NEAR(Along->Length, 200.0f, 1e-3);
		ExpectNear(Beyond->StartPosition, FVector2D(600, 500), "the wall beyond stays");
	}
}

TEST_F(FWallTest, HandlesShowTheirJoinsAndLockedHandlesAreDisabled)
{
	UGUIWall* First = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Second = MakeJoinedWall(FVector2D(300, 0), FVector2D(300, 300));
	ASSERT_TRUE(First && Second);
	UGUIWallHandle* Joined = First->RightHandle;
	UGUIWallHandle* Free = First->LeftHandle;
	ASSERT_TRUE(Joined->HandleImage && Free->HandleImage);
	// Index 0 is the handle at the wall's start (left), 1 the one at its end (right).
	EXPECT_EQ(Joined->HandleIndex, 1);
	EXPECT_EQ(Free->HandleIndex, 0);
	EXPECT_EQ(Joined->OwningWall, First);
	EXPECT_EQ(Joined->HandleImage->DesiredSizeOverride, FVector2D(15, 15));
	// A joined handle is larger and green, a free one smaller and white.
	EXPECT_EQ(Joined->HandleImage->ColorAndOpacity, FLinearColor(0.2f, 1.0f, 0.2f, 1.0f));
	EXPECT_EQ(Free->HandleImage->DesiredSizeOverride, FVector2D(10, 10));
	EXPECT_EQ(Free->HandleImage->ColorAndOpacity, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));

	// A selected wall's joined handles take the normal tint; they stay visible either way.
	First->WallActor->SetSelected(true);
	EXPECT_EQ(Joined->HandleImage->ColorAndOpacity, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	EXPECT_TRUE(Joined->IsVisible());
	First->WallActor->SetSelected(false);

	First->WallActor->LockObject(true);
	EXPECT_FALSE(Joined->GetIsEnabled());
	EXPECT_FALSE(Free->GetIsEnabled());
	// The selection was cleared before the lock, so the join's green is the tint to keep.
	EXPECT_EQ(Joined->HandleImage->ColorAndOpacity, FLinearColor(0.2f, 1.0f, 0.2f, 1.0f)) << "a locked handle keeps its tint";
	First->WallActor->LockObject(false);
	EXPECT_TRUE(Joined->GetIsEnabled());
}

// The same gesture has two outcomes, decided by whether a wall at the corner is selected. The
// second drag starts from the corner the first one left behind, so the order of the two parts
// matters.
TEST_F(FWallTest, DraggingACornerHandleMovesTheCornerOrPullsTheSelectedWallOut)
{
	UGUIWall* First = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Second = MakeJoinedWall(FVector2D(300, 0), FVector2D(300, 300));
	ASSERT_TRUE(First && Second);
	TickFrame();

	// Unselected: every end at the corner follows, and they stay joined where they are dropped.
	App().MoveMouse(ScreenFromPlan(FVector2D(300, 0)));
	App().PressMouseButton();
	MoveTo(FVector2D(320, 20));
	MoveTo(FVector2D(350, 50));
	App().ReleaseMouseButton();
	TickFrame();
	ExpectNear(First->GetAlignedEndpoint(false), FVector2D(350, 50), "the first wall's end follows");
	ExpectNear(Second->GetAlignedEndpoint(true), FVector2D(350, 50), "the second wall's start follows");
	ExpectNear(Second->GetAlignedEndpoint(false), FVector2D(300, 300), "the second wall turns about its far end");
	EXPECT_TRUE(First->RightHandle->ConnectedHandles.Contains(Second->LeftHandle.Get()));
	// A handler left bound here would keep reacting to pointer moves after the button is up.
	EXPECT_TRUE(Canvas()->PointerMoveList.IsBound() == false) << "the drag's handlers leave the canvas";

	// Selected: only the selected wall's end leaves the corner.
	First->WallActor->SetSelected(true);
	TickFrame();
	// The corner now lies at (350, 50), where the first drag dropped it, so the press has to aim
	// there.
	App().MoveMouse(ScreenFromPlan(FVector2D(350, 50)));
	App().PressMouseButton();
	MoveTo(FVector2D(340, 20));
	// The drop point is away from the other wall's ends, so nothing there can join the moved end
	// again.
	MoveTo(FVector2D(300, -100));
	App().ReleaseMouseButton();
	TickFrame();
	ExpectNear(First->GetAlignedEndpoint(false), FVector2D(300, -100), "the selected wall's end moves");
	ExpectNear(Second->GetAlignedEndpoint(true), FVector2D(350, 50), "the other wall stays");
	EXPECT_FALSE(First->RightHandle->bIsConnected);
	EXPECT_FALSE(Second->LeftHandle->bIsConnected);
	EXPECT_NEAR(Second->StartJoinFaceA, 0.0f, 1e-4) << "the wall left behind is squared off";
	EXPECT_NEAR(Second->StartJoinFaceB, 0.0f, 1e-4);
}
