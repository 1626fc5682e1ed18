/*
 * Turns the input gathered by the owning pawn into a velocity each tick, and shifts the actor by
 * it.
 */
#include "GameFramework/FloatingPawnMovement.h"

#include "GameFramework/Pawn.h"

UFloatingPawnMovement::UFloatingPawnMovement()
{
	PrimaryComponentTick.bCanEverTick = true;
}

APawn* UFloatingPawnMovement::GetPawnOwner() const
{
	return Cast<APawn>(GetOwner());
}

void UFloatingPawnMovement::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	APawn* Pawn = GetPawnOwner();
	if (!Pawn || DeltaTime <= 0.0f)
	{
		return;
	}
	FVector Input = Pawn->ConsumeMovementInputVector();
	// Only longer input is cut to unit length; a length of 0.5 is kept and caps the speed at half
	// of MaxSpeed below.
	if (Input.SizeSquared() > 1.0)
	{
		Input = Input.GetSafeNormal();
	}
	const double Speed = Velocity.Size();
	if (Input.IsNearlyZero())
	{
		// No input: slow down at the deceleration rate, never past a stop.
		const double NewSpeed = FMath::Max(0.0, Speed - Deceleration * DeltaTime);
		// Scaling keeps the direction: speed 100 with a deceleration of 2000 over 0.01 s leaves
		// 80, a factor of 0.8. The test avoids dividing by zero.
		Velocity = Speed > 0.0 ? Velocity * (NewSpeed / Speed) : FVector::ZeroVector;
	}
	else
	{
		const double AnalogMax = MaxSpeed * Input.Size();
		const FVector Direction = Input.GetSafeNormal();
		// Turning boost: the part of the velocity not along the input decays faster.
		Velocity = Velocity - (Velocity - Direction * Speed) * FMath::Min(1.0, DeltaTime * TurningBoost);
		Velocity += Direction * Acceleration * DeltaTime;
		if (Velocity.Size() > AnalogMax)
		{
			Velocity = Velocity.GetSafeNormal() * AnalogMax;
		}
	}
	if (!Velocity.IsNearlyZero())
	{
		Pawn->AddActorWorldOffset(Velocity * DeltaTime);
	}
}
