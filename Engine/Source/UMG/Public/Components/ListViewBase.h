#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/SlateWrapperTypes.h"
#include "Components/Widget.h"
#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "Widgets/Layout/SScrollBar.h"
#include "Widgets/Views/STableRow.h"
#include "Widgets/Views/STableViewBase.h"
#include "ListViewBase.generated.h"

// The scroll bar style lives in a module without generated code; it is described for reflection here so that a
// layout can set a view's bar style by property name.
DECLARE_BASE_STRUCTURE(FScrollBarStyle)

class UListViewBase;

/**
 * The row of an object view: the entry widget's Slate widget inside a table row. Pointer events the entry leaves
 * unhandled reach the row (selection, clicks); the row tells the entry about selection, expansion and hover.
 */
class SObjectTableRow : public STableRow<UObject*>
{
public:
	SLATE_BEGIN_ARGS(SObjectTableRow)
		: _Style(&FTableRowStyle::GetDefault()), _ShowSelection(true)
	{
	}
	SLATE_STYLE_ARGUMENT(FTableRowStyle, Style)
	SLATE_ARGUMENT(bool, ShowSelection)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, const TSharedRef<STableViewBase>& InOwnerTableView, UUserWidget& InWidgetObject, UListViewBase* InOwnerListView);

	UUserWidget* GetWidgetObject() const { return WidgetObject.Get(); }

	virtual void NotifyItemSelectionChanged(bool bIsSelected) override;
	virtual void NotifyItemExpansionChanged(bool bIsExpanded) override;
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) override;

private:
	TWeakObjectPtr<UUserWidget> WidgetObject;
	TWeakObjectPtr<UListViewBase> OwnerListView;
};

/**
 * The base of list, tile and tree views of UObject items. Entries are user widgets of EntryWidgetClass; they come
 * from a pool, so an entry whose item scrolls out of view is handed back and reused for the next item that
 * scrolls in (it hears the new item through IUserObjectListEntry::NativeOnListItemObjectSet). Released entries
 * keep their Slate widgets, so recycling does not construct them again.
 */
UCLASS(Abstract)
class UListViewBase : public UWidget
{
	GENERATED_BODY()

public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnListEntryGenerated, UUserWidget&);
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnListEntryReleased, UUserWidget&);

	/** The user widget class of the entries. */
	UPROPERTY(EditAnywhere)
	TSubclassOf<UUserWidget> EntryWidgetClass;

	/** Pixels scrolled per wheel step. */
	UPROPERTY(EditAnywhere)
	float WheelScrollMultiplier = 32.0f;

	/** How the view's scroll bar looks; read when the Slate view is built. */
	UPROPERTY(EditAnywhere)
	FScrollBarStyle ScrollBarStyle;

	/** Space around the scroll bar inside the view; the entries end where the bar's left padding begins. */
	UPROPERTY(EditAnywhere)
	FMargin ScrollbarPadding = FMargin(0);

	/** Drops every entry and generates the visible ones again at the next frame. */
	void RegenerateAllEntries();
	/** The items changed: the view shows them at the next frame. */
	virtual void RequestRefresh();
	void ScrollToTop();
	void ScrollToBottom();
	/** In items; a fraction scrolls part of the first item out of view. */
	void SetScrollOffset(const float InScrollOffset);
	float GetScrollOffset() const;
	void SetWheelScrollMultiplier(float NewWheelScrollMultiplier);
	/** While the items overflow the view; Collapsed or Hidden hide the bar always. Kept for a view built later. */
	void SetScrollbarVisibility(ESlateVisibility InVisibility);
	ESlateVisibility GetScrollbarVisibility() const { return ScrollbarVisibility; }
	void SetScrollbarPadding(const FMargin& InScrollbarPadding);

	/** The entries that show items now, in no particular order. */
	const TArray<UUserWidget*> GetDisplayedEntryWidgets() const;
	/** Every entry made so far, in the view or in the pool. */
	int32 GetNumEntriesCreated() const { return ActiveEntries.Num() + InactiveEntries.Num(); }

	FOnListEntryGenerated& OnEntryWidgetGenerated() { return OnListEntryGeneratedEvent; }
	FOnListEntryReleased& OnEntryWidgetReleased() { return OnListEntryReleasedEvent; }

	// What entries ask of their view.
	virtual UObject* GetItemForEntry(const UUserWidget* Entry) const { return nullptr; }
	virtual bool IsEntrySelected(const UUserWidget* Entry) const { return false; }
	virtual bool IsEntryExpanded(const UUserWidget* Entry) const { return false; }
	/** Called by a row as the pointer enters or leaves it. */
	virtual void HandleRowHovered(UUserWidget& Entry, bool bIsHovered) {}

	void ReleaseSlateResources(bool bReleaseChildren) override;
	void BeginDestroy() override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	/** Builds the typed Slate view; MyTableViewBase is set from its result. */
	virtual TSharedPtr<STableViewBase> RebuildListWidget() { return TSharedPtr<STableViewBase>(); }

	/** An entry for an item from the pool (or a new one), its row and the notifications of a fresh entry. */
	TSharedRef<ITableRow> GenerateEntryRow(UObject* Item, const TSharedRef<STableViewBase>& OwnerTable);
	/** A row left the view: its entry goes back to the pool. */
	void ReleaseEntryRow(const TSharedRef<ITableRow>& Row);
	void ReleaseAllEntries();
	virtual void OnItemAssignedToEntry(UUserWidget& Entry, UObject* Item) {}

	UPROPERTY(Transient)
	TArray<TObjectPtr<UUserWidget>> ActiveEntries;

	UPROPERTY(Transient)
	TArray<TObjectPtr<UUserWidget>> InactiveEntries;

	TMap<const UUserWidget*, TSharedPtr<SWidget>> CachedEntrySlate;
	TSharedPtr<STableViewBase> MyTableViewBase;
	FOnListEntryGenerated OnListEntryGeneratedEvent;
	FOnListEntryReleased OnListEntryReleasedEvent;
	float PendingScrollOffset = 0.0f;
	ESlateVisibility ScrollbarVisibility = ESlateVisibility::Visible;
};
