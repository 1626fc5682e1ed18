// Editing placed walls on the plan: the whole-wall drag, copies, splitting and the merge on deletion, each one undo
// step.
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "UObject/UObjectGlobals.h"
#include "WallEditingTestFixture.h"

namespace
{
// Each axis is compared on its own, so a point may be off by the tolerance in both X and Y and
// still pass.
void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, const char* What, double Tolerance = 1e-3)
{
	EXPECT_NEAR(Actual.X, Expected.X, Tolerance) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance) << What;
}

// The link has to be recorded on both handles. A one-sided link or a missing handle counts as not
// joined.
bool AreJoined(const UGUIWallHandle* A, const UGUIWallHandle* B)
{
	return A && B && A->ConnectedHandles.Contains(B) && B->ConnectedHandles.Contains(A);
}
} // namespace

TEST_F(FWallEditingTest, DraggingTheMiddleOfAUSlidesItsEndsAlongTheSidesAndOneUndoRestoresAllThree)
{
	// The direction a wall is drawn in decides which handles meet. Left runs towards (0, 0), so
	// its right handle meets Middle's left one, and Right starts where Middle ends.
	UGUIWall* Left = MakeWall(FVector2D(0, 300), FVector2D(0, 0));
	UGUIWall* Middle = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Right = MakeWall(FVector2D(300, 0), FVector2D(300, 300));
	ASSERT_TRUE(Left && Middle && Right);
	ASSERT_TRUE(AreJoined(Middle->LeftHandle, Left->RightHandle));
	ASSERT_TRUE(AreJoined(Middle->RightHandle, Right->LeftHandle));
	// Read after the walls are made, so that the comparison below counts the drag alone.
	const int32 StepsBefore = Undo()->GetNumUndoSteps();

	// The pointer moves by (20, 80). Both side walls are vertical, so the corners can take up just
	// the 80: they go to (0, 80) and (300, 80), and Left shrinks from 300 to 300 - 80 = 220.
	DragFromTo(FVector2D(150, 0), FVector2D(170, 80));
	Quiet();
	// Sideways, the ends run along the side walls; the step along the wall is taken up by them.
	ExpectNear(Middle->GetAlignedEndpoint(true), FVector2D(0, 80), "the start slid along the left wall");
	ExpectNear(Middle->GetAlignedEndpoint(false), FVector2D(300, 80), "the end slid along the right wall");
	ExpectNear(Left->GetAlignedEndpoint(false), FVector2D(0, 80), "the left wall shortened to the corner");
	ExpectNear(Right->GetAlignedEndpoint(true), FVector2D(300, 80), "the right wall shortened to the corner");
	EXPECT_NEAR(Left->Length, 220.0f, 1e-3);
	EXPECT_TRUE(AreJoined(Middle->LeftHandle, Left->RightHandle)) << "the corners stay closed";
	EXPECT_TRUE(AreJoined(Middle->RightHandle, Right->LeftHandle));
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound()) << "the drag's handlers leave the canvas";
	EXPECT_EQ(Undo()->GetNumUndoSteps(), StepsBefore + 1) << "the drag is one step";
	for (UGUIWallBase* Wall : PlacedWalls())
	{
		EXPECT_TRUE(Wall == Left || Wall == Middle || Wall == Right) << "the ghost went with the drag";
	}

	Controller()->Undo();
	Quiet();
	TArray<UGUIWallBase*> Walls = PlacedWalls();
	// The count is asserted before the lengths, because an empty list would let the loop below
	// pass without checking anything.
	ASSERT_EQ(Walls.Num(), 3);
	for (UGUIWallBase* Wall : Walls)
	{
		EXPECT_NEAR(Wall->Length, 300.0f, 1e-3) << "every wall is back to its length";
	}
	ExpectNear(Middle->GetAlignedEndpoint(true), FVector2D(0, 0), "the middle wall is back in place");
}

