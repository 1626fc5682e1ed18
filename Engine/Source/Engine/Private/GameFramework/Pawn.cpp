/*
 * Holds the pawn's end of the link to its controller, gathers movement input until it is consumed,
 * and passes look input on to the controller. The control rotation lives in the controller alone,
 * so without one the look inputs do nothing and the rotation reads as zero.
 */
#include "GameFramework/Pawn.h"

#include "GameFramework/Controller.h"
#include "GameFramework/FloatingPawnMovement.h"
#include "GameFramework/PlayerController.h"

APawn::APawn()
{
}

void APawn::PossessedBy(AController* NewController)
{
	Controller = NewController;
}

void APawn::UnPossessed()
{
	Controller = nullptr;
}

bool APawn::IsPlayerControlled() const
{
	return Controller && Controller->IsLocalPlayerController();
}

bool APawn::IsLocallyControlled() const
{
	return Controller && Controller->IsLocalController();
}

FRotator APawn::GetControlRotation() const
{
	return Controller ? Controller->GetControlRotation() : FRotator::ZeroRotator;
}

void APawn::AddMovementInput(FVector WorldDirection, float ScaleValue, bool bForce)
{
	// Calls add up until the sum is consumed: forward 1 and right 1 make a length of about 1.41.
	ControlInputVector += WorldDirection * ScaleValue;
}

FVector APawn::ConsumeMovementInputVector()
{
	LastControlInputVector = ControlInputVector;
	// Emptied so that the same input does not move the pawn again next tick.
	ControlInputVector = FVector::ZeroVector;
	return LastControlInputVector;
}

void APawn::AddControllerYawInput(float Val)
{
	if (Controller && Val != 0.0f)
	{
		FRotator Rotation = Controller->GetControlRotation();
		Rotation.Yaw += Val;
		Controller->SetControlRotation(Rotation);
	}
}

void APawn::AddControllerPitchInput(float Val)
{
	if (Controller && Val != 0.0f)
	{
		FRotator Rotation = Controller->GetControlRotation();
		// Subtracted, unlike yaw and roll: pitch 10 with an input of 2 becomes 8.
		Rotation.Pitch -= Val;
		Controller->SetControlRotation(Rotation);
	}
}

void APawn::AddControllerRollInput(float Val)
{
	if (Controller && Val != 0.0f)
	{
		FRotator Rotation = Controller->GetControlRotation();
		Rotation.Roll += Val;
		Controller->SetControlRotation(Rotation);
	}
}

FVector APawn::GetVelocity() const
{
	const UFloatingPawnMovement* Movement = FindComponentByClass<UFloatingPawnMovement>();
	return Movement ? Movement->Velocity : FVector::ZeroVector;
}

void APawn::Destroyed()
{
	// Released before the base class runs, so the controller does not go on holding a destroyed
	// pawn.
	if (Controller)
	{
		Controller->UnPossess();
	}
	Super::Destroyed();
}
