#pragma once

#include "CoreMinimal.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "PointLightSaveData.generated.h"

/** The saved form of a point light. Lengths in cm, angles in degrees, temperature in K; the colour is 8-bit sRGB. */
USTRUCT(BlueprintType)
struct FPointLightSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Intensity = 5000.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float AttenuationRadius = 1000.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float SourceRadius = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float SoftSourceRadius = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float SourceLength = 0.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FColor LightColor = FColor(255, 255, 255, 255);

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Temperature = 6500.0f;
};
