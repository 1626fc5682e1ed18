/*
 * Steps an indeterminate progress bar frame by frame and checks where its moving segment lies and
 * what is drawn. The fixture creates the bar but leaves showing it to ShowBar, so a test can
 * change properties before the Slate widget exists. Afterwards the tests read progress and segment
 * from that Slate widget, while changes go through the UMG object.
 */
#include "GUI/Base/LinearIndeterminateProgressBar.h"
#include "GUI/Base/SLinearIndeterminateProgressBar.h"
#include "ToolkitTestFixture.h"
#include "Widgets/Layout/SBox.h"

/** A progress bar 200 wide in a slot 20 high, with its defaults, at 60 frames per second. */
class FProgressBarTest : public FToolkitTest
{
protected:
	void SetUp() override
	{
		FToolkitTest::SetUp();
		Bar = MakeWidget<ULinearIndeterminateProgressBar>();
	}

	void ShowBar()
	{
		// The outer box aligns to the top left, so the inner one keeps its 200 x 20 instead of
		// being stretched to the window.
		Show(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(200.0f).HeightOverride(20.0f)[Bar->TakeWidget()]], FVector2D(300, 100));
		ASSERT_TRUE(Bar->GetSlateProgressBar().IsValid());
	}

	// The 200 is the width set in ShowBar; the two have to change together.
	void Segment(float& Left, float& Width) const { Bar->GetSlateProgressBar()->GetSegment(200.0f, Left, Width); }
	float Progress() const { return Bar->GetSlateProgressBar()->GetAnimationProgress(); }

	/** The boxes the bar drew in the last frame (the window's background left out), in window space. */
	TArray<const FSlateDrawElement*> Boxes() const
	{
		const FSlateWindowElementList* Elements = App().GetDrawElements(Window.ToSharedRef());
		TArray<const FSlateDrawElement*> Result = Elements ? Elements->GetElementsOfType(EElementType::ET_Box) : TArray<const FSlateDrawElement*>();
		// Height is the filter: the bar's boxes are as high as the 20 of the slot, the window's
		// background is not.
		Result.RemoveAll([](const FSlateDrawElement* Element)
						 { return Element->GetSize().Y != 20.0; });
		return Result;
	}

	ULinearIndeterminateProgressBar* Bar = nullptr;
};

TEST_F(FProgressBarTest, AtSixtyFramesASegmentOfFortyPercentCrossesInFortyFrames)
{
	ShowBar();
	const float Start = Progress();
	float Left = 0.0f;
	float Width = 0.0f;
	Segment(Left, Width);
	EXPECT_FLOAT_EQ(Width, 80.0f);
	for (int32 FrameIndex = 0; FrameIndex < 20; ++FrameIndex)
	{
		Frame();
	}
	// Twenty frames last a third of a second; half a sweep in that time means a default speed of
	// 1.5 sweeps per second.
	EXPECT_NEAR(Progress() - Start, 0.5f, 1e-4);
	for (int32 FrameIndex = 20; FrameIndex < 39; ++FrameIndex)
	{
		Frame();
	}
	Segment(Left, Width);
	EXPECT_LT(Left, 200.0f) << "still on the bar after 39 frames";
	Frame();
	// Forty frames make one whole sweep (the sum of forty frame lengths may fall a hair short of it).
	const float Swept = Progress() + (Progress() < Start + 0.5f ? 1.0f : 0.0f) - Start;
	EXPECT_NEAR(Swept, 1.0f, 1e-3);
	EXPECT_LT(Progress(), 1.0f);
	// The bar fills the slot's height, whatever its thickness.
	const TArray<const FSlateDrawElement*> Drawn = Boxes();
	// The background comes first and the segment second, which is the order they are painted in.
	ASSERT_EQ(Drawn.Num(), 2);
	EXPECT_EQ(Drawn[0]->GetSize(), FVector2D(200, 20));
	EXPECT_EQ(Drawn[1]->GetSize().Y, 20.0);
	Bar->SetBarThickness(10.0f);
	// GetDesiredSize returns a cached size, so a prepass has to measure the bar again after the
	// change.
	Bar->GetSlateProgressBar()->SlatePrepass();
	EXPECT_EQ(Bar->GetSlateProgressBar()->GetDesiredSize(), FVector2D(100, 10));
}

TEST_F(FProgressBarTest, FullWidthSlidesWhollyInAndOutAndZeroWidthShowsNothing)
{
	Bar->ProgressFractionWidth = 1.0f;
	ShowBar();
	float Left = 0.0f;
	float Width = 0.0f;
	for (int32 FrameIndex = 0; FrameIndex < 20; ++FrameIndex)
	{
		Frame();
	}
	Segment(Left, Width);
	EXPECT_FLOAT_EQ(Width, 200.0f);
	EXPECT_NEAR(Left, 0.0f, 0.1f) << "half way the segment covers the bar";

	Bar->ProgressFractionWidth = 0.0f;
	// The field is assigned directly, so the Slate widget that already exists learns of it through
	// this call.
	Bar->SynchronizeProperties();
	Frame();
	Segment(Left, Width);
	EXPECT_EQ(Width, 0.0f);
}

TEST_F(FProgressBarTest, ZeroSpeedFreezesNegativeSpeedLeavesLeftAndSwitchingOffHidesAtTheNextFrame)
{
	ShowBar();
	for (int32 FrameIndex = 0; FrameIndex < 10; ++FrameIndex)
	{
		Frame();
	}
	Bar->SetAnimationSpeed(0.0f);
	const float Frozen = Progress();
	for (int32 FrameIndex = 0; FrameIndex < 10; ++FrameIndex)
	{
		Frame();
	}
	EXPECT_EQ(Progress(), Frozen);

	Bar->SetAnimationSpeed(-1.5f);
	// Ten frames took the progress to 0.25; these 120 last two seconds and take 3 off, which
	// leaves about -2.75.
	for (int32 FrameIndex = 0; FrameIndex < 120; ++FrameIndex)
	{
		Frame();
	}
	float Left = 0.0f;
	float Width = 0.0f;
	Segment(Left, Width);
	EXPECT_LT(Progress(), -1.0f) << "below 0 nothing wraps";
	EXPECT_LT(Left + Width, 0.0f);

	Bar->SetAnimationSpeed(1.5f);
	// These 200 frames add 5, enough to come back above 0, so the 0 found after switching off is
	// not left over from the negative run.
	for (int32 FrameIndex = 0; FrameIndex < 200; ++FrameIndex)
	{
		Frame();
	}
	Bar->SetIsAnimating(false);
	Frame();
	EXPECT_EQ(Progress(), 0.0f);
	Segment(Left, Width);
	EXPECT_FLOAT_EQ(Left + Width, 0.0f) << "wholly left of the bar, where the clip hides it";
	EXPECT_EQ(Boxes().Num(), 2) << "the background stays";
	Bar->SetIsAnimating(true);
	Frame();
	EXPECT_GT(Progress(), 0.0f);
}
