/*
 * Checks the layout, hit testing and events of the UMG panels through a real Slate application. A
 * case builds a tree of leaf widgets of known size, shows it in a window of fixed size and
 * compares the resulting rectangles with figures worked out by hand. Properties set before Show
 * test what is handed over when the Slate widget is built, while those set afterwards test the
 * live setters. Layout is read back after a tick, and desired sizes after a forced prepass.
 */
#include "PanelTestTypes.h"
#include "UMGCoreTestTypes.h"
#include "UserWidgetTestTypes.h"

#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/CanvasPanel.h"
#include "Components/GridPanel.h"
#include "Components/HorizontalBox.h"
#include "Components/MenuAnchor.h"
#include "Components/NamedSlot.h"
#include "Components/NativeWidgetHost.h"
#include "Components/Overlay.h"
#include "Components/ScaleBox.h"
#include "Components/ScrollBox.h"
#include "Components/SizeBox.h"
#include "Components/UniformGridPanel.h"
#include "Components/VerticalBox.h"
#include "Components/WidgetSwitcher.h"
#include "Components/WrapBox.h"
#include "Framework/Application/SlateApplication.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/Layout/SSpacer.h"

#include <gtest/gtest.h>

namespace
{
	/** Panels shown alone in a window of a Slate application the fixture owns. */
	class FPanelTest : public ::testing::Test
	{
	protected:
		void SetUp() override { FSlateApplication::Create(); }
		void TearDown() override
		{
			// The window goes first, so that its Slate widgets are released while the application
			// still exists.
			Window.Reset();
			FSlateApplication::Shutdown();
		}

		void Show(UWidget* Widget, FVector2D Size)
		{
			// TakeWidget builds the Slate tree here, so everything set on the widget earlier has
			// to be applied during that build. The fixed size and the absent title bar leave the
			// content exactly Size to fill.
			Window = SNew(SWindow).CreateTitleBar(false).SizingRule(ESizingRule::FixedSize).ClientSize(Size)[Widget->TakeWidget()];
			FSlateApplication::Get().AddWindow(Window.ToSharedRef());
			// This tick performs the first layout; without it the cached geometry that Rect reads
			// would not be filled in.
			FSlateApplication::Get().Tick();
		}

		void Frame() { FSlateApplication::Get().Tick(); }

		template<class T>
		T* Make(const TCHAR* Name = nullptr)
		{
			// NAME_None lets the engine pick a unique name, so unnamed widgets can share the one
			// outer.
			T* Made = NewObject<T>(Owner.Get(), Name ? FName(Name) : NAME_None);
			return Made;
		}

		UTestLeafWidget* Leaf(FVector2D Size, const TCHAR* Name = nullptr)
		{
			UTestLeafWidget* Made = Make<UTestLeafWidget>(Name);
			// Must be set before the leaf is built, because it reads Size only in RebuildWidget.
			Made->Size = Size;
			return Made;
		}

		static FSlateRect Rect(const UWidget* Widget)
		{
			// Absolute geometry includes any scale a parent applies, which the scale box case
			// depends on. The values are those of the last layout, so a change needs a Frame
			// before it shows up here.
			const FGeometry& Geometry = Widget->GetCachedGeometry();
			return FSlateRect::FromPointAndExtent(Geometry.GetAbsolutePosition(), Geometry.GetAbsoluteSize());
		}

		// Keeps every widget of a case alive: they are made inside it.
		TStrongObjectPtr<UPanelEventRecorder> Owner{ NewObject<UPanelEventRecorder>() };
		TSharedPtr<SWindow> Window;
	};
}

