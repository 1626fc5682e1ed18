// The rectangle tool as a user draws with it: four joined walls from two clicks, in every alignment, and the
// ways the gesture ends without walls.
#include "GUI/Base/GUITool.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "WallTestFixture.h"

namespace
{
// Adds the rectangle tool's button to the shared wall fixture. The tests drive everything else
// through the fixture's pointer helpers and read the result from the canvas, so they check what a
// gesture leaves behind rather than single calls.
class FRectangleWallTest : public FWallTest
{
protected:
	// Reports a failed load with ADD_FAILURE and returns null, because gtest's ASSERT macros work
	// only in functions returning void. Callers have to check the result before they use the
	// button.
	UGUITool* MakeTool(EDrawingTools Type, UClass* AssociatedClass)
	{
		// The _C suffix names the class generated from the widget blueprint, not the blueprint
		// asset. The path is plain text, so moving or renaming the asset breaks this at run time,
		// not at compile time.
		UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUITool.WBP_GUITool_C"));
		UGUITool* Tool = Layout ? CreateWidget<UGUITool>(Controller(), Layout) : nullptr;
		if (!Tool)
		{
			ADD_FAILURE() << "the tool button is not made";
			return nullptr;
		}
		Tool->ToolType = Type;
		Tool->AssociatedClass = AssociatedClass;
		// A raw local pointer does not protect a widget from garbage collection, so the button is
		// entered in Keep before it is handed out.
		Keep.Emplace(Tool);
		return Tool;
	}

	/** The rectangle button chosen as a click on it would choose it: selected, then handed to the canvas. */
	UGUITool* SelectRectangleTool(UClass* AssociatedClass)
	{
		UGUITool* Tool = MakeTool(EDrawingTools::RectangleDrawing, AssociatedClass);
		if (Tool)
		{
			Tool->SetSelected(true);
			Canvas()->OnToolSelected(Tool);
			TickFrame();
		}
		return Tool;
	}

	// The usual case takes the controller's wall class. Passing nullptr explicitly picks the other
	// overload and arms a button that has no class.
	UGUITool* SelectRectangleTool() { return SelectRectangleTool(Controller()->WallWidgetClass.Get()); }
};

// Compares each axis on its own and carries on after a failure, so one run reports both
// coordinates of a wrong point.
void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, const FString& What)
{
	EXPECT_NEAR(Actual.X, Expected.X, 1e-3) << FStringToUTF8(What);
	EXPECT_NEAR(Actual.Y, Expected.Y, 1e-3) << FStringToUTF8(What);
}
} // namespace

