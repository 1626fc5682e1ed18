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
class USaveGame;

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

	/**
	 * Save games. A slot is the file ProjectSavedDir()/SaveGames/<SlotName>.sav, written whole to a temporary
	 * file and moved into place so a crash never leaves half a save. UserIndex is accepted for the engine's
	 * signature; there is one local user. Slot names are plain file names: IsValidSaveSlotName refuses
	 * separators, "..", control characters, reserved characters and names longer than MaxSaveSlotNameLength,
	 * so a name can never reach outside the folder. Refused names and unreadable files are logged and return
	 * false or null.
	 */
	static constexpr int32 MaxSaveSlotNameLength = 128;
	static bool IsValidSaveSlotName(const FString& SlotName);
	/** The slot's file path, or empty for a refused name. */
	static FString GetSaveGameSlotPath(const FString& SlotName);

	/** A new save game of the class (outer: the transient package); null for a null or abstract class. */
	static USaveGame* CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass);
	static bool SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData);
	/** Null, with the reason logged, for data that is not a whole save file of a USaveGame class. */
	static USaveGame* LoadGameFromMemory(const TArray<uint8>& InSaveData);
	static bool SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex);
	static USaveGame* LoadGameFromSlot(const FString& SlotName, const int32 UserIndex);
	static bool DoesSaveGameExist(const FString& SlotName, const int32 UserIndex);
	/** True when the slot's file is gone afterwards (also when it never existed); false for a refused name. */
	static bool DeleteGameInSlot(const FString& SlotName, const int32 UserIndex);
};
