#pragma once

#include "CoreMinimal.h"
#include "Blueprint/IUserListEntry.h"
#include "UObject/Interface.h"
#include "IUserObjectListEntry.generated.h"

UINTERFACE()
class UUserObjectListEntry : public UInterface
{
	GENERATED_BODY()
};

/**
 * An entry of a view of UObject items. NativeOnListItemObjectSet is how an entry learns its item: once when it is
 * generated for an item and again each time it is recycled for another.
 */
class IUserObjectListEntry : public IUserListEntry
{
	GENERATED_BODY()

public:
	/** The item the entry shows now, or null. */
	static UObject* GetListItemObject(const UUserWidget* ListEntryWidget);

	template <typename ItemObjectT = UObject>
	ItemObjectT* GetListItem() const
	{
		return Cast<ItemObjectT>(GetListItemObject(GetEntryWidget()));
	}

	virtual void NativeOnListItemObjectSet(UObject* ListItemObject) {}

private:
	const UUserWidget* GetEntryWidget() const;
};
