/*
 * Checks how UMG list, tile and tree views hand entry widgets to items, and what they report on
 * clicks, hover, scrolling, removal and expansion. A view over the fixture's items is shown in a
 * window, changed through its own calls or the simulated mouse, and ticked where the change has to
 * reach the entries. The count of entries created shows whether widgets were recycled, while the
 * sink and the notes in an entry record the order of events. MakeView builds the Slate view at
 * once, so the tile and tree tests set up theirs by hand to configure it first.
 */
#include "ListViewTestTypes.h"

#include "Blueprint/IUserListEntry.h"
#include "Blueprint/UserListEntryLibrary.h"
#include "Blueprint/UserObjectListEntry.h"
#include "Components/ListView.h"
#include "Components/TileView.h"
#include "Components/TreeView.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/ProcessClock.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SWindow.h"

#include <gtest/gtest.h>

// Views shown at (0, 0) of a window at (100, 50); entries are 100 x 10.
class FUMGListViewTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FProcessClock::UseSimulatedTime(630000000000000000LL);
		FSlateApplication::Create();
		// The counter is static and would otherwise carry over from the test before.
		UTestListEntry::NumCreated = 0;
		Sink.Reset(NewObject<UTestListEventSink>());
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
	ViewT* MakeView(FVector2D Size = FVector2D(100, 50))
	{
		ViewT* View = NewObject<ViewT>();
		View->EntryWidgetClass = UTestListEntry::StaticClass();
		Views.Add(TStrongObjectPtr<UListView>(View));
		// The view takes an array of plain pointers; the strong ones in Items keep the objects
		// alive.
		TArray<UTestListItem*> Raw;
		for (const TStrongObjectPtr<UTestListItem>& Item : Items)
		{
			Raw.Add(Item.Get());
		}
		View->SetListItems(Raw);
		Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(100, 50)).ClientSize(FVector2D(400, 300))[SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(Size)[View->TakeWidget()]];
		FSlateApplication::Get().AddWindow(Window.ToSharedRef());
		// Entries are made during this tick, so callers can look them up as soon as MakeView
		// returns.
		FSlateApplication::Get().Tick();
		return View;
	}

	// Walks the view's items and keeps those in view, so the labels come out in item order,
	// whichever entry shows them. The tree test reads GetVisibleItems instead, which includes the
	// children of expanded items.
	static TArray<FString> ShownLabels(const UListView* View)
	{
		TArray<FString> Labels;
		for (UObject* Item : View->GetListItems())
		{
			if (View->IsItemVisible(Item))
			{
				Labels.Add(Cast<UTestListItem>(Item)->Label);
			}
		}
		return Labels;
	}
	static UTestListEntry* EntryFor(const UListView* View, const TStrongObjectPtr<UTestListItem>& Item) { return Cast<UTestListEntry>(View->GetEntryWidgetFromItem(Item.Get())); }

	FSlateApplication& App() { return FSlateApplication::Get(); }

	TArray<TStrongObjectPtr<UTestListItem>> Items;
	TArray<TStrongObjectPtr<UListView>> Views;
	TStrongObjectPtr<UTestListEventSink> Sink;
	TSharedPtr<SWindow> Window;
};

