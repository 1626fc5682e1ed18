/*
 * Presses and drags on a resize box with a simulated pointer and checks its size, its place and
 * the zone that was grabbed. Build makes a fresh host for each scenario and stores the box, its
 * slot and its image in the fixture, where the test bodies read them. A drag changes the stored
 * size and slot position right away, but screen rectangles follow only after a tick. Most numbers
 * start from the default box, 400 x 300 at (100, 100).
 */
#include "WidgetsTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/Overlay.h"
#include "Components/OverlaySlot.h"
#include "GUI/Base/GUIResizeBox.h"
#include "GUI/Base/SGUIResizeBox.h"

/**
 * A resize box at (100, 100) in a canvas panel that fills the viewport. Its content is an overlay that lets the
 * pointer through, with a 40 x 40 image in the middle: the image is "content", the rest is the box's empty area.
 */
class FResizeBoxTest : public FWidgetsTest
{
protected:
	// Configure runs before the host joins the viewport, so its settings are there when the Slate
	// widget is built. Without a canvas the box is the root and the host itself is placed at (100,
	// 100). BoxSlot is then left as it was, so such a test must not read it.
	void Build(TFunctionRef<void(UGUIResizeBox&)> Configure, bool bInCanvas = true)
	{
		Host = MakeHost([this, &Configure, bInCanvas](UUserWidget& Owner) -> UWidget*
						{
							Box = Owner.WidgetTree->ConstructWidget<UGUIResizeBox>();
							Configure(*Box);
							UOverlay* Content = Owner.WidgetTree->ConstructWidget<UOverlay>();
							Content->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
							Image = Owner.WidgetTree->ConstructWidget<UImage>();
							Image->SetDesiredSizeOverride(FVector2D(40, 40));
							UOverlaySlot* ImageSlot = Content->AddChildToOverlay(Image);
							ImageSlot->SetHorizontalAlignment(HAlign_Center);
							ImageSlot->SetVerticalAlignment(VAlign_Center);
							Box->SetContent(Content);
							if (!bInCanvas)
							{
								return Box;
							}
							UCanvasPanel* Canvas = Owner.WidgetTree->ConstructWidget<UCanvasPanel>();
							BoxSlot = Canvas->AddChildToCanvas(Box);
							// The slot takes the box's desired size, so a resize shows on screen
							// without anyone setting the slot's size.
							BoxSlot->SetAutoSize(true);
							BoxSlot->SetPosition(FVector2D(100, 100));
							return Canvas; });
		if (!bInCanvas)
		{
			Host->SetPositionInViewport(FVector2D(100, 100), false);
		}
		Host->AddToViewport(0);
		TickFrame();
	}

	FVector2D TopLeft() const { return Box->GetCachedGeometry().GetAbsolutePosition(); }
	FVector2D Size() const { return Box->GetCachedGeometry().GetLocalSize(); }

	UUserWidget* Host = nullptr;
	UGUIResizeBox* Box = nullptr;
	UCanvasPanelSlot* BoxSlot = nullptr;
	UImage* Image = nullptr;
};

TEST_F(FResizeBoxTest, DefaultsResizeFromTheCornersOnlyAndConsumeOtherPresses)
{
	Build([](UGUIResizeBox&) {});
	ASSERT_EQ(RectOf(Box), FSlateRect(100, 100, 500, 400));
	TSharedPtr<SGUIResizeBox> Slate = Box->GetResizeBoxWidget();
	ASSERT_TRUE(Slate.IsValid());

	// A move with no press before it is nobody's business.
	EXPECT_FALSE(App().MoveMouse(FVector2D(300, 150)));

	struct FPress
	{
		FVector2D At;
		EResizeBoxZone Zone;
	};
	// The box spans (100, 100) to (500, 400). The first four points lie within 8 pixels of both
	// edges of a corner. (300, 103) and (103, 250) are just as near to one edge, but by default
	// edges do not resize, so they give None like the two inner points.
	const FPress Presses[] = {
		{FVector2D(104, 104), EResizeBoxZone::TopLeft},
		{FVector2D(492, 108), EResizeBoxZone::TopRight},
		{FVector2D(108, 392), EResizeBoxZone::BottomLeft},
		{FVector2D(496, 396), EResizeBoxZone::BottomRight},
		{FVector2D(300, 103), EResizeBoxZone::None},
		{FVector2D(103, 250), EResizeBoxZone::None},
		{FVector2D(200, 200), EResizeBoxZone::None},
		{FVector2D(300, 250), EResizeBoxZone::None},
	};
	for (const FPress& Press : Presses)
	{
		App().MoveMouse(Press.At);
		EXPECT_TRUE(App().PressMouseButton()) << "press at " << Press.At.X << ", " << Press.At.Y << " is answered";
		EXPECT_EQ(Slate->IsResizing(), Press.Zone != EResizeBoxZone::None) << Press.At.X << ", " << Press.At.Y;
		EXPECT_EQ(Slate->GetActiveZone(), Press.Zone) << Press.At.X << ", " << Press.At.Y;
		App().ReleaseMouseButton();
		EXPECT_FALSE(Slate->IsResizing());
	}
	// A corner shows its diagonal arrows.
	App().MoveMouse(FVector2D(104, 104));
	// The top-left corner shares this cursor with the bottom-right one, as both lie on the same
	// diagonal.
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::ResizeSouthEast);
}