TEST_F(FPanelTest, BoxesSizeAutomaticAndFillSlotsAndKeepInsertionOrder)
{
	UHorizontalBox* Row = Make<UHorizontalBox>();
	UTestLeafWidget* Left = Leaf(FVector2D(40, 10));
	UTestLeafWidget* Middle = Leaf(FVector2D(10, 10));
	UTestLeafWidget* Right = Leaf(FVector2D(40, 10));
	Row->AddChildToHorizontalBox(Left);
	Row->AddChildToHorizontalBox(Right)->SetPadding(FMargin(5, 0, 0, 0));
	Show(Row, FVector2D(300, 100));
	// Inserted between the two after the Slate box exists: it must land between them there too.
	UHorizontalBoxSlot* MiddleSlot = Cast<UHorizontalBoxSlot>(Row->InsertChildAt(1, Middle));
	ASSERT_NE(MiddleSlot, nullptr);
	MiddleSlot->SetSize(FSlateChildSize(ESlateSizeRule::Fill));
	MiddleSlot->SetVerticalAlignment(VAlign_Center);
	// The fixed slots take 40 and 5 + 40, which leaves 300 - 85 = 215 for the filling one: it
	// spans 40 to 255. Its height stays 10, centred at (100 - 10) / 2 = 45.
	Frame();
	EXPECT_EQ(Rect(Left), FSlateRect(0, 0, 40, 100));
	EXPECT_EQ(Rect(Middle), FSlateRect(40, 45, 255, 55));
	EXPECT_EQ(Rect(Right), FSlateRect(260, 0, 300, 100));
	EXPECT_EQ(Row->GetChildAt(1), Middle);

	Row->RemoveChild(Middle);
	Frame();
	// With the filling slot gone, Right moves up against Left: 40 plus its padding of 5 gives 45.
	EXPECT_EQ(Rect(Right), FSlateRect(45, 0, 85, 100));

	UVerticalBox* Column = Make<UVerticalBox>();
	UTestLeafWidget* Top = Leaf(FVector2D(10, 30));
	UTestLeafWidget* Bottom = Leaf(FVector2D(10, 30));
	Column->AddChildToVerticalBox(Top)->SetHorizontalAlignment(HAlign_Right);
	Column->AddChildToVerticalBox(Bottom);
	Show(Column, FVector2D(100, 200));
	// Right alignment keeps the leaf's own width, so it starts at 100 - 10 = 90. Bottom has the
	// default alignment and is stretched over the full width. Both keep their height of 30, since
	// the slots are automatic.
	EXPECT_EQ(Rect(Top), FSlateRect(90, 0, 100, 30));
	EXPECT_EQ(Rect(Bottom), FSlateRect(0, 30, 100, 60));
}

TEST_F(FPanelTest, OverlayAndCanvasOrderTheirChildren)
{
	UOverlay* Stack = Make<UOverlay>();
	UTestLeafWidget* Back = Leaf(FVector2D(100, 100));
	UTestLeafWidget* Front = Leaf(FVector2D(20, 20));
	UOverlaySlot* BackSlot = Stack->AddChildToOverlay(Back);
	BackSlot->SetHorizontalAlignment(HAlign_Fill);
	BackSlot->SetVerticalAlignment(VAlign_Fill);
	UOverlaySlot* FrontSlot = Stack->AddChildToOverlay(Front);
	FrontSlot->SetHorizontalAlignment(HAlign_Center);
	FrontSlot->SetVerticalAlignment(VAlign_Bottom);
	FrontSlot->SetPadding(FMargin(0, 0, 0, 10));
	Show(Stack, FVector2D(200, 100));
	// Centred, the leaf starts at (200 - 20) / 2 = 90. At the bottom, the padding of 10 lifts its
	// lower edge to 90 and so its top to 70.
	EXPECT_EQ(Rect(Front), FSlateRect(90, 70, 110, 90));
	// The point (100, 80) lies in both leaves, so the answer depends on their order. The point
	// (10, 10) lies in Back alone.
	EXPECT_EQ(FSlateApplication::Get().GetTopmostWidgetAt(FVector2D(100, 80)), Front->GetCachedWidget()) << "later children are above";
	EXPECT_EQ(FSlateApplication::Get().GetTopmostWidgetAt(FVector2D(10, 10)), Back->GetCachedWidget());

	UCanvasPanel* Canvas = Make<UCanvasPanel>();
	UTestLeafWidget* Raised = Leaf(FVector2D(10, 10));
	UTestLeafWidget* Flat = Leaf(FVector2D(10, 10));
	UCanvasPanelSlot* RaisedSlot = Canvas->AddChildToCanvas(Raised);
	UCanvasPanelSlot* FlatSlot = Canvas->AddChildToCanvas(Flat);
	// Raised is added first and would lie below Flat by order of adding, so only the z-order can
	// bring it to the top.
	RaisedSlot->SetZOrder(50);
	// With the default anchors at the top left, the last two offsets are a width and a height.
	// Both leaves thus cover the same 50 x 50 square, which contains the tested point (25, 25).
	RaisedSlot->SetOffsets(FMargin(0, 0, 50, 50));
	FlatSlot->SetOffsets(FMargin(0, 0, 50, 50));
	Show(Canvas, FVector2D(200, 100));
	EXPECT_EQ(FSlateApplication::Get().GetTopmostWidgetAt(FVector2D(25, 25)), Raised->GetCachedWidget()) << "the slot z-order, not the order of adding";
}

