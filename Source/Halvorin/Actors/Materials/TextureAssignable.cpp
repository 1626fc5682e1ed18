/*
 * Keeps the materials of an object's mesh slots in step with one record per slot, held in a map by
 * mesh component and slot index. An edit stores its value in the record, writes it to the slot's
 * dynamic instance, then passes both on to slots that share the instance and to cut meshes
 * attached below the component. Other paths give a slot a new instance, taken from the catalog, a
 * source model, another slot or saved data. Records and instances must change together, since
 * saving takes its values from the records and sharing is decided by their ids.
 */
#include "Actors/Materials/TextureAssignable.h"

#include "Actors/Materials/MeshUVDensityLibrary.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/MeshComponent.h"
#include "Engine/StaticMesh.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Projects/ModelDownloadLibrary.h"
#include "glTFRuntimeAsset.h"

#include <cmath>

namespace
{
const TCHAR* const BaseColorFactorName = TEXT("baseColorFactor");
const TCHAR* const MetallicFactorName = TEXT("metallicFactor");
const TCHAR* const RoughnessFactorName = TEXT("roughnessFactor");
const TCHAR* const NormalTexScaleName = TEXT("normalTexScale");
const TCHAR* const EmissiveStrengthName = TEXT("emissiveStrength");
const TCHAR* const EmissiveFactorName = TEXT("emissiveFactor");
// Endings joined to a name from GetTextureSlotNames: "normal" with "Offset" gives "normalOffset".
const TCHAR* const ScaleSuffix = TEXT("Scale");
const TCHAR* const RotationSuffix = TEXT("Rotation");
const TCHAR* const OffsetSuffix = TEXT("Offset");
const TCHAR* const TextureSuffix = TEXT("Texture");

// X and Y travel in the red and green channels, where ReadMaterialDataFromInstance looks for them
// again. The other two channels hold 1, which is neutral for a scale.
FLinearColor ScaleVector(const FVector2D& Scale)
{
	return FLinearColor(float(Scale.X), float(Scale.Y), 1.0f, 1.0f);
}

FLinearColor OffsetVector(const FVector2D& Offset)
{
	return FLinearColor(float(Offset.X), float(Offset.Y), 0.0f, 0.0f);
}

// One number scales both X and Y, which is why reading it back takes the red channel alone.
FLinearColor NormalScaleVector(float Scale)
{
	return FLinearColor(Scale, Scale, 1.0f, 1.0f);
}

/** Texture rotation parameters hold radians, as glTF's texture transform stores them; the slot record keeps turns. */
float TurnsToRadians(float Turns)
{
	// A quarter turn gives 0.25 * 2 * pi, about 1.571.
	return Turns * 2.0f * UE_PI;
}

/** Into [0, 1): -0.25 is 0.75, 1.5 is 0.5. */
double WrapUnit(double Value)
{
	// fmod keeps the sign of its input: -0.25 stays -0.25 and needs the 1 added below, while 1.5
	// is already 0.5.
	double Wrapped = std::fmod(Value, 1.0);
	if (Wrapped < 0.0)
	{
		Wrapped += 1.0;
	}
	return Wrapped;
}

// Alpha is ignored. The squares are compared, so a channel counts as black below about 0.00316 in
// size, whether it is positive or negative.
bool IsNearBlack(const FLinearColor& Color)
{
	const float Threshold = 0.00001f;
	return Color.R * Color.R < Threshold && Color.G * Color.G < Threshold && Color.B * Color.B < Threshold;
}

/**
 * The highest slot index an operation accepts: the material-applied event carries slots as bytes, and a slot
 * index read from a damaged record must not make a component grow its material list without bound.
 */
const int32 MaxSlotIndex = 255;

bool IsUsableSlot(int32 MaterialIndex)
{
	return MaterialIndex >= 0 && MaterialIndex <= MaxSlotIndex;
}

// Clamped before the cast, because a bare cast would wrap: 256 would arrive as slot 0.
uint8 EventSlotIndex(int32 MaterialIndex)
{
	return uint8(FMath::Clamp(MaterialIndex, 0, MaxSlotIndex));
}

/** Material number 0 of a catalog material's sample GLB. */
UMaterialInterface* LoadCatalogMaterial(const FString& MaterialId)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(MaterialId, Asset) || !Asset)
	{
		return nullptr;
	}
	return Asset->LoadMaterial(0, FglTFRuntimeMaterialsConfig(), false);
}

/** Material MaterialIndex of the static mesh made from node NodeIndex of Asset. */
UMaterialInterface* LoadNodeMaterial(UglTFRuntimeAsset* Asset, int32 NodeIndex, int32 MaterialIndex)
{
	// Checked here so that callers can pass on whatever an asset lookup left them with.
	if (!Asset)
	{
		return nullptr;
	}
	FglTFRuntimeNode Node;
	// A node may carry just a transform; without a mesh it has no materials to offer.
	if (!Asset->GetNode(NodeIndex, Node) || Node.MeshIndex == INDEX_NONE)
	{
		return nullptr;
	}
	FglTFRuntimeStaticMeshConfig MeshConfig;
	MeshConfig.CacheMode = EglTFRuntimeCacheMode::Read;
	UStaticMesh* Mesh = Asset->LoadStaticMesh(Node.MeshIndex, MeshConfig);
	// An index of -1 is not turned into a default here: like any index out of range it gives null.
	if (!Mesh || MaterialIndex < 0 || MaterialIndex >= Mesh->GetStaticMaterials().Num())
	{
		return nullptr;
	}
	return Mesh->GetMaterial(MaterialIndex);
}

UMaterialInterface* LoadSourceModelMaterial(const FString& ModelId, int32 NodeIndex, int32 MaterialIndex)
{
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(ModelId, Asset))
	{
		return nullptr;
	}
	return LoadNodeMaterial(Asset, NodeIndex, MaterialIndex);
}

