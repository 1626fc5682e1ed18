#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SubclassOf.h"
#include "GameplayStatics.generated.h"

class AActor;
class APlayerController;
class APawn;
class AGameModeBase;
class UGameInstance;
class USoundBase;

/** Static helpers that find the world from any object that has one. */
UCLASS()
class UGameplayStatics : public UObject
{
	GENERATED_BODY()

public:
	/** Travels to the map at the start of the next engine tick. */
	static void OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute = true, FString Options = FString());
	static void OpenLevelBySoftObjectPtr(const UObject* WorldContextObject, const FString& LevelPath, bool bAbsolute = true, FString Options = FString());
	static FString GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString = true);

	static UGameInstance* GetGameInstance(const UObject* WorldContextObject);
	static AGameModeBase* GetGameMode(const UObject* WorldContextObject);
	static APlayerController* GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex);
	static APawn* GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex);
	/** Every actor of the class in spawn order, skipping actors being destroyed. */
	static void GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors);
	static void GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors);
	static AActor* GetActorOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass);
	static double GetTimeSeconds(const UObject* WorldContextObject);

	/** No audio output: the calls are recorded for tests. */
	static void PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier = 1.f, float PitchMultiplier = 1.f, float StartTime = 0.f);
	static TArray<FString>& GetPlayedSounds();
};
