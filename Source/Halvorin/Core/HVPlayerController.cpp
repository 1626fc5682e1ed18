#include "Core/HVPlayerController.h"

#include "Actors/Interfaces/SaveInterface.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void AHVPlayerController::BeginPlay()
{
	Super::BeginPlay();
	// Object kinds that come back through their plan widget (walls, beams, openings) add their recreate
	// factories to the manager here, beside the spawners they use.
	UndoRedoManager = NewObject<UUndoRedoManager>(this);
}

void AHVPlayerController::RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RegisterActor(Id, Object);
	}
}

void AHVPlayerController::UnregisterActor(const FString& Id)
{
	if (UndoRedoManager && !Id.IsEmpty())
	{
		UndoRedoManager->UnregisterActor(Id);
	}
}

void AHVPlayerController::RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RegisterActorCreated(Id, Object);
	}
}

void AHVPlayerController::RegisterActorDeleted(TScriptInterface<ISaveInterface> Object)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RegisterActorDeleted(Object);
	}
}

void AHVPlayerController::RequestSnapshotForActor(const FString& Id)
{
	if (UndoRedoManager)
	{
		UndoRedoManager->RequestSnapshotForActor(Id);
	}
}

void AHVPlayerController::BeginTransaction()
{
	if (UndoRedoManager)
	{
		UndoRedoManager->BeginTransaction();
	}
}

void AHVPlayerController::EndTransaction()
{
	if (UndoRedoManager)
	{
		UndoRedoManager->EndTransaction();
	}
}

TScriptInterface<ISaveInterface> AHVPlayerController::FindActorById(const FString& Id) const
{
	return UndoRedoManager ? UndoRedoManager->FindActorById(Id) : TScriptInterface<ISaveInterface>();
}

TMap<FString, TScriptInterface<ISaveInterface>> AHVPlayerController::GetRegisteredActors() const
{
	return UndoRedoManager ? UndoRedoManager->GetActorRegistry() : TMap<FString, TScriptInterface<ISaveInterface>>();
}

void AHVPlayerController::ApplySaveDataToActor(const FString& Id, const FInstancedStruct& SaveData)
{
	if (TScriptInterface<ISaveInterface> Object = FindActorById(Id))
	{
		Object->ApplySaveData(SaveData);
	}
}

bool AHVPlayerController::IsUndoRedoInProgress() const
{
	return UndoRedoManager && UndoRedoManager->IsExecutingUndoRedo();
}

void AHVPlayerController::Undo()
{
	if (UndoRedoManager)
	{
		UndoRedoManager->Undo();
	}
}

void AHVPlayerController::Redo()
{
	if (UndoRedoManager)
	{
		UndoRedoManager->Redo();
	}
}