// The last argument restricts the lookup to overrides, so a parameter that merely has its default
// in the base material gives false. Material must not be null.
bool OverridesScalar(const UMaterialInterface* Material, const TCHAR* Name, float& OutValue)
{
	return Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(Name)), OutValue, true);
}

bool OverridesVector(const UMaterialInterface* Material, const TCHAR* Name, FLinearColor& OutValue)
{
	return Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(Name)), OutValue, true);
}
} // namespace

// Both broadcast methods walk this list, so a texture missing from it would get no scale, rotation
// or offset from them. The array is built on first use and handed out by reference.
const TArray<FString>& ITextureAssignable::GetTextureSlotNames()
{
	static const TArray<FString> Names = {TEXT("baseColor"), TEXT("normal"), TEXT("metallicRoughness"), TEXT("emissive"), TEXT("specular"), TEXT("occlusion")};
	return Names;
}

// A dynamic instance cannot be the parent of another, so when Source is one, the result is a new
// instance of its parent with the parameter overrides copied over. Any other material becomes the
// parent itself. Either way, later edits to the result leave Source as it was.
UMaterialInstanceDynamic* ITextureAssignable::MakeSlotInstance(UMaterialInterface* Source, UObject* Outer)
{
	if (!Source)
	{
		return nullptr;
	}
	if (UMaterialInstanceDynamic* SourceInstance = Cast<UMaterialInstanceDynamic>(Source))
	{
		UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(SourceInstance->GetParent(), Outer);
		if (Instance)
		{
			Instance->CopyParameterOverrides(SourceInstance);
		}
		return Instance;
	}
	return UMaterialInstanceDynamic::Create(Source, Outer);
}

// Looks without adding, unlike GetMaterialTextureData. The pointer must not be kept across calls
// that may add records, since a growing map moves its entries.
FMaterialTextureData* ITextureAssignable::FindMaterialTextureData(UMeshComponent* Component, int32 MaterialIndex)
{
	FMaterialTextureMap* Entry = GetMeshToMaterialIndexTextureMap().Find(Component);
	return Entry ? Entry->MaterialIndexToData.Find(MaterialIndex) : nullptr;
}

// Adds a default record when the slot has none. That record starts with a new MaterialInstanceID,
// so it belongs to no group. The reference is good until one of the two nested maps grows.
FMaterialTextureData& ITextureAssignable::GetMaterialTextureData(UMeshComponent* Component, int32 MaterialIndex)
{
	if (!Component)
	{
		// Callers hold on to the reference, so a missing component still gets a record, just one nobody keeps.
		static FMaterialTextureData Scratch;
		// Cleared on each call, so that values written through an earlier reference do not show up
		// in this one.
		Scratch = FMaterialTextureData();
		return Scratch;
	}
	return GetMeshToMaterialIndexTextureMap().FindOrAdd(Component).MaterialIndexToData.FindOrAdd(MaterialIndex);
}

TMap<FString, FMeshMaterialSaveData> ITextureAssignable::GetMeshMaterialSaveData()
{
	TMap<FString, FMeshMaterialSaveData> MeshData;
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : GetMeshToMaterialIndexTextureMap())
	{
		// Without a component there is no name to save the slots under.
		if (!Entry.Key || Entry.Value.MaterialIndexToData.Num() == 0)
		{
			continue;
		}
		TArray<int32> Indices;
		Entry.Value.MaterialIndexToData.GetKeys(Indices);
		// The order of a map depends on how it was filled; sorting gives the same list for the
		// same records.
		Indices.Sort();
		FMeshMaterialSaveData& Saved = MeshData.FindOrAdd(Entry.Key->GetName());
		for (int32 Index : Indices)
		{
			Saved.MaterialData.Add(FMaterialSaveData::FromTextureData(Index, Entry.Value.MaterialIndexToData[Index]));
		}
	}
	return MeshData;
}

// While the object has boolean cuts, a dynamic mesh attached to another mesh component is taken
// for a cut part, and its parent holds the slot records. A dynamic mesh without a mesh parent
// stands for itself, and so does any component when there are no cuts.
UMeshComponent* ITextureAssignable::ResolveSourceMeshComponent(UMeshComponent* Component) const
{
	if (!Component || !HasBooleanCuts() || !Component->IsA<UDynamicMeshComponent>())
	{
		return Component;
	}
	if (UMeshComponent* Parent = Cast<UMeshComponent>(Component->GetAttachParent()))
	{
		return Parent;
	}
	return Component;
}

// Carries a record over to an instance. Nothing is cleared here: where a flag is off, the instance
// keeps the factor it already has, such as one copied from its source. The instance may be null,
// which happens when a slot shows no dynamic one.
void ITextureAssignable::ApplyMaterialDataToInstance(UMaterialInstanceDynamic* Instance, const FMaterialTextureData& Data)
{
	if (!Instance)
	{
		return;
	}
	Instance->SetVectorParameterValue(BaseColorFactorName, Data.CurrentColor);
	BroadcastTextureVectorParameter(Instance, ScaleSuffix, ScaleVector(Data.CurrentScale));
	BroadcastTextureScalarParameter(Instance, RotationSuffix, TurnsToRadians(Data.CurrentRotation));
	BroadcastTextureVectorParameter(Instance, OffsetSuffix, OffsetVector(Data.CurrentOffset));
	if (Data.bHasMetallicFactor)
	{
		Instance->SetScalarParameterValue(MetallicFactorName, Data.CurrentMetallic);
	}
	if (Data.bHasRoughnessFactor)
	{
		Instance->SetScalarParameterValue(RoughnessFactorName, Data.CurrentRoughness);
	}
	Instance->SetVectorParameterValue(NormalTexScaleName, NormalScaleVector(Data.CurrentNormalTexScale));
	if (Data.bHasEmissiveStrength)
	{
		Instance->SetScalarParameterValue(EmissiveStrengthName, Data.CurrentEmissiveStrength);
	}
	if (Data.bHasEmissiveFactor)
	{
		Instance->SetVectorParameterValue(EmissiveFactorName, Data.CurrentEmissiveFactor);
	}
}

