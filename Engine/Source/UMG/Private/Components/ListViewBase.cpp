/*
 * Does the shared work of list views: it holds the Slate table view made by RebuildListWidget,
 * applies the scroll settings to it, and pools the entry widgets shown in its rows.
 * GenerateEntryRow takes an entry from InactiveEntries or creates one, moves it to ActiveEntries
 * and links it to its item; ReleaseEntryRow goes the same way back. EntryOwners maps an active
 * entry to its view, and through it the static interface functions at the end find the owner, the
 * item and the selection state.
 */
#include "Components/ListViewBase.h"

#include "Blueprint/IUserListEntry.h"
#include "Blueprint/IUserObjectListEntry.h"
#include "Blueprint/UserListEntryLibrary.h"
#include "Blueprint/UserObjectListEntry.h"
#include "UMGLogs.h"
#include "UObject/GeneratedCppIncludes.h"

// Describes FScrollBarStyle to reflection by hand. The struct is built on the first call and
// returned again by later ones. A field added to the style needs its own AddProperty line here to
// be known to reflection.
UScriptStruct* TBaseStructure<FScrollBarStyle>::Get()
{
	using namespace UECodeGen_Private;
	static UScriptStruct* const Struct = ConstructScriptStruct<FScrollBarStyle>({TEXT("/Script/UMG"), TEXT("ScrollBarStyle"), nullptr, STRUCT_Native,
																				 [](UScriptStruct* Owner)
																				 {
																					 const EPropertyFlags Flags = CPF_Edit | CPF_BlueprintVisible;
																					 AddProperty(Owner, &FScrollBarStyle::HorizontalBackgroundImage, TEXT("HorizontalBackgroundImage"), Flags, {});
																					 AddProperty(Owner, &FScrollBarStyle::VerticalBackgroundImage, TEXT("VerticalBackgroundImage"), Flags, {});
																					 AddProperty(Owner, &FScrollBarStyle::NormalThumbImage, TEXT("NormalThumbImage"), Flags, {});
																					 AddProperty(Owner, &FScrollBarStyle::HoveredThumbImage, TEXT("HoveredThumbImage"), Flags, {});
																					 AddProperty(Owner, &FScrollBarStyle::DraggedThumbImage, TEXT("DraggedThumbImage"), Flags, {});
																					 AddProperty(Owner, &FScrollBarStyle::Thickness, TEXT("Thickness"), Flags, {});
																				 },
																				 {}});
	return Struct;
}

static const UECodeGen_Private::TRegisterCompiledInType<&TBaseStructure<FScrollBarStyle>::Get> Z_Register_ScrollBarStyle;

namespace
{
	// An object-list entry implements its own interface, which extends the plain entry's in C++ only.
	IUserListEntry* AsListEntry(UObject* Widget)
	{
		if (IUserObjectListEntry* ObjectEntry = Cast<IUserObjectListEntry>(Widget))
		{
			return ObjectEntry;
		}
		return Cast<IUserListEntry>(Widget);
	}

	// Which view shows each entry now; entries in a pool have none.
	TMap<const UUserWidget*, TWeakObjectPtr<UListViewBase>>& EntryOwners()
	{
		// Keys are raw pointers, so an entry has to be taken out before it dies. The weak value
		// makes a lookup give null once the view is gone.
		static TMap<const UUserWidget*, TWeakObjectPtr<UListViewBase>> Owners;
		return Owners;
	}
}

// SObjectTableRow

void SObjectTableRow::Construct(const FArguments& InArgs, const TSharedRef<STableViewBase>& InOwnerTableView, UUserWidget& InWidgetObject, UListViewBase* InOwnerListView)
{
	WidgetObject = &InWidgetObject;
	OwnerListView = InOwnerListView;
	// The entry's own Slate widget becomes the row's content, and the expander is off so that the
	// row adds no arrow beside it.
	STableRow<UObject*>::Construct(STableRow<UObject*>::FArguments().Style(InArgs._Style).ShowSelection(InArgs._ShowSelection).ShowExpander(false)[InWidgetObject.TakeWidget()], InOwnerTableView);
}

