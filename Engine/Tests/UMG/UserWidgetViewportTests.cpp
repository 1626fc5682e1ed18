/*
 * Tests where widgets end up in the 1280 x 720 game viewport, which of them gets the pointer and
 * keys, how animations run in simulated time and what the window paints. The canvas tests build a
 * canvas with one leaf in code, add it to the viewport and advance a frame, because the checks
 * read geometry cached by the last layout. The animation tests load a layout instead and advance
 * the harness clock in steps that add up to the animation's 0.5 s.
 */
#include "UserWidgetTestFixture.h"
#include "UserWidgetTestTypes.h"

#include "Animation/UMGSequencePlayer.h"
#include "Blueprint/ViewportLayers.h"
#include "Components/CanvasPanelSlot.h"
#include "Rendering/DrawElements.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/Layout/SSpacer.h"

namespace
{
	/** A user widget whose tree is a canvas holding one leaf, built in code. */
	UTestLifecycleWidget* MakeCanvasWidget(APlayerController* Player, FName Name, UTestLeafWidget*& OutLeaf, UCanvasPanelSlot*& OutSlot)
	{
		// The tree is filled before the widget is added to the viewport, so the canvas and leaf
		// are there when its Slate widgets are built. Both out parameters point into that tree, so
		// the caller must hold the widget.
		UTestLifecycleWidget* Widget = CreateWidget<UTestLifecycleWidget>(Player, UTestLifecycleWidget::StaticClass(), Name);
		UCanvasPanel* Canvas = Widget->WidgetTree->ConstructWidget<UCanvasPanel>();
		Widget->WidgetTree->RootWidget = Canvas;
		OutLeaf = Widget->WidgetTree->ConstructWidget<UTestLeafWidget>();
		OutSlot = Canvas->AddChildToCanvas(OutLeaf);
		return Widget;
	}

	// Reads the geometry cached by the last layout, so a frame must pass between a change and this
	// call.
	FSlateRect AbsoluteRect(const UWidget* Widget)
	{
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		return FSlateRect::FromPointAndExtent(Geometry.GetAbsolutePosition(), Geometry.GetAbsoluteSize());
	}
}

