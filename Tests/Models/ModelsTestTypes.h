#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/FloorGLTFActor.h"
#include "GameFramework/Actor.h"
#include "UObject/Object.h"
#include "ModelsTestTypes.generated.h"

class UBoxComponent;

/** A floor, wall or ceiling for placement traces: one box with a collision profile, centred on the actor. */
UCLASS()
class AModelsTestSurface : public AActor
{
	GENERATED_BODY()

public:
	AModelsTestSurface();

	/** Sizes the box (half extents, cm) and gives it a profile ("Zemin" for floors and ceilings, "Wall" for walls). */
	void Setup(const FVector& Center, const FVector& HalfExtent, FName Profile);

	UPROPERTY()
	TObjectPtr<UBoxComponent> Box;
};

/** A floor model that counts its settled bursts and the hosts its cutter mode would cut. */
UCLASS()
class AModelsTestFloorModel : public AFloorGLTFActor
{
	GENERATED_BODY()

public:
	void FinalizeTransformUpdate() override;

	int32 FinalizeCount = 0;
	/** The clock's time at each settled burst. */
	TArray<double> FinalizeTimes;
	TArray<ABaseGLTFActor*> CutHosts;

protected:
	void AddCutterToHost(ABaseGLTFActor* Host) override { CutHosts.Add(Host); }
};

/** A placed model of the base class alone, as doors, windows and niches are: never a floor model. */
UCLASS()
class AModelsTestWallModel : public ABaseGLTFActor
{
	GENERATED_BODY()
};

/** Listens to a model's events. */
UCLASS()
class UModelsTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleDestroyed(TScriptInterface<IInteractable> DestroyedObject);
	UFUNCTION()
	void HandleDragEnded(ABaseGLTFActor* Actor);
	UFUNCTION()
	void HandleTransform(FTransform NewTransform);
	UFUNCTION()
	void HandleReplace(const FString& InstanceUniqueID);

	TArray<UObject*> Destroyed;
	TArray<ABaseGLTFActor*> DragEnded;
	TArray<FTransform> Transforms;
	TArray<FString> Replaced;
};
