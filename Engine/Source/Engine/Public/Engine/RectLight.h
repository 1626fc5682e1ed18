/*
 * Adds a rectangle-typed component pointer beside ALight's LightComponent; brightness, colour and
 * shadow calls still go through the inherited one.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/Light.h"
#include "Components/RectLightComponent.h"
#include "RectLight.generated.h"

/** A placed rectangular light. */
UCLASS()
class ARectLight : public ALight
{
	GENERATED_BODY()

public:
	ARectLight();

	URectLightComponent* GetRectLightComponent() const { return RectLightComponent; }

	UPROPERTY()
	TObjectPtr<URectLightComponent> RectLightComponent;
};
