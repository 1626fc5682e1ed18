/*
 * Drives the beam widget as the plan canvas would, by calling its drawing, handle and mouse
 * methods or by broadcasting the canvas's pointer, click and cancel lists. The results are read
 * from the widget's size, centre and angle, from its canvas slot and from the actor behind it.
 * Tests that place or drag an element switch snapping off first, so that expected positions follow
 * exactly from the pointer. Where undo matters, the height of the stack is noted before the action
 * and compared afterwards, and an unbound list at the end shows that the tool has let go of the
 * canvas.
 */
#include "BeamsTestFixture.h"

#include "Actors/BeamDynamic.h"
#include "Components/CanvasPanelSlot.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Slate/CustomPolygon.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

namespace
{
// Without a canvas slot the result is NaN, which is near no number, so a comparison fails instead
// of passing by chance at the origin.
FVector2D SlotPosition(const UGUIBeam* Widget)
{
	const UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Widget->Slot);
	return CanvasSlot ? CanvasSlot->GetPosition() : FVector2D(NAN, NAN);
}

/** The plan position of an element's edge point at local (X, Y) in its own frame. */
FVector2D EdgePoint(const UGUIBeam* Widget, double X, double Y)
{
	// Turns the local point by the widget's angle and adds the centre: at 90 degrees, local (50,
	// 0) lies 50 along plan Y from the centre.
	const double Radians = FMath::DegreesToRadians(double(Widget->Angle));
	return Widget->CenterPosition + FVector2D(FMath::Cos(Radians) * X - FMath::Sin(Radians) * Y, FMath::Sin(Radians) * X + FMath::Cos(Radians) * Y);
}

void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, const char* What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << What;
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << What;
}
} // namespace

TEST_F(FBeamsTest, ColumnToolFollowsThePointerAndOneClickPlacesItAsOneStep)
{
	Canvas()->bEnableSnapping = false;
	// MakeWidget stops after Init, so the test can run the creation itself, from StartCreation to
	// FinishCreate.
	UGUIBeam* Column = MakeWidget(EBeamType::Column, FVector2D(100, 100));
	ASSERT_NE(Column, nullptr);
	Column->StartCreation();
	ExpectNear(SlotPosition(Column), FVector2D(100, 100), "under the pointer");
	EXPECT_NE(Column->GetVisibility(), ESlateVisibility::Collapsed);
	Canvas()->MousePositionOnCanvas = FVector2D(130, 90);
	Column->UpdateCenterPosition(FVector2D(130, 90));
	// The canvas's previous pointer position is where the pointer was before this move.
	const FVector2D Moved = FVector2D(100, 100) + FVector2D(130, 90) - Canvas()->GetPreviousMousePosition();
	// With a previous pointer position of (100, 100) this is (130, 90). The column moves by the
	// pointer's step and does not jump to it, so the expectation is built from the position the
	// canvas really remembers.
	ExpectNear(Column->CenterPosition, Moved, "follows the pointer");
	ExpectNear(SlotPosition(Column), Moved, "the slot follows");

	const int32 Steps = Undo()->GetUndoStack().Num();
	Column->FinishCreate();
	ASSERT_NE(Column->BeamActor, nullptr);
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1) << "finishing records the creation";
	// A binding left behind would send later clicks and moves on the canvas to a column that is
	// already finished.
	EXPECT_FALSE(Canvas()->ClickList.IsBound());
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound());
	Quiet();
	EXPECT_GT(Column->BeamActor->DynamicMeshComponent->GetDynamicMesh()->GetTriangleCount(), 0);
}

