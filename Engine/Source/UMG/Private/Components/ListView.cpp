/*
 * Shows a list of objects through an SListView and keeps items and selection usable while no Slate
 * view exists. ListItems is the real list; SlateItems is a raw-pointer copy that Slate reads by
 * address, renewed before a refresh is requested. Selection lives in the Slate view when there is
 * one and in PendingSelection otherwise, and crosses over in RebuildListWidget and
 * ReleaseSlateResources. EntryItems links entry widgets to the items they show, which answers
 * queries from either side.
 */
#include "Components/ListView.h"

#include "Blueprint/IUserListEntry.h"
#include "Blueprint/IUserObjectListEntry.h"

TSharedRef<SListView<UObject*>> UListView::MakeListView()
{
	// Slate keeps the address of SlateItems, so its contents may change, followed by a refresh,
	// but the array must outlast the view's use of it.
	return SNew(SListView<UObject*>)
		.ListItemsSource(&SlateItems)
		.SelectionMode(SelectionMode.GetValue())
		.OnGenerateRow_UObject(this, &UListView::HandleGenerateRow)
		.OnRowReleased_UObject(this, &UListView::HandleRowReleased)
		.OnSelectionChanged_UObject(this, &UListView::HandleSelectionChanged)
		.OnMouseButtonClick_UObject(this, &UListView::HandleItemClicked)
		.OnMouseButtonDoubleClick_UObject(this, &UListView::HandleItemDoubleClicked)
		.OnListViewScrolled_UObject(this, &UListView::HandleListViewScrolled);
}

TSharedPtr<STableViewBase> UListView::RebuildListWidget()
{
	SlateItems = GetListItems();
	MyListView = MakeListView();
	for (UObject* Item : PendingSelection)
	{
		// The Private_ call sets the state without raising the selection event, so restoring a
		// selection is not reported as a new one.
		MyListView->Private_SetItemSelection(Item, true);
	}
	PendingSelection.Reset();
	return MyListView;
}

void UListView::ReleaseSlateResources(bool bReleaseChildren)
{
	if (MyListView)
	{
		// Must come before Reset, as the selection would go with the view; the next
		// RebuildListWidget puts it back.
		PendingSelection = MyListView->GetSelectedItems();
		// The Slate view may outlive this object in someone's hierarchy; it must not read our array then.
		MyListView->SetItemsSource(nullptr);
	}
	MyListView.Reset();
	Super::ReleaseSlateResources(bReleaseChildren);
}

const TArray<UObject*> UListView::GetListItems() const
{
	TArray<UObject*> Items;
	for (const TObjectPtr<UObject>& Item : ListItems)
	{
		Items.Add(Item.Get());
	}
	return Items;
}

void UListView::OnItemsChanged()
{
	SlateItems = GetListItems();
	// Matters while no view exists: a removed item must not come back as selected at the next
	// build.
	PendingSelection.RemoveAll([this](UObject* Item)
							   { return !SlateItems.Contains(Item); });
	RequestRefresh();
}

void UListView::RequestRefresh()
{
	SlateItems = GetListItems();
	Super::RequestRefresh();
}

void UListView::AddItem(UObject* Item)
{
	if (!Item)
	{
		return;
	}
	if (ListItems.Contains(Item))
	{
		// One item, one entry: a second copy would have no row to show it.
		return;
	}
	ListItems.Add(Item);
	OnItemsChanged();
}

void UListView::RemoveItem(UObject* Item)
{
	if (ListItems.Remove(Item) > 0)
	{
		OnItemsChanged();
	}
}

void UListView::ClearListItems()
{
	ListItems.Reset();
	OnItemsChanged();
}

UObject* UListView::GetItemAt(int32 Index) const
{
	return ListItems.IsValidIndex(Index) ? ListItems[Index].Get() : nullptr;
}