TEST_F(FWallEditingTest, AFreeEndKeepsTheLengthAndLockedNeighboursOrAShortStepHoldTheWall)
{
	{
		// One end joined at a perpendicular wall: that end slides along it, the free end follows at the length.
		UGUIWall* Side = MakeWall(FVector2D(300, -200), FVector2D(300, 200));
		// Wall ends on the body of Side at (300, 0), the kind of contact that splits a wall in the
		// last test of these. The cleanup therefore walks the placed walls instead of deleting
		// through the two pointers.
		UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
		ASSERT_TRUE(Side && Wall);
		TickFrame();
		// The pointer moves by (40, 60). The joined end can follow along x = 300 only, to (300,
		// 60), and the 40 along the wall is dropped. Keeping the length of 300 puts the free end
		// at 300 - 300 = 0, on the same height.
		DragFromTo(FVector2D(150, 0), FVector2D(190, 60));
		ExpectNear(Wall->GetAlignedEndpoint(false), FVector2D(300, 60), "the joined end ran along the side wall", 0.5);
		EXPECT_NEAR(Wall->Length, 300.0f, 1e-2) << "the free end kept the length";
		ExpectNear(Wall->GetAlignedEndpoint(true), FVector2D(0, 60), "the free end", 0.5);
		// PlacedWalls returns an array of its own, so the loop goes on undisturbed while deletions
		// take widgets off the canvas. The blocks of this test share one canvas and reuse the same
		// points, so walls left here could join those of the next block.
		for (UGUIWallBase* Placed : PlacedWalls())
		{
			Placed->WallActor->DeleteObject();
		}
		Quiet();
	}
	{
		// Both ends at locked walls: nothing moves.
		UGUIWall* Left = MakeWall(FVector2D(0, 300), FVector2D(0, 0));
		UGUIWall* Middle = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
		UGUIWall* Right = MakeWall(FVector2D(300, 0), FVector2D(300, 300));
		ASSERT_TRUE(Left && Middle && Right);
		Left->WallActor->LockObject(true);
		Right->WallActor->LockObject(true);
		DragFromTo(FVector2D(150, 0), FVector2D(150, 80));
		ExpectNear(Middle->GetAlignedEndpoint(true), FVector2D(0, 0), "held start");
		ExpectNear(Middle->GetAlignedEndpoint(false), FVector2D(300, 0), "held end");
		// The locks come off first, so that the cleanup does not depend on how a locked wall takes
		// its deletion.
		Left->WallActor->LockObject(false);
		Right->WallActor->LockObject(false);
		for (UGUIWallBase* Placed : PlacedWalls())
		{
			Placed->WallActor->DeleteObject();
		}
		Quiet();
	}
	{
		// Side walls that close in: a step that would leave the wall shorter than MinWallLength is refused.
		UGUIWall* Left = MakeWall(FVector2D(150, 300), FVector2D(0, 0));
		// The sides lean towards each other and meet at (150, 300). At height y the gap between
		// them is 300 - y, so it is 280 at a height of 20 and 20 at a height of 280.
		UGUIWall* Middle = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
		UGUIWall* Right = MakeWall(FVector2D(300, 0), FVector2D(150, 300));
		ASSERT_TRUE(Left && Middle && Right);
		ASSERT_TRUE(AreJoined(Middle->LeftHandle, Left->RightHandle));
		// The drag is spelled out because the length must be read between two moves with the
		// button still down. DragFromTo would also break the long move into eight short ones, and
		// the single large step is what has to be refused.
		MoveTo(FVector2D(150, 0));
		App().PressMouseButton(EKeys::LeftMouseButton);
		TickFrame();
		MoveTo(FVector2D(150, 20));
		const float Before = Middle->Length;
		EXPECT_LT(Before, 300.0f) << "a first step moved the wall and shortened it";
		MoveTo(FVector2D(150, 280));
		EXPECT_NEAR(Middle->Length, Before, 1e-3) << "the step to 30 long is refused";
		App().ReleaseMouseButton(EKeys::LeftMouseButton);
		TickFrame();
		EXPECT_GE(Middle->Length, Middle->MinWallLength);
	}
}

