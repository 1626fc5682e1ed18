#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "BaseGridFloor.generated.h"

class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;

/**
 * The ground plane of the editing map. It blocks every trace, so placement and selection land on it, and the
 * light placement takes a hit on it for the floor. Hiding it leaves its collision as it is.
 */
UCLASS()
class ABaseGridFloor : public AActor
{
	GENERATED_BODY()

public:
	ABaseGridFloor();

	/** The collision profile of the floor: a light surface that blocks every channel. */
	static const FName GridCollisionProfile;

	UPROPERTY(VisibleAnywhere, Category = "Grid")
	TObjectPtr<UStaticMeshComponent> FloorMeshComponent;

	/**
	 * Content has no mesh files, so a floor without a mesh gets a flat square of GridExtent cm a side on Z = 0,
	 * drawn with GridMaterial, whose texture repeats every GridCellSize cm. Content.
	 */
	UPROPERTY(EditAnywhere, Category = "Grid")
	TObjectPtr<UMaterialInterface> GridMaterial;
	UPROPERTY(EditAnywhere, Category = "Grid")
	float GridExtent = 10000.0f;
	UPROPERTY(EditAnywhere, Category = "Grid")
	float GridCellSize = 100.0f;

	/** A flat square of Extent cm a side centred on the origin, facing up, with UV 1 per CellSize cm. */
	static UStaticMesh* MakeGridMesh(float Extent, float CellSize, UMaterialInterface* Material, UObject* Outer);

protected:
	void PostInitializeComponents() override;
};
