/*
 * Checks how item views create, keep and release rows as the scroll offset, source array,
 * selection and expansion change. The fixture's list reads the fixture's Items through a pointer,
 * and its callbacks write to counters and arrays beside it, so a test drives the list and then
 * compares those records. Scroll offsets count items, not pixels. Rows follow an offset or source
 * change at the next Tick, which is why tests tick before looking at rows.
 */
#include "SlateTestHelpers.h"

#include "Widgets/SCanvas.h"
#include "Widgets/Views/SListView.h"
#include "Widgets/Views/STableRow.h"
#include "Widgets/Views/STileView.h"
#include "Widgets/Views/STreeView.h"

using FItemPtr = TSharedPtr<FString>;

namespace
{
	TArray<FItemPtr> MakeItems(int32 Count)
	{
		TArray<FItemPtr> Items;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			// Each item is a separate allocation. Items are compared as pointers in these tests,
			// so equal text would not make two of them the same item.
			Items.Add(MakeShared<FString>(FString::Printf(TEXT("Item%d"), Index)));
		}
		return Items;
	}
}

// A 100 x 50 list of 10-high rows: five rows fill it.
class FSlateListViewTest : public FSlateTestBase
{
protected:
	TSharedRef<ITableRow> GenerateRow(FItemPtr Item, const TSharedRef<STableViewBase>& Owner)
	{
		// Counts rows as they are made, so a test can tell a kept row from one generated again.
		++Generated;
		return SNew(STableRow<FItemPtr>, Owner)[SNew(STestLeaf).Size(FVector2D(100, 10)).Name(*Item)];
	}

	TSharedRef<SListView<FItemPtr>> MakeList(ESelectionMode::Type Mode = ESelectionMode::Single)
	{
		// The list gets the address of Items, not a copy of the test's choosing, so edits to the
		// member are what the list reads at its next refresh. The handlers capture the fixture and
		// record into its members.
		TSharedRef<SListView<FItemPtr>> List = SNew(SListView<FItemPtr>)
												   .ListItemsSource(&Items)
												   .SelectionMode(Mode)
												   .OnGenerateRow_Lambda([this](FItemPtr Item, const TSharedRef<STableViewBase>& Owner)
																		 { return GenerateRow(Item, Owner); })
												   .OnRowReleased_Lambda([this](const TSharedRef<ITableRow>&)
																		 { ++Released; })
												   .OnSelectionChanged_Lambda([this](FItemPtr Item, ESelectInfo::Type Info)
																			  { Selections.Add(TPair<FItemPtr, ESelectInfo::Type>(Item, Info)); })
												   .OnMouseButtonClick_Lambda([this](FItemPtr Item)
																			  { Clicks.Add(Item); })
												   .OnListViewScrolled_Lambda([this](double Offset)
																			  { ScrollEvents.Add(Offset); });
		// The slot is exactly five rows high, at (100, 50) on screen. Row n therefore starts at y
		// = 50 + 10 * n while the offset is zero.
		MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 50))[List]);
		App().Tick();
		return List;
	}

	TArray<FString> DisplayedNames(const TSharedRef<SListView<FItemPtr>>& List) const
	{
		TArray<FString> Names;
		// Walks the source array and asks the list about each item, so the names come out in
		// source order whatever order the row widgets have.
		for (const FItemPtr& Item : Items)
		{
			if (List->IsItemVisible(Item))
			{
				Names.Add(*Item);
			}
		}
		return Names;
	}

	TArray<FItemPtr> Items = MakeItems(20);
	int32 Generated = 0;
	int32 Released = 0;
	TArray<TPair<FItemPtr, ESelectInfo::Type>> Selections;
	TArray<FItemPtr> Clicks;
	TArray<double> ScrollEvents;
};

TEST_F(FSlateListViewTest, OnlyItemsInViewHaveRowsAndScrollingKeepsTheRowsOfItemsStillInView)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList();
	EXPECT_EQ(DisplayedNames(List), TArray<FString>({TEXT("Item0"), TEXT("Item1"), TEXT("Item2"), TEXT("Item3"), TEXT("Item4")}));
	EXPECT_EQ(Generated, 5);
	// Kept to compare row identity after scrolling; the same pointer proves that the row was not
	// rebuilt.
	const TSharedPtr<ITableRow> RowOfItem3 = List->WidgetFromItem(Items[3]);

	List->SetScrollOffset(2.0);
	App().Tick();
	EXPECT_EQ(DisplayedNames(List), TArray<FString>({TEXT("Item2"), TEXT("Item3"), TEXT("Item4"), TEXT("Item5"), TEXT("Item6")}));
	// Two items left the view and two came in; the three that stayed kept their rows.
	EXPECT_EQ(Generated, 7);
	EXPECT_EQ(Released, 2);
	EXPECT_EQ(List->WidgetFromItem(Items[3]), RowOfItem3);
	// The single entry also shows that the first layout in MakeList reported no scroll.
	EXPECT_EQ(ScrollEvents, TArray<double>({2.0}));
}