// The reverse of ApplyMaterialDataToInstance: fills a record from what a material shows. One
// record holds a single texture transform, so it is read from the base colour parameters and
// stands for the other textures too. Ids, name and the shared flag are not touched.
void ITextureAssignable::ReadMaterialDataFromInstance(UMaterialInterface* Material, FMaterialTextureData& OutData)
{
	if (!Material)
	{
		return;
	}
	// A parameter the material lacks keeps the record's value: reading it as zero would collapse the texture scale.
	FLinearColor Vector;
	float Scalar = 0.0f;
	if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(BaseColorFactorName)), Vector))
	{
		OutData.CurrentColor = Vector;
	}
	if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorScale"))), Vector))
	{
		OutData.CurrentScale = FVector2D(Vector.R, Vector.G);
	}
	if (Material->GetScalarParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorRotation"))), Scalar))
	{
		// Radians back to turns: 3 * pi / 2 gives 0.75, and -pi / 2 gives -0.25, which wraps to
		// 0.75 as well.
		OutData.CurrentRotation = float(WrapUnit(Scalar / (2.0 * UE_DOUBLE_PI)));
	}
	if (Material->GetVectorParameterValue(FHashedMaterialParameterInfo(FName(TEXT("baseColorOffset"))), Vector))
	{
		// Whole steps do not change how a repeating texture looks, so the fraction is enough: 2.25
		// becomes 0.25.
		OutData.CurrentOffset = FVector2D(WrapUnit(Vector.R), WrapUnit(Vector.G));
	}

	// Unlike the reads above, this one asks for an override. The flag thus says whether the
	// material really sets the factor, and a later ApplyMaterialDataToInstance does not force a
	// value on a material that never had one.
	OutData.bHasMetallicFactor = OverridesScalar(Material, MetallicFactorName, Scalar);
	OutData.CurrentMetallic = OutData.bHasMetallicFactor ? Scalar : 0.0f;
	OutData.bHasRoughnessFactor = OverridesScalar(Material, RoughnessFactorName, Scalar);
	OutData.CurrentRoughness = OutData.bHasRoughnessFactor ? Scalar : 0.0f;
	OutData.CurrentNormalTexScale = OverridesVector(Material, NormalTexScaleName, Vector) ? Vector.R : 0.0f;
	if (OverridesScalar(Material, EmissiveStrengthName, Scalar))
	{
		OutData.CurrentEmissiveStrength = Scalar;
		OutData.bHasEmissiveStrength = true;
	}
	if (OverridesVector(Material, EmissiveFactorName, Vector))
	{
		OutData.CurrentEmissiveFactor = Vector;
		OutData.bHasEmissiveFactor = true;
	}
}

void ITextureAssignable::BroadcastTextureScalarParameter(UMaterialInstanceDynamic* Instance, const FString& Suffix, float Value)
{
	if (!Instance)
	{
		return;
	}
	for (const FString& Slot : GetTextureSlotNames())
	{
		Instance->SetScalarParameterValue(FName(*(Slot + Suffix)), Value);
	}
}

// The vector goes just to textures for which the instance has an override. The lookup's result is
// not used; what counts is whether it succeeds.
void ITextureAssignable::BroadcastTextureVectorParameter(UMaterialInstanceDynamic* Instance, const FString& Suffix, const FLinearColor& Value)
{
	if (!Instance)
	{
		return;
	}
	for (const FString& Slot : GetTextureSlotNames())
	{
		UTexture* Texture = nullptr;
		if (Instance->GetTextureParameterValue(FHashedMaterialParameterInfo(FName(*(Slot + TextureSuffix))), Texture, true))
		{
			Instance->SetVectorParameterValue(FName(*(Slot + Suffix)), Value);
		}
	}
}

// Spreads one slot's record and instance to the slots with the same MaterialInstanceID, and ends
// the sharing when there is no other. Call it after the changed slot's record and material are up
// to date, because that slot is the source for the rest.
void ITextureAssignable::SyncSharedMaterials(UMeshComponent* Component, int32 MaterialIndex)
{
	FMaterialTextureData* Found = Component ? FindMaterialTextureData(Component, MaterialIndex) : nullptr;
	if (!Found || !Found->bIsShared || !Found->MaterialInstanceID.IsValid())
	{
		return;
	}
	// A copy: overwriting the other records must not read from a record that moves under it.
	const FMaterialTextureData Source = *Found;
	// Null when the slot shows something other than a dynamic instance; the records are then still
	// made equal, but no material is replaced.
	UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Component->GetMaterial(MaterialIndex));
	int32 Matches = 0;
	for (TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : GetMeshToMaterialIndexTextureMap())
	{
		UMeshComponent* Other = Entry.Key;
		if (!Other)
		{
			// Records of a destroyed component are no members: they must not keep a lone slot shared.
			continue;
		}
		for (TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
		{
			if (Slot.Value.MaterialInstanceID != Source.MaterialInstanceID)
			{
				continue;
			}
			// The source slot counts itself, so a lone slot ends with 1 and a pair with 2.
			++Matches;
			if (Other == Component && Slot.Key == MaterialIndex)
			{
				continue;
			}
			// The whole record is copied, bIsShared included, so a slot with the same id joins the
			// group even if its own flag was off.
			Slot.Value = Source;
			if (Instance && Other->GetMaterial(Slot.Key) != Instance)
			{
				Other->SetMaterial(Slot.Key, Instance);
				// The member's own cut parts follow it, not only those of the slot that changed.
				SyncCutMeshMaterial(Other, Slot.Key);
			}
		}
	}
	if (Matches < 2)
	{
		// The id stays and just the flag is cleared, which makes later calls for this slot return
		// at the top.
		if (FMaterialTextureData* Own = FindMaterialTextureData(Component, MaterialIndex))
		{
			Own->bIsShared = false;
		}
	}
}