TEST_F(FWallEditingTest, ACopyFollowsThePointerAndIsDroppedUnjoinedOrCancelledWithoutATrace)
{
	UGUIWall* Source = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Other = MakeWall(FVector2D(0, 200), FVector2D(300, 200));
	ASSERT_TRUE(Source && Other);
	// Both counts are taken with the two walls in place, so later differences come from the
	// copies.
	const int32 StepsBefore = Undo()->GetNumUndoSteps();
	const int32 RegisteredBefore = Undo()->GetActorRegistry().Num();

	UGUIWallBase* Copy = Source->DuplicateWall();
	ASSERT_NE(Copy, nullptr);
	ASSERT_NE(Copy->WallActor, nullptr);
	ExpectNear(Copy->StartPosition, FVector2D(50, 50), "the copy sits off its source");
	ExpectNear(Copy->EndPosition, FVector2D(350, 50), "the copy's end");
	EXPECT_NEAR(Copy->Thickness, Source->Thickness, 1e-4);
	// The first move brings the copy's centre to the pointer instead of shifting it by a step. At
	// 300 long and centred on x = 400, it starts at 400 - 150 = 250.
	MoveTo(FVector2D(400, 200));
	ExpectNear(Copy->StartPosition, FVector2D(250, 200), "centred on the pointer");
	// This step of (-250, 0) takes the start from 250 to 0. The copy now lies exactly on Other,
	// with both ends on that wall's ends, which is where an unwanted join would show.
	MoveTo(FVector2D(150, 200));
	ExpectNear(Copy->StartPosition, FVector2D(0, 200), "then it follows the pointer's steps");
	ClickAt(FVector2D(150, 200));
	Quiet();
	EXPECT_FALSE(Copy->LeftHandle->bIsConnected) << "a dropped copy is not joined to what it lies on";
	EXPECT_FALSE(Copy->RightHandle->bIsConnected);
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound());
	EXPECT_FALSE(Canvas()->ClickList.IsBound());
	EXPECT_EQ(Undo()->GetNumUndoSteps(), StepsBefore + 1) << "the dropped copy is one step";
	// The actor has followed the widget and stands at the copy's start point.
	EXPECT_EQ(Copy->WallActor->GetActorLocation(), FVector(0, 200, 0));

	// A copy cancelled with the right button leaves no actor, registry entry or step.
	const int32 StepsAfterDrop = Undo()->GetNumUndoSteps();
	const int32 RegisteredAfterDrop = Undo()->GetActorRegistry().Num();
	EXPECT_EQ(RegisteredAfterDrop, RegisteredBefore + 1);
	UGUIWallBase* Cancelled = Source->DuplicateWall();
	ASSERT_NE(Cancelled, nullptr);
	// Weak pointers do not keep the actor or the widget alive, so they can be asked after the
	// collection whether the objects are still there.
	const TWeakObjectPtr<AWallDynamic> CancelledActor = Cancelled->WallActor.Get();
	const TWeakObjectPtr<UGUIWallBase> CancelledWidget = Cancelled;
	MoveTo(FVector2D(400, 300));
	EXPECT_TRUE(Canvas()->CancelList.IsBound()) << "the copy listens for the cancel";
	ClickAt(FVector2D(400, 300), EKeys::RightMouseButton);
	Quiet();
	// Collecting now settles what is still referenced. The widget may outlive the cancel as an
	// object, so it is enough that it has no parent any more.
	CollectGarbage();
	EXPECT_FALSE(CancelledActor.IsValid()) << "the copy's actor is gone";
	EXPECT_TRUE(!CancelledWidget.IsValid() || !CancelledWidget->GetParent()) << "the copy's widget left the canvas";
	EXPECT_EQ(Undo()->GetActorRegistry().Num(), RegisteredAfterDrop);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), StepsAfterDrop);
	// Source, Other and the dropped copy remain.
	EXPECT_EQ(PlacedWalls().Num(), 3);
}

