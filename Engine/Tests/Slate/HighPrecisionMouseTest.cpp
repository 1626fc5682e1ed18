/*
 * Checks mouse capture with high-precision movement by driving a simulated pointer and comparing
 * three views of it: the deltas and positions a leaf records, the cursor's position and
 * visibility, and the application's own flag. A press starts the lock through the leaf's reply; a
 * release ends it, and so does the loss of the captor. Points are in screen space, while slots are
 * placed inside a window whose content starts at (100, 50), so (120, 70) is (20, 20) on the
 * canvas.
 */
#include "SlateTestHelpers.h"

#include "Framework/Application/SlateCursor.h"
#include "Widgets/SCanvas.h"

using FHighPrecisionMouseTest = FSlateTestBase;

namespace
{
// Captures with high-precision movement on a left press and records what each move tells it.
class SRawDragLeaf : public STestLeaf
{
public:
	TArray<FVector2D> Deltas;
	TArray<FVector2D> Positions;
	// When set, the release reply also places the pointer here; when unset, the pointer stays
	// where the capture began.
	TOptional<FIntPoint> PositionOnRelease;

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		// The reply is the only request made: the tests expect it to give the leaf the capture as
		// well as the lock.
		return FReply::Handled().UseHighPrecisionMouseMovement(AsShared());
	}
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		// Hovering moves arrive here too. Recording them would add the approach to Start to the
		// list and break the count of three deltas.
		if (!HasMouseCapture())
		{
			return FReply::Unhandled();
		}
		Deltas.Add(MouseEvent.GetCursorDelta());
		Positions.Add(MouseEvent.GetScreenSpacePosition());
		return FReply::Handled();
	}
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		FReply Reply = FReply::Handled().ReleaseMouseCapture();
		if (PositionOnRelease.IsSet())
		{
			Reply.SetMousePos(PositionOnRelease.GetValue());
		}
		return Reply;
	}
};
} // namespace

TEST_F(FHighPrecisionMouseTest, PointerStaysHiddenWhereTheCaptureBeganAndMovesArriveAsRawDeltas)
{
	TSharedPtr<SRawDragLeaf> Leaf;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(10, 10)).Size(FVector2D(50, 20))[SAssignNew(Leaf, SRawDragLeaf)]);
	const FSlateCursor* Cursor = static_cast<const FSlateCursor*>(App().GetPlatformCursor().Get());
	ASSERT_NE(Cursor, nullptr);
	const FVector2D Start(120, 70);
	App().MoveMouse(Start);
	App().PressMouseButton();
	ASSERT_TRUE(Leaf->HasMouseCapture());
	EXPECT_TRUE(App().IsUsingHighPrecisionMouseMovment());
	EXPECT_FALSE(Cursor->IsVisible());

	// Absolute moves from the driver become deltas from the previous one; raw moves pass as they are, far past
	// the window's edge.
	App().MoveMouse(Start + FVector2D(3, 0));
	// Measured from the previous driver position, not from Start: (7, 1) less (3, 0) gives the (4,
	// 1) expected below.
	App().MoveMouse(Start + FVector2D(7, 1));
	App().MoveMouseBy(FVector2D(900, -400));
	ASSERT_EQ(Leaf->Deltas.Num(), 3);
	EXPECT_EQ(Leaf->Deltas[0], FVector2D(3, 0));
	EXPECT_EQ(Leaf->Deltas[1], FVector2D(4, 1));
	EXPECT_EQ(Leaf->Deltas[2], FVector2D(900, -400));
	for (const FVector2D& Position : Leaf->Positions)
	{
		EXPECT_EQ(Position, Start);
	}
	EXPECT_EQ(App().GetCursorPos(), Start);

	App().ReleaseMouseButton();
	EXPECT_FALSE(Leaf->HasMouseCapture());
	EXPECT_FALSE(App().IsUsingHighPrecisionMouseMovment());
	EXPECT_TRUE(Cursor->IsVisible());
	EXPECT_EQ(App().GetCursorPos(), Start);

	// Without the lock moves are absolute again.
	App().MoveMouse(FVector2D(300, 200));
	EXPECT_EQ(App().GetCursorPos(), FVector2D(300, 200));
}

TEST_F(FHighPrecisionMouseTest, ReleaseMayPutThePointerElsewhereAndAPlainCaptureKeepsItVisible)
{
	TSharedPtr<SRawDragLeaf> Raw;
	TSharedPtr<STestLeaf> Plain;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(10, 10)).Size(FVector2D(50, 20))[SAssignNew(Raw, SRawDragLeaf)] +
			   SCanvas::Slot().Position(FVector2D(10, 100)).Size(FVector2D(50, 20))[SAssignNew(Plain, STestLeaf)]);
	const FSlateCursor* Cursor = static_cast<const FSlateCursor*>(App().GetPlatformCursor().Get());
	// Differs both from the press point (120, 70) and from (160, 70), where a visible pointer
	// would end after the 40-pixel move, so only the release reply can explain the final position.
	Raw->PositionOnRelease = FIntPoint(150, 62);
	App().MoveMouse(FVector2D(120, 70));
	App().PressMouseButton();
	App().MoveMouseBy(FVector2D(40, 0));
	App().ReleaseMouseButton();
	EXPECT_EQ(App().GetCursorPos(), FVector2D(150, 62));
	EXPECT_TRUE(Cursor->IsVisible());

	Plain->bCaptureOnDown = true;
	App().MoveMouse(FVector2D(120, 160));
	App().PressMouseButton();
	ASSERT_TRUE(Plain->HasMouseCapture());
	EXPECT_FALSE(App().IsUsingHighPrecisionMouseMovment());
	EXPECT_TRUE(Cursor->IsVisible());
	App().MoveMouseBy(FVector2D(5, 5));
	// An ordinary capture lets the pointer travel: (120, 160) plus (5, 5).
	EXPECT_EQ(App().GetCursorPos(), FVector2D(125, 165));
	App().ReleaseMouseButton();
}

TEST_F(FHighPrecisionMouseTest, CaptorThatGoesAwayEndsTheLock)
{
	TSharedPtr<SRawDragLeaf> Leaf;
	TSharedRef<SCanvas> Canvas = SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(10, 10)).Size(FVector2D(50, 20))[SAssignNew(Leaf, SRawDragLeaf)];
	MakeWindow(Canvas);
	App().MoveMouse(FVector2D(120, 70));
	App().PressMouseButton();
	ASSERT_TRUE(App().IsUsingHighPrecisionMouseMovment());
	// The slot and the test's own pointer both hold the leaf, so both let go of it. No button
	// release follows; the next move has to find the captor gone, drop the lock and show the
	// cursor again.
	Canvas->ClearChildren();
	Leaf.Reset();
	App().MoveMouse(FVector2D(200, 200));
	EXPECT_FALSE(App().IsUsingHighPrecisionMouseMovment());
	EXPECT_TRUE(static_cast<const FSlateCursor*>(App().GetPlatformCursor().Get())->IsVisible());
}