// A slot's offsets change meaning with its anchors. On an axis where both anchors are equal they
// are a position from that point and a size, and the alignment moves the rectangle back by that
// share of its size. On an axis where they differ they are margins from the two anchor lines.
TEST_F(FUserWidgetTest, CanvasSlotAnchorsAndAlignmentGiveTheExpectedGeometry)
{
	struct FCase
	{
		const TCHAR* Name;
		FAnchors Anchors;
		FMargin Offsets;
		FVector2D Alignment;
		bool bAutoSize;
		FSlateRect Expected;
	};
	// The viewport is 1280 x 720; the leaf wants 40 x 12.
	const FCase Cases[] = {
		{ TEXT("top left point"), FAnchors(0, 0), FMargin(100, 50, 200, 100), FVector2D(0, 0), false, FSlateRect(100, 50, 300, 150) },
		{ TEXT("centre anchor, centred"), FAnchors(0.5f, 0.5f), FMargin(100, 50, 200, 100), FVector2D(0.5, 0.5), false, FSlateRect(640, 360, 840, 460) },
		{ TEXT("centre anchor, vertically centred"), FAnchors(0.5f, 0.5f), FMargin(0, 0, 300, 10), FVector2D(0, 0.5), false, FSlateRect(640, 355, 940, 365) },
		{ TEXT("bottom right, auto size"), FAnchors(1, 1), FMargin(0, 0, 500, 500), FVector2D(1, 1), true, FSlateRect(1240, 708, 1280, 720) },
		{ TEXT("stretched both ways"), FAnchors(0, 0, 1, 1), FMargin(10, 20, 30, 40), FVector2D(0, 0), false, FSlateRect(10, 20, 1250, 680) },
		{ TEXT("stretched across the top"), FAnchors(0, 0, 1, 0), FMargin(10, 5, 10, 50), FVector2D(0, 0), false, FSlateRect(10, 5, 1270, 55) },
	};
	// Centred case: left is 640 + 100 - 0.5 * 200 = 640 and top 360 + 50 - 0.5 * 100 = 360. Auto
	// size: the leaf's 40 x 12 replaces 500 x 500, so the corner is 1280 - 40 = 1240 and 720 - 12
	// = 708. Stretched both ways: right is 1280 - 30 = 1250 and bottom 720 - 40 = 680. Across the
	// top only X is stretched, so Y starts at 5 and is 50 high.
	for (const FCase& Case : Cases)
	{
		UTestLeafWidget* Leaf = nullptr;
		UCanvasPanelSlot* Slot = nullptr;
		TStrongObjectPtr<UTestLifecycleWidget> Widget(MakeCanvasWidget(Player(), NAME_None, Leaf, Slot));
		Leaf->Size = FVector2D(40, 12);
		Slot->SetAnchors(Case.Anchors);
		Slot->SetOffsets(Case.Offsets);
		Slot->SetAlignment(Case.Alignment);
		Slot->SetAutoSize(Case.bAutoSize);
		Widget->AddToViewport();
		TickFrame();
		const FSlateRect Rect = AbsoluteRect(Leaf);
		EXPECT_NEAR(Rect.Left, Case.Expected.Left, 1e-3) << FString(Case.Name);
		EXPECT_NEAR(Rect.Top, Case.Expected.Top, 1e-3) << FString(Case.Name);
		EXPECT_NEAR(Rect.Right, Case.Expected.Right, 1e-3) << FString(Case.Name);
		EXPECT_NEAR(Rect.Bottom, Case.Expected.Bottom, 1e-3) << FString(Case.Name);
		// The cases share one viewport, so each takes its widget out before the next is laid out.
		Widget->RemoveFromParent();
	}
}

TEST_F(FUserWidgetTest, SlotChangesAfterTheWidgetIsShownMoveIt)
{
	UTestLeafWidget* Leaf = nullptr;
	UCanvasPanelSlot* Slot = nullptr;
	TStrongObjectPtr<UTestLifecycleWidget> Widget(MakeCanvasWidget(Player(), NAME_None, Leaf, Slot));
	Widget->AddToViewport();
	TickFrame();
	Slot->SetPosition(FVector2D(30, 40));
	Slot->SetSize(FVector2D(10, 20));
	TickFrame();
	EXPECT_EQ(AbsoluteRect(Leaf).GetTopLeft(), FVector2D(30, 40));
	EXPECT_EQ(Slot->GetPosition(), FVector2D(30, 40));
	Leaf->SetRenderTranslation(FVector2D(5, 0));
	TickFrame();
	EXPECT_NEAR(Leaf->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0, 0)).X, 35.0, 1e-3) << "render transforms move the drawn widget";
}

