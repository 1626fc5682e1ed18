/*
 * Checks how Slate panels turn desired sizes, slot settings and visibility into screen rectangles,
 * and how text wrapping, application scale and scrolling act on that layout. A test builds a
 * widget tree, hands it to MakeWindow and compares rectangles or desired sizes with numbers worked
 * out by hand. The numbers rest on window content covering (100, 50) to (500, 350) on screen, so
 * slot-local positions have 100 and 50 added. After changing a live tree, a test ticks the
 * application before reading geometry again, because that geometry comes from a layout pass.
 */
#include "SlateTestHelpers.h"

#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Layout/SSpacer.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SOverlay.h"
#include "Widgets/Text/STextBlock.h"

using FSlateLayoutTest = FSlateTestBase;

TEST_F(FSlateLayoutTest, HorizontalBoxSharesSpaceBetweenAutoAndFillSlots)
{
	TSharedPtr<STestLeaf> Auto;
	TSharedPtr<STestLeaf> FillOne;
	TSharedPtr<STestLeaf> FillTwo;
	TSharedPtr<SHorizontalBox> Box;
	MakeWindow(SAssignNew(Box, SHorizontalBox) + SHorizontalBox::Slot().AutoWidth().Padding(5, 0)[SAssignNew(Auto, STestLeaf).Size(FVector2D(40, 20))] + SHorizontalBox::Slot().FillWidth(1.0f)[SAssignNew(FillOne, STestLeaf).Size(FVector2D(10, 10))] + SHorizontalBox::Slot().FillWidth(2.0f).VAlign(VAlign_Center).HAlign(HAlign_Right)[SAssignNew(FillTwo, STestLeaf).Size(FVector2D(10, 10))]);

	// Widths add up along the box, padding included: 40 + 5 + 5 + 10 + 10 = 70. Heights do not add
	// up; the tallest child gives 20. Fill slots still count their child's desired width here,
	// although their arranged width ignores it.
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(70, 20));
	// 400 wide: the auto slot takes 40 + 10 padding, the rest (350) splits 1:2.
	EXPECT_EQ(RectOf(Auto.ToSharedRef()), FSlateRect(105, 50, 145, 350));
	// Starts where the auto slot ends with its right padding, 100 + 50 = 150, and is a third of
	// 350 wide, about 116.67. Default alignment fills the slot, so the leaf's own 10 x 10 has no
	// effect.
	EXPECT_EQ(RectOf(FillOne.ToSharedRef()), FSlateRect(150, 50, 150 + 350.0f / 3, 350));
	// The second fill slot runs from about 266.67 to 500, but right alignment keeps the leaf at
	// its desired width of 10. Vertical centring leaves (300 - 10) / 2 = 145 above it.
	const FSlateRect Right = RectOf(FillTwo.ToSharedRef());
	EXPECT_FLOAT_EQ(Right.Right, 500);
	EXPECT_FLOAT_EQ(Right.Left, 490);
	EXPECT_FLOAT_EQ(Right.Top, 50 + 145);

	// Removing a slot and adding it back puts it at the end.
	EXPECT_EQ(Box->RemoveSlot(Auto.ToSharedRef()), 0);
	// The parent link has to be cleared on removal, because the same widget goes into a new slot
	// below.
	EXPECT_FALSE(Auto->GetParentWidget().IsValid());
	Box->AddSlot().AutoWidth()[Auto.ToSharedRef()];
	App().Tick();
	EXPECT_EQ(Box->NumSlots(), 3);
	// The new slot has no padding, unlike the first one, so the leaf ends exactly at the window
	// edge. The old padding of 5 would give 495.
	EXPECT_FLOAT_EQ(RectOf(Auto.ToSharedRef()).Right, 500);
	EXPECT_EQ(Auto->GetParentWidget().Get(), Box.Get());
}

