#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "MaterialBillboardComponent.generated.h"

class UCurveFloat;
class UMaterialInterface;

/** One camera-facing quad of a material billboard. */
USTRUCT()
struct FMaterialSpriteElement
{
	GENERATED_BODY()

	UPROPERTY()
	TObjectPtr<UMaterialInterface> Material;
	/** Opacity by distance to the viewer; none draws fully opaque. */
	UPROPERTY()
	TObjectPtr<UCurveFloat> DistanceToOpacityCurve;
	/** BaseSizeX and BaseSizeY are fractions of the screen rather than world units. */
	UPROPERTY()
	bool bSizeIsInScreenSpace = false;
	UPROPERTY()
	float BaseSizeX = 32.0f;
	UPROPERTY()
	float BaseSizeY = 32.0f;
	UPROPERTY()
	TObjectPtr<UCurveFloat> DistanceToSizeCurve;
};

/** Camera-facing quads drawn with materials (the light icons); each element is a material slot. */
UCLASS()
class UMaterialBillboardComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	UMaterialBillboardComponent();

	void AddElement(UMaterialInterface* Material, UCurveFloat* DistanceToOpacityCurve, bool bSizeIsInScreenSpace, float BaseSizeX, float BaseSizeY, UCurveFloat* DistanceToSizeCurve);
	void SetElements(const TArray<FMaterialSpriteElement>& NewElements);

	int32 GetNumMaterials() const override { return Elements.Num(); }
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	/** Only existing elements take a material. */
	void SetMaterial(int32 ElementIndex, UMaterialInterface* Material) override;
	FBox GetLocalBounds() const override;

	UPROPERTY()
	TArray<FMaterialSpriteElement> Elements;
};