TEST_F(FResizeBoxTest, TopLeftCornerDragClampsAtTheMinimumAndKeepsTheFarEdges)
{
	Build([](UGUIResizeBox&) {});
	App().MoveMouse(FVector2D(102, 102));
	App().PressMouseButton();
	// Moves 350 right and 10 down. The width would be 400 - 350 = 50 and is held at 100, so the
	// left edge stops at 500 - 100 = 400 and does not follow the pointer. The height becomes 300 -
	// 10 = 290 with the bottom still at 400.
	App().MoveMouse(FVector2D(452, 112));
	App().ReleaseMouseButton();
	EXPECT_FLOAT_EQ(Box->GetCurrentWidth(), 100.0f);
	EXPECT_FLOAT_EQ(Box->GetCurrentHeight(), 290.0f);
	EXPECT_EQ(BoxSlot->GetPosition(), FVector2D(400, 110));
	TickFrame();
	EXPECT_EQ(RectOf(Box), FSlateRect(400, 110, 500, 400));

	// The size is kept when the Slate widget is built again.
	Box->ReleaseSlateResources(true);
	Host->RemoveFromParent();
	Host->AddToViewport(0);
	TickFrame();
	EXPECT_EQ(Size(), FVector2D(100, 290));
}

TEST_F(FResizeBoxTest, WithResizingOffTheEmptyAreaMovesTheBoxButTheContentDoesNot)
{
	Build([](UGUIResizeBox& Box)
		  {
			  Box.bAllowResize = false;
			  Box.bAllowDrag = true; });
	// Where a corner was is now plain empty area.
	Drag(FVector2D(103, 103), FVector2D(133, 123));
	EXPECT_EQ(BoxSlot->GetPosition(), FVector2D(130, 120));
	EXPECT_FLOAT_EQ(Box->GetCurrentWidth(), 400.0f);
	// Also refreshes the image's rectangle for the next step. The old centre, (300, 250), would
	// now miss the image, which covers (310, 250) to (350, 290), and would hit empty area that
	// drags.
	TickFrame();
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::GrabHand);

	// The image in the middle is content: a press there moves nothing.
	const FVector2D Middle = RectOf(Image).GetCenter();
	Drag(Middle, Middle + FVector2D(50, 50));
	EXPECT_EQ(BoxSlot->GetPosition(), FVector2D(130, 120));
}

TEST_F(FResizeBoxTest, WithoutTheWidthOverrideHorizontalDragsChangeNothing)
{
	Build([](UGUIResizeBox& Box)
		  {
			  Box.bOverride_Width = false;
			  // Both side edges are switched on, so that only the missing width override can be
			  // what stops these drags.
			  Box.bAllowLeft = true;
			  Box.bAllowRight = true; });
	// The width follows the content: the 40-wide image.
	ASSERT_EQ(Size(), FVector2D(40, 300));
	// Each drag starts 2 pixels inside a side edge, at 140 and then at 100, and pulls 100 pixels
	// outwards. The second would miss its edge if the first had moved the box.
	Drag(FVector2D(138, 250), FVector2D(238, 250));
	Drag(FVector2D(102, 250), FVector2D(2, 250));
	TickFrame();
	EXPECT_EQ(RectOf(Box), FSlateRect(100, 100, 140, 400));
	EXPECT_EQ(BoxSlot->GetPosition(), FVector2D(100, 100));
}

TEST_F(FResizeBoxTest, MovesStopWithTheWholeBoxInsideItsCanvasOrTheViewport)
{
	for (const bool bInCanvas : {true, false})
	{
		Build([](UGUIResizeBox& Box)
			  { Box.bAllowDrag = true; },
			  bInCanvas);
		const TCHAR* Where = bInCanvas ? TEXT("in a canvas") : TEXT("in the viewport");
		// Aims far outside; the box stops at (1280 - 400, 720 - 300) = (880, 420).
		Drag(FVector2D(200, 150), FVector2D(2200, 2150));
		TickFrame();
		EXPECT_EQ(RectOf(Box), FSlateRect(880, 420, 1280, 720)) << TCHAR_TO_UTF8(Where);
		// The pointer was left far from the stopped box, so a new grab point is worked out from
		// where the box is now. An offset of (100, 50) stays clear of the image, which starts at
		// (180, 130) within the box.
		const FVector2D Inside = RectOf(Box).GetTopLeft() + FVector2D(100, 50);
		Drag(Inside, Inside - FVector2D(5000, 5000));
		TickFrame();
		EXPECT_EQ(RectOf(Box), FSlateRect(0, 0, 400, 300)) << TCHAR_TO_UTF8(Where);
		Host->RemoveFromParent();
	}
}