TEST_F(FBeamsTest, BeamIsDrawnFromItsFirstClickAndIgnoresAnEndWithinTenOfTheStart)
{
	Canvas()->bEnableSnapping = false;
	UGUIBeam* Beam = MakeWidget(EBeamType::Beam, FVector2D(0, 0));
	ASSERT_NE(Beam, nullptr);
	// The length is zero because the drag decides it; the other dimensions are set by Init.
	EXPECT_FLOAT_EQ(Beam->Length, 0.0f);
	EXPECT_FLOAT_EQ(Beam->Width, 20.0f);
	EXPECT_FLOAT_EQ(Beam->Height, 40.0f);
	EXPECT_FLOAT_EQ(Beam->Elevation, 260.0f);
	Beam->StartCreation();
	EXPECT_EQ(Beam->GetVisibility(), ESlateVisibility::Collapsed) << "invisible until the first click";

	Canvas()->MousePositionOnCanvas = FVector2D(50, 50);
	// The call takes no position: the start point is the canvas's pointer position set just
	// before, (50, 50).
	Beam->StartBeamCreation();
	// The beam is now drawn but takes no pointer hits, so it does not get between the pointer and
	// the canvas while it is being drawn.
	EXPECT_EQ(Beam->GetVisibility(), ESlateVisibility::HitTestInvisible);
	Beam->OnBeamEndDragged(FVector2D(50, 150));
	EXPECT_NEAR(Beam->Length, 100.0f, 1e-3);
	EXPECT_NEAR(Beam->Angle, 90.0f, 1e-3);
	ExpectNear(Beam->CenterPosition, FVector2D(50, 100), "the centre halfway");

	// The start stays fixed; an end closer than 10 to it changes nothing.
	Beam->OnBeamEndDragged(FVector2D(55, 52));
	// The end (55, 52) is only about 5.4 from the start (50, 50), so the values of the previous
	// drag must stand.
	EXPECT_NEAR(Beam->Length, 100.0f, 1e-3);
	EXPECT_NEAR(Beam->Angle, 90.0f, 1e-3);
	Beam->OnBeamEndDragged(FVector2D(150, 50));
	EXPECT_NEAR(Beam->Length, 100.0f, 1e-3);
	EXPECT_NEAR(Beam->Angle, 0.0f, 1e-3);
	ExpectNear(Beam->CenterPosition, FVector2D(100, 50), "turned about the start");

	Beam->FinishCreate();
	ASSERT_NE(Beam->BeamActor, nullptr);
	EXPECT_NEAR(Beam->BeamActor->GetActorLocation().Z, 260.0, 1e-3);
	Quiet();
	const FBox Body = Beam->BeamActor->DynamicMeshComponent->GetDynamicMesh()->GetMeshRef().GetBounds();
	EXPECT_NEAR(Body.Max.X, 50.0, 1e-3);
	EXPECT_NEAR(Body.Max.Y, 10.0, 1e-3);
	// The height of 40 lies half above and half below the actor's origin, which itself sits at the
	// elevation of 260.
	EXPECT_NEAR(Body.Max.Z, 20.0, 1e-3) << "a beam hangs centred on its height";
}

TEST_F(FBeamsTest, LeftHandleOfATurnedElementMovesOnlyItsOwnEdge)
{
	Canvas()->bEnableSnapping = false;
	ABeamDynamic* Actor = MakeBeam(EBeamType::Beam, FVector2D(0, 0));
	ASSERT_NE(Actor, nullptr);
	UGUIBeam* Beam = Actor->GUIBeam;
	Beam->SetBeamSize(100.0f, 20.0f);
	Actor->SetObjectRotation(FRotator(0, 90, 0));
	Quiet();
	// At 90 degrees the element's X axis runs along plan Y, so this edge is at (0, 50). It is
	// noted before the drag, to be compared with the same edge afterwards.
	const FVector2D RightEdge = EdgePoint(Beam, 50.0, 0.0);

	Beam->OnHandleDragStart(3);
	// Off the axis: only the part along the element's X counts.
	Beam->OnHandleDragged(EdgePoint(Beam, -80.0, 30.0));
	// The left edge goes from local -50 to -80, which adds 30 to the length of 100; the 30 across
	// the axis is ignored.
	EXPECT_NEAR(Beam->Length, 130.0f, 1e-3);
	EXPECT_NEAR(Beam->Width, 20.0f, 1e-3);
	// The centre has moved 15 towards the left, so the unmoved right edge is now half of 130, or
	// 65, away from it.
	ExpectNear(EdgePoint(Beam, 65.0, 0.0), RightEdge, "the right edge stays");
	ExpectNear(Beam->CenterPosition, FVector2D(0, -15), "the centre moves along the element's axis");
	ExpectNear(FVector2D(Actor->GetActorLocation()), FVector2D(0, -15), "the actor follows");
	Beam->OnHandleDragEnd();
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound());

	Quiet();
	Undo()->Undo();
	Quiet();
	EXPECT_NEAR(Beam->Length, 100.0f, 1e-3) << "undo brings the size back";
	ExpectNear(Beam->CenterPosition, FVector2D(0, 0), "and the centre");
	EXPECT_NEAR(Beam->Angle, 90.0f, 1e-3) << "the turn before is a step of its own";
}