TEST_F(FUMGListViewTest, EntriesScrolledOutOfViewAreRecycledForTheItemsScrolledIn)
{
	UListView* List = MakeView<UListView>();
	List->BP_OnListViewScrolled.AddDynamic(Sink.Get(), &UTestListEventSink::OnScrolled);
	EXPECT_EQ(ShownLabels(List), TArray<FString>({TEXT("I0"), TEXT("I1"), TEXT("I2"), TEXT("I3"), TEXT("I4")}));
	// A height of 50 holds five entries of 10, and no spare is made.
	EXPECT_EQ(UTestListEntry::NumCreated, 5);
	// Both are remembered before scrolling: I0 is about to leave the view and I3 to stay in it.
	UTestListEntry* EntryOfI0 = EntryFor(List, Items[0]);
	UTestListEntry* EntryOfI3 = EntryFor(List, Items[3]);
	ASSERT_NE(EntryOfI0, nullptr);
	EXPECT_EQ(EntryOfI0->CurrentLabel(), TEXT("I0"));

	// The offset counts items, so I0 and I1 leave at the top while I5 and I6 come in below.
	List->SetScrollOffset(2.0f);
	App().Tick();
	EXPECT_EQ(ShownLabels(List), TArray<FString>({TEXT("I2"), TEXT("I3"), TEXT("I4"), TEXT("I5"), TEXT("I6")}));
	// Two entries were handed back and given the two new items; none was made.
	EXPECT_EQ(UTestListEntry::NumCreated, 5);
	EXPECT_EQ(List->GetNumEntriesCreated(), 5);
	EXPECT_EQ(EntryFor(List, Items[3]), EntryOfI3) << "an item that stays in view keeps its entry";
	// The record holds one item, so an entry that stays in view is not given its item a second
	// time.
	EXPECT_EQ(EntryOfI3->ItemsSet, TArray<FString>({TEXT("I3")}));
	const TArray<FString> Reused = EntryOfI0->ItemsSet;
	ASSERT_EQ(Reused.Num(), 2);
	// Which of the two freed entries goes to which new item is left open.
	EXPECT_TRUE(Reused[1] == TEXT("I5") || Reused[1] == TEXT("I6"));
	EXPECT_EQ(EntryOfI0->CurrentLabel(), Reused[1]);
	EXPECT_TRUE(EntryOfI0->Notes.Contains(TEXT("Released")));
	EXPECT_EQ(EntryOfI0->Constructs, 1) << "a recycled entry keeps its Slate widget";
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Scrolled:2.00")}));

	// Scrolling to the end and back again still makes no new entries.
	List->ScrollToBottom();
	// Without a tick between the two calls the entries would not have to change hands, and the
	// count below would prove nothing.
	App().Tick();
	List->ScrollToTop();
	App().Tick();
	EXPECT_EQ(UTestListEntry::NumCreated, 5);
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 0.0f);
}

TEST_F(FUMGListViewTest, AFractionalOffsetShowsPartOfTheFirstEntry)
{
	UListView* List = MakeView<UListView>();
	List->SetScrollOffset(1.5f);
	App().Tick();
	EXPECT_FLOAT_EQ(List->GetScrollOffset(), 1.5f);
	// Half of I1, four whole entries and half of I6 fill the view: 5 + 40 + 5 = 50.
	EXPECT_EQ(ShownLabels(List), TArray<FString>({TEXT("I1"), TEXT("I2"), TEXT("I3"), TEXT("I4"), TEXT("I5"), TEXT("I6")}));
	// Half an entry, 5 units, lies above the top of the view at 50.
	EXPECT_DOUBLE_EQ(EntryFor(List, Items[1])->GetCachedGeometry().GetAbsolutePosition().Y, 50.0 - 5.0);
	// Five entries no longer cover the view, so a sixth is made.
	EXPECT_EQ(UTestListEntry::NumCreated, 6);
}

TEST_F(FUMGListViewTest, ClickingAnEntrySelectsItsItemAndTellsTheEntry)
{
	UListView* List = MakeView<UListView>();
	List->BP_OnItemClicked.AddDynamic(Sink.Get(), &UTestListEventSink::OnItemClicked);
	List->BP_OnItemSelectionChanged.AddDynamic(Sink.Get(), &UTestListEventSink::OnSelectionChanged);
	TArray<FString> NativeClicks;
	List->OnItemClicked().AddLambda([&NativeClicks](UObject* Item)
									{ NativeClicks.Add(Cast<UTestListItem>(Item)->Label); });

	// This is 25 below the top of the view, in the third row, which spans 20 to 30 and shows I2.
	App().ClickMouse(FVector2D(150, 50 + 25));
	// The selection is reported before the click, so a click handler already finds the new
	// selection.
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Selection:I2:1"), TEXT("Clicked:I2")}));
	EXPECT_EQ(NativeClicks, TArray<FString>({TEXT("I2")}));
	EXPECT_EQ(List->GetSelectedItem(), Items[2].Get());
	UTestListEntry* Entry = EntryFor(List, Items[2]);
	// The pointer has to arrive before it can press, hence the hover first.
	EXPECT_EQ(Entry->Notes, TArray<FString>({TEXT("Hovered"), TEXT("Selected")}));
	EXPECT_TRUE(UUserListEntryLibrary::IsListItemSelected(Entry));
	EXPECT_EQ(UUserListEntryLibrary::GetOwningListView(Entry), List);
	EXPECT_EQ(UUserObjectListEntryLibrary::GetListItemObject(Entry), Items[2].Get());

	// Selecting by code notifies at once, with no tick before the checks: the entry of the old
	// item hears that it lost the selection, and the last event names the new item.
	List->SetSelectedIndex(4);
	EXPECT_EQ(Entry->Notes.Last(), TEXT("Deselected"));
	EXPECT_FALSE(IUserListEntry::IsListItemSelected(Entry));
	EXPECT_EQ(Sink->Log.Last(), TEXT("Selection:I4:1"));
}

