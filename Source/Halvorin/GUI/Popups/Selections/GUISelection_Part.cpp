/*
 * Deletes the selected model part from its pop-up, once InitWidget has stored the part.
 */
#include "GUI/Popups/Selections/GUISelection_Part.h"

#include "Actors/Interfaces/Interactable.h"
#include "GUI/Base/OptionButton.h"

void UGUISelection_Part::BindDelegates()
{
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Part::OnDeleteButtonClicked);
	}
}

void UGUISelection_Part::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetPart = NewSelectedObject;
	BindDeleteKey();
}

void UGUISelection_Part::OnDeleteButtonClicked()
{
	// A part that is gone or no longer selected is left alone. TargetPart is emptied before
	// DeleteObject, so a nested call stops at this check.
	if (!IsValid(TargetPart.GetObject()) || !TargetPart.GetInterface() || !TargetPart->GetSelected())
	{
		return;
	}
	const TScriptInterface<IInteractable> Part = TargetPart;
	TargetPart = TScriptInterface<IInteractable>();
	Part->DeleteObject();
	Hide();
}
