#pragma once

#include "CoreMinimal.h"
#include "Components/ActorComponent.h"
#include "FloatingPawnMovement.generated.h"

class APawn;

/** Moves its pawn from the pawn's movement input, accelerating and decelerating, without gravity or collision. */
UCLASS()
class UFloatingPawnMovement : public UActorComponent
{
	GENERATED_BODY()

public:
	UFloatingPawnMovement();
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	APawn* GetPawnOwner() const;

	UPROPERTY()
	float MaxSpeed = 1200.0f;
	UPROPERTY()
	float Acceleration = 4000.0f;
	UPROPERTY()
	float Deceleration = 8000.0f;
	UPROPERTY()
	float TurningBoost = 8.0f;

	FVector Velocity = FVector::ZeroVector;
};
