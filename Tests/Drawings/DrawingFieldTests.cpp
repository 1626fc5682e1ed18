/*
 * Drives the plan canvas through simulated pointer, wheel and button input and checks the rounded
 * plan position, zoom, pan, tool mode and broadcasts that result. Each test moves the pointer
 * first, since the later wheel step, press or click acts at that spot, and then reads the canvas
 * state or the log of a listener bound to one of its delegates. Screen points come from an offset
 * to the centre: pan is added in pixels, while plan units are multiplied by the zoom. Tests that
 * replace the canvas widget tick a frame before sending input, so that the new widget has been
 * laid out.
 */
#include "DrawingTestFixture.h"

#include "Components/CanvasPanel.h"
#include "GUI/Base/GUITool.h"
#include "InputCoreTypes.h"

namespace
{
// Wheel steps in from zoom 1 until the clamp: 1.1^25 passes 10, so the last step lands exactly on 10.
constexpr int32 StepsToMaxZoom = 25;
} // namespace

// Halves go towards positive infinity, not away from zero: 2.5 becomes 3 but -2.5 becomes -2, and
// -10.5 becomes -10. Negative halves are in the table because a rounding that mirrors around zero
// would give -3 and -11 there.
TEST_F(FDrawingFieldTest, PointerPositionsRoundHalvesUpUnderZoomAndPan)
{
	// Pan is a render translation in screen pixels and does not scale with zoom. PlanOffset and
	// Expected are in plan units measured from the centre.
	struct FCase
	{
		bool bMaxZoom;
		FVector2D Pan;
		FVector2D PlanOffset;
		FVector2D Expected;
	};
	const FCase Cases[] = {
		{false, FVector2D(0, 0), FVector2D(2.5, -2.5), FVector2D(3, -2)},
		{false, FVector2D(120, -40), FVector2D(2.5, -2.5), FVector2D(3, -2)},
		{false, FVector2D(120, -40), FVector2D(-3.5, 4.5), FVector2D(-3, 5)},
		{false, FVector2D(120, -40), FVector2D(2.4, -2.6), FVector2D(2, -3)},
		{true, FVector2D(0, 0), FVector2D(2.5, -2.5), FVector2D(3, -2)},
		{true, FVector2D(-200, 50), FVector2D(2.5, -2.5), FVector2D(3, -2)},
		{true, FVector2D(-200, 50), FVector2D(-10.5, 0.5), FVector2D(-10, 1)},
	};
	for (const FCase& Case : Cases)
	{
		// A fresh canvas per row, so that zoom and pan are exactly what the row says.
		CanvasWidget->RemoveFromParent();
		// The class is read from the old canvas before Reset replaces it, so the new one is of the
		// same class. That matters because the plain UGUIDrawingField class comes without a
		// DrawingCanvas panel, which the rows below need.
		CanvasWidget.Reset(CreateWidget<UGUIDrawingField>(Player(), Canvas()->GetClass()));
		Canvas()->AddToViewport(0);
		TickFrame();
		if (Case.bMaxZoom)
		{
			App().MoveMouse(ScreenFromCentre(FVector2D(0, 0)));
			for (int32 Step = 0; Step < StepsToMaxZoom; ++Step)
			{
				App().ScrollWheel(1.0f);
			}
			// The clamp makes an exact comparison possible. If zoom is anything else the row's
			// numbers mean nothing, so the test stops here.
			ASSERT_EQ(Canvas()->GetZoom(), FVector2D(10, 10));
		}
		// Set after zooming, because wheel steps may shift the translation themselves to hold the
		// point under the pointer. This overwrites whatever they left.
		Canvas()->DrawingCanvas->SetRenderTranslation(Case.Pan);
		const double Zoom = Canvas()->GetZoom().X;
		// For the last row the pointer goes to (-200, 50) + (-10.5, 0.5) * 10 = (-305, 55) from
		// the centre. The canvas has to undo the pan first and then the zoom to get back to
		// (-10.5, 0.5) before rounding.
		App().MoveMouse(ScreenFromCentre(Case.Pan + Case.PlanOffset * Zoom));
		EXPECT_EQ(Canvas()->MousePositionOnCanvas, Case.Expected) << "zoom " << Zoom << " pan " << Case.Pan.X << "," << Case.Pan.Y << " offset " << Case.PlanOffset.X << "," << Case.PlanOffset.Y;
	}
}

