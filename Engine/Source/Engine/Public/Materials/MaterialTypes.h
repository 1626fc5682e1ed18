/*
 * Shared vocabulary of the material classes: blend modes, domains, and the keys and records that
 * hold parameter values. A parameter is identified by name, association and index together;
 * FMaterialParameterInfo is the stored form of that key and FHashedMaterialParameterInfo the form
 * used for lookups, compared through Matches. The scalar, vector and texture records pair a key
 * with a value, and serve both as a base material's defaults and as an instance's overrides.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/ObjectPtr.h"
#include "MaterialTypes.generated.h"

class UTexture;

UENUM()
enum EBlendMode : int32
{
	BLEND_Opaque,
	BLEND_Masked,
	BLEND_Translucent,
	BLEND_Additive,
	BLEND_Modulate,
	BLEND_AlphaComposite,
	BLEND_AlphaHoldout,
	BLEND_MAX,
};

UENUM()
enum EMaterialDomain : int32
{
	MD_Surface,
	MD_DeferredDecal,
	MD_LightFunction,
	MD_Volume,
	MD_PostProcess,
	MD_UI,
	MD_RuntimeVirtualTexture,
	MD_MAX,
};

/** Where a parameter lives: on the material itself (global) or in one of its layers or blends. */
UENUM()
enum EMaterialParameterAssociation : int32
{
	LayerParameter,
	BlendParameter,
	GlobalParameter,
};

/* Bits choosing which sources a lookup may answer from. CheckInstanceOverrides alone skips the
   base material's defaults, and CheckAll (1 | 2 = 3) accepts either. */
enum class EMaterialGetParameterValueFlags : uint32
{
	None = 0,
	/** The base material's defaults count. */
	CheckNonOverrides = 1u << 0,
	/** Values set on instances (this one and its parent instances) count. */
	CheckInstanceOverrides = 1u << 1,
	CheckAll = CheckNonOverrides | CheckInstanceOverrides,
	Default = CheckAll,
};
ENUM_CLASS_FLAGS(EMaterialGetParameterValueFlags)

/** Names one parameter of a material. Names compare without regard to case, as FName does. */
USTRUCT()
struct FMaterialParameterInfo
{
	GENERATED_BODY()

	UPROPERTY()
	FName Name;

	/* TEnumAsByte stores the int32-based enum in a single byte. */
	UPROPERTY()
	TEnumAsByte<EMaterialParameterAssociation> Association = GlobalParameter;

	/* INDEX_NONE (-1) goes with a global parameter, which belongs to no layer or blend. */
	UPROPERTY()
	int32 Index = INDEX_NONE;

	FMaterialParameterInfo() = default;
	FMaterialParameterInfo(const TCHAR* InName, EMaterialParameterAssociation InAssociation = GlobalParameter, int32 InIndex = INDEX_NONE)
		: Name(InName), Association(InAssociation), Index(InIndex)
	{
	}
	FMaterialParameterInfo(FName InName, EMaterialParameterAssociation InAssociation = GlobalParameter, int32 InIndex = INDEX_NONE)
		: Name(InName), Association(InAssociation), Index(InIndex)
	{
	}

	/* All three fields must agree: the same name with Index 0 and with INDEX_NONE makes two
	   different parameters. */
	bool operator==(const FMaterialParameterInfo& Other) const { return Name == Other.Name && Association == Other.Association && Index == Other.Index; }
	bool operator!=(const FMaterialParameterInfo& Other) const { return !(*this == Other); }
	FString ToString() const { return Name.ToString(); }
};

/** The lookup form of FMaterialParameterInfo that the engine's getters take; made from an info or a name. */
struct FHashedMaterialParameterInfo
{
	/* No hash is stored here; matching compares the fields themselves. */
	FName Name;
	EMaterialParameterAssociation Association = GlobalParameter;
	int32 Index = INDEX_NONE;

	FHashedMaterialParameterInfo() = default;
	/* Deliberately not explicit, like the name constructors below, so a getter taking this type
	   can be called with an info, an FName or a literal. */
	FHashedMaterialParameterInfo(const FMaterialParameterInfo& Info)
		: Name(Info.Name), Association(Info.Association), Index(Info.Index) {}
	FHashedMaterialParameterInfo(FName InName, EMaterialParameterAssociation InAssociation = GlobalParameter, int32 InIndex = INDEX_NONE)
		: Name(InName), Association(InAssociation), Index(InIndex)
	{
	}
	FHashedMaterialParameterInfo(const TCHAR* InName, EMaterialParameterAssociation InAssociation = GlobalParameter, int32 InIndex = INDEX_NONE)
		: Name(InName), Association(InAssociation), Index(InIndex)
	{
	}

	/* GetValue unwraps the stored byte to the enum so both sides compare as the same type. */
	bool Matches(const FMaterialParameterInfo& Info) const { return Name == Info.Name && Association == Info.Association.GetValue() && Index == Info.Index; }
	FMaterialParameterInfo ToInfo() const { return FMaterialParameterInfo(Name, Association, Index); }
};

USTRUCT()
struct FScalarParameterValue
{
	GENERATED_BODY()

	UPROPERTY()
	FMaterialParameterInfo ParameterInfo;

	UPROPERTY()
	float ParameterValue = 0.0f;

	/* Plays no part in Matches, so two records with different ids can still name the same
	   parameter. */
	UPROPERTY()
	FGuid ExpressionGUID;
};

USTRUCT()
struct FVectorParameterValue
{
	GENERATED_BODY()

	UPROPERTY()
	FMaterialParameterInfo ParameterInfo;

	UPROPERTY()
	FLinearColor ParameterValue = FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);

	UPROPERTY()
	FGuid ExpressionGUID;
};

USTRUCT()
struct FTextureParameterValue
{
	GENERATED_BODY()

	UPROPERTY()
	FMaterialParameterInfo ParameterInfo;

	/* Null is a legitimate value, so the presence of a record, not a non-null texture, shows that
	   the parameter is set. */
	UPROPERTY()
	TObjectPtr<UTexture> ParameterValue;

	UPROPERTY()
	FGuid ExpressionGUID;
};

/** Base properties an instance may set instead of taking its parent's. */
USTRUCT()
struct FMaterialInstanceBasePropertyOverrides
{
	/* Each value below is paired with a bOverride_ flag. The values start out equal to UMaterial's
	   own defaults (0.3333, opaque, one-sided), so a value alone cannot show whether it was
	   overridden; set the flag along with it. */
	GENERATED_BODY()

	UPROPERTY()
	bool bOverride_OpacityMaskClipValue = false;

	UPROPERTY()
	bool bOverride_BlendMode = false;

	UPROPERTY()
	bool bOverride_TwoSided = false;

	UPROPERTY()
	float OpacityMaskClipValue = 0.3333f;

	UPROPERTY()
	TEnumAsByte<EBlendMode> BlendMode = BLEND_Opaque;

	UPROPERTY()
	bool TwoSided = false;
};
