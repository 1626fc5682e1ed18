/*
 * Turns what a list view tells its entries and its listeners into plain strings that a test can
 * compare. The entry and the event sink both name an item through one helper, so the same item
 * reads the same in ItemsSet, CurrentLabel and Log.
 */
#include "ListViewTestTypes.h"

#include "Blueprint/WidgetTree.h"
#include "Components/Spacer.h"

int32 UTestListEntry::NumCreated = 0;

namespace
{
	FString LabelOf(UObject* Item)
	{
		const UTestListItem* ListItem = Cast<UTestListItem>(Item);
		return ListItem ? ListItem->Label : FString(TEXT("<none>"));
	}
}

void UTestListEntry::NativeOnInitialized()
{
	++NumCreated;
	USpacer* Spacer = WidgetTree->ConstructWidget<USpacer>();
	Spacer->SetSize(FVector2D(100, 10));
	// The spacer as root gives the entry its fixed desired size without any asset.
	WidgetTree->RootWidget = Spacer;
}

void UTestListEntry::NativeOnListItemObjectSet(UObject* ListItemObject)
{
	ItemsSet.Add(LabelOf(ListItemObject));
}

FString UTestListEntry::CurrentLabel() const
{
	return LabelOf(GetListItem<UObject>());
}

void UTestListEventSink::OnItemClicked(UObject* Item)
{
	Log.Add(TEXT("Clicked:") + LabelOf(Item));
}

void UTestListEventSink::OnSelectionChanged(UObject* Item, bool bIsSelected)
{
	Log.Add(FString::Printf(TEXT("Selection:%s:%d"), *LabelOf(Item), bIsSelected ? 1 : 0));
}

void UTestListEventSink::OnExpansionChanged(UObject* Item, bool bIsExpanded)
{
	Log.Add(FString::Printf(TEXT("Expansion:%s:%d"), *LabelOf(Item), bIsExpanded ? 1 : 0));
}

void UTestListEventSink::OnHoveredChanged(UObject* Item, bool bIsHovered)
{
	Log.Add(FString::Printf(TEXT("Hovered:%s:%d"), *LabelOf(Item), bIsHovered ? 1 : 0));
}
