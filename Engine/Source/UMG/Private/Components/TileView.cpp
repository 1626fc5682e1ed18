/*
 * Supplies the base list with an STileView. Its events go to UListView's own handlers, so tiles
 * are generated, released and selected as rows are. The size setters store the value for the next
 * MakeListView and update the current view if one exists.
 */
#include "Components/TileView.h"

#include "Widgets/Views/STileView.h"

TSharedRef<SListView<UObject*>> UTileView::MakeListView()
{
	return SNew(STileView<UObject*>)
		.ListItemsSource(&SlateItems)
		.SelectionMode(SelectionMode.GetValue())
		.ItemWidth(EntryWidth)
		.ItemHeight(EntryHeight)
		.OnGenerateTile_UObject(static_cast<UListView*>(this), &UListView::HandleGenerateRow)
		.OnTileReleased_UObject(static_cast<UListView*>(this), &UListView::HandleRowReleased)
		.OnSelectionChanged_UObject(static_cast<UListView*>(this), &UListView::HandleSelectionChanged)
		.OnMouseButtonClick_UObject(static_cast<UListView*>(this), &UListView::HandleItemClicked)
		.OnMouseButtonDoubleClick_UObject(static_cast<UListView*>(this), &UListView::HandleItemDoubleClicked)
		.OnTileViewScrolled_UObject(static_cast<UListView*>(this), &UListView::HandleListViewScrolled);
}

void UTileView::SetEntryHeight(float NewHeight)
{
	EntryHeight = NewHeight;
	// The cast is unchecked and relies on MyListView having come from MakeListView, which builds
	// an STileView.
	if (TSharedPtr<STileView<UObject*>> Tiles = StaticCastSharedPtr<STileView<UObject*>>(MyListView))
	{
		Tiles->SetItemHeight(NewHeight);
	}
}

void UTileView::SetEntryWidth(float NewWidth)
{
	EntryWidth = NewWidth;
	if (TSharedPtr<STileView<UObject*>> Tiles = StaticCastSharedPtr<STileView<UObject*>>(MyListView))
	{
		Tiles->SetItemWidth(NewWidth);
	}
}
