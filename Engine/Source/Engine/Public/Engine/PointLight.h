/*
 * Extends the common light actor with a component pointer typed for point lights.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/Light.h"
#include "Components/PointLightComponent.h"
#include "PointLight.generated.h"

/** A placed point light. */
UCLASS()
class APointLight : public ALight
{
	GENERATED_BODY()

public:
	APointLight();

	UPointLightComponent* GetPointLightComponent() const { return PointLightComponent; }

	/* Separate from LightComponent, which the inherited setters use; reassigning one leaves the
	   other unchanged. */
	UPROPERTY()
	TObjectPtr<UPointLightComponent> PointLightComponent;
};
