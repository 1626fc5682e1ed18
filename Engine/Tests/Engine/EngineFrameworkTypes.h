/*
 * Declares the engine classes that the framework tests plug in through project config and the game
 * mode, plus the event list and switch they share. The game mode chooses the controller and pawn,
 * and the game instance and world own the subsystems. Overrides mostly record that they ran and
 * then leave the work to the base class.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Camera/CameraComponent.h"
#include "GameFramework/FloatingPawnMovement.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/GameUserSettings.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/WorldSubsystem.h"
#include "EngineFrameworkTypes.generated.h"

/** What the engine-level test types did, in order. */
TArray<FString>& FrameworkEvents();
/** The test subsystems exist only while this is set, so other tests' engines stay plain. */
bool& TestSubsystemsEnabled();

/* Used when the project config names it as GameInstanceClass; a test overrides that key to get the
   plain base class back. */
UCLASS()
class UTestGameInstance : public UGameInstance
{
	GENERATED_BODY()

public:
	void Init() override;
	void Shutdown() override;
};

/* Gives players a view other than the full screen, so a test can tell that the configured viewport
   client was used. */
UCLASS()
class UTestViewportClient : public UGameViewportClient
{
	GENERATED_BODY()

public:
	void LayoutPlayers() override;
};

/* Adds nothing; its type alone shows that the configured settings class was created. */
UCLASS()
class UTestGameUserSettings : public UGameUserSettings
{
	GENERATED_BODY()
};

UCLASS()
class ATestPawn : public APawn
{
	GENERATED_BODY()

public:
	ATestPawn();
	void PossessedBy(AController* NewController) override;
	void UnPossessed() override;

	/* Serves as the root component, so the pawn's transform is the camera's. */
	UPROPERTY()
	TObjectPtr<UCameraComponent> Camera;
	UPROPERTY()
	TObjectPtr<UFloatingPawnMovement> Movement;
};

UCLASS()
class ATestPlayerController : public APlayerController
{
	GENERATED_BODY()

public:
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type Reason) override;
};

/* Its constructor names the controller and pawn classes that each player gets in a map using this
   mode. */
UCLASS()
class ATestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	ATestGameMode();
};

/** Initialised after the catalog, which it depends on. */
UCLASS()
class UTestDeepLinkSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	/* Read when the collection is being built, so changing the switch later does not add or remove
	   a running subsystem. */
	bool ShouldCreateSubsystem(UObject* Outer) const override { return TestSubsystemsEnabled(); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	/* Holds what InitializeDependency returned, letting a test check that it is the same instance
	   the game instance hands out. */
	UPROPERTY()
	TObjectPtr<UGameInstanceSubsystem> Catalog;
};

UCLASS()
class UTestCatalogSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return TestSubsystemsEnabled(); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
};

/* Depends on nothing, so it comes up before the other two and goes down after them. */
UCLASS()
class UTestAuthSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override { return TestSubsystemsEnabled(); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
};

UCLASS()
class UTestWorldSubsystem : public UWorldSubsystem
{
	GENERATED_BODY()

public:
	/* Keeps the base class's own check on the world, on top of the switch. */
	bool ShouldCreateSubsystem(UObject* Outer) const override { return TestSubsystemsEnabled() && Super::ShouldCreateSubsystem(Outer); }
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void OnWorldBeginPlay(UWorld& InWorld) override;
	void Deinitialize() override;
};

/* Offers one property each of string, integer, float, bool and vector type, with the numbers, flag
   and vector starting at zero or false. */
UCLASS()
class UTestDataAsset : public UDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FString DisplayName;
	UPROPERTY()
	int32 Seats = 0;
	UPROPERTY()
	float Width = 0.0f;
	UPROPERTY()
	bool bFoldable = false;
	UPROPERTY()
	FVector Anchor = FVector::ZeroVector;
};
