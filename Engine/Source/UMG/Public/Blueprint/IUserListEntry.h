#pragma once

#include "CoreMinimal.h"
#include "UObject/Interface.h"
#include "IUserListEntry.generated.h"

class UListViewBase;
class UUserWidget;

UINTERFACE()
class UUserListEntry : public UInterface
{
	GENERATED_BODY()
};

/**
 * A user widget shown as an entry of a list, tile or tree view. The view tells it when its item's selection or
 * expansion changes and when it is handed back to the pool (it may then be given another item).
 */
class IUserListEntry
{
	GENERATED_BODY()

public:
	/** The view that shows this entry now, or null when it is in no view (or in the pool). */
	static UListViewBase* GetOwningListView(const UUserWidget* ListEntryWidget);
	static bool IsListItemSelected(const UUserWidget* ListEntryWidget);
	static bool IsListItemExpanded(const UUserWidget* ListEntryWidget);

	virtual void NativeOnItemSelectionChanged(bool bIsSelected) {}
	virtual void NativeOnItemExpansionChanged(bool bIsExpanded) {}
	virtual void NativeOnEntryReleased() {}
	virtual void NativeOnItemHoveredChanged(bool bIsHovered) {}
};
