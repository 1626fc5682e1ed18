/*
 * Brings a player into the game. Login spawns a controller and ties it to the local player;
 * PostLogin leads through HandleStartingNewPlayer to RestartPlayer, which spawns a pawn and has
 * the controller possess it. A failed controller spawn is reported to the caller as error text,
 * while a failed pawn spawn is only logged and leaves the controller without a pawn.
 */
#include "GameFramework/GameModeBase.h"

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EngineLogs.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"

AGameModeBase::AGameModeBase()
{
	PlayerControllerClass = APlayerController::StaticClass();
}

APlayerController* AGameModeBase::Login(ULocalPlayer* NewPlayer, FString& ErrorMessage)
{
	UWorld* World = GetWorld();
	UClass* ControllerClass = PlayerControllerClass.Get() ? PlayerControllerClass.Get() : APlayerController::StaticClass();
	FActorSpawnParameters Params;
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Holds the spawn open until FinishSpawning, which leaves room for SetPlayer in between.
	Params.bDeferConstruction = true;
	APlayerController* Controller = World ? World->SpawnActor<APlayerController>(ControllerClass, Params) : nullptr;
	if (!Controller)
	{
		ErrorMessage = TEXT("The player controller could not be spawned");
		return nullptr;
	}
	// The player is set before the controller begins play, so its BeginPlay can reach the local player.
	Controller->SetPlayer(NewPlayer);
	Controller->FinishSpawning(FTransform::Identity, true);
	return Controller;
}

void AGameModeBase::PostLogin(APlayerController* NewPlayer)
{
	HandleStartingNewPlayer(NewPlayer);
}

void AGameModeBase::HandleStartingNewPlayer(APlayerController* NewPlayer)
{
	RestartPlayer(NewPlayer);
}

void AGameModeBase::RestartPlayer(AController* NewPlayer)
{
	// A controller that already has a pawn keeps it; a second call neither spawns nor swaps one.
	if (!NewPlayer || NewPlayer->GetPawn())
	{
		return;
	}
	// With no pawn class the player simply goes without a pawn, and no warning is logged.
	if (!GetDefaultPawnClassForController(NewPlayer))
	{
		return;
	}
	if (APawn* Pawn = SpawnDefaultPawnFor(NewPlayer, FTransform::Identity))
	{
		NewPlayer->Possess(Pawn);
	}
}

APawn* AGameModeBase::SpawnDefaultPawnFor(AController* NewPlayer, const FTransform& SpawnTransform)
{
	UWorld* World = GetWorld();
	UClass* PawnClass = GetDefaultPawnClassForController(NewPlayer);
	if (!World || !PawnClass)
	{
		return nullptr;
	}
	FActorSpawnParameters Params;
	// An overlap at the spawn point may shift the pawn but does not stop the spawn.
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AdjustIfPossibleButAlwaysSpawn;
	APawn* Pawn = World->SpawnActor<APawn>(PawnClass, SpawnTransform, Params);
	if (!Pawn)
	{
		UE_LOG(LogEngine, Warning, TEXT("The default pawn of class %s could not be spawned"), *PawnClass->GetName());
	}
	return Pawn;
}
