#pragma once

#include "CoreMinimal.h"
#include "GameFramework/PlayerInput.h"
#include "InputAction.h"
#include "EnhancedPlayerInput.generated.h"

class UInputMappingContext;

/**
 * Turns the frame's keys into action values and trigger events through the applied mapping contexts, highest
 * priority first (a key mapped there to an action that consumes input is invisible to lower contexts), and
 * calls the bindings of the controller's input components, top of the stack first.
 */
UCLASS()
class UEnhancedPlayerInput : public UPlayerInput
{
	GENERATED_BODY()

public:
	void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused) override;

	/** The action's value this frame (zero when it is not mapped or not actuated). */
	FInputActionValue GetActionValue(const UInputAction* Action) const;
	const FInputActionInstance* FindActionInstanceData(const UInputAction* Action) const;
	/** Feeds a value to an action for the next frame, as if a key had produced it. */
	void InjectInputForAction(const UInputAction* Action, const FInputActionValue& Value);

private:
	TMap<const UInputAction*, FInputActionInstance> ActionInstances;
	TMap<const UInputAction*, FInputActionValue> InjectedValues;
	UPROPERTY()
	TObjectPtr<UInputTrigger> ImplicitDown;
};