TEST_F(FDrawingFieldTest, PointerMovesReachTheMoveListInWholeUnits)
{
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->PointerMoveList.AddDynamic(Listener, &UDrawingTestListener::HandleMove);
	App().MoveMouse(ScreenFromCentre(FVector2D(10.4, 20.6)));
	App().MoveMouse(ScreenFromCentre(FVector2D(-7, 3)));
	const TArray<FVector2D> Expected = {FVector2D(10, 21), FVector2D(-7, 3)};
	EXPECT_EQ(Listener->Moves, Expected);
	// The previous position is the one before the latest move, stored already rounded: (10.4,
	// 20.6) is kept as (10, 21).
	EXPECT_EQ(Canvas()->GetPreviousMousePosition(), FVector2D(10, 21));
}

TEST_F(FDrawingFieldTest, WheelZoomKeepsThePlanPointUnderThePointer)
{
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->OnZoomChanged.AddDynamic(Listener, &UDrawingTestListener::HandleZoom);
	Canvas()->OnPanChanged.AddDynamic(Listener, &UDrawingTestListener::HandlePan);
	// Starting from a pan other than zero makes the zoom arithmetic account for an existing
	// translation instead of passing only for an unpanned plan.
	Canvas()->DrawingCanvas->SetRenderTranslation(FVector2D(37, -21));

	const FVector2D Pointers[] = {FVector2D(900, 150), FVector2D(100, 650), FVector2D(641, 359)};
	// Two steps in, three out and one in take zoom through about 1.1, 1.21, 1.1, 1, 0.909 and back
	// to 1. Neither limit is reached, so each step must change the zoom and broadcast. The next
	// pointer carries on from the zoom and pan left here.
	const float Deltas[] = {1.0f, 1.0f, -1.0f, -1.0f, -1.0f, 1.0f};
	for (const FVector2D& Pointer : Pointers)
	{
		App().MoveMouse(Pointer);
		for (float Delta : Deltas)
		{
			const FVector2D Before = PlanUnder(Pointer);
			const FVector2D OldZoom = Canvas()->GetZoom();
			Listener->Log.Reset();
			App().ScrollWheel(Delta);
			const FVector2D NewZoom = Canvas()->GetZoom();
			// The step out multiplies by 0.9090909, not by exactly 1/1.1. The two differ by about
			// 9e-9, more than the tolerance, so swapping one for the other fails here.
			EXPECT_NEAR(NewZoom.X, OldZoom.X * (Delta > 0 ? 1.1 : 0.9090909), 1e-9);
			EXPECT_EQ(NewZoom.X, NewZoom.Y);
			const FVector2D After = PlanUnder(Pointer);
			EXPECT_NEAR(After.X, Before.X, 1e-3) << "pointer " << Pointer.X << "," << Pointer.Y;
			EXPECT_NEAR(After.Y, Before.Y, 1e-3) << "pointer " << Pointer.X << "," << Pointer.Y;

			const FVector2D Pan = Canvas()->GetPan();
			// The log is emptied before every step, so this demands exactly one zoom and one pan
			// broadcast per step, in that order, carrying the values the canvas reports
			// afterwards.
			const TArray<FString> Expected = {
				FString::Printf(TEXT("A:Zoom(%.4f,%.4f)"), NewZoom.X, NewZoom.Y),
				FString::Printf(TEXT("A:Pan(%.4f,%.4f)"), Pan.X, Pan.Y),
			};
			EXPECT_EQ(Listener->Log, Expected) << "zoom first, then the pan divided by the zoom";
		}
	}
}

