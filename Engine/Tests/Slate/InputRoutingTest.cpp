/*
 * Drives simulated mouse, key and clock input into small widget trees and checks which widget
 * receives each event and in what order. Leaves and a logging border append to a shared log, so
 * most routing rules are checked as an exact sequence of names, and counters cover moves, captures
 * and drags. Points are in screen space, and a window made without an explicit position has its
 * content at (100, 50). Widget changes affect hit testing at once, but destroying a window,
 * refreshing hover without a move and opening a tooltip wait for a tick.
 */
#include "SlateTestHelpers.h"

#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SOverlay.h"

using FSlateInputTest = FSlateTestBase;

namespace
{
// A border that logs its own presses and handles them when told.
class SLoggingBorder : public SBorder
{
public:
	// Not owned. It has to point to a live array before a press can bubble here, because
	// OnMouseButtonDown uses it unconditionally.
	TArray<FString>* Log = nullptr;
	bool bHandle = false;
	bool bHandlePreview = false;
	virtual FReply OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		// Writes nothing to the log, so a press taken in preview shows up only as the absence of
		// the Down entries.
		return bHandlePreview ? FReply::Handled() : FReply::Unhandled();
	}
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		Log->Add(TEXT("Border.Down"));
		return bHandle ? FReply::Handled() : FReply::Unhandled();
	}
};

// Counts how a drag ends. OnDrop runs for refused drops too, and its flag decides the counter:
// true adds to DropCount, false to CancelCount, so one call can never count as both.
class FTestDragOperation : public FDragDropOperation
{
public:
	DRAG_DROP_OPERATOR_TYPE(FTestDragOperation, FDragDropOperation)
	int32 DropCount = 0;
	int32 CancelCount = 0;
	int32 DraggedCount = 0;
	virtual void OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent) override { bDropWasHandled ? ++DropCount : ++CancelCount; }
	virtual void OnDragged(const FDragDropEvent& DragDropEvent) override { ++DraggedCount; }
};
} // namespace

TEST_F(FSlateInputTest, HitTestingRespectsVisibilityAndOrder)
{
	TSharedPtr<STestLeaf> Below;
	TSharedPtr<STestLeaf> Above;
	TSharedPtr<SBox> Holder;
	// Both slots fill the window and the later one lies on top, so every step below probes the
	// same point and only visibility changes the answer.
	MakeWindow(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Below, STestLeaf)] + SOverlay::Slot()[SAssignNew(Holder, SBox)[SAssignNew(Above, STestLeaf)]]);
	const FVector2D Point(200, 200);
	EXPECT_EQ(App().GetTopmostWidgetAt(Point).Get(), Above.Get());

	// The hit falls to Holder rather than Below, since the box itself can still be hit and covers
	// the same area.
	Above->SetVisibility(EVisibility::HitTestInvisible);
	EXPECT_EQ(App().GetTopmostWidgetAt(Point).Get(), Holder.Get());
	// Takes only the box out of hit testing; its child can still be found.
	Holder->SetVisibility(EVisibility::SelfHitTestInvisible);
	Above->SetVisibility(EVisibility::Visible);
	EXPECT_EQ(App().GetTopmostWidgetAt(Point).Get(), Above.Get());
	// Neither Holder nor its child can be hit now, so the lower slot is reached.
	Above->SetVisibility(EVisibility::Hidden);
	EXPECT_EQ(App().GetTopmostWidgetAt(Point).Get(), Below.Get());
	// Unlike SelfHitTestInvisible, this covers the whole subtree, so making Above visible again
	// does not bring it back.
	Holder->SetVisibility(EVisibility::HitTestInvisible);
	Above->SetVisibility(EVisibility::Visible);
	EXPECT_EQ(App().GetTopmostWidgetAt(Point).Get(), Below.Get());
	// Outside every window.
	EXPECT_FALSE(App().GetTopmostWidgetAt(FVector2D(10, 10)).IsValid());
}

