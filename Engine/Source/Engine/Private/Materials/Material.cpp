/*
 * Holds a base material's parameters in three arrays, for scalars, vectors and textures, and
 * supplies a default material for each domain. The public declaring methods refuse a name that
 * another kind already uses, then add or update an entry through the Declare template. The getters
 * search the same arrays through FindParameter. A name therefore belongs to one kind only, as long
 * as entries are added by these methods.
 */
#include "Materials/Material.h"

#include "Engine/Texture.h"
#include "UObject/Package.h"

namespace
{
// The pointer goes into the array itself, so it is good only until the array next changes.
template <typename ParameterType>
const ParameterType* FindParameter(const TArray<ParameterType>& Parameters, const FHashedMaterialParameterInfo& Info)
{
	for (const ParameterType& Parameter : Parameters)
	{
		if (Info.Matches(Parameter.ParameterInfo))
		{
			return &Parameter;
		}
	}
	return nullptr;
}

// Declaring a name again replaces its value and keeps its entry and GUID; only a new name adds an
// entry.
template <typename ParameterType, typename ValueType>
bool Declare(TArray<ParameterType>& Parameters, FName Name, const ValueType& Value)
{
	const FHashedMaterialParameterInfo Info(Name);
	for (ParameterType& Parameter : Parameters)
	{
		if (Info.Matches(Parameter.ParameterInfo))
		{
			Parameter.ParameterValue = Value;
			return true;
		}
	}
	ParameterType& Added = Parameters.AddDefaulted_GetRef();
	Added.ParameterInfo = FMaterialParameterInfo(Name);
	Added.ParameterValue = Value;
	// Derived from the declaration rather than random, so loading a material never draws from the GUID source tests may script.
	Added.ExpressionGUID = FGuid(uint32(Parameters.Num()), GetTypeHash(Name.ToString()), 0x4D415450u, 0u);
	return true;
}
} // namespace

UMaterial* UMaterial::GetDefaultMaterial(EMaterialDomain Domain)
{
	// A domain out of range falls back to the surface material. The index picks from Names below,
	// so that list must follow the order of EMaterialDomain.
	const int32 Index = (Domain >= 0 && Domain < MD_MAX) ? int32(Domain) : int32(MD_Surface);
	// Found by name rather than kept in a static, so an engine restart (tests make several) cannot leave a stale pointer.
	static const TCHAR* const Names[] = {TEXT("DefaultSurfaceMaterial"), TEXT("DefaultDecalMaterial"), TEXT("DefaultLightFunctionMaterial"), TEXT("DefaultVolumeMaterial"), TEXT("DefaultPostProcessMaterial"), TEXT("DefaultUIMaterial"), TEXT("DefaultVirtualTextureMaterial")};
	UMaterial* Found = FindObject<UMaterial>(GetTransientPackage(), Names[Index]);
	if (!Found)
	{
		Found = NewObject<UMaterial>(GetTransientPackage(), FName(Names[Index]), RF_Transient);
		Found->MaterialDomain = EMaterialDomain(Index);
		// Rooted because nothing else here refers to it, and garbage collection would otherwise be
		// free to take it.
		Found->AddToRoot();
	}
	return Found;
}

bool UMaterial::HasParameter(FName Name) const
{
	const FHashedMaterialParameterInfo Info(Name);
	return FindParameter(ScalarParameterDefaults, Info) || FindParameter(VectorParameterDefaults, Info) || FindParameter(TextureParameterDefaults, Info);
}

bool UMaterial::DeclareScalarParameter(FName Name, float DefaultValue)
{
	const FHashedMaterialParameterInfo Info(Name);
	// The scalar array is not tested, since repeating a scalar is an update. With Glow already a
	// vector, declaring a scalar Glow returns false and changes nothing.
	if (Name.IsNone() || FindParameter(VectorParameterDefaults, Info) || FindParameter(TextureParameterDefaults, Info))
	{
		return false;
	}
	return Declare(ScalarParameterDefaults, Name, DefaultValue);
}

bool UMaterial::DeclareVectorParameter(FName Name, const FLinearColor& DefaultValue)
{
	const FHashedMaterialParameterInfo Info(Name);
	if (Name.IsNone() || FindParameter(ScalarParameterDefaults, Info) || FindParameter(TextureParameterDefaults, Info))
	{
		return false;
	}
	return Declare(VectorParameterDefaults, Name, DefaultValue);
}

bool UMaterial::DeclareTextureParameter(FName Name, UTexture* DefaultValue)
{
	const FHashedMaterialParameterInfo Info(Name);
	if (Name.IsNone() || FindParameter(ScalarParameterDefaults, Info) || FindParameter(VectorParameterDefaults, Info))
	{
		return false;
	}
	return Declare(TextureParameterDefaults, Name, TObjectPtr<UTexture>(DefaultValue));
}

bool UMaterial::GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, bool bOveriddenOnly) const
{
	// A base material's values are defaults, never overrides.
	const FScalarParameterValue* Found = bOveriddenOnly ? nullptr : FindParameter(ScalarParameterDefaults, ParameterInfo);
	// OutValue is left untouched when nothing is found.
	if (Found)
	{
		OutValue = Found->ParameterValue;
	}
	return Found != nullptr;
}

bool UMaterial::GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, bool bOveriddenOnly) const
{
	const FVectorParameterValue* Found = bOveriddenOnly ? nullptr : FindParameter(VectorParameterDefaults, ParameterInfo);
	if (Found)
	{
		OutValue = Found->ParameterValue;
	}
	return Found != nullptr;
}

// A texture parameter may be declared with a null texture; the result is then true with OutValue
// null, so test the return value, not the pointer.
bool UMaterial::GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, bool bOveriddenOnly) const
{
	const FTextureParameterValue* Found = bOveriddenOnly ? nullptr : FindParameter(TextureParameterDefaults, ParameterInfo);
	if (Found)
	{
		OutValue = Found->ParameterValue;
	}
	return Found != nullptr;
}
