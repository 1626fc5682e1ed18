// The wall widget on the controller's own canvas: the footprint it draws and hands to its actor, its length,
// angle and thickness setters, its labels and its part in the 3D view.
#include "Actors/WallDynamic.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/EditableTextBox.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "GUI/Slate/CustomPolygon.h"
#include "Managers/RoomManager.h"
#include "WallTestFixture.h"

namespace
{
// Lets a failed corner print the whole polygon beside it.
FString Describe(const TArray<FVector2D>& Points)
{
	FString Text;
	for (const FVector2D& Point : Points)
	{
		Text += FString::Printf(TEXT("(%.3f, %.3f) "), Point.X, Point.Y);
	}
	return Text;
}

// Order and starting corner count, not just the shape. The count is asserted first because the
// loop indexes both arrays.
void ExpectPoints(const TArray<FVector2D>& Actual, const TArray<FVector2D>& Expected, const FString& Row)
{
	ASSERT_EQ(Actual.Num(), Expected.Num()) << FStringToUTF8(Row) << ": " << FStringToUTF8(Describe(Actual));
	for (int32 Index = 0; Index < Expected.Num(); ++Index)
	{
		EXPECT_NEAR(Actual[Index].X, Expected[Index].X, 1e-3) << FStringToUTF8(Row) << " corner " << Index << ": " << FStringToUTF8(Describe(Actual));
		EXPECT_NEAR(Actual[Index].Y, Expected[Index].Y, 1e-3) << FStringToUTF8(Row) << " corner " << Index << ": " << FStringToUTF8(Describe(Actual));
	}
}
} // namespace

// The widget's footprint has y from 0 to T, the actor's from -T/2 to T/2, with the same x. The
// rows use all three alignments to show that neither polygon depends on the alignment as long as
// the given points are the centre line.
TEST_F(FWallTest, AFreeWallsFootprintIsItsBandAndTheActorGetsItAboutTheCentreLine)
{
	struct FCase
	{
		FVector2D Start;
		FVector2D End;
		float Thickness;
		EWallAlignmentMode Alignment;
	};
	const FCase Cases[] = {
		{FVector2D(0, 0), FVector2D(400, 0), 20.0f, EWallAlignmentMode::Center},
		{FVector2D(-100, 50), FVector2D(-100, 350), 12.5f, EWallAlignmentMode::Inner},
		{FVector2D(30, 40), FVector2D(330, 440), 30.0f, EWallAlignmentMode::Outer},
	};
	for (const FCase& Case : Cases)
	{
		UGUIWall* Wall = MakeWall(Case.Start, Case.End, Case.Thickness, Case.Alignment);
		ASSERT_NE(Wall, nullptr);
		ASSERT_NE(Wall->WallActor, nullptr);
		// The rows give lengths 400, 300 and 500, the last from a 300 by 400 slope.
		const float L = float((Case.End - Case.Start).Size());
		const float T = Case.Thickness;
		const FString Row = FString::Printf(TEXT("L %.1f T %.1f"), L, T);
		EXPECT_NEAR(Wall->Length, L, 1e-3) << FStringToUTF8(Row);
		ExpectPoints(Wall->GetFootprint(), {FVector2D(0, 0), FVector2D(L, 0), FVector2D(L, T), FVector2D(0, T)}, Row);
		ExpectPoints(Wall->WallActor->BaseVertices, {FVector2D(0, -T / 2), FVector2D(L, -T / 2), FVector2D(L, T / 2), FVector2D(0, T / 2)}, Row);
		ASSERT_TRUE(Wall->WallPolygon.IsValid());
		// The polygon drawn on the plan must hold the same corners as the footprint, or drawing
		// and hovering would disagree with the geometry.
		ExpectPoints(Wall->WallPolygon->GetVertices(), Wall->GetFootprint(), Row + TEXT(" on the plan"));
		// The actor stands at the start of the centre line, turned along the wall.
		EXPECT_NEAR(Wall->WallActor->GetActorLocation().X, Case.Start.X, 1e-3);
		EXPECT_NEAR(Wall->WallActor->GetActorLocation().Y, Case.Start.Y, 1e-3);
		const FVector2D Direction = (Case.End - Case.Start).GetSafeNormal();
		// The yaw is the plan direction in degrees: 0, 90 and about 53.13 for the three rows.
		EXPECT_NEAR(Wall->WallActor->GetActorRotation().Yaw, FMath::RadiansToDegrees(FMath::Atan2(Direction.Y, Direction.X)), 1e-3);
		EXPECT_TRUE(Canvas()->RoomManager->Walls.Contains(Wall));
	}
}

