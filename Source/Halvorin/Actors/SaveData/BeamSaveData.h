#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "BeamSaveData.generated.h"

/** The saved form of a beam or column. Width is the X extent and Length the Y extent (cm). */
USTRUCT(BlueprintType)
struct FBeamSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	EBeamType Type = EBeamType::Beam;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Width = 20.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Length = 20.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Height = 280.0f;

	/** Material slots per mesh component, keyed by the component's object name. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;
};
