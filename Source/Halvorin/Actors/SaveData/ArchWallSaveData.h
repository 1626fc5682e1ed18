#pragma once

#include "CoreMinimal.h"
#include "Actors/SaveData/WallSaveData.h"
#include "ArchWallSaveData.generated.h"

/** The saved form of an arched wall: a straight wall's record and the arc's curve height. */
USTRUCT(BlueprintType)
struct FArchWallSaveData : public FWallSaveData
{
	GENERATED_BODY()

	/** Signed height of the arc's apex above its chord (cm). */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	float CurveHeight = 0.0f;
};