TEST_F(FPanelTest, SizeBoxOverridesAndClearsTheChildSize)
{
	USizeBox* Box = Make<USizeBox>();
	UTestLeafWidget* Child = Leaf(FVector2D(40, 12));
	Box->SetContent(Child);
	Show(Box, FVector2D(400, 400));
	// Recomputes the desired size at once, without waiting for a tick. It is repeated after each
	// group of changes because GetDesiredSize returns the last computed value.
	Box->ForceLayoutPrepass();
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(40, 12));
	Box->SetWidthOverride(120);
	// The child is 12 high, so the minimum raises it to 30, while the width of 120 replaces the
	// child's 40 outright.
	Box->SetMinDesiredHeight(30);
	Box->ForceLayoutPrepass();
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(120, 30));
	Box->SetMaxDesiredWidth(30);
	Box->ForceLayoutPrepass();
	EXPECT_EQ(Box->GetDesiredSize().X, 120) << "an override wins over the limits";
	// Only the maximum still acts on the width now, so the child's 40 is cut to 30.
	Box->ClearWidthOverride();
	Box->ForceLayoutPrepass();
	EXPECT_EQ(Box->GetDesiredSize().X, 30) << "the maximum clamps the child's width";
	Box->ClearMaxDesiredWidth();
	Box->ClearMinDesiredHeight();
	Box->ForceLayoutPrepass();
	EXPECT_EQ(Box->GetDesiredSize(), FVector2D(40, 12));

	USizeBoxSlot* ContentSlot = Cast<USizeBoxSlot>(Box->GetContentSlot());
	ASSERT_NE(ContentSlot, nullptr);
	ContentSlot->SetHorizontalAlignment(HAlign_Left);
	ContentSlot->SetVerticalAlignment(VAlign_Top);
	// The leaf keeps its 40 x 12 because neither alignment fills. Offset by the padding it reaches
	// 5 + 40 = 45 and 5 + 12 = 17.
	ContentSlot->SetPadding(FMargin(5));
	Frame();
	EXPECT_EQ(Rect(Child), FSlateRect(5, 5, 45, 17));
	EXPECT_EQ(Box->SetContent(Leaf(FVector2D(1, 1))) != nullptr, true);
	EXPECT_EQ(Child->GetParent(), nullptr) << "setting the content replaces the old child";
	EXPECT_EQ(Box->GetChildrenCount(), 1);
}

TEST_F(FPanelTest, WidgetSwitcherShowsOnlyTheActivePage)
{
	UWidgetSwitcher* Switcher = Make<UWidgetSwitcher>();
	// Different sizes and three pages let the index be out of range above, and let the last page
	// be removed while it is active.
	UTestLeafWidget* Pages[3] = { Leaf(FVector2D(10, 10)), Leaf(FVector2D(20, 20)), Leaf(FVector2D(30, 30)) };
	for (UTestLeafWidget* Page : Pages)
	{
		Switcher->AddChild(Page);
	}
	Switcher->SetActiveWidgetIndex(1);
	Show(Switcher, FVector2D(100, 100));
	EXPECT_EQ(Switcher->GetActiveWidget(), Pages[1]);
	EXPECT_EQ(FSlateApplication::Get().GetTopmostWidgetAt(FVector2D(50, 50)), Pages[1]->GetCachedWidget());
	Switcher->SetActiveWidgetIndex(7);
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 2) << "clamped to the pages";
	Frame();
	EXPECT_EQ(FSlateApplication::Get().GetTopmostWidgetAt(FVector2D(50, 50)), Pages[2]->GetCachedWidget());
	// The active page is the one removed. Two pages remain, so index 2 is no longer valid and must
	// fall back to 1.
	Switcher->RemoveChildAt(2);
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 1);
	Switcher->SetActiveWidget(Pages[0]);
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 0);
}

