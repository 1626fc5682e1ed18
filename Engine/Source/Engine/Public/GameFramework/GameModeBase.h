#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "GameModeBase.generated.h"

class APlayerController;
class APawn;
class AController;
class ULocalPlayer;

/** The rules of a map: which player controller and default pawn its players get. */
UCLASS(Config = Game)
class AGameModeBase : public AActor
{
	GENERATED_BODY()

public:
	AGameModeBase();

	virtual void InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage) {}
	/** The world begins play. */
	virtual void StartPlay() {}
	/** Spawns the player controller for a local player joining the map. */
	virtual APlayerController* Login(ULocalPlayer* NewPlayer, FString& ErrorMessage);
	virtual void PostLogin(APlayerController* NewPlayer);
	virtual void HandleStartingNewPlayer(APlayerController* NewPlayer);
	/** Spawns the default pawn (if there is a class) and gives it to the controller. */
	virtual void RestartPlayer(AController* NewPlayer);
	virtual APawn* SpawnDefaultPawnFor(AController* NewPlayer, const FTransform& SpawnTransform);
	virtual UClass* GetDefaultPawnClassForController(AController* InController) { return DefaultPawnClass; }
	virtual void Logout(AController* Exiting) {}

	UPROPERTY(EditAnywhere)
	TSubclassOf<APlayerController> PlayerControllerClass;
	UPROPERTY(EditAnywhere)
	TSubclassOf<APawn> DefaultPawnClass;
};
