#pragma once

#include "CoreMinimal.h"
#include "Engine/Light.h"
#include "Components/DirectionalLightComponent.h"
#include "DirectionalLight.generated.h"

/** A placed directional light (a sun or a fill). */
UCLASS()
class ADirectionalLight : public ALight
{
	GENERATED_BODY()

public:
	ADirectionalLight();

	UDirectionalLightComponent* GetDirectionalLightComponent() const { return DirectionalLightComponent; }

	UPROPERTY()
	TObjectPtr<UDirectionalLightComponent> DirectionalLightComponent;
};