TEST_F(FUserWidgetTest, ViewportPlacementPositionsAlignsAndSizesTheWidget)
{
	TStrongObjectPtr<UTestLifecycleWidget> Widget(CreateWidget<UTestLifecycleWidget>(Player(), UTestLifecycleWidget::StaticClass()));
	UTestLeafWidget* Leaf = Widget->WidgetTree->ConstructWidget<UTestLeafWidget>();
	Leaf->Size = FVector2D(300, 80);
	Widget->WidgetTree->RootWidget = Leaf;
	Widget->AddToViewport(100);
	TickFrame();
	EXPECT_EQ(AbsoluteRect(Widget.Get()), FSlateRect(0, 0, 1280, 720)) << "fills the viewport by default";

	// After these calls the widget no longer fills the viewport, and the alignment decides which
	// point of it lies at the position. With 0.5 across, left is 640 - 0.5 * 300 = 490 and right
	// 790.
	Widget->SetAlignmentInViewport(FVector2D(0.5, 0));
	Widget->SetPositionInViewport(FVector2D(640, 100));
	TickFrame();
	EXPECT_EQ(AbsoluteRect(Widget.Get()), FSlateRect(490, 100, 790, 180)) << "auto-sized at its desired size";

	Widget->SetDesiredSizeInViewport(FVector2D(100, 50));
	TickFrame();
	EXPECT_EQ(AbsoluteRect(Widget.Get()), FSlateRect(590, 100, 690, 150));

	// With a DPI scale of 2 the layout is in half pixels; removing the scale turns pixels into layout units.
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint) { return 2.0f; });
	// 640 pixels are 320 layout units, which scale back to 640. The size stays in layout units, so
	// 100 x 50 covers 200 x 100 pixels and the left edge is 640 - 100 = 540.
	Widget->SetPositionInViewport(FVector2D(640, 100), true);
	TickFrame();
	EXPECT_EQ(AbsoluteRect(Widget.Get()), FSlateRect(540, 100, 740, 200)) << "in pixels";
	// Now 640 is taken as layout units and becomes 1280 pixels, so left is 1280 - 100 = 1180 and
	// top 200. The right edge at 1380 lies beyond the viewport; the position is not clamped.
	Widget->SetPositionInViewport(FVector2D(640, 100), false);
	TickFrame();
	EXPECT_EQ(AbsoluteRect(Widget.Get()), FSlateRect(1180, 200, 1380, 300)) << "in layout units";
}

// The leaves cover 100 to 500 and 200 to 600 on both axes. (300, 300) lies in both, (150, 150)
// only in the low one, and (50, 50) and (1000, 650) in neither.
TEST_F(FUserWidgetTest, ZOrderDecidesWhichLayerIsHitAndPressed)
{
	UTestLeafWidget* LowLeaf = nullptr;
	UTestLeafWidget* HighLeaf = nullptr;
	UCanvasPanelSlot* LowSlot = nullptr;
	UCanvasPanelSlot* HighSlot = nullptr;
	TStrongObjectPtr<UTestLifecycleWidget> Low(MakeCanvasWidget(Player(), TEXT("Low"), LowLeaf, LowSlot));
	TStrongObjectPtr<UTestLifecycleWidget> High(MakeCanvasWidget(Player(), TEXT("High"), HighLeaf, HighSlot));
	LowSlot->SetOffsets(FMargin(100, 100, 400, 400));
	HighSlot->SetOffsets(FMargin(200, 200, 400, 400));
	// Added in the opposite order of their z-orders: the z-order, not the order of adding, decides.
	High->AddToViewport(20);
	Low->AddToViewport(5);
	TickFrame();

	FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	const TArray<UUserWidget*> InOrder = { Low.Get(), High.Get() };
	EXPECT_EQ(Layers->GetWidgets(), InOrder);
	FSlateApplication& Application = FSlateApplication::Get();
	EXPECT_EQ(Application.GetTopmostWidgetAt(FVector2D(300, 300)), HighLeaf->GetCachedWidget());
	EXPECT_EQ(Application.GetTopmostWidgetAt(FVector2D(150, 150)), LowLeaf->GetCachedWidget());
	EXPECT_TRUE(Layers->IsPointerOverUI(FVector2D(150, 150)));
	EXPECT_FALSE(Layers->IsPointerOverUI(FVector2D(50, 50))) << "panels and user widgets let the pointer through";
	EXPECT_FALSE(Layers->IsPointerOverUI(FVector2D(1000, 650)));

	Application.ClickMouse(FVector2D(300, 300));
	EXPECT_EQ(High->Presses, 1);
	EXPECT_EQ(Low->Presses, 0) << "the press was handled above";

	HighLeaf->SetVisibility(ESlateVisibility::HitTestInvisible);
	EXPECT_EQ(Application.GetTopmostWidgetAt(FVector2D(300, 300)), LowLeaf->GetCachedWidget());
	HighLeaf->SetVisibility(ESlateVisibility::Visible);

	// Added again with z-order 1, High is below Low at 5, so the same point now hits the low leaf.
	High->RemoveFromParent();
	High->AddToViewport(1);
	TickFrame();
	EXPECT_EQ(Application.GetTopmostWidgetAt(FVector2D(300, 300)), LowLeaf->GetCachedWidget());
}

