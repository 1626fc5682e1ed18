#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "UObject/Object.h"
#include "BeamsTestTypes.generated.h"

/** Counts the destroyed events it hears, as a group would. */
UCLASS()
class UBeamDestroyedListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleDestroyed(TScriptInterface<IInteractable> Object) { ++Heard; }

	int32 Heard = 0;
};