// Writes the four end values straight into the wall and rebuilds the polygon, so that the limits
// on them are tested without needing real joints that produce such values.
TEST_F(FWallTest, EndValuesTrimAndExtendTheFacesAndCornersStopAtTwoAndAHalfThicknesses)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f, EWallAlignmentMode::Center);
	ASSERT_NE(Wall, nullptr);
	struct FCase
	{
		// A and B go to the start's faces A and B, C and E to the end's. Positive values trim face
		// A and extend face B.
		float A, B, C, E;
		TArray<FVector2D> Expected;
	};
	const FCase Cases[] = {
		// A right-angle joint at each end: one face trimmed by half the other thickness, the other extended.
		{10, 10, 10, 10, {FVector2D(10, 0), FVector2D(290, 0), FVector2D(310, 20), FVector2D(-10, 20)}},
		// A very sharp joint reaches no further than 2.5 x 20 past either end: the slanted ends are cut there.
		{0, 120, 0, 90, {FVector2D(-50, 20.0 - 20.0 * 70.0 / 120.0), FVector2D(0, 0), FVector2D(300, 0), FVector2D(350, 20.0 * 50.0 / 90.0), FVector2D(350, 20), FVector2D(-50, 20)}},
		// Trims longer than the wall keep 0.1 of it on that face.
		{400, 0, 400, 0, {FVector2D(299.9, 0), FVector2D(0.1, 0), FVector2D(300, 20), FVector2D(0, 20)}},
	};
	for (const FCase& Case : Cases)
	{
		// Every row overwrites all four values, so no row depends on the one before it.
		Wall->StartJoinFaceA = Case.A;
		Wall->StartJoinFaceB = Case.B;
		Wall->EndJoinFaceA = Case.C;
		Wall->EndJoinFaceB = Case.E;
		// This one call rebuilds both the footprint and the actor's vertices. In the second row
		// the start's face B would reach -120, but the slant from (0, 0) to (-120, 20) is cut at
		// -50, where y is 20 x 50 / 120 = 8.33, which adds a corner. In the last row each trim is
		// limited on its own to 299.9, so the two corners on face A pass each other.
		Wall->CalculateWallPolygon();
		const FString Row = FString::Printf(TEXT("a %.0f b %.0f c %.0f e %.0f"), Case.A, Case.B, Case.C, Case.E);
		ExpectPoints(Wall->GetFootprint(), Case.Expected, Row);
		TArray<FVector2D> ActorExpected;
		for (const FVector2D& Corner : Case.Expected)
		{
			// Half the thickness of 20 turns footprint points into points about the centre line.
			ActorExpected.Add(Corner - FVector2D(0, 10));
		}
		ExpectPoints(Wall->WallActor->BaseVertices, ActorExpected, Row + TEXT(" (actor)"));
	}
	// The labels measure the faces between the (limited) corners.
	Wall->StartJoinFaceA = 10;
	// The two trims on face A add up: 300 - 10 - 30 = 260, which the upper label shows. Face B is
	// untouched, so the lower label keeps 300.
	Wall->EndJoinFaceA = 30;
	Wall->StartJoinFaceB = 0;
	Wall->EndJoinFaceB = 0;
	Wall->CalculateWallPolygon();
	EXPECT_EQ(Wall->UpperWallMeasurement->MeasurementText->GetText().ToString(), TEXT("260.0"));
	EXPECT_EQ(Wall->LowerWallMeasurement->MeasurementText->GetText().ToString(), TEXT("300.0"));
}

