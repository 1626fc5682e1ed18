/*
 * Creates material instances at run time and gives them public setters, getters and copy
 * operations. The setters forward to the protected-style Internal methods of the instance class,
 * and the getters resolve through the parent chain and return a fixed fallback when nothing is
 * found. The three copy operations differ in reach: one takes another instance's own lists, one
 * takes the values a source shows through its whole chain, and one merges a source's own entries
 * into those already here.
 */
#include "Materials/MaterialInstanceDynamic.h"

#include "Engine/Texture.h"
#include "Materials/Material.h"
#include "UObject/Package.h"

namespace
{
// Bounds the walk over a source's parents in K2_CopyMaterialInstanceParameters.
constexpr int32 MaxParentDepth = 64;

// Builds an entry from an info and a value; its remaining fields keep their defaults.
template <typename ParameterType, typename ValueType>
ParameterType MakeParameter(const FMaterialParameterInfo& Info, const ValueType& Value)
{
	ParameterType Parameter;
	Parameter.ParameterInfo = Info;
	Parameter.ParameterValue = Value;
	return Parameter;
}
} // namespace

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter)
{
	return Create(ParentMaterial, InOuter, NAME_None);
}

UMaterialInstanceDynamic* UMaterialInstanceDynamic::Create(UMaterialInterface* ParentMaterial, UObject* InOuter, FName Name)
{
	// Without an outer the instance lives in the transient package.
	UObject* Outer = InOuter ? InOuter : GetTransientPackage();
	// A requested name is used as it stands only when it is free in Outer; a taken one becomes the
	// base for a generated unique name. This keeps NewObject from being given the name of an
	// object that already exists there. With no name given, the base is MaterialInstanceDynamic.
	const FName UniqueName = (Name.IsNone() || StaticFindObjectFast(nullptr, Outer, Name)) ? MakeUniqueObjectName(Outer, UMaterialInstanceDynamic::StaticClass(), Name.IsNone() ? FName(TEXT("MaterialInstanceDynamic")) : Name) : Name;
	UMaterialInstanceDynamic* Instance = NewObject<UMaterialInstanceDynamic>(Outer, UniqueName, RF_Transient);
	// A null ParentMaterial is accepted and leaves an instance without a parent. If the parent is
	// refused, the new object is marked as garbage and the caller gets null.
	if (Instance && !Instance->SetParentInternal(ParentMaterial))
	{
		Instance->MarkAsGarbage();
		return nullptr;
	}
	return Instance;
}

void UMaterialInstanceDynamic::SetScalarParameterValue(FName ParameterName, float Value)
{
	SetScalarParameterValueInternal(FMaterialParameterInfo(ParameterName), Value);
}

void UMaterialInstanceDynamic::SetScalarParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo, float Value)
{
	SetScalarParameterValueInternal(ParameterInfo, Value);
}

void UMaterialInstanceDynamic::SetVectorParameterValue(FName ParameterName, const FLinearColor& Value)
{
	SetVectorParameterValueInternal(FMaterialParameterInfo(ParameterName), Value);
}

void UMaterialInstanceDynamic::SetVectorParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo, const FLinearColor& Value)
{
	SetVectorParameterValueInternal(ParameterInfo, Value);
}

void UMaterialInstanceDynamic::SetTextureParameterValue(FName ParameterName, UTexture* Value)
{
	SetTextureParameterValueInternal(FMaterialParameterInfo(ParameterName), Value);
}

void UMaterialInstanceDynamic::SetTextureParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo, UTexture* Value)
{
	SetTextureParameterValueInternal(ParameterInfo, Value);
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValue(FName ParameterName) const
{
	return K2_GetScalarParameterValueByInfo(FMaterialParameterInfo(ParameterName));
}

float UMaterialInstanceDynamic::K2_GetScalarParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo) const
{
	float Value = 0.0f;
	// The result is ignored on purpose of the signature: a parameter that is not found leaves the
	// 0 set above, which a caller cannot tell from a real 0.
	GetScalarParameterValue(ParameterInfo, Value, false);
	return Value;
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValue(FName ParameterName) const
{
	return K2_GetVectorParameterValueByInfo(FMaterialParameterInfo(ParameterName));
}

FLinearColor UMaterialInstanceDynamic::K2_GetVectorParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo) const
{
	// Opaque black is the answer for a parameter that is not found.
	FLinearColor Value(0.0f, 0.0f, 0.0f, 1.0f);
	GetVectorParameterValue(ParameterInfo, Value, false);
	return Value;
}

UTexture* UMaterialInstanceDynamic::K2_GetTextureParameterValue(FName ParameterName) const
{
	return K2_GetTextureParameterValueByInfo(FMaterialParameterInfo(ParameterName));
}

UTexture* UMaterialInstanceDynamic::K2_GetTextureParameterValueByInfo(const FMaterialParameterInfo& ParameterInfo) const
{
	UTexture* Value = nullptr;
	// Null may mean that the parameter was not found or that its value is a null texture.
	GetTextureParameterValue(ParameterInfo, Value, false);
	return Value;
}

