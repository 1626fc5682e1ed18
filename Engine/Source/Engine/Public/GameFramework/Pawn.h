#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Pawn.generated.h"

class AController;
class UInputComponent;

/** An actor a controller can possess. */
UCLASS()
class APawn : public AActor
{
	GENERATED_BODY()

public:
	APawn();

	virtual void PossessedBy(AController* NewController);
	virtual void UnPossessed();
	AController* GetController() const { return Controller; }
	template <class T>
	T* GetController() const
	{
		return Cast<T>(Controller.Get());
	}
	bool IsPlayerControlled() const;
	bool IsLocallyControlled() const;
	FRotator GetControlRotation() const;
	/** The input this pawn wants; the player controller calls it on possession with its input component. */
	virtual void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) {}

	/** Adds to the movement input of this frame, which movement components consume. */
	virtual void AddMovementInput(FVector WorldDirection, float ScaleValue = 1.0f, bool bForce = false);
	FVector GetPendingMovementInputVector() const { return ControlInputVector; }
	FVector GetLastMovementInputVector() const { return LastControlInputVector; }
	/** Returns and clears the accumulated input. */
	FVector ConsumeMovementInputVector();
	virtual void AddControllerYawInput(float Val);
	virtual void AddControllerPitchInput(float Val);
	virtual void AddControllerRollInput(float Val);
	virtual FVector GetVelocity() const;

	void Destroyed() override;

	UPROPERTY()
	TObjectPtr<AController> Controller;

private:
	FVector ControlInputVector = FVector::ZeroVector;
	FVector LastControlInputVector = FVector::ZeroVector;
};
