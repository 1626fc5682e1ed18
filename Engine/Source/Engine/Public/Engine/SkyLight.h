#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/SkyLightComponent.h"
#include "SkyLight.generated.h"

/** A placed sky light: an actor whose root is its sky light component. */
UCLASS()
class ASkyLight : public AActor
{
	GENERATED_BODY()

public:
	ASkyLight();

	USkyLightComponent* GetLightComponent() const { return LightComponent; }

	UPROPERTY()
	TObjectPtr<USkyLightComponent> LightComponent;
	UPROPERTY()
	uint8 bEnabled : 1 = 1;
};