TEST_F(FSlateListViewTest, AFractionalOffsetShiftsTheFirstRowAndAddsOneMore)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList();
	List->SetScrollOffset(1.5);
	App().Tick();
	// Half of Item1 is cut off at the top: 5 of it, four full rows (40) and 5 of Item6 make up the
	// 50 in view, so six rows are needed.
	EXPECT_EQ(DisplayedNames(List), TArray<FString>({TEXT("Item1"), TEXT("Item2"), TEXT("Item3"), TEXT("Item4"), TEXT("Item5"), TEXT("Item6")}));
	const TSharedPtr<ITableRow> First = List->WidgetFromItem(Items[1]);
	ASSERT_TRUE(First.IsValid());
	EXPECT_DOUBLE_EQ(RectOf(First->AsWidget()).Top, 50.0 - 5.0);
}

TEST_F(FSlateListViewTest, TheOffsetStopsWhereTheLastRowTouchesTheBottom)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList();
	List->ScrollToBottom();
	App().Tick();
	// Twenty items less the five in view.
	EXPECT_DOUBLE_EQ(List->GetScrollOffset(), 15.0);
	// The limit applies as the offset is set, so no tick is needed before reading it back. The
	// same goes for the negative offset below.
	List->SetScrollOffset(100.0);
	EXPECT_DOUBLE_EQ(List->GetScrollOffset(), 15.0);
	EXPECT_TRUE(List->IsItemVisible(Items[19]));
	List->SetScrollOffset(-3.0);
	EXPECT_DOUBLE_EQ(List->GetScrollOffset(), 0.0);
}

TEST_F(FSlateListViewTest, TheWheelScrollsByPixelsConvertedToItems)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList();
	// One notch is 15 pixels here; divided by the row height of 10 that is 1.5 items. A negative
	// wheel delta scrolls down.
	List->SetWheelScrollMultiplier(15.0f);
	App().MoveMouse(FVector2D(150, 70));
	EXPECT_TRUE(App().ScrollWheel(-1.0f));
	EXPECT_DOUBLE_EQ(List->GetScrollOffset(), 1.5);
	// At the top the wheel has nothing to do and stays unhandled.
	List->ScrollToTop();
	EXPECT_FALSE(App().ScrollWheel(1.0f));
}

TEST_F(FSlateListViewTest, PressSelectsAndAReleaseOverTheRowClicks)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList();
	// 25 below the top of the list is the middle of the third row, Items[2].
	App().ClickMouse(FVector2D(150, 50 + 25));
	ASSERT_EQ(Selections.Num(), 1);
	EXPECT_EQ(Selections[0].Key, Items[2]);
	EXPECT_EQ(Selections[0].Value, ESelectInfo::OnMouseClick);
	EXPECT_EQ(Clicks, TArray<FItemPtr>({Items[2]}));

	// Pressing the selected row again clicks without a new selection event; releasing elsewhere does not click.
	App().ClickMouse(FVector2D(150, 50 + 25));
	EXPECT_EQ(Selections.Num(), 1);
	EXPECT_EQ(Clicks.Num(), 2);
	App().MoveMouse(FVector2D(150, 50 + 5));
	App().PressMouseButton();
	// Leaves the list with the button held. The press has already selected row 0, so the selection
	// changes even though no click follows.
	App().MoveMouse(FVector2D(350, 250));
	App().ReleaseMouseButton();
	EXPECT_EQ(Clicks.Num(), 2);
	EXPECT_TRUE(List->IsItemSelected(Items[0]));
}

