/*
 * Tests a widget component that shows a user widget at a world location. The fixture puts a label
 * on an actor in front of the camera; frames then bring its widget into the viewport or take it
 * out, and the tests compare its place with the player's own projection of the same location.
 * Changes of visibility are followed by a frame before they are checked, while a render update and
 * the component's destruction take effect at once.
 */
#include "UserWidgetTestFixture.h"
#include "UserWidgetTestTypes.h"

#include "Components/WidgetComponent.h"
#include "Engine/World.h"

namespace
{
/**
 * A label in screen space on an actor 500 units in front of the player's view: its widget is one 40 x 12 leaf.
 */
class FWidgetComponentTest : public FUserWidgetTest
{
protected:
	void SetUp() override
	{
		FUserWidgetTest::SetUp();
		ASSERT_TRUE(Harness->OpenMap(TEXT("/Game/Maps/Empty")));
		ASSERT_NE(Player(), nullptr);
		FVector ViewLocation;
		FRotator ViewRotation;
		Player()->GetPlayerViewPoint(ViewLocation, ViewRotation);
		// The view direction has length one, so the point is 500 units ahead of the camera.
		Front = ViewLocation + ViewRotation.Vector() * 500.0;
		Actor = Harness->GetWorld()->SpawnActor<AActor>(Front, FRotator::ZeroRotator);
		Label = NewObject<UWidgetComponent>(Actor, TEXT("Label"));
		Actor->SetRootComponent(Label);
		// The label is the root, so this places the actor too.
		Label->SetWorldLocation(Front);
		Label->SetWidgetSpace(EWidgetSpace::Screen);
		Label->SetDrawAtDesiredSize(true);
		Widget = CreateWidget<UTestLifecycleWidget>(Player(), UTestLifecycleWidget::StaticClass());
		Leaf = Widget->WidgetTree->ConstructWidget<UTestLeafWidget>();
		Leaf->Size = FVector2D(40, 12);
		Widget->WidgetTree->RootWidget = Leaf;
		Label->SetWidget(Widget);
		// Registered last, with its space, size mode and widget already set.
		Label->RegisterComponent();
	}

	FVector2D Projected(const FVector& Location) const
	{
		FVector2D Screen;
		// ASSERT cannot be used in a function that returns a value, so a failed projection is
		// recorded and the caller goes on with Screen.
		EXPECT_TRUE(Player()->ProjectWorldLocationToScreen(Location, Screen));
		return Screen;
	}

	// Filled by SetUp for each test. The plain pointers do not keep their objects from garbage
	// collection.
	FVector Front;
	AActor* Actor = nullptr;
	UWidgetComponent* Label = nullptr;
	UTestLifecycleWidget* Widget = nullptr;
	UTestLeafWidget* Leaf = nullptr;
};
} // namespace

TEST_F(FWidgetComponentTest, AScreenSpaceWidgetSitsCentredOnTheProjectedLocationAtItsDesiredSize)
{
	EXPECT_EQ(Label->GetCurrentDrawSize(), FVector2D::ZeroVector) << "nothing was laid out yet";
	TickFrame();
	TickFrame();
	ASSERT_TRUE(Widget->IsInViewport());
	EXPECT_EQ(Label->GetCurrentDrawSize(), FVector2D(40, 12));
	const FGeometry& Geometry = Leaf->GetCachedGeometry();
	// Top left corner plus half the size: the centre, not the corner, has to lie on the projected
	// point.
	const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
	EXPECT_TRUE(Centre.Equals(Projected(Front), 1e-3)) << FStringToUTF8(Centre.ToString());

	// Moving the component moves the widget at the next frame, or at once on a render update.
	const FVector Moved = Front + FVector(0.0, 60.0, 20.0);
	Label->SetWorldLocation(Moved);
	Label->RequestRenderUpdate();
	FVector2D Placed;
	ASSERT_TRUE(Label->GetScreenLocation(Placed));
	EXPECT_TRUE(Placed.Equals(Projected(Moved), 1e-3));

	// At a fixed draw size the viewport slot takes that size.
	Label->SetDrawAtDesiredSize(false);
	Label->SetDrawSize(FVector2D(120, 30));
	EXPECT_EQ(Label->GetCurrentDrawSize(), FVector2D(120, 30));
	EXPECT_TRUE(Widget->GetViewportPlacement().bHasDesiredSize);
}

TEST_F(FWidgetComponentTest, TheWidgetLeavesTheScreenWhileHiddenBehindTheCameraOrGone)
{
	TickFrame();
	ASSERT_TRUE(Widget->IsInViewport());
	Label->SetVisibility(false);
	TickFrame();
	EXPECT_FALSE(Widget->IsInViewport());
	Label->SetVisibility(true);
	TickFrame();
	EXPECT_TRUE(Widget->IsInViewport());
	Actor->SetActorHiddenInGame(true);
	TickFrame();
	EXPECT_FALSE(Widget->IsInViewport()) << "a hidden owner hides its label";
	Actor->SetActorHiddenInGame(false);
	TickFrame();
	ASSERT_TRUE(Widget->IsInViewport());

	FVector ViewLocation;
	FRotator ViewRotation;
	Player()->GetPlayerViewPoint(ViewLocation, ViewRotation);
	// The mirror image of Front: 500 units behind the camera on the same line.
	Label->SetWorldLocation(ViewLocation - ViewRotation.Vector() * 500.0);
	TickFrame();
	EXPECT_FALSE(Widget->IsInViewport()) << "behind the camera";
	Label->SetWorldLocation(Front);
	TickFrame();
	ASSERT_TRUE(Widget->IsInViewport());

	Label->DestroyComponent();
	EXPECT_FALSE(Widget->IsInViewport());
}

TEST_F(FWidgetComponentTest, TheWidgetClassMakesTheWidgetAndClicksAreReported)
{
	UWidgetComponent* Other = NewObject<UWidgetComponent>(Actor, TEXT("Other"));
	Other->SetupAttachment(Label);
	Other->SetWidgetClass(UTestLifecycleWidget::StaticClass());
	EXPECT_EQ(Other->GetUserWidgetObject(), nullptr);
	// Setting the class has made nothing yet; this call makes the widget, and the second one below
	// keeps it.
	Other->InitWidget();
	UUserWidget* Made = Other->GetUserWidgetObject();
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->GetOwningPlayer(), Player());
	Other->InitWidget();
	EXPECT_EQ(Other->GetUserWidgetObject(), Made) << "made once";
	EXPECT_FALSE(Made->IsInViewport()) << "a world-space widget is not drawn";
	Other->SetWidgetClass(UTestBoundWidget::StaticClass());
	EXPECT_EQ(Other->GetUserWidgetObject(), nullptr) << "a widget of the old class goes";

	TArray<FKey> Clicks;
	// The lambda holds Clicks by reference, so the list must outlive the dispatches. Without an
	// argument the dispatch reports the left button.
	Label->OnClicked.AddLambda([&Clicks, this](UWidgetComponent* Clicked, FKey Key)
							   {
								   EXPECT_EQ(Clicked, Label);
								   Clicks.Add(Key); });
	Label->DispatchOnClicked();
	Label->DispatchOnClicked(EKeys::RightMouseButton);
	ASSERT_EQ(Clicks.Num(), 2);
	EXPECT_EQ(Clicks[0], EKeys::LeftMouseButton);
	EXPECT_EQ(Clicks[1], EKeys::RightMouseButton);
}
