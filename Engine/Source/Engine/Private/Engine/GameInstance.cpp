/*
 * Holds what outlives a single map: the local players, the instance's subsystems and a timer
 * manager. It finds its world through the engine's world context, so GetWorld follows map changes
 * without being told. InitializeStandalone links the two before Init starts the subsystems, and
 * Shutdown undoes both; Init may run again afterwards.
 */
#include "Engine/GameInstance.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineLogs.h"
#include "GameFramework/PlayerController.h"
#include "TimerManager.h"

UGameInstance::UGameInstance()
{
	// Owned through a raw pointer and deleted in the destructor, so timers can be set even before
	// Init.
	TimerManager = new FTimerManager();
}

UGameInstance::~UGameInstance()
{
	SubsystemCollection.Deinitialize();
	delete TimerManager;
}

void UGameInstance::InitializeStandalone(FWorldContext* InWorldContext)
{
	WorldContext = InWorldContext;
	if (WorldContext)
	{
		// The link goes both ways: the engine searches contexts by this field, while GetWorld uses
		// the pointer stored above.
		WorldContext->OwningGameInstance = this;
	}
}

void UGameInstance::Init()
{
	if (bInitialized)
	{
		return;
	}
	bInitialized = true;
	SubsystemCollection.Initialize(this);
}

void UGameInstance::Shutdown()
{
	// Iterates over a copy, because RemoveLocalPlayer takes entries out of LocalPlayers.
	for (ULocalPlayer* Player : TArray<TObjectPtr<ULocalPlayer>>(LocalPlayers))
	{
		RemoveLocalPlayer(Player);
	}
	SubsystemCollection.Deinitialize();
	TimerManager->ClearAllTimers();
	bInitialized = false;
	// The engine deletes its world contexts right after; whatever asks this instance for its world later
	// (widgets torn down by the last garbage collection) must get none rather than a freed context.
	WorldContext = nullptr;
}

UWorld* UGameInstance::GetWorld() const
{
	return WorldContext ? WorldContext->World() : nullptr;
}

UEngine* UGameInstance::GetEngine() const
{
	return GEngine;
}

void UGameInstance::TickTimers(float DeltaSeconds)
{
	TimerManager->Tick(DeltaSeconds);
}

APlayerController* UGameInstance::GetFirstLocalPlayerController(const UWorld* World) const
{
	for (ULocalPlayer* Player : LocalPlayers)
	{
		// A null World accepts the first player that has a controller; otherwise the controller
		// must be in that world.
		if (Player && Player->PlayerController && (!World || Player->PlayerController->GetWorld() == World))
		{
			return Player->PlayerController;
		}
	}
	return nullptr;
}

ULocalPlayer* UGameInstance::CreateInitialPlayer(FString& OutError)
{
	if (ULocalPlayer* Existing = GetFirstGamePlayer())
	{
		return Existing;
	}
	UClass* PlayerClass = GEngine && GEngine->LocalPlayerClass ? GEngine->LocalPlayerClass.Get() : ULocalPlayer::StaticClass();
	// The instance is passed as the outer, which ULocalPlayer::GetGameInstance relies on to find
	// its way back.
	ULocalPlayer* NewPlayer = Cast<ULocalPlayer>(NewObjectOfClass(ULocalPlayer::StaticClass(), this, PlayerClass, NAME_None, RF_NoFlags));
	if (!NewPlayer)
	{
		OutError = TEXT("The local player could not be created");
		return nullptr;
	}
	AddLocalPlayer(NewPlayer, 0);
	return NewPlayer;
}

int32 UGameInstance::AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId)
{
	if (!NewPlayer)
	{
		return INDEX_NONE;
	}
	// Adding a player twice keeps one entry and returns its existing index, though PlayerAdded
	// still runs again.
	const int32 Index = LocalPlayers.AddUnique(NewPlayer);
	NewPlayer->PlayerAdded(GEngine ? GEngine->GameViewport.Get() : nullptr, ControllerId);
	if (GEngine && GEngine->GameViewport)
	{
		GEngine->GameViewport->LayoutPlayers();
	}
	return Index;
}

bool UGameInstance::RemoveLocalPlayer(ULocalPlayer* ExistingPlayer)
{
	if (!ExistingPlayer || !LocalPlayers.Contains(ExistingPlayer))
	{
		return false;
	}
	if (APlayerController* Controller = ExistingPlayer->PlayerController)
	{
		// The controller is detached from the player before it is destroyed, and the player's
		// pointer is cleared afterwards.
		Controller->SetPlayer(nullptr);
		Controller->Destroy();
		ExistingPlayer->PlayerController = nullptr;
	}
	ExistingPlayer->PlayerRemoved();
	LocalPlayers.Remove(ExistingPlayer);
	return true;
}
