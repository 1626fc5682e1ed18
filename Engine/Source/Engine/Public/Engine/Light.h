#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/LightComponent.h"
#include "Light.generated.h"

/** A placed light: an actor whose root is its light component. */
UCLASS(Abstract)
class ALight : public AActor
{
	GENERATED_BODY()

public:
	ULightComponent* GetLightComponent() const { return LightComponent; }

	// Forwarded to the light component; nothing happens (or 0 / white / false) without one.
	void SetEnabled(bool bSetEnabled);
	bool IsEnabled() const;
	void ToggleEnabled() { SetEnabled(!IsEnabled()); }
	void SetBrightness(float NewBrightness);
	float GetBrightness() const;
	void SetLightColor(FLinearColor NewLightColor);
	FLinearColor GetLightColor() const;
	void SetCastShadows(bool bNewValue);

protected:
	UPROPERTY()
	TObjectPtr<ULightComponent> LightComponent;
};
