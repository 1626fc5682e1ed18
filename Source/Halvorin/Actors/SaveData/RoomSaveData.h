#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "RoomSaveData.generated.h"

/**
 * The saved form of a room. Walls, outline and geometry come from detection; the record keeps what the user gave
 * the room (name, moulding switches, slots of the floor, ceiling and mouldings) and the walls it belongs to.
 */
USTRUCT(BlueprintType)
struct FRoomSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString RoomName = TEXT("Room");

	/** Slots under "FloorMeshComponent", "RoofMeshComponent", "BaseMoldingComponent" and "CrownMoldingComponent". */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;

	/** The identities of the room's walls, in loop order. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FString> ConnectedWallIds;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasBaseMolding = true;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasCrownMolding = true;
};
