/*
 * Lets callers reach spot-only settings without casting the inherited LightComponent, through a
 * second pointer that ALight knows nothing of.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/Light.h"
#include "Components/SpotLightComponent.h"
#include "SpotLight.generated.h"

/** A placed spot light. */
UCLASS()
class ASpotLight : public ALight
{
	GENERATED_BODY()

public:
	ASpotLight();

	USpotLightComponent* GetSpotLightComponent() const { return SpotLightComponent; }

	UPROPERTY()
	TObjectPtr<USpotLightComponent> SpotLightComponent;
};
