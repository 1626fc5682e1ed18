#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Camera/CameraComponent.h"
#include "CameraActor.generated.h"

/** A placed camera: a scene root carrying a camera component, usable as a view target. */
UCLASS()
class ACameraActor : public AActor
{
	GENERATED_BODY()

public:
	ACameraActor();

	UCameraComponent* GetCameraComponent() const { return CameraComponent; }

protected:
	/** For subclasses that carry a more specific camera (CameraClass derives from UCameraComponent). */
	explicit ACameraActor(UClass* CameraClass);

	UPROPERTY()
	TObjectPtr<USceneComponent> SceneComponent;
	UPROPERTY()
	TObjectPtr<UCameraComponent> CameraComponent;
};
