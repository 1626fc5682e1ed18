/*
 * Switches a room's base moulding through one button whose selected state means the opposite of
 * the moulding's.
 */
#include "GUI/Popups/Selections/GUISelection_Room.h"

#include "Actors/RoomDynamic.h"
#include "GUI/Base/OptionButton.h"

void UGUISelection_Room::BindDelegates()
{
	if (ToggleMoldingButton)
	{
		ToggleMoldingButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Room::OnToggleMoldingButtonClicked);
	}
}

void UGUISelection_Room::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetRoom = Cast<ARoomDynamic>(NewSelectedObject.GetObject());
	// The button stands for "no skirting".
	if (TargetRoom)
	{
		SetButtonSelected(ToggleMoldingButton, !TargetRoom->bHasBaseMolding);
	}
}

void UGUISelection_Room::OnToggleMoldingButtonClicked()
{
	if (!TargetRoom)
	{
		return;
	}
	// Deselecting the button gives bWanted true, so a room without the moulding gets it. The
	// comparison below skips the setter when the room is already in the wanted state.
	const bool bWanted = !IsButtonSelected(ToggleMoldingButton);
	if (TargetRoom->bHasBaseMolding != bWanted)
	{
		TargetRoom->SetBaseMoldingEnabled(bWanted);
	}
}
