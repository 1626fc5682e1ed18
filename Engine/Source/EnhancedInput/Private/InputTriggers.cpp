/*
 * Decides from an action's value, frame by frame, whether a trigger is idle, ongoing or firing,
 * and reorders axes for the swizzle modifier. Pressed, Released and Hold remember earlier frames,
 * so each needs one update per frame and an instance of its own.
 */
#include "InputTriggers.h"

#include "InputModifiers.h"

ETriggerState UInputTriggerDown::UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime)
{
	return IsActuated(ModifiedValue) ? ETriggerState::Triggered : ETriggerState::None;
}

ETriggerState UInputTriggerPressed::UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime)
{
	const bool bActuated = IsActuated(ModifiedValue);
	// Fires only on the frame the value becomes actuated; holding on gives None.
	const ETriggerState State = (bActuated && !bWasActuated) ? ETriggerState::Triggered : ETriggerState::None;
	bWasActuated = bActuated;
	return State;
}

ETriggerState UInputTriggerReleased::UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime)
{
	const bool bActuated = IsActuated(ModifiedValue);
	ETriggerState State = ETriggerState::None;
	if (bActuated)
	{
		// Ongoing while held, so that the release can fire for one frame.
		State = ETriggerState::Ongoing;
	}
	else if (bWasActuated)
	{
		State = ETriggerState::Triggered;
	}
	bWasActuated = bActuated;
	return State;
}

ETriggerState UInputTriggerHold::UpdateState(const FInputActionValue& ModifiedValue, float DeltaTime)
{
	if (!IsActuated(ModifiedValue))
	{
		HeldDuration = 0.0f;
		bFired = false;
		return ETriggerState::None;
	}
	HeldDuration += DeltaTime;
	// The small margin absorbs rounding in the summed frame times. With a 0.5 threshold and 0.2 s
	// frames, the third update fires.
	if (HeldDuration + 1e-6f < HoldTimeThreshold)
	{
		return ETriggerState::Ongoing;
	}
	if (bIsOneShot && bFired)
	{
		return ETriggerState::None;
	}
	bFired = true;
	return ETriggerState::Triggered;
}

void UInputTriggerHold::Reset()
{
	Super::Reset();
	HeldDuration = 0.0f;
	bFired = false;
}

FVector UInputModifierSwizzleAxis::ModifyRaw(const FVector& Value, float DeltaTime) const
{
	switch (Order)
	{
	case EInputAxisSwizzle::YXZ:
		return FVector(Value.Y, Value.X, Value.Z);
	case EInputAxisSwizzle::ZYX:
		return FVector(Value.Z, Value.Y, Value.X);
	case EInputAxisSwizzle::XZY:
		return FVector(Value.X, Value.Z, Value.Y);
	case EInputAxisSwizzle::YZX:
		// For example, (1, 2, 3) becomes (2, 3, 1).
		return FVector(Value.Y, Value.Z, Value.X);
	case EInputAxisSwizzle::ZXY:
		return FVector(Value.Z, Value.X, Value.Y);
	}
	return Value;
}