// One table of expected lines serves all three alignments, because GetAlignedEndpoint gives the
// line as drawn and not the wall's centre line. Clicks at (100, 100) and (-200, 300) span X -200
// to 100 and Y 100 to 300. The first wall therefore starts at (-200, 100), a corner that was never
// clicked.
TEST_F(FRectangleWallTest, TwoClicksGiveFourClockwiseWallsJoinedAtEveryCornerInEachAlignment)
{
	const EWallAlignmentMode Modes[] = {EWallAlignmentMode::Center, EWallAlignmentMode::Inner, EWallAlignmentMode::Outer};
	// Drawn lines, clockwise on screen, whichever way the pointer went.
	const FVector2D Expected[4][2] = {
		{FVector2D(-200, 100), FVector2D(100, 100)},
		{FVector2D(100, 100), FVector2D(100, 300)},
		{FVector2D(100, 300), FVector2D(-200, 300)},
		{FVector2D(-200, 300), FVector2D(-200, 100)},
	};
	for (EWallAlignmentMode Mode : Modes)
	{
		const FString Row = FString::Printf(TEXT("alignment %d"), int32(Mode));
		for (UGUIWall* Old : WallsOnCanvas())
		{
			// Walls finished in the previous pass would otherwise still be there and spoil the
			// counts of four further down.
			Old->DestroyObject();
		}
		// Set before the tool is armed, so that the four walls of this gesture take it up.
		Canvas()->DefaultWallAlignment = Mode;
		UGUITool* Tool = SelectRectangleTool();
		ASSERT_NE(Tool, nullptr);

		ClickAt(FVector2D(100, 100));
		// The first click alone makes all four walls. The check is fatal because the loops below
		// index 0 to 3.
		ASSERT_EQ(Canvas()->RectangleWalls.Num(), 4) << FStringToUTF8(Row);
		MoveTo(FVector2D(-200, 300));
		// A copy, because the second click empties RectangleWalls and the finished walls must
		// still be reachable afterwards.
		const TArray<TObjectPtr<UGUIWallBase>> Walls = Canvas()->RectangleWalls;
		for (int32 Index = 0; Index < 4; ++Index)
		{
			const FString What = FString::Printf(TEXT("%s, wall %d while stretching"), *Row, Index);
			// The pointer went left and down from the first click, yet wall 0 has to run left to
			// right from X -200 to 100. The walls are already in clockwise order during the
			// stretch, not just once finished.
			ExpectNear(Walls[Index]->GetAlignedEndpoint(true), Expected[Index][0], What + TEXT(", start"));
			ExpectNear(Walls[Index]->GetAlignedEndpoint(false), Expected[Index][1], What + TEXT(", end"));
		}

		ClickAt(FVector2D(-200, 300));
		EXPECT_TRUE(Canvas()->RectangleWalls.IsEmpty()) << FStringToUTF8(Row);
		EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None) << FStringToUTF8(Row);
		EXPECT_EQ(Canvas()->CurrentlySelectedTool, nullptr) << FStringToUTF8(Row);
		EXPECT_FALSE(Tool->IsWidgetSelected()) << FStringToUTF8(Row) << ": the button is released";
		EXPECT_EQ(Canvas()->GetAllWalls().Num(), 4) << FStringToUTF8(Row);
		for (int32 Index = 0; Index < 4; ++Index)
		{
			const FString What = FString::Printf(TEXT("%s, wall %d"), *Row, Index);
			UGUIWallBase* Wall = Walls[Index];
			// The modulo closes the loop: after wall 3 comes wall 0, so the corner at (-200, 100)
			// is checked like the others.
			UGUIWallBase* Next = Walls[(Index + 1) % 4];
			EXPECT_EQ(Wall->AlignmentMode, Mode) << FStringToUTF8(What);
			EXPECT_TRUE(Wall->bIsFinished) << FStringToUTF8(What);
			EXPECT_NE(Wall->WallActor, nullptr) << FStringToUTF8(What);
			ExpectNear(Wall->GetAlignedEndpoint(true), Expected[Index][0], What + TEXT(", start"));
			ExpectNear(Wall->GetAlignedEndpoint(false), Expected[Index][1], What + TEXT(", end"));
			// Walls run head to tail, so the right handle of one meets the left handle of the
			// next. Wall 0 ends at (100, 100), where wall 1 starts.
			EXPECT_TRUE(Wall->RightHandle->ConnectedHandles.Contains(Next->LeftHandle.Get())) << FStringToUTF8(What) << ": joined to the next wall";
			EXPECT_TRUE(Next->LeftHandle->ConnectedHandles.Contains(Wall->RightHandle.Get())) << FStringToUTF8(What) << ": the join goes both ways";
		}
		// A click after the tool ended starts nothing.
		ClickAt(FVector2D(0, 0));
		EXPECT_TRUE(Canvas()->RectangleWalls.IsEmpty()) << FStringToUTF8(Row);
		// The four finished walls remain, and the extra click has added no fifth.
		EXPECT_EQ(WallsOnCanvas().Num(), 4) << FStringToUTF8(Row);
	}
}

