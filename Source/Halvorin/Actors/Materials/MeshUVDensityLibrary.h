#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Math/Vector2D.h"
#include "MeshUVDensityLibrary.generated.h"

class UMeshComponent;

/**
 * Texture scales that keep a catalog material's physical tile size on any surface. A mesh slot's UV density is
 * how many UV units it has per metre of world surface; procedural geometry is built at one repeat per metre.
 */
UCLASS()
class UMeshUVDensityLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/**
	 * 1 for a dynamic-mesh component; for a static mesh with CPU-readable data, measured over the slot's triangles
	 * of the first level of detail in world space; 0 when it cannot be measured.
	 */
	UFUNCTION(BlueprintCallable, Category = "UV Density")
	static float CalculateUvDensityPerMeter(UMeshComponent* MeshComponent, int32 MaterialIndex);

	/** The scale at which one texture repeat covers PhysicalSizeCm on the slot; (1, 1) and false when unknown. */
	UFUNCTION(BlueprintCallable, Category = "UV Density")
	static bool ComputePhysicalScale(FVector2D PhysicalSizeCm, UMeshComponent* MeshComponent, int32 MaterialIndex, FVector2D& OutScale);

	/** As ComputePhysicalScale, with the tile size the stored catalog record of the material declares. */
	UFUNCTION(BlueprintCallable, Category = "UV Density")
	static bool ComputePhysicalScaleForMaterial(const FString& MaterialId, UMeshComponent* MeshComponent, int32 MaterialIndex, FVector2D& OutScale);

	/** The tile size of a stored catalog material; false, (0, 0), unless both sides are above 0. */
	UFUNCTION(BlueprintCallable, Category = "UV Density")
	static bool GetMaterialPhysicalSizeCm(const FString& MaterialId, FVector2D& OutSizeCm);
};
