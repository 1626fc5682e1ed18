/*
 * Connects the beam pop-up's buttons to the selected beam. InitWidget casts the selection to a
 * beam, copies its lock state to the button and subscribes to the controller; each click then acts
 * on TargetBeam and does nothing when it is null.
 */
#include "GUI/Popups/Selections/GUISelection_Beam.h"

#include "Actors/BeamDynamic.h"
#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIBeam.h"

void UGUISelection_Beam::BindDelegates()
{
	// The buttons are optional in the widget layout, so each is tested before binding.
	if (CopyButton)
	{
		CopyButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Beam::OnCopyButtonClicked);
	}
	if (RotateButton)
	{
		RotateButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Beam::OnRotateButtonClicked);
	}
	if (LockButton)
	{
		LockButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Beam::OnLockButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Beam::OnDeleteButtonClicked);
	}
}

void UGUISelection_Beam::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	// Super has already closed the pop-up if the object or controller was invalid; binding must
	// not follow.
	if (!HVPlayerController)
	{
		return;
	}
	TargetBeam = Cast<ABeamDynamic>(NewSelectedObject.GetObject());
	if (TargetBeam)
	{
		SetButtonSelected(LockButton, TargetBeam->LockEnabled());
	}
	BindPawnMode();
	BindDeleteKey();
	// A beam is copied by dragging its plan widget, which the 3D view does not have.
	if (IsSpectatorView() && CopyButton)
	{
		CopyButton->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUISelection_Beam::OnDeleteButtonClicked()
{
	if (!TargetBeam)
	{
		return;
	}
	ABeamDynamic* Beam = TargetBeam;
	// Cleared before the beam is deleted, so a second delete arriving meanwhile stops at the check
	// above.
	TargetBeam = nullptr;
	Beam->DeleteObject();
	Hide();
}

void UGUISelection_Beam::OnCopyButtonClicked()
{
	// The copy is made by the beam's plan widget, so a beam without one is not copied.
	if (TargetBeam && TargetBeam->GUIBeam)
	{
		TargetBeam->GUIBeam->DuplicateBeam();
	}
}

void UGUISelection_Beam::OnRotateButtonClicked()
{
	if (TargetBeam)
	{
		TargetBeam->RotateBy90();
	}
}

void UGUISelection_Beam::OnLockButtonClicked()
{
	if (TargetBeam)
	{
		TargetBeam->LockObject(IsButtonSelected(LockButton));
	}
}
