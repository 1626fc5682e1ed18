#pragma once

#include "CoreMinimal.h"
#include "Components/PointLightComponent.h"
#include "SpotLightComponent.generated.h"

/** A point light limited to a cone along its forward axis, full inside the inner cone, fading to the outer. */
UCLASS()
class USpotLightComponent : public UPointLightComponent
{
	GENERATED_BODY()

public:
	ELightComponentType GetLightType() const override { return LightType_Spot; }

	/** Degrees, stored as given: the light clamps them when it shines (GetHalfConeAngle). */
	void SetInnerConeAngle(float NewInnerConeAngle) { InnerConeAngle = NewInnerConeAngle; }
	void SetOuterConeAngle(float NewOuterConeAngle) { OuterConeAngle = NewOuterConeAngle; }

	/** Half the cone the light fills, in radians: the outer angle limited to 1..80 degrees and above the inner. */
	float GetHalfConeAngle() const;
	float GetCosHalfConeAngle() const { return FMath::Cos(GetHalfConeAngle()); }

	/** Degrees from the axis. */
	UPROPERTY()
	float InnerConeAngle = 0.0f;
	UPROPERTY()
	float OuterConeAngle = 44.0f;

protected:
	float GetCosHalfConeAngleForUnits() const override { return GetCosHalfConeAngle(); }
};
