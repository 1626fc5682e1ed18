#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseLightActor.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "GameFramework/SaveGame.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/Object.h"
#include "ProjectsTestTypes.generated.h"

/** A saveable object of any kind that hands out a fixed record and counts how often it was asked. */
UCLASS()
class UProjectsTestSaveable : public UObject, public ISaveInterface
{
	GENERATED_BODY()

public:
	ESaveableActorType Kind = ESaveableActorType::None;
	FInstancedStruct Record;
	int32 Asked = 0;
	FString Id;

	FString GetInstanceUniqueId() override { return Id; }
	FInstancedStruct ToSaveData() override
	{
		++Asked;
		return Record;
	}
	ESaveableActorType GetSaveableActorType() const override { return Kind; }
};

/** A light of a class the level save has no array for. */
UCLASS()
class AProjectsTestOtherLight : public ABaseLightActor
{
	GENERATED_BODY()
};

/** A save game written the way level saves were before niches were saved. */
UCLASS()
class UProjectsTestOlderLevelSave : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 UserId = -1;

	UPROPERTY(SaveGame)
	TArray<FInstancedStruct> SavedActors;
};

/** Another program's save game. */
UCLASS()
class UProjectsTestForeignSave : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 UserId = 7;
};

/** Receives the project name event. */
UCLASS()
class UProjectsTestListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FString> Names;

	UFUNCTION()
	void HandleName(const FString& NewProjectName) { Names.Add(NewProjectName); }
};

/** Counts the completed list mirrorings and keeps every name the project name event carried. */
UCLASS()
class UProjectsTestSyncCounter : public UObject
{
	GENERATED_BODY()

public:
	int32 Syncs = 0;
	TArray<FString> Names;

	UFUNCTION()
	void Count() { ++Syncs; }

	UFUNCTION()
	void NameChanged(const FString& NewProjectName) { Names.Add(NewProjectName); }
};
