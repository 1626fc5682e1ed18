#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "GameInstance.generated.h"

class UEngine;
class ULocalPlayer;
class APlayerController;
class FTimerManager;
struct FWorldContext;

/**
 * The running game: made by the engine at start-up from the configured class, it outlives every map. Its
 * subsystems are initialised in Init and deinitialised in Shutdown.
 */
UCLASS(Config = Game)
class UGameInstance : public UObject
{
	GENERATED_BODY()

public:
	UGameInstance();
	~UGameInstance() override;

	/** Called once at start-up; overrides call Super::Init() where the subsystems should come up. */
	virtual void Init();
	/** Called once at shutdown; overrides call Super::Shutdown() to end the subsystems. */
	virtual void Shutdown();
	/** After Init, once the first map is open. */
	virtual void OnStart() {}

	/** The current game world, or null between maps. */
	UWorld* GetWorld() const override;
	UEngine* GetEngine() const;
	FWorldContext* GetWorldContext() const { return WorldContext; }
	FTimerManager& GetTimerManager() const { return *TimerManager; }

	template <class T>
	T* GetSubsystem() const
	{
		return SubsystemCollection.GetSubsystem<T>();
	}
	template <class T>
	static T* GetSubsystem(const UGameInstance* GameInstance)
	{
		return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr;
	}
	UGameInstanceSubsystem* GetSubsystemBase(TSubclassOf<UGameInstanceSubsystem> SubsystemClass) const
	{
		return static_cast<UGameInstanceSubsystem*>(SubsystemCollection.GetSubsystemInternal(SubsystemClass.Get()));
	}
	TArray<USubsystem*> GetSubsystemArray(UClass* SubsystemClass) const { return SubsystemCollection.GetSubsystemArray(SubsystemClass); }

	// Local players.
	const TArray<TObjectPtr<ULocalPlayer>>& GetLocalPlayers() const { return LocalPlayers; }
	int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
	ULocalPlayer* GetLocalPlayerByIndex(int32 Index) const { return LocalPlayers.IsValidIndex(Index) ? LocalPlayers[Index].Get() : nullptr; }
	ULocalPlayer* GetFirstGamePlayer() const { return GetLocalPlayerByIndex(0); }
	APlayerController* GetFirstLocalPlayerController(const UWorld* World = nullptr) const;
	/** Makes the first local player (of the engine's local player class) unless one exists. */
	ULocalPlayer* CreateInitialPlayer(FString& OutError);
	int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId);
	bool RemoveLocalPlayer(ULocalPlayer* ExistingPlayer);

	/** Used by the engine. */
	void InitializeStandalone(FWorldContext* InWorldContext);
	void TickTimers(float DeltaSeconds);

private:
	FSubsystemCollection<UGameInstanceSubsystem> SubsystemCollection;
	FWorldContext* WorldContext = nullptr;
	FTimerManager* TimerManager = nullptr;
	UPROPERTY()
	TArray<TObjectPtr<ULocalPlayer>> LocalPlayers;
	bool bInitialized = false;
};
