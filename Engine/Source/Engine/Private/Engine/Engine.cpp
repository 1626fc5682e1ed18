/*
 * Runs the game's top level: start-up, map changes, the frame and shutdown. Init must come first,
 * since it creates the world context, game instance, viewport and first player; Start then opens a
 * map in that context, and Tick drives each frame until PreExit takes everything down. A world
 * context is the slot that holds the current world, so a map change replaces the world while the
 * context, game instance and players stay. Travel requests are only noted in the context and
 * carried out by a later Tick.
 */
#include "Engine/Engine.h"

#include "Async/GameThreadQueue.h"
#include "ContentLoading.h"
#include "Containers/Ticker.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/UserInterfaceSettings.h"
#include "Engine/World.h"
#include "EngineLogs.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/PlayerController.h"
#include "HAL/IConsoleManager.h"
#include "MapLoader.h"
#include "MoviePlayer.h"
#include "Misc/ConfigCacheIni.h"
#include "TimerManager.h"
#include "UObject/UObjectGlobals.h"

UEngine* GEngine = nullptr;

void RegisterEngineShowFlagCommands();

namespace
{
const TCHAR* const EngineSection = TEXT("/Script/Engine.Engine");
const TCHAR* const MapsSection = TEXT("/Script/EngineSettings.GameMapsSettings");

// A missing, empty or blank config value keeps Default, so a class path set in code survives an
// incomplete config file.
FSoftClassPath ReadClassPath(const TCHAR* Section, const TCHAR* Key, const FSoftClassPath& Default)
{
	FString Value;
	if (GConfig && GConfig->GetString(Section, Key, Value, GEngineIni) && !Value.TrimStartAndEnd().IsEmpty())
	{
		return FSoftClassPath(Value.TrimStartAndEnd());
	}
	return Default;
}

/** The configured class if it loads and derives from Base, else Base itself (with a log). */
UClass* ResolveClass(const FSoftClassPath& Path, UClass* Base, const TCHAR* What)
{
	// An unset path falls back silently, while a path that fails to load or names an abstract
	// class is logged. Either way the caller gets Base rather than null.
	if (Path.IsNull())
	{
		return Base;
	}
	UClass* Class = StaticLoadClass(Base, nullptr, *Path.ToString());
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogEngine, Error, TEXT("The %s class %s could not be loaded; using %s"), What, *Path.ToString(), *Base->GetName());
		return Base;
	}
	return Class;
}
} // namespace

UEngine::UEngine()
{
}

// PreExit normally leaves the context list empty; this loop frees contexts that remain when it did
// not run. GEngine is cleared only if it still points at this engine.
UEngine::~UEngine()
{
	for (FWorldContext* Context : WorldContextList)
	{
		delete Context;
	}
	WorldContextList.Empty();
	if (GEngine == this)
	{
		GEngine = nullptr;
	}
}

// The delegate is a function-local static, so it is created on first use and shared by all engine
// objects. Listeners can bind before an engine exists.
FOnEngineFrameTick& UEngine::OnUserInterfaceTick()
{
	static FOnEngineFrameTick Delegate;
	return Delegate;
}

FOnEngineFrameTick& UEngine::OnEndFrame()
{
	static FOnEngineFrameTick Delegate;
	return Delegate;
}

void UEngine::ReadEngineConfiguration()
{
	GameInstanceClassName = ReadClassPath(MapsSection, TEXT("GameInstanceClass"), GameInstanceClassName);
	GlobalDefaultGameMode = ReadClassPath(MapsSection, TEXT("GlobalDefaultGameMode"), GlobalDefaultGameMode);
	FString DefaultMap;
	// Unlike the class paths, an empty value here does replace the default; Start then falls back
	// to "EntryMap".
	if (GConfig && GConfig->GetString(MapsSection, TEXT("GameDefaultMap"), DefaultMap, GEngineIni))
	{
		GameDefaultMap = DefaultMap.TrimStartAndEnd();
	}
	GameViewportClientClassName = ReadClassPath(EngineSection, TEXT("GameViewportClientClassName"), GameViewportClientClassName);
	GameUserSettingsClassName = ReadClassPath(EngineSection, TEXT("GameUserSettingsClassName"), GameUserSettingsClassName);
	LocalPlayerClassName = ReadClassPath(EngineSection, TEXT("LocalPlayerClassName"), LocalPlayerClassName);
}

