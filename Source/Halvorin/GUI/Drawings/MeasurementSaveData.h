#pragma once

#include "CoreMinimal.h"
#include "MeasurementSaveData.generated.h"

/** A measuring line as the project stores it: its identity and its two ends in plan units. */
USTRUCT(BlueprintType)
struct FMeasurementSaveData
{
	GENERATED_BODY()

	virtual ~FMeasurementSaveData() = default;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString InstanceUniqueId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector2D StartPosition = FVector2D::ZeroVector;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector2D EndPosition = FVector2D::ZeroVector;
};
