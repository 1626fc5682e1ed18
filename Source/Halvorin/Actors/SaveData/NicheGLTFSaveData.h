#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "NicheGLTFSaveData.generated.h"

/**
 * The saved form of a niche. ActorTransform is the world transform; the owner wall is named by its
 * InstanceUniqueId (empty for a niche on no wall). MeshData is keyed like a placed model's: the glTF node index in
 * decimal, else the component's name.
 */
USTRUCT(BlueprintType)
struct FNicheGLTFSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString ModelId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FName> Tags;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString OwnerWallInstanceId;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;
};
