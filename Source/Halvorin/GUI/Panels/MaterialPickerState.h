#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "MaterialPickerState.generated.h"

class AHVPlayerController;
class UMaterialInterface;
class UMeshComponent;
class UWidget;

/**
 * The slot highlighted under the pointer while a material is dragged or picked: the slot shows the controller's
 * overlay material, and the material it had before is kept so that clearing always puts it back first.
 */
USTRUCT()
struct FMaterialPickerState
{
	GENERATED_BODY()

	UPROPERTY()
	TWeakObjectPtr<UMeshComponent> HoveredMeshComponent;

	UPROPERTY()
	int32 HoveredMaterialIndex = -1;

	UPROPERTY()
	TWeakObjectPtr<UMaterialInterface> CachedOriginalMaterial;

	/** Highlights one slot; a slot already highlighted, or already showing the overlay, is not recorded again. */
	static void SetHoverPreview(FMaterialPickerState& State, UMeshComponent* Mesh, int32 SlotIndex, AHVPlayerController* Controller);
	/** Puts the slot's own material back and forgets the slot. */
	static void ClearHoverPreview(FMaterialPickerState& State);
	/** The slot's material as it is without the highlight. */
	static UMaterialInterface* GetOriginalMaterial(const FMaterialPickerState& State, UMeshComponent* Mesh, int32 SlotIndex);
	/** Highlights the slot under a viewport position; false, with nothing highlighted, over anything else. */
	static bool UpdateHoverPreview(FMaterialPickerState& State, UWidget* Widget, AHVPlayerController* Controller, const FVector2D& ScreenPosition);
	/** Ends the highlight and gives its slot the material; nothing when no slot is highlighted. */
	static void ApplyMaterialData(FMaterialPickerState& State, const FMaterialTextureData& Data, bool bUseMaterialDefaults);

private:
	/** Records the slot and puts the overlay on it, unless it shows the overlay already. */
	static void Highlight(FMaterialPickerState& State, UMeshComponent* Mesh, int32 SlotIndex, AHVPlayerController* Controller);
};
