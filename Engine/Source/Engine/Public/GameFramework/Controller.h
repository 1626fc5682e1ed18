#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Controller.generated.h"

class APawn;

/** Drives a pawn: possession and the control rotation. */
UCLASS(Abstract)
class AController : public AActor
{
	GENERATED_BODY()

public:
	/** Takes over the pawn (releasing any current one and the pawn's old controller). */
	virtual void Possess(APawn* InPawn);
	virtual void UnPossess();
	APawn* GetPawn() const { return Pawn; }
	template <class T>
	T* GetPawn() const
	{
		return Cast<T>(Pawn.Get());
	}
	virtual void SetControlRotation(const FRotator& NewRotation) { ControlRotation = NewRotation; }
	virtual FRotator GetControlRotation() const { return ControlRotation; }
	virtual bool IsLocalController() const { return true; }
	virtual bool IsLocalPlayerController() const { return false; }

protected:
	virtual void OnPossess(APawn* InPawn);
	virtual void OnUnPossess();
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	UPROPERTY()
	TObjectPtr<APawn> Pawn;
	FRotator ControlRotation = FRotator::ZeroRotator;
};