void SObjectTableRow::NotifyItemSelectionChanged(bool bIsSelected)
{
	if (IUserListEntry* Entry = AsListEntry(WidgetObject.Get()))
	{
		Entry->NativeOnItemSelectionChanged(bIsSelected);
	}
}

void SObjectTableRow::NotifyItemExpansionChanged(bool bIsExpanded)
{
	if (IUserListEntry* Entry = AsListEntry(WidgetObject.Get()))
	{
		Entry->NativeOnItemExpansionChanged(bIsExpanded);
	}
}

void SObjectTableRow::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// The base runs first so that the row's own hover state is set before listeners hear of it.
	STableRow<UObject*>::OnMouseEnter(MyGeometry, MouseEvent);
	if (UListViewBase* Owner = OwnerListView.Get())
	{
		if (UUserWidget* Widget = WidgetObject.Get())
		{
			Owner->HandleRowHovered(*Widget, true);
		}
	}
}

void SObjectTableRow::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	STableRow<UObject*>::OnMouseLeave(MouseEvent);
	if (UListViewBase* Owner = OwnerListView.Get())
	{
		if (UUserWidget* Widget = WidgetObject.Get())
		{
			Owner->HandleRowHovered(*Widget, false);
		}
	}
}

// UListViewBase

TSharedRef<SWidget> UListViewBase::RebuildWidget()
{
	// The derived class supplies the view. The settings are pushed below because those made before
	// the build had no view to go to.
	MyTableViewBase = RebuildListWidget();
	if (!MyTableViewBase)
	{
		return SNullWidget::NullWidget;
	}
	MyTableViewBase->SetWheelScrollMultiplier(WheelScrollMultiplier);
	// Slate gets the address, so the style must stay in this object while the view uses it.
	MyTableViewBase->SetScrollBarStyle(&ScrollBarStyle);
	MyTableViewBase->SetScrollbarVisibility(UMGVisibility::ToSlate(ScrollbarVisibility));
	MyTableViewBase->SetScrollbarPadding(ScrollbarPadding);
	MyTableViewBase->SetScrollOffset(PendingScrollOffset);
	return MyTableViewBase.ToSharedRef();
}

void UListViewBase::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	if (MyTableViewBase)
	{
		// Read before the view is dropped; RebuildWidget hands it to the next view, so the list
		// reopens where it was.
		PendingScrollOffset = (float)MyTableViewBase->GetScrollOffset();
	}
	// Destroying the Slate view hands its rows back through ReleaseEntryRow.
	MyTableViewBase.Reset();
	// Picks up entries whose rows were not handed back, for instance because something else still
	// holds the Slate view.
	ReleaseAllEntries();
	CachedEntrySlate.Reset();
}

void UListViewBase::BeginDestroy()
{
	for (const TObjectPtr<UUserWidget>& Entry : ActiveEntries)
	{
		// Entries still active would otherwise leave stale pointer keys in the shared map.
		EntryOwners().Remove(Entry.Get());
	}
	Super::BeginDestroy();
}

void UListViewBase::RegenerateAllEntries()
{
	if (MyTableViewBase)
	{
		MyTableViewBase->RebuildAllRows();
	}
}

void UListViewBase::RequestRefresh()
{
	if (MyTableViewBase)
	{
		MyTableViewBase->RequestListRefresh();
	}
}

void UListViewBase::ScrollToTop()
{
	SetScrollOffset(0.0f);
}

void UListViewBase::ScrollToBottom()
{
	if (MyTableViewBase)
	{
		MyTableViewBase->ScrollToBottom();
	}
}

