/*
 * Drives draggable panels with a simulated pointer and checks where they end up on screen. Each
 * test builds a panel in code, puts the pointer in place before showing it, since the panel opens
 * there, and then ticks a frame, because positions are read from the geometry cached by the last
 * layout. Expected numbers rest on a 1280 x 720 viewport; the pointer moves in physical pixels,
 * while results are compared in layout units.
 */
#include "WidgetsTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/Border.h"
#include "Components/SizeBox.h"
#include "GUI/Base/GUIDraggableWidget.h"

/** A floating panel of a given size (a size box around a border, so the whole panel takes the pointer). */
class FDraggableWidgetTest : public FWidgetsTest
{
protected:
	UGUIDraggableWidget* MakePanel(FVector2D Size)
	{
		UGUIDraggableWidget* Panel = CreateWidget<UGUIDraggableWidget>(Player(), UGUIDraggableWidget::StaticClass());
		USizeBox* SizeBox = Panel->WidgetTree->ConstructWidget<USizeBox>();
		SizeBox->SetWidthOverride(Size.X);
		SizeBox->SetHeightOverride(Size.Y);
		SizeBox->SetContent(Panel->WidgetTree->ConstructWidget<UBorder>());
		// The Slate widget is built from the root, so this has to be set before the panel is
		// shown.
		Panel->WidgetTree->RootWidget = SizeBox;
		Keep1(Panel);
		return Panel;
	}

	/** The panel's top-left in layout units. */
	FVector2D LayoutTopLeft(const UUserWidget* Panel) const { return Panel->GetCachedGeometry().GetAbsolutePosition() / (double)DPIScale; }
};

TEST_F(FDraggableWidgetTest, ShownPanelsArePushedInsideTheViewport)
{
	struct FCase
	{
		const TCHAR* Name;
		FVector2D Size;
		FVector2D Pointer;
		FVector2D Offset;
		FVector2D Expected;
	};
	// Near the right and bottom, 1200 + 300 passes 1280 and 650 + 200 passes 720, so the corner
	// becomes (1280 - 300, 720 - 200). A 1500-wide panel cannot fit; its left edge wins, giving X
	// = 0 and not -220.
	const FCase Cases[] = {
		{TEXT("in the open"), FVector2D(300, 200), FVector2D(400, 300), FVector2D(10, 20), FVector2D(410, 320)},
		{TEXT("near the right and bottom"), FVector2D(300, 200), FVector2D(1200, 650), FVector2D(0, 0), FVector2D(980, 520)},
		{TEXT("near the left and top"), FVector2D(300, 200), FVector2D(10, 10), FVector2D(-50, -50), FVector2D(0, 0)},
		{TEXT("wider than the viewport"), FVector2D(1500, 200), FVector2D(600, 300), FVector2D(0, 0), FVector2D(0, 300)},
	};
	for (const FCase& Case : Cases)
	{
		UGUIDraggableWidget* Panel = MakePanel(Case.Size);
		App().MoveMouse(Case.Pointer);
		Panel->ShowAtMousePosition(Case.Offset, 20);
		ASSERT_TRUE(Panel->IsInViewport()) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Panel->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
		TickFrame();
		EXPECT_EQ(LayoutTopLeft(Panel), Case.Expected) << TCHAR_TO_UTF8(Case.Name);
		Panel->RemoveFromParent();
	}

	// Anchored and centred placements keep the same rule; the alignment point is what is placed.
	UGUIDraggableWidget* Panel = MakePanel(FVector2D(300, 200));
	Panel->SetAlignmentInViewport(FVector2D(0.5, 0.0));
	Panel->AddToViewport(20);
	TickFrame();
	// The anchor gives 1280 * 0.5 = 640 and the alignment takes off half the width: 640 - 150 =
	// 490.
	Panel->SetViewportPosition(FVector2D(0.5, 0.0), FVector2D(0, 64));
	TickFrame();
	EXPECT_EQ(LayoutTopLeft(Panel), FVector2D(490, 64));
	// Unclamped, the panel would span 1130 to 1430 across and start at 720 down, so both axes are
	// pushed back.
	Panel->SetViewportPosition(FVector2D(1.0, 1.0), FVector2D(0, 0));
	TickFrame();
	EXPECT_EQ(LayoutTopLeft(Panel), FVector2D(980, 520));
	Panel->CenterWindow();
	TickFrame();
	EXPECT_EQ(LayoutTopLeft(Panel), FVector2D(490, 260));
}

TEST_F(FDraggableWidgetTest, DraggingAtDPIOneAndAHalfKeepsTheGrabPointUnderThePointer)
{
	DPIScale = 1.5f;
	TickFrame();
	ASSERT_FLOAT_EQ(UWidgetLayoutLibrary::GetViewportScale(Player()), 1.5f);
	UGUIDraggableWidget* Panel = MakePanel(FVector2D(300, 200));
	App().MoveMouse(FVector2D(150, 150));
	Panel->ShowAtMousePosition(FVector2D::ZeroVector, 20);
	TickFrame();
	ASSERT_EQ(LayoutTopLeft(Panel), FVector2D(100, 100));

	// 300 physical pixels right of the panel's left edge.
	App().MoveMouse(FVector2D(450, 180));
	App().PressMouseButton();
	App().MoveMouse(FVector2D(470, 190));
	ASSERT_TRUE(App().IsDragDropping());
	// Counted in physical pixels from the press at (450, 180), not from where the drag was
	// detected: 450 - 150 and 180 - 150.
	EXPECT_EQ(Panel->GetDragOffset(), FVector2D(300, 30));
	App().MoveMouse(FVector2D(900, 450));
	TickFrame();
	// In layout units the grab point is (300 / 1.5, 30 / 1.5) = (200, 20). The panel's bottom
	// lands at 280 + 200 = 480, exactly 720 / 1.5, so clamping does not disturb this check.
	EXPECT_NEAR(900 / 1.5 - LayoutTopLeft(Panel).X, 200.0, 1e-3);
	EXPECT_NEAR(450 / 1.5 - LayoutTopLeft(Panel).Y, 20.0, 1e-3);
	// Dragged far out, it stops at the edge.
	App().MoveMouse(FVector2D(1279, 719));
	TickFrame();
	EXPECT_NEAR(LayoutTopLeft(Panel).X, 1280 / 1.5 - 300, 1e-3);
	App().ReleaseMouseButton();
	EXPECT_FALSE(App().IsDragDropping());
	TickFrame();
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::GrabHand);
}

TEST_F(FDraggableWidgetTest, RightAndMiddlePressesStartNoDrag)
{
	UGUIDraggableWidget* Panel = MakePanel(FVector2D(300, 200));
	App().MoveMouse(FVector2D(100, 100));
	Panel->ShowAtMousePosition(FVector2D::ZeroVector, 20);
	TickFrame();
	for (const FKey& Button : {EKeys::RightMouseButton, EKeys::MiddleMouseButton})
	{
		App().MoveMouse(FVector2D(200, 200));
		EXPECT_FALSE(App().PressMouseButton(Button)) << TCHAR_TO_UTF8(*Button.ToString());
		// Far enough to begin a drag, had the press armed one.
		App().MoveMouse(FVector2D(400, 400));
		EXPECT_FALSE(App().IsDragDropping()) << TCHAR_TO_UTF8(*Button.ToString());
		App().ReleaseMouseButton(Button);
		TickFrame();
		EXPECT_EQ(LayoutTopLeft(Panel), FVector2D(100, 100));
	}
}
