#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "Engine/EngineTypes.h"
#include "Subsystems/EngineSubsystem.h"
#include "Subsystems/SubsystemCollection.h"
#include "Engine.generated.h"

class UGameInstance;
class UGameViewportClient;
class UGameUserSettings;
class ULocalPlayer;
class APlayerController;

/** How GetWorldFromContextObject reacts to an object without a world. */
enum class EGetWorldErrorMode
{
	ReturnNull,
	LogAndReturnNull,
	Assert,
};

enum ETravelType
{
	TRAVEL_Absolute,
	TRAVEL_Partial,
	TRAVEL_Relative,
	TRAVEL_MAX,
};

/** A world the engine knows, with the game instance that plays in it and any travel it waits to make. */
struct FWorldContext
{
	EWorldType::Type WorldType = EWorldType::None;
	FName ContextHandle;
	UGameInstance* OwningGameInstance = nullptr;
	/** A map name (or path) to open at the start of the next tick; empty for none. */
	FString TravelURL;
	ETravelType TravelType = TRAVEL_Absolute;
	/** The map currently open, as given to OpenLevel or the default map. */
	FString LastURL;

	UWorld* World() const { return ThisCurrentWorld; }
	void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

private:
	UWorld* ThisCurrentWorld = nullptr;
};

DECLARE_MULTICAST_DELEGATE_OneParam(FOnEngineFrameTick, float /* DeltaSeconds */);

/**
 * The engine: made at start-up, owner of the game instance, the viewport client, the user settings and the
 * world contexts. Tick runs one frame in a fixed order: the game-thread queue, the core ticker, pending
 * travel, each game world (actors and components, then timers), the game instance's timers, then whatever
 * the user interface registered with OnUserInterfaceTick.
 */
UCLASS(Config = Engine)
class UEngine : public UObject
{
	GENERATED_BODY()

public:
	UEngine();
	~UEngine() override;

	/** Creates the game instance, viewport client and user settings from the configuration, and Inits them. */
	virtual void Init();
	/** Opens the default map (or the one given) and starts the game instance. */
	virtual void Start(const FString& InitialMap = FString());
	virtual void Tick(float DeltaSeconds, bool bIdleMode = false);
	/** Ends play of the worlds (Quit), shuts the game instance down and releases everything. */
	virtual void PreExit();
	bool IsInitialized() const { return bIsInitialized; }

	UGameUserSettings* GetGameUserSettings();
	UGameInstance* GetGameInstance() const { return GameInstance; }

	/** The engine's subsystem of that class (or derived from it); null when there is none or before Init. */
	template <class T>
	T* GetEngineSubsystem() const
	{
		return EngineSubsystemCollection.GetSubsystem<T>();
	}

	// World contexts.
	const TArray<FWorldContext*>& GetWorldContexts() const { return WorldContextList; }
	FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
	FWorldContext* GetWorldContextFromWorld(const UWorld* InWorld);
	FWorldContext* GetWorldContextFromGameInstance(const UGameInstance* InGameInstance);
	void DestroyWorldContext(UWorld* InWorld);
	/** The world of an object, through its GetWorld; null (and per the mode, a log) when it has none. */
	UWorld* GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const;
	UWorld* GetCurrentPlayWorld() const;
	APlayerController* GetFirstLocalPlayerController(const UWorld* InWorld);

	// Travel.
	/** Travel to a map at the start of the next tick. */
	void SetClientTravel(UWorld* InWorld, const TCHAR* NextURL, ETravelType InTravelType);
	/** Opens the map now: ends play of the old world (LevelTransition), makes and begins the new one. */
	bool LoadMap(FWorldContext& WorldContext, const FString& MapName, FString& OutError);

	/** Console commands (see IConsoleManager). */
	virtual bool Exec(UWorld* InWorld, const TCHAR* Cmd);

	/** The engine frame's last step, for the user interface. */
	static FOnEngineFrameTick& OnUserInterfaceTick();
	/** After the user interface: the frame is complete (renderers draw, screenshots are taken). */
	static FOnEngineFrameTick& OnEndFrame();

	UPROPERTY()
	TObjectPtr<UGameViewportClient> GameViewport;

	/** Read from [/Script/Engine.Engine]; set before Init to override. */
	FSoftClassPath GameViewportClientClassName;
	FSoftClassPath GameUserSettingsClassName;
	FSoftClassPath LocalPlayerClassName;
	/** Read from [/Script/EngineSettings.GameMapsSettings]. */
	FSoftClassPath GameInstanceClassName;
	FString GameDefaultMap;
	FSoftClassPath GlobalDefaultGameMode;

	UPROPERTY()
	TObjectPtr<UClass> LocalPlayerClass;

protected:
	void TickWorldTravel(FWorldContext& Context);
	void ReadEngineConfiguration();

	UPROPERTY()
	TObjectPtr<UGameInstance> GameInstance;
	UPROPERTY()
	TObjectPtr<UGameUserSettings> GameUserSettings;

private:
	FSubsystemCollection<UEngineSubsystem> EngineSubsystemCollection;
	TArray<FWorldContext*> WorldContextList;
	int32 NextWorldContextHandle = 0;
	bool bIsInitialized = false;
};

/** The engine's one game engine. */
UCLASS(Config = Engine)
class UGameEngine : public UEngine
{
	GENERATED_BODY()
};

/** The running engine, or null before start-up and after shutdown. */
extern UEngine* GEngine;