TEST_F(FBeamsTest, CornerHandleKeepsAnExtentThatWouldDropBelowTen)
{
	Canvas()->bEnableSnapping = false;
	ABeamDynamic* Actor = MakeBeam(EBeamType::Column, FVector2D(0, 0));
	ASSERT_NE(Actor, nullptr);
	UGUIBeam* Column = Actor->GUIBeam;
	// Setting the index by hand selects the handle without starting a drag, so the resize
	// arithmetic is tested alone.
	Column->ActiveHandleIndex = 7; // bottom right: +X, +Y
	// X would become 40/2 + (-15) = 5: kept with its edge; Y follows to 40/2 + 40 = 60.
	Column->ApplyHandleResize(FVector2D(-15, 40));
	EXPECT_FLOAT_EQ(Column->Length, 40.0f);
	EXPECT_FLOAT_EQ(Column->Width, 60.0f);
	// The lower edge moves from 20 to 40 while the upper one stays at -20, which puts the centre
	// at 10.
	ExpectNear(Column->CenterPosition, FVector2D(0, 10), "only the Y edge moved");
	// Exactly 10 is allowed.
	Column->ApplyHandleResize(FVector2D(-10, 40));
	// X is still 40 after the refused change, so the new extent is 40/2 + (-10) = 10. The limit
	// refuses only what is smaller than 10.
	EXPECT_FLOAT_EQ(Column->Length, 10.0f);
}

// The cases fit a tenth of the shorter extent, held between 2 and 12: 40 gives 4, 200 would give
// 20 and is cut to 12, and 10 would give 1 and is raised to 2.
TEST_F(FBeamsTest, HandleSizeFollowsTheShorterExtentWithinItsBounds)
{
	ABeamDynamic* Actor = MakeBeam(EBeamType::Column);
	ASSERT_NE(Actor, nullptr);
	UGUIBeam* Widget = Actor->GUIBeam;
	const struct
	{
		float Length, Width, Size;
	} Cases[] = {{40, 40, 4}, {300, 200, 12}, {10, 10, 2}};
	for (const auto& Case : Cases)
	{
		Widget->SetBeamSize(Case.Length, Case.Width);
		EXPECT_FLOAT_EQ(Widget->ComputeHandleSize(), Case.Size) << Case.Length << " x " << Case.Width;
	}
}

