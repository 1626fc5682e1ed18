/*
 * Gives the engine tests actors and components whose overridden life-cycle hooks and public fields
 * let a test see what the engine called and in what order. A test spawns one, drives the world,
 * then reads the counters or the shared event list. ATestTickingActor adds a ticking component to
 * ATestActor, so actor and component calls can be set side by side.
 */
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Components/SceneComponent.h"
#include "Components/PrimitiveComponent.h"
#include "EngineTestTypes.generated.h"

/** Records the order of life-cycle calls of every test actor, as "Name:Event". */
TArray<FString>& EngineTestEvents();

UCLASS()
class UTestBoxComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	/* Symmetric about the origin: the default extent of 50 gives a box from -50 to 50 on each
	   axis, 100 units wide. */
	FBox GetLocalBounds() const override { return FBox(-Extent, Extent); }
	FVector Extent = FVector(50, 50, 50);
};

UCLASS()
class UTestTickingComponent : public UActorComponent
{
	GENERATED_BODY()

public:
	UTestTickingComponent();
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type Reason) override;
	void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction) override;
	int32 Ticks = 0;
};

UCLASS()
class ATestActor : public AActor
{
	GENERATED_BODY()

public:
	ATestActor();

	void OnConstruction(const FTransform& Transform) override;
	void PostInitializeComponents() override;
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type Reason) override;
	void Destroyed() override;
	void Tick(float DeltaSeconds) override;

	UFUNCTION()
	void HandleTimer();

	UFUNCTION()
	void HandleDestroyed(AActor* DestroyedActor);

	UPROPERTY()
	TObjectPtr<USceneComponent> Scene;

	UPROPERTY()
	TObjectPtr<UTestBoxComponent> Box;

	/** Set by pre-spawn initialisation; construction copies it to show the order. */
	int32 ModelId = 0;
	/* Starts at -1 rather than the 0 of ModelId, so a copied default can be told from no copy at
	   all. */
	int32 ModelIdSeenAtConstruction = -1;
	int32 TimerCalls = 0;
	TArray<double> TimerTimes;
	int32 TickCount = 0;
	float TickedSeconds = 0.0f;
	TArray<FString> DestroyedNames;
	EEndPlayReason::Type LastEndPlayReason = EEndPlayReason::Quit;
	bool bDestroyInBeginPlay = false;
};

UCLASS()
class ATestTickingActor : public ATestActor
{
	GENERATED_BODY()

public:
	ATestTickingActor();

	UPROPERTY()
	TObjectPtr<UTestTickingComponent> Ticker;
};

UCLASS(Abstract)
class ATestAbstractActor : public AActor
{
	GENERATED_BODY()
};
