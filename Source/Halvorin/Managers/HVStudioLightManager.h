#pragma once

#include "CoreMinimal.h"
#include "Actors/Ambiance/AmbianceSaveData.h"
#include "GameFramework/Actor.h"
#include "HVStudioLightManager.generated.h"

class UPostProcessComponent;
class USceneComponent;
class USkyLightComponent;
class UTextureCube;

/**
 * The scene's environment: a sky light with a given cubemap and an unbounded post-process component that
 * carry the sky-light, white-balance and colour-grading part of an ambiance. The sun fields of the record
 * are driven elsewhere. Nothing here records undo steps; the ambiance panel decides when to.
 */
UCLASS()
class AHVStudioLightManager : public AActor
{
	GENERATED_BODY()

public:
	AHVStudioLightManager();

	/**
	 * Writes the sky light, white balance, highlight contrast, vignette, sharpen and grading fields, then has the sky
	 * captured again. The shadow contrast is not among them: whoever applies a whole record (a preset) sets it
	 * through SetShadowContrast afterwards.
	 */
	UFUNCTION(BlueprintCallable)
	void ApplyAmbiance(const FAmbianceSaveData& Data);
	/** The record defaults with what the sky light and post process hold now. */
	UFUNCTION(BlueprintCallable)
	FAmbianceSaveData GetAmbianceSettings() const;

	/** A missing cubemap keeps the current one. */
	UFUNCTION(BlueprintCallable)
	void SetSkyLightCubemap(UTextureCube* Cubemap);
	UFUNCTION(BlueprintCallable)
	void SetSkyLightVisible(bool bVisible);
	/** Brightness only: no recapture. */
	UFUNCTION(BlueprintCallable)
	void SetSkyLightIntensity(float Intensity);
	/** Degrees about the vertical axis; the sky is captured again. */
	UFUNCTION(BlueprintCallable)
	void SetSkyLightAngle(float Angle);
	UFUNCTION(BlueprintCallable)
	void SetWhiteTemperature(float Temperature);
	UFUNCTION(BlueprintCallable)
	void SetColorSaturation(float Value);
	UFUNCTION(BlueprintCallable)
	void SetColorContrast(float Value);
	UFUNCTION(BlueprintCallable)
	void SetColorGamma(float Value);
	UFUNCTION(BlueprintCallable)
	void SetColorGain(float Value);
	UFUNCTION(BlueprintCallable)
	void SetHighlightContrast(float Value);
	UFUNCTION(BlueprintCallable)
	void SetShadowContrast(float Value);
	UFUNCTION(BlueprintCallable)
	void SetVignetteIntensity(float Value);
	UFUNCTION(BlueprintCallable)
	void SetSharpen(float Value);

	USkyLightComponent* GetSkyLight() const { return SkyLight; }
	UPostProcessComponent* GetPostProcess() const { return PostProcess; }

protected:
	UPROPERTY(VisibleAnywhere)
	TObjectPtr<USceneComponent> SceneRoot;

	UPROPERTY(VisibleAnywhere)
	TObjectPtr<USkyLightComponent> SkyLight;

	UPROPERTY(VisibleAnywhere)
	TObjectPtr<UPostProcessComponent> PostProcess;
};