TEST_F(FSlateInputTest, LaterWindowsAreOnTop)
{
	TSharedPtr<STestLeaf> First;
	TSharedPtr<STestLeaf> Second;
	MakeWindow(SAssignNew(First, STestLeaf));
	// Covers (150, 60) to (200, 110), inside the first window's area. The probe at (160, 70) hits
	// both windows and the one at (300, 70) only the first.
	TSharedRef<SWindow> Popup = MakeWindow(SAssignNew(Second, STestLeaf), FVector2D(150, 60), FVector2D(50, 50));
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(160, 70)).Get(), Second.Get());
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(300, 70)).Get(), First.Get());
	Popup->RequestDestroyWindow();
	// The request only marks the window for removal; it stays in the list until the tick.
	EXPECT_EQ(App().GetTopLevelWindows().Num(), 2);
	App().Tick();
	EXPECT_EQ(App().GetTopLevelWindows().Num(), 1);
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(160, 70)).Get(), First.Get());
}

TEST_F(FSlateInputTest, RotatedAndZoomedChildGetsTheClickInItsOwnSpace)
{
	TSharedPtr<STestLeaf> Target;
	// A 100 x 20 bar at canvas (100, 100), turned 90 degrees about its centre, inside a canvas zoomed 2x about its own centre.
	TSharedPtr<SCanvas> Canvas;
	MakeWindow(SAssignNew(Canvas, SCanvas).RenderTransform(FSlateRenderTransform(2.0f)).RenderTransformPivot(FVector2D(0.5, 0.5)) + SCanvas::Slot().Position(FVector2D(100, 100)).Size(FVector2D(100, 20))[SAssignNew(Target, STestLeaf).RenderTransform(FSlateRenderTransform::MakeRotation(90.0f)).RenderTransformPivot(FVector2D(0.5, 0.5))]);
	Target->bHandleDown = true;

	// Bar centre in canvas space (150, 110); the zoom about the canvas centre (200, 150) maps it to (100, 70), plus the window.
	const FVector2D Centre(200, 120);
	// The zoom gives (200, 150) + 2 * (150 - 200, 110 - 150) = (100, 70), and the window's (100,
	// 50) makes it (200, 120). Turning the bar about its own centre leaves that point in place.
	EXPECT_EQ(App().GetTopmostWidgetAt(Centre).Get(), Target.Get());
	App().ClickMouse(Centre);
	ASSERT_EQ(Target->LocalDownPositions.Num(), 1);
	// The centre of a 100 x 20 widget in its own space, with neither the zoom nor the rotation
	// left in it.
	EXPECT_NEAR(Target->LocalDownPositions[0].X, 50, 1e-6);
	EXPECT_NEAR(Target->LocalDownPositions[0].Y, 10, 1e-6);

	// Along the bar's length now runs down the screen: 40 local units along X are 80 pixels down.
	App().ClickMouse(Centre + FVector2D(0, 80));
	ASSERT_EQ(Target->LocalDownPositions.Num(), 2);
	// 80 pixels divided by the 2x zoom are 40 local units, added to the centre's 50. Y stays at 10
	// because the rotation turned the screen's vertical into the bar's X.
	EXPECT_NEAR(Target->LocalDownPositions[1].X, 90, 1e-6);
	EXPECT_NEAR(Target->LocalDownPositions[1].Y, 10, 1e-6);
	// Where the unrotated bar would be there is nothing now.
	EXPECT_NE(App().GetTopmostWidgetAt(Centre + FVector2D(80, 0)).Get(), Target.Get());
}

TEST_F(FSlateInputTest, PressesBubbleUntilHandled)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Leaf;
	TSharedRef<SLoggingBorder> Border = MakeShared<SLoggingBorder>();
	// Created directly instead of through SNew, so both construction steps are made by hand, the
	// common widget arguments before the border's own. Both logs are attached before any input
	// arrives.
	Border->SWidgetConstruct(SBorder::FArguments());
	Border->Construct(SBorder::FArguments()[SAssignNew(Leaf, STestLeaf).Name(TEXT("Leaf"))]);
	Border->Log = &Log;
	Leaf->Log = &Log;
	MakeWindow(Border);

	App().ClickMouse(FVector2D(200, 200));
	// The leaf leaves the press unhandled, so it goes on to the border. The release reaches the
	// leaf without any capture.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Leaf.Enter"), TEXT("Leaf.Down"), TEXT("Border.Down"), TEXT("Leaf.Up")}));

	Log.Reset();
	Leaf->bHandleDown = true;
	App().ClickMouse(FVector2D(200, 200));
	// Handling the press stops it at the leaf. There is no second Enter because the pointer has
	// not left since the first click.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Leaf.Down"), TEXT("Leaf.Up")}));

	// A parent that takes the press in preview keeps it from the child.
	Log.Reset();
	Border->bHandlePreview = true;
	App().ClickMouse(FVector2D(200, 200));
	// Only the press was taken in preview; the release is routed on its own and still reaches the
	// leaf.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Leaf.Up")}));
	Border->bHandlePreview = false;

	// A disabled widget sees nothing; its enabled parent still does.
	Log.Reset();
	Leaf->SetEnabled(false);
	App().ClickMouse(FVector2D(200, 200));
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Border.Down")}));
}

