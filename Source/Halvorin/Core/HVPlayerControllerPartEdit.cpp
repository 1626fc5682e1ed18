// The player controller's calls into part-edit mode.

#include "Core/HVPlayerController.h"

#include "Actors/FloorGLTFActor.h"
#include "Managers/PartEditModeManager.h"

// Forwards part-edit input to a manager that this controller creates and owns.
// CreatePartEditModeManager has to run first; until then the queries and input handlers return
// false, which reads as "not handled", and the other calls do nothing.
void AHVPlayerController::CreatePartEditModeManager()
{
	PartEditModeManager = NewObject<UPartEditModeManager>(this);
	PartEditModeManager->Initialize(this);
}

void AHVPlayerController::ExitPartEditMode()
{
	if (PartEditModeManager)
	{
		PartEditModeManager->ExitPartEditMode(false);
	}
}

bool AHVPlayerController::HandlePartEditEscape()
{
	return PartEditModeManager && PartEditModeManager->HandleEscapePressed();
}

bool AHVPlayerController::IsPartEditModeActive() const
{
	return PartEditModeManager && PartEditModeManager->IsActive();
}

void AHVPlayerController::HandlePartEditBoxSelection(const FVector2D& Start, const FVector2D& End)
{
	if (PartEditModeManager)
	{
		PartEditModeManager->HandleBoxSelection(Start, End);
	}
}

bool AHVPlayerController::HandlePartEditLeftMouseClick()
{
	return PartEditModeManager && PartEditModeManager->HandleLeftMouseClick();
}

bool AHVPlayerController::CanEnterPartEditMode(TScriptInterface<IInteractable> Object)
{
	return PartEditModeManager && PartEditModeManager->CanEnterPartEditMode(Object);
}

void AHVPlayerController::EnterPartEditMode(UObject* Object)
{
	if (PartEditModeManager)
	{
		// An object that is not an AFloorGLTFActor is passed on as null, so the manager has to
		// cope with null here. CanEnterPartEditMode is a separate question and is not asked on
		// this path.
		PartEditModeManager->EnterPartEditMode(Cast<AFloorGLTFActor>(Object));
	}
}
