/*
 * Finds subsystems for script callers from whatever object they have at hand. Each lookup turns
 * the context object into the owner of the subsystem kind, then asks that owner for the class. A
 * null context, or one that leads to no owner, gives null.
 */
#include "Subsystems/SubsystemBlueprintLibrary.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "Subsystems/WorldSubsystem.h"

namespace
{
// A game instance is taken as it is; another object is asked for its world, and the world for its
// game instance.
UGameInstance* GameInstanceOf(UObject* ContextObject)
{
	if (UGameInstance* GameInstance = Cast<UGameInstance>(ContextObject))
	{
		return GameInstance;
	}
	UWorld* World = ContextObject ? ContextObject->GetWorld() : nullptr;
	return World ? World->GetGameInstance() : nullptr;
}
} // namespace

UGameInstanceSubsystem* USubsystemBlueprintLibrary::GetGameInstanceSubsystem(UObject* ContextObject, TSubclassOf<UGameInstanceSubsystem> Class)
{
	UGameInstance* GameInstance = GameInstanceOf(ContextObject);
	return GameInstance ? GameInstance->GetSubsystemBase(Class) : nullptr;
}

UWorldSubsystem* USubsystemBlueprintLibrary::GetWorldSubsystem(UObject* ContextObject, TSubclassOf<UWorldSubsystem> Class)
{
	UWorld* World = ContextObject ? ContextObject->GetWorld() : nullptr;
	return World ? World->GetSubsystemBase(Class) : nullptr;
}

ULocalPlayerSubsystem* USubsystemBlueprintLibrary::GetLocalPlayerSubsystem(UObject* ContextObject, TSubclassOf<ULocalPlayerSubsystem> Class)
{
	// Tries the context as a local player, then as a controller, then falls back to the first
	// player of the game instance. A controller with no local player also takes that fallback, so
	// the result may belong to a different player.
	ULocalPlayer* Player = Cast<ULocalPlayer>(ContextObject);
	if (!Player)
	{
		if (APlayerController* Controller = Cast<APlayerController>(ContextObject))
		{
			Player = Controller->GetLocalPlayer();
		}
	}
	if (!Player)
	{
		UGameInstance* GameInstance = GameInstanceOf(ContextObject);
		Player = GameInstance ? GameInstance->GetFirstGamePlayer() : nullptr;
	}
	return Player ? Player->GetSubsystemBase(Class) : nullptr;
}
