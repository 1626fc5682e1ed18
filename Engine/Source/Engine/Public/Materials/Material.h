#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInterface.h"
#include "Material.generated.h"

/**
 * A base material: its blend mode, sidedness and the parameters it declares with their defaults. Shading is the
 * renderer's business; here a material is the contract its instances fill in. Materials come from content
 * (Content/.../Name.material.json) or are built in code with the Declare functions.
 */
UCLASS()
class UMaterial : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TEnumAsByte<EMaterialDomain> MaterialDomain = MD_Surface;

	UPROPERTY()
	TEnumAsByte<EBlendMode> BlendMode = BLEND_Opaque;

	UPROPERTY()
	uint8 TwoSided : 1 = 0;

	UPROPERTY()
	float OpacityMaskClipValue = 0.3333f;

	/** The engine's fallback material of a domain (no parameters), made once and kept alive. */
	static UMaterial* GetDefaultMaterial(EMaterialDomain Domain);

	/** Declares a parameter or replaces its default; false for an empty name or one already declared as another kind. */
	bool DeclareScalarParameter(FName Name, float DefaultValue);
	bool DeclareVectorParameter(FName Name, const FLinearColor& DefaultValue);
	bool DeclareTextureParameter(FName Name, UTexture* DefaultValue);
	/** Whether a parameter of that name is declared, of any kind. */
	bool HasParameter(FName Name) const;

	const TArray<FScalarParameterValue>& GetScalarParameterDefaults() const { return ScalarParameterDefaults; }
	const TArray<FVectorParameterValue>& GetVectorParameterDefaults() const { return VectorParameterDefaults; }
	const TArray<FTextureParameterValue>& GetTextureParameterDefaults() const { return TextureParameterDefaults; }

	UMaterial* GetMaterial() override { return this; }
	const UMaterial* GetMaterial() const override { return this; }
	EBlendMode GetBlendMode() const override { return BlendMode; }
	bool IsTwoSided() const override { return TwoSided != 0; }
	float GetOpacityMaskClipValue() const override { return OpacityMaskClipValue; }

	bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, bool bOveriddenOnly = false) const override;
	bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, bool bOveriddenOnly = false) const override;
	bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, bool bOveriddenOnly = false) const override;
	using UMaterialInterface::GetScalarParameterValue;
	using UMaterialInterface::GetTextureParameterValue;
	using UMaterialInterface::GetVectorParameterValue;

private:
	UPROPERTY()
	TArray<FScalarParameterValue> ScalarParameterDefaults;

	UPROPERTY()
	TArray<FVectorParameterValue> VectorParameterDefaults;

	UPROPERTY()
	TArray<FTextureParameterValue> TextureParameterDefaults;
};