TEST_F(FBeamsTest, SelectionColoursTheFillAndShowsEveryHandle)
{
	ABeamDynamic* Actor = MakeBeam(EBeamType::Beam);
	ASSERT_NE(Actor, nullptr);
	UGUIBeam* Widget = Actor->GUIBeam;
	ASSERT_TRUE(Widget->BeamPolygon.IsValid());
	for (UGUIBaseHandle* Handle : Widget->GetHandles())
	{
		ASSERT_NE(Handle, nullptr);
		EXPECT_EQ(Handle->GetVisibility(), ESlateVisibility::Collapsed);
	}
	// Hovering is tried before selection, where it recolours the outline, and again after it,
	// where the outline has to stay black.
	Widget->MouseEnter(0.0f);
	EXPECT_EQ(Widget->BeamPolygon->GetPolygonColor(), FLinearColor(0.7f, 0.2f, 0.7f, 1.0f));
	Widget->MouseLeave();
	Actor->SetSelected(true);
	EXPECT_EQ(Widget->BeamPolygon->GetFillColor(), FLinearColor(0.2f, 0.6f, 1.0f, 1.0f));
	for (UGUIBaseHandle* Handle : Widget->GetHandles())
	{
		// A handle in this state takes no hits itself, but its children still can.
		EXPECT_EQ(Handle->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	}
	Widget->MouseEnter(0.0f);
	EXPECT_EQ(Widget->BeamPolygon->GetPolygonColor(), FLinearColor(0, 0, 0, 1)) << "a selected element keeps a black outline";
}

TEST_F(FBeamsTest, LockedElementIsNotDraggedButStillSelected)
{
	ABeamDynamic* Actor = MakeBeam(EBeamType::Column);
	ASSERT_NE(Actor, nullptr);
	UGUIBeam* Widget = Actor->GUIBeam;
	const FPointerEvent Press(0, FVector2D(10, 10), FVector2D(10, 10), TSet<FKey>({EKeys::LeftMouseButton}), EKeys::LeftMouseButton, 0.0f, FModifierKeysState());
	const FReply Unlocked = Widget->NativeOnMouseButtonDown(FGeometry(), Press);
	EXPECT_TRUE(Unlocked.IsEventHandled());
	EXPECT_TRUE(Unlocked.GetDetectDragRequest().IsValid()) << "an unlocked element starts drag detection";

	Actor->LockObject(true);
	const FReply Locked = Widget->NativeOnMouseButtonDown(FGeometry(), Press);
	// The press still counts as handled, so it is not passed on to the widgets beneath; only the
	// request to detect a drag is left out.
	EXPECT_TRUE(Locked.IsEventHandled());
	EXPECT_FALSE(Locked.GetDetectDragRequest().IsValid());
	Widget->LeftMouseButtonDown();
	EXPECT_TRUE(Widget->bIsSelected) << "clicking a locked element selects it";
}

TEST_F(FBeamsTest, CancelledCopyLeavesNoActorAndNoUndoStep)
{
	Canvas()->bEnableSnapping = false;
	ABeamDynamic* Original = MakeBeam(EBeamType::Beam, FVector2D(0, 0));
	ASSERT_NE(Original, nullptr);
	const int32 Actors = Harness->FindActors<ABeamDynamic>().Num();
	const int32 Steps = Undo()->GetUndoStack().Num();

	Original->GUIBeam->DuplicateBeam();
	EXPECT_EQ(Harness->FindActors<ABeamDynamic>().Num(), Actors + 1) << "a copy carries its actor from the start";
	// The moves go through the canvas's list, so they reach the copy only if DuplicateBeam has
	// bound it.
	Canvas()->PointerMoveList.Broadcast(FVector2D(200, 0));
	Canvas()->PointerMoveList.Broadcast(FVector2D(220, 10));
	Canvas()->CancelList.Broadcast();
	Quiet();
	int32 Alive = 0;
	for (ABeamDynamic* Each : Harness->FindActors<ABeamDynamic>())
	{
		// The search can still return actors that are already destroyed, so only valid ones are
		// counted.
		Alive += IsValid(Each) ? 1 : 0;
	}
	EXPECT_EQ(Alive, Actors);
	// An equal height means that neither making the copy nor removing it has left a step that a
	// user would have to undo.
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps);
	EXPECT_FALSE(Canvas()->ClickList.IsBound());
}

TEST_F(FBeamsTest, PlacedCopyIsOneCreationStepWithTheOriginalsShape)
{
	Canvas()->bEnableSnapping = false;
	ABeamDynamic* Original = MakeBeam(EBeamType::Beam, FVector2D(0, 0));
	ASSERT_NE(Original, nullptr);
	// The three dimensions and the turn differ from a new beam's values, so a copy made with
	// defaults would be noticed.
	Original->GUIBeam->SetBeamProperties(EBeamType::Beam, 120.0f, 25.0f, 35.0f);
	Original->SetObjectRotation(FRotator(0, 45, 0));
	Quiet();
	const int32 Steps = Undo()->GetUndoStack().Num();

	Original->GUIBeam->DuplicateBeam();
	Canvas()->PointerMoveList.Broadcast(FVector2D(300, 100));
	Canvas()->ClickList.Broadcast();
	Quiet();
	ABeamDynamic* Copy = nullptr;
	for (ABeamDynamic* Each : Harness->FindActors<ABeamDynamic>())
	{
		// Only the original and its copy are alive here, so the valid actor that is not the
		// original is the copy.
		if (IsValid(Each) && Each != Original)
		{
			Copy = Each;
		}
	}
	ASSERT_NE(Copy, nullptr);
	ASSERT_NE(Copy->GUIBeam, nullptr);
	EXPECT_FLOAT_EQ(Copy->GUIBeam->Length, 120.0f);
	EXPECT_FLOAT_EQ(Copy->GUIBeam->Width, 25.0f);
	EXPECT_FLOAT_EQ(Copy->GUIBeam->Height, 35.0f);
	EXPECT_NEAR(Copy->GetActorRotation().Yaw, 45.0, 1e-3);
	ExpectNear(Copy->GUIBeam->CenterPosition, FVector2D(300, 100), "placed at the pointer");
	EXPECT_EQ(Undo()->GetUndoStack().Num(), Steps + 1);
	Undo()->Undo();
	Quiet();
	EXPECT_FALSE(IsValid(Copy)) << "undo takes the copy away";
}
