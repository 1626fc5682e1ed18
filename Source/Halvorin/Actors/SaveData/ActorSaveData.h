#pragma once

#include "CoreMinimal.h"
#include "ActorSaveData.generated.h"

/** The base of the scene objects' save records; each kind of object adds its own fields in a derived record. */
USTRUCT(BlueprintType)
struct FActorSaveData
{
	GENERATED_BODY()

	virtual ~FActorSaveData() = default;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString InstanceUniqueId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FTransform ActorTransform = FTransform::Identity;
};
