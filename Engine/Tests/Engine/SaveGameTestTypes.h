#pragma once

#include "CoreMinimal.h"
#include "GameFramework/SaveGame.h"
#include "SaveGameTestTypes.generated.h"

UCLASS()
class UTestSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString PlayerName;

	UPROPERTY()
	int32 Level = 1;

	UPROPERTY()
	TArray<float> Scores;
};

/** Not a save game: its files must not load as one. */
UCLASS()
class UTestNotASaveGame : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Value = 0;
};
