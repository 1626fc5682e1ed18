#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "CameraEventTestTypes.generated.h"

/** Keeps every camera position and rotation the controller announces. */
UCLASS()
class UCameraEventListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FVector> Positions;
	TArray<FRotator> Rotations;

	UFUNCTION()
	void HandlePosition(FVector Position) { Positions.Add(Position); }
	UFUNCTION()
	void HandleRotation(FRotator NewRotation) { Rotations.Add(NewRotation); }
};
