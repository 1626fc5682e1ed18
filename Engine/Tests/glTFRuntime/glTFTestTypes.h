#pragma once

#include "CoreMinimal.h"
#include "glTFRuntimeAssetActor.h"
#include "glTFTestTypes.generated.h"

/** Records the static-mesh-created events and whether they came before its own BeginPlay went on. */
UCLASS()
class AglTFTestRecordingActor : public AglTFRuntimeAssetActor
{
	GENERATED_BODY()

public:
	void ReceiveOnStaticMeshComponentCreated_Implementation(UStaticMeshComponent* StaticMeshComponent, const FglTFRuntimeNode& Node) override;
	void BeginPlay() override;

	TArray<int32> CreatedNodes;
	int32 CreatedBeforeOwnBeginPlay = -1;
};

/** Counts the scenes-loaded events of an actor that builds on the worker pool. */
UCLASS()
class AglTFTestAsyncActor : public AglTFRuntimeAssetActor
{
	GENERATED_BODY()

public:
	void ReceiveOnScenesLoaded_Implementation() override;

	int32 ScenesLoaded = 0;
};
