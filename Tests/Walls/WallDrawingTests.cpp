// Drawing walls as a user does, with the pointer and the keyboard: the preview, end snapping, finishing and
// chaining, typed lengths and thicknesses, the drawing keys, and the undo steps drawing leaves.
#include "Actors/WallDynamic.h"
#include "Components/EditableTextBox.h"
#include "Core/HVGameUserSettings.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Drawings/GUIAxisLine.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurement.h"
#include "GUI/Drawings/GUISnapLine.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Internationalization/Internationalization.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "WallTestFixture.h"

namespace
{
// The unnamed namespace keeps this helper local, so it does not clash with the one of the same
// name in the rectangle tests.
void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, const FString& What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << FStringToUTF8(What);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << FStringToUTF8(What);
}
} // namespace

// Walks through one whole session with the wall tool: preview, two chained walls and the end by
// right click. WallBeingDrawn() is asked again after each finishing click, because the canvas has
// moved on to another wall by then.
TEST_F(FWallTest, DrawingWithClicksFinishesWallsAndChainsTheNextAtTheLastCorner)
{
	ASSERT_NE(SelectWallTool(), nullptr);
	UGUIWall* Preview = WallBeingDrawn();
	ASSERT_NE(Preview, nullptr) << "choosing the tool starts a preview wall";
	// The canvas starts new walls Outer; the drawn line is the one the pointer places.
	EXPECT_EQ(Preview->AlignmentMode, EWallAlignmentMode::Outer);

	MoveTo(FVector2D(-100, -50));
	ExpectNear(Preview->GetAlignedEndpoint(true), FVector2D(-100, -50), TEXT("the preview's start follows the pointer"));
	ClickAt(FVector2D(-100, -50));
	MoveTo(FVector2D(100, -40));
	// The pointer is 10 below the start's Y of -50. The end is pulled back to that line, which
	// makes the wall exactly horizontal.
	EXPECT_NEAR(Preview->GetAlignedEndpoint(false).Y, -50.0, 1e-3) << "the end snaps onto the horizontal of the start";
	ClickAt(FVector2D(200, -50));

	EXPECT_TRUE(Preview->bIsFinished);
	ASSERT_NE(Preview->WallActor, nullptr);
	EXPECT_TRUE(Canvas()->GetAllWalls().Contains(Preview));
	ExpectNear(Preview->GetAlignedEndpoint(false), FVector2D(200, -50), TEXT("the drawn end"));

	UGUIWall* Next = WallBeingDrawn();
	ASSERT_NE(Next, nullptr) << "the next wall of the chain is being drawn";
	EXPECT_EQ(Next->AlignmentMode, EWallAlignmentMode::Outer);
	MoveTo(FVector2D(200, 150));
	ExpectNear(Next->GetAlignedEndpoint(true), FVector2D(200, -50), TEXT("the chained wall starts at the last corner"));
	ClickAt(FVector2D(200, 150));
	EXPECT_TRUE(Next->bIsFinished);
	EXPECT_TRUE(Preview->RightHandle->ConnectedHandles.Contains(Next->LeftHandle.Get())) << "the corner is joined";
	// The wall being drawn next is not counted: GetAllWalls holds the finished ones.
	EXPECT_EQ(Canvas()->GetAllWalls().Num(), 2);

	// The right button ends the tool and drops the wall still being drawn.
	ClickAt(FVector2D(300, 150), EKeys::RightMouseButton);
	EXPECT_EQ(WallBeingDrawn(), nullptr);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	// WallsOnCanvas also lists unfinished walls, so a count of two proves that the last preview is
	// gone.
	EXPECT_EQ(WallsOnCanvas().Num(), 2);
}

