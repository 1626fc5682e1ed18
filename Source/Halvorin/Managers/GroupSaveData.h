#pragma once

#include "CoreMinimal.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "GroupSaveData.generated.h"

/** The saved form of a persistent group: its members by id. The group's type and the members' places are rebuilt. */
USTRUCT(BlueprintType)
struct FGroupSaveData : public FActorSaveData
{
	GENERATED_BODY()

	/** The InstanceUniqueId of every saveable member, in member order. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FString> MemberUniqueIds;
};
