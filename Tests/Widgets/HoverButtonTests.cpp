/*
 * Builds hover buttons from their layout assets, moves a simulated pointer on and off them, and
 * checks what opens, recolours, animates or closes. Properties are set before a button joins the
 * viewport, so they are in place when it is constructed. Many checks follow a pointer move with no
 * frame between, which pins the reaction to the hover event itself; checks on screen rectangles
 * need a tick first. Close delays and animations are run forward with AdvanceSeconds.
 */
#include "WidgetsTestFixture.h"
#include "WidgetsTestTypes.h"

#include "Animation/WidgetAnimation.h"
#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/NamedSlot.h"
#include "Components/Overlay.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "GUI/Base/GUIPopupContainer.h"
#include "GUI/Base/IconWaveButton.h"
#include "GUI/Base/OptionHover.h"
#include "GUI/Base/OptionHoverPopup.h"

/** A hover pop-up button from its layout, 64 x 64 at (100, 100), its pop-up placed right below it. */
class FHoverPopupTest : public FWidgetsTest
{
protected:
	// Returns null after recording a failure when the layout lacks its container, because a fatal
	// gtest assertion cannot be used in a function that returns a value. Each caller therefore
	// asserts on the result before using it.
	UOptionHoverPopup* Show(float CloseDelay, bool bAutoPosition)
	{
		UOptionHoverPopup* Button = MakeFromLayout<UOptionHoverPopup>(TEXT("/Game/UI/Base/WBP_OptionHoverPopup.WBP_OptionHoverPopup_C"));
		if (!Button || !Button->PopupContainer)
		{
			ADD_FAILURE() << "the layout has no pop-up container";
			return nullptr;
		}
		Button->CloseDelay = CloseDelay;
		Button->bAutoPositionPopup = bAutoPosition;
		if (UCanvasPanelSlot* PopupSlot = Cast<UCanvasPanelSlot>(Button->PopupContainer->Slot))
		{
			PopupSlot->SetPosition(FVector2D(0, 64));
		}
		Button->SetPositionInViewport(FVector2D(100, 100), false);
		Button->AddToViewport(10);
		TickFrame();
		return Button;
	}

	// Anything but Collapsed counts as open.
	static bool IsOpen(const UOptionHoverPopup* Button) { return Button->PopupContainer->GetVisibility() != ESlateVisibility::Collapsed; }

	// The button covers (100, 100) to (164, 164) and the pop-up starts at Y = 164, so these points
	// fall on the button, on the pop-up below it, and clear of both.
	const FVector2D OnButton = FVector2D(130, 130);
	const FVector2D OnPopup = FVector2D(150, 200);
	const FVector2D Away = FVector2D(900, 600);
};

TEST_F(FHoverPopupTest, PopupStaysOpenBetweenButtonAndPopupAndClosesWhenBothAreLeft)
{
	UOptionHoverPopup* Button = Show(0.0f, false);
	ASSERT_NE(Button, nullptr);
	EXPECT_FALSE(IsOpen(Button));
	App().MoveMouse(OnButton);
	ASSERT_TRUE(IsOpen(Button));
	// The pop-up has to be laid out before the pointer can hit it; its top is then 100 + 64 = 164.
	TickFrame();
	ASSERT_EQ(RectOf(Button->PopupContainer).Top, 164.0f);

	// With no delay, leaving the button could close the pop-up at once, so this move checks that
	// entering the pop-up counts as staying.
	App().MoveMouse(OnPopup);
	EXPECT_TRUE(IsOpen(Button));
	EXPECT_TRUE(Button->PopupContainer->IsContainerHovered());
	App().MoveMouse(OnButton);
	EXPECT_TRUE(IsOpen(Button));
	App().MoveMouse(OnPopup);
	App().MoveMouse(Away);
	EXPECT_FALSE(IsOpen(Button));
}

