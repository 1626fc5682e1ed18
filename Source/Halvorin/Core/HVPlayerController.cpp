#include "Core/HVPlayerController.h"

#include "Actors/Interfaces/SaveInterface.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "TimerManager.h"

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

// --- Pointer over the interface ---

void AHVPlayerController::BeginMouseOverUI()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(MouseOverUITimerHandle);
	}
	bIsMouseOverUI = true;
	UGameViewportClient* ViewportClient = GetLocalPlayer() ? GetLocalPlayer()->ViewportClient : nullptr;
	if (!bViewportInputIgnored && ViewportClient)
	{
		ViewportClient->SetIgnoreInput(true);
		bViewportInputIgnored = true;
	}
}

void AHVPlayerController::EndMouseOverUI()
{
	if (!bIsMouseOverUI && !bViewportInputIgnored)
	{
		return;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		ReleaseMouseOverUI();
		return;
	}
	// Moving from one widget to the next passes over the 3D view for a moment: the release waits for that.
	World->GetTimerManager().SetTimer(MouseOverUITimerHandle, this, &AHVPlayerController::ReleaseMouseOverUI, 0.15f, false);
}

void AHVPlayerController::ReleaseMouseOverUI()
{
	bIsMouseOverUI = false;
	if (bViewportInputIgnored)
	{
		bViewportInputIgnored = false;
		if (UGameViewportClient* ViewportClient = GetLocalPlayer() ? GetLocalPlayer()->ViewportClient : nullptr)
		{
			ViewportClient->SetIgnoreInput(false);
		}
	}
}

// --- end of pointer over the interface ---