// A cut mesh uses the slot numbers of its source mesh, so the material goes across at the same
// index. It is the same object, not a copy, so later parameter edits show on both. Direct children
// are visited, not their children.
void ITextureAssignable::SyncCutMeshMaterial(UMeshComponent* Component, int32 MaterialIndex)
{
	if (!Component || !HasBooleanCuts())
	{
		return;
	}
	TArray<USceneComponent*> Children;
	Component->GetChildrenComponents(false, Children);
	UMaterialInterface* Material = Component->GetMaterial(MaterialIndex);
	for (USceneComponent* Child : Children)
	{
		if (UDynamicMeshComponent* Cut = Cast<UDynamicMeshComponent>(Child))
		{
			Cut->SetMaterial(MaterialIndex, Material);
		}
	}
}

// The common path of the single-value edits. Write must change both the record and the instance,
// because the two syncs copy records and hand on materials but set no parameters themselves. It
// may get a null instance, in which case the record alone changes.
void ITextureAssignable::UpdateSlot(UMeshComponent* Component, int32 MaterialIndex, TFunctionRef<void(FMaterialTextureData&, UMaterialInstanceDynamic*)> Write)
{
	// Called before any write, while the records and materials still hold the old values.
	RecordUndoSnapshot();
	Component = ResolveSourceMeshComponent(Component);
	if (!Component || !IsUsableSlot(MaterialIndex))
	{
		return;
	}
	FMaterialTextureData& Data = GetMaterialTextureData(Component, MaterialIndex);
	Write(Data, Cast<UMaterialInstanceDynamic>(Component->GetMaterial(MaterialIndex)));
	// Shared slots come first. That call deals with the cut parts of the other members, which
	// leaves those of this slot for the next line.
	SyncSharedMaterials(Component, MaterialIndex);
	SyncCutMeshMaterial(Component, MaterialIndex);
}

// Slots that already show this instance change with the write itself; the sync that follows brings
// their records level.
void ITextureAssignable::UpdateBaseColorFactor(UMeshComponent* Component, int32 MaterialIndex, FLinearColor Value)
{
	UpdateSlot(Component, MaterialIndex, [&Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentColor = Value;
			if (Instance)
			{
				Instance->SetVectorParameterValue(BaseColorFactorName, Value);
			}
		});
}

// Storing a value also turns its flag on, since ApplyMaterialDataToInstance would otherwise leave
// it out when the record is next applied.
void ITextureAssignable::UpdateMetallicFactor(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentMetallic = Value;
			Data.bHasMetallicFactor = true;
			if (Instance)
			{
				Instance->SetScalarParameterValue(MetallicFactorName, Value);
			}
		});
}

void ITextureAssignable::UpdateRoughnessFactor(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentRoughness = Value;
			Data.bHasRoughnessFactor = true;
			if (Instance)
			{
				Instance->SetScalarParameterValue(RoughnessFactorName, Value);
			}
		});
}

// There is no flag to set: the normal scale is among the values ApplyMaterialDataToInstance writes
// regardless.
void ITextureAssignable::UpdateNormalTexScale(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentNormalTexScale = Value;
			if (Instance)
			{
				Instance->SetVectorParameterValue(NormalTexScaleName, NormalScaleVector(Value));
			}
		});
}

// Strength and factor have separate flags, so this edit leaves bHasEmissiveFactor alone;
// EnableEmissive turns on both.
void ITextureAssignable::UpdateEmissiveStrength(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentEmissiveStrength = Value;
			Data.bHasEmissiveStrength = true;
			if (Instance)
			{
				Instance->SetScalarParameterValue(EmissiveStrengthName, Value);
			}
		});
}

void ITextureAssignable::UpdateEmissiveFactor(UMeshComponent* Component, int32 MaterialIndex, FLinearColor Value)
{
	UpdateSlot(Component, MaterialIndex, [&Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentEmissiveFactor = Value;
			Data.bHasEmissiveFactor = true;
			if (Instance)
			{
				Instance->SetVectorParameterValue(EmissiveFactorName, Value);
			}
		});
}

// Instance needs no null check in the texture transform edits, because the broadcast methods
// return on null.
void ITextureAssignable::UpdateScale(UMeshComponent* Component, int32 MaterialIndex, FVector2D Value)
{
	UpdateSlot(Component, MaterialIndex, [&Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentScale = Value;
			BroadcastTextureVectorParameter(Instance, ScaleSuffix, ScaleVector(Value));
		});
}

// The parameter carries both axes, so the record is changed first and then sent whole: with (2, 3)
// stored, a value of 4 writes (4, 3).
void ITextureAssignable::UpdateScaleX(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentScale.X = Value;
			BroadcastTextureVectorParameter(Instance, ScaleSuffix, ScaleVector(Data.CurrentScale));
		});
}

void ITextureAssignable::UpdateScaleY(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentScale.Y = Value;
			BroadcastTextureVectorParameter(Instance, ScaleSuffix, ScaleVector(Data.CurrentScale));
		});
}

// Value is in turns and is stored unwrapped: 1.25 stays 1.25 in the record and reaches the
// material as about 7.854 radians.
void ITextureAssignable::UpdateRotation(UMeshComponent* Component, int32 MaterialIndex, float Value)
{
	UpdateSlot(Component, MaterialIndex, [Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentRotation = Value;
			BroadcastTextureScalarParameter(Instance, RotationSuffix, TurnsToRadians(Value));
		});
}

