/*
 * Holds the picking switch as a byte field and tells both field listeners and the event's
 * subscribers when it changes.
 */
#include "ViewModels/MaterialPickerViewModel.h"

namespace
{
constexpr uint8 PickingField = static_cast<uint8>(EMaterialPickerVMProp::PickingActive);
}

bool UMaterialPickerViewModel::IsPickingActive() const
{
	return GetByteValue(PickingField) != 0;
}

void UMaterialPickerViewModel::SetPickingActive(bool bActive)
{
	if (IsPickingActive() == bActive)
	{
		return;
	}
	// Stored before anything is announced, so a listener calling IsPickingActive already gets the
	// new state.
	ByteValues.FindOrAdd(PickingField, 0) = bActive ? 1 : 0;
	OnByteValueChanged(PickingField, bActive ? 1 : 0);
	BroadcastFieldChanged(PickingField);
	OnPickingStateChanged.Broadcast(bActive);
}

void UMaterialPickerViewModel::TogglePickingMode()
{
	SetPickingActive(!IsPickingActive());
}
