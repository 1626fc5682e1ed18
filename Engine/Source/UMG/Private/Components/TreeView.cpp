/*
 * Shows the items of a list view as an expandable tree, with the children of each item supplied by
 * a caller's callback. PendingExpanded mirrors the expanded set at all times, so expansion can be
 * set before a Slate tree exists and carried over to the next one. Changes made through a live
 * tree return through HandleExpansionChanged, which updates the mirror and then raises the events.
 */
#include "Components/TreeView.h"

TSharedRef<SListView<UObject*>> UTreeView::MakeListView()
{
	TSharedRef<STreeView<UObject*>> Tree = SNew(STreeView<UObject*>)
											   .TreeItemsSource(&SlateItems)
											   .SelectionMode(SelectionMode.GetValue())
											   .OnGenerateRow_UObject(static_cast<UListView*>(this), &UListView::HandleGenerateRow)
											   .OnRowReleased_UObject(static_cast<UListView*>(this), &UListView::HandleRowReleased)
											   .OnGetChildren_UObject(this, &UTreeView::HandleGetChildren)
											   .OnExpansionChanged_UObject(this, &UTreeView::HandleExpansionChanged)
											   .OnSelectionChanged_UObject(static_cast<UListView*>(this), &UListView::HandleSelectionChanged)
											   .OnMouseButtonClick_UObject(static_cast<UListView*>(this), &UListView::HandleItemClicked)
											   .OnMouseButtonDoubleClick_UObject(static_cast<UListView*>(this), &UListView::HandleItemDoubleClicked)
											   .OnTreeViewScrolled_UObject(static_cast<UListView*>(this), &UListView::HandleListViewScrolled);
	// Expansion set before the view existed is applied quietly: it was already reported.
	const TSet<UObject*> Expanded = PendingExpanded;
	bSuppressExpansionEvents = true;
	for (UObject* Item : Expanded)
	{
		Tree->SetItemExpansion(Item, true);
	}
	bSuppressExpansionEvents = false;
	return Tree;
}

void UTreeView::ReleaseSlateResources(bool bReleaseChildren)
{
	if (TSharedPtr<STreeView<UObject*>> Tree = GetSlateTree())
	{
		// Expansion is saved while the tree is still reachable, so the next MakeListView can
		// restore it.
		Tree->GetExpandedItems(PendingExpanded);
		// The tree holds a bare pointer to SlateItems; clearing it keeps a tree that outlives this
		// object from reading freed memory.
		Tree->SetTreeItemsSource(nullptr);
	}
	Super::ReleaseSlateResources(bReleaseChildren);
}

void UTreeView::SetOnGetItemChildren(FGetItemChildren InProvider)
{
	GetItemChildren = MoveTemp(InProvider);
	RequestRefresh();
}

void UTreeView::HandleGetChildren(UObject* Item, TArray<UObject*>& OutChildren)
{
	if (GetItemChildren)
	{
		GetItemChildren(Item, OutChildren);
	}
	// Null children are dropped here, so neither the Slate tree nor CollectAll receives them from
	// a provider.
	OutChildren.Remove(nullptr);
}

void UTreeView::HandleExpansionChanged(UObject* Item, bool bIsExpanded)
{
	if (bIsExpanded)
	{
		PendingExpanded.Add(Item);
	}
	else
	{
		PendingExpanded.Remove(Item);
	}
	// The mirror is updated above even when events are suppressed; only the broadcasts are
	// skipped.
	if (bSuppressExpansionEvents)
	{
		return;
	}
	OnItemExpansionChangedEvent.Broadcast(Item, bIsExpanded);
	BP_OnItemExpansionChanged.Broadcast(Item, bIsExpanded);
}

void UTreeView::SetItemExpansion(UObject* Item, bool bExpandItem)
{
	if (!Item)
	{
		return;
	}
	if (TSharedPtr<STreeView<UObject*>> Tree = GetSlateTree())
	{
		Tree->SetItemExpansion(Item, bExpandItem);
		return;
	}
	// Without a tree, only a real change is reported: collapsing an item that is not in the set
	// compares false with false and does nothing.
	if (PendingExpanded.Contains(Item) != bExpandItem)
	{
		HandleExpansionChanged(Item, bExpandItem);
	}
}

bool UTreeView::IsItemExpanded(const UObject* Item) const
{
	if (TSharedPtr<STreeView<UObject*>> Tree = GetSlateTree())
	{
		return Tree->IsItemExpanded(const_cast<UObject*>(Item));
	}
	return PendingExpanded.Contains(const_cast<UObject*>(Item));
}

void UTreeView::CollectAll(UObject* Item, TSet<UObject*>& Visited, TArray<UObject*>& Out)
{
	// Visited stops cycles and shared children: if A lists B and B lists A, Out ends as A, B.
	if (!Item || Visited.Contains(Item))
	{
		return;
	}
	Visited.Add(Item);
	Out.Add(Item);
	TArray<UObject*> Children;
	HandleGetChildren(Item, Children);
	for (UObject* Child : Children)
	{
		CollectAll(Child, Visited, Out);
	}
}

void UTreeView::ExpandAll()
{
	TSet<UObject*> Visited;
	TArray<UObject*> All;
	for (const TObjectPtr<UObject>& Root : ListItems)
	{
		CollectAll(Root.Get(), Visited, All);
	}
	for (UObject* Item : All)
	{
		TArray<UObject*> Children;
		HandleGetChildren(Item, Children);
		// Leaves are skipped, so they never enter the expanded set or raise an event here.
		if (Children.Num() > 0)
		{
			SetItemExpansion(Item, true);
		}
	}
}

void UTreeView::CollapseAll()
{
	// Copied first, since each collapse removes an entry from PendingExpanded.
	const TArray<UObject*> Expanded = PendingExpanded.Array();
	for (UObject* Item : Expanded)
	{
		SetItemExpansion(Item, false);
	}
}

TArray<UObject*> UTreeView::GetVisibleItems() const
{
	if (TSharedPtr<STreeView<UObject*>> Tree = GetSlateTree())
	{
		return Tree->GetLinearizedItems();
	}
	return GetListItems();
}

bool UTreeView::IsEntryExpanded(const UUserWidget* Entry) const
{
	UObject* Item = GetItemForEntry(Entry);
	return Item && IsItemExpanded(Item);
}

void UTreeView::RequestRefresh()
{
	// The tree reads SlateItems, not ListItems, so the copy must be renewed before the refresh is
	// requested.
	SlateItems = GetListItems();
	if (TSharedPtr<STreeView<UObject*>> Tree = GetSlateTree())
	{
		Tree->RequestTreeRefresh();
	}
}

void UTreeView::HandleItemDoubleClicked(UObject* Item)
{
	Super::HandleItemDoubleClicked(Item);
	TArray<UObject*> Children;
	HandleGetChildren(Item, Children);
	if (Item && Children.Num() > 0)
	{
		SetItemExpansion(Item, !IsItemExpanded(Item));
	}
}