// The rows run on one wall and each starts from the result of the one before, so they can't be
// reordered or removed singly. FromCenter, for example, finds the wall at -100 to 150: the middle
// is 25, and half of 450 either side gives -200 to 250.
TEST_F(FWallTest, TypedLengthsKeepTheMinimumIgnoreTinyChangesAndAreRefusedWithBothEndsHeld)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	struct FCase
	{
		const TCHAR* Name;
		float Typed;
		EWallResizeDirection Direction;
		FVector2D Start;
		FVector2D End;
	};
	const FCase Cases[] = {
		{TEXT("within 0.1 changes nothing"), 300.09f, EWallResizeDirection::MoveStart, FVector2D(0, 0), FVector2D(300, 0)},
		{TEXT("the start moves by default"), 400.0f, EWallResizeDirection::MoveStart, FVector2D(-100, 0), FVector2D(300, 0)},
		{TEXT("the end moves"), 250.0f, EWallResizeDirection::MoveEnd, FVector2D(-100, 0), FVector2D(150, 0)},
		{TEXT("both ends move about the middle"), 450.0f, EWallResizeDirection::FromCenter, FVector2D(-200, 0), FVector2D(250, 0)},
		{TEXT("below the minimum gives the minimum"), 10.0f, EWallResizeDirection::MoveEnd, FVector2D(-200, 0), FVector2D(-150, 0)},
	};
	for (const FCase& Case : Cases)
	{
		Wall->PreferredResizeDirection = Case.Direction;
		Wall->SetWallLength(Case.Typed);
		// Only x is compared with the table, as the wall lies along the x axis; the length check
		// covers the distance between the ends.
		EXPECT_NEAR(Wall->StartPosition.X, Case.Start.X, 1e-3) << FStringToUTF8(Case.Name);
		EXPECT_NEAR(Wall->EndPosition.X, Case.End.X, 1e-3) << FStringToUTF8(Case.Name);
		EXPECT_NEAR(Wall->Length, (Case.End - Case.Start).Size(), 1e-3) << FStringToUTF8(Case.Name);
	}
	// The actor's lock holds both ends: the wall keeps its length.
	Wall->WallActor->LockObject(true);
	Wall->SetWallLength(500.0f);
	// The last row left the wall at the minimum of 50, from -200 to -150, so that is what the
	// refused change must leave.
	EXPECT_NEAR(Wall->Length, 50.0f, 1e-3);
	EXPECT_NEAR(Wall->StartPosition.X, -200.0, 1e-3);
	// Through the actor, as the panels set it.
	Wall->WallActor->LockObject(false);
	Wall->WallActor->SetWallLength(120.0f);
	EXPECT_NEAR(Wall->WallActor->GetWallLength(), 120.0f, 1e-3);
}

// With Outer the drawn line lies half the thickness on the +y side of the centre line. The centre
// line therefore has to move whenever the thickness changes if the drawn line is to stay.
TEST_F(FWallTest, AThicknessChangeKeepsTheDrawnLineAndAnAngleTurnsAboutTheDrawnStart)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 20.0f, EWallAlignmentMode::Outer);
	ASSERT_NE(Wall, nullptr);
	const FVector2D DrawnStart = Wall->GetAlignedEndpoint(true);
	const FVector2D DrawnEnd = Wall->GetAlignedEndpoint(false);
	Wall->WallActor->SetWallThickness(40.0f);
	EXPECT_FLOAT_EQ(Wall->Thickness, 40.0f);
	EXPECT_NEAR((Wall->GetAlignedEndpoint(true) - DrawnStart).Size(), 0.0, 1e-6);
	EXPECT_NEAR((Wall->GetAlignedEndpoint(false) - DrawnEnd).Size(), 0.0, 1e-6);
	// The drawn line is at y 10. At thickness 40 the centre line lies 20 from it, at -10; at 20 it
	// was at 0.
	EXPECT_NEAR(Wall->StartPosition.Y, -10.0, 1e-6);
	EXPECT_EQ(Wall->ThicknessMeasurement->MeasurementText->GetText().ToString(), TEXT("40.0"));
	// Zero is refused and the former thickness stays.
	Wall->WallActor->SetWallThickness(0.0f);
	EXPECT_FLOAT_EQ(Wall->Thickness, 40.0f);

	Wall->WallActor->SetWallAngle(90.0f);
	EXPECT_NEAR((Wall->GetAlignedEndpoint(true) - DrawnStart).Size(), 0.0, 1e-4);
	EXPECT_NEAR(Wall->GetAlignedEndpoint(false).X, DrawnStart.X, 1e-4);
	// At 90 degrees the whole length of 300 runs along +y from the drawn start, so x must equal
	// the start's x. The pivot is the drawn start, not the centre line's.
	EXPECT_NEAR(Wall->GetAlignedEndpoint(false).Y, DrawnStart.Y + 300.0, 1e-4);
	EXPECT_NEAR(Wall->Length, 300.0f, 1e-3);

	// Switching the alignment of a finished wall keeps its body and moves the drawn line.
	const FVector2D CentreStart = Wall->StartPosition;
	// This is the opposite of what happens while a wall is being drawn, where the drawn line stays
	// and the body moves.
	Wall->SetAlignmentMode(EWallAlignmentMode::Inner);
	EXPECT_EQ(Wall->StartPosition, CentreStart);
}