TEST_F(FDrawingFieldTest, WheelZoomStopsAtItsLimitsWithoutBroadcasting)
{
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->OnZoomChanged.AddDynamic(Listener, &UDrawingTestListener::HandleZoom);
	App().MoveMouse(FVector2D(800, 200));
	// 24 steps give 1.1^24, about 9.85, which is still below the limit. The next one would reach
	// about 10.83 and is cut to 10.
	for (int32 Step = 0; Step < StepsToMaxZoom - 1; ++Step)
	{
		App().ScrollWheel(1.0f);
	}
	EXPECT_LT(Canvas()->GetZoom().X, 10.0);
	EXPECT_GT(Canvas()->GetZoom().X, 9.0);
	App().ScrollWheel(1.0f);
	EXPECT_EQ(Canvas()->GetZoom(), FVector2D(10, 10)) << "the step past 10 clamps to 10";

	Listener->Log.Reset();
	// A copy taken before the extra step. The translation is compared too, because a zoom around
	// the pointer normally shifts it.
	const FWidgetTransform AtLimit = Canvas()->DrawingCanvas->GetRenderTransform();
	App().ScrollWheel(1.0f);
	EXPECT_TRUE(Listener->Log.IsEmpty()) << "a step in at 10 changes nothing and broadcasts nothing";
	EXPECT_EQ(Canvas()->DrawingCanvas->GetRenderTransform().Translation, AtLimit.Translation);

	// Going from 10 to 0.1 takes 49 steps of 0.9090909, so 60 surely end on the lower clamp.
	for (int32 Step = 0; Step < 60; ++Step)
	{
		App().ScrollWheel(-1.0f);
	}
	EXPECT_EQ(Canvas()->GetZoom(), FVector2D(0.1, 0.1));
	Listener->Log.Reset();
	App().ScrollWheel(-1.0f);
	EXPECT_TRUE(Listener->Log.IsEmpty());
}

TEST_F(FDrawingFieldTest, RightAndMiddleDragsPanByThePointersMovement)
{
	const FKey Buttons[] = {EKeys::RightMouseButton, EKeys::MiddleMouseButton};
	for (const FKey& Button : Buttons)
	{
		UDrawingTestListener* Listener = MakeListener(TEXT("A"));
		Canvas()->OnPanChanged.AddDynamic(Listener, &UDrawingTestListener::HandlePan);
		// Read afresh for each button, since the second pass starts from the translation the first
		// one left behind.
		const FVector2D StartTranslation = Canvas()->DrawingCanvas->GetRenderTransform().Translation;
		const FVector2D Press(600, 300);
		App().MoveMouse(Press);
		EXPECT_FALSE(App().PressMouseButton(Button)) << Button.ToString() << ": the press goes on to the controller's input";
		App().MoveMouse(FVector2D(620, 310));
		// The press alone does not prove a pan; it is checked only once the pointer has moved with
		// the button held.
		ASSERT_TRUE(Canvas()->IsPanning()) << Button.ToString();
		EXPECT_EQ(Canvas()->Cursor, EMouseCursor::GrabHand);
		const FVector2D PositionAtStart = Canvas()->MousePositionOnCanvas;
		App().MoveMouse(FVector2D(700, 280));
		App().MoveMouse(FVector2D(650, 340));
		EXPECT_EQ(Canvas()->MousePositionOnCanvas, PositionAtStart) << "a pan leaves the plan position alone";
		App().ReleaseMouseButton(Button);
		EXPECT_FALSE(Canvas()->IsPanning()) << Button.ToString();
		EXPECT_EQ(Canvas()->Cursor, EMouseCursor::Default);

		// Movement counts from the press, not from the move that started the pan: (650, 340) -
		// (600, 300) = (50, 40). Counting from (620, 310) would give (30, 30). The detour through
		// (700, 280) must cancel out.
		EXPECT_EQ(Canvas()->DrawingCanvas->GetRenderTransform().Translation, StartTranslation + FVector2D(50, 40)) << Button.ToString();
		ASSERT_FALSE(Listener->Log.IsEmpty());
		const FVector2D Pan = Canvas()->GetPan();
		EXPECT_EQ(Listener->Log.Last(), FString::Printf(TEXT("A:Pan(%.4f,%.4f)"), Pan.X, Pan.Y));
		// The next pass makes its own listener, so this one is unbound rather than left on the
		// delegate.
		Canvas()->OnPanChanged.RemoveAll(Listener);
	}
}