// FadeIn lasts 0.5 s and takes the opacity of Box from 0 to 1. The steps are multiples of the
// harness's 0.125 s frame, so the checks fall exactly on frame ends.
TEST_F(FUserWidgetTest, AnAnimationReachesItsEndAtTheRightSimulatedTime)
{
	TStrongObjectPtr<UTestBoundWidget> Widget(CreateWidget<UTestBoundWidget>(Player(), LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/WBP_Bound.WBP_Bound_C"))));
	ASSERT_TRUE(Widget.IsValid());
	ASSERT_NE(Widget->FadeIn, nullptr);
	// Both events are bound before the play, since Started is already counted when PlayAnimation
	// returns. The handlers are looked up by name, so they have to be UFUNCTIONs with just these
	// names.
	FWidgetAnimationDynamicEvent Finished;
	Finished.BindUFunction(Widget.Get(), TEXT("HandleFadeInFinished"));
	Widget->BindToAnimationFinished(Widget->FadeIn, Finished);
	FWidgetAnimationDynamicEvent Started;
	Started.BindUFunction(Widget.Get(), TEXT("HandleFadeInStarted"));
	Widget->BindToAnimationStarted(Widget->FadeIn, Started);
	Widget->AddToViewport();

	Widget->PlayAnimation(Widget->FadeIn);
	EXPECT_EQ(Widget->FadeInStarted, 1);
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.0f) << "the first key applies at once";
	Harness->AdvanceSeconds(0.25);
	EXPECT_TRUE(Widget->IsAnimationPlaying(Widget->FadeIn));
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.5f);
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderTransform().Translation.Y, -10.0f);
	ASSERT_TRUE(Widget->Box->GetCachedWidget().IsValid());
	EXPECT_FLOAT_EQ(Widget->Box->GetCachedWidget()->GetRenderOpacity(), 0.5f) << "animated values reach Slate";
	Harness->AdvanceSeconds(0.125);
	EXPECT_EQ(Widget->FadeInFinished, 0);
	Harness->AdvanceSeconds(0.125);
	EXPECT_EQ(Widget->FadeInFinished, 1) << "finished on the frame that reaches 0.5 s";
	EXPECT_FALSE(Widget->IsAnimationPlaying(Widget->FadeIn));
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 1.0f);
	Harness->AdvanceSeconds(0.5);
	EXPECT_EQ(Widget->FadeInFinished, 1) << "once";

	// Reverse at double speed: from the end back to the start in a quarter of a second.
	Widget->PlayAnimation(Widget->FadeIn, 0.0f, 1, EUMGSequencePlayMode::Reverse, 2.0f);
	// The reverse play starts at the end although its start time is 0. 0.125 s at speed 2 covers
	// 0.25 s of animation, half the length, which gives 0.5.
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 1.0f);
	Harness->AdvanceSeconds(0.125);
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.5f);
	Harness->AdvanceSeconds(0.125);
	EXPECT_EQ(Widget->FadeInFinished, 2);
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.0f);
}

