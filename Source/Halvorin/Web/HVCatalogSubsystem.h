#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "HVCatalogSubsystem.generated.h"

class UMaterialInstanceDynamic;

/** The online catalog's calls, and the default wall material that project loading makes once per run. */
UCLASS()
class UHVCatalogSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	/**
	 * The material of walls, ceilings, mouldings, beams and stairs; none until it is made. A slot taking it gets an
	 * instance of its parent with a copy of its overrides, never this object itself.
	 */
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	TObjectPtr<UMaterialInstanceDynamic> DefaultWallMaterial;

	/** The slot state that goes with DefaultWallMaterial, copied into each slot that takes it. */
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	FMaterialTextureData TextureData;
};