TEST_F(FDrawingFieldTest, PanUnderZoomMovesByScreenPixelsAndReportsPlanUnits)
{
	App().MoveMouse(ScreenFromCentre(FVector2D(0, 0)));
	for (int32 Step = 0; Step < StepsToMaxZoom; ++Step)
	{
		App().ScrollWheel(1.0f);
	}
	ASSERT_EQ(Canvas()->GetZoom(), FVector2D(10, 10));
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->OnPanChanged.AddDynamic(Listener, &UDrawingTestListener::HandlePan);
	// Clears any shift from the zoom steps, so the final translation equals the drag alone.
	Canvas()->DrawingCanvas->SetRenderTranslation(FVector2D(0, 0));
	App().MoveMouse(FVector2D(400, 400));
	App().PressMouseButton(EKeys::RightMouseButton);
	App().MoveMouse(FVector2D(500, 380));
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	EXPECT_EQ(Canvas()->DrawingCanvas->GetRenderTransform().Translation, FVector2D(100, -20));
	ASSERT_FALSE(Listener->Log.IsEmpty());
	// The drag covers (100, -20) pixels, which at zoom 10 is reported as (10, -2) plan units. The
	// translation itself stays in pixels.
	EXPECT_EQ(Listener->Log.Last(), TEXT("A:Pan(10.0000,-2.0000)"));
}

TEST_F(FDrawingFieldTest, RightClickBroadcastsCancelThenEndsTheTool)
{
	UGUITool* Rectangle = MakeToolButton(EDrawingTools::RectangleDrawing, 0);
	ASSERT_NE(Rectangle, nullptr);
	TickFrame();
	Click(ButtonCentre(0), EKeys::LeftMouseButton);
	ASSERT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::RectangleDrawing);
	ASSERT_TRUE(Rectangle->IsWidgetSelected());
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, Rectangle);
	// Selecting the tool binds the canvas's own handler to its click list; the check after the
	// right click makes sure that ending the tool takes this binding away again.
	EXPECT_TRUE(Canvas()->ClickList.Contains(Canvas(), TEXT("StartRectangleWallDrawing")));

	UDrawingTestListener* Gesture = MakeListener(TEXT("Gesture"));
	UDrawingTestListener* Watcher = MakeListener(TEXT("Watcher"));
	Canvas()->CancelList.AddDynamic(Gesture, &UDrawingTestListener::HandleCancelOnce);
	Canvas()->CancelList.AddDynamic(Watcher, &UDrawingTestListener::HandleCancel);
	Canvas()->OnDrawingToolChanged.AddDynamic(Watcher, &UDrawingTestListener::HandleToolChanged);

	Click(FVector2D(700, 500), EKeys::RightMouseButton);
	// The right click's own cancel, then the tool switch's; the gesture's handler went away on its first call.
	const TArray<FString> Expected = {TEXT("Watcher:Cancel"), TEXT("Watcher:Cancel"), TEXT("Watcher:Tool(0)")};
	EXPECT_EQ(Watcher->Log, Expected);
	EXPECT_EQ(Gesture->Log, TArray<FString>({TEXT("Gesture:CancelOnce")}));
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
	EXPECT_EQ(Canvas()->CurrentlySelectedTool, nullptr);
	EXPECT_FALSE(Rectangle->IsWidgetSelected());
	EXPECT_FALSE(Canvas()->ClickList.Contains(Canvas(), TEXT("StartRectangleWallDrawing")));
	EXPECT_FALSE(Canvas()->IsPanning()) << "a click without movement is no pan";
}

