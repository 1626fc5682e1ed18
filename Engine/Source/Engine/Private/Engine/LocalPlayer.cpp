/*
 * Ties a player to its viewport, controller and subsystems, which start in PlayerAdded and end in
 * PlayerRemoved.
 */
#include "Engine/LocalPlayer.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

ULocalPlayer::ULocalPlayer()
{
}

ULocalPlayer::~ULocalPlayer()
{
	SubsystemCollection.Deinitialize();
}

void ULocalPlayer::PlayerAdded(UGameViewportClient* InViewportClient, int32 InControllerID)
{
	ViewportClient = InViewportClient;
	ControllerId = InControllerID;
	SubsystemCollection.Initialize(this);
}

void ULocalPlayer::PlayerRemoved()
{
	SubsystemCollection.Deinitialize();
	ViewportClient = nullptr;
}

UGameInstance* ULocalPlayer::GetGameInstance() const
{
	return Cast<UGameInstance>(GetOuter());
}

UWorld* ULocalPlayer::GetWorld() const
{
	// The controller's world comes first; between maps there is no controller, so the game
	// instance answers instead.
	if (PlayerController)
	{
		return PlayerController->GetWorld();
	}
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

APlayerController* ULocalPlayer::GetPlayerController(const UWorld* InWorld) const
{
	// A null world means any world, so the current controller is returned, which may itself be
	// null.
	if (!InWorld || (PlayerController && PlayerController->GetWorld() == InWorld))
	{
		return PlayerController;
	}
	return nullptr;
}