TEST_F(FPanelTest, ScrollBoxScrollsToItsEndAndReportsUserScrolling)
{
	UScrollBox* Scroll = Make<UScrollBox>();
	for (int32 Index = 0; Index < 10; ++Index)
	{
		Scroll->AddChildToScrollBox(Leaf(FVector2D(50, 50)));
	}
	FScriptDelegate Handler;
	// Bound by name, so the text must match a UFUNCTION of the recorder.
	Handler.BindUFunction(Owner.Get(), TEXT("HandleUserScrolled"));
	Scroll->OnUserScrolled.Add(Handler);
	Scroll->SetScrollOffset(25);
	Show(Scroll, FVector2D(100, 200));
	Frame();
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 25.0f) << "an offset set before the Slate widget existed";
	Frame();
	// The second child starts at 50 in the content, and scrolling by 25 brings it to 25.
	EXPECT_NEAR(Rect(Scroll->GetChildAt(1)).Top, 25.0, 1e-3);
	// Ten children of 50 make 500; less the visible 200, the end lies at 300.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffsetOfEnd(), 300.0f);
	Scroll->ScrollToEnd();
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 300.0f);
	Frame();
	// The last child starts at 450 in the content, so at the end offset it shows at 450 - 300 =
	// 150, flush with the bottom of the view.
	EXPECT_NEAR(Rect(Scroll->GetChildAt(9)).Top, 150.0, 1e-3);
	EXPECT_TRUE(Owner->ScrollOffsets.IsEmpty()) << "offsets set from code are not the user's";

	// The wheel goes to the widget under the cursor, so the mouse has to be over the box first.
	FSlateApplication::Get().MoveMouse(FVector2D(50, 100));
	// A positive delta scrolls up. The box stands at its end, so this direction has room to move
	// and must report an offset below 300.
	FSlateApplication::Get().ScrollWheel(1.0f);
	ASSERT_EQ(Owner->ScrollOffsets.Num(), 1);
	EXPECT_LT(Owner->ScrollOffsets[0], 300.0f);
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), Owner->ScrollOffsets[0]);
	Scroll->ScrollToStart();
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);
}

TEST_F(FPanelTest, ScrollBoxScrollBarSettingsReachItsSlateWidget)
{
	UScrollBox* Scroll = Make<UScrollBox>();
	UTestLeafWidget* First = Leaf(FVector2D(100, 50));
	Scroll->AddChildToScrollBox(First);
	// With these nine the content is 500 high in a view of 200, so there is something to scroll
	// and the bar takes up room.
	for (int32 Index = 0; Index < 9; ++Index)
	{
		Scroll->AddChildToScrollBox(Leaf(FVector2D(100, 50)));
	}
	// Set before the Slate widget exists: the margin of 10 on the right, as a result list asks.
	Scroll->SetScrollbarPadding(FMargin(0, 0, 10, 0));
	Scroll->SetScrollbarThickness(FVector2D(6, 6));
	Show(Scroll, FVector2D(100, 200));
	Frame();
	EXPECT_NEAR(Rect(First).Right - Rect(First).Left, 100.0 - 6 - 10, 1e-3) << "the content leaves room for the bar and its margin";
	// A collapsed bar takes no space, and its padding must vanish with it: the content goes from
	// 84 back to the full 100.
	Scroll->SetScrollBarVisibility(ESlateVisibility::Collapsed);
	Frame();
	EXPECT_NEAR(Rect(First).Right - Rect(First).Left, 100.0, 1e-3);
}

TEST_F(FPanelTest, GridsPlaceChildrenInTheirCells)
{
	UUniformGridPanel* Uniform = Make<UUniformGridPanel>();
	UTestLeafWidget* Corner = Leaf(FVector2D(30, 20));
	Uniform->AddChildToUniformGrid(Leaf(FVector2D(10, 10)), 0, 0);
	Uniform->AddChildToUniformGrid(Corner, 1, 1);
	Uniform->ForceLayoutPrepass();
	Show(Uniform, FVector2D(200, 100));
	Uniform->ForceLayoutPrepass();
	// The largest width is 30 and the largest height 20, so two columns and two rows ask for 60 x
	// 40.
	EXPECT_EQ(Uniform->GetDesiredSize(), FVector2D(60, 40)) << "every cell as large as the largest child";
	// Shown in 200 x 100 the cells grow to 100 x 50 each, which puts the cell at (1, 1) at (100,
	// 50). The leaf keeps its own 30 x 20 inside it.
	EXPECT_EQ(Rect(Corner), FSlateRect(100, 50, 130, 70)) << "top left of its cell by default";

	UGridPanel* Grid = Make<UGridPanel>();
	UTestLeafWidget* Label = Leaf(FVector2D(50, 20));
	UTestLeafWidget* Field = Leaf(FVector2D(10, 20));
	UTestLeafWidget* Wide = Leaf(FVector2D(10, 10));
	Grid->AddChildToGrid(Label, 0, 0);
	// Row comes before column, so this is the first row's second cell.
	Grid->AddChildToGrid(Field, 0, 1);
	Grid->AddChildToGrid(Wide, 1, 0)->SetColumnSpan(2);
	// Column 0 stays as wide as Label, 50, and column 1 gets the other 150. Wide spans both and so
	// covers 200, starting below the first row's height of 20.
	Grid->SetColumnFill(1, 1.0f);
	Show(Grid, FVector2D(200, 100));
	EXPECT_EQ(Rect(Label), FSlateRect(0, 0, 50, 20));
	EXPECT_EQ(Rect(Field), FSlateRect(50, 0, 200, 20)) << "the fill column takes what is left";
	EXPECT_EQ(Rect(Wide), FSlateRect(0, 20, 200, 30));
}

