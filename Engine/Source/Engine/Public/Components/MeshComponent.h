#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "MeshComponent.generated.h"

class UMaterialInterface;

/**
 * A primitive drawn from mesh data with material slots. A slot shows its override material when one is set and
 * the mesh's own material otherwise; subclasses with mesh data override the slot count, GetMaterial and the
 * slot names.
 */
UCLASS(Abstract)
class UMeshComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	UMeshComponent();

	/** The slots of the mesh; a component without mesh data of its own has the slots that were set. */
	int32 GetNumMaterials() const override;
	/** The override of the slot when set, else the mesh's material; null outside the slots. */
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	/** Overrides one slot; a negative index changes nothing. Null clears the override. */
	void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;
	void SetMaterialByName(FName MaterialSlotName, UMaterialInterface* Material) override;
	int32 GetMaterialIndex(FName MaterialSlotName) const override;
	UMaterialInterface* GetMaterialByName(FName MaterialSlotName) const;
	/** Slot names in slot order; unnamed slots are NAME_None. */
	virtual TArray<FName> GetMaterialSlotNames() const;
	bool IsMaterialSlotNameValid(FName MaterialSlotName) const { return GetMaterialIndex(MaterialSlotName) != INDEX_NONE; }
	/** Every slot's current material. */
	TArray<UMaterialInterface*> GetMaterials() const;

	int32 GetNumOverrideMaterials() const { return OverrideMaterials.Num(); }
	void EmptyOverrideMaterials();

	/** The material drawn over the whole mesh on top of the slots (the hover and selection overlays). */
	UMaterialInterface* GetOverlayMaterial() const { return OverlayMaterial; }
	void SetOverlayMaterial(UMaterialInterface* NewOverlayMaterial);
	float GetOverlayMaterialMaxDrawDistance() const { return OverlayMaterialMaxDrawDistance; }
	void SetOverlayMaterialMaxDrawDistance(float InMaxDrawDistance) { OverlayMaterialMaxDrawDistance = InMaxDrawDistance; }

	UPROPERTY()
	TArray<TObjectPtr<UMaterialInterface>> OverrideMaterials;
	UPROPERTY()
	TObjectPtr<UMaterialInterface> OverlayMaterial;
	UPROPERTY()
	float OverlayMaterialMaxDrawDistance = 0.0f;
};
