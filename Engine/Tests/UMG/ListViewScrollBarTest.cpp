/*
 * Checks that scroll bar settings made on a UMG list, tree or tile view reach the Slate view under
 * it, and that scrolling by code, wheel or bar raises the same event. The fixture makes twenty
 * items and keeps creating a view apart from showing it, so settings can be applied on either side
 * of the moment the Slate view is built. Mouse positions and expected rectangles are worked out
 * from the window, slot, entry and bar sizes, so changing one of those means reworking the
 * numbers.
 */
#include "ListViewTestTypes.h"

#include "Components/ListView.h"
#include "Components/TileView.h"
#include "Components/TreeView.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/ProcessClock.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SWindow.h"

#include <gtest/gtest.h>

// Views shown at (0, 0) of a window at (100, 50), 100 x 50; entries are 100 x 10, so five are in view.
class FUMGListScrollBarTest : public ::testing::Test
{
public:
	// The members are public because the case tables hold lambdas that reach the fixture through a
	// reference to this base class, which protected access would not allow from inside a test.
	void SetUp() override
	{
		FProcessClock::UseSimulatedTime(630000000000000000LL);
		FSlateApplication::Create();
		for (int32 Index = 0; Index < 20; ++Index)
		{
			UTestListItem* Item = NewObject<UTestListItem>();
			Item->Label = FString::Printf(TEXT("I%d"), Index);
			Items.Add(TStrongObjectPtr<UTestListItem>(Item));
		}
	}
	void TearDown() override
	{
		Window.Reset();
		FSlateApplication::Shutdown();
		FProcessClock::UseRealTime();
	}

	template <class ViewT>
	ViewT* NewView()
	{
		ViewT* View = NewObject<ViewT>();
		View->EntryWidgetClass = UTestListEntry::StaticClass();
		Views.Add(TStrongObjectPtr<UListView>(View));
		for (const TStrongObjectPtr<UTestListItem>& Item : Items)
		{
			View->AddItem(Item.Get());
		}
		return View;
	}

	void Show(UListView* View)
	{
		// TakeWidget builds the Slate view here. The slot fixes it at 100 x 50 whatever size it
		// asks for, which puts its right edge at 200 and its bottom at 100.
		Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(100, 50)).ClientSize(FVector2D(400, 300))[SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 50))[View->TakeWidget()]];
		App().AddWindow(Window.ToSharedRef());
		App().Tick();
	}

	// Needs the Slate view to exist, so call it after Show.
	static TSharedRef<SScrollBar> BarOf(const UListView* View) { return View->GetSlateListView()->GetScrollBar().ToSharedRef(); }
	static FSlateRect BarRect(const UListView* View) { return BarOf(View)->GetCachedGeometry().GetRenderBoundingRect(); }
	static double EntryWidth(const UListView* View)
	{
		const TArray<UUserWidget*> Entries = View->GetDisplayedEntryWidgets();
		// With no entries the result is -1, which matches no real width, so the caller's check
		// fails instead of the index.
		return Entries.Num() > 0 ? Entries[0]->GetCachedGeometry().GetLocalSize().X : -1.0;
	}

	FSlateApplication& App() { return FSlateApplication::Get(); }

	TArray<TStrongObjectPtr<UTestListItem>> Items;
	TArray<TStrongObjectPtr<UListView>> Views;
	TSharedPtr<SWindow> Window;
};

TEST_F(FUMGListScrollBarTest, ScrollBarSettingsReachTheSlateViewWhenSetBeforeOrAfterItIsBuilt)
{
	FScrollBarStyle ThickStyle;
	ThickStyle.SetThickness(12.0f);
	struct FCase
	{
		const TCHAR* Name;
		bool bSetBeforeTakeWidget;
		TFunction<UListView*(FUMGListScrollBarTest&)> Make;
	};
	const FCase Cases[] = {
		{TEXT("list, before"), true, [](FUMGListScrollBarTest& T) -> UListView*
		 { return T.NewView<UListView>(); }},
		{TEXT("list, after"), false, [](FUMGListScrollBarTest& T) -> UListView*
		 { return T.NewView<UListView>(); }},
		{TEXT("tree, before"), true, [](FUMGListScrollBarTest& T) -> UListView*
		 { return T.NewView<UTreeView>(); }},
		{TEXT("tile, after"), false, [](FUMGListScrollBarTest& T) -> UListView*
		 {
			 UTileView* Tiles = T.NewView<UTileView>();
			 // Tiles of 100 x 10 go one to a line, so this view scrolls like the list.
			 Tiles->SetEntryWidth(100.0f);
			 Tiles->SetEntryHeight(10.0f);
			 return Tiles; }},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(Case.Name));
		UListView* View = Case.Make(*this);
		// The style is a property read when the Slate view is built.
		View->ScrollBarStyle = ThickStyle;
		auto Apply = [View]
		{
			View->SetScrollbarPadding(FMargin(0, 0, 10, 0));
			View->SetScrollbarVisibility(ESlateVisibility::Visible);
		};
		if (Case.bSetBeforeTakeWidget)
		{
			Apply();
			EXPECT_EQ(View->ScrollbarPadding, FMargin(0, 0, 10, 0)) << "kept for the view built later";
		}
		Show(View);
		if (!Case.bSetBeforeTakeWidget)
		{
			Apply();
			// The view has already been laid out, so the change shows in the geometry after
			// another tick.
			App().Tick();
		}
		const TSharedPtr<SListView<UObject*>> Slate = View->GetSlateListView();
		ASSERT_TRUE(Slate.IsValid());
		EXPECT_EQ(Slate->GetScrollbarPadding(), FMargin(0, 0, 10, 0));
		// From the right edge at 200, the padding of 10 gives 190 and the thickness of 12 gives
		// 178. Entries keep 100 - 10 - 12 = 78.
		EXPECT_EQ(BarRect(View), FSlateRect(178, 50, 190, 100));
		// Tiles are laid out at their own width; list and tree entries take the width beside the bar.
		EXPECT_DOUBLE_EQ(EntryWidth(View), Cast<UTileView>(View) ? 100.0 : 78.0);

		// Hidden from code after it is shown: the entries get the bar's width back.
		View->SetScrollbarVisibility(ESlateVisibility::Collapsed);
		App().Tick();
		EXPECT_EQ(View->GetScrollbarVisibility(), ESlateVisibility::Collapsed);
		EXPECT_EQ(BarOf(View)->GetVisibility(), EVisibility::Collapsed);
		// The padding goes along with the bar: all 22 units return to the entries.
		EXPECT_DOUBLE_EQ(EntryWidth(View), 100.0);

		// A view built again keeps what was set.
		View->ReleaseSlateResources(true);
		// No Slate view is in use at this point. Padding and thickness are not set again, so the
		// same rectangle after Show proves that the UMG view kept them.
		View->SetScrollbarVisibility(ESlateVisibility::Visible);
		Show(View);
		EXPECT_EQ(BarRect(View), FSlateRect(178, 50, 190, 100));
		Window.Reset();
	}
}