TEST_F(FPanelTest, WrapBoxStartsANewLineWhenAChildDoesNotFit)
{
	UWrapBox* Wrap = Make<UWrapBox>();
	// Wrapping then follows WrapSize, 100, and not the 300 the window offers, where the first
	// three items would fit on one line.
	Wrap->bExplicitWrapSize = true;
	Wrap->WrapSize = 100;
	Wrap->InnerSlotPadding = FVector2D(10, 5);
	UTestLeafWidget* Items[4] = { Leaf(FVector2D(40, 10)), Leaf(FVector2D(40, 20)), Leaf(FVector2D(40, 10)), Leaf(FVector2D(40, 10)) };
	for (UTestLeafWidget* Item : Items)
	{
		Wrap->AddChildToWrapBox(Item)->SetVerticalAlignment(VAlign_Top);
	}
	// The third item alone would leave room for this one, as 40 + 10 + 40 = 90 is within 100; only
	// the flag can move it down.
	Cast<UWrapBoxSlot>(Items[3]->Slot)->SetNewLine(true);
	Show(Wrap, FVector2D(300, 300));
	// Two items need 90, and a third would need 140, so it wraps. The second line starts at 20 + 5
	// = 25, and the third at 25 + 10 + 5 = 40.
	EXPECT_EQ(Rect(Items[0]), FSlateRect(0, 0, 40, 10));
	EXPECT_EQ(Rect(Items[1]), FSlateRect(50, 0, 90, 20));
	EXPECT_EQ(Rect(Items[2]), FSlateRect(0, 25, 40, 35)) << "the line is as tall as its tallest child";
	EXPECT_EQ(Rect(Items[3]), FSlateRect(0, 40, 40, 50)) << "forced onto a new line";
}

TEST_F(FPanelTest, ScaleBoxScalesItsChildToFit)
{
	UScaleBox* Scale = Make<UScaleBox>();
	UTestLeafWidget* Child = Leaf(FVector2D(40, 10));
	Scale->SetContent(Child);
	Show(Scale, FVector2D(200, 100));
	// The width allows 200 / 40 = 5 and the height 100 / 10 = 10; the smaller factor wins. The
	// child becomes 200 x 50, with (100 - 50) / 2 = 25 above it.
	EXPECT_EQ(Rect(Child), FSlateRect(0, 25, 200, 75)) << "scaled by 5 and centred";
	Scale->SetStretchDirection(EStretchDirection::DownOnly);
	Frame();
	// The factor of 5 is held to 1, so the leaf keeps 40 x 10, centred at (80, 45).
	EXPECT_EQ(Rect(Child), FSlateRect(80, 45, 120, 55)) << "never enlarged";
	Scale->SetStretch(EStretch::UserSpecified);
	Scale->SetUserSpecifiedScale(2.0f);
	Frame();
	// Twice 40 x 10 is 80 x 20, centred at (60, 40). The stretch direction set earlier does not
	// limit a scale given by the user.
	EXPECT_EQ(Rect(Child), FSlateRect(60, 40, 140, 60));
}

