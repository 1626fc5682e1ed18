/*
 * Holds the settings of a cloud layer and the actor that carries them into a level. The setters
 * limit most numbers to a usable range and only store the result, so a change is seen when the
 * fields are next read. Writing a public field directly bypasses those limits.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "GameFramework/Actor.h"
#include "VolumetricCloudComponent.generated.h"

class UMaterialInterface;

/**
 * A layer of clouds marched through by the renderer. Their shape and cover come from Material (content may
 * read a coverage parameter from it); altitudes are in kilometres above the ground.
 */
UCLASS()
class UVolumetricCloudComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	/* Bottom and thickness are stored separately, so raising the bottom moves the whole layer. The
	   defaults span 5 km to 5 + 10 = 15 km. */
	void SetLayerBottomAltitude(float NewValue) { LayerBottomAltitude = FMath::Max(NewValue, 0.0f); }
	void SetLayerHeight(float NewValue) { LayerHeight = FMath::Max(NewValue, 0.0f); }
	void SetTracingStartMaxDistance(float NewValue) { TracingStartMaxDistance = FMath::Max(NewValue, 0.0f); }
	/* Limited independently of TracingStartMaxDistance; the two are not compared with each other. */
	void SetTracingMaxDistance(float NewValue) { TracingMaxDistance = FMath::Max(NewValue, 0.0f); }
	/* Separate from the sky atmosphere's BottomRadius, though both default to 6360. Change both
	   when they should describe the same planet. */
	void SetPlanetRadius(float NewValue) { PlanetRadius = FMath::Max(NewValue, 1.0f); }
	void SetGroundAlbedo(const FColor& NewValue) { GroundAlbedo = NewValue; }
	/* Null is accepted and leaves the layer without a material, which is also the initial state. */
	void SetMaterial(UMaterialInterface* NewValue) { Material = NewValue; }
	UMaterialInterface* GetMaterial() const { return Material; }
	void SetUsePerSampleAtmosphericLightTransmittance(bool bNewValue) { bUsePerSampleAtmosphericLightTransmittance = bNewValue ? 1 : 0; }
	void SetSkyLightCloudBottomOcclusion(float NewValue) { SkyLightCloudBottomOcclusion = FMath::Clamp(NewValue, 0.0f, 1.0f); }
	/* The floor keeps a sample count from being scaled to nothing: 0 becomes 0.05, a twentieth.
	   There is no upper limit, and the three setters below follow the same rule. */
	void SetViewSampleCountScale(float NewValue) { ViewSampleCountScale = FMath::Max(NewValue, 0.05f); }
	void SetReflectionSampleCountScale(float NewValue) { ReflectionSampleCountScale = FMath::Max(NewValue, 0.05f); }
	void SetShadowViewSampleCountScale(float NewValue) { ShadowViewSampleCountScale = FMath::Max(NewValue, 0.05f); }
	void SetShadowReflectionSampleCountScale(float NewValue) { ShadowReflectionSampleCountScale = FMath::Max(NewValue, 0.05f); }
	void SetShadowTracingDistance(float NewValue) { ShadowTracingDistance = FMath::Max(NewValue, 0.1f); }
	/* Transmittance is the fraction of light that gets through, hence 0 to 1; the default of 0.005
	   means half a percent. */
	void SetStopTracingTransmittanceThreshold(float NewValue) { StopTracingTransmittanceThreshold = FMath::Clamp(NewValue, 0.0f, 1.0f); }

	UPROPERTY()
	float LayerBottomAltitude = 5.0f;
	UPROPERTY()
	float LayerHeight = 10.0f;
	UPROPERTY()
	float TracingStartMaxDistance = 350.0f;
	UPROPERTY()
	float TracingMaxDistance = 50.0f;
	UPROPERTY()
	float PlanetRadius = 6360.0f;
	UPROPERTY()
	FColor GroundAlbedo = FColor(170, 170, 170);
	/* A UPROPERTY reference, so the garbage collector sees the material as in use while this
	   component is alive. */
	UPROPERTY()
	TObjectPtr<UMaterialInterface> Material;
	UPROPERTY()
	uint8 bUsePerSampleAtmosphericLightTransmittance : 1 = 0;
	UPROPERTY()
	float SkyLightCloudBottomOcclusion = 0.5f;
	UPROPERTY()
	float ViewSampleCountScale = 1.0f;
	UPROPERTY()
	float ReflectionSampleCountScale = 1.0f;
	UPROPERTY()
	float ShadowViewSampleCountScale = 1.0f;
	UPROPERTY()
	float ShadowReflectionSampleCountScale = 1.0f;
	/** Kilometres. */
	UPROPERTY()
	float ShadowTracingDistance = 15.0f;
	UPROPERTY()
	float StopTracingTransmittanceThreshold = 0.005f;
};

/** A placed cloud layer: an actor whose root is its cloud component. */
UCLASS()
class AVolumetricCloud : public AActor
{
	GENERATED_BODY()

public:
	AVolumetricCloud();

	UVolumetricCloudComponent* GetVolumetricCloudComponent() const { return VolumetricCloudComponent; }

private:
	UPROPERTY()
	TObjectPtr<UVolumetricCloudComponent> VolumetricCloudComponent;
};
