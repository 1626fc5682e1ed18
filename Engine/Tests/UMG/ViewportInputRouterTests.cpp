/*
 * Tests how pointer input sent to the router is shared between a widget on screen and the player's
 * input. The widget sees an event first if it can be hit; when it takes a button or wheel step,
 * the player does not get it. Pointer moves are read back from the player's mouse axes and from
 * the game viewport.
 */
#include "UserWidgetTestFixture.h"
#include "UserWidgetTestTypes.h"

#include "Blueprint/ViewportInputRouter.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "InputCoreTypes.h"
#include "UObject/StrongObjectPtr.h"

namespace
{
/** The UMG fixture project on an empty map, so that a player receives what the interface leaves. */
class FViewportInputRouterTest : public FUserWidgetTest
{
protected:
	void SetUp() override
	{
		FUserWidgetTest::SetUp();
		ASSERT_TRUE(Harness->OpenMap(TEXT("/Game/Maps/Empty")));
		// A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
		// Player() unchecked.
		ASSERT_NE(Player(), nullptr);
	}
};

// One row: what is set on the widget, then who must get the event. bTakePointer alone does not
// decide, because a widget out of hit testing never gets the chance to take anything.
struct FPointerCase
{
	const char* What;
	ESlateVisibility Visibility;
	bool bTakePointer;
	bool bWidgetSees;
	bool bPlayerSees;
};
} // namespace

TEST_F(FViewportInputRouterTest, WhatTheInterfaceLeavesReachesThePlayer)
{
	TStrongObjectPtr<UTestPointerWidget> Widget(CreateWidget<UTestPointerWidget>(Player(), UTestPointerWidget::StaticClass()));
	Widget->AddToViewport(0);
	TickFrame();
	UPlayerInput* Input = Player()->PlayerInput;
	ASSERT_NE(Input, nullptr);
	ASSERT_EQ(FViewportInputRouter::GetReceivingPlayer(), Player());

	const FPointerCase Cases[] = {
		{"a widget that leaves the pointer", ESlateVisibility::Visible, false, true, true},
		{"a widget that takes the pointer", ESlateVisibility::Visible, true, true, false},
		{"a widget out of hit testing", ESlateVisibility::HitTestInvisible, true, false, true},
		{"a collapsed widget", ESlateVisibility::Collapsed, true, false, true},
	};
	const FKey Buttons[] = {EKeys::RightMouseButton, EKeys::MiddleMouseButton, EKeys::LeftMouseButton};
	for (const FPointerCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		Widget->SetVisibility(Case.Visibility);
		Widget->bTakePointer = Case.bTakePointer;
		// One widget serves all cases, so its counters start from zero each time and three buttons
		// give three presses.
		Widget->Presses = 0;
		Widget->WheelSteps = 0;
		TickFrame();
		FViewportInputRouter::MoveMouse(FVector2D(640, 360));
		for (const FKey& Button : Buttons)
		{
			EXPECT_EQ(FViewportInputRouter::PressMouseButton(Button), Case.bTakePointer && Case.bWidgetSees) << Button.ToString();
			EXPECT_EQ(Input->IsPressed(Button), Case.bPlayerSees) << Button.ToString();
			FViewportInputRouter::ReleaseMouseButton(Button);
			EXPECT_FALSE(Input->IsPressed(Button)) << Button.ToString();
		}
		EXPECT_EQ(Widget->Presses, Case.bWidgetSees ? 3 : 0);

		// The wheel results are read before the next frame, since a just-pressed key and the wheel
		// axis belong to one frame.
		EXPECT_EQ(FViewportInputRouter::ScrollWheel(1.0f), Case.bTakePointer && Case.bWidgetSees);
		EXPECT_EQ(Widget->WheelSteps, Case.bWidgetSees ? 1 : 0);
		// A wheel step is the axis and a key pressed and released at once.
		EXPECT_EQ(Input->GetKeyValue(EKeys::MouseWheelAxis), Case.bPlayerSees ? 1.0f : 0.0f);
		EXPECT_EQ(Input->WasJustPressed(EKeys::MouseScrollUp), Case.bPlayerSees);
		EXPECT_FALSE(Input->IsPressed(EKeys::MouseScrollUp));
		TickFrame();
	}
}

TEST_F(FViewportInputRouterTest, PointerMovesReachThePlayersAxesAndTheViewportWhoeverTakesThem)
{
	TStrongObjectPtr<UTestPointerWidget> Widget(CreateWidget<UTestPointerWidget>(Player(), UTestPointerWidget::StaticClass()));
	Widget->AddToViewport(0);
	TickFrame();
	FViewportInputRouter::MoveMouse(FVector2D(100, 200));
	// Ends the frame of the first move, so the axes hold the second move alone: X is 130 - 100 =
	// 30, and Y is 200 - 190 = 10, turned round because screen Y grows downwards.
	TickFrame();
	FViewportInputRouter::MoveMouse(FVector2D(130, 190));
	UPlayerInput* Input = Player()->PlayerInput;
	// Right and up are positive, as the engine's mouse axes are.
	EXPECT_EQ(Input->GetKeyValue(EKeys::MouseX), 30.0f);
	EXPECT_EQ(Input->GetKeyValue(EKeys::MouseY), 10.0f);
	FVector2D Position;
	ASSERT_TRUE(Harness->GetEngine()->GameViewport->GetMousePosition(Position));
	EXPECT_EQ(Position, FVector2D(130, 190));
}