TEST_F(FPanelTest, BorderAndHostsShowTheirContent)
{
	UBorder* Frame1 = Make<UBorder>();
	UTestLeafWidget* Inside = Leaf(FVector2D(20, 20));
	Frame1->SetContent(Inside);
	Frame1->SetBrushColor(FLinearColor::Red);
	Frame1->SetPadding(FMargin(10));
	Frame1->SetHorizontalAlignment(HAlign_Left);
	Frame1->SetVerticalAlignment(VAlign_Top);
	Show(Frame1, FVector2D(100, 100));
	EXPECT_EQ(Rect(Inside), FSlateRect(10, 10, 30, 30));
	// The static cast is unchecked and relies on UBorder building an SBorder.
	TSharedPtr<SBorder> SlateBorder = StaticCastSharedPtr<SBorder>(Frame1->GetCachedWidget());
	EXPECT_EQ(SlateBorder->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor::Red);
	// The content ends at 30, so at (50, 50) only the border itself can answer.
	EXPECT_EQ(FSlateApplication::Get().GetTopmostWidgetAt(FVector2D(50, 50)), Frame1->GetCachedWidget()) << "a border can be hit";

	UNativeWidgetHost* Host = Make<UNativeWidgetHost>();
	TSharedRef<SSpacer> Native = SNew(SSpacer).Size(FVector2D(33, 44));
	Host->SetContent(Native);
	Show(Host, FVector2D(100, 100));
	Host->ForceLayoutPrepass();
	EXPECT_EQ(Host->GetDesiredSize(), FVector2D(33, 44));
	TSharedRef<SSpacer> Other = SNew(SSpacer).Size(FVector2D(5, 6));
	Host->SetContent(Other);
	Host->ForceLayoutPrepass();
	EXPECT_EQ(Host->GetDesiredSize(), FVector2D(5, 6)) << "replaced while shown";

	UNamedSlot* Named = Make<UNamedSlot>();
	Show(Named, FVector2D(100, 100));
	// Set after Show, so the content has to reach a Slate widget that already exists.
	Named->SetContent(Leaf(FVector2D(7, 8)));
	Named->ForceLayoutPrepass();
	EXPECT_EQ(Named->GetDesiredSize(), FVector2D(7, 8));
	Named->SetVisibility(ESlateVisibility::Collapsed);
	EXPECT_EQ(Named->GetCachedWidget()->GetVisibility(), EVisibility::Collapsed);
}

TEST_F(FPanelTest, MenuAnchorOpensAMenuOfItsClassBelowItself)
{
	UMenuAnchor* Anchor = Make<UMenuAnchor>();
	Anchor->SetContent(Leaf(FVector2D(50, 20)));
	Anchor->MenuClass = UTestLifecycleWidget::StaticClass();
	Anchor->SetPlacement(MenuPlacement_BelowAnchor);
	FScriptDelegate Handler;
	Handler.BindUFunction(Owner.Get(), TEXT("HandleMenuOpenChanged"));
	Anchor->OnMenuOpenChanged.Add(Handler);

	UVerticalBox* Column = Make<UVerticalBox>();
	// Left alignment keeps the anchor at its content's width, and the automatic slot keeps it 20
	// high; the menu's expected top of 20 follows from that.
	Column->AddChildToVerticalBox(Anchor)->SetHorizontalAlignment(HAlign_Left);
	Show(Column, FVector2D(200, 200));
	EXPECT_FALSE(Anchor->IsOpen());
	// Opens, because the anchor is closed; the same call further down closes it.
	Anchor->ToggleOpen(false);
	ASSERT_TRUE(Anchor->IsOpen());
	UTestLifecycleWidget* Menu = Cast<UTestLifecycleWidget>(Anchor->GetMenuWidget());
	ASSERT_NE(Menu, nullptr);
	EXPECT_TRUE(Menu->IsConstructedForScreen()) << "the menu is built as it opens";
	Frame();
	EXPECT_EQ(Rect(Menu).GetTopLeft(), FVector2D(0, 20)) << "below the anchor";
	Anchor->Close();
	Anchor->Open(false);
	// Menu serves only as an address to compare here and is not used after its closing.
	EXPECT_NE(Anchor->GetMenuWidget(), Menu) << "each opening makes its menu anew";
	Anchor->ToggleOpen(false);
	EXPECT_FALSE(Anchor->IsOpen());
	EXPECT_EQ(Anchor->GetMenuWidget(), nullptr);
	// One entry for each change, in order: toggled open, closed, opened, toggled closed.
	const TArray<bool> Expected = { true, false, true, false };
	EXPECT_EQ(Owner->MenuStates, Expected);
}
