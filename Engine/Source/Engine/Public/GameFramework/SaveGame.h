#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "SaveGame.generated.h"

/**
 * The base of objects saved with UGameplayStatics::SaveGameToSlot / SaveGameToMemory. Subclasses declare
 * their data as reflected properties; the save-game format stores them by name, so fields may come and go
 * between builds.
 */
UCLASS()
class USaveGame : public UObject
{
	GENERATED_BODY()
};
