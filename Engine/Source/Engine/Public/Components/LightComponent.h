#pragma once

#include "CoreMinimal.h"
#include "Components/LightComponentBase.h"
#include "LightComponent.generated.h"

/** The shape of a light, as a renderer tells them apart. */
UENUM()
enum ELightComponentType : int
{
	LightType_Directional,
	LightType_Point,
	LightType_Spot,
	LightType_Rect,
	LightType_MAX,
};

/** A light that shines directly on surfaces: adds colour temperature, shadow and specular controls. */
UCLASS(Abstract)
class ULightComponent : public ULightComponentBase
{
	GENERATED_BODY()

public:
	void SetIntensity(float NewIntensity) { Intensity = NewIntensity; }
	/** bSRGB: NewLightColor is encoded to 8-bit sRGB (exactly reproducing a colour read back by GetLightColor). */
	void SetLightColor(FLinearColor NewLightColor, bool bSRGB = true);
	void SetLightFColor(FColor NewLightColor) { LightColor = NewLightColor; }
	/** Kelvin; takes effect only while bUseTemperature is set. */
	void SetTemperature(float NewTemperature) { Temperature = NewTemperature; }
	void SetUseTemperature(bool bNewValue) { bUseTemperature = bNewValue ? 1 : 0; }
	void SetIndirectLightingIntensity(float NewIntensity) { IndirectLightingIntensity = NewIntensity; }
	void SetVolumetricScatteringIntensity(float NewIntensity) { VolumetricScatteringIntensity = NewIntensity; }
	void SetAffectTranslucentLighting(bool bNewValue) { bAffectTranslucentLighting = bNewValue ? 1 : 0; }
	void SetShadowBias(float NewValue) { ShadowBias = NewValue; }
	void SetShadowSlopeBias(float NewValue) { ShadowSlopeBias = NewValue; }
	void SetSpecularScale(float NewValue) { SpecularScale = NewValue; }
	void SetEnableLightShaftBloom(bool bNewValue) { bEnableLightShaftBloom = bNewValue ? 1 : 0; }
	void SetBloomScale(float NewValue) { BloomScale = NewValue; }
	void SetBloomThreshold(float NewValue) { BloomThreshold = NewValue; }

	virtual ELightComponentType GetLightType() const { return LightType_MAX; }
	/** The way the light shines: the component's forward axis. */
	FVector GetDirection() const { return GetForwardVector(); }
	/** Where the light reaches: everywhere for a directional light, else its attenuation sphere. */
	virtual FSphere GetBoundingSphere() const;
	/** Whether the light can light Point at all (inside its reach; a directional light reaches everywhere). */
	bool AffectsPoint(const FVector& Point) const;

	/** The tint the temperature gives the light: white while temperature is off. */
	FLinearColor GetColorTemperature() const;
	/** Colour times temperature tint times intensity: what the renderer multiplies the light's shape by. */
	FLinearColor GetColoredLightBrightness() const;

	UPROPERTY()
	float Temperature = 6500.0f;
	UPROPERTY()
	uint8 bUseTemperature : 1 = 0;
	/** 0: no limit. */
	UPROPERTY()
	float MaxDrawDistance = 0.0f;
	UPROPERTY()
	float SpecularScale = 1.0f;
	UPROPERTY()
	float ShadowResolutionScale = 1.0f;
	UPROPERTY()
	float ShadowBias = 0.5f;
	UPROPERTY()
	float ShadowSlopeBias = 0.5f;
	UPROPERTY()
	float ShadowSharpen = 0.0f;
	UPROPERTY()
	uint8 bEnableLightShaftBloom : 1 = 0;
	UPROPERTY()
	float BloomScale = 0.2f;
	UPROPERTY()
	float BloomThreshold = 0.0f;
};