TEST_F(FHoverPopupTest, CloseDelayKeepsThePopupForAReturnWithinIt)
{
	UOptionHoverPopup* Button = Show(0.5f, false);
	ASSERT_NE(Button, nullptr);
	App().MoveMouse(OnButton);
	App().MoveMouse(Away);
	EXPECT_TRUE(IsOpen(Button));
	EXPECT_TRUE(Button->IsCloseTimerActive());

	// Back on the button within the delay: the pending close is dropped.
	AdvanceSeconds(0.3);
	App().MoveMouse(OnButton);
	EXPECT_FALSE(Button->IsCloseTimerActive());
	// Twice the delay, so a timer that was still pending would have closed the pop-up by now.
	AdvanceSeconds(1.0);
	EXPECT_TRUE(IsOpen(Button));

	// Over the pop-up when the delay runs out: it stays until the pointer leaves it.
	App().MoveMouse(Away);
	AdvanceSeconds(0.3);
	// Enters the pop-up with 0.2 s of the delay left; the next second runs past its end while the
	// pointer rests there.
	App().MoveMouse(OnPopup);
	AdvanceSeconds(1.0);
	EXPECT_TRUE(IsOpen(Button));

	// Away for the whole delay: closed, and not a frame before.
	App().MoveMouse(Away);
	AdvanceSeconds(0.45);
	EXPECT_TRUE(IsOpen(Button));
	// 0.45 + 0.1 = 0.55 s, just past the 0.5 s delay.
	AdvanceSeconds(0.1);
	EXPECT_FALSE(IsOpen(Button));
}

TEST_F(FHoverPopupTest, AutoPositionFollowsTheButtonEveryFrameOnlyInACanvasPanel)
{
	UOptionHoverPopup* Button = Show(0.0f, true);
	ASSERT_NE(Button, nullptr);
	UCanvasPanelSlot* PopupSlot = Cast<UCanvasPanelSlot>(Button->PopupContainer->Slot);
	ASSERT_NE(PopupSlot, nullptr);
	// Show already put the pop-up at (0, 64), the very place auto-positioning should give. Moving
	// it off first makes the next check prove that opening repositions it.
	PopupSlot->SetPosition(FVector2D(300, 300));
	App().MoveMouse(OnButton);
	EXPECT_EQ(PopupSlot->GetPosition(), FVector2D(0, 64));

	// The offset is read again every frame while the pop-up shows.
	Button->PopupOffset = FVector2D(10, 4);
	TickFrame();
	// The button's height plus the offset: 64 + 4 = 68 down, 10 across. On screen, the button's
	// corner at (100, 100) is added to that.
	EXPECT_EQ(PopupSlot->GetPosition(), FVector2D(10, 68));
	TickFrame();
	EXPECT_EQ(RectOf(Button->PopupContainer).GetTopLeft(), FVector2D(110, 168));

	// Moved out of the canvas panel, the pop-up is left where its new panel puts it.
	UOverlay* Root = Cast<UOverlay>(Button->GetWidgetFromName(FName(TEXT("OptionOverlay"))));
	ASSERT_NE(Root, nullptr);
	// Adding the pop-up to another panel takes it out of the canvas, so PopupSlot no longer
	// describes its place. From here on only screen rectangles are compared.
	Root->AddChild(Button->PopupContainer);
	TickFrame();
	const FSlateRect InOverlay = RectOf(Button->PopupContainer);
	// An offset that would visibly shift the pop-up if it were still being followed.
	Button->PopupOffset = FVector2D(50, 50);
	TickFrame();
	TickFrame();
	EXPECT_EQ(RectOf(Button->PopupContainer), InOverlay);
}

