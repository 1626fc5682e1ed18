/*
 * Runs a create or delete step both ways: redoing a creation and undoing a deletion respawn the
 * object from its record, while the other two cases delete whichever object is now registered
 * under the record's id.
 */
#include "Managers/UndoRedo/CreateDeleteCommand.h"

#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void UCreateDeleteCommand::Execute()
{
	if (ActionType == ECommandActionType::Create)
	{
		Recreate();
	}
	else
	{
		DeleteById();
	}
}

void UCreateDeleteCommand::Unexecute()
{
	if (ActionType == ECommandActionType::Create)
	{
		DeleteById();
	}
	else
	{
		Recreate();
	}
}

void UCreateDeleteCommand::Recreate() const
{
	if (UndoRedoManager)
	{
		// The manager registers the new actor under the record's id, where a later DeleteById
		// looks it up.
		UndoRedoManager->RecreateActor(SavedData, ActorClass);
	}
}

void UCreateDeleteCommand::DeleteById() const
{
	const FActorSaveData* Record = SavedData.GetPtr<FActorSaveData>();
	if (!Record || !UndoRedoManager)
	{
		return;
	}
	TScriptInterface<ISaveInterface> Object = UndoRedoManager->FindActorById(Record->InstanceUniqueId);
	if (!Object)
	{
		return;
	}
	if (!Record->InstanceUniqueId.IsEmpty())
	{
		// RegisterActorDeleted returns early while a step runs, so the id has to leave the
		// registry here.
		UndoRedoManager->UnregisterActor(Record->InstanceUniqueId);
	}
	// The object's own deletion report is ignored: the manager is executing this step.
	if (IInteractable* Interactable = Cast<IInteractable>(Object.GetObject()))
	{
		Interactable->DeleteObject();
	}
}
