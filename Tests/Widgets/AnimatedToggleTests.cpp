/*
 * Checks how long the toggle's slide takes, where its thumb stands and when its event is raised,
 * using simulated clicks and small time steps. Build comes first in a test: it places the toggle,
 * binds the listener and ticks a frame, so that there is geometry to read.
 */
#include "WidgetsTestFixture.h"
#include "WidgetsTestTypes.h"

#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "Components/CanvasPanelSlot.h"
#include "GUI/Slate/AnimatedToggle.h"
#include "GUI/Slate/SAnimatedToggle.h"
#include "Widgets/Images/SImage.h"

/** An animated toggle at (100, 100) in a canvas panel, its events counted by a listener. */
class FAnimatedToggleTest : public FWidgetsTest
{
protected:
	void Build(float Duration = 0.15f)
	{
		MakeHost([this, Duration](UUserWidget& Owner) -> UWidget*
				 {
					 UCanvasPanel* Canvas = Owner.WidgetTree->ConstructWidget<UCanvasPanel>();
					 Toggle = Owner.WidgetTree->ConstructWidget<UAnimatedToggle>();
					 Toggle->AnimationDuration = Duration;
					 UCanvasPanelSlot* ToggleSlot = Canvas->AddChildToCanvas(Toggle);
					 ToggleSlot->SetAutoSize(true);
					 ToggleSlot->SetPosition(FVector2D(100, 100));
					 return Canvas; })
			->AddToViewport(0);
		Listener = NewObject<UWidgetsTestListener>();
		Keep1(Listener);
		Toggle->OnToggleStateChanged.AddDynamic(Listener, &UWidgetsTestListener::OnToggled);
		TickFrame();
	}

	// Dereferences unchecked, so it needs the Slate widget that exists after Build and before
	// ReleaseSlateResources.
	SAnimatedToggle& Slate() const { return *Toggle->GetSlateToggle(); }
	// Measured from the toggle's left edge at 100: a thumb at 102 gives 2 (off), one at 116 gives
	// 16 (on).
	float ThumbLeft() const { return (float)(Slate().GetThumbImage()->GetCachedGeometry().GetAbsolutePosition().X - 100.0); }

	UAnimatedToggle* Toggle = nullptr;
	UWidgetsTestListener* Listener = nullptr;
	// The middle of the rectangle from (100, 100) to (132, 118).
	const FVector2D Centre = FVector2D(116, 109);
};

TEST_F(FAnimatedToggleTest, AFullSlideTakesTheDurationAndAReversalHalfWayHalfOfIt)
{
	Build();
	ASSERT_EQ(RectOf(Toggle), FSlateRect(100, 100, 132, 118));
	EXPECT_FLOAT_EQ(ThumbLeft(), 2.0f);
	EXPECT_FALSE(Slate().HasActiveTimers());

	Click(Centre);
	// Five steps of 0.025 s make 0.125 of the 0.15 s, so the slide is still running; the sixth
	// step ends it.
	AdvanceSeconds(0.125, 0.025);
	EXPECT_TRUE(Slate().IsAnimating());
	AdvanceSeconds(0.025, 0.025);
	EXPECT_FALSE(Slate().IsAnimating());
	EXPECT_FLOAT_EQ(Slate().GetAlpha(), 1.0f);
	EXPECT_FALSE(Slate().HasActiveTimers());
	TickFrame();
	EXPECT_FLOAT_EQ(ThumbLeft(), 16.0f);

	// Back off, turned around half-way: it returns from where it is.
	Click(Centre);
	// 0.075 s is half of 0.15 s, so alpha has fallen from 1 to 0.5. The way back needs another
	// 0.075 s: still moving after 0.05, finished after 0.025 more.
	AdvanceSeconds(0.075, 0.025);
	EXPECT_NEAR(Slate().GetAlpha(), 0.5f, 1e-4f);
	Click(Centre);
	AdvanceSeconds(0.05, 0.025);
	EXPECT_TRUE(Slate().IsAnimating());
	AdvanceSeconds(0.025, 0.025);
	EXPECT_FALSE(Slate().IsAnimating());
	EXPECT_FLOAT_EQ(Slate().GetAlpha(), 1.0f);
	EXPECT_EQ(Listener->States, (TArray<bool>{true, false, true}));
}

TEST_F(FAnimatedToggleTest, ZeroDurationSlidesInOneFrame)
{
	Build(0.0f);
	Click(Centre);
	TickFrame(0.02f);
	EXPECT_FALSE(Slate().IsAnimating());
	EXPECT_FLOAT_EQ(Slate().GetAlpha(), 1.0f);
}

TEST_F(FAnimatedToggleTest, OnlyTheUserRaisesTheEventOncePerPress)
{
	Build();
	// The second argument chooses the slide: false jumps to the end at once, true animates.
	Toggle->SetState(true, false);
	EXPECT_TRUE(Toggle->GetState());
	EXPECT_FLOAT_EQ(Slate().GetAlpha(), 1.0f);
	Toggle->SetState(false, true);
	EXPECT_TRUE(Slate().IsAnimating());
	AdvanceSeconds(0.2);
	EXPECT_TRUE(Listener->States.IsEmpty());

	Click(Centre);
	EXPECT_EQ(Listener->States, (TArray<bool>{true}));
	// A click also writes the new state back to the UMG widget's property.
	EXPECT_TRUE(Toggle->bInitialState);
	AdvanceSeconds(1.0);
	// A double click is two presses: it toggles twice.
	App().DoubleClickMouse(Centre);
	EXPECT_EQ(Listener->States, (TArray<bool>{true, false, true}));
	// Only the left button toggles.
	Click(Centre, EKeys::RightMouseButton);
	EXPECT_EQ(Listener->States.Num(), 3);

	// The state survives a rebuild of the Slate widget.
	Toggle->ReleaseSlateResources(true);
	EXPECT_TRUE(Toggle->GetState());
}
