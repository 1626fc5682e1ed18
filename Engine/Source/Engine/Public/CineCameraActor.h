#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraActor.h"
#include "CineCameraComponent.h"
#include "CineCameraActor.generated.h"

/** A placed camera whose camera component is a cine camera. */
UCLASS()
class ACineCameraActor : public ACameraActor
{
	GENERATED_BODY()

public:
	ACineCameraActor();

	UCineCameraComponent* GetCineCameraComponent() const { return Cast<UCineCameraComponent>(CameraComponent.Get()); }
};