int32 UListView::GetIndexForItem(const UObject* Item) const
{
	for (int32 Index = 0; Index < ListItems.Num(); ++Index)
	{
		if (ListItems[Index] == Item)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

void UListView::SetSelectionMode(ESelectionMode::Type InSelectionMode)
{
	SelectionMode = InSelectionMode;
	if (MyListView)
	{
		MyListView->SetSelectionMode(InSelectionMode);
	}
	else if (InSelectionMode == ESelectionMode::None)
	{
		// With selection switched off, nothing may stay selected for the next build.
		PendingSelection.Reset();
	}
}

void UListView::SetSelectedItem(UObject* Item, ESelectInfo::Type SelectInfo)
{
	if (MyListView)
	{
		MyListView->SetSelection(Item, SelectInfo);
		return;
	}
	// Without a view the checks are made here: selection is on, the item is in the list, and it is
	// not already the sole selection. Setting the same item twice therefore broadcasts once.
	if (SelectionMode != ESelectionMode::None && GetIndexForItem(Item) != INDEX_NONE && !(PendingSelection.Num() == 1 && PendingSelection[0] == Item))
	{
		PendingSelection = {Item};
		HandleSelectionChanged(Item, SelectInfo);
	}
}

void UListView::SetSelectedIndex(int32 Index)
{
	if (UObject* Item = GetItemAt(Index))
	{
		SetSelectedItem(Item);
	}
}

void UListView::SetItemSelection(UObject* Item, bool bSelected, ESelectInfo::Type SelectInfo)
{
	if (MyListView)
	{
		MyListView->SetItemSelection(Item, bSelected, SelectInfo);
		return;
	}
	// The last test drops calls that change nothing, such as deselecting an item that is not
	// selected.
	if (SelectionMode == ESelectionMode::None || GetIndexForItem(Item) == INDEX_NONE || PendingSelection.Contains(Item) == bSelected)
	{
		return;
	}
	if (bSelected)
	{
		// Modes other than Multi hold one item, so choosing B after A leaves just B.
		if (SelectionMode != ESelectionMode::Multi)
		{
			PendingSelection.Reset();
		}
		PendingSelection.Add(Item);
	}
	else
	{
		PendingSelection.Remove(Item);
	}
	// Reports the latest item still selected: with A and B pending, deselecting B broadcasts A,
	// and deselecting A as well broadcasts null.
	HandleSelectionChanged(PendingSelection.Num() > 0 ? PendingSelection.Last() : nullptr, SelectInfo);
}

void UListView::ClearSelection()
{
	if (MyListView)
	{
		MyListView->ClearSelection();
		return;
	}
	if (PendingSelection.Num() > 0)
	{
		PendingSelection.Reset();
		HandleSelectionChanged(nullptr, ESelectInfo::Direct);
	}
}

UObject* UListView::GetSelectedItem() const
{
	const TArray<UObject*> Selected = GetSelectedItems();
	// With several items selected this is the first in the array, which while pending is the one
	// selected earliest.
	return Selected.Num() > 0 ? Selected[0] : nullptr;
}

TArray<UObject*> UListView::GetSelectedItems() const
{
	return MyListView ? MyListView->GetSelectedItems() : PendingSelection;
}

int32 UListView::GetNumItemsSelected() const
{
	return GetSelectedItems().Num();
}

bool UListView::IsItemSelected(const UObject* Item) const
{
	return GetSelectedItems().Contains(const_cast<UObject*>(Item));
}

void UListView::ScrollIndexIntoView(int32 Index)
{
	if (UObject* Item = GetItemAt(Index))
	{
		RequestScrollItemIntoView(Item);
	}
}

void UListView::RequestScrollItemIntoView(UObject* Item)
{
	if (MyListView)
	{
		MyListView->RequestScrollIntoView(Item);
	}
	else if (GetIndexForItem(Item) != INDEX_NONE)
	{
		// Scroll offsets count items, so the index serves as the offset: index 7 gives 7, which
		// RebuildWidget applies to the new view.
		PendingScrollOffset = (float)GetIndexForItem(Item);
	}
}

void UListView::NavigateToIndex(int32 Index)
{
	ScrollIndexIntoView(Index);
}

bool UListView::IsItemVisible(const UObject* Item) const
{
	return MyListView && MyListView->IsItemVisible(const_cast<UObject*>(Item));
}

UUserWidget* UListView::GetEntryWidgetFromItem(const UObject* Item) const
{
	// The map is keyed by entry, so finding an entry by its item is a linear search. Null means
	// that no entry is assigned to the item now.
	for (const auto& Pair : EntryItems)
	{
		if (Pair.Value == Item)
		{
			return const_cast<UUserWidget*>(Pair.Key);
		}
	}
	return nullptr;
}

UObject* UListView::GetItemForEntry(const UUserWidget* Entry) const
{
	UObject* const* Found = EntryItems.Find(Entry);
	return Found ? *Found : nullptr;
}

bool UListView::IsEntrySelected(const UUserWidget* Entry) const
{
	UObject* Item = GetItemForEntry(Entry);
	return Item && IsItemSelected(Item);
}

void UListView::OnItemAssignedToEntry(UUserWidget& Entry, UObject* Item)
{
	// A null item means that the entry is being released, after which GetItemForEntry returns null
	// for it.
	if (Item)
	{
		EntryItems.Add(&Entry, Item);
	}
	else
	{
		EntryItems.Remove(&Entry);
	}
}

void UListView::HandleRowHovered(UUserWidget& Entry, bool bIsHovered)
{
	// The object interface is tried first: it extends IUserListEntry in C++ but not in reflection,
	// so the second Cast alone would miss such entries.
	IUserListEntry* ListEntry = Cast<IUserObjectListEntry>(&Entry);
	if (!ListEntry)
	{
		ListEntry = Cast<IUserListEntry>(&Entry);
	}
	if (ListEntry)
	{
		ListEntry->NativeOnItemHoveredChanged(bIsHovered);
	}
	UObject* Item = GetItemForEntry(&Entry);
	OnItemIsHoveredChangedEvent.Broadcast(Item, bIsHovered);
	BP_OnItemIsHoveredChanged.Broadcast(Item, bIsHovered);
}

void UListView::HandleItemClicked(UObject* Item)
{
	OnItemClickedEvent.Broadcast(Item);
	BP_OnItemClicked.Broadcast(Item);
}

void UListView::HandleItemDoubleClicked(UObject* Item)
{
	OnItemDoubleClickedEvent.Broadcast(Item);
	BP_OnItemDoubleClicked.Broadcast(Item);
}

void UListView::HandleSelectionChanged(UObject* Item, ESelectInfo::Type SelectInfo)
{
	OnItemSelectionChangedEvent.Broadcast(Item);
	// The flag is false for null and for an item that is reported but not selected.
	BP_OnItemSelectionChanged.Broadcast(Item, Item != nullptr && IsItemSelected(Item));
}

void UListView::HandleListViewScrolled(double OffsetInItems)
{
	// Remaining is 0 when a scroll is reported while no view is held.
	PendingScrollOffset = (float)OffsetInItems;
	const float Remaining = MyListView ? (float)MyListView->GetDistanceRemaining() : 0.0f;
	OnListViewScrolledEvent.Broadcast((float)OffsetInItems, Remaining);
	BP_OnListViewScrolled.Broadcast((float)OffsetInItems, Remaining);
}
