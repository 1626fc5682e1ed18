#pragma once

#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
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

UCLASS(Config = Game, defaultconfig)
class UTestDeveloperSettings : public UDeveloperSettings
{
	GENERATED_BODY()

public:
	UPROPERTY(Config)
	int32 GridSize = 10;

	UPROPERTY(Config)
	FString ProjectTitle;

	UPROPERTY(Config)
	TArray<FString> Rooms;

	/** Not in the defaults file: keeps its native default until the user layer sets it. */
	UPROPERTY(Config)
	bool bSnapToGrid = false;
};
