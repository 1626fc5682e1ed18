#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "WallPlaceableSaveData.generated.h"

/**
 * The saved form of a door or window. ActorTransform is the world transform with the negative scales of mirroring
 * and flipping; the owner wall is named by its InstanceUniqueId (empty for an opening on no wall). MeshData is keyed
 * like a placed model's: the glTF node index in decimal, else the component's name.
 */
USTRUCT(BlueprintType)
struct FWallPlaceableSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString OwnerWallInstanceId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString ModelId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FName> Tags;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	EPlaceableTypes PlaceableType = EPlaceableTypes::None;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;
};
