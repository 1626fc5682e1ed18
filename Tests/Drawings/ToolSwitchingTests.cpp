/*
 * Presses tool buttons with simulated mouse clicks and checks how the canvas starts, replaces and
 * ends drawing tools. A click goes through the button to the canvas, which updates its mode, its
 * selected tool and its list of click handlers and announces the change. Where a test binds a
 * listener, the announcements land in one text log, so their order can be compared as well as
 * their content. A new button needs a frame before it is clicked, because its screen position
 * comes from the layout. The last test covers the snapping switch and the limit of the snap
 * distance.
 */
#include "DrawingTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "GUI/Base/GUITool.h"
#include "InputCoreTypes.h"

// Each row runs a full cycle on the same canvas: make a button, press it, check the state, end the
// tool and remove the button. The clean-up is checked too, since the next row starts from what it
// leaves.
TEST_F(FDrawingFieldTest, EachToolButtonActivatesItsTool)
{
	struct FCase
	{
		EDrawingTools Type;
		// Whether the button carries a widget class to create. UUserWidget itself is enough, as
		// only its presence changes the outcome.
		bool bWithClass;
		EDrawingTools ExpectedMode;
		bool bStaysSelected;
	};
	// Beams, columns and openings without a widget class end the tool; walls and the rest keep it.
	const FCase Cases[] = {
		{EDrawingTools::WallDrawing, false, EDrawingTools::WallDrawing, true},
		{EDrawingTools::WallDrawing, true, EDrawingTools::WallDrawing, true},
		{EDrawingTools::RectangleDrawing, false, EDrawingTools::RectangleDrawing, true},
		{EDrawingTools::ColumnDrawing, false, EDrawingTools::None, false},
		{EDrawingTools::ColumnDrawing, true, EDrawingTools::ColumnDrawing, true},
		{EDrawingTools::BeamDrawing, false, EDrawingTools::None, false},
		{EDrawingTools::BeamDrawing, true, EDrawingTools::BeamDrawing, true},
		{EDrawingTools::StairDrawing, false, EDrawingTools::StairDrawing, true},
		{EDrawingTools::ArcWallDrawing, false, EDrawingTools::ArcWallDrawing, true},
		{EDrawingTools::Placeable, false, EDrawingTools::None, false},
		{EDrawingTools::Placeable, true, EDrawingTools::Placeable, true},
		{EDrawingTools::Selection, false, EDrawingTools::Selection, true},
		{EDrawingTools::Measurement, false, EDrawingTools::Measurement, true},
	};
	int32 Index = 0;
	for (const FCase& Case : Cases)
	{
		// There are thirteen rows for twelve places, so the last row uses place 0 again. That
		// works because every row removes its button.
		UGUITool* Tool = MakeToolButton(Case.Type, Index % 12, Case.bWithClass ? UUserWidget::StaticClass() : nullptr);
		ASSERT_NE(Tool, nullptr);
		TickFrame();
		UDrawingTestListener* Listener = MakeListener(TEXT("A"));
		Canvas()->OnDrawingToolChanged.AddDynamic(Listener, &UDrawingTestListener::HandleToolChanged);
		Click(ButtonCentre(Index % 12), EKeys::LeftMouseButton);
		const int32 Row = Index;
		EXPECT_EQ(Canvas()->GetCurrentMode(), Case.ExpectedMode) << "row " << Row;
		EXPECT_EQ(Tool->IsWidgetSelected(), Case.bStaysSelected) << "row " << Row;
		EXPECT_EQ(Canvas()->CurrentlySelectedTool == Tool, Case.bStaysSelected) << "row " << Row;
		ASSERT_FALSE(Listener->Log.IsEmpty()) << "row " << Row;
		// Only the first entry is compared. The pressed tool is announced even when it ends at
		// once: a column without a class still logs its own number before the mode is seen as
		// None.
		EXPECT_EQ(Listener->Log[0], FString::Printf(TEXT("A:Tool(%d)"), static_cast<int32>(Case.Type))) << "row " << Row;
		// Of these tools only the rectangle and the measurement wait for a canvas click through
		// these two named handlers.
		EXPECT_EQ(Canvas()->ClickList.Contains(Canvas(), TEXT("StartRectangleWallDrawing")), Case.Type == EDrawingTools::RectangleDrawing) << "row " << Row;
		EXPECT_EQ(Canvas()->ClickList.Contains(Canvas(), TEXT("StartMeasurementDrawing")), Case.Type == EDrawingTools::Measurement) << "row " << Row;

		// Selecting no tool ends the current one, and afterwards no click handler of any kind may
		// remain.
		Canvas()->OnToolSelected(nullptr);
		EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None) << "row " << Row;
		EXPECT_FALSE(Tool->IsWidgetSelected()) << "row " << Row;
		EXPECT_FALSE(Canvas()->ClickList.IsBound()) << "row " << Row;
		Tool->RemoveFromParent();
		// Without this the listener of an earlier row would go on hearing the tool changes of
		// later ones.
		Canvas()->OnDrawingToolChanged.RemoveAll(Listener);
		++Index;
	}
}