void UEngine::Init()
{
	if (bIsInitialized)
	{
		return;
	}
	bIsInitialized = true;
	// Set before the objects below are created, because the game instance reads the local player
	// class and the viewport through GEngine.
	GEngine = this;
	FContentLoading::Install();
	ReadEngineConfiguration();
	GetMutableDefault<UUserInterfaceSettings>()->LoadFromConfig();
	RegisterEngineShowFlagCommands();
	LocalPlayerClass = ResolveClass(LocalPlayerClassName, ULocalPlayer::StaticClass(), TEXT("local player"));
	EngineSubsystemCollection.Initialize(this);

	// The context must exist before the game instance, which keeps a pointer to it and uses it to
	// answer GetWorld. It has no world until Start loads a map.
	FWorldContext& Context = CreateNewWorldContext(EWorldType::Game);
	UClass* GameInstanceClass = ResolveClass(GameInstanceClassName, UGameInstance::StaticClass(), TEXT("game instance"));
	GameInstance = Cast<UGameInstance>(NewObjectOfClass(UGameInstance::StaticClass(), this, GameInstanceClass, NAME_None, RF_Transient));
	GameInstance->InitializeStandalone(&Context);

	UClass* ViewportClass = ResolveClass(GameViewportClientClassName, UGameViewportClient::StaticClass(), TEXT("game viewport client"));
	GameViewport = Cast<UGameViewportClient>(NewObjectOfClass(UGameViewportClient::StaticClass(), this, ViewportClass, NAME_None, RF_Transient));
	GameViewport->Init(GameInstance);

	// Called for its side effect: the settings object is created and loaded before the game
	// instance starts its subsystems.
	GetGameUserSettings();
	GameInstance->Init();

	FString Error;
	// The viewport and LocalPlayerClass must be set by now, since adding the player uses both. A
	// failure is logged and start-up goes on without a player.
	if (!GameInstance->CreateInitialPlayer(Error))
	{
		UE_LOG(LogEngine, Error, TEXT("%s"), *Error);
	}
}

UGameUserSettings* UEngine::GetGameUserSettings()
{
	// Created on the first call and kept until PreExit, so later calls return the same object
	// without loading the settings again.
	if (!GameUserSettings)
	{
		UClass* SettingsClass = ResolveClass(GameUserSettingsClassName, UGameUserSettings::StaticClass(), TEXT("game user settings"));
		GameUserSettings = Cast<UGameUserSettings>(NewObjectOfClass(UGameUserSettings::StaticClass(), this, SettingsClass, NAME_None, RF_Transient));
		if (GameUserSettings)
		{
			GameUserSettings->LoadSettings();
		}
	}
	return GameUserSettings;
}

void UEngine::Start(const FString& InitialMap)
{
	if (!GameInstance)
	{
		return;
	}
	FWorldContext* Context = GetWorldContextFromGameInstance(GameInstance);
	// The caller's map wins, then the configured default, then "EntryMap". With an empty argument
	// and GameDefaultMap set to "Arena", "Arena" is opened.
	const FString MapName = !InitialMap.IsEmpty() ? InitialMap : (!GameDefaultMap.IsEmpty() ? GameDefaultMap : FString(TEXT("EntryMap")));
	FString Error;
	if (Context && !LoadMap(*Context, MapName, Error))
	{
		UE_LOG(LogEngine, Error, TEXT("The start-up map %s could not be opened: %s"), *MapName, *Error);
	}
	// Runs even when the map failed to open, so OnStart can be reached with no current world.
	GameInstance->OnStart();
}

FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
	// Contexts are allocated one by one and the list holds only pointers, so the pointer kept by a
	// game instance stays valid when the list grows. The engine owns them and deletes them in
	// DestroyWorldContext, PreExit or the destructor.
	FWorldContext* Context = new FWorldContext();
	Context->WorldType = WorldType;
	Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), NextWorldContextHandle++));
	WorldContextList.Add(Context);
	return *Context;
}

FWorldContext* UEngine::GetWorldContextFromWorld(const UWorld* InWorld)
{
	for (FWorldContext* Context : WorldContextList)
	{
		// The null test matters because a context between maps has a null world, which a null
		// argument would otherwise match.
		if (InWorld && Context->World() == InWorld)
		{
			return Context;
		}
	}
	return nullptr;
}

FWorldContext* UEngine::GetWorldContextFromGameInstance(const UGameInstance* InGameInstance)
{
	for (FWorldContext* Context : WorldContextList)
	{
		if (InGameInstance && Context->OwningGameInstance == InGameInstance)
		{
			return Context;
		}
	}
	return nullptr;
}

