#pragma once

#include "CoreMinimal.h"
#include "Materials/MaterialInstance.h"
#include "MaterialInstanceDynamic.generated.h"

/** An instance made at run time whose parameters may change at any moment. */
UCLASS()
class UMaterialInstanceDynamic : public UMaterialInstance
{
	GENERATED_BODY()

public:
	/**
	 * A new instance of ParentMaterial owned by InOuter (the transient package when null). A null parent gives an
	 * instance of the engine's default material, as the engine does; null only when the parent would make a cycle.
	 */
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter);
	static UMaterialInstanceDynamic* Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name);

	void SetScalarParameterValue(FName ParameterName, float Value);
	void SetScalarParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo, float Value);
	void SetVectorParameterValue(FName ParameterName, const FLinearColor& Value);
	void SetVectorParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo, const FLinearColor& Value);
	/** A null texture is an override too: the parameter then samples nothing. */
	void SetTextureParameterValue(FName ParameterName, UTexture* Value);
	void SetTextureParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo, UTexture* Value);

	/** The effective value; 0, opaque black or null when the chain has none, as the engine answers. */
	float K2_GetScalarParameterValue(FName ParameterName) const;
	float K2_GetScalarParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo) const;
	FLinearColor K2_GetVectorParameterValue(FName ParameterName) const;
	FLinearColor K2_GetVectorParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo) const;
	UTexture* K2_GetTextureParameterValue(FName ParameterName) const;
	UTexture* K2_GetTextureParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo) const;

	/** Drops every override: all parameters show the parent's values again. */
	void ClearParameterValues();

	/** Replaces this instance's overrides by exactly those MaterialInstance sets itself (none for null). */
	void CopyParameterOverrides(UMaterialInstance* MaterialInstance);

	/**
	 * Replaces this instance's overrides by the effective values Source shows for every parameter of this
	 * instance's base material, plus whatever Source's own overrides name beyond those.
	 */
	void K2_CopyMaterialInstanceParameters(UMaterialInterface* Source, bool bQuickParametersOnly = false);
	void CopyMaterialUniformParameters(UMaterialInterface* Source) { K2_CopyMaterialInstanceParameters(Source, false); }

	/** Sets every override of Source on this instance too, keeping this instance's other overrides. */
	void CopyInterpParameters(UMaterialInstance* Source);
};