// The existing wall's left end is at X 200, so its perpendicular there is the line X = 200. The
// start's horizontal is Y = 0. The pointer at (205, 8) is 5 from one and 8 from the other, and the
// end goes to where they cross, (200, 0).
TEST_F(FWallTest, TheEndSnapsToTheCrossingOfTheStartsHorizontalAndAWallsPerpendicular)
{
	ASSERT_NE(MakeWall(FVector2D(200, -150), FVector2D(400, -150)), nullptr);
	ASSERT_NE(SelectWallTool(), nullptr);
	UGUIWall* Drawn = WallBeingDrawn();
	ASSERT_NE(Drawn, nullptr);
	ClickAt(FVector2D(0, 0));
	MoveTo(FVector2D(205, 8));
	ExpectNear(Drawn->GetAlignedEndpoint(false), FVector2D(200, 0), TEXT("the crossing"));
	EXPECT_EQ(Drawn->LastSnapPoint.Type, ESnapPointType::PerpendicularAxis);
	// Says which end of the other wall the guide belongs to: here its start at (200, -150), not
	// its end at (400, -150).
	EXPECT_TRUE(Drawn->LastSnapPoint.bIsStartCloser);
	// Both guides show it.
	ASSERT_TRUE(Canvas()->AxisLine && Canvas()->SnapLine);
	EXPECT_TRUE(Canvas()->AxisLine->IsVisible());
	EXPECT_TRUE(Canvas()->SnapLine->IsVisible());
	// Ending the tool hides them.
	ClickAt(FVector2D(205, 8));
	ClickAt(FVector2D(205, 100), EKeys::RightMouseButton);
	EXPECT_FALSE(Canvas()->AxisLine->IsVisible());
	EXPECT_FALSE(Canvas()->SnapLine->IsVisible());
}

// Calls FindEndpointSnap directly with chosen pointer positions, so that each rule of precedence
// is seen alone. The four walls are placed so that two candidates compete in each of the first two
// cases.
TEST_F(FWallTest, EndSnappingPriorities)
{
	// Walls registered in this order; the snapping wall starts at the origin.
	UGUIWall* First = MakeWall(FVector2D(100, 300), FVector2D(100, 500));
	UGUIWall* Second = MakeWall(FVector2D(105, 280), FVector2D(400, 280));
	UGUIWall* Earlier = MakeWall(FVector2D(-290, 100), FVector2D(-290, 250));
	UGUIWall* Across = MakeWall(FVector2D(-300, -200), FVector2D(-300, 200));
	ASSERT_TRUE(First && Second && Earlier && Across);
	UGUIWall* Drawn = MakeWallWidget(FVector2D(0, 0), FVector2D(0, 0));
	ASSERT_NE(Drawn, nullptr);
	// Puts the widget in the state of a wall whose start is already placed, with the end following
	// the pointer and axis snapping allowed.
	Drawn->bMovingStart = false;
	Drawn->bNoAxisSnap = false;

	struct FCase
	{
		const TCHAR* Name;
		FVector2D Pointer;
		FVector2D Expected;
		ESnapPointType Type;
		UGUIWall* Wall;
	};
	// In the first row the pointer is about 10.8 from the first wall's end and about 10.05 from
	// the second's, so order beats distance. In the second row the midpoint (-300, 0) and the
	// crossing (-290, 0) are equally far, about 7.07. In the third the pointer is 5 off the line Y
	// = 500 and keeps its X of 150.
	const FCase Cases[] = {
		// Both walls have an end within reach; the first registered wins though the second's is nearer.
		{TEXT("first wall's corner"), FVector2D(104, 290), FVector2D(100, 300), ESnapPointType::Corner, First},
		// The midpoint of a later wall beats the crossing of the start's horizontal with an earlier wall's line.
		{TEXT("midpoint over crossing"), FVector2D(-295, 5), FVector2D(-300, 0), ESnapPointType::MidPoint, Across},
		// Without an axis snap a wall's guide line gives the projection of the pointer.
		{TEXT("projection on a perpendicular"), FVector2D(150, 505), FVector2D(150, 500), ESnapPointType::PerpendicularAxis, First},
		{TEXT("nothing within reach"), FVector2D(250, 150), FVector2D(250, 150), ESnapPointType::None, nullptr},
	};
	for (const FCase& Case : Cases)
	{
		// FindEndpointSnap rewrites the point it is given, so it gets a copy of the row's pointer.
		FVector2D Point = Case.Pointer;
		Drawn->FindEndpointSnap(Point);
		ExpectNear(Point, Case.Expected, Case.Name);
		EXPECT_EQ(Drawn->LastSnapPoint.Type, Case.Type) << FStringToUTF8(Case.Name);
		EXPECT_EQ(Drawn->LastSnapPoint.Wall, Case.Wall) << FStringToUTF8(Case.Name);
	}

	// With snapping off the point stays as the pointer gave it.
	Canvas()->ToogleSnapping();
	// The same pointer as in the first row, where it snapped to a corner, so the switch alone
	// makes the difference.
	FVector2D Point(104, 290);
	Drawn->FindEndpointSnap(Point);
	ExpectNear(Point, FVector2D(104, 290), TEXT("snapping off"));
	// The call flips the setting, so a second one turns snapping on again.
	Canvas()->ToogleSnapping();
}