// In each row exactly one of the two face labels is turned over, and the thickness label goes with
// the lower one.
TEST_F(FWallTest, LabelsTurnOverSoThatTheyStayReadable)
{
	struct FCase
	{
		float Angle;
		bool bUpperFlipped;
		bool bLowerFlipped;
	};
	// The rows sit on the limits of the rule: 90 turns the upper label but -90 does not, and -91
	// does. An angle of exactly 90 thus belongs to the turned side, so changing a comparison
	// between strict and inclusive breaks a row.
	const FCase Cases[] = {{0.0f, false, true}, {-91.0f, true, false}, {90.0f, true, false}, {-90.0f, false, true}, {45.0f, false, true}};
	for (const FCase& Case : Cases)
	{
		const double Radians = FMath::DegreesToRadians(double(Case.Angle));
		UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(FMath::Cos(Radians), FMath::Sin(Radians)) * 300.0);
		ASSERT_NE(Wall, nullptr);
		// The angle keeps its sign, so -91 must come back as -91 and not as 269.
		EXPECT_NEAR(Wall->Angle, Case.Angle, 1e-3);
		EXPECT_NEAR(Wall->GetRenderTransformAngle(), Case.Angle, 1e-3);
		EXPECT_EQ(Wall->UpperWallMeasurement->bFlipText, Case.bUpperFlipped) << Case.Angle;
		EXPECT_EQ(Wall->LowerWallMeasurement->bFlipText, Case.bLowerFlipped) << Case.Angle;
		EXPECT_EQ(Wall->ThicknessMeasurement->bFlipText, Case.bLowerFlipped) << Case.Angle;
		EXPECT_FLOAT_EQ(Wall->UpperWallMeasurement->MeasurementText->GetRenderTransformAngle(), Case.bUpperFlipped ? 180.0f : 0.0f);
	}
}

// A wall hides only when one side alone has a room and the camera is on the other side. With the
// room on the right (+y), a camera at y -500 hides the wall and one at 500 shows it. With rooms on
// both sides or on neither it stays visible.
TEST_F(FWallTest, InTheThreeDViewAWallBesideARoomHidesWhileTheCameraLooksInFromTheOtherSide)
{
	// A wall along +x: its normal, the right side, is +y.
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(400, 0));
	ASSERT_NE(Wall, nullptr);
	AWallDynamic* Actor = Wall->WallActor;
	struct FCase
	{
		bool bLeftRoom;
		bool bRightRoom;
		FVector Camera;
		bool bVisible;
	};
	const FCase Cases[] = {
		{false, true, FVector(200, -500, 160), false},
		{false, true, FVector(200, 500, 160), true},
		{true, false, FVector(200, 500, 160), false},
		{true, false, FVector(200, -500, 160), true},
		{true, true, FVector(200, -500, 160), true},
		{false, false, FVector(200, 500, 160), true},
	};
	for (const FCase& Case : Cases)
	{
		// Both flags are set in each row, before the broadcast, so that the camera's move is
		// judged with this row's rooms.
		Wall->SetLeftNeighborExists(Case.bLeftRoom);
		Wall->SetRightNeighborExists(Case.bRightRoom);
		// The canvas bound the wall to the 3D camera's moves when it registered it.
		Controller()->OnSpectatorCameraPositionChanged.Broadcast(Case.Camera);
		EXPECT_EQ(!Actor->IsHidden(), Case.bVisible) << "rooms " << Case.bLeftRoom << Case.bRightRoom << " camera y " << Case.Camera.Y;
	}
	// Back in the plan view every wall shows again.
	Wall->SetLeftNeighborExists(false);
	Wall->SetRightNeighborExists(true);
	Controller()->OnSpectatorCameraPositionChanged.Broadcast(FVector(200, -500, 160));
	// The wall must be hidden first, or the check after the mode change would pass without that
	// change doing anything.
	ASSERT_TRUE(Actor->IsHidden());
	Controller()->OnPawnModeChanged.Broadcast(EPawnMode::TopDown);
	EXPECT_FALSE(Actor->IsHidden());
}

