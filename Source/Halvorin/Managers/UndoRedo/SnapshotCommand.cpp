#include "Managers/UndoRedo/SnapshotCommand.h"

#include "Actors/Interfaces/SaveInterface.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void USnapshotCommand::Execute()
{
	ApplyRecord(AfterData);
}

void USnapshotCommand::Unexecute()
{
	ApplyRecord(BeforeData);
}

void USnapshotCommand::ApplyRecord(const FInstancedStruct& Record) const
{
	if (!UndoRedoManager)
	{
		return;
	}
	// Looked up by id every time, so the step still applies after its object was deleted and re-created.
	if (TScriptInterface<ISaveInterface> Object = UndoRedoManager->FindActorById(InstanceUniqueId))
	{
		Object->ApplySaveData(Record);
	}
}
