#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "UserObjectListEntry.generated.h"

class UUserWidget;

/** The item of an object-list entry, for code that holds the entry as a user widget. */
UCLASS()
class UUserObjectListEntryLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UObject* GetListItemObject(UUserWidget* UserObjectListEntry);
};
