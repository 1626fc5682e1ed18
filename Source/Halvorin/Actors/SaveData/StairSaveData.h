#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Actors/StairParameters.h"
#include "StairSaveData.generated.h"

/** The saved form of a stair: its parameters and its material slots. */
USTRUCT(BlueprintType)
struct FStairSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FStairParameters Parameters;

	/** Material slots per mesh component, keyed by the component's object name. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;
};