TEST_F(FWallEditingTest, SplittingSnapsToTheMiddleMovesTheOpeningsBeyondAndOneUndoRestoresTheWall)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_NE(Wall, nullptr);
	AWallPlaceableActor* Window = PlaceWindow(Wall, 300.0f);
	ASSERT_NE(Window, nullptr);
	// A fixed distance of 10 puts 205, which is 5 off the middle at 200, within reach whatever the
	// default is. The assertion confirms that the canvas reports this distance before the snap
	// relies on it.
	Canvas()->EndpointSnapThreshold = 10.0f;
	ASSERT_NEAR(Canvas()->GetSnapThreshold(), 10.0f, 1e-4);
	const int32 StepsBefore = Undo()->GetNumUndoSteps();

	Wall->SetSplitMode(true);
	EXPECT_TRUE(Wall->WallActor->GetCanSplit());
	MoveTo(FVector2D(190, 0));
	MoveTo(FVector2D(205, 0));
	EXPECT_NEAR(Wall->SplitPosition, 200.0f, 1e-3) << "within the snap distance the split goes to the middle";
	ClickAt(FVector2D(205, 0));
	Quiet();
	EXPECT_FALSE(Wall->bIsSplitMode);
	TArray<UGUIWallBase*> Walls = PlacedWalls();
	ASSERT_EQ(Walls.Num(), 2);
	// The child order of the two halves is not taken for granted: the new wall is the one that is
	// not the original widget.
	UGUIWallBase* NewWall = Walls[0] == Wall ? Walls[1] : Walls[0];
	EXPECT_NEAR(Wall->Length, 200.0f, 1e-3);
	ExpectNear(NewWall->StartPosition, FVector2D(200, 0), "the new wall starts at the split");
	ExpectNear(NewWall->EndPosition, FVector2D(400, 0), "and ends at the old end");
	EXPECT_TRUE(AreJoined(Wall->RightHandle, NewWall->LeftHandle)) << "the halves are joined at the split";
	ASSERT_NE(Window->GUIPlaceable, nullptr);
	EXPECT_EQ(Window->GUIPlaceable->OwnerWall, NewWall) << "the window beyond the split moved";
	// The window stood 300 from the old start and the new wall starts at 200, so its distance
	// becomes 300 - 200 = 100 while its place on the plan stays the same.
	EXPECT_NEAR(Window->GUIPlaceable->GetWallPosition(), 100.0f, 1e-3);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), StepsBefore + 1) << "the split is one step";

	Controller()->Undo();
	Quiet();
	// The list is read again because the undo changes what is on the canvas, and the earlier array
	// still holds both halves.
	Walls = PlacedWalls();
	ASSERT_EQ(Walls.Num(), 1) << "one undo brings one wall back";
	EXPECT_NEAR(Walls[0]->Length, 400.0f, 1e-3);
}