// The pointer at (308, 6) is exactly 10 from the wall's end at (300, 0), within reach of a corner
// snap. The wall then drawn from there to (330, 0) is 30 long, below the minimum of 50.
TEST_F(FWallTest, APreviewSnapsToAWallEndAndAShortWallIsDropped)
{
	UGUIWall* Existing = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(Existing, nullptr);
	ASSERT_NE(SelectWallTool(), nullptr);
	UGUIWall* Drawn = WallBeingDrawn();
	ASSERT_NE(Drawn, nullptr);
	MoveTo(FVector2D(308, 6));
	ExpectNear(Drawn->GetAlignedEndpoint(true), FVector2D(300, 0), TEXT("the preview snaps to the wall's end"));
	EXPECT_EQ(Drawn->LastSnapPoint.Type, ESnapPointType::Corner);

	ClickAt(FVector2D(308, 6));
	MoveTo(FVector2D(330, 0));
	ClickAt(FVector2D(330, 0));
	EXPECT_FALSE(Canvas()->GetAllWalls().Contains(Drawn)) << "a wall under 50 is never registered";
	EXPECT_EQ(Drawn->WallActor, nullptr);
	EXPECT_FALSE(WallsOnCanvas().Contains(Drawn));
	EXPECT_EQ(WallBeingDrawn(), nullptr) << "the chain does not continue from it";
	// The dropped wall started on this corner, so a leftover join would show here.
	EXPECT_FALSE(Existing->RightHandle->bIsConnected);
}

// Each row types a number in one unit and expects centimetres: 1250 mm gives 125 and 100 inches
// give 254. The Turkish rows use a comma as the decimal mark, and one shows that a point is
// understood there as well.
TEST_F(FWallTest, TypedLengthsFinishTheWallInEveryUnitAndLanguage)
{
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	ASSERT_NE(Settings, nullptr);
	struct FCase
	{
		const TCHAR* Culture;
		EHVLengthUnit Unit;
		const TCHAR* Typed;
		float Cm;
	};
	const FCase Cases[] = {
		{TEXT("en"), EHVLengthUnit::Centimeters, TEXT("250"), 250.0f},
		{TEXT("en"), EHVLengthUnit::Millimeters, TEXT("1250"), 125.0f},
		{TEXT("en"), EHVLengthUnit::Meters, TEXT("2.5"), 250.0f},
		{TEXT("en"), EHVLengthUnit::Inch, TEXT("100"), 254.0f},
		{TEXT("tr"), EHVLengthUnit::Meters, TEXT("2,5"), 250.0f},
		{TEXT("tr"), EHVLengthUnit::Meters, TEXT("3.25"), 325.0f},
		{TEXT("tr"), EHVLengthUnit::Centimeters, TEXT("120,5"), 120.5f},
	};
	// Each row draws 60 further down, so no wall starts on the end of an earlier one.
	float Y = -300.0f;
	for (const FCase& Case : Cases)
	{
		const FString Row = FString::Printf(TEXT("%s %s in %s"), Case.Typed, *UEnum::GetValueAsString(Case.Unit), Case.Culture);
		// Culture and unit are set before the tool is chosen, so the labels are made and the text
		// is read under the row's settings.
		FInternationalization::Get().SetCurrentCulture(Case.Culture);
		Settings->SetSavedLengthUnit(Case.Unit);
		ASSERT_NE(SelectWallTool(), nullptr);
		UGUIWall* Drawn = WallBeingDrawn();
		ASSERT_NE(Drawn, nullptr) << FStringToUTF8(Row);
		ClickAt(FVector2D(-400, Y));
		// The pointer gives the direction, here to the right, and the typed number replaces its
		// distance of 100.
		MoveTo(FVector2D(-300, Y));
		// A length label has the keyboard focus while drawing, so the user just types.
		const auto HasFocus = [](const UGUIMeasurement* Label)
		{ return Label && Label->MeasurementText && (Label->MeasurementText->HasKeyboardFocus() || Label->MeasurementText->HasFocusedDescendants()); };
		// Either label may hold the focus. The check is fatal because the typed text would
		// otherwise go somewhere else.
		ASSERT_TRUE(HasFocus(Drawn->UpperWallMeasurement) || HasFocus(Drawn->LowerWallMeasurement)) << FStringToUTF8(Row);
		App().TypeText(Case.Typed);
		App().TypeKey(EKeys::Enter);
		TickFrame();
		EXPECT_TRUE(Drawn->bIsFinished) << FStringToUTF8(Row);
		EXPECT_NEAR(Drawn->Length, Case.Cm, 0.01f) << FStringToUTF8(Row);
		ExpectNear(Drawn->GetAlignedEndpoint(true), FVector2D(-400, Y), Row + TEXT(": the start stays"));
		// Finishing a wall starts the next of the chain. Choosing no tool ends that, so the next
		// row begins with a fresh tool.
		Canvas()->OnToolSelected(nullptr);
		TickFrame();
		Y += 60.0f;
	}
	// Unit and culture are not tied to this test's canvas, so they are put back for the tests that
	// follow.
	Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
}