TEST_F(FSlateLayoutTest, VerticalBoxSkipsCollapsedChildren)
{
	TSharedPtr<STestLeaf> Top;
	TSharedPtr<STestLeaf> Middle;
	TSharedPtr<STestLeaf> Bottom;
	TSharedPtr<SVerticalBox> Box;
	// The outer box aligns left and top so that the vertical box gets its desired size instead of
	// being stretched over the window.
	MakeWindow(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Box, SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SAssignNew(Top, STestLeaf).Size(FVector2D(30, 10))] + SVerticalBox::Slot().AutoHeight()[SAssignNew(Middle, STestLeaf).Size(FVector2D(50, 20))] + SVerticalBox::Slot().AutoHeight()[SAssignNew(Bottom, STestLeaf).Size(FVector2D(20, 5))]]);
	// Across the stacking direction the widest child counts (50); along it the heights add up, 10
	// + 20 + 5 = 35.
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(50, 35));
	EXPECT_FLOAT_EQ(RectOf(Bottom.ToSharedRef()).Top, 80);

	// Collapsed takes the child out of both sums: the width falls back to the next widest child,
	// 30, and Bottom moves up by 20 to 50 + 10 = 60.
	Middle->SetVisibility(EVisibility::Collapsed);
	App().Tick();
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(30, 15));
	EXPECT_FLOAT_EQ(RectOf(Bottom.ToSharedRef()).Top, 60);

	// Hidden differs from Collapsed in that the child is not drawn but keeps its space, so the
	// first size returns.
	Middle->SetVisibility(EVisibility::Hidden);
	App().Tick();
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(50, 35));
}

TEST_F(FSlateLayoutTest, BoxOverridesAndClampsTheDesiredSize)
{
	TSharedPtr<SBox> Box;
	TSharedPtr<STestLeaf> Leaf;
	// Left and top alignment make the arranged size follow the desired size, which lets the loop
	// below check both against one number. The padding of 2 on each side turns 50 x 40 into 54 x
	// 44.
	MakeWindow(SNew(SOverlay) + SOverlay::Slot().HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Box, SBox).Padding(2)[SAssignNew(Leaf, STestLeaf).Size(FVector2D(50, 40))]]);
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(54, 44));

	struct FCase
	{
		FOptionalSize Width;
		FOptionalSize MinWidth;
		FOptionalSize MaxWidth;
		float Expected;
	};
	// Without limits the width is 54. An override replaces it, a minimum of 80 raises it, a
	// maximum of 30 lowers it, and limits of 10 and 100 leave it alone. The last row sets all
	// three in conflict: the override of 20 wins over both. These widths include the padding.
	const FCase Cases[] = {
		{120.0f, FOptionalSize(), FOptionalSize(), 120},
		{FOptionalSize(), 80.0f, FOptionalSize(), 80},
		{FOptionalSize(), FOptionalSize(), 30.0f, 30},
		{FOptionalSize(), 10.0f, 100.0f, 54},
		{20.0f, 80.0f, 10.0f, 20},
	};
	for (const FCase& Case : Cases)
	{
		// All three values are set on each round, so an empty one clears what the row before left
		// behind.
		Box->SetWidthOverride(Case.Width);
		Box->SetMinDesiredWidth(Case.MinWidth);
		Box->SetMaxDesiredWidth(Case.MaxWidth);
		App().Tick();
		EXPECT_FLOAT_EQ(Box->GetDesiredSize().X, Case.Expected);
		EXPECT_FLOAT_EQ(RectOf(Box.ToSharedRef()).GetSize().X, Case.Expected);
	}
	Box->SetHeightOverride(10.0f);
	App().Tick();
	EXPECT_FLOAT_EQ(Box->GetDesiredSize().Y, 10);
}

