#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Materials/MaterialTypes.h"
#include "MaterialInterface.generated.h"

class UMaterial;
class UTexture;

/**
 * Anything a mesh or a widget can be drawn with: a material or an instance of one. Parameters are looked up by
 * name (case-insensitive); an instance answers with its own value, then its parent's, down to the base
 * material's default. A parameter the base material does not declare has no default but may still be set on an
 * instance. Identity matters to callers: two slots show "the same material" only when they hold the same object.
 */
UCLASS(Abstract)
class UMaterialInterface : public UObject
{
	GENERATED_BODY()

public:
	/** The base material at the end of the parent chain; the engine's default material when the chain has none. */
	virtual UMaterial* GetMaterial() { return nullptr; }
	virtual const UMaterial* GetMaterial() const { return nullptr; }
	UMaterial* GetBaseMaterial() { return GetMaterial(); }

	virtual EBlendMode GetBlendMode() const;
	virtual bool IsTwoSided() const;
	virtual float GetOpacityMaskClipValue() const;
	EMaterialDomain GetMaterialDomain() const;
	bool IsTranslucentBlendMode() const { return GetBlendMode() != BLEND_Opaque && GetBlendMode() != BLEND_Masked; }

	/**
	 * The value of a parameter. With bOveriddenOnly only values set on an instance of the chain count, not the
	 * base material's defaults. False (OutValue untouched) when nothing in the chain has one.
	 */
	virtual bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, bool bOveriddenOnly = false) const;
	virtual bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, bool bOveriddenOnly = false) const;
	virtual bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, bool bOveriddenOnly = false) const;

	bool GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, EMaterialGetParameterValueFlags Flags) const;
	bool GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, EMaterialGetParameterValueFlags Flags) const;
	bool GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, EMaterialGetParameterValueFlags Flags) const;

	/** The base material's default of a parameter, whatever the instances set. */
	bool GetScalarParameterDefaultValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue) const;
	bool GetVectorParameterDefaultValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue) const;
	bool GetTextureParameterDefaultValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue) const;

	/** The parameters the base material declares, in declaration order, with their expression ids. */
	void GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const;
	void GetAllVectorParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const;
	void GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const;

	/** Textures the material would sample: the effective value of every texture parameter, without nulls or repeats. */
	void GetUsedTextures(TArray<UTexture*>& OutTextures) const;
};