// Calls the commit handler directly with different reasons. Leaving the field with 30 typed
// changes nothing, Enter with 2 gives the minimum of 5, and Enter with 32,5 reads the comma as a
// decimal mark.
TEST_F(FWallTest, ATypedThicknessActsOnEnterOnlyAndNeverGoesBelowFive)
{
	UGUIWall* Wall = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_TRUE(Wall && Wall->ThicknessMeasurement);
	Wall->OnThicknessCommitted(FText::FromString(TEXT("30")), ETextCommit::OnUserMovedFocus);
	EXPECT_NEAR(Wall->Thickness, 20.0f, 1e-4) << "focus loss commits nothing";
	Wall->OnThicknessCommitted(FText::FromString(TEXT("2")), ETextCommit::OnEnter);
	EXPECT_NEAR(Wall->Thickness, 5.0f, 1e-4);
	Wall->OnThicknessCommitted(FText::FromString(TEXT("32,5")), ETextCommit::OnEnter);
	EXPECT_NEAR(Wall->Thickness, 32.5f, 1e-4);
	EXPECT_TRUE(Canvas()->HasKeyboardFocus() || Canvas()->HasFocusedDescendants()) << "the keyboard goes back to the canvas";
}

// Begins with Inner, so that one press of Control leads to Outer. The line the user drew must not
// move, only the wall's body beside it.
TEST_F(FWallTest, ControlCyclesTheAlignmentKeepingTheDrawnLineAndEscapeEndsTheTool)
{
	Canvas()->DefaultWallAlignment = EWallAlignmentMode::Inner;
	ASSERT_NE(SelectWallTool(), nullptr);
	UGUIWall* Drawn = WallBeingDrawn();
	ASSERT_NE(Drawn, nullptr);
	EXPECT_EQ(Drawn->AlignmentMode, EWallAlignmentMode::Inner);
	ClickAt(FVector2D(0, 0));
	MoveTo(FVector2D(200, 0));
	const FVector2D DrawnStart = Drawn->GetAlignedEndpoint(true);
	const FVector2D DrawnEnd = Drawn->GetAlignedEndpoint(false);
	const FVector2D CentreStart = Drawn->StartPosition;

	App().TypeKey(EKeys::LeftControl);
	TickFrame();
	EXPECT_EQ(Drawn->AlignmentMode, EWallAlignmentMode::Outer);
	// The canvas default changes along with the wall being drawn, which is why the next wall of
	// the chain follows suit.
	EXPECT_EQ(Canvas()->DefaultWallAlignment, EWallAlignmentMode::Outer);
	ExpectNear(Drawn->GetAlignedEndpoint(true), DrawnStart, TEXT("the drawn start stays"));
	ExpectNear(Drawn->GetAlignedEndpoint(false), DrawnEnd, TEXT("the drawn end stays"));
	// With a thickness of 20 the centre line lies 10 to one side of the drawn line for Inner and
	// 10 to the other for Outer, so it moves by 20.
	EXPECT_NEAR(FVector2D::Distance(Drawn->StartPosition, CentreStart), 20.0, 1e-3) << "the body moves across by the thickness";

	ClickAt(FVector2D(200, 0));
	UGUIWall* Next = WallBeingDrawn();
	ASSERT_NE(Next, nullptr);
	EXPECT_EQ(Next->AlignmentMode, EWallAlignmentMode::Outer) << "the next wall of the chain starts Outer too";

	MoveTo(FVector2D(200, 100));
	App().TypeKey(EKeys::Escape);
	TickFrame();
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_EQ(WallBeingDrawn(), nullptr);
	// Escape dropped the second wall, and the one finished before it stays.
	EXPECT_EQ(Canvas()->GetAllWalls().Num(), 1);
}

