/*
 * Gives materials their shared answers by asking the base material that GetMaterial() finds.
 * Property getters read from that base and use fixed values when there is none. Parameter reads
 * come in two forms, one with a bool and one with flags; the flags form combines the bool form
 * with the base material's defaults. The GetAll methods list what the base declares, and
 * GetUsedTextures feeds that list back through the parameter getter to learn the textures in
 * effect.
 */
#include "Materials/MaterialInterface.h"

#include "Materials/Material.h"

// Without a base material the answers are opaque here, and one-sided, a clip value of 0.3333 and
// the surface domain in the getters below.
EBlendMode UMaterialInterface::GetBlendMode() const
{
	const UMaterial* Base = GetMaterial();
	return Base ? Base->GetBlendMode() : BLEND_Opaque;
}

bool UMaterialInterface::IsTwoSided() const
{
	const UMaterial* Base = GetMaterial();
	return Base && Base->IsTwoSided();
}

float UMaterialInterface::GetOpacityMaskClipValue() const
{
	const UMaterial* Base = GetMaterial();
	return Base ? Base->GetOpacityMaskClipValue() : 0.3333f;
}

EMaterialDomain UMaterialInterface::GetMaterialDomain() const
{
	const UMaterial* Base = GetMaterial();
	return Base ? Base->MaterialDomain.GetValue() : MD_Surface;
}

// The fallback for a type that holds no parameters: not found, with OutValue left as the caller
// set it. The vector and texture forms do the same.
bool UMaterialInterface::GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, bool bOveriddenOnly) const
{
	return false;
}

bool UMaterialInterface::GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, bool bOveriddenOnly) const
{
	return false;
}

bool UMaterialInterface::GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, bool bOveriddenOnly) const
{
	return false;
}

namespace
{
/** Runs the bool form of a getter for the flags: instance overrides first, then the base defaults when asked. */
template <typename ValueType, typename GetterType>
bool GetWithFlags(const UMaterialInterface& Material, EMaterialGetParameterValueFlags Flags, ValueType& OutValue, GetterType&& Get, bool (UMaterialInterface::*GetDefault)(const FHashedMaterialParameterInfo&, ValueType&) const, const FHashedMaterialParameterInfo& Info)
{
	// Flags pick the sources and their order is fixed. If a parent instance sets 0.7 and the base
	// default is 0.5, CheckInstanceOverrides gives 0.7 and CheckNonOverrides alone gives 0.5. With
	// both, the default is asked only when no override is found; with neither, the result is
	// false.
	if (EnumHasAnyFlags(Flags, EMaterialGetParameterValueFlags::CheckInstanceOverrides) && Get(OutValue))
	{
		return true;
	}
	return EnumHasAnyFlags(Flags, EMaterialGetParameterValueFlags::CheckNonOverrides) && (Material.*GetDefault)(Info, OutValue);
}
} // namespace

bool UMaterialInterface::GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, EMaterialGetParameterValueFlags Flags) const
{
	// The lambda passes true for bOveriddenOnly, which selects the bool overload and keeps base
	// defaults out of the first step. Defaults then come in only through the member pointer, and
	// so only when CheckNonOverrides asks for them.
	return GetWithFlags<float>(
		*this, Flags, OutValue, [&](float& Out)
		{ return GetScalarParameterValue(ParameterInfo, Out, true); },
		&UMaterialInterface::GetScalarParameterDefaultValue, ParameterInfo);
}

bool UMaterialInterface::GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, EMaterialGetParameterValueFlags Flags) const
{
	return GetWithFlags<FLinearColor>(
		*this, Flags, OutValue, [&](FLinearColor& Out)
		{ return GetVectorParameterValue(ParameterInfo, Out, true); },
		&UMaterialInterface::GetVectorParameterDefaultValue, ParameterInfo);
}

bool UMaterialInterface::GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, EMaterialGetParameterValueFlags Flags) const
{
	return GetWithFlags<UTexture*>(
		*this, Flags, OutValue, [&](UTexture*& Out)
		{ return GetTextureParameterValue(ParameterInfo, Out, true); },
		&UMaterialInterface::GetTextureParameterDefaultValue, ParameterInfo);
}

// Goes straight to the base material, past any instance in between, so overrides along the chain
// do not affect the result. No base material gives false.
bool UMaterialInterface::GetScalarParameterDefaultValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue) const
{
	const UMaterial* Base = GetMaterial();
	return Base && Base->GetScalarParameterValue(ParameterInfo, OutValue, false);
}

bool UMaterialInterface::GetVectorParameterDefaultValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue) const
{
	const UMaterial* Base = GetMaterial();
	return Base && Base->GetVectorParameterValue(ParameterInfo, OutValue, false);
}

bool UMaterialInterface::GetTextureParameterDefaultValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue) const
{
	const UMaterial* Base = GetMaterial();
	return Base && Base->GetTextureParameterValue(ParameterInfo, OutValue, false);
}

namespace
{
// Fills two parallel arrays: the id at an index belongs to the info at the same index. Both are
// reset first, so callers may pass arrays still holding an earlier result.
template <typename ParameterType>
void CollectInfos(const TArray<ParameterType>& Parameters, TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds)
{
	OutParameterInfo.Reset();
	OutParameterIds.Reset();
	for (const ParameterType& Parameter : Parameters)
	{
		OutParameterInfo.Add(Parameter.ParameterInfo);
		OutParameterIds.Add(Parameter.ExpressionGUID);
	}
}
} // namespace

void UMaterialInterface::GetAllScalarParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	const UMaterial* Base = GetMaterial();
	// Lists the parameters the base material declares, so a value set on an instance under an
	// undeclared name does not appear. With no base the arrays come back empty. A temporary list
	// lives until the call ends, which is long enough because CollectInfos copies what it needs.
	CollectInfos(Base ? Base->GetScalarParameterDefaults() : TArray<FScalarParameterValue>(), OutParameterInfo, OutParameterIds);
}

void UMaterialInterface::GetAllVectorParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	const UMaterial* Base = GetMaterial();
	CollectInfos(Base ? Base->GetVectorParameterDefaults() : TArray<FVectorParameterValue>(), OutParameterInfo, OutParameterIds);
}

void UMaterialInterface::GetAllTextureParameterInfo(TArray<FMaterialParameterInfo>& OutParameterInfo, TArray<FGuid>& OutParameterIds) const
{
	const UMaterial* Base = GetMaterial();
	CollectInfos(Base ? Base->GetTextureParameterDefaults() : TArray<FTextureParameterValue>(), OutParameterInfo, OutParameterIds);
}

// Collects the textures this material really uses for its declared parameters: an instance's
// override is listed in place of the default it hides.
void UMaterialInterface::GetUsedTextures(TArray<UTexture*>& OutTextures) const
{
	OutTextures.Reset();
	TArray<FMaterialParameterInfo> Infos;
	TArray<FGuid> Ids;
	GetAllTextureParameterInfo(Infos, Ids);
	for (const FMaterialParameterInfo& Info : Infos)
	{
		UTexture* Texture = nullptr;
		// A parameter may be found and still hold a null texture, which is skipped. Two parameters
		// sharing one texture add it once.
		if (GetTextureParameterValue(Info, Texture, false) && Texture)
		{
			OutTextures.AddUnique(Texture);
		}
	}
}