TEST_F(FUMGListViewTest, ThePointerMovingOverEntriesReportsHover)
{
	UListView* List = MakeView<UListView>();
	List->BP_OnItemIsHoveredChanged.AddDynamic(Sink.Get(), &UTestListEventSink::OnHoveredChanged);
	// The first two points lie in the rows of I0 and I1; the third is in the window but outside
	// the view.
	App().MoveMouse(FVector2D(150, 50 + 5));
	App().MoveMouse(FVector2D(150, 50 + 15));
	App().MoveMouse(FVector2D(350, 250));
	// Leaving one entry is reported before entering the next, so two items are not hovered at the
	// same time.
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Hovered:I0:1"), TEXT("Hovered:I0:0"), TEXT("Hovered:I1:1"), TEXT("Hovered:I1:0")}));
	EXPECT_EQ(EntryFor(List, Items[0])->Notes, TArray<FString>({TEXT("Hovered"), TEXT("Unhovered")}));
}

TEST_F(FUMGListViewTest, RemovingAnItemFreesItsEntryForTheNextItem)
{
	UListView* List = MakeView<UListView>();
	UTestListEntry* EntryOfI1 = EntryFor(List, Items[1]);
	List->RemoveItem(Items[1].Get());
	// The count drops at once, while the entries change on the next tick.
	EXPECT_EQ(List->GetNumItems(), 19);
	App().Tick();
	EXPECT_EQ(ShownLabels(List), TArray<FString>({TEXT("I0"), TEXT("I2"), TEXT("I3"), TEXT("I4"), TEXT("I5")}));
	EXPECT_EQ(UTestListEntry::NumCreated, 5);
	// I5 is the one item that came into view, and no entry was made for it, so it must have the
	// entry I1 gave up.
	EXPECT_EQ(EntryFor(List, Items[5]), EntryOfI1);
	EXPECT_EQ(IUserListEntry::GetOwningListView(EntryOfI1), List);

	// Nulls and repeats cannot have entries of their own and are left out.
	List->SetListItems(TArray<UTestListItem*>({Items[0].Get(), nullptr, Items[0].Get(), Items[2].Get()}));
	// I0 and I2 remain of the four given.
	EXPECT_EQ(List->GetNumItems(), 2);

	List->ClearListItems();
	App().Tick();
	EXPECT_TRUE(List->GetDisplayedEntryWidgets().IsEmpty());
	EXPECT_EQ(IUserListEntry::GetOwningListView(EntryOfI1), nullptr) << "an entry in the pool belongs to no view";
}

TEST_F(FUMGListViewTest, TileViewPutsAsManyEntriesOnALineAsFit)
{
	UTileView* Tiles = NewObject<UTileView>();
	// Three tiles of 30 fit in the width of 100, and two lines of 20 in the height of 40, so six
	// are in view. The size is set before TakeWidget builds the Slate view.
	Tiles->SetEntryWidth(30.0f);
	Tiles->SetEntryHeight(20.0f);
	Tiles->EntryWidgetClass = UTestListEntry::StaticClass();
	Views.Add(TStrongObjectPtr<UListView>(Tiles));
	for (const TStrongObjectPtr<UTestListItem>& Item : Items)
	{
		Tiles->AddItem(Item.Get());
	}
	Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(100, 50)).ClientSize(FVector2D(400, 300))[SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 40))[Tiles->TakeWidget()]];
	App().AddWindow(Window.ToSharedRef());
	App().Tick();
	EXPECT_EQ(ShownLabels(Tiles), TArray<FString>({TEXT("I0"), TEXT("I1"), TEXT("I2"), TEXT("I3"), TEXT("I4"), TEXT("I5")}));
	// I4 is the second tile on the second line, one tile width from the left edge at 100.
	EXPECT_DOUBLE_EQ(EntryFor(Tiles, Items[4])->GetCachedGeometry().GetAbsolutePosition().X, 100.0 + 30.0);
	// The offset counts items here too; 3 is exactly one line of tiles, so I0 to I2 give way to I6
	// to I8.
	Tiles->SetScrollOffset(3.0f);
	App().Tick();
	EXPECT_EQ(ShownLabels(Tiles), TArray<FString>({TEXT("I3"), TEXT("I4"), TEXT("I5"), TEXT("I6"), TEXT("I7"), TEXT("I8")}));
	// The line that left supplies the entries for the line that came in.
	EXPECT_EQ(UTestListEntry::NumCreated, 6);
}