// Covers the neighbour as well as the wall itself: the join must go when the wall is deleted and
// return when the deletion is undone.
TEST_F(FWallTest, ADrawnWallIsOneUndoStepAndComesBackJoinedAfterItsDeletionIsUndone)
{
	UGUIWall* First = MakeJoinedWall(FVector2D(0, 0), FVector2D(300, 0));
	ASSERT_NE(First, nullptr);
	// Lets pending work settle, so that the count below belongs to the first wall alone.
	Quiet();
	const int32 StepsBefore = Undo()->GetUndoStack().Num();

	ASSERT_NE(SelectWallTool(), nullptr);
	UGUIWall* Drawn = WallBeingDrawn();
	ASSERT_NE(Drawn, nullptr);
	ClickAt(FVector2D(300, 0));
	MoveTo(FVector2D(300, 200));
	ClickAt(FVector2D(300, 200));
	// Ends the chain, so the wall begun after the last click neither adds a step nor counts as a
	// second wall.
	ClickAt(FVector2D(500, 500), EKeys::RightMouseButton);
	Quiet();
	ASSERT_TRUE(Drawn->bIsFinished);
	ASSERT_TRUE(First->RightHandle->ConnectedHandles.Contains(Drawn->LeftHandle.Get()));
	EXPECT_EQ(Undo()->GetUndoStack().Num(), StepsBefore + 1) << "drawing a wall is one step";

	// Copied while the wall still exists, for comparison with the one that comes back.
	const FString Id = Drawn->GetWallUniqueId();
	Drawn->WallActor->DeleteObject();
	TickFrame();
	Quiet();
	EXPECT_FALSE(First->RightHandle->bIsConnected);

	Controller()->Undo();
	TickFrame();
	Quiet();
	const TArray<UGUIWallBase*> Walls = Canvas()->GetAllWalls();
	ASSERT_EQ(Walls.Num(), 2);
	// Relies on the first wall's pointer and not on the order of the list, since the restored wall
	// may stand before or after it.
	UGUIWallBase* Back = Walls[0] == First ? Walls[1] : Walls[0];
	EXPECT_EQ(Back->GetWallUniqueId(), Id);
	ExpectNear(Back->GetAlignedEndpoint(true), FVector2D(300, 0), TEXT("back at its start"));
	ExpectNear(Back->GetAlignedEndpoint(false), FVector2D(300, 200), TEXT("back at its end"));
	EXPECT_TRUE(First->RightHandle->ConnectedHandles.Contains(Back->LeftHandle.Get())) << "joined to its neighbour again";
	EXPECT_TRUE(Back->LeftHandle->ConnectedHandles.Contains(First->RightHandle.Get()));
}