TEST_F(FSlateInputTest, AnUnhandledPressMayStillWatchForADragWhileItBubblesOn)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Leaf;
	TSharedRef<SLoggingBorder> Border = MakeShared<SLoggingBorder>();
	Border->SWidgetConstruct(SBorder::FArguments());
	Border->Construct(SBorder::FArguments()[SAssignNew(Leaf, STestLeaf).Name(TEXT("Leaf"))]);
	Border->Log = &Log;
	Leaf->Log = &Log;
	// These flags make the leaf ask for drag detection while leaving the press unhandled, so the
	// request has to survive the reply that lets the press bubble on.
	Leaf->bDetectDragOnDown = true;
	Leaf->bDetectDragUnhandled = true;
	Leaf->DragButton = EKeys::MiddleMouseButton;
	MakeWindow(Border);

	App().MoveMouse(FVector2D(200, 200));
	EXPECT_FALSE(App().PressMouseButton(EKeys::MiddleMouseButton)) << "nobody took the press, so whoever is beneath the interface gets it";
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Leaf.Enter"), TEXT("Leaf.Down"), TEXT("Border.Down")}));
	EXPECT_TRUE(App().IsDragDetectionPending());
	// 30 pixels from the press, far enough to count as a drag even though no widget handled the
	// press.
	App().MoveMouse(FVector2D(230, 200));
	EXPECT_EQ(Leaf->DragDetectedCount, 1);
	App().ReleaseMouseButton(EKeys::MiddleMouseButton);

	// A press of another button than the one watched starts nothing.
	App().PressMouseButton(EKeys::LeftMouseButton);
	// 50 pixels would be enough for a drag, but the leaf watches the middle button and the left
	// one is down.
	App().MoveMouse(FVector2D(280, 200));
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	EXPECT_EQ(Leaf->DragDetectedCount, 1);
}

TEST_F(FSlateInputTest, HoverEnterAndLeaveOrderAcrossNestedWidgets)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Left;
	TSharedPtr<STestLeaf> Right;
	// On screen, Left spans x from 100 to 200 and Right from 200 to 300, so the two moves below go
	// straight from one into the other.
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 100))[SAssignNew(Left, STestLeaf).Name(TEXT("Left"))] + SCanvas::Slot().Position(FVector2D(100, 0)).Size(FVector2D(100, 100))[SAssignNew(Right, STestLeaf).Name(TEXT("Right"))]);
	Left->Log = &Log;
	Right->Log = &Log;

	App().MoveMouse(FVector2D(150, 100));
	EXPECT_TRUE(Left->IsHovered());
	EXPECT_TRUE(Left->IsDirectlyHovered());
	App().MoveMouse(FVector2D(250, 100));
	EXPECT_FALSE(Left->IsHovered());
	EXPECT_TRUE(Right->IsHovered());
	// Hover covers the whole path from the hit widget up to the window, not just the widget on
	// top.
	EXPECT_TRUE(Window->IsHovered());
	// The old widget is left before the new one is entered, so the two are never reported as
	// hovered together.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Left.Enter"), TEXT("Left.Leave"), TEXT("Right.Enter")}));
}

