// The main toolbar's global material picker: the slot highlight under the pointer.

#include "GUI/Panels/GUIDrawingTools.h"

#include "Components/MeshComponent.h"
#include "Core/HVPlayerController.h"

void UGUIDrawingTools::UpdatePickerHoverPreview(const FVector2D& ScreenPosition)
{
	FMaterialPickerState::UpdateHoverPreview(PickerHoverState, this, HVPlayerController, ScreenPosition);
}

void UGUIDrawingTools::ClearPickerHoverPreview()
{
	FMaterialPickerState::ClearHoverPreview(PickerHoverState);
}

// Reads the hover state that the two methods above hand to FMaterialPickerState. It needs both a
// mesh and a slot index other than -1; otherwise the out parameters keep the caller's values, so
// test the result first.
bool UGUIDrawingTools::GetPickerHoveredSlot(UPrimitiveComponent*& OutComponent, int32& OutSlotIndex) const
{
	UMeshComponent* Mesh = PickerHoverState.HoveredMeshComponent.Get();
	if (!Mesh || PickerHoverState.HoveredMaterialIndex == -1)
	{
		return false;
	}
	OutComponent = Mesh;
	OutSlotIndex = PickerHoverState.HoveredMaterialIndex;
	return true;
}