TEST_F(FDrawingFieldTest, LeftClickReachesTheClickListOnlyWithBindings)
{
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	App().MoveMouse(ScreenFromCentre(FVector2D(5, 5)));
	Click(ScreenFromCentre(FVector2D(5, 5)), EKeys::LeftMouseButton);
	EXPECT_TRUE(Listener->Log.IsEmpty());

	Canvas()->ClickList.AddDynamic(Listener, &UDrawingTestListener::HandleClick);
	Canvas()->ClickList.AddDynamic(Listener, &UDrawingTestListener::HandleClick);
	// One click must call the doubly bound handler twice, and must also leave the pointer's plan
	// position at the clicked point.
	Click(ScreenFromCentre(FVector2D(-40, 12)), EKeys::LeftMouseButton);
	EXPECT_EQ(Listener->Log, TArray<FString>({TEXT("A:Click"), TEXT("A:Click")})) << "bindings are appended without a duplicate check";
	EXPECT_EQ(Canvas()->MousePositionOnCanvas, FVector2D(-40, 12));
}

TEST_F(FDrawingFieldTest, HandlersMayUnbindThemselvesAndOthersDuringABroadcast)
{
	UDrawingTestListener* First = MakeListener(TEXT("First"));
	UDrawingTestListener* Second = MakeListener(TEXT("Second"));
	First->Other = Second;
	Canvas()->CancelList.AddDynamic(First, &UDrawingTestListener::HandleCancelAndUnbindOther);
	Canvas()->CancelList.AddDynamic(Second, &UDrawingTestListener::HandleCancel);
	// Second holds two bindings, so that unbinding it has to remove both of them and not just the
	// first match.
	Canvas()->CancelList.AddDynamic(Second, &UDrawingTestListener::HandleCancelOnce);

	Canvas()->CancelList.Broadcast();
	// A binding removed during the broadcast is not called any more, and one added during it waits for the next.
	EXPECT_EQ(First->Log, TArray<FString>({TEXT("First:CancelAndUnbind")}));
	EXPECT_TRUE(Second->Log.IsEmpty());

	First->Log.Reset();
	Second->Log.Reset();
	Canvas()->CancelList.Broadcast();
	EXPECT_EQ(First->Log, TArray<FString>({TEXT("First:Click")})) << "only the binding added during the first broadcast is left";
	EXPECT_TRUE(Second->Log.IsEmpty());

	// A listener collected while bound is skipped.
	UDrawingTestListener* Gone = NewObject<UDrawingTestListener>();
	Canvas()->CancelList.AddDynamic(Gone, &UDrawingTestListener::HandleCancel);
	// Marking the object lets the collection below reclaim it although its binding is still in the
	// list. Gone must not be dereferenced after that, so only First's log is read.
	Gone->MarkAsGarbage();
	CollectGarbage(RF_NoFlags);
	First->Log.Reset();
	Canvas()->CancelList.Broadcast();
	EXPECT_EQ(First->Log, TArray<FString>({TEXT("First:Click")}));
}