TEST_F(FDrawingFieldTest, ASecondToolCancelsTheFirst)
{
	UGUITool* Rectangle = MakeToolButton(EDrawingTools::RectangleDrawing, 0);
	// The beam needs a class here, or it would end at once and never become the running tool.
	UGUITool* Beam = MakeToolButton(EDrawingTools::BeamDrawing, 1, UUserWidget::StaticClass());
	UGUITool* Measure = MakeToolButton(EDrawingTools::Measurement, 2);
	ASSERT_TRUE(Rectangle && Beam && Measure);
	TickFrame();

	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	// Cancel and tool change write to the same log, which is what makes their order visible.
	Canvas()->CancelList.AddDynamic(Listener, &UDrawingTestListener::HandleCancel);
	Canvas()->OnDrawingToolChanged.AddDynamic(Listener, &UDrawingTestListener::HandleToolChanged);

	Click(ButtonCentre(0), EKeys::LeftMouseButton);
	ASSERT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::RectangleDrawing);
	// Drops the entry from starting the rectangle, so the log holds only what the switch to the
	// beam causes.
	Listener->Log.Reset();

	Click(ButtonCentre(1), EKeys::LeftMouseButton);
	// Exactly two entries also means that no change to None, which would log as Tool(0), is
	// announced between the two tools.
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("A:Cancel"), TEXT("A:Tool(4)")})) << "the running tool is cancelled before the next starts";
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::BeamDrawing);
	EXPECT_FALSE(Rectangle->IsWidgetSelected());
	EXPECT_TRUE(Beam->IsWidgetSelected());
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, Beam);
	EXPECT_FALSE(Canvas()->ClickList.Contains(Canvas(), TEXT("StartRectangleWallDrawing")));

	Click(ButtonCentre(2), EKeys::LeftMouseButton);
	EXPECT_FALSE(Beam->IsWidgetSelected());
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::Measurement);

	// The measuring tool creates nothing until a click on the canvas, and that click disarms it.
	Listener->Log.Reset();
	// Click works in screen positions, so the canvas point is converted first.
	Click(Canvas()->GetCachedGeometry().LocalToAbsolute(FVector2D(700, 500)), EKeys::LeftMouseButton);
	EXPECT_FALSE(Canvas()->ClickList.Contains(Canvas(), TEXT("StartMeasurementDrawing"))) << "one click makes one measuring line";
	// The mode outlives the handler: the tool stays selected after its click, with no cancel and
	// no change announced.
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::Measurement);
	EXPECT_TRUE(Listener->Log.IsEmpty());
}

// The second press has to go the same way as any other ending: cancel first, then the change to
// None, logged as 0.
TEST_F(FDrawingFieldTest, PressingTheActiveToolAgainSwitchesItOff)
{
	UGUITool* Wall = MakeToolButton(EDrawingTools::WallDrawing, 0);
	ASSERT_NE(Wall, nullptr);
	TickFrame();
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->CancelList.AddDynamic(Listener, &UDrawingTestListener::HandleCancel);
	Canvas()->OnDrawingToolChanged.AddDynamic(Listener, &UDrawingTestListener::HandleToolChanged);

	Click(ButtonCentre(0), EKeys::LeftMouseButton);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::WallDrawing);
	// Clears the start of the tool from the log, leaving only the second press to compare.
	Listener->Log.Reset();
	Click(ButtonCentre(0), EKeys::LeftMouseButton);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, nullptr);
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("A:Cancel"), TEXT("A:Tool(0)")}));
	EXPECT_FALSE(Wall->IsWidgetSelected()) << "the button's own switch turned it off";
}

TEST_F(FDrawingFieldTest, ThePlanViewSwitchHidesTheCanvasAndEndsTheTool)
{
	UGUITool* Rectangle = MakeToolButton(EDrawingTools::RectangleDrawing, 0);
	ASSERT_NE(Rectangle, nullptr);
	TickFrame();
	Click(ButtonCentre(0), EKeys::LeftMouseButton);
	App().MoveMouse(FVector2D(900, 500));
	// Gives the view a scale of its own, so that a reset to the default on the way back would be
	// noticed.
	App().ScrollWheel(1.0f);
	// A copy taken before hiding, to compare with after the canvas is shown again.
	const FWidgetTransform Transform = Canvas()->DrawingCanvas->GetRenderTransform();

	Canvas()->SetPlanViewActive(false);
	EXPECT_EQ(Canvas()->DrawingCanvas->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_FALSE(Rectangle->IsWidgetSelected());
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, nullptr);

	Canvas()->SetPlanViewActive(true);
	EXPECT_EQ(Canvas()->DrawingCanvas->GetVisibility(), ESlateVisibility::Visible);
	EXPECT_EQ(Canvas()->DrawingCanvas->GetRenderTransform().Translation, Transform.Translation);
	EXPECT_EQ(Canvas()->GetZoom().X, Transform.Scale.X);
	// The view comes back as it was, but the tool that was ended does not resume.
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
}

TEST_F(FDrawingFieldTest, SnappingSwitchAndSnapDistance)
{
	EXPECT_TRUE(Canvas()->bEnableSnapping);
	// Switched twice, which also leaves snapping on as it was found.
	Canvas()->ToogleSnapping();
	EXPECT_FALSE(Canvas()->bEnableSnapping);
	Canvas()->ToogleSnapping();
	EXPECT_TRUE(Canvas()->bEnableSnapping);

	EXPECT_FLOAT_EQ(Canvas()->GetSnapThreshold(), 15.0f);
	App().MoveMouse(FVector2D(640, 360));
	// The distance reaches 30 once the scale is down to 0.5, and the many further steps show that
	// it stays there.
	for (int32 Step = 0; Step < 60; ++Step)
	{
		App().ScrollWheel(-1.0f);
	}
	EXPECT_FLOAT_EQ(Canvas()->GetSnapThreshold(), 30.0f) << "far out the distance is capped";
}