TEST_F(FWallEditingTest, DeletingTheMiddleOfThreeCollinearWallsMergesTheOthersWithTheirOpenings)
{
	UGUIWall* First = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	UGUIWall* Middle = MakeWall(FVector2D(300, 0), FVector2D(600, 0));
	UGUIWall* Third = MakeWall(FVector2D(600, 0), FVector2D(900, 0));
	ASSERT_TRUE(First && Middle && Third);
	AWallPlaceableActor* FirstWindow = PlaceWindow(First, 150.0f);
	AWallPlaceableActor* ThirdWindow = PlaceWindow(Third, 150.0f);
	ASSERT_TRUE(FirstWindow && ThirdWindow);
	// Placing a window is registered for undo as well, so the count is taken after both windows
	// are on their walls.
	const int32 StepsBefore = Undo()->GetNumUndoSteps();

	// The first and third walls do not touch. The merge has to bridge the gap from 300 to 600 that
	// the deletion leaves, giving one wall from 0 to 900.
	Middle->WallActor->DeleteObject();
	Quiet();
	TArray<UGUIWallBase*> Walls = PlacedWalls();
	ASSERT_EQ(Walls.Num(), 1) << "the first and third became one wall";
	ExpectNear(Walls[0]->StartPosition, FVector2D(0, 0), "merged start");
	ExpectNear(Walls[0]->EndPosition, FVector2D(900, 0), "merged end");
	ASSERT_TRUE(IsValid(FirstWindow) && IsValid(ThirdWindow));
	EXPECT_EQ(FirstWindow->GUIPlaceable->OwnerWall, Walls[0]);
	EXPECT_EQ(ThirdWindow->GUIPlaceable->OwnerWall, Walls[0]);
	EXPECT_NEAR(FirstWindow->GUIPlaceable->GetWallPosition(), 150.0f, 1e-3) << "the openings keep their places";
	// Distances now run from the merged start at 0. The third wall began at 600, so its window
	// goes from 150 to 600 + 150 = 750, while the first window's 150 needs no change.
	EXPECT_NEAR(ThirdWindow->GUIPlaceable->GetWallPosition(), 750.0f, 1e-3);
	EXPECT_EQ(Undo()->GetNumUndoSteps(), StepsBefore + 1) << "the deletion with its merge is one step";

	Controller()->Undo();
	Quiet();
	EXPECT_EQ(PlacedWalls().Num(), 3) << "one undo brings the three walls back";
	Controller()->Redo();
	Quiet();
	// The replay puts the recorded result back and merges nothing of its own.
	const TArray<UGUIWallBase*> Redone = PlacedWalls();
	ASSERT_EQ(Redone.Num(), 1);
	EXPECT_NEAR(Redone[0]->Length, 900.0f, 1e-3);
}

TEST_F(FWallEditingTest, NeighboursOfAnotherThicknessOrAThreeWallEndDoNotMergeButAStemLeavesItsWallWhole)
{
	struct FCase
	{
		const char* Row;
		float ThirdThickness;
		bool bCrossWall;
		int32 WallsLeft;
	};
	// In the first row a difference of 0.2 in thickness is enough to keep the first and third
	// walls apart, which leaves 2. In the second row a further wall starts at (600, 0), so the
	// first, the third and that one leave 3.
	const FCase Cases[] = {
		{"thicknesses 20 and 20.2", 20.2f, false, 2},
		{"three walls at the end", 20.0f, true, 3},
	};
	for (const FCase& Case : Cases)
	{
		MakeWall(FVector2D(0, 0), FVector2D(300, 0));
		UGUIWall* Middle = MakeWall(FVector2D(300, 0), FVector2D(600, 0));
		MakeWall(FVector2D(600, 0), FVector2D(900, 0), Case.ThirdThickness);
		if (Case.bCrossWall)
		{
			MakeWall(FVector2D(600, 0), FVector2D(600, 300));
		}
		ASSERT_NE(Middle, nullptr);
		Middle->WallActor->DeleteObject();
		Quiet();
		EXPECT_EQ(PlacedWalls().Num(), Case.WallsLeft) << Case.Row;
		// The rows build on the same points, so the plan has to be empty again before the next
		// one.
		for (UGUIWallBase* Placed : PlacedWalls())
		{
			Placed->WallActor->DeleteObject();
		}
		Quiet();
	}

	// A wall ending on another's body splits it there; deleting that wall joins the halves again.
	MakeWall(FVector2D(0, 0), FVector2D(600, 0));
	UGUIWall* Stem = MakeWall(FVector2D(300, 300), FVector2D(300, 0));
	ASSERT_NE(Stem, nullptr);
	// The stem ends at (300, 0), halfway along the 600 long wall, which gives two halves of 300
	// and the stem itself. Once the stem is gone the halves are collinear, equally thick and alone
	// at their joint, so they can merge back to 600.
	ASSERT_EQ(PlacedWalls().Num(), 3) << "the stem split the wall it ends on";
	Stem->WallActor->DeleteObject();
	Quiet();
	const TArray<UGUIWallBase*> Walls = PlacedWalls();
	ASSERT_EQ(Walls.Num(), 1);
	EXPECT_NEAR(Walls[0]->Length, 600.0f, 1e-3);
}