TEST_F(FWidgetsTest, OptionHoverRecoloursOnHoverAndShowsTheCaptionItWasGivenUntilRebuilt)
{
	UOptionHover* Option = MakeFromLayout<UOptionHover>(TEXT("/Game/UI/Base/WBP_OptionHover.WBP_OptionHover_C"));
	ASSERT_NE(Option, nullptr);
	ASSERT_NE(Option->ButtonText, nullptr);
	Option->OptionSize = FVector2D(64, 64);
	Option->Text = FText::FromString(TEXT("Lamp"));
	Option->SetPositionInViewport(FVector2D(100, 100), false);
	Option->AddToViewport(10);
	TickFrame();
	EXPECT_EQ(Option->ButtonIcon->ColorAndOpacity, Option->NormalColor);
	App().MoveMouse(FVector2D(130, 130));
	EXPECT_TRUE(Option->IsPointerOver());
	EXPECT_EQ(Option->ButtonIcon->ColorAndOpacity, Option->HoverColor);
	EXPECT_EQ(Option->PopUp->GetVisibility(), ESlateVisibility::SelfHitTestInvisible);
	App().MoveMouse(FVector2D(900, 600));
	EXPECT_EQ(Option->ButtonIcon->ColorAndOpacity, Option->NormalColor);
	EXPECT_EQ(Option->PopUp->GetVisibility(), ESlateVisibility::Collapsed);

	// Changes only the caption on show; the Text property still holds "Lamp", and that is what
	// comes back once the widget is removed and added again.
	Option->SetButtonText(FText::FromString(TEXT("Lamba")));
	EXPECT_EQ(Option->ButtonText->GetText().ToString(), FString(TEXT("Lamba")));
	Option->RemoveFromParent();
	Option->AddToViewport(10);
	TickFrame();
	EXPECT_EQ(Option->ButtonText->GetText().ToString(), FString(TEXT("Lamp")));
}

TEST_F(FWidgetsTest, WaveButtonCollapsesAMissingIconAndPassesItsClickOn)
{
	UTexture2D* Icon = UTexture2D::CreateTransient(4, 4);
	Keep1(Icon);
	// Each row pairs the icon given to the button with the visibility its icon element should end
	// up with.
	const TPair<UTexture2D*, ESlateVisibility> Cases[] = {{nullptr, ESlateVisibility::Collapsed}, {Icon, ESlateVisibility::SelfHitTestInvisible}};
	for (const TPair<UTexture2D*, ESlateVisibility>& Case : Cases)
	{
		UIconWaveButton* Button = MakeFromLayout<UIconWaveButton>(TEXT("/Game/UI/Base/WBP_IconWaveButton.WBP_IconWaveButton_C"));
		ASSERT_NE(Button, nullptr);
		ASSERT_NE(Button->IconElement, nullptr);
		ASSERT_NE(Button->HoverWaveAndScaleAnim, nullptr);
		Button->ButtonIcon = Case.Key;
		Button->ButtonText = FText::FromString(TEXT("Render"));
		// A dynamic delegate binds a UFUNCTION on a UObject, hence a listener object and not a
		// lambda. A new one for each case keeps the click counts apart.
		UWidgetsTestListener* Listener = NewObject<UWidgetsTestListener>();
		Keep1(Listener);
		Button->OnClicked.AddDynamic(Listener, &UWidgetsTestListener::OnClicked);
		Button->SetPositionInViewport(FVector2D(100, 100), false);
		Button->AddToViewport(10);
		TickFrame();
		EXPECT_EQ(Button->IconElement->GetVisibility(), Case.Value) << (Case.Key ? "with an icon" : "without an icon");
		EXPECT_EQ(Button->TextElement->GetText().ToString(), FString(TEXT("Render")));

		// Read after the tick, since the button's rectangle is not known until it has been laid
		// out.
		const FVector2D Centre = RectOf(Button).GetCenter();
		App().MoveMouse(Centre);
		EXPECT_TRUE(Button->IsAnimationPlaying(Button->HoverWaveAndScaleAnim));
		Click(Centre);
		EXPECT_EQ(Listener->Clicks, 1);
		// Forward on hover ends grown, backward on unhover ends at rest.
		AdvanceSeconds(0.5);
		EXPECT_NEAR(Button->IconElement->GetRenderTransform().Scale.X, 1.15, 1e-4);
		App().MoveMouse(FVector2D(900, 600));
		EXPECT_TRUE(Button->IsAnimationPlaying(Button->HoverWaveAndScaleAnim));
		AdvanceSeconds(0.5);
		EXPECT_NEAR(Button->IconElement->GetRenderTransform().Scale.X, 1.0, 1e-4);
		// Both cases use the same spot on screen, so this button has to go before the next one is
		// shown.
		Button->RemoveFromParent();
	}
}
