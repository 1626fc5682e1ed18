/*
 * Checks what painting leaves in a window's element list, such as layers, positions, tints, clips
 * and draw effects, and also when invalidation flags clear and active timers fire. Paint tests
 * fetch the list after MakeWindow or a Tick and pick boxes by index, so they depend on the paint
 * order of background, parent, then child. The timer test advances the process clock by hand, so
 * its result does not depend on real time.
 */
#include "SlateTestHelpers.h"

#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

using FSlatePaintTest = FSlateTestBase;

TEST_F(FSlatePaintTest, PaintedTreeRecordsKindsLayersPositionsAndClip)
{
	const FSlateBrush* White = FCoreStyle::Get().GetBrush(FName(TEXT("WhiteBrush")));
	TSharedPtr<SBorder> Border;
	TSharedRef<SWindow> TheWindow = MakeWindow(SNew(SOverlay) + SOverlay::Slot().Padding(10)[SAssignNew(Border, SBorder).BorderImage(White).BorderBackgroundColor(FLinearColor(1, 1, 1, 0.5f)).Padding(5).Clipping(EWidgetClipping::ClipToBounds)[SNew(STextBlock).Text(FText::FromString(TEXT("Label"))).ColorAndOpacity(FLinearColor::Red)]] + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SImage).Image(White).ColorAndOpacity(FLinearColor::Green).DesiredSizeOverride(FVector2D(8, 6))]);

	const FSlateWindowElementList& List = *App().GetDrawElements(TheWindow);
	const TArray<const FSlateDrawElement*> Boxes = List.GetElementsOfType(EElementType::ET_Box);
	// Window background, border, image.
	ASSERT_EQ(Boxes.Num(), 3);
	const FSlateDrawElement& BorderBox = *Boxes[1];
	// The slot padding of 10 moves the border in from (100, 50) and takes 20 off each dimension of
	// 400 x 300.
	EXPECT_EQ(BorderBox.GetPosition(), FVector2D(110, 60));
	EXPECT_EQ(BorderBox.GetSize(), FVector2D(380, 280));
	EXPECT_EQ(BorderBox.GetTint(), FLinearColor(1, 1, 1, 0.5f));
	// A negative index means no clip, so this must hold before the index is used to look up the
	// clipping states.
	ASSERT_GE(BorderBox.GetClippingIndex(), 0);
	EXPECT_EQ(List.GetClippingStates()[BorderBox.GetClippingIndex()][0].GetBoundingBox(), FSlateRect(110, 60, 490, 340));

	const TArray<const FSlateDrawElement*> Texts = List.GetElementsOfType(EElementType::ET_Text);
	ASSERT_EQ(Texts.Num(), 1);
	EXPECT_EQ(Texts[0]->Text, FString(TEXT("Label")));
	// The border's own padding of 5 is added to its position. The text shares the border's clip
	// index because it is painted inside the clipping widget.
	EXPECT_EQ(Texts[0]->GetPosition(), FVector2D(115, 65));
	EXPECT_EQ(Texts[0]->GetTint(), FLinearColor::Red);
	EXPECT_GT(Texts[0]->GetLayer(), BorderBox.GetLayer());
	EXPECT_EQ(Texts[0]->GetClippingIndex(), BorderBox.GetClippingIndex());

	const FSlateDrawElement& Image = *Boxes[2];
	EXPECT_EQ(Image.GetPosition(), FVector2D(100, 50));
	EXPECT_EQ(Image.GetSize(), FVector2D(8, 6));
	EXPECT_EQ(Image.GetTint(), FLinearColor::Green);
	// The image sits in a sibling slot, outside the border, so the border's clip must not carry
	// over to it. Its later slot also puts it above the text.
	EXPECT_EQ(Image.GetClippingIndex(), -1);
	EXPECT_GT(Image.GetLayer(), Texts[0]->GetLayer());
}

TEST_F(FSlatePaintTest, DisabledParentPaintsChildrenWithTheDisabledEffect)
{
	TSharedPtr<SBorder> Border;
	TSharedPtr<STestLeaf> Leaf;
	TSharedRef<SWindow> TheWindow = MakeWindow(SAssignNew(Border, SBorder).IsEnabled(false)[SAssignNew(Leaf, STestLeaf)]);
	const FSlateWindowElementList& List = *App().GetDrawElements(TheWindow);
	const TArray<const FSlateDrawElement*> Boxes = List.GetElementsOfType(EElementType::ET_Box);
	ASSERT_EQ(Boxes.Num(), 3);
	// Index 0 is the window background. The leaf at index 2 was never disabled itself; it takes
	// the effect from its parent.
	EXPECT_EQ(Boxes[1]->GetDrawEffects(), ESlateDrawEffect::DisabledEffect);
	EXPECT_EQ(Boxes[2]->GetDrawEffects(), ESlateDrawEffect::DisabledEffect);

	Border->SetEnabled(true);
	App().Tick();
	// The list is fetched again after the tick, since the enabled state shows up in the next
	// paint.
	EXPECT_EQ(App().GetDrawElements(TheWindow)->GetElementsOfType(EElementType::ET_Box)[2]->GetDrawEffects(), ESlateDrawEffect::None);
}

TEST_F(FSlatePaintTest, InvalidationReasonsAreKeptUntilPaintAndTimersRunOnTheClock)
{
	TSharedPtr<SBox> Box;
	MakeWindow(SAssignNew(Box, SBox)[SNew(STestLeaf)]);
	EXPECT_EQ(Box->GetPendingInvalidation(), EInvalidateWidgetReason::None);
	Box->Invalidate(EInvalidateWidgetReason::Paint);
	EXPECT_TRUE(EnumHasAnyFlags(Box->GetPendingInvalidation(), EInvalidateWidgetReason::Paint));
	EXPECT_FALSE(EnumHasAnyFlags(Box->GetPendingInvalidation(), EInvalidateWidgetReason::Layout));
	// Changing the width affects the desired size, so this adds Layout, which the plain Paint
	// request above did not.
	Box->SetWidthOverride(50.0f);
	EXPECT_TRUE(EnumHasAnyFlags(Box->GetPendingInvalidation(), EInvalidateWidgetReason::Layout));
	App().Tick();
	EXPECT_EQ(Box->GetPendingInvalidation(), EInvalidateWidgetReason::None);

	int32 Runs = 0;
	Box->RegisterActiveTimer(0.5f, FWidgetActiveTimerDelegate::CreateLambda([&Runs](double, float)
																			{
		// The first run returns Continue; the second makes Runs 2, which is no longer below 2, and
		// returns Stop.
		++Runs;
		return Runs < 2 ? EActiveTimerReturnType::Continue : EActiveTimerReturnType::Stop; }));
	// No time has passed on the clock, so a tick alone must not fire the timer.
	App().Tick();
	EXPECT_EQ(Runs, 0);
	FProcessClock::AdvanceSeconds(0.5);
	App().Tick();
	EXPECT_EQ(Runs, 1);
	FProcessClock::AdvanceSeconds(0.5);
	App().Tick();
	// A third period passes after the timer has stopped, to show that Runs stays at 2.
	FProcessClock::AdvanceSeconds(0.5);
	App().Tick();
	EXPECT_EQ(Runs, 2);
	EXPECT_FALSE(Box->HasActiveTimers());
}
