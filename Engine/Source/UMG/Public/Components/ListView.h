#pragma once

#include "CoreMinimal.h"
#include "Components/ListViewBase.h"
#include "Framework/Views/ITypedTableView.h"
#include "Widgets/Views/SListView.h"
#include "ListView.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnListItemClickedDynamic, UObject*, Item);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnListItemSelectionChangedDynamic, UObject*, Item, bool, bIsSelected);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnListItemHoveredChangedDynamic, UObject*, Item, bool, bIsHovered);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnListViewScrolledDynamic, float, ItemOffset, float, DistanceRemaining);

/**
 * A virtualised vertical list of UObject items, one entry widget per item in view. Items are set with
 * SetListItems/AddItem/RemoveItem (each refreshes the view at the next frame) and are kept alive by the view.
 */
UCLASS()
class UListView : public UListViewBase
{
	GENERATED_BODY()

public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnItemClicked, UObject*);
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnItemDoubleClicked, UObject*);
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnItemSelectionChanged, UObject*);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FOnItemIsHoveredChanged, UObject*, bool);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FOnListViewScrolled, float, float);

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ESelectionMode::Type> SelectionMode = ESelectionMode::Single;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UObject>> ListItems;

	UPROPERTY(BlueprintAssignable)
	FOnListItemClickedDynamic BP_OnItemClicked;

	UPROPERTY(BlueprintAssignable)
	FOnListItemClickedDynamic BP_OnItemDoubleClicked;

	UPROPERTY(BlueprintAssignable)
	FOnListItemSelectionChangedDynamic BP_OnItemSelectionChanged;

	UPROPERTY(BlueprintAssignable)
	FOnListItemHoveredChangedDynamic BP_OnItemIsHoveredChanged;

	UPROPERTY(BlueprintAssignable)
	FOnListViewScrolledDynamic BP_OnListViewScrolled;

	// Items

	template <typename ItemObjectT>
	void SetListItems(const TArray<ItemObjectT>& InListItems)
	{
		ListItems.Reset();
		for (const ItemObjectT& Item : InListItems)
		{
			// An item has one entry: nulls and repeats could not be shown.
			if (Item && !ListItems.Contains(Item))
			{
				ListItems.Add(Item);
			}
		}
		OnItemsChanged();
	}
	const TArray<UObject*> GetListItems() const;
	void AddItem(UObject* Item);
	void RemoveItem(UObject* Item);
	void ClearListItems();
	UObject* GetItemAt(int32 Index) const;
	int32 GetNumItems() const { return ListItems.Num(); }
	int32 GetIndexForItem(const UObject* Item) const;

	// Selection

	void SetSelectionMode(ESelectionMode::Type InSelectionMode);
	void SetSelectedItem(UObject* Item, ESelectInfo::Type SelectInfo = ESelectInfo::Direct);
	void SetSelectedIndex(int32 Index);
	void SetItemSelection(UObject* Item, bool bSelected, ESelectInfo::Type SelectInfo = ESelectInfo::Direct);
	void ClearSelection();
	UObject* GetSelectedItem() const;
	TArray<UObject*> GetSelectedItems() const;
	int32 GetNumItemsSelected() const;
	bool IsItemSelected(const UObject* Item) const;

	// The view

	void ScrollIndexIntoView(int32 Index);
	void RequestScrollItemIntoView(UObject* Item);
	void NavigateToIndex(int32 Index);
	bool IsItemVisible(const UObject* Item) const;
	/** The entry showing the item, when it is in view. */
	UUserWidget* GetEntryWidgetFromItem(const UObject* Item) const;
	UObject* GetItemForEntry(const UUserWidget* Entry) const override;
	bool IsEntrySelected(const UUserWidget* Entry) const override;
	void RequestRefresh() override;
	TSharedPtr<SListView<UObject*>> GetSlateListView() const { return MyListView; }

	FOnItemClicked& OnItemClicked() { return OnItemClickedEvent; }
	FOnItemDoubleClicked& OnItemDoubleClicked() { return OnItemDoubleClickedEvent; }
	FOnItemSelectionChanged& OnItemSelectionChanged() { return OnItemSelectionChangedEvent; }
	FOnItemIsHoveredChanged& OnItemIsHoveredChanged() { return OnItemIsHoveredChangedEvent; }
	FOnListViewScrolled& OnListViewScrolled() { return OnListViewScrolledEvent; }

	void HandleRowHovered(UUserWidget& Entry, bool bIsHovered) override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

	// Bound to the Slate view's events.
	TSharedRef<ITableRow> HandleGenerateRow(UObject* Item, const TSharedRef<STableViewBase>& OwnerTable) { return GenerateEntryRow(Item, OwnerTable); }
	void HandleRowReleased(const TSharedRef<ITableRow>& Row) { ReleaseEntryRow(Row); }
	void HandleItemClicked(UObject* Item);
	virtual void HandleItemDoubleClicked(UObject* Item);
	void HandleSelectionChanged(UObject* Item, ESelectInfo::Type SelectInfo);
	void HandleListViewScrolled(double OffsetInItems);

protected:
	TSharedPtr<STableViewBase> RebuildListWidget() override;
	/** The Slate view for these items; tile and tree views make their own kinds. */
	virtual TSharedRef<SListView<UObject*>> MakeListView();
	void OnItemAssignedToEntry(UUserWidget& Entry, UObject* Item) override;
	void OnItemsChanged();


	/** The items as the Slate view reads them (kept equal to ListItems). */
	TArray<UObject*> SlateItems;
	/** Which item each entry in view shows. */
	TMap<const UUserWidget*, UObject*> EntryItems;
	TSharedPtr<SListView<UObject*>> MyListView;
	/** The selection before the view is built, or after it is released. */
	TArray<UObject*> PendingSelection;

	FOnItemClicked OnItemClickedEvent;
	FOnItemDoubleClicked OnItemDoubleClickedEvent;
	FOnItemSelectionChanged OnItemSelectionChangedEvent;
	FOnItemIsHoveredChanged OnItemIsHoveredChangedEvent;
	FOnListViewScrolled OnListViewScrolledEvent;
};