// Hovering is judged by the footprint itself, not by the widget's bounds, and it has to end as
// soon as the pointer is beside the band.
TEST_F(FWallTest, ThePointerOverTheFootprintHighlightsItsOutlineAndLeavingRestoresIt)
{
	UGUIWall* Wall = MakeWall(FVector2D(-200, 0), FVector2D(200, 0), 20.0f, EWallAlignmentMode::Center);
	ASSERT_NE(Wall, nullptr);
	TickFrame();
	// Over the band, then 15 units beside it (the band is 10 either side of the centre line).
	App().MoveMouse(ScreenFromPlan(FVector2D(50, 4)));
	TickFrame();
	EXPECT_TRUE(Wall->WallPolygon->IsPolygonHovered());
	EXPECT_EQ(Wall->WallPolygon->GetPolygonColor(), Wall->HoveredLineColor);
	App().MoveMouse(ScreenFromPlan(FVector2D(50, 15)));
	TickFrame();
	EXPECT_FALSE(Wall->WallPolygon->IsPolygonHovered());
	// The outline goes back to opaque black, its colour when not hovered.
	EXPECT_EQ(Wall->WallPolygon->GetPolygonColor(), FLinearColor(0, 0, 0, 1));
}

// The states overlap on purpose: select, lock, deselect, unlock. That way the test sees both
// states at once and then the lock alone.
TEST_F(FWallTest, SelectionAndLockRecolourTheFootprintAndRaiseItAboveOtherWalls)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Wall, nullptr);
	UCanvasPanelSlot* Slot = Cast<UCanvasPanelSlot>(Wall->Slot);
	ASSERT_NE(Slot, nullptr);
	Wall->WallActor->SetSelected(true);
	EXPECT_TRUE(Wall->WallActor->GetSelected());
	EXPECT_EQ(Wall->WallPolygon->GetFillColor(), Wall->SelectedColor);
	// The slot's Z order decides which canvas child is drawn on top, so a selected wall isn't
	// covered by its neighbours.
	EXPECT_EQ(Slot->GetZOrder(), 2);
	EXPECT_EQ(Wall->UpperWallMeasurement->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	Wall->WallActor->LockObject(true);
	// The wall is still selected here: the lock's colour wins over the selection's.
	EXPECT_EQ(Wall->WallPolygon->GetFillColor(), Wall->LockedColor);
	Wall->WallActor->SetSelected(false);
	EXPECT_EQ(Wall->WallPolygon->GetFillColor(), Wall->LockedColor);
	// The lock alone is enough to keep the wall raised.
	EXPECT_EQ(Slot->GetZOrder(), 2);
	Wall->WallActor->LockObject(false);
	EXPECT_EQ(Wall->WallPolygon->GetFillColor(), Wall->NormalColor);
	// Drawing tools make walls ignore the pointer; others let the footprint take it.
	Canvas()->OnDrawingToolChanged.Broadcast(EDrawingTools::WallDrawing);
	// HitTestInvisible also shuts out the children, while SelfHitTestInvisible shuts out only the
	// widget itself, so the polygon inside it can still be hit.
	EXPECT_EQ(Wall->GetVisibility(), ESlateVisibility::HitTestInvisible);
	Canvas()->OnDrawingToolChanged.Broadcast(EDrawingTools::Selection);
	EXPECT_EQ(Wall->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
}

// Follows one wall from registration to removal. Everything registering sets up, meaning the
// manager's entry and the delegate bindings, must be gone after RemoveWall.
TEST_F(FWallTest, TheCanvasRegistersWallsWithTheRoomManagerAndUnregistersThemWhenTheyGo)
{
	UGUIWall* Wall = MakeWall(FVector2D(0, 0), FVector2D(300, 0), 24.0f);
	ASSERT_NE(Wall, nullptr);
	URoomManager* Rooms = Canvas()->RoomManager;
	ASSERT_NE(Rooms, nullptr);
	// The canvas's default follows this wall's thickness; 24 is used instead of the fixture's
	// usual 20 so that the two can be told apart.
	EXPECT_FLOAT_EQ(Canvas()->DefaultWallThickness, 24.0f);
	EXPECT_EQ(Canvas()->GetAllWalls(), TArray<UGUIWallBase*>{Wall});
	// Registering again keeps one entry and one binding.
	Canvas()->RegisterWall(Wall);
	EXPECT_EQ(Rooms->Walls.Num(), 1);
	EXPECT_EQ(Controller()->OnSpectatorCameraPositionChanged.GetNumBindings(), 1);

	// A change of the wall raises a detection that runs a second after the last change.
	Harness->AdvanceSeconds(1.5);
	EXPECT_FALSE(Rooms->IsRoomDetectionRequested());
	Wall->WallActor->SetWallHeight(250.0f);
	EXPECT_TRUE(Rooms->IsRoomDetectionRequested());
	// The delay is checked from both sides: after 0.9 seconds the request is still pending, and
	// after 0.9 + 0.2 = 1.1 it has been served.
	Harness->AdvanceSeconds(0.9, 0.05f);
	EXPECT_TRUE(Rooms->IsRoomDetectionRequested());
	Harness->AdvanceSeconds(0.2, 0.05f);
	EXPECT_FALSE(Rooms->IsRoomDetectionRequested());

	// A wall that goes away while the wall tool runs ends the tool.
	Canvas()->SetMode(EDrawingTools::WallDrawing);
	// Binds the wall to pointer moves as a wall in mid-drawing would be, so that RemoveWall has a
	// live binding to take off.
	Canvas()->PointerMoveList.AddDynamic(Wall, &UGUIWallBase::UpdateWallEnd);
	Canvas()->RemoveWall(Wall);
	EXPECT_EQ(Rooms->Walls.Num(), 0);
	EXPECT_TRUE(Rooms->IsRoomDetectionRequested());
	EXPECT_FALSE(Canvas()->PointerMoveList.IsBound());
	// The handler is looked up by its name as text, so renaming the function would make this check
	// pass without testing anything.
	EXPECT_FALSE(Canvas()->OnDrawingToolChanged.Contains(Wall, FName(TEXT("HandleMoodChange"))));
	EXPECT_EQ(Controller()->OnSpectatorCameraPositionChanged.GetNumBindings(), 0);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
}

// The wall is left unfinished and the drawing flag is set by hand, which selects the behaviour
// where the drawn line is fixed and the body goes to its other side.
TEST_F(FWallTest, SwitchingTheAlignmentWhileDrawingKeepsTheDrawnLineAndMovesTheBody)
{
	UGUIWall* Wall = MakeWallWidget(FVector2D(0, 0), FVector2D(300, 0), 20.0f, EWallAlignmentMode::Inner);
	ASSERT_NE(Wall, nullptr);
	Wall->bIsBeingDrawn = true;
	const FVector2D DrawnStart = Wall->GetAlignedEndpoint(true);
	// Inner puts the drawn line half the thickness on the -y side of the centre line: 0 - 10 =
	// -10.
	EXPECT_EQ(DrawnStart, FVector2D(0, -10));
	Wall->SetAlignmentMode(EWallAlignmentMode::Outer);
	EXPECT_EQ(Wall->GetAlignedEndpoint(true), DrawnStart);
	// Outer puts the line on the body's +y side, so the centre line moves to -10 - 10 = -20 and
	// the body now spans y -30 to -10.
	EXPECT_EQ(Wall->StartPosition, FVector2D(0, -20));
	// The label on the drawn line's side is the one shown.
	EXPECT_EQ(Wall->LowerWallMeasurement->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	EXPECT_EQ(Wall->UpperWallMeasurement->GetVisibility(), ESlateVisibility::Hidden);
	// Handles sit on the drawn line: T/2 across for Outer.
	EXPECT_EQ(Wall->GetHandleAngle(true), 180.0f);
	EXPECT_EQ(Wall->GetHandleAngle(false), 0.0f);
}
