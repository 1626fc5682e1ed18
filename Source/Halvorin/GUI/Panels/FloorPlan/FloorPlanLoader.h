#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "FloorPlanLoader.generated.h"

class UGUIPlaceable;
class UGUIWallBase;

/**
 * Content-side configuration of the floor-plan builder. The import itself is the player controller's; this object
 * only carries the classes a layout may name.
 */
UCLASS()
class UFloorPlanLoader : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	TSubclassOf<UGUIWallBase> WallWidgetClass;

	UPROPERTY(EditAnywhere)
	TSubclassOf<UGUIPlaceable> PlaceableWidgetClass;

	UPROPERTY(Transient)
	TMap<FString, TObjectPtr<UGUIWallBase>> SpawnedWallsMap;

	/** Kept for content that calls it; the controller builds the plan (AHVPlayerController::SpawnFromFloorPlanData). */
	UFUNCTION(BlueprintCallable)
	void LoadFloorPlanFromJSON(const FString& JsonString);
};