TEST_F(FSlateInputTest, CaptureKeepsDeliveringMovesOutsideTheWidget)
{
	TSharedPtr<STestLeaf> Small;
	TSharedPtr<STestLeaf> Other;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(20, 20))[SAssignNew(Small, STestLeaf)] + SCanvas::Slot().Position(FVector2D(100, 100)).Size(FVector2D(50, 50))[SAssignNew(Other, STestLeaf)]);
	Small->bCaptureOnDown = true;

	App().MoveMouse(FVector2D(110, 60));
	App().PressMouseButton();
	EXPECT_TRUE(Small->HasMouseCapture());
	// The approach to the widget may count as a move too, so the captured moves are measured as a
	// difference.
	const int32 MovesBefore = Small->MoveCount;
	// This point lies over Other, which spans (200, 150) to (250, 200); without the capture Other
	// would get the move. The next point lies over neither leaf.
	App().MoveMouse(FVector2D(220, 170));
	App().MoveMouse(FVector2D(400, 300));
	EXPECT_EQ(Small->MoveCount, MovesBefore + 2);
	EXPECT_EQ(Other->MoveCount, 0);
	EXPECT_TRUE(Small->IsHovered());
	EXPECT_FALSE(Other->IsHovered());

	App().ReleaseMouseButton();
	EXPECT_FALSE(Small->HasMouseCapture());
	// An ordinary release also counts as losing the capture, so code in a lost-capture handler
	// runs at the end of a normal drag too.
	EXPECT_EQ(Small->CaptureLostCount, 1);
	App().MoveMouse(FVector2D(225, 175));
	EXPECT_EQ(Other->MoveCount, 1);
}

TEST_F(FSlateInputTest, DragStartsPastTheThresholdOnAnyButtonAndEndsInDropOrCancel)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Source;
	TSharedPtr<STestLeaf> Target;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 100))[SAssignNew(Source, STestLeaf).Name(TEXT("Source"))] + SCanvas::Slot().Position(FVector2D(200, 0)).Size(FVector2D(100, 100))[SAssignNew(Target, STestLeaf).Name(TEXT("Target"))]);
	Source->bDetectDragOnDown = true;
	Source->DragButton = EKeys::RightMouseButton;
	// Only the target logs, so the list below shows just what the widget under the drag sees.
	Target->Log = &Log;

	TSharedRef<FTestDragOperation> Operation = MakeShared<FTestDragOperation>();
	Source->OperationToStart = Operation;

	App().MoveMouse(FVector2D(150, 100));
	App().PressMouseButton(EKeys::RightMouseButton);
	// About 4.2 pixels from the press: still pending, not yet a drag. The next move is 10 pixels
	// from the press and starts it.
	App().MoveMouse(FVector2D(153, 103));
	EXPECT_EQ(Source->DragDetectedCount, 0);
	EXPECT_TRUE(App().IsDragDetectionPending());
	App().MoveMouse(FVector2D(160, 100));
	EXPECT_EQ(Source->DragDetectedCount, 1);
	// Has to hold before going on, since the next line dereferences the drag's content.
	ASSERT_TRUE(App().IsDragDropping());
	EXPECT_TRUE(App().GetDragDroppingContent()->IsOfType<FTestDragOperation>());

	App().MoveMouse(FVector2D(350, 100));
	EXPECT_GE(Operation->DraggedCount, 1);
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	// After the drop the pointer hovers the target again in the ordinary way.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Target.DragEnter"), TEXT("Target.Drop"), TEXT("Target.DragLeave"), TEXT("Target.Enter")}));
	// Target has not been told to take drops yet, so the operation ends with an unhandled OnDrop,
	// which counts as a cancel.
	EXPECT_EQ(Operation->DropCount, 0);
	EXPECT_EQ(Operation->CancelCount, 1);
	EXPECT_FALSE(App().IsDragDropping());

	// The same drag onto a widget that takes it is a drop, never also a cancel.
	TSharedRef<FTestDragOperation> Second = MakeShared<FTestDragOperation>();
	// A fresh operation starts with its counters at zero, so the first drag's cancel cannot hide
	// in the result.
	Source->OperationToStart = Second;
	Target->bHandleDrop = true;
	App().MoveMouse(FVector2D(150, 100));
	App().PressMouseButton(EKeys::RightMouseButton);
	// A single move both passes the threshold and arrives over the target.
	App().MoveMouse(FVector2D(350, 100));
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	EXPECT_EQ(Second->DropCount, 1);
	EXPECT_EQ(Second->CancelCount, 0);

	// Releasing before the threshold is no drag at all.
	App().MoveMouse(FVector2D(150, 100));
	App().PressMouseButton(EKeys::RightMouseButton);
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	App().MoveMouse(FVector2D(180, 100));
	// Still the two earlier drags. The 30-pixel move would have made a third if the release had
	// not ended the watch.
	EXPECT_EQ(Source->DragDetectedCount, 2);
	EXPECT_FALSE(App().IsDragDropping());
}