void UEngine::DestroyWorldContext(UWorld* InWorld)
{
	for (int32 Index = 0; Index < WorldContextList.Num(); ++Index)
	{
		if (WorldContextList[Index]->World() == InWorld)
		{
			// Only the context is deleted; its world is not destroyed here. Returning at once
			// avoids going on with an index that RemoveAt has shifted.
			delete WorldContextList[Index];
			WorldContextList.RemoveAt(Index);
			return;
		}
	}
}

UWorld* UEngine::GetWorldFromContextObject(const UObject* Object, EGetWorldErrorMode ErrorMode) const
{
	UWorld* World = Object ? Object->GetWorld() : nullptr;
	if (!World && ErrorMode != EGetWorldErrorMode::ReturnNull)
	{
		UE_LOG(LogEngine, Warning, TEXT("No world was found for %s"), Object ? *Object->GetFullName() : TEXT("a null object"));
	}
	return World;
}

UWorld* UEngine::GetCurrentPlayWorld() const
{
	for (FWorldContext* Context : WorldContextList)
	{
		// Contexts without a world are skipped, so during a map change this can return null or the
		// world of another context.
		if (Context->World() && (Context->WorldType == EWorldType::Game || Context->WorldType == EWorldType::PIE))
		{
			return Context->World();
		}
	}
	return nullptr;
}

APlayerController* UEngine::GetFirstLocalPlayerController(const UWorld* InWorld)
{
	return GameInstance ? GameInstance->GetFirstLocalPlayerController(InWorld) : nullptr;
}

// Only records the request; TickWorldTravel acts on it. The caller may be an actor inside the
// world that is about to be destroyed, so the load cannot happen here. A second request before the
// next travel step replaces the first.
void UEngine::SetClientTravel(UWorld* InWorld, const TCHAR* NextURL, ETravelType InTravelType)
{
	FWorldContext* Context = GetWorldContextFromWorld(InWorld);
	// A world that no context holds falls back to the game instance's own context.
	if (!Context && GameInstance)
	{
		Context = GetWorldContextFromGameInstance(GameInstance);
	}
	if (Context)
	{
		Context->TravelURL = NextURL;
		Context->TravelType = InTravelType;
	}
}

void UEngine::TickWorldTravel(FWorldContext& Context)
{
	if (Context.TravelURL.IsEmpty())
	{
		return;
	}
	const FString URL = Context.TravelURL;
	// Cleared before the load, so a failed travel is not retried every frame and a new request
	// made while the map loads is kept for the next tick.
	Context.TravelURL.Empty();
	FString Error;
	if (!LoadMap(Context, URL, Error))
	{
		UE_LOG(LogEngine, Error, TEXT("Travel to %s failed: %s"), *URL, *Error);
	}
}

