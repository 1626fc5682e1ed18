#pragma once

#include "CoreMinimal.h"
#include "CutOperationData.generated.h"

/** One box cut out of a placed model by a cutter model, saved with the model that was cut. */
USTRUCT(BlueprintType)
struct FCutOperationData
{
	GENERATED_BODY()

	/** InstanceUniqueId of the cutter model. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString CutterId;

	/** World transform of the box: the cutter's rotation and scale, placed at the centre of the box's bottom face. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FTransform CutTransform = FTransform::Identity;

	/** Size of the box before CutTransform's scale (cm). */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector CutDimensions = FVector::ZeroVector;
};