TEST_F(FSlateListViewTest, SelectionFromCodeAndKeysReportTheirCause)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList();
	List->SetSelection(Items[4]);
	// Keys go to the focused widget, so without this the Down presses would not reach the list.
	App().SetKeyboardFocus(List);
	App().TypeKey(EKeys::Down);
	App().TypeKey(EKeys::Down);
	// One entry for the call from code and one per key press: items 4, 5 and 6.
	ASSERT_EQ(Selections.Num(), 3);
	EXPECT_EQ(Selections[0].Value, ESelectInfo::Direct);
	EXPECT_EQ(Selections[2].Key, Items[6]);
	EXPECT_EQ(Selections[2].Value, ESelectInfo::OnNavigation);
	// Navigating below the view scrolls just enough to show the item at the bottom.
	EXPECT_DOUBLE_EQ(List->GetScrollOffset(), 2.0);
}

TEST_F(FSlateListViewTest, RemovedItemsLoseTheirRowsAndTheirSelectionAtRefresh)
{
	TSharedRef<SListView<FItemPtr>> List = MakeList(ESelectionMode::Multi);
	List->SetItemSelection(Items[1], true);
	List->SetItemSelection(Items[2], true);
	EXPECT_EQ(List->GetNumItemsSelected(), 2);
	// Items is a plain array that cannot announce its changes, so the list has to be asked to
	// refresh. What was Items[2] is now Items[1], which is the item expected to stay selected
	// below.
	Items.RemoveAt(1);
	List->RequestListRefresh();
	App().Tick();
	EXPECT_EQ(List->GetSelectedItems(), TArray<FItemPtr>({Items[1]}));
	// Just the removed item's row is released. The others keep theirs, and the item that moves up
	// into view brings the count back to five.
	EXPECT_EQ(Released, 1);
	EXPECT_EQ(DisplayedNames(List).Num(), 5);
}

TEST_F(FSlateListViewTest, RowsAreHandedBackWhenTheListGoes)
{
	{
		// The inner scope ends this reference to the list before the count is checked. The window
		// and the fixture's pointer to it go as well, because any of them could keep the list and
		// its rows alive.
		TSharedRef<SListView<FItemPtr>> List = MakeList();
		App().DestroyWindowImmediately(Window.ToSharedRef());
		Window.Reset();
	}
	EXPECT_EQ(Released, 5);
}

// Uses the base fixture directly, since the tile view has its own items and counter.
TEST_F(FSlateTestBase, TileViewFillsLinesAndScrollsByWholeLinesOfItems)
{
	TArray<FItemPtr> Items = MakeItems(30);
	int32 Generated = 0;
	TSharedRef<STileView<FItemPtr>> Tiles = SNew(STileView<FItemPtr>)
												.ListItemsSource(&Items)
												.ItemWidth(30.0f)
												.ItemHeight(20.0f)
												.OnGenerateTile_Lambda([&Generated](FItemPtr Item, const TSharedRef<STableViewBase>& Owner)
																	   {
																		   ++Generated;
																		   return SNew(STableRow<FItemPtr>, Owner)[SNew(STestLeaf)]; });
	// 100 wide holds three 30-wide tiles; 50 high shows three lines (the third cut).
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 50))[Tiles]);
	App().Tick();
	// 100 / 30 rounded down. A partly visible line still needs its tiles, so 50 / 20 = 2.5 becomes
	// three lines and nine tiles.
	EXPECT_EQ(Tiles->GetNumItemsPerLine(), 3);
	EXPECT_EQ(Generated, 9);
	// Item 4 is the second tile of the second line: 4 / 3 = 1 with remainder 1, so it is one tile
	// width and one tile height from the corner.
	EXPECT_DOUBLE_EQ(RectOf(Tiles->WidgetFromItem(Items[4])->AsWidget()).Left, 100.0 + 30.0);
	EXPECT_DOUBLE_EQ(RectOf(Tiles->WidgetFromItem(Items[4])->AsWidget()).Top, 50.0 + 20.0);

	// The offset counts items here too, so moving down one line takes 3, the number of tiles in a
	// line.
	Tiles->SetScrollOffset(3.0);
	App().Tick();
	EXPECT_FALSE(Tiles->IsItemVisible(Items[2]));
	EXPECT_TRUE(Tiles->IsItemVisible(Items[3]));
	EXPECT_DOUBLE_EQ(RectOf(Tiles->WidgetFromItem(Items[3])->AsWidget()).Top, 50.0);
	// Ten lines, 2.5 in view: the last offset is 7.5 lines of three.
	Tiles->ScrollToBottom();
	// 7.5 lines times three items per line.
	EXPECT_DOUBLE_EQ(Tiles->GetScrollOffset(), 22.5);
}

namespace
{
	// Children are held by strong pointers, so a cycle between nodes keeps them alive until one
	// link is cut.
	struct FTreeNode
	{
		FString Name;
		TArray<TSharedPtr<FTreeNode>> Children;
	};
}