// Stored as given; offsets are brought into [0, 1) when they are read from a material, not when
// they are set.
void ITextureAssignable::UpdateOffset(UMeshComponent* Component, int32 MaterialIndex, FVector2D Value)
{
	UpdateSlot(Component, MaterialIndex, [&Value](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.CurrentOffset = Value;
			BroadcastTextureVectorParameter(Instance, OffsetSuffix, OffsetVector(Value));
		});
}

// Puts the stored value to use without choosing a new one. A fresh record brings its default of 1,
// while one filled from a material without the override brings 0.
void ITextureAssignable::EnableMetallic(UMeshComponent* Component, int32 MaterialIndex)
{
	UpdateSlot(Component, MaterialIndex, [](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.bHasMetallicFactor = true;
			if (Instance)
			{
				Instance->SetScalarParameterValue(MetallicFactorName, Data.CurrentMetallic);
			}
		});
}

// As with EnableMetallic, the value comes from the record, so a roughness stored earlier takes
// effect again.
void ITextureAssignable::EnableRoughness(UMeshComponent* Component, int32 MaterialIndex)
{
	UpdateSlot(Component, MaterialIndex, [](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.bHasRoughnessFactor = true;
			if (Instance)
			{
				Instance->SetScalarParameterValue(RoughnessFactorName, Data.CurrentRoughness);
			}
		});
}

// Switching on must give a visible glow, so a strength of 0 or less becomes 1 and a near-black
// factor becomes white. Other values are kept: strength 3 with a red factor stays as it is.
void ITextureAssignable::EnableEmissive(UMeshComponent* Component, int32 MaterialIndex)
{
	UpdateSlot(Component, MaterialIndex, [](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.bHasEmissiveStrength = true;
			Data.bHasEmissiveFactor = true;
			if (Data.CurrentEmissiveStrength <= 0.0f)
			{
				Data.CurrentEmissiveStrength = 1.0f;
			}
			if (IsNearBlack(Data.CurrentEmissiveFactor))
			{
				Data.CurrentEmissiveFactor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
			}
			if (Instance)
			{
				Instance->SetScalarParameterValue(EmissiveStrengthName, Data.CurrentEmissiveStrength);
				Instance->SetVectorParameterValue(EmissiveFactorName, Data.CurrentEmissiveFactor);
			}
		});
}

// The record keeps its strength and factor, so EnableEmissive can bring the old glow back. The 0
// is written to the instance directly, because with the flag off ApplyMaterialDataToInstance would
// skip the strength.
void ITextureAssignable::DisableEmissive(UMeshComponent* Component, int32 MaterialIndex)
{
	UpdateSlot(Component, MaterialIndex, [](FMaterialTextureData& Data, UMaterialInstanceDynamic* Instance)
		{
			Data.bHasEmissiveStrength = false;
			Data.bHasEmissiveFactor = false;
			if (Instance)
			{
				Instance->SetScalarParameterValue(EmissiveStrengthName, 0.0f);
			}
		});
}

