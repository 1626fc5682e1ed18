#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponent.h"
#include "DirectionalLightComponent.generated.h"

/** Light from infinitely far away along the component's forward axis: the sun or a fill light. Intensity in lux. */
UCLASS()
class UDirectionalLightComponent : public ULightComponent
{
	GENERATED_BODY()

public:
	UDirectionalLightComponent();

	ELightComponentType GetLightType() const override { return LightType_Directional; }

	/** Degrees of sky the light's disc covers; wider gives softer shadows. Never below zero. */
	void SetLightSourceAngle(float NewValue) { LightSourceAngle = FMath::Max(NewValue, 0.0f); }
	void SetLightSourceSoftAngle(float NewValue) { LightSourceSoftAngle = FMath::Max(NewValue, 0.0f); }
	/** Centimetres from the view within which a movable light casts dynamic shadows. */
	void SetDynamicShadowDistanceMovableLight(float NewValue) { DynamicShadowDistanceMovableLight = FMath::Max(NewValue, 0.0f); }
	void SetDynamicShadowDistanceStationaryLight(float NewValue) { DynamicShadowDistanceStationaryLight = FMath::Max(NewValue, 0.0f); }
	void SetDynamicShadowCascades(int32 NewValue) { DynamicShadowCascades = FMath::Clamp(NewValue, 0, 10); }
	void SetShadowResolutionScale(float NewValue) { ShadowResolutionScale = FMath::Max(NewValue, 0.0f); }
	/** Whether the sky atmosphere takes this light as its sun, and which of its two suns. */
	void SetAtmosphereSunLight(bool bNewValue) { bAtmosphereSunLight = bNewValue ? 1 : 0; }
	void SetAtmosphereSunLightIndex(int32 NewValue) { AtmosphereSunLightIndex = FMath::Clamp(NewValue, 0, 1); }
	void SetCastCloudShadows(bool bNewValue) { bCastCloudShadows = bNewValue ? 1 : 0; }

	UPROPERTY()
	float LightSourceAngle = 0.5357f;
	UPROPERTY()
	float LightSourceSoftAngle = 0.0f;
	UPROPERTY()
	float DynamicShadowDistanceMovableLight = 20000.0f;
	UPROPERTY()
	float DynamicShadowDistanceStationaryLight = 0.0f;
	UPROPERTY()
	int32 DynamicShadowCascades = 3;
	UPROPERTY()
	float CascadeDistributionExponent = 3.0f;
	UPROPERTY()
	uint8 bAtmosphereSunLight : 1 = 1;
	UPROPERTY()
	int32 AtmosphereSunLightIndex = 0;
	UPROPERTY()
	uint8 bCastCloudShadows : 1 = 0;
	UPROPERTY()
	float CloudShadowStrength = 1.0f;
};
