/*
 * Gives Blueprint graphs static calls for a list entry's selected state, expanded state and owning
 * view.
 */
#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "UserListEntryLibrary.generated.h"

/* Forward declarations are enough here, since the signatures use both types only through pointers. */
class UListViewBase;
class UUserWidget;

/** List-entry questions for widgets that only know themselves as user widgets. */
UCLASS()
class UUserListEntryLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static bool IsListItemSelected(UUserWidget* UserListEntry);

	UFUNCTION(BlueprintCallable)
	static bool IsListItemExpanded(UUserWidget* UserListEntry);

	UFUNCTION(BlueprintCallable)
	static UListViewBase* GetOwningListView(UUserWidget* UserListEntry);
};