TEST_F(FSlateLayoutTest, OverlayAlignsSlotsAndStacksLayers)
{
	TSharedPtr<STestLeaf> Back;
	TSharedPtr<STestLeaf> Centre;
	TSharedPtr<STestLeaf> Corner;
	TSharedRef<SWindow> TheWindow = MakeWindow(SNew(SOverlay) + SOverlay::Slot()[SAssignNew(Back, STestLeaf)] + SOverlay::Slot().HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Centre, STestLeaf).Size(FVector2D(100, 50))] + SOverlay::Slot().HAlign(HAlign_Right).VAlign(VAlign_Bottom).Padding(0, 0, 10, 20)[SAssignNew(Corner, STestLeaf).Size(FVector2D(30, 30))]);
	// A slot without alignment fills the overlay. The centred leaf has (400 - 100) / 2 = 150 to
	// its left and (300 - 50) / 2 = 125 above it. The corner leaf ends 10 and 20 short of the
	// window's right and bottom edges because of its padding.
	EXPECT_EQ(RectOf(Back.ToSharedRef()), FSlateRect(100, 50, 500, 350));
	EXPECT_EQ(RectOf(Centre.ToSharedRef()), FSlateRect(250, 175, 350, 225));
	EXPECT_EQ(RectOf(Corner.ToSharedRef()), FSlateRect(460, 300, 490, 330));

	const FSlateWindowElementList* Elements = App().GetDrawElements(TheWindow);
	ASSERT_NE(Elements, nullptr);
	TArray<int32> LeafLayers;
	for (const FSlateDrawElement* Box : Elements->GetElementsOfType(EElementType::ET_Box))
	{
		// Leaves are recognised by size alone. The window background is 400 x 300 too, so it is
		// picked up along with Back, which is why four entries are expected for three leaves.
		if (Box->GetSize() == FVector2D(400, 300) || Box->GetSize() == FVector2D(100, 50) || Box->GetSize() == FVector2D(30, 30))
		{
			LeafLayers.Add(Box->GetLayer());
		}
	}
	ASSERT_EQ(LeafLayers.Num(), 4);
	// The window background, then each slot above the one before.
	EXPECT_LT(LeafLayers[1], LeafLayers[2]);
	EXPECT_LT(LeafLayers[2], LeafLayers[3]);
}

TEST_F(FSlateLayoutTest, CanvasPlacesChildrenByPositionSizeAndAlignment)
{
	TSharedPtr<STestLeaf> TopLeft;
	TSharedPtr<STestLeaf> Centred;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(10, 20)).Size(FVector2D(30, 40))[SAssignNew(TopLeft, STestLeaf)] + SCanvas::Slot().Position(FVector2D(200, 100)).Size(FVector2D(50, 20)).HAlign(HAlign_Center).VAlign(VAlign_Center)[SAssignNew(Centred, STestLeaf)]);
	EXPECT_EQ(RectOf(TopLeft.ToSharedRef()), FSlateRect(110, 70, 140, 110));
	// With centre alignment the position is the middle of the child, not its top left corner:
	// (300, 150) on screen, less half of 50 x 20, gives (275, 140).
	EXPECT_EQ(RectOf(Centred.ToSharedRef()), FSlateRect(275, 140, 325, 160));
}

TEST_F(FSlateLayoutTest, TextBlockMeasuresWithTheFontAndWraps)
{
	TSharedPtr<STextBlock> Text;
	const FSlateFontInfo Font = FCoreStyle::GetDefaultFontStyle(FName(TEXT("Regular")), 10);
	MakeWindow(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Text, STextBlock).Text(FText::FromString(TEXT("one two three four"))).Font(Font)]);
	const TSharedRef<FSlateFontMeasure> Measure = App().GetRenderer()->GetFontMeasureService();
	EXPECT_EQ(Text->GetDesiredSize(), Measure->Measure(FString(TEXT("one two three four")), Font));

	const float OneLine = Measure->GetLineHeight(Font);
	// The wrap width comes from the font itself, so the break does not depend on its exact
	// metrics. One extra unit lets "three four" fit, and the assertion below makes sure "one two
	// three" does not, which forces the break after "two".
	const float WrapWidth = (float)Measure->Measure(FString(TEXT("three four")), Font).X + 1;
	ASSERT_GT(Measure->Measure(FString(TEXT("one two three")), Font).X, WrapWidth);
	Text->SetWrapTextAt(WrapWidth);
	App().Tick();
	EXPECT_EQ(Text->GetWrappedLines(WrapWidth), (TArray<FString>{TEXT("one two"), TEXT("three four")}));
	EXPECT_FLOAT_EQ(Text->GetDesiredSize().Y, 2 * OneLine);

	// Text bound to a getter follows it.
	FString Source = TEXT("abc");
	// Zero turns wrapping off, so the widths below are those of a single line.
	Text->SetWrapTextAt(0.0f);
	Text->SetText(TAttribute<FText>::CreateLambda([&Source]()
												  { return FText::FromString(Source); }));
	App().Tick();
	EXPECT_EQ(Text->GetDesiredSize().X, Measure->Measure(FString(TEXT("abc")), Font).X);
	// The lambda holds Source by reference, so assigning to it is enough; the next tick reads the
	// new text without another SetText.
	Source = TEXT("abcdef");
	App().Tick();
	EXPECT_EQ(Text->GetDesiredSize().X, Measure->Measure(FString(TEXT("abcdef")), Font).X);
}