TEST_F(FSlateInputTest, KeysGoToTheFocusedWidgetAndBubble)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Inner;
	TSharedPtr<STestLeaf> Other;
	MakeWindow(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Other, STestLeaf).Name(TEXT("Other"))] + SOverlay::Slot().HAlign(HAlign_Left)[SAssignNew(Inner, STestLeaf).Name(TEXT("Inner"))]);
	Inner->Log = &Log;
	Other->Log = &Log;
	Inner->bFocusable = true;
	// Other was never made focusable, so the request is refused and reports it.
	EXPECT_FALSE(App().SetKeyboardFocus(Other));
	EXPECT_TRUE(App().SetKeyboardFocus(Inner));
	EXPECT_TRUE(Inner->HasKeyboardFocus());
	EXPECT_TRUE(Window->HasFocusedDescendants());
	// Inner does receive the key, as the log shows; false means that neither it nor a parent
	// handled it.
	EXPECT_FALSE(App().TypeKey(EKeys::Escape));
	Inner->bHandleKeys = true;
	EXPECT_TRUE(App().TypeKey(EKeys::Enter));
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Inner.Key:Escape"), TEXT("Inner.Key:Enter")}));
	App().ClearKeyboardFocus();
	// With no focused widget there is nobody to handle the key, although Inner would still accept
	// it.
	EXPECT_FALSE(App().TypeKey(EKeys::A));
}

TEST_F(FSlateInputTest, DoubleClickWithinTheTimeAndUnhandledFallsBackToPress)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Leaf;
	MakeWindow(SAssignNew(Leaf, STestLeaf).Name(TEXT("Leaf")));
	Leaf->Log = &Log;
	App().MoveMouse(FVector2D(200, 200));
	// Drops the Enter caused by the first move, leaving only button events to compare.
	Log.Reset();
	App().ClickMouse(FVector2D(200, 200));
	// The second press follows 0.2 seconds after the first and is close enough for a double click;
	// the third comes a full second later and is a plain press either way.
	FProcessClock::AdvanceSeconds(0.2);
	App().ClickMouse(FVector2D(200, 200));
	FProcessClock::AdvanceSeconds(1.0);
	App().ClickMouse(FVector2D(200, 200));
	// The double click is not handled, so each press arrives as a press.
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Leaf.Down"), TEXT("Leaf.Up"), TEXT("Leaf.Down"), TEXT("Leaf.Up"), TEXT("Leaf.Down"), TEXT("Leaf.Up")}));
}

TEST_F(FSlateInputTest, WindowDragsFromAnywhereAndCursorFollowsTheWidget)
{
	// Being autosized, the window takes the box's 120 x 80 on the tick and gives up its ClientSize
	// of 100 x 100.
	TSharedRef<SWindow> Dragged = SNew(SWindow).CreateTitleBar(false).bDragAnywhere(true).ScreenPosition(FVector2D(10, 10)).ClientSize(FVector2D(100, 100)).SizingRule(ESizingRule::Autosized)[SNew(SBox).WidthOverride(120.0f).HeightOverride(80.0f)];
	App().AddWindow(Dragged);
	App().Tick();
	EXPECT_EQ(Dragged->GetSizeInScreen(), FVector2D(120, 80));
	App().MoveMouse(FVector2D(20, 20));
	App().PressMouseButton();
	App().MoveMouse(FVector2D(70, 45));
	App().ReleaseMouseButton();
	// The window moves by as much as the pointer: (10, 10) plus (70 - 20, 45 - 20) is (60, 35).
	EXPECT_EQ(Dragged->GetPositionInScreen(), FVector2D(60, 35));

	TSharedPtr<STestLeaf> Leaf;
	MakeWindow(SAssignNew(Leaf, STestLeaf).Cursor(EMouseCursor::Hand), FVector2D(300, 300), FVector2D(50, 50));
	App().MoveMouse(FVector2D(310, 310));
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::Hand);
	// Back over the dragged window, which now starts at (60, 35) and names no cursor of its own.
	App().MoveMouse(FVector2D(70, 45));
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::Default);
}