TEST_F(FSlateTestBase, TreeViewShowsChildrenOfExpandedItemsAndTogglesFromTheRow)
{
	using FNodePtr = TSharedPtr<FTreeNode>;
	FNodePtr A = MakeShared<FTreeNode>(FTreeNode{TEXT("A"), {}});
	FNodePtr B = MakeShared<FTreeNode>(FTreeNode{TEXT("B"), {}});
	FNodePtr A1 = MakeShared<FTreeNode>(FTreeNode{TEXT("A1"), {}});
	FNodePtr A2 = MakeShared<FTreeNode>(FTreeNode{TEXT("A2"), {}});
	A->Children = {A1, A2};
	// A cycle back to the root must not hang the walk.
	A2->Children = {A};
	TArray<FNodePtr> Roots = {A, B};
	TArray<TPair<FString, bool>> Expansions;

	TSharedRef<STreeView<FNodePtr>> Tree = SNew(STreeView<FNodePtr>)
											   .TreeItemsSource(&Roots)
											   .OnGetChildren_Lambda([](FNodePtr Node, TArray<FNodePtr>& OutChildren)
																	 { OutChildren = Node->Children; })
											   .OnExpansionChanged_Lambda([&Expansions](FNodePtr Node, bool bExpanded)
																		  { Expansions.Add(TPair<FString, bool>(Node->Name, bExpanded)); })
											   .OnGenerateRow_Lambda([](FNodePtr Node, const TSharedRef<STableViewBase>& Owner)
																	 { return SNew(STableRow<FNodePtr>, Owner)[SNew(STestLeaf).Size(FVector2D(50, 10))]; });
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 100))[Tree]);
	App().Tick();
	EXPECT_EQ(Tree->GetLinearizedItems(), TArray<FNodePtr>({A, B}));

	// A double click on a row with children toggles it.
	App().DoubleClickMouse(FVector2D(100 + 60, 50 + 5));
	// A2 stays collapsed, so its child A is not listed a second time. The list of items is up to
	// date at once, while the row widgets need the tick below.
	EXPECT_EQ(Tree->GetLinearizedItems(), TArray<FNodePtr>({A, A1, A2, B}));
	EXPECT_EQ(Tree->GetItemDepth(A2), 1);
	App().Tick();
	ASSERT_TRUE(Tree->WidgetFromItem(A2).IsValid());
	EXPECT_EQ(Tree->WidgetFromItem(A2)->GetIndentLevel(), 1);
	EXPECT_TRUE(Tree->WidgetFromItem(A2)->DoesItemHaveChildren());

	// The arrow of A (indent 0, 12 wide) collapses it with a single click.
	App().SetDoubleClickDetection(false);
	App().ClickMouse(FVector2D(100 + 5, 50 + 5));
	EXPECT_EQ(Tree->GetLinearizedItems(), TArray<FNodePtr>({A, B}));
	EXPECT_EQ(Expansions, (TArray<TPair<FString, bool>>({{TEXT("A"), true}, {TEXT("A"), false}})));
	EXPECT_FALSE(Tree->IsItemExpanded(A));
	// Cuts the link from A2 back to A, so that the two nodes no longer keep each other alive after
	// the test.
	A2->Children.Reset();
}

TEST_F(FSlateListViewTest, AnOffsetSetBeforeAnyRowWasMeasuredComesBackWhenAllItemsFit)
{
	// Replaced before the list is built. Three rows of 10 fit into the 50 in view, so there is
	// nothing to scroll.
	Items = MakeItems(3);
	// Built by hand instead of through MakeList, which would make the window and tick before the
	// offset could be set.
	TSharedRef<SListView<FItemPtr>> List = SNew(SListView<FItemPtr>)
											   .ListItemsSource(&Items)
											   .OnGenerateRow_Lambda([this](FItemPtr Item, const TSharedRef<STableViewBase>& Owner)
																	 { return GenerateRow(Item, Owner); });
	List->SetScrollOffset(2.0);
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 50))[List]);
	App().Tick();
	// The offset of 2 could not be checked against row heights when it was set. The first layout
	// measures the rows and brings it back to 0, so all three items are visible.
	EXPECT_DOUBLE_EQ(List->GetScrollOffset(), 0.0);
	EXPECT_EQ(DisplayedNames(List), TArray<FString>({TEXT("Item0"), TEXT("Item1"), TEXT("Item2")}));
}
