#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "WallSaveData.generated.h"

/** The saved form of a straight wall; the wall's placement follows from its end points, so the transform is identity. */
USTRUCT(BlueprintType)
struct FWallSaveData : public FActorSaveData
{
	GENERATED_BODY()

	/** Start of the wall's centre line on the plan (cm). */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector2D StartPosition = FVector2D::ZeroVector;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FVector2D EndPosition = FVector2D::ZeroVector;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float Thickness = 20.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float WallHeight = 280.0f;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	EWallAlignmentMode AlignmentMode = EWallAlignmentMode::Center;

	/** The wall actor's tags (what built it); none in files written before walls kept them. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TArray<FName> Tags;

	/** Material slots per mesh component, keyed by the component's object name. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	TMap<FString, FMeshMaterialSaveData> MeshData;
};
