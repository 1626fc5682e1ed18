/*
 * Shows a tree through the list view by flattening it into an array of visible items, which the
 * inherited code reads as its item source. Each walk starts at the roots, asks the provider for
 * children and descends into expanded items, filling the item, depth and has-children arrays in
 * step. Changing the expansion, the roots or the provider walks the tree at once and requests new
 * rows; generating rows walks it again first. Expansion is kept per item, apart from the flattened
 * arrays, so it survives these walks.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/Views/SListView.h"

// A list of a tree's visible items: the roots and, under each expanded item, its children as the
// OnGetChildren provider gives them. The tree is walked again whenever it is refreshed.
template <typename ItemType>
class STreeView : public SListView<ItemType>
{
public:
	using typename SListView<ItemType>::FOnGenerateRow;
	using typename SListView<ItemType>::FOnTableRowReleased;
	using typename SListView<ItemType>::FOnEntryInitialized;
	using typename SListView<ItemType>::FOnSelectionChanged;
	using typename SListView<ItemType>::FOnMouseButtonClick;
	using typename SListView<ItemType>::FOnMouseButtonDoubleClick;
	// The provider adds the children of the first argument to the array, which arrives empty.
	DECLARE_DELEGATE_TwoParams(FOnGetChildren, ItemType, TArray<ItemType>&);
	DECLARE_DELEGATE_TwoParams(FOnExpansionChanged, ItemType, bool);

	SLATE_BEGIN_ARGS(STreeView<ItemType>)
		: _TreeItemsSource(nullptr), _SelectionMode(ESelectionMode::Multi), _WheelScrollMultiplier(32.0f), _ConsumeMouseWheel(EConsumeMouseWheel::WhenScrollingPossible), _ScrollBarStyle(&FScrollBarStyle::GetDefault()), _ScrollbarVisibility(EVisibility::Visible), _ScrollbarDisabledVisibility(EVisibility::Collapsed), _ScrollbarPadding(FMargin(0))
	{
	}
	SLATE_ARGUMENT(const TArray<ItemType>*, TreeItemsSource)
	SLATE_EVENT(FOnGenerateRow, OnGenerateRow)
	SLATE_EVENT(FOnTableRowReleased, OnRowReleased)
	SLATE_EVENT(FOnEntryInitialized, OnEntryInitialized)
	SLATE_EVENT(FOnGetChildren, OnGetChildren)
	SLATE_EVENT(FOnExpansionChanged, OnExpansionChanged)
	SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
	SLATE_EVENT(FOnMouseButtonClick, OnMouseButtonClick)
	SLATE_EVENT(FOnMouseButtonDoubleClick, OnMouseButtonDoubleClick)
	SLATE_EVENT(FOnTableViewScrolled, OnTreeViewScrolled)
	SLATE_ARGUMENT(ESelectionMode::Type, SelectionMode)
	SLATE_ARGUMENT(float, WheelScrollMultiplier)
	SLATE_ARGUMENT(EConsumeMouseWheel, ConsumeMouseWheel)
	SLATE_STYLE_ARGUMENT(FScrollBarStyle, ScrollBarStyle)
	// A bar placed by the owner instead of the view's own; the view drives its thumb and hears its drags.
	SLATE_ARGUMENT(TSharedPtr<SScrollBar>, ExternalScrollbar)
	SLATE_ARGUMENT(EVisibility, ScrollbarVisibility)
	SLATE_ARGUMENT(EVisibility, ScrollbarDisabledVisibility)
	SLATE_ARGUMENT(FMargin, ScrollbarPadding)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		TreeItemsSource = InArgs._TreeItemsSource;
		// The list gets the flattened array, not the roots, so item indices in the list are also
		// indices into Depths and HasChildren. The address stays good because walks refill this
		// member in place.
		this->ItemsSource = &LinearizedItems;
		this->OnGenerateRow = InArgs._OnGenerateRow;
		this->OnRowReleased = InArgs._OnRowReleased;
		this->OnEntryInitialized = InArgs._OnEntryInitialized;
		this->OnSelectionChanged = InArgs._OnSelectionChanged;
		this->OnClick = InArgs._OnMouseButtonClick;
		this->OnDoubleClick = InArgs._OnMouseButtonDoubleClick;
		this->OnTableViewScrolled = InArgs._OnTreeViewScrolled;
		this->SelectionMode = InArgs._SelectionMode;
		this->WheelScrollMultiplier = InArgs._WheelScrollMultiplier;
		this->ConsumeMouseWheel = InArgs._ConsumeMouseWheel;
		this->ConstructScrollBar(InArgs._ScrollBarStyle, InArgs._ExternalScrollbar, InArgs._ScrollbarVisibility, InArgs._ScrollbarDisabledVisibility, InArgs._ScrollbarPadding);
		OnGetChildren = InArgs._OnGetChildren;
		OnExpansionChanged = InArgs._OnExpansionChanged;
		// Comes last because the walk reads TreeItemsSource and calls OnGetChildren; both must be
		// set by now.
		LinearizeTree();
	}

	void SetTreeItemsSource(const TArray<ItemType>* InItemsSource)
	{
		TreeItemsSource = InItemsSource;
		RequestTreeRefresh();
	}
	void SetOnGetChildren(FOnGetChildren InDelegate)
	{
		OnGetChildren = MoveTemp(InDelegate);
		RequestTreeRefresh();
	}
	void SetOnExpansionChanged(FOnExpansionChanged InDelegate) { OnExpansionChanged = MoveTemp(InDelegate); }
	// Walks the tree again now (so the visible items are known at once); the rows follow at the next Tick.
	void RequestTreeRefresh()
	{
		LinearizeTree();
		this->RequestListRefresh();
	}

	bool IsItemExpanded(const ItemType& InItem) const { return ExpandedItems.Contains(InItem); }
	void SetItemExpansion(ItemType InItem, bool bShouldBeExpanded) { Private_SetItemExpansion(InItem, bShouldBeExpanded); }
	void ClearExpandedItems()
	{
		// Collapses the whole tree in one step, without calling OnExpansionChanged for the items.
		ExpandedItems.Reset();
		RequestTreeRefresh();
	}
	void GetExpandedItems(TSet<ItemType>& OutExpandedItems) const { OutExpandedItems = ExpandedItems; }
	// The items shown, in order, with their depth.
	const TArray<ItemType>& GetLinearizedItems() const { return LinearizedItems; }
	// Gives INDEX_NONE for an item not in the flattened list, such as one under a collapsed
	// parent. The search is linear in the number of visible items.
	int32 GetItemDepth(const ItemType& InItem) const
	{
		const int32 Index = LinearizedItems.Find(InItem);
		return Index == INDEX_NONE ? INDEX_NONE : Depths[Index];
	}

	virtual ETableViewMode::Type GetTableViewMode() const override { return ETableViewMode::Tree; }

	virtual bool Private_DoesItemHaveChildren(int32 ItemIndexInList) const override { return HasChildren.IsValidIndex(ItemIndexInList) && HasChildren[ItemIndexInList]; }
	virtual bool Private_IsItemExpanded(const ItemType& TheItem) const override { return ExpandedItems.Contains(TheItem); }
	virtual void Private_SetItemExpansion(ItemType TheItem, bool bShouldBeExpanded) override
	{
		// Setting the state an item already has does nothing, so the delegate reports real changes
		// only, and a handler that sets the same state again does not recurse.
		if (ExpandedItems.Contains(TheItem) == bShouldBeExpanded)
		{
			return;
		}
		if (bShouldBeExpanded)
		{
			ExpandedItems.Add(TheItem);
		}
		else
		{
			ExpandedItems.Remove(TheItem);
		}
		// An item scrolled out of view has no row to tell; its expansion still changes.
		if (TSharedPtr<ITableRow> Row = this->WidgetFromItem(TheItem))
		{
			Row->NotifyItemExpansionChanged(bShouldBeExpanded);
		}
		// Runs after the set is updated, so the handler sees the new state, and before the
		// refresh, so children it adds to the model are found by the walk that follows.
		OnExpansionChanged.ExecuteIfBound(TheItem, bShouldBeExpanded);
		RequestTreeRefresh();
	}
	// An index outside the list counts as depth 0, while GetItemDepth answers INDEX_NONE for an
	// unknown item.
	virtual int32 Private_GetNestingDepth(int32 ItemIndexInList) const override { return Depths.IsValidIndex(ItemIndexInList) ? Depths[ItemIndexInList] : 0; }

	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override
	{
		// Right expands and Left collapses the selected item.
		const FKey Key = InKeyEvent.GetKey();
		if ((Key == EKeys::Right || Key == EKeys::Left) && this->SelectedItems.Num() > 0)
		{
			const ItemType Item = this->SelectedItems.Last();
			const int32 Index = LinearizedItems.Find(Item);
			// A selected item that is hidden or has no children leaves the key to the list. One
			// with children consumes it even when it is already in the requested state.
			if (Index != INDEX_NONE && HasChildren[Index])
			{
				Private_SetItemExpansion(Item, Key == EKeys::Right);
				return FReply::Handled();
			}
		}
		return SListView<ItemType>::OnKeyDown(MyGeometry, InKeyEvent);
	}

protected:
	virtual void ReGenerateItems(const FGeometry& MyGeometry) override
	{
		// The model may have changed since the last walk, so the arrays are rebuilt before the
		// list reads them to make rows.
		LinearizeTree();
		SListView<ItemType>::ReGenerateItems(MyGeometry);
	}

	// Rebuilds the three parallel arrays together; their entries match by index. Without a source
	// they stay empty.
	void LinearizeTree()
	{
		LinearizedItems.Reset();
		Depths.Reset();
		HasChildren.Reset();
		if (!TreeItemsSource)
		{
			return;
		}
		// One set serves the whole walk, so an item reachable from two parents is shown once, at
		// the place reached first.
		TSet<ItemType> Visited;
		for (const ItemType& Root : *TreeItemsSource)
		{
			LinearizeItem(Root, 0, Visited);
		}
	}

	// Adds the parent before its children. With roots A and B, and A expanded over C and D, the
	// result is A, C, D, B with depths 0, 1, 1, 0.
	void LinearizeItem(const ItemType& Item, int32 Depth, TSet<ItemType>& Visited)
	{
		// A provider that returns an ancestor again would never end.
		if (Visited.Contains(Item))
		{
			return;
		}
		Visited.Add(Item);
		TArray<ItemType> Children;
		// Collapsed items are asked too, because HasChildren needs the answer, so the provider
		// runs for each visible item on each walk. Unbound, it leaves the roots as a flat list.
		OnGetChildren.ExecuteIfBound(Item, Children);
		LinearizedItems.Add(Item);
		Depths.Add(Depth);
		HasChildren.Add(Children.Num() > 0);
		if (ExpandedItems.Contains(Item))
		{
			for (const ItemType& Child : Children)
			{
				LinearizeItem(Child, Depth + 1, Visited);
			}
		}
	}

	const TArray<ItemType>* TreeItemsSource = nullptr;
	FOnGetChildren OnGetChildren;
	FOnExpansionChanged OnExpansionChanged;
	// Keeps items that are hidden under a collapsed parent, so opening the parent again brings
	// back the expansion below it.
	TSet<ItemType> ExpandedItems;
	TArray<ItemType> LinearizedItems;
	TArray<int32> Depths;
	TArray<bool> HasChildren;
};
