#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Actors/SaveData/CutOperationData.h"
#include "Actors/SaveData/GltfPartEditData.h"
#include "FloorGltfSaveData.generated.h"

/**
 * The saved form of a placed model. ActorTransform carries the negative scales of mirroring and flipping; MeshData
 * is keyed by the glTF node index in decimal ("0", "12"), or by the component's name for a mesh that came from no
 * node.
 */
USTRUCT(BlueprintType)
struct FFloorGltfSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString ModelId;

	/** The catalog item's tags ("hali", "halı", "background" and others). */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FName> Tags;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;

	/** Cuts made into this model by cutter models. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FCutOperationData> AppliedCuts;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bIsDynamicCutter = false;

	/** Moved and deleted parts by part key (the glTF node index in decimal). */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FGltfPartEditData> PartEdits;
};
