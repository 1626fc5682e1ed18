/*
 * Stores the parameter and base property overrides of a material instance and resolves reads
 * through its parent chain. A read takes the value of the nearest instance that sets the
 * parameter, and otherwise falls to the material at the chain's end. Setters change just this
 * instance's own lists, so an instance further down the chain sees the change at its next read.
 * SetParentInternal refuses links that would close a loop, on which the walks up the chain depend.
 */
#include "Materials/MaterialInstance.h"

#include "Engine/Texture.h"
#include "Materials/Material.h"

DEFINE_LOG_CATEGORY_STATIC(LogMaterial, Log, All);

namespace
{
// Chains are acyclic by construction; the bound only keeps a hand-edited chain from recursing without end.
constexpr int32 MaxParentDepth = 64;

// Linear search of one instance's own list. The pointer refers into the array, so it is good just
// until that array is changed.
template <typename ParameterType>
const ParameterType* FindOverride(const TArray<ParameterType>& Parameters, const FHashedMaterialParameterInfo& Info)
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

/** The nearest instance of the chain (this one first) that sets the parameter, or null. */
template <typename ParameterType>
const ParameterType* FindInChain(const UMaterialInstance* Start, const FHashedMaterialParameterInfo& Info, TArray<ParameterType> UMaterialInstance::*List, const UMaterialInterface*& OutEnd)
{
	// List is a member pointer, so the same walk serves the scalar, vector and texture arrays.
	// OutEnd is written when nothing was found; on a hit it keeps the caller's value.
	const UMaterialInterface* Current = Start;
	for (int32 Depth = 0; Depth < MaxParentDepth && Current; ++Depth)
	{
		const UMaterialInstance* Instance = Cast<UMaterialInstance>(Current);
		if (!Instance)
		{
			break;
		}
		if (const ParameterType* Found = FindOverride(Instance->*List, Info))
		{
			return Found;
		}
		Current = Instance->Parent;
	}
	// The walk stops at a non-instance, at a null parent or at the depth bound. Only the first
	// leaves a usable end: after 64 instances Current may still be an instance, and returning it
	// would start the search again from there.
	OutEnd = Cast<UMaterialInstance>(Current) ? nullptr : Current;
	return nullptr;
}

// Keeps one entry per parameter: setting 0.2 and then 0.7 for the same info leaves a single entry
// holding 0.7. A new entry keeps its other fields at their defaults.
template <typename ParameterType, typename ValueType>
void SetOverride(TArray<ParameterType>& Parameters, const FMaterialParameterInfo& Info, const ValueType& Value)
{
	for (ParameterType& Parameter : Parameters)
	{
		if (FHashedMaterialParameterInfo(Info).Matches(Parameter.ParameterInfo))
		{
			Parameter.ParameterValue = Value;
			return;
		}
	}
	ParameterType& Added = Parameters.AddDefaulted_GetRef();
	Added.ParameterInfo = Info;
	Added.ParameterValue = Value;
}
} // namespace

UMaterial* UMaterialInstance::GetMaterial()
{
	// The cast to const selects the overload below; without it this method would call itself.
	return const_cast<UMaterial*>(static_cast<const UMaterialInstance*>(this)->GetMaterial());
}

const UMaterial* UMaterialInstance::GetMaterial() const
{
	// Starts at Parent, as this object is itself an instance. A missing parent, or a chain with no
	// base material within the bound, gives the default surface material.
	const UMaterialInterface* Current = Parent;
	for (int32 Depth = 0; Depth < MaxParentDepth && Current; ++Depth)
	{
		if (const UMaterial* Base = Cast<UMaterial>(Current))
		{
			return Base;
		}
		const UMaterialInstance* Instance = Cast<UMaterialInstance>(Current);
		Current = Instance ? Instance->Parent.Get() : nullptr;
	}
	return UMaterial::GetDefaultMaterial(MD_Surface);
}

// The override flag decides, not the stored value: a BlendMode without its flag is ignored and the
// question passes to the parent. An instance with no parent answers from the default material.
// Sidedness and clip value below follow the same rule.
EBlendMode UMaterialInstance::GetBlendMode() const
{
	if (BasePropertyOverrides.bOverride_BlendMode)
	{
		return BasePropertyOverrides.BlendMode;
	}
	return Parent ? Parent->GetBlendMode() : GetMaterial()->GetBlendMode();
}

bool UMaterialInstance::IsTwoSided() const
{
	if (BasePropertyOverrides.bOverride_TwoSided)
	{
		return BasePropertyOverrides.TwoSided;
	}
	return Parent ? Parent->IsTwoSided() : GetMaterial()->IsTwoSided();
}

float UMaterialInstance::GetOpacityMaskClipValue() const
{
	if (BasePropertyOverrides.bOverride_OpacityMaskClipValue)
	{
		return BasePropertyOverrides.OpacityMaskClipValue;
	}
	return Parent ? Parent->GetOpacityMaskClipValue() : GetMaterial()->GetOpacityMaskClipValue();
}