// Replaces the context's world in a fixed order: announce, destroy the old world, load the new
// one, create the game mode, log the players in, begin play, announce again. The old world is gone
// before the new file is read, so a false result leaves the context without a world.
bool UEngine::LoadMap(FWorldContext& WorldContext, const FString& InMapName, FString& OutError)
{
	// Options after '?' are not used.
	FString MapName = InMapName;
	int32 OptionsStart = INDEX_NONE;
	if (MapName.FindChar(TEXT('?'), OptionsStart))
	{
		MapName.LeftInline(OptionsStart);
	}
	// For "/Game/Maps/Arena?x=1", MapName is now "/Game/Maps/Arena" and ShortName becomes "Arena".
	const FString ShortName = GetShortMapName(MapName);
	FCoreUObjectDelegates::PreLoadMap.Broadcast(ShortName);
	// A loading screen set up by a pre-load listener covers the load.
	GetMoviePlayer()->PlayMovie();

	if (UWorld* OldWorld = WorldContext.World())
	{
		// Players leave the old world before it ends, so their controllers end with it.
		if (UGameInstance* OwningGameInstance = WorldContext.OwningGameInstance)
		{
			for (ULocalPlayer* Player : OwningGameInstance->GetLocalPlayers())
			{
				if (Player)
				{
					Player->PlayerController = nullptr;
				}
			}
		}
		OldWorld->DestroyWorld(true, nullptr, EEndPlayReason::LevelTransition);
		// The context lets go of the old world before the collection, so it holds no pointer to an
		// object that the collection may free.
		WorldContext.SetCurrentWorld(nullptr);
		CollectGarbage();
	}

	FLoadedMap Loaded;
	if (!LoadMapIntoNewWorld(MapName, Loaded, OutError))
	{
		// Both exits after PlayMovie must report completion, or the loading screen would not learn
		// that the load is over.
		GetMoviePlayer()->LoadingCompleted();
		return false;
	}
	UWorld* NewWorld = Loaded.World;
	NewWorld->SetGameInstance(WorldContext.OwningGameInstance);
	WorldContext.SetCurrentWorld(NewWorld);
	WorldContext.LastURL = MapName;

	UClass* GameModeClass = Loaded.GameModeClass;
	// A game mode named by the map wins over the configured one; ResolveClass supplies
	// AGameModeBase when neither is usable.
	if (!GameModeClass)
	{
		GameModeClass = ResolveClass(GlobalDefaultGameMode, AGameModeBase::StaticClass(), TEXT("game mode"));
	}
	FActorSpawnParameters Params;
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	AGameModeBase* GameMode = NewWorld->SpawnActor<AGameModeBase>(GameModeClass, Params);
	if (GameMode)
	{
		// The world must know its game mode, and InitGame must have run, before players log in
		// below.
		NewWorld->SetGameMode(GameMode);
		FString GameError;
		GameMode->InitGame(ShortName, FString(), GameError);
	}

	if (GameMode && WorldContext.OwningGameInstance)
	{
		for (ULocalPlayer* Player : WorldContext.OwningGameInstance->GetLocalPlayers())
		{
			FString LoginError;
			APlayerController* Controller = Player ? GameMode->Login(Player, LoginError) : nullptr;
			if (!Controller)
			{
				UE_LOG(LogEngine, Error, TEXT("A local player could not join %s: %s"), *ShortName, *LoginError);
				// One failed login does not keep the remaining players out. A null player entry
				// also ends here, with an empty error text.
				continue;
			}
			GameMode->PostLogin(Controller);
		}
	}

	// Players are logged in first, so their controllers already exist when the placed actors begin
	// play.
	NewWorld->BeginPlay();
	if (GameMode)
	{
		GameMode->StartPlay();
	}
	UE_LOG(LogEngine, Log, TEXT("Opened map %s"), *ShortName);
	FCoreUObjectDelegates::PostLoadMapWithWorld.Broadcast(NewWorld);
	GetMoviePlayer()->LoadingCompleted();
	return true;
}

void UEngine::Tick(float DeltaSeconds, bool bIdleMode)
{
	// Work queued for the game thread and the core ticker run before any world, so travel they
	// request for a context is carried out in this same frame.
	FGameThreadQueue::Get().Drain();
	FTSTicker::GetCoreTicker().Tick(DeltaSeconds);

	// The loop walks a copy of the list, so a context created during a tick does not disturb it
	// and gets its first tick next frame.
	for (FWorldContext* Context : TArray<FWorldContext*>(WorldContextList))
	{
		TickWorldTravel(*Context);
		// The world is read after the travel step, so a newly opened map is ticked in the frame
		// that loaded it.
		if (UWorld* World = Context->World())
		{
			World->Tick(LEVELTICK_All, DeltaSeconds);
		}
	}
	if (GameInstance)
	{
		GameInstance->TickTimers(DeltaSeconds);
	}
	// The players' view rectangles are laid out every frame, as before drawing, so a change of how the
	// viewport is split or padded shows from the next frame on.
	if (GameViewport)
	{
		GameViewport->LayoutPlayers();
	}
	OnUserInterfaceTick().Broadcast(DeltaSeconds);
	OnEndFrame().Broadcast(DeltaSeconds);
}

// Takes things down in dependency order: worlds while the game instance still exists, then the
// game instance, which drops its context pointer in Shutdown, then the viewport and subsystems,
// and the contexts last.
void UEngine::PreExit()
{
	for (FWorldContext* Context : WorldContextList)
	{
		if (UWorld* World = Context->World())
		{
			World->DestroyWorld(true, nullptr, EEndPlayReason::Quit);
			Context->SetCurrentWorld(nullptr);
		}
	}
	if (GameInstance)
	{
		GameInstance->Shutdown();
		GameInstance->MarkAsGarbage();
		GameInstance = nullptr;
	}
	if (GameViewport)
	{
		GameViewport->MarkAsGarbage();
		GameViewport = nullptr;
	}
	GameUserSettings = nullptr;
	EngineSubsystemCollection.Deinitialize();
	for (FWorldContext* Context : WorldContextList)
	{
		delete Context;
	}
	// Emptied so the destructor does not delete the same contexts a second time.
	WorldContextList.Empty();
	bIsInitialized = false;
}

bool UEngine::Exec(UWorld* InWorld, const TCHAR* Cmd)
{
	return IConsoleManager::Get().ProcessUserConsoleInput(Cmd, InWorld);
}