TEST_F(FUMGListViewTest, TreeViewAsksTheChildrenProviderAndReportsExpansion)
{
	// I10, I11 and I12 are not among the roots below, so the tree can find them through the
	// children provider alone.
	Items[0]->Children = {Items[10].Get(), Items[11].Get()};
	Items[11]->Children = {Items[12].Get()};
	UTreeView* Tree = NewObject<UTreeView>();
	Tree->EntryWidgetClass = UTestListEntry::StaticClass();
	Views.Add(TStrongObjectPtr<UListView>(Tree));
	// For an item without children the loop adds nothing, which makes it a leaf.
	Tree->SetOnGetItemChildren([](UObject* Item, TArray<UObject*>& OutChildren)
							   {
								   for (UTestListItem* Child : Cast<UTestListItem>(Item)->Children)
								   {
									   OutChildren.Add(Child);
								   } });
	Tree->BP_OnItemExpansionChanged.AddDynamic(Sink.Get(), &UTestListEventSink::OnExpansionChanged);
	Tree->BP_OnItemClicked.AddDynamic(Sink.Get(), &UTestListEventSink::OnItemClicked);
	TArray<UTestListItem*> Roots = {Items[0].Get(), Items[1].Get(), Items[2].Get()};
	Tree->SetListItems(Roots);
	// The slot is 100 high, room for ten rows, so the six rows shown later fit without scrolling.
	Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(100, 50)).ClientSize(FVector2D(400, 300))[SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 100))[Tree->TakeWidget()]];
	App().AddWindow(Window.ToSharedRef());
	App().Tick();
	// Nothing is expanded yet, so the roots stand alone.
	ASSERT_EQ(Tree->GetVisibleItems().Num(), 3);

	Tree->SetItemExpansion(Items[0].Get(), true);
	App().Tick();
	TArray<FString> Visible;
	for (UObject* Item : Tree->GetVisibleItems())
	{
		Visible.Add(Cast<UTestListItem>(Item)->Label);
	}
	// Children come directly under their parent and ahead of its next sibling. I12 is missing
	// because I11 is still collapsed.
	EXPECT_EQ(Visible, TArray<FString>({TEXT("I0"), TEXT("I10"), TEXT("I11"), TEXT("I1"), TEXT("I2")}));
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Expansion:I0:1")}));
	UTestListEntry* RootEntry = Cast<UTestListEntry>(Tree->GetEntryWidgetFromItem(Items[0].Get()));
	ASSERT_NE(RootEntry, nullptr);
	EXPECT_TRUE(RootEntry->Notes.Contains(TEXT("Expanded")));
	EXPECT_TRUE(UUserListEntryLibrary::IsListItemExpanded(RootEntry));

	// A double click on the row of I11 (the third row) expands it; a click reports it.
	App().DoubleClickMouse(FVector2D(150, 50 + 25));
	App().Tick();
	EXPECT_TRUE(Tree->IsItemExpanded(Items[11].Get()));
	// I12 has joined the five rows from before.
	EXPECT_EQ(Tree->GetVisibleItems().Num(), 6);
	EXPECT_TRUE(Sink->Log.Contains(TEXT("Clicked:I11")));

	// New children appear once the tree is refreshed.
	Items[1]->Children = {Items[0]->Children[0]};
	// I10 must be copied to its new parent before this removal; afterwards the first child of I0
	// would be I11.
	Items[0]->Children.RemoveAt(0);
	Tree->SetItemExpansion(Items[1].Get(), true);
	// The child arrays are plain data of the test items, and changing them tells the tree nothing,
	// so it has to be asked to read them again.
	Tree->RequestRefresh();
	App().Tick();
	Visible.Reset();
	for (UObject* Item : Tree->GetVisibleItems())
	{
		Visible.Add(Cast<UTestListItem>(Item)->Label);
	}
	// I12 is still listed, so I11 stayed expanded through the refresh, and I10 now stands under
	// I1.
	EXPECT_EQ(Visible, TArray<FString>({TEXT("I0"), TEXT("I11"), TEXT("I12"), TEXT("I1"), TEXT("I10"), TEXT("I2")}));

	Tree->CollapseAll();
	// Read without a tick: collapsing updates the visible items at once and leaves the three
	// roots.
	EXPECT_EQ(Tree->GetVisibleItems().Num(), 3);
}