bool UMaterialInstance::GetScalarParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, float& OutValue, bool bOveriddenOnly) const
{
	const UMaterialInterface* End = nullptr;
	if (const FScalarParameterValue* Found = FindInChain(this, ParameterInfo, &UMaterialInstance::ScalarParameterValues, End))
	{
		OutValue = Found->ParameterValue;
		return true;
	}
	// The base material supplies its value when no instance in the chain sets one. With 0.5 in the
	// base and 0.7 on the parent instance, the result is 0.7, even with bOveriddenOnly, since a
	// parent's override counts too. Without the 0.7 the result is 0.5, or false with
	// bOveriddenOnly.
	return !bOveriddenOnly && End && End->GetScalarParameterValue(ParameterInfo, OutValue, false);
}

bool UMaterialInstance::GetVectorParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, FLinearColor& OutValue, bool bOveriddenOnly) const
{
	const UMaterialInterface* End = nullptr;
	if (const FVectorParameterValue* Found = FindInChain(this, ParameterInfo, &UMaterialInstance::VectorParameterValues, End))
	{
		OutValue = Found->ParameterValue;
		return true;
	}
	return !bOveriddenOnly && End && End->GetVectorParameterValue(ParameterInfo, OutValue, false);
}

bool UMaterialInstance::GetTextureParameterValue(const FHashedMaterialParameterInfo& ParameterInfo, UTexture*& OutValue, bool bOveriddenOnly) const
{
	const UMaterialInterface* End = nullptr;
	if (const FTextureParameterValue* Found = FindInChain(this, ParameterInfo, &UMaterialInstance::TextureParameterValues, End))
	{
		// An entry holding a null texture still counts as found, so it hides the parent's texture
		// and returns true.
		OutValue = Found->ParameterValue;
		return true;
	}
	return !bOveriddenOnly && End && End->GetTextureParameterValue(ParameterInfo, OutValue, false);
}

// Looks at this instance's own list alone, unlike the getters, so a value inherited from a parent
// instance gives false.
bool UMaterialInstance::OverridesScalarParameter(const FHashedMaterialParameterInfo& ParameterInfo) const
{
	return FindOverride(ScalarParameterValues, ParameterInfo) != nullptr;
}

bool UMaterialInstance::OverridesVectorParameter(const FHashedMaterialParameterInfo& ParameterInfo) const
{
	return FindOverride(VectorParameterValues, ParameterInfo) != nullptr;
}

bool UMaterialInstance::OverridesTextureParameter(const FHashedMaterialParameterInfo& ParameterInfo) const
{
	return FindOverride(TextureParameterValues, ParameterInfo) != nullptr;
}

bool UMaterialInstance::IsChildOf(const UMaterialInterface* Material) const
{
	// The walk begins with this object, so an instance counts as a child of itself. A null
	// Material gives false.
	const UMaterialInterface* Current = this;
	for (int32 Depth = 0; Depth < MaxParentDepth && Current && Material; ++Depth)
	{
		if (Current == Material)
		{
			return true;
		}
		const UMaterialInstance* Instance = Cast<UMaterialInstance>(Current);
		Current = Instance ? Instance->Parent.Get() : nullptr;
	}
	return false;
}

bool UMaterialInstance::SetParentInternal(UMaterialInterface* NewParent)
{
	const UMaterialInstance* ParentInstance = Cast<UMaterialInstance>(NewParent);
	// If B already has A as its parent, giving A the parent B is refused, because B->IsChildOf(A)
	// is true. Null passes both tests and detaches the instance. NewParent cannot be null inside
	// the branch, so the log may read its name.
	if (NewParent == this || (ParentInstance && ParentInstance->IsChildOf(this)))
	{
		UE_LOG(LogMaterial, Warning, TEXT("%s cannot take %s as its parent: the chain would come back to it"), *GetName(), *NewParent->GetName());
		return false;
	}
	Parent = NewParent;
	return true;
}

void UMaterialInstance::SetScalarParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, float Value)
{
	SetOverride(ScalarParameterValues, ParameterInfo, Value);
}

void UMaterialInstance::SetVectorParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, const FLinearColor& Value)
{
	SetOverride(VectorParameterValues, ParameterInfo, Value);
}

void UMaterialInstance::SetTextureParameterValueInternal(const FMaterialParameterInfo& ParameterInfo, UTexture* Value)
{
	SetOverride(TextureParameterValues, ParameterInfo, TObjectPtr<UTexture>(Value));
}

// Drops this instance's parameter values, so reads fall back to the parent chain. The parent and
// the base property overrides stay.
void UMaterialInstance::ClearParameterValuesInternal()
{
	ScalarParameterValues.Empty();
	VectorParameterValues.Empty();
	TextureParameterValues.Empty();
}