void UMaterialInstanceDynamic::ClearParameterValues()
{
	ClearParameterValuesInternal();
}

void UMaterialInstanceDynamic::CopyParameterOverrides(UMaterialInstance* MaterialInstance)
{
	// Copying from itself must stop here, or the clear below would empty the very lists about to
	// be copied.
	if (MaterialInstance == this)
	{
		return;
	}
	// A null source therefore just clears the values. Only the source's own lists are copied;
	// values it inherits from its parents are left behind, and this instance's parent does not
	// change.
	ClearParameterValuesInternal();
	if (MaterialInstance)
	{
		ScalarParameterValues = MaterialInstance->ScalarParameterValues;
		VectorParameterValues = MaterialInstance->VectorParameterValues;
		TextureParameterValues = MaterialInstance->TextureParameterValues;
	}
}

// Replaces this instance's values with those Source shows. The parameters are those declared by
// this instance's base material, and Source answers for each through its own chain, so inherited
// values and defaults become overrides here.
void UMaterialInstanceDynamic::K2_CopyMaterialInstanceParameters(UMaterialInterface* Source, bool bQuickParametersOnly)
{
	if (!Source || Source == this)
	{
		return;
	}
	// Read everything first: Source may be this instance's own parent chain, which clearing must not disturb.
	TArray<FScalarParameterValue> Scalars;
	TArray<FVectorParameterValue> Vectors;
	TArray<FTextureParameterValue> Textures;
	TArray<FMaterialParameterInfo> Infos;
	TArray<FGuid> Ids;
	// The same two arrays serve the three kinds, because each GetAll call resets them before
	// filling them.
	GetAllScalarParameterInfo(Infos, Ids);
	for (const FMaterialParameterInfo& Info : Infos)
	{
		float Value = 0.0f;
		// A declared parameter that Source does not know is skipped and gets no override.
		if (Source->GetScalarParameterValue(Info, Value, false))
		{
			Scalars.Add(MakeParameter<FScalarParameterValue>(Info, Value));
		}
	}
	GetAllVectorParameterInfo(Infos, Ids);
	for (const FMaterialParameterInfo& Info : Infos)
	{
		FLinearColor Value;
		if (Source->GetVectorParameterValue(Info, Value, false))
		{
			Vectors.Add(MakeParameter<FVectorParameterValue>(Info, Value));
		}
	}
	if (!bQuickParametersOnly)
	{
		GetAllTextureParameterInfo(Infos, Ids);
		for (const FMaterialParameterInfo& Info : Infos)
		{
			UTexture* Value = nullptr;
			if (Source->GetTextureParameterValue(Info, Value, false))
			{
				Textures.Add(MakeParameter<FTextureParameterValue>(Info, Value));
			}
		}
	}
	// Values Source's own chain sets for parameters the base does not declare are carried over too, so nothing it shows is lost.
	const UMaterialInstance* Instance = Cast<UMaterialInstance>(Source);
	// Walks from Source upwards, so the nearest value wins: if Source sets 3 and its parent sets 8
	// for the same undeclared parameter, 3 is added first and the 8 is then found to be present
	// already.
	for (int32 Depth = 0; Instance && Depth < MaxParentDepth; ++Depth, Instance = Cast<UMaterialInstance>(Instance->Parent.Get()))
	{
		const auto AddMissing = [](auto& Into, const auto& From)
		{
			for (const auto& Entry : From)
			{
				if (!Into.ContainsByPredicate([&Entry](const auto& Existing)
											  { return FHashedMaterialParameterInfo(Existing.ParameterInfo).Matches(Entry.ParameterInfo); }))
				{
					Into.Add(Entry);
				}
			}
		};
		AddMissing(Scalars, Instance->ScalarParameterValues);
		AddMissing(Vectors, Instance->VectorParameterValues);
		if (!bQuickParametersOnly)
		{
			AddMissing(Textures, Instance->TextureParameterValues);
		}
	}
	// The lists are replaced once reading is finished, so an override held here before survives
	// only if it was gathered again.
	ScalarParameterValues = MoveTemp(Scalars);
	VectorParameterValues = MoveTemp(Vectors);
	TextureParameterValues = MoveTemp(Textures);
}

// Merges instead of replacing: with A=1 and B=2 here and B=5 in Source, the result is A=1 and B=5.
// Values that Source inherits are not copied.
void UMaterialInstanceDynamic::CopyInterpParameters(UMaterialInstance* Source)
{
	// Besides saving work, the self check keeps the loops from writing to the arrays they are
	// reading.
	if (!Source || Source == this)
	{
		return;
	}
	for (const FScalarParameterValue& Entry : Source->ScalarParameterValues)
	{
		SetScalarParameterValueInternal(Entry.ParameterInfo, Entry.ParameterValue);
	}
	for (const FVectorParameterValue& Entry : Source->VectorParameterValues)
	{
		SetVectorParameterValueInternal(Entry.ParameterInfo, Entry.ParameterValue);
	}
	for (const FTextureParameterValue& Entry : Source->TextureParameterValues)
	{
		SetTextureParameterValueInternal(Entry.ParameterInfo, Entry.ParameterValue);
	}
}
