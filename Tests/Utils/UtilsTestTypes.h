#pragma once

#include "CoreMinimal.h"
#include "Components/BoxComponent.h"
#include "Components/DynamicMeshComponent.h"
#include "GameFramework/Actor.h"
#include "UtilsTestTypes.generated.h"

/** Stands in for the arched wall: a dynamic mesh whose face indices do not name its render triangles. */
UCLASS()
class AUtilsCurvedWallActor : public AActor
{
	GENERATED_BODY()

public:
	AUtilsCurvedWallActor();

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> Mesh;
};

/** A plain actor with two mesh components (one kept out of the outline) and a shape. */
UCLASS()
class AUtilsOutlinedActor : public AActor
{
	GENERATED_BODY()

public:
	AUtilsOutlinedActor();

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> Body;

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> Helper;

	UPROPERTY()
	TObjectPtr<UBoxComponent> Box;
};
