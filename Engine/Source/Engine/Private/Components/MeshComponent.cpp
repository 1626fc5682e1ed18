/*
 * Manages per-slot material overrides and an overlay material for meshes. Lookups by name turn the
 * name into an index through GetMaterialSlotNames, then use the index-based methods. Real changes
 * mark the render state dirty.
 */
#include "Components/MeshComponent.h"

UMeshComponent::UMeshComponent()
{
}

int32 UMeshComponent::GetNumMaterials() const
{
	return OverrideMaterials.Num();
}

UMaterialInterface* UMeshComponent::GetMaterial(int32 ElementIndex) const
{
	return OverrideMaterials.IsValidIndex(ElementIndex) ? OverrideMaterials[ElementIndex].Get() : nullptr;
}

void UMeshComponent::SetMaterial(int32 ElementIndex, UMaterialInterface* Material)
{
	if (ElementIndex < 0)
	{
		return;
	}
	if (OverrideMaterials.IsValidIndex(ElementIndex) && OverrideMaterials[ElementIndex] == Material)
	{
		return;
	}
	// Grows the array to reach the slot: setting slot 3 on an empty array makes four entries, with
	// 0 to 2 left null.
	if (ElementIndex >= OverrideMaterials.Num())
	{
		OverrideMaterials.SetNum(ElementIndex + 1);
	}
	OverrideMaterials[ElementIndex] = Material;
	MarkRenderStateDirty();
}

void UMeshComponent::SetMaterialByName(FName MaterialSlotName, UMaterialInterface* Material)
{
	const int32 Index = GetMaterialIndex(MaterialSlotName);
	if (Index != INDEX_NONE)
	{
		SetMaterial(Index, Material);
	}
}

int32 UMeshComponent::GetMaterialIndex(FName MaterialSlotName) const
{
	// None stands for an unnamed slot, so it must not match the None entries that
	// GetMaterialSlotNames returns below.
	if (MaterialSlotName.IsNone())
	{
		return INDEX_NONE;
	}
	const TArray<FName> Names = GetMaterialSlotNames();
	return Names.IndexOfByKey(MaterialSlotName);
}

UMaterialInterface* UMeshComponent::GetMaterialByName(FName MaterialSlotName) const
{
	const int32 Index = GetMaterialIndex(MaterialSlotName);
	return Index != INDEX_NONE ? GetMaterial(Index) : nullptr;
}

TArray<FName> UMeshComponent::GetMaterialSlotNames() const
{
	TArray<FName> Names;
	// One None per slot keeps the count equal to GetNumMaterials; with these names
	// GetMaterialIndex finds nothing.
	Names.SetNum(GetNumMaterials());
	return Names;
}

TArray<UMaterialInterface*> UMeshComponent::GetMaterials() const
{
	TArray<UMaterialInterface*> Materials;
	const int32 Num = GetNumMaterials();
	Materials.Reserve(Num);
	for (int32 Index = 0; Index < Num; ++Index)
	{
		// Empty slots are added as null, so positions in the result match slot indices.
		Materials.Add(GetMaterial(Index));
	}
	return Materials;
}

void UMeshComponent::EmptyOverrideMaterials()
{
	if (OverrideMaterials.Num() > 0)
	{
		OverrideMaterials.Reset();
		MarkRenderStateDirty();
	}
}

void UMeshComponent::SetOverlayMaterial(UMaterialInterface* NewOverlayMaterial)
{
	if (OverlayMaterial != NewOverlayMaterial)
	{
		OverlayMaterial = NewOverlayMaterial;
		MarkRenderStateDirty();
	}
}
