#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInterface.h"
#include "MaterialInstance.generated.h"

/**
 * A material made of a parent and the parameter values it sets over the parent's. The override lists hold only
 * what this instance sets; everything else comes from the parent chain.
 */
UCLASS(Abstract)
class UMaterialInstance : public UMaterialInterface
{
	GENERATED_BODY()

public:
	UPROPERTY()
	TObjectPtr<UMaterialInterface> Parent;

	UPROPERTY()
	TArray<FScalarParameterValue> ScalarParameterValues;

	UPROPERTY()
	TArray<FVectorParameterValue> VectorParameterValues;

	UPROPERTY()
	TArray<FTextureParameterValue> TextureParameterValues;

	UPROPERTY()
	FMaterialInstanceBasePropertyOverrides BasePropertyOverrides;

	UMaterialInterface* GetParent() const { return Parent; }

	UMaterial* GetMaterial() override;
	const UMaterial* GetMaterial() const override;
	EBlendMode GetBlendMode() const override;
	bool IsTwoSided() const override;
	float GetOpacityMaskClipValue() const override;

	bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, bool bOveriddenOnly = false) const override;
	bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, bool bOveriddenOnly = false) const override;
	bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, bool bOveriddenOnly = false) const override;
	using UMaterialInterface::GetScalarParameterValue;
	using UMaterialInterface::GetTextureParameterValue;
	using UMaterialInterface::GetVectorParameterValue;

	/** Whether this very instance sets the parameter (its parents not asked). */
	bool OverridesScalarParameter(const FHashedMaterialParameterInfo& ParameterInfo) const;
	bool OverridesVectorParameter(const FHashedMaterialParameterInfo& ParameterInfo) const;
	bool OverridesTextureParameter(const FHashedMaterialParameterInfo& ParameterInfo) const;

	/** Whether Material is this instance or one of its parents. */
	bool IsChildOf(const UMaterialInterface* Material) const;

protected:
	/** Refuses (false, logged) a parent whose chain comes back to this instance, and the instance itself. */
	bool SetParentInternal(UMaterialInterface* NewParent);
	void SetScalarParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, float Value);
	void SetVectorParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, const FLinearColor& Value);
	void SetTextureParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, UTexture* Value);
	void ClearParameterValuesInternal();
};
