#pragma once

#include "CoreMinimal.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "RectLightSaveData.generated.h"

/** The saved form of a rect light with its display flags and its look-at target, if any. Lengths in cm, angles in degrees, temperature in K; the colour is 8-bit sRGB. */
USTRUCT(BlueprintType)
struct FRectLightSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Intensity = 5000.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float AttenuationRadius = 1000.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float SourceWidth = 100.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float SourceHeight = 100.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float BarnDoorAngle = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float BarnDoorLength = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FColor LightColor = FColor(255, 255, 255, 255);

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Temperature = 6500.0f;

	/** Always written true; a loaded light keeps its own visibility. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bIsLightComponentVisible = true;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bIsAttenuationRadiusVisible = true;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bIsBarnDoorVisible = true;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasTargetActor = false;

	/** Zero without a target. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector TargetActorLocation = FVector::ZeroVector;
};