TEST_F(FSlateInputTest, DescendantDrawnOutsideItsParentIsHitAndKeepsTheParentHovered)
{
	TArray<FString> Log;
	TSharedPtr<STestLeaf> Popup;
	TSharedPtr<SBox> Button;
	// The button covers (100, 50) to (150, 100), while the transform draws its child 100 pixels to
	// the right, from (200, 50) to (250, 100).
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(50, 50))[SAssignNew(Button, SBox)[SAssignNew(Popup, STestLeaf).Name(TEXT("Popup")).RenderTransform(FSlateRenderTransform(FVector2D(100, 0)))]]);
	Popup->Log = &Log;
	App().MoveMouse(FVector2D(220, 70));
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(220, 70)).Get(), Popup.Get());
	// The pointer is outside the button's own rectangle; the button is hovered because it is an
	// ancestor of the hit widget.
	EXPECT_TRUE(Button->IsHovered());
	EXPECT_TRUE(Popup->IsHovered());

	// A clipping parent hides it from the pointer.
	Button->SetClipping(EWidgetClipping::ClipToBounds);
	// Clipping changes the answer at once, without a tick. The stored hover state is only
	// refreshed in the tick that follows.
	EXPECT_NE(App().GetTopmostWidgetAt(FVector2D(220, 70)).Get(), Popup.Get());
	// Hover follows on the next frame without a pointer move.
	App().Tick();
	EXPECT_FALSE(Popup->IsHovered());
	EXPECT_EQ(Log, (TArray<FString>{TEXT("Popup.Enter"), TEXT("Popup.Leave")}));
}

TEST_F(FSlateInputTest, ToolTipOpensAfterTheDelayAndClosesOnLeaveOrPress)
{
	TSharedPtr<STestLeaf> WithTip;
	TSharedPtr<STestLeaf> Plain;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(50, 50))[SAssignNew(WithTip, STestLeaf).ToolTipText(FText::FromString(TEXT("Rotate")))] + SCanvas::Slot().Position(FVector2D(100, 0)).Size(FVector2D(50, 50))[SAssignNew(Plain, STestLeaf)]);
	App().MoveMouse(FVector2D(120, 70));
	App().Tick();
	EXPECT_FALSE(App().GetToolTipWindow().IsValid());
	// Tooltips run on the process clock and are opened by a tick, so the time has to be advanced
	// and then a tick run.
	FProcessClock::AdvanceSeconds(0.6);
	App().Tick();
	TSharedPtr<SWindow> Tip = App().GetToolTipWindow();
	ASSERT_TRUE(Tip.IsValid());
	// The tip opens (12, 16) away from the pointer at (120, 70).
	EXPECT_EQ(Tip->GetPositionInScreen(), FVector2D(132, 86));
	const TArray<const FSlateDrawElement*> Texts = App().GetDrawElements(Tip.ToSharedRef())->GetElementsOfType(EElementType::ET_Text);
	ASSERT_EQ(Texts.Num(), 1);
	EXPECT_EQ(Texts[0]->Text, FString(TEXT("Rotate")));
	// The tip never takes the pointer.
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(140, 95)).Get(), WithTip.Get());

	App().MoveMouse(FVector2D(220, 70));
	// Leaving closes the tip within the move itself, without a tick, and its window is gone from
	// the list as well.
	EXPECT_FALSE(App().GetToolTipWindow().IsValid());
	EXPECT_EQ(App().GetTopLevelWindows().Num(), 1);

	App().MoveMouse(FVector2D(120, 70));
	FProcessClock::AdvanceSeconds(1.0);
	App().Tick();
	ASSERT_TRUE(App().GetToolTipWindow().IsValid());
	// The pointer is still over the widget, so here it is the press alone that closes the tip.
	App().PressMouseButton();
	EXPECT_FALSE(App().GetToolTipWindow().IsValid());
	App().ReleaseMouseButton();
}
