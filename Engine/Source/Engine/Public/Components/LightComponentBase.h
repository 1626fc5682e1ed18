#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "LightComponentBase.generated.h"

/** What every light shares: brightness, colour and whether it lights the world and casts shadows. */
UCLASS(Abstract)
class ULightComponentBase : public USceneComponent
{
	GENERATED_BODY()

public:
	void SetCastShadows(bool bNewValue);
	void SetAffectsWorld(bool bNewValue) { bAffectsWorld = bNewValue; }
	/** Tells the renderer the light changed after its members were written directly (setters need not call it). */
	void MarkRenderStateDirty() { ++RenderStateDirtyCount; }
	int32 GetRenderStateDirtyCount() const { return RenderStateDirtyCount; }

	/** The colour as a linear colour (the stored one is 8-bit sRGB). */
	FLinearColor GetLightColor() const { return FLinearColor(LightColor); }

	/** In the light's IntensityUnits where it has them. */
	UPROPERTY()
	float Intensity = 3.1415926f;
	/** 8-bit sRGB. */
	UPROPERTY()
	FColor LightColor = FColor::White;
	UPROPERTY()
	uint8 bAffectsWorld : 1 = 1;
	UPROPERTY()
	uint8 CastShadows : 1 = 1;
	UPROPERTY()
	uint8 CastStaticShadows : 1 = 1;
	UPROPERTY()
	uint8 CastDynamicShadows : 1 = 1;
	UPROPERTY()
	uint8 bAffectTranslucentLighting : 1 = 1;
	UPROPERTY()
	uint8 bTransmission : 1 = 0;
	UPROPERTY()
	float IndirectLightingIntensity = 1.0f;
	UPROPERTY()
	float VolumetricScatteringIntensity = 1.0f;

private:
	int32 RenderStateDirtyCount = 0;
};
