/*
 * Switches a roof's crown moulding through one button whose selected state means the opposite of
 * the moulding's.
 */
#include "GUI/Popups/Selections/GUISelection_Roof.h"

#include "Actors/RoofDynamic.h"
#include "GUI/Base/OptionButton.h"

void UGUISelection_Roof::BindDelegates()
{
	if (ToggleMoldingButton)
	{
		ToggleMoldingButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Roof::OnToggleMoldingButtonClicked);
	}
}

void UGUISelection_Roof::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetRoof = Cast<ARoofDynamic>(NewSelectedObject.GetObject());
	// The button stands for "no crown moulding".
	if (TargetRoof)
	{
		SetButtonSelected(ToggleMoldingButton, !TargetRoof->GetCrownMoldingEnabled());
	}
}

void UGUISelection_Roof::OnToggleMoldingButtonClicked()
{
	if (!TargetRoof)
	{
		return;
	}
	// The button is read after its click: newly selected gives bWanted false, so an enabled
	// moulding is switched off. When roof and button already agree, the setter is not called.
	const bool bWanted = !IsButtonSelected(ToggleMoldingButton);
	if (TargetRoof->GetCrownMoldingEnabled() != bWanted)
	{
		TargetRoof->SetCrownMoldingEnabled(bWanted);
	}
}