// Puts a new, unshared instance on one slot. The first origin that Data names decides the source:
// catalog id, then source model, then the slot of this object with Data's MaterialInstanceID. If
// that one fails, the next is not tried, and slot and record stay as they were. With
// bReadFromMaterial the record takes the material's values; otherwise Data's values are written to
// the material.
void ITextureAssignable::SetMaterialForSlot(UMeshComponent* Component, int32 MaterialIndex, FMaterialTextureData Data, bool bReadFromMaterial)
{
	RecordUndoSnapshot();
	Component = ResolveSourceMeshComponent(Component);
	if (!Component || !IsUsableSlot(MaterialIndex))
	{
		return;
	}

	UMaterialInterface* Source = nullptr;
	UMeshComponent* CopiedFromComponent = nullptr;
	int32 CopiedFromIndex = INDEX_NONE;
	if (!Data.MaterialId.IsEmpty())
	{
		Source = LoadCatalogMaterial(Data.MaterialId);
	}
	else if (!Data.SourceModelId.IsEmpty())
	{
		// On slot 2, an index of -1 asks for material 2 of the source node.
		const int32 SourceIndex = Data.SourceMaterialIndex >= 0 ? Data.SourceMaterialIndex : MaterialIndex;
		Source = LoadSourceModelMaterial(Data.SourceModelId, Data.SourceNodeIndex, SourceIndex);
	}
	else if (Data.MaterialInstanceID.IsValid())
	{
		// The first slot with this id that shows a material wins. Its place is remembered, because
		// its UV density is needed further down.
		for (TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : GetMeshToMaterialIndexTextureMap())
		{
			UMeshComponent* Candidate = Entry.Key;
			if (!Candidate)
			{
				continue;
			}
			for (const TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
			{
				if (Slot.Value.MaterialInstanceID == Data.MaterialInstanceID && Candidate->GetMaterial(Slot.Key))
				{
					Source = Candidate->GetMaterial(Slot.Key);
					CopiedFromComponent = Candidate;
					CopiedFromIndex = Slot.Key;
					break;
				}
			}
			if (Source)
			{
				break;
			}
		}
	}

	// Source may be the instance another slot is showing; working on a copy keeps edits of one
	// slot from appearing on the other.
	UMaterialInstanceDynamic* Instance = MakeSlotInstance(Source, Component);
	if (!Instance)
	{
		return;
	}
	Component->SetMaterial(MaterialIndex, Instance);

	// Data may still carry the id of the slot it was copied from. Kept, that id would make
	// SyncSharedMaterials treat both slots as one group.
	Data.bIsShared = false;
	Data.MaterialInstanceID = FGuid::NewGuid();
	if (bReadFromMaterial)
	{
		ReadMaterialDataFromInstance(Instance, Data);
		FVector2D PhysicalScale;
		// Succeeds when the catalog record has a tile size and the slot's density can be measured;
		// otherwise the scale read from the material stands.
		if (UMeshUVDensityLibrary::ComputePhysicalScaleForMaterial(Data.MaterialId, Component, MaterialIndex, PhysicalScale))
		{
			Data.CurrentScale = PhysicalScale;
			BroadcastTextureVectorParameter(Instance, ScaleSuffix, ScaleVector(PhysicalScale));
		}
	}
	else
	{
		if (CopiedFromComponent)
		{
			// Keep the texture's size on the surface when the two slots lay out their UVs differently.
			const float SourceDensity = UMeshUVDensityLibrary::CalculateUvDensityPerMeter(ResolveSourceMeshComponent(CopiedFromComponent), CopiedFromIndex);
			const float TargetDensity = UMeshUVDensityLibrary::CalculateUvDensityPerMeter(Component, MaterialIndex);
			if (SourceDensity > 0.0f && TargetDensity > 0.0f)
			{
				// A scale of 3 taken from a slot with 2 UV units per metre to one with 4 becomes 3
				// * 2 / 4 = 1.5: both show 6 repeats per metre.
				Data.CurrentScale *= double(SourceDensity) / double(TargetDensity);
			}
		}
		ApplyMaterialDataToInstance(Instance, Data);
	}
	// Stored once the scale is settled, so that the record and the instance agree.
	GetMaterialTextureData(Component, MaterialIndex) = Data;
	OnMaterialApplied.Broadcast(Component, EventSlotIndex(MaterialIndex));
	SyncCutMeshMaterial(Component, MaterialIndex);
}

// Replaces a material wherever this object's records show it in use: the matching slots are listed
// first and then switched. With bShared they get one instance and one id, otherwise an instance
// and an id apiece. Data is a copy that doubles as the working record and is written to each
// switched slot.
void ITextureAssignable::ApplyMaterialToMatchingSlots(UMeshComponent* Component, int32 MaterialIndex, FMaterialTextureData Data, bool bReadFromMaterial, bool bShared)
{
	if (!Component)
	{
		return;
	}
	RecordUndoSnapshot();
	if (!IsUsableSlot(MaterialIndex))
	{
		return;
	}
	// A slot without a record gets one here, with a new id, so that the search through the records
	// below finds this slot too.
	const FMaterialTextureData OldRecord = GetMaterialTextureData(Component, MaterialIndex);
	UMaterialInterface* const OldMaterial = Component->GetMaterial(MaterialIndex);
	const FString KeptMaterialId = Data.MaterialId;
	const FString KeptSourceModelId = Data.SourceModelId;
	const int32 KeptSourceNodeIndex = Data.SourceNodeIndex;
	const int32 KeptSourceMaterialIndex = Data.SourceMaterialIndex;

	UMaterialInterface* Source = nullptr;
	if (!Data.MaterialId.IsEmpty())
	{
		Source = LoadCatalogMaterial(Data.MaterialId);
	}
	else if (!Data.SourceModelId.IsEmpty())
	{
		Source = LoadSourceModelMaterial(Data.SourceModelId, Data.SourceNodeIndex, Data.SourceMaterialIndex);
	}
	else if (Data.MaterialInstanceID.IsValid())
	{
		for (TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : GetMeshToMaterialIndexTextureMap())
		{
			for (const TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
			{
				// The loops run on to the end, so the test on Source is what keeps the first
				// material found.
				if (!Source && Entry.Key && Slot.Value.MaterialInstanceID == Data.MaterialInstanceID)
				{
					Source = Entry.Key->GetMaterial(Slot.Key);
				}
			}
		}
	}
	if (!Source)
	{
		// A material that cannot be loaded falls back to what the slot shows.
		Source = OldMaterial;
	}
	if (!Source)
	{
		return;
	}

	// An equal id is enough for a match. Failing that, the first origin the old record has
	// decides: its catalog id, else its source model with node and index, else the material shown.
	// So when the old record has a catalog id, materials are not compared at all.
	const auto Matches = [&](UMeshComponent* Candidate, int32 CandidateIndex, const FMaterialTextureData& Record)
	{
		if (OldRecord.MaterialInstanceID.IsValid())
		{
			if (Record.MaterialInstanceID == OldRecord.MaterialInstanceID)
			{
				return true;
			}
		}
		if (!OldRecord.MaterialId.IsEmpty())
		{
			return Record.MaterialId.Equals(OldRecord.MaterialId, ESearchCase::IgnoreCase);
		}
		if (!OldRecord.SourceModelId.IsEmpty())
		{
			return Record.SourceModelId.Equals(OldRecord.SourceModelId, ESearchCase::IgnoreCase) && Record.SourceNodeIndex == OldRecord.SourceNodeIndex && Record.SourceMaterialIndex == OldRecord.SourceMaterialIndex;
		}
		return OldMaterial && Candidate->GetMaterial(CandidateIndex) == OldMaterial;
	};
	// Decided before anything changes, so that slots already switched do not take part again.
	TArray<TPair<UMeshComponent*, int32>> Matching;
	for (TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : GetMeshToMaterialIndexTextureMap())
	{
		if (!Entry.Key)
		{
			continue;
		}
		for (const TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
		{
			if (Matches(Entry.Key, Slot.Key, Slot.Value))
			{
				Matching.Emplace(Entry.Key.Get(), Slot.Key);
			}
		}
	}

	FVector2D PhysicalSize;
	// Looked up once, since the tile size depends on the material alone; the density differs from
	// slot to slot and is measured in ReadDefaults.
	const bool bKnownSize = bReadFromMaterial && UMeshUVDensityLibrary::GetMaterialPhysicalSizeCm(Data.MaterialId, PhysicalSize);
	// Takes the material's own values into Data (keeping the ids it came with) and fits the scale to one slot.
	const auto ReadDefaults = [&](UMaterialInstanceDynamic* Instance, UMeshComponent* FitComponent, int32 FitIndex, const FGuid& Id)
	{
		ReadMaterialDataFromInstance(Instance, Data);
		Data.MaterialId = KeptMaterialId;
		Data.SourceModelId = KeptSourceModelId;
		Data.SourceNodeIndex = KeptSourceNodeIndex;
		Data.SourceMaterialIndex = KeptSourceMaterialIndex;
		Data.bIsShared = bShared;
		Data.MaterialInstanceID = Id;
		FVector2D Scale;
		if (bKnownSize && UMeshUVDensityLibrary::ComputePhysicalScale(PhysicalSize, FitComponent, FitIndex, Scale))
		{
			Data.CurrentScale = Scale;
			BroadcastTextureVectorParameter(Instance, ScaleSuffix, ScaleVector(Scale));
		}
	};

	Data.bIsShared = bShared;
	UMaterialInstanceDynamic* SharedInstance = nullptr;
	// The shared instance is filled once, with its scale fitted to the given slot. Matching slots
	// with another UV density get that same scale, as one instance holds one value.
	if (bShared)
	{
		const FGuid SharedId = FGuid::NewGuid();
		Data.MaterialInstanceID = SharedId;
		SharedInstance = MakeSlotInstance(Source, Component);
		if (SharedInstance)
		{
			if (bReadFromMaterial)
			{
				ReadDefaults(SharedInstance, ResolveSourceMeshComponent(Component), MaterialIndex, SharedId);
			}
			else
			{
				ApplyMaterialDataToInstance(SharedInstance, Data);
			}
		}
	}

	for (const TPair<UMeshComponent*, int32>& Slot : Matching)
	{
		UMaterialInstanceDynamic* Instance = SharedInstance;
		if (!bShared)
		{
			// Data is reused from slot to slot, so the id has to be renewed each time; otherwise
			// independent slots would look like one group.
			const FGuid OwnId = FGuid::NewGuid();
			Data.bIsShared = false;
			Data.MaterialInstanceID = OwnId;
			Instance = MakeSlotInstance(Source, Slot.Key);
			if (Instance)
			{
				if (bReadFromMaterial)
				{
					ReadDefaults(Instance, Slot.Key, Slot.Value, OwnId);
				}
				else
				{
					ApplyMaterialDataToInstance(Instance, Data);
				}
			}
		}
		if (!Instance)
		{
			continue;
		}
		// The material must be set before SyncCutMeshMaterial, which reads what the slot shows at
		// that moment.
		Slot.Key->SetMaterial(Slot.Value, Instance);
		GetMaterialTextureData(Slot.Key, Slot.Value) = Data;
		SyncCutMeshMaterial(Slot.Key, Slot.Value);
	}

	// Covers a given slot that was not among the matches, as when its record has no valid id and
	// no origin and the slot showed nothing.
	if (bShared && SharedInstance && Component->GetMaterial(MaterialIndex) != SharedInstance)
	{
		Component->SetMaterial(MaterialIndex, SharedInstance);
		GetMaterialTextureData(Component, MaterialIndex) = Data;
		SyncCutMeshMaterial(Component, MaterialIndex);
	}
	OnMaterialApplied.Broadcast(Component, EventSlotIndex(MaterialIndex));
}

// Stores a whole record and writes its values to the instance the slot already has. Nothing is
// loaded, even if Data names another material, so the caller must know that the slot shows the
// right one.
void ITextureAssignable::ApplyMaterialTextureData(UMeshComponent* Component, int32 MaterialIndex, const FMaterialTextureData& Data, bool bSyncShared)
{
	RecordUndoSnapshot();
	Component = ResolveSourceMeshComponent(Component);
	if (!Component || !IsUsableSlot(MaterialIndex))
	{
		return;
	}
	GetMaterialTextureData(Component, MaterialIndex) = Data;
	ApplyMaterialDataToInstance(Cast<UMaterialInstanceDynamic>(Component->GetMaterial(MaterialIndex)), Data);
	// RestoreMaterialFromSaveData passes false: during loading the rest of a group may not be
	// restored yet, and SyncSharedMaterials would find a lone slot and clear its flag.
	if (bSyncShared)
	{
		SyncSharedMaterials(Component, MaterialIndex);
	}
	SyncCutMeshMaterial(Component, MaterialIndex);
}

// Brings one slot back to its saved state. If it already shows the right material, the values are
// enough; otherwise an instance is taken from SharedInstances or made anew. Pass the same map for
// the slots of one object, so that a slot loaded later can take the instance its group already
// has. Without the map, a slot that needs a new material gets its own instance.
void ITextureAssignable::RestoreMaterialFromSaveData(UMeshComponent* Component, int32 MaterialIndex, const FMaterialSaveData& SaveData, UglTFRuntimeAsset* DefaultAsset, const FString& DefaultModelId, int32 DefaultNodeIndex, TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>>* SharedInstances)
{
	Component = ResolveSourceMeshComponent(Component);
	if (!Component || !IsUsableSlot(MaterialIndex))
	{
		return;
	}
	FMaterialTextureData& Current = GetMaterialTextureData(Component, MaterialIndex);
	// A slot that shows no instance yet has nowhere to take the values, whatever its record names.
	const bool bSameMaterial = Current.MaterialId == SaveData.MaterialId && Current.SourceModelId == SaveData.SourceModelId
		&& Current.SourceNodeIndex == SaveData.SourceNodeIndex && Current.SourceMaterialIndex == SaveData.SourceMaterialIndex
		&& Cast<UMaterialInstanceDynamic>(Component->GetMaterial(MaterialIndex)) != nullptr;
	// Begun from the current record, so that the name, which the saved form lacks, survives.
	FMaterialTextureData Restored = Current;
	SaveData.ApplyTo(Restored);
	if (bSameMaterial)
	{
		// Later slots of the same shared group take this instance rather than making one of their own.
		if (SharedInstances && Restored.bIsShared && Restored.MaterialInstanceID.IsValid() && !SharedInstances->Contains(Restored.MaterialInstanceID))
		{
			SharedInstances->Add(Restored.MaterialInstanceID, Cast<UMaterialInstanceDynamic>(Component->GetMaterial(MaterialIndex)));
		}
		ApplyMaterialTextureData(Component, MaterialIndex, Restored, false);
		return;
	}
	// Stored before the material is loaded: if loading fails, the record still holds the saved
	// values, and the next save writes them again.
	Current = Restored;

	const bool bSharedEntry = SharedInstances && Restored.bIsShared && Restored.MaterialInstanceID.IsValid();
	UMaterialInstanceDynamic* Instance = nullptr;
	if (bSharedEntry)
	{
		if (const TObjectPtr<UMaterialInstanceDynamic>* Known = SharedInstances->Find(Restored.MaterialInstanceID))
		{
			Instance = *Known;
		}
	}
	if (!Instance)
	{
		UMaterialInterface* Source = nullptr;
		if (Restored.MaterialId.IsEmpty())
		{
			// An empty SourceModelId stands for the default model, whose asset the caller has
			// passed in; a different id needs a lookup of its own.
			const FString ModelId = Restored.SourceModelId.IsEmpty() ? DefaultModelId : Restored.SourceModelId;
			UglTFRuntimeAsset* Asset = DefaultAsset;
			if (ModelId != DefaultModelId)
			{
				Asset = nullptr;
				UModelDownloadLibrary::GetGLTFAssetForModelId(ModelId, Asset);
			}
			// The -1 values are replaced for this load alone and stay in the record. With both at
			// -1, slot 2 loads material 2 of the default node.
			const int32 NodeIndex = Restored.SourceNodeIndex == -1 ? DefaultNodeIndex : Restored.SourceNodeIndex;
			const int32 SourceIndex = Restored.SourceMaterialIndex == -1 ? MaterialIndex : Restored.SourceMaterialIndex;
			Source = LoadNodeMaterial(Asset, NodeIndex, SourceIndex);
		}
		else
		{
			Source = LoadCatalogMaterial(Restored.MaterialId);
		}
		Instance = MakeSlotInstance(Source, Component);
		if (Instance && bSharedEntry)
		{
			SharedInstances->Add(Restored.MaterialInstanceID, Instance);
		}
	}
	if (!Instance)
	{
		return;
	}
	Component->SetMaterial(MaterialIndex, Instance);
	// Also done for an instance taken from the map, so if the saved records of a group differ, the
	// member restored last sets the values.
	ApplyMaterialDataToInstance(Instance, Restored);
	SyncCutMeshMaterial(Component, MaterialIndex);
}

// Pairs the two lists by position and stops at the end of the shorter one. A target's old records
// are replaced by the source's, ids and shared flags included.
void ITextureAssignable::CopyMaterialsFromComponents(const TArray<UMeshComponent*>& SourceComponents, const TArray<UMeshComponent*>& TargetComponents, const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& SourceMap)
{
	// One copy per source material across the pairs: three slots that showed one instance show one
	// copy here, which keeps the copied ids and shared flags true.
	TMap<UMaterialInterface*, UMaterialInstanceDynamic*> Copies;
	const int32 Pairs = FMath::Min(SourceComponents.Num(), TargetComponents.Num());
	for (int32 PairIndex = 0; PairIndex < Pairs; ++PairIndex)
	{
		UMeshComponent* Source = SourceComponents[PairIndex];
		UMeshComponent* Target = TargetComponents[PairIndex];
		const FMaterialTextureMap* SourceEntry = (Source && Target) ? SourceMap.Find(Source) : nullptr;
		if (!SourceEntry)
		{
			continue;
		}
		// The source map may be this object's own map, which the assignment below can grow.
		const FMaterialTextureMap Entry = *SourceEntry;
		GetMeshToMaterialIndexTextureMap().FindOrAdd(Target) = Entry;
		for (const TPair<int32, FMaterialTextureData>& Slot : Entry.MaterialIndexToData)
		{
			UMaterialInterface* SourceMaterial = Source->GetMaterial(Slot.Key);
			if (!SourceMaterial)
			{
				continue;
			}
			// A reference into the map, so the new copy is stored by assigning to it. If the copy
			// fails, the entry stays null and the next slot with this material tries again.
			UMaterialInstanceDynamic*& Copy = Copies.FindOrAdd(SourceMaterial);
			if (!Copy)
			{
				Copy = MakeSlotInstance(SourceMaterial, Target);
			}
			if (Copy)
			{
				Target->SetMaterial(Slot.Key, Copy);
			}
		}
	}
}

// Components are paired in the order the two actors list them, so this suits actors built from the
// same parts in the same order.
void ITextureAssignable::CopyMaterialsFrom(AActor* Other)
{
	// An interface is not an object itself; _getUObject gives the object that implements it, which
	// must be an actor to have components.
	AActor* Self = Cast<AActor>(_getUObject());
	ITextureAssignable* OtherSlots = Cast<ITextureAssignable>(Other);
	if (!Self || !Other || !OtherSlots)
	{
		return;
	}
	TArray<UMeshComponent*> SourceComponents;
	TArray<UMeshComponent*> TargetComponents;
	Other->GetComponents<UMeshComponent>(SourceComponents);
	Self->GetComponents<UMeshComponent>(TargetComponents);
	CopyMaterialsFromComponents(SourceComponents, TargetComponents, OtherSlots->GetMeshToMaterialIndexTextureMap());
}
