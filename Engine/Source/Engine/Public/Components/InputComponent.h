#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "InputComponent.generated.h"

/** Input bindings of an actor; the player controller asks its stack of these, top first, for each input. */
UCLASS()
class UInputComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	/** Higher goes first in the controller's stack. */
	int32 Priority = 0;
	/** Input handled here does not reach components lower in the stack. */
	uint8 bBlockInput : 1 = 0;
};