TEST_F(FDrawingFieldTest, APlanWidgetsOwnDragFeedsTheMoveList)
{
	UDrawingTestDragSource* Source = CreateWidget<UDrawingTestDragSource>(Player(), UDrawingTestDragSource::StaticClass());
	ASSERT_NE(Source, nullptr);
	Keep.Emplace(Source);
	Source->SetVisibility(ESlateVisibility::Visible);
	Source->SetAnchorsInViewport(FAnchors(0, 0, 0, 0));
	Source->SetDesiredSizeInViewport(FVector2D(40, 40));
	// The source covers 20 to 60 on both axes and sits above the canvas, at Z order 10 against 0.
	// The press at (40, 40) therefore hits it, and the move to (80, 80) leaves it with the button
	// held.
	Source->SetPositionInViewport(FVector2D(20, 20));
	Source->AddToViewport(10);
	TickFrame();
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->PointerMoveList.AddDynamic(Listener, &UDrawingTestListener::HandleMove);

	App().MoveMouse(FVector2D(40, 40));
	App().PressMouseButton(EKeys::LeftMouseButton);
	App().MoveMouse(FVector2D(80, 80));
	App().MoveMouse(ScreenFromCentre(FVector2D(30, -20)));
	App().MoveMouse(ScreenFromCentre(FVector2D(31, -25)));
	EXPECT_FALSE(Canvas()->IsPanning()) << "another widget's drag is no pan";
	// Last() needs a non-empty array, so the test stops here if the drag's moves did not reach the
	// list.
	ASSERT_GE(Listener->Moves.Num(), 2);
	EXPECT_EQ(Listener->Moves.Last(), FVector2D(31, -25));
	EXPECT_EQ(Canvas()->MousePositionOnCanvas, FVector2D(31, -25));
	EXPECT_EQ(Canvas()->GetPreviousMousePosition(), FVector2D(30, -20));

	App().MoveMouse(ScreenFromCentre(FVector2D(-12, 7)));
	EXPECT_EQ(Listener->Moves.Last(), FVector2D(-12, 7));
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	// A drop that no widget handles is cancelled by Slate, so a single cancel on the source shows
	// that the canvas left it unhandled.
	EXPECT_EQ(Source->Cancels, 1) << "the canvas does not take the drop itself";
	EXPECT_EQ(Canvas()->DrawingCanvas->GetRenderTransform().Translation, FVector2D(0, 0));
}

TEST_F(FDrawingFieldTest, ACanvasWithoutItsPanelIgnoresEverything)
{
	CanvasWidget->RemoveFromParent();
	CanvasWidget.Reset(CreateWidget<UGUIDrawingField>(Player(), UGUIDrawingField::StaticClass()));
	ASSERT_NE(Canvas(), nullptr);
	ASSERT_EQ(Canvas()->DrawingCanvas, nullptr);
	// A user widget is not hit-testable itself by default, and here no panel is there to catch the
	// pointer, so the canvas must be made visible to receive input.
	Canvas()->SetVisibility(ESlateVisibility::Visible);
	Canvas()->AddToViewport(0);
	TickFrame();
	UDrawingTestListener* Listener = MakeListener(TEXT("A"));
	Canvas()->OnZoomChanged.AddDynamic(Listener, &UDrawingTestListener::HandleZoom);
	Canvas()->OnPanChanged.AddDynamic(Listener, &UDrawingTestListener::HandlePan);

	App().MoveMouse(ScreenFromCentre(FVector2D(3, 4)));
	// The pointer position is still tracked without the panel, as if zoom were 1 and pan zero.
	// Only zooming and panning have no effect.
	EXPECT_EQ(Canvas()->MousePositionOnCanvas, FVector2D(3, 4));
	App().ScrollWheel(1.0f);
	App().PressMouseButton(EKeys::RightMouseButton);
	App().MoveMouse(ScreenFromCentre(FVector2D(60, 40)));
	App().MoveMouse(ScreenFromCentre(FVector2D(90, 40)));
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	EXPECT_TRUE(Listener->Log.IsEmpty());
	EXPECT_EQ(Canvas()->GetZoom(), FVector2D(1, 1));
	EXPECT_EQ(Canvas()->AddWidgetToCanvas(CreateWidget<UUserWidget>(Player(), UUserWidget::StaticClass())), nullptr);
	// These two calls have no result to compare; they must simply get through without the panel
	// and leave the mode at None.
	Canvas()->HideGuideLines();
	Canvas()->SetPlanViewActive(false);
	EXPECT_EQ(Canvas()->GetCurrentMode(), EDrawingTools::None);
}
