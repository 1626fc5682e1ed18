#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "InputActionValue.h"
#include "InputTriggers.generated.h"

class UInputAction;

/** What a binding hears about an action, from the change of its trigger state between frames. */
UENUM()
enum class ETriggerEvent : uint8
{
	None = 0,
	/** The action fires (every frame while the trigger holds). */
	Triggered = 1 << 0,
	/** The trigger started evaluating (the first frame the input is actuated). */
	Started = 1 << 1,
	/** The trigger is evaluating but has not fired (holding short of a hold threshold). */
	Ongoing = 1 << 2,
	/** Evaluation stopped before the action fired. */
	Canceled = 1 << 3,
	/** The action had fired and has now stopped. */
	Completed = 1 << 4,
};

UENUM()
enum class ETriggerState : uint8
{
	None,
	Ongoing,
	Triggered,
};

/** Decides each frame, from the action's value, whether it fires. */
UCLASS(Abstract)
class UInputTrigger : public UObject
{
	GENERATED_BODY()

public:
	/** Values at or above this magnitude count as actuated. */
	UPROPERTY()
	float ActuationThreshold = 0.5f;

	bool IsActuated(const FInputActionValue& Value) const { return Value.GetMagnitudeSq() >= (double)ActuationThreshold * ActuationThreshold; }
	virtual ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime) { return ETriggerState::None; }
	/** Clears timing state (the action's contexts changed). */
	virtual void Reset() { bWasActuated = false; }

protected:
	bool bWasActuated = false;
};

/** Fires every frame the input is actuated (the trigger actions get without any). */
UCLASS()
class UInputTriggerDown : public UInputTrigger
{
	GENERATED_BODY()

public:
	ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime) override;
};

/** Fires once, on the frame the input becomes actuated. */
UCLASS()
class UInputTriggerPressed : public UInputTrigger
{
	GENERATED_BODY()

public:
	ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime) override;
};

/** Ongoing while actuated; fires on the frame the input is let go. */
UCLASS()
class UInputTriggerReleased : public UInputTrigger
{
	GENERATED_BODY()

public:
	ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime) override;
};

/** Ongoing while held short of the threshold, then fires (every frame, or once when one-shot). */
UCLASS()
class UInputTriggerHold : public UInputTrigger
{
	GENERATED_BODY()

public:
	ETriggerState UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime) override;
	void Reset() override;

	UPROPERTY()
	float HoldTimeThreshold = 1.0f;
	UPROPERTY()
	bool bIsOneShot = false;

private:
	float HeldDuration = 0.0f;
	bool bFired = false;
};

/**
 * Holds its mapping back unless another action (the chord, such as a modifier key's) is actuated in the same
 * frame: Ctrl+Z is Z with a chord on the Ctrl action. The chord action must be mapped before the chorded one
 * (earlier in the same context, or in a context of higher priority), so that its value is known first.
 */
UCLASS()
class UInputTriggerChordAction : public UInputTrigger
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UInputAction> ChordAction;
};