void UListViewBase::SetScrollOffset(const float InScrollOffset)
{
	PendingScrollOffset = FMath::Max(0.0f, InScrollOffset);
	if (MyTableViewBase)
	{
		MyTableViewBase->SetScrollOffset(InScrollOffset);
	}
}

float UListViewBase::GetScrollOffset() const
{
	// Without a view this is the offset that the next build will use.
	return MyTableViewBase ? (float)MyTableViewBase->GetScrollOffset() : PendingScrollOffset;
}

void UListViewBase::SetWheelScrollMultiplier(float NewWheelScrollMultiplier)
{
	WheelScrollMultiplier = NewWheelScrollMultiplier;
	if (MyTableViewBase)
	{
		MyTableViewBase->SetWheelScrollMultiplier(NewWheelScrollMultiplier);
	}
}

void UListViewBase::SetScrollbarVisibility(ESlateVisibility InVisibility)
{
	ScrollbarVisibility = InVisibility;
	if (MyTableViewBase)
	{
		MyTableViewBase->SetScrollbarVisibility(UMGVisibility::ToSlate(InVisibility));
	}
}

void UListViewBase::SetScrollbarPadding(const FMargin& InScrollbarPadding)
{
	ScrollbarPadding = InScrollbarPadding;
	if (MyTableViewBase)
	{
		MyTableViewBase->SetScrollbarPadding(InScrollbarPadding);
	}
}

const TArray<UUserWidget*> UListViewBase::GetDisplayedEntryWidgets() const
{
	TArray<UUserWidget*> Result;
	// Entries come in the order they were generated, which after scrolling up need not be their
	// order on screen.
	for (const TObjectPtr<UUserWidget>& Entry : ActiveEntries)
	{
		Result.Add(Entry.Get());
	}
	return Result;
}

TSharedRef<ITableRow> UListViewBase::GenerateEntryRow(UObject* Item, const TSharedRef<STableViewBase>& OwnerTable)
{
	UUserWidget* Entry = nullptr;
	if (InactiveEntries.Num() > 0)
	{
		// Takes the entry released last. It may still show its former item until the callbacks
		// below give it the new one.
		Entry = InactiveEntries.Pop();
	}
	else if (EntryWidgetClass)
	{
		Entry = CreateWidget<UUserWidget>(this, EntryWidgetClass);
	}
	if (!Entry)
	{
		UE_LOG(LogUMG, Warning, TEXT("%s: no entry widget class, or it cannot be made; the item gets an empty row"), *GetName());
		// Slate needs a row in any case, so a plain one is returned; ReleaseEntryRow passes over
		// it by type, as it holds no entry.
		return StaticCastSharedRef<ITableRow>(SNew(STableRow<UObject*>, OwnerTable).ShowExpander(false));
	}
	ActiveEntries.Add(Entry);
	// Owner and item are both registered before NativeOnListItemObjectSet, so an entry can call
	// GetOwningListView and GetListItemObject inside that callback.
	EntryOwners().Add(Entry, this);
	// This reference keeps the entry's Slate widget alive while the entry waits in the pool;
	// TakeWidget then returns it instead of building a new one.
	TSharedPtr<SWidget>& Cached = CachedEntrySlate.FindOrAdd(Entry);
	Cached = Entry->TakeWidget();
	TSharedRef<SObjectTableRow> Row = SNew(SObjectTableRow, OwnerTable, *Entry, this);
	OnItemAssignedToEntry(*Entry, Item);
	if (IUserObjectListEntry* ObjectEntry = Cast<IUserObjectListEntry>(Entry))
	{
		ObjectEntry->NativeOnListItemObjectSet(Item);
	}
	OnListEntryGeneratedEvent.Broadcast(*Entry);
	return Row;
}