// Both cases get as far as four live walls and must then lose them all. Nothing is cleared between
// the cases, so the second one's count of four also relies on the first having left the canvas
// empty.
TEST_F(FRectangleWallTest, GesturesWithoutARectangleLeaveNoWallsAndEndTheTool)
{
	struct FCase
	{
		const TCHAR* Name;
		// In the first case this equals the first corner, which gives a rectangle of no width and
		// no height. In the second it would make a proper rectangle, so only the button decides
		// the outcome.
		FVector2D SecondPoint;
		FKey Button;
	};
	const FCase Cases[] = {
		{TEXT("a second click on the first corner"), FVector2D(100, 100), EKeys::LeftMouseButton},
		{TEXT("a right click while stretching"), FVector2D(-200, 300), EKeys::RightMouseButton},
	};
	for (const FCase& Case : Cases)
	{
		UGUITool* Tool = SelectRectangleTool();
		ASSERT_NE(Tool, nullptr);
		ClickAt(FVector2D(100, 100));
		// Proves that the walls existed, so the empty lists below mean they were removed and not
		// that they were never made.
		ASSERT_EQ(WallsOnCanvas().Num(), 4) << FStringToUTF8(Case.Name);
		MoveTo(Case.SecondPoint);
		ClickAt(Case.SecondPoint, Case.Button);
		EXPECT_TRUE(WallsOnCanvas().IsEmpty()) << FStringToUTF8(Case.Name);
		EXPECT_TRUE(Canvas()->GetAllWalls().IsEmpty()) << FStringToUTF8(Case.Name);
		EXPECT_TRUE(Canvas()->RectangleWalls.IsEmpty()) << FStringToUTF8(Case.Name);
		EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None) << FStringToUTF8(Case.Name);
		EXPECT_FALSE(Tool->IsWidgetSelected()) << FStringToUTF8(Case.Name);
		// Nothing of the gesture is still bound: the pointer and further clicks do nothing.
		EXPECT_FALSE(Canvas()->PointerMoveList.IsBound()) << FStringToUTF8(Case.Name);
		ClickAt(FVector2D(0, 0));
		EXPECT_TRUE(WallsOnCanvas().IsEmpty()) << FStringToUTF8(Case.Name);
	}
}

// The new tool is chosen without ending the old one first, so the canvas itself has to clean up
// the unfinished rectangle during the switch.
TEST_F(FRectangleWallTest, ChoosingAnotherToolWhileStretchingDropsTheWallsAndStartsThatTool)
{
	ASSERT_NE(SelectRectangleTool(), nullptr);
	ClickAt(FVector2D(100, 100));
	MoveTo(FVector2D(-200, 300));
	ASSERT_EQ(Canvas()->RectangleWalls.Num(), 4);

	// MakeTool only builds the button. Selecting it and handing it to the canvas follow as
	// separate steps, in the same order as for the rectangle button.
	UGUITool* WallTool = MakeTool(EDrawingTools::WallDrawing, Controller()->WallWidgetClass.Get());
	ASSERT_NE(WallTool, nullptr);
	WallTool->SetSelected(true);
	Canvas()->OnToolSelected(WallTool);
	TickFrame();

	EXPECT_TRUE(Canvas()->RectangleWalls.IsEmpty());
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::WallDrawing);
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, WallTool);
	EXPECT_TRUE(WallTool->IsWidgetSelected());
	// Four rectangle walls go and one preview comes, so a count of five would mean that the
	// stretch was not dropped.
	TArray<UGUIWall*> Left = WallsOnCanvas();
	ASSERT_EQ(Left.Num(), 1) << "only the wall tool's preview is left";
	EXPECT_EQ(WallBeingDrawn(), Left[0]) << "the wall tool's preview runs";
	EXPECT_FALSE(Left[0]->bIsFinished);
}

// The same two clicks that give four walls elsewhere make none here, and they do not end the tool
// either: mode and button stay as they were.
TEST_F(FRectangleWallTest, AButtonWithoutAWallClassStaysArmedAndMakesNothing)
{
	UGUITool* Tool = SelectRectangleTool(nullptr);
	ASSERT_NE(Tool, nullptr);
	ClickAt(FVector2D(100, 100));
	ClickAt(FVector2D(-200, 300));
	EXPECT_TRUE(WallsOnCanvas().IsEmpty());
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::RectangleDrawing);
	EXPECT_TRUE(Tool->IsWidgetSelected());
}
