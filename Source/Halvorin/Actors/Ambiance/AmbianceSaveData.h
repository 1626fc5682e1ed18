#pragma once

#include "CoreMinimal.h"
#include "AmbianceSaveData.generated.h"

/**
 * One lighting mood of the scene: sun, sky light, white balance and colour grading. It is saved as it stands
 * in the user's presets, camera positions and projects, so its field names (typo included) are its format.
 */
USTRUCT(BlueprintType)
struct FAmbianceSaveData
{
	GENERATED_BODY()

	/** The sun follows TimeOfDay; otherwise it is placed from SunPitch and SunYaw. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	bool bIsSimulateRealSun = true;

	/** Hours times 100 on a 0 to 2400 dial (1600 is 16:00). */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float TimeOfDay = 1600.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float NorthOffset = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float CloudCoverage = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float SunLightIntensity = 10.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float SunYaw = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float SunPitch = 0.0f;

	/** An HDR environment instead of the plain sky light. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	bool bIsHDRMode = false;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	FString SelectedCubemapName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	FString SelectedPresetName = TEXT("Default");

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float SkyLightIntensity = 1.0f;

	/** Rotation of the sky cubemap in degrees. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float SkyLightAngle = 0.0f;

	/** White balance temperature in kelvin. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float SkyLightTemperature = 6500.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float HighlightContrast = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float VignetteIntensity = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float Sharpen = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float ColorSaturation = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float ColorContrast = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float ColorGamma = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float ColorGain = 1.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, SaveGame)
	float ShadowConstrast = 0.5f;
};

/** A named ambiance, as the preset lists show it. */
USTRUCT(BlueprintType)
struct FAmbiancePreset
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FString PresetName;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	FAmbianceSaveData Data;
};
