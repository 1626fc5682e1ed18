#pragma once

#include "CoreMinimal.h"
#include "Components/ListView.h"
#include "Widgets/Views/STreeView.h"
#include "TreeView.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnItemExpansionChangedDynamic, UObject*, Item, bool, bIsExpanded);

/**
 * A list view of a tree: ListItems are the roots, and the children provider tells each item's children. The
 * children of expanded items follow their parent. RequestRefresh asks the provider again.
 */
UCLASS()
class UTreeView : public UListView
{
	GENERATED_BODY()

public:
	DECLARE_MULTICAST_DELEGATE_TwoParams(FOnItemExpansionChanged, UObject*, bool);
	using FGetItemChildren = TFunction<void(UObject*, TArray<UObject*>&)>;

	UPROPERTY(BlueprintAssignable)
	FOnItemExpansionChangedDynamic BP_OnItemExpansionChanged;

	/** The children provider; without one no item has children. */
	void SetOnGetItemChildren(FGetItemChildren InProvider);
	template <class UserClass>
	void SetOnGetItemChildren(UserClass* InUserObject, void (UserClass::*InFunction)(UObject*, TArray<UObject*>&))
	{
		TWeakObjectPtr<UserClass> WeakObject(InUserObject);
		SetOnGetItemChildren([WeakObject, InFunction](UObject* Item, TArray<UObject*>& OutChildren)
							 {
								 if (UserClass* Object = WeakObject.Get())
								 {
									 (Object->*InFunction)(Item, OutChildren);
								 } });
	}

	void SetItemExpansion(UObject* Item, bool bExpandItem);
	bool IsItemExpanded(const UObject* Item) const;
	void ExpandAll();
	void CollapseAll();
	/** The items shown, roots and expanded children, in order. */
	TArray<UObject*> GetVisibleItems() const;
	bool IsEntryExpanded(const UUserWidget* Entry) const override;
	void RequestRefresh() override;

	FOnItemExpansionChanged& OnItemExpansionChanged() { return OnItemExpansionChangedEvent; }

	void ReleaseSlateResources(bool bReleaseChildren) override;
	/** After the double-click events, an item with children opens or closes. */
	void HandleItemDoubleClicked(UObject* Item) override;

protected:
	TSharedRef<SListView<UObject*>> MakeListView() override;
	void HandleGetChildren(UObject* Item, TArray<UObject*>& OutChildren);
	void HandleExpansionChanged(UObject* Item, bool bIsExpanded);
	TSharedPtr<STreeView<UObject*>> GetSlateTree() const { return StaticCastSharedPtr<STreeView<UObject*>>(MyListView); }
	void CollectAll(UObject* Item, TSet<UObject*>& Visited, TArray<UObject*>& Out);

	FGetItemChildren GetItemChildren;
	/** Expanded items while there is no Slate view. */
	TSet<UObject*> PendingExpanded;
	bool bSuppressExpansionEvents = false;
	FOnItemExpansionChanged OnItemExpansionChangedEvent;
};