TEST_F(FUserWidgetTest, LoopsPingPongAndRestoredStateFollowThePlayMode)
{
	TStrongObjectPtr<UTestBoundWidget> Widget(CreateWidget<UTestBoundWidget>(Player(), LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/WBP_Bound.WBP_Bound_C"))));
	ASSERT_TRUE(Widget.IsValid());
	Widget->AddToViewport();
	// 0.7 is none of the values the animation is checked at, so a restored opacity cannot be
	// mistaken for an animated one.
	Widget->Box->SetRenderOpacity(0.7f);

	// Two loops of 0.5 s; the last argument asks for the old state back. At 0.75 s the second loop
	// is 0.25 s in, which gives 0.5 again, and at 1.0 s the play ends.
	Widget->PlayAnimation(Widget->FadeIn, 0.0f, 2, EUMGSequencePlayMode::Forward, 1.0f, true);
	Harness->AdvanceSeconds(0.75);
	EXPECT_TRUE(Widget->IsAnimationPlaying(Widget->FadeIn));
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.5f) << "the second loop starts again from the first key";
	Harness->AdvanceSeconds(0.25);
	EXPECT_FALSE(Widget->IsAnimationPlaying(Widget->FadeIn));
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.7f) << "the state before the play is restored";

	// One ping-pong loop runs there and back, 1.0 s in all, so at 0.5 s it is at full opacity but
	// still playing. It ends on the first key, and without the restore argument the opacity stays
	// at 0.
	Widget->PlayAnimation(Widget->FadeIn, 0.0f, 1, EUMGSequencePlayMode::PingPong);
	Harness->AdvanceSeconds(0.5);
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 1.0f);
	EXPECT_TRUE(Widget->IsAnimationPlaying(Widget->FadeIn)) << "on the way back";
	Harness->AdvanceSeconds(0.25);
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.5f);
	Harness->AdvanceSeconds(0.25);
	EXPECT_FALSE(Widget->IsAnimationPlaying(Widget->FadeIn));
	EXPECT_FLOAT_EQ(Widget->Box->GetRenderOpacity(), 0.0f);

	Widget->PlayAnimation(Widget->FadeIn);
	Harness->AdvanceSeconds(0.25);
	const float Paused = Widget->PauseAnimation(Widget->FadeIn);
	EXPECT_FLOAT_EQ(Paused, 0.25f);
	Harness->AdvanceSeconds(1.0);
	EXPECT_FLOAT_EQ(Widget->GetAnimationCurrentTime(Widget->FadeIn), 0.25f);
	Widget->StopAnimation(Widget->FadeIn);
	EXPECT_FALSE(Widget->IsAnimationPlaying(Widget->FadeIn));
}

TEST_F(FUserWidgetTest, KeysPointerAndPaintReachTheNativeOverrides)
{
	UTestLeafWidget* Leaf = nullptr;
	UCanvasPanelSlot* Slot = nullptr;
	TStrongObjectPtr<UTestLifecycleWidget> Widget(MakeCanvasWidget(Player(), TEXT("Keys"), Leaf, Slot));
	// The leaf covers 100 to 150 on both axes: the first two moves are inside it and the last is
	// outside.
	Slot->SetOffsets(FMargin(100, 100, 50, 50));
	Widget->bIsFocusable = true;
	Widget->AddToViewport();
	TickFrame();
	EXPECT_GT(Widget->Paints, 0);

	Widget->SetKeyboardFocus();
	EXPECT_TRUE(Widget->HasKeyboardFocus());
	FSlateApplication::Get().PressKey(EKeys::Escape);
	const TArray<FKey> Expected = { EKeys::Escape };
	EXPECT_EQ(Widget->KeysDown, Expected);

	Leaf->SetKeyboardFocus();
	EXPECT_FALSE(Leaf->HasKeyboardFocus()) << "the leaf does not take focus";

	FSlateApplication::Get().MoveMouse(FVector2D(120, 120));
	EXPECT_EQ(Widget->Enters, 1);
	EXPECT_TRUE(Leaf->IsHovered());
	FSlateApplication::Get().MoveMouse(FVector2D(120, 125));
	EXPECT_EQ(Widget->Enters, 1) << "once per entry";
	FSlateApplication::Get().MoveMouse(FVector2D(500, 500));
	EXPECT_EQ(Widget->Leaves, 1);
}

