#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "StructUtils/InstancedStruct.h"
#include "HVLevelSaveGame.generated.h"

/**
 * The whole design of one level, one array of save records per kind of object; its serialised form is a project's
 * "zel.sav". Each array names the record it holds as its base struct, so a file whose records are of another type
 * is refused when it is read. Arrays a file lacks read as empty, so files written before an array existed load.
 */
UCLASS()
class UHVLevelSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	/** The user signed in when the level was serialised; -1 when nobody was. */
	UPROPERTY()
	int32 UserId = -1;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.FloorGltfSaveData"))
	TArray<FInstancedStruct> SavedActors;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.WallSaveData"))
	TArray<FInstancedStruct> SavedWalls;

	UPROPERTY(meta = (BaseStruct = "/Script/Halvorin.ArchWallSaveData"))
	TArray<FInstancedStruct> SavedArchWalls;

	UPROPERTY(meta = (BaseStruct = "/Script/Halvorin.BeamSaveData"))
	TArray<FInstancedStruct> SavedBeams;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.WallPlaceableSaveData"))
	TArray<FInstancedStruct> SavedWallPlaceables;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.RoomSaveData"))
	TArray<FInstancedStruct> SavedRooms;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.RectLightSaveData"))
	TArray<FInstancedStruct> SavedRectLights;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.SpotLightSaveData"))
	TArray<FInstancedStruct> SavedSpotLights;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.PointLightSaveData"))
	TArray<FInstancedStruct> SavedPointLights;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.AmbianceSaveData"))
	FInstancedStruct SavedAmbianceData;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.MeasurementSaveData"))
	TArray<FInstancedStruct> SavedMeasurements;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.CameraPositionSaveData"))
	TArray<FInstancedStruct> SavedCameraPositions;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.StairSaveData"))
	TArray<FInstancedStruct> SavedStairs;

	/** Niches set into walls; files written before niches were saved have none. */
	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.NicheGLTFSaveData"))
	TArray<FInstancedStruct> SavedNiches;

	UPROPERTY(SaveGame, meta = (BaseStruct = "/Script/Halvorin.GroupSaveData"))
	TArray<FInstancedStruct> SavedGroups;
};