void UListViewBase::ReleaseEntryRow(const TSharedRef<ITableRow>& Row)
{
	TSharedRef<SWidget> RowWidget = Row->AsWidget();
	// The cast below is unchecked, so the type name decides. SNew names a widget by its class as
	// written, hence a row class of another name would be passed over here.
	if (RowWidget->GetType() != FName(TEXT("SObjectTableRow")))
	{
		return;
	}
	UUserWidget* Entry = StaticCastSharedRef<SObjectTableRow>(RowWidget)->GetWidgetObject();
	// Stops a second release of the same row, or one after ReleaseAllEntries: the entry would
	// enter the pool twice and two rows could then share it.
	if (!Entry || !ActiveEntries.Contains(Entry))
	{
		return;
	}
	ActiveEntries.Remove(Entry);
	InactiveEntries.Add(Entry);
	// The links are cut before the callbacks, so in NativeOnEntryReleased the entry has no owning
	// view and no item.
	EntryOwners().Remove(Entry);
	OnItemAssignedToEntry(*Entry, nullptr);
	if (IUserListEntry* ListEntry = AsListEntry(Entry))
	{
		ListEntry->NativeOnEntryReleased();
	}
	OnListEntryReleasedEvent.Broadcast(*Entry);
}

void UListViewBase::ReleaseAllEntries()
{
	// Loops over a copy because the body removes from ActiveEntries.
	const TArray<TObjectPtr<UUserWidget>> Active = ActiveEntries;
	for (const TObjectPtr<UUserWidget>& Entry : Active)
	{
		ActiveEntries.Remove(Entry);
		InactiveEntries.Add(Entry);
		EntryOwners().Remove(Entry.Get());
		OnItemAssignedToEntry(*Entry, nullptr);
		if (IUserListEntry* ListEntry = AsListEntry(Entry.Get()))
		{
			ListEntry->NativeOnEntryReleased();
		}
		OnListEntryReleasedEvent.Broadcast(*Entry);
	}
}

// Entry interfaces

UListViewBase* IUserListEntry::GetOwningListView(const UUserWidget* ListEntryWidget)
{
	// A pooled entry is not in the map and gives null, so the queries below answer false or null
	// for it.
	const TWeakObjectPtr<UListViewBase>* Owner = EntryOwners().Find(ListEntryWidget);
	return Owner ? Owner->Get() : nullptr;
}

bool IUserListEntry::IsListItemSelected(const UUserWidget* ListEntryWidget)
{
	const UListViewBase* Owner = GetOwningListView(ListEntryWidget);
	return Owner && Owner->IsEntrySelected(ListEntryWidget);
}

bool IUserListEntry::IsListItemExpanded(const UUserWidget* ListEntryWidget)
{
	const UListViewBase* Owner = GetOwningListView(ListEntryWidget);
	return Owner && Owner->IsEntryExpanded(ListEntryWidget);
}

UObject* IUserObjectListEntry::GetListItemObject(const UUserWidget* ListEntryWidget)
{
	const UListViewBase* Owner = IUserListEntry::GetOwningListView(ListEntryWidget);
	return Owner ? Owner->GetItemForEntry(ListEntryWidget) : nullptr;
}

const UUserWidget* IUserObjectListEntry::GetEntryWidget() const
{
	// The interface is no UObject itself, so the C++ cast crosses over to the widget class that
	// implements it. An implementer that is not a UUserWidget gives null.
	return dynamic_cast<const UUserWidget*>(this);
}

bool UUserListEntryLibrary::IsListItemSelected(UUserWidget* UserListEntry)
{
	return IUserListEntry::IsListItemSelected(UserListEntry);
}

bool UUserListEntryLibrary::IsListItemExpanded(UUserWidget* UserListEntry)
{
	return IUserListEntry::IsListItemExpanded(UserListEntry);
}

UListViewBase* UUserListEntryLibrary::GetOwningListView(UUserWidget* UserListEntry)
{
	return IUserListEntry::GetOwningListView(UserListEntry);
}

UObject* UUserObjectListEntryLibrary::GetListItemObject(UUserWidget* UserObjectListEntry)
{
	return IUserObjectListEntry::GetListItemObject(UserObjectListEntry);
}
