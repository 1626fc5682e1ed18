#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "SceneCapture.generated.h"

/** A placed scene capture: a scene root that subclasses hang their capture component from. */
UCLASS(Abstract)
class ASceneCapture : public AActor
{
	GENERATED_BODY()

public:
	ASceneCapture();

	USceneComponent* GetSceneComponent() const { return SceneComponent; }

protected:
	UPROPERTY()
	TObjectPtr<USceneComponent> SceneComponent;
};