TEST_F(FSlateLayoutTest, ApplicationScaleScalesLayoutAndHitTesting)
{
	TSharedPtr<STestLeaf> Leaf;
	// Set before the window is made, so its first layout already uses the scale.
	App().SetApplicationScale(2.0f);
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(10, 10)).Size(FVector2D(20, 20))[SAssignNew(Leaf, STestLeaf)]);
	// 400 x 300 pixels are 200 x 150 slate units.
	EXPECT_EQ(Window->GetWindowGeometryInScreen().GetLocalSize(), FVector2D(200, 150));
	EXPECT_EQ(RectOf(Leaf.ToSharedRef()), FSlateRect(120, 70, 160, 110));
	// The point lies inside the scaled rectangle but outside the unscaled one, which would end at
	// (130, 80). Hit testing must therefore use the scale as well.
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(155, 105)).Get(), Leaf.Get());
	// A scale of zero is not kept; the application falls back to 1.
	App().SetApplicationScale(0.0f);
	EXPECT_EQ(App().GetApplicationScale(), 1.0f);
}

TEST_F(FSlateLayoutTest, ScrollBarShowsBesideLongContentAndScrollsByDragAndPage)
{
	TSharedPtr<SScrollBox> Scroll;
	TSharedPtr<STestLeaf> First;
	// The inner box fixes the view at 100 x 100. That keeps Size valid for the whole test, even
	// after rows are added.
	MakeWindow(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(100.0f).HeightOverride(100.0f)[SAssignNew(Scroll, SScrollBox)]]);
	Scroll->AddSlot()[SAssignNew(First, STestLeaf).Size(FVector2D(100, 40))];
	App().Tick();
	const FVector2D Size = Scroll->GetCachedGeometry().GetLocalSize();
	EXPECT_FALSE(Scroll->IsScrollBarShown(Size)) << "short content: no bar";
	EXPECT_FLOAT_EQ(RectOf(First.ToSharedRef()).GetSize().X, 100);
	for (int32 Row = 0; Row < 9; ++Row)
	{
		Scroll->AddSlot()[SNew(STestLeaf).Size(FVector2D(100, 40))];
	}
	App().Tick();
	ASSERT_TRUE(Scroll->IsScrollBarShown(Size));
	EXPECT_FLOAT_EQ(RectOf(First.ToSharedRef()).GetSize().X, 100 - 8 - 4) << "the content is laid out beside the bar";

	// 400 of content in a 100 view: the thumb is a quarter of the 96 track; dragging it 18 (a quarter of the free
	// 72) scrolls a quarter of the 300 that can scroll.
	const FSlateRect Thumb = Scroll->GetScrollBarThumb(Size);
	EXPECT_NEAR(Thumb.Bottom - Thumb.Top, 24.0f, 1e-3f);
	const FVector2D Origin = Scroll->GetCachedGeometry().GetAbsolutePosition();
	// Grabs the thumb 5 below its top. The second move keeps the same 5, so the thumb travels
	// exactly 18.
	App().MoveMouse(Origin + FVector2D((Thumb.Left + Thumb.Right) / 2, Thumb.Top + 5));
	App().PressMouseButton();
	App().MoveMouse(Origin + FVector2D((Thumb.Left + Thumb.Right) / 2, Thumb.Top + 5 + 18));
	App().ReleaseMouseButton();
	EXPECT_NEAR(Scroll->GetScrollOffset(), 75.0f, 0.5f);
	// A click on the track below the thumb pages down one view.
	App().ClickMouse(Origin + FVector2D((Thumb.Left + Thumb.Right) / 2, 95));
	EXPECT_NEAR(Scroll->GetScrollOffset(), 175.0f, 0.5f);

	// Without the bar the row gets back the 12 units it had given up, although the content is
	// still too long for the view.
	Scroll->SetScrollBarVisibility(EVisibility::Collapsed);
	App().Tick();
	EXPECT_FALSE(Scroll->IsScrollBarShown(Size));
	EXPECT_FLOAT_EQ(RectOf(First.ToSharedRef()).GetSize().X, 100);
}
