/*
 * Tracks one mesh slot under the pointer and swaps its material for the overlay.
 * UpdateHoverPreview traces from the pointer and passes a new slot to Highlight, which restores
 * the former slot before it records the next; ApplyMaterialData ends the sequence by restoring and
 * then assigning. The mesh and the material are held weakly, so they are resolved again at each
 * use, and an index of -1 stands for no slot.
 */
#include "GUI/Panels/MaterialPickerState.h"

#include "Actors/Materials/TextureAssignable.h"
#include "Components/MeshComponent.h"
#include "Components/Widget.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/MaterialInterface.h"
#include "Utils/HVUtils.h"

namespace
{
/** How far the pointer's ray reaches into the scene (cm). */
constexpr double HoverTraceLength = 10000.0;
} // namespace

void FMaterialPickerState::ClearHoverPreview(FMaterialPickerState& State)
{
	UMeshComponent* Mesh = State.HoveredMeshComponent.Get();
	UMaterialInterface* Original = State.CachedOriginalMaterial.Get();
	// Either object may have been destroyed since the highlight; the state is reset in any case.
	if (Mesh && Original && State.HoveredMaterialIndex != -1)
	{
		Mesh->SetMaterial(State.HoveredMaterialIndex, Original);
	}
	State.HoveredMeshComponent.Reset();
	State.CachedOriginalMaterial.Reset();
	State.HoveredMaterialIndex = -1;
}

void FMaterialPickerState::Highlight(FMaterialPickerState& State, UMeshComponent* Mesh, int32 SlotIndex, AHVPlayerController* Controller)
{
	UMaterialInterface* Overlay = Controller->OverlayMaterial;
	UMaterialInterface* Current = Mesh->GetMaterial(SlotIndex);
	if (Overlay && Current == Overlay)
	{
		// Recording the overlay would make it the material that clearing puts back.
		return;
	}
	// Runs before the new slot is recorded, because it needs the old mesh, index and material to
	// undo the highlight.
	ClearHoverPreview(State);
	State.HoveredMeshComponent = Mesh;
	State.HoveredMaterialIndex = SlotIndex;
	State.CachedOriginalMaterial = Current;
	if (Overlay)
	{
		Mesh->SetMaterial(SlotIndex, Overlay);
	}
}

void FMaterialPickerState::SetHoverPreview(FMaterialPickerState& State, UMeshComponent* Mesh, int32 SlotIndex, AHVPlayerController* Controller)
{
	if (!Mesh || !Controller || (State.HoveredMeshComponent.Get() == Mesh && State.HoveredMaterialIndex == SlotIndex))
	{
		return;
	}
	Highlight(State, Mesh, SlotIndex, Controller);
}

UMaterialInterface* FMaterialPickerState::GetOriginalMaterial(const FMaterialPickerState& State, UMeshComponent* Mesh, int32 SlotIndex)
{
	if (!Mesh)
	{
		return nullptr;
	}
	// While this slot is highlighted the mesh itself reports the overlay, so the answer comes from
	// the cache.
	if (State.HoveredMeshComponent.Get() == Mesh && State.HoveredMaterialIndex == SlotIndex && State.CachedOriginalMaterial.IsValid())
	{
		return State.CachedOriginalMaterial.Get();
	}
	return Mesh->GetMaterial(SlotIndex);
}

bool FMaterialPickerState::UpdateHoverPreview(FMaterialPickerState& State, UWidget* Widget, AHVPlayerController* Controller, const FVector2D& ScreenPosition)
{
	UWorld* World = Widget ? Widget->GetWorld() : nullptr;
	if (!Controller || !World)
	{
		return false;
	}
	// A point that does not deproject leaves the preview as it is; only a ray that meets no slot clears it.
	FHitResult Hit;
	bool bHit = false;
	const auto Trace = [&](const FVector& Origin, const FVector& Direction)
	{
		// Unreal reports a face index only for complex traces that ask for it; the slot is looked
		// up from this hit. The length of 10000 cm is 100 m.
		bHit = HVUtils::TracePlacementRay(World, Origin, Direction, {.Length = HoverTraceLength, .Channel = ECC_GameTraceChannel3, .bTraceComplex = true, .bReturnFaceIndex = true}, Hit);
	};
	if (!HVUtils::WithPointerRay(Controller, ScreenPosition, Trace))
	{
		return false;
	}
	UMeshComponent* Mesh = bHit ? Cast<UMeshComponent>(Hit.GetComponent()) : nullptr;
	const int32 SlotIndex = Mesh ? HVUtils::GetMaterialIndexFromHit(Hit) : -1;
	if (!Mesh || SlotIndex == -1)
	{
		ClearHoverPreview(State);
		return false;
	}
	// Moving within one slot changes nothing; the material is swapped only when the pointer
	// crosses into another.
	if (State.HoveredMeshComponent.Get() != Mesh || State.HoveredMaterialIndex != SlotIndex)
	{
		Highlight(State, Mesh, SlotIndex, Controller);
	}
	return true;
}

void FMaterialPickerState::ApplyMaterialData(FMaterialPickerState& State, const FMaterialTextureData& Data, bool bUseMaterialDefaults)
{
	// Copied out first, because ClearHoverPreview resets both. Clearing comes before the
	// assignment; in the opposite order the old material would be put back over the new one.
	UMeshComponent* Mesh = State.HoveredMeshComponent.Get();
	const int32 SlotIndex = State.HoveredMaterialIndex;
	ClearHoverPreview(State);
	if (!Mesh || SlotIndex == -1)
	{
		return;
	}
	if (ITextureAssignable* Assignable = Cast<ITextureAssignable>(Mesh->GetOwner()))
	{
		Assignable->SetMaterialForSlot(Mesh, SlotIndex, Data, bUseMaterialDefaults);
	}
}