TEST_F(FUserWidgetTest, OnlyVisibleHitTestableWidgetsPutThePointerOverTheUI)
{
	UTestLeafWidget* Leaf = nullptr;
	UCanvasPanelSlot* Slot = nullptr;
	TStrongObjectPtr<UTestLifecycleWidget> Widget(MakeCanvasWidget(Player(), NAME_None, Leaf, Slot));
	Slot->SetOffsets(FMargin(10, 10, 100, 100));
	Widget->AddToViewport();
	TickFrame();
	FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	struct FCase
	{
		ESlateVisibility Visibility;
		bool bOver;
	};
	const FCase Cases[] = {
		{ ESlateVisibility::Visible, true },
		{ ESlateVisibility::Hidden, false },
		{ ESlateVisibility::Collapsed, false },
		{ ESlateVisibility::HitTestInvisible, false },
		{ ESlateVisibility::SelfHitTestInvisible, false },
	};
	for (const FCase& Case : Cases)
	{
		Leaf->SetVisibility(Case.Visibility);
		TickFrame();
		EXPECT_EQ(Layers->IsPointerOverUI(FVector2D(50, 50)), Case.bOver) << static_cast<int32>(Case.Visibility);
	}
	Leaf->SetVisibility(ESlateVisibility::Visible);
	// The leaf is made visible again first, so only the parent's setting can explain the result.
	Widget->SetVisibility(ESlateVisibility::HitTestInvisible);
	TickFrame();
	EXPECT_FALSE(Layers->IsPointerOverUI(FVector2D(50, 50))) << "a widget that is not hit-testable hides its children from the pointer";

	// Plain Slate content can be a layer too, in the same z-order.
	TSharedRef<SSpacer> Native = SNew(SSpacer).Size(FVector2D(10, 10));
	// The spacer wants 10 x 10 but its layer fills the viewport, so (600, 300) is over it. The
	// user widget is still out of hit testing and cannot cause the hit.
	Layers->AddViewportWidgetContent(Native, 3);
	TickFrame();
	EXPECT_TRUE(Layers->IsPointerOverUI(FVector2D(600, 300))) << "a layer that fills the viewport";
	Layers->RemoveViewportWidgetContent(Native);
	TickFrame();
	EXPECT_FALSE(Layers->IsPointerOverUI(FVector2D(600, 300)));
}

TEST_F(FUserWidgetTest, TheGameWindowPaintsNothingWhereNoWidgetIs)
{
	// The layers are drawn over the 3D view: a window background would hide the scene everywhere.
	UTestLeafWidget* Leaf = nullptr;
	UCanvasPanelSlot* Slot = nullptr;
	TStrongObjectPtr<UTestLifecycleWidget> Widget(MakeCanvasWidget(Player(), NAME_None, Leaf, Slot));
	Slot->SetOffsets(FMargin(10, 10, 100, 100));
	Widget->AddToViewport();
	TickFrame();
	FViewportLayers* Layers = FViewportLayers::GetForGameViewport(false);
	ASSERT_NE(Layers, nullptr);
	const TSharedPtr<SWindow> Window = Layers->GetWindow();
	ASSERT_TRUE(Window.IsValid());
	const FSlateWindowElementList* Elements = FSlateApplication::Get().GetDrawElements(Window.ToSharedRef());
	ASSERT_NE(Elements, nullptr);
	const FVector2D Empty(640, 360);
	for (const FSlateDrawElement& Element : Elements->GetDrawElements())
	{
		const FSlateRect Rect = FSlateRect::FromPointAndExtent(Element.GetPosition(), Element.GetSize());
		const bool bCoversEmptyArea = Rect.Left <= Empty.X && Empty.X < Rect.Right && Rect.Top <= Empty.Y && Empty.Y < Rect.Bottom;
		// An element may cover the point if its tint has zero alpha, since that draws nothing
		// visible. Left and top edges count as inside, right and bottom do not.
		EXPECT_FALSE(bCoversEmptyArea && Element.GetTint().A > 0.0f)
			<< "an element of type " << static_cast<int32>(Element.GetElementType()) << " at layer " << Element.GetLayer() << " covers the empty viewport";
	}
}