TEST_F(FUMGListScrollBarTest, TheScrolledEventReportsTheItemOffsetAndTheDistanceRemainingWhateverScrolled)
{
	UListView* List = NewView<UListView>();
	// With this multiplier one wheel step moves one item, from 2.5 to 3.5 below.
	List->SetWheelScrollMultiplier(10.0f);
	TArray<TPair<float, float>> Native;
	List->OnListViewScrolled().AddLambda([&Native](float ItemOffset, float DistanceRemaining)
										 { Native.Add(TPair<float, float>(ItemOffset, DistanceRemaining)); });
	TStrongObjectPtr<UTestListEventSink> Sink(NewObject<UTestListEventSink>());
	List->BP_OnListViewScrolled.AddDynamic(Sink.Get(), &UTestListEventSink::OnScrolled);
	Show(List);

	struct FStep
	{
		const TCHAR* Name;
		TFunction<void(FUMGListScrollBarTest&, UListView*)> Act;
		float ExpectedOffset;
	};
	// Every step starts from the offset the one before it left, so the order matters. The largest
	// offset is 15: twenty items less the five in view.
	const FStep Steps[] = {
		{TEXT("code, a fraction"), [](FUMGListScrollBarTest&, UListView* L)
		 { L->SetScrollOffset(2.5f); },
		 2.5f},
		{TEXT("wheel down one step"), [](FUMGListScrollBarTest& T, UListView*)
		 {
			 T.App().MoveMouse(FVector2D(150, 75));
			 T.App().ScrollWheel(-1.0f); },
		 3.5f},
		// The thumb covers 0.175 of the free 37.5 below it; a click under it pages one view down.
		{TEXT("track click"), [](FUMGListScrollBarTest& T, UListView*)
		 { T.App().ClickMouse(FVector2D(196, 98)); },
		 8.5f},
		// Thumb at 50 + 37.5 * 8.5 / 15 = 71.25: dragging it 7.5 down scrolls three items.
		{TEXT("thumb drag"), [](FUMGListScrollBarTest& T, UListView*)
		 {
			 T.App().MoveMouse(FVector2D(196, 75));
			 T.App().PressMouseButton();
			 T.App().MoveMouse(FVector2D(196, 82.5));
			 T.App().ReleaseMouseButton(); },
		 11.5f},
		{TEXT("to the bottom"), [](FUMGListScrollBarTest&, UListView* L)
		 { L->ScrollToBottom(); },
		 15.0f},
		{TEXT("back to the top"), [](FUMGListScrollBarTest&, UListView* L)
		 { L->ScrollToTop(); },
		 0.0f},
	};
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(FStringToUTF8(Step.Name));
		Native.Reset();
		Sink->Log.Reset();
		Step.Act(*this, List);
		// Checked before the tick, so the event has to fire during the action itself, and once
		// even for a drag made of press, move and release. The test must stop on failure because
		// the first element is read next.
		ASSERT_EQ(Native.Num(), 1);
		EXPECT_NEAR(Native[0].Key, Step.ExpectedOffset, 1e-4);
		// The distance is counted in items too: 12.5 remain at offset 2.5.
		EXPECT_NEAR(Native[0].Value, 15.0f - Step.ExpectedOffset, 1e-4);
		EXPECT_EQ(Sink->Log, TArray<FString>({FString::Printf(TEXT("Scrolled:%.2f"), Step.ExpectedOffset)}));
		EXPECT_NEAR(List->GetScrollOffset(), Step.ExpectedOffset, 1e-4);
		// Lays the thumb out at its new place, which the next mouse step aims at.
		App().Tick();
	}

	// Setting the offset it already has is no scroll.
	Native.Reset();
	// The last step left the list at the top, so this changes nothing.
	List->SetScrollOffset(0.0f);
	EXPECT_TRUE(Native.IsEmpty());
}
