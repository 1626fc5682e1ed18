// The player controller's calls into the copy manager and the selection manager's persistent groups.

#include "Core/HVPlayerController.h"

#include "Actors/Interfaces/SaveInterface.h"
#include "Managers/GroupSaveData.h"
#include "Managers/HVGroupActor.h"
#include "Managers/ReplicationManager.h"
#include "Managers/SelectionManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

// Passes drags to the copy manager and group work to the selection manager, doing nothing when the
// manager concerned is absent. Undo brings a group back in two stages: the factory set in
// RegisterGroupRecreateFactory spawns it from its saved record, and CompleteGroupsFromUndo follows
// when the undo manager reports that a step has run.
void AHVPlayerController::CreateReplicationManager()
{
	UReplicationManager* Manager = NewObject<UReplicationManager>(this);
	ReplicationManager = Manager;
	Manager->Initialize(this);
}

void AHVPlayerController::RelayDragToReplicationManager(AActor* Actor, bool bStarted)
{
	// The cast also yields null when no manager has been created, so one check covers both cases.
	UReplicationManager* Manager = Cast<UReplicationManager>(ReplicationManager);
	if (!Manager)
	{
		return;
	}
	if (bStarted)
	{
		Manager->OnActorDragStarted(Actor);
	}
	else
	{
		Manager->OnActorDragEnded(Actor);
	}
}

void AHVPlayerController::GroupWithSelectionManager()
{
	if (SelectionManager)
	{
		SelectionManager->GroupSelectedObjects();
	}
}

AActor* AHVPlayerController::RebuildGroupWithSelectionManager(const FString& InstanceId, const FTransform& Transform, const TArray<FString>& MemberIds)
{
	if (!SelectionManager)
	{
		return nullptr;
	}
	TArray<TScriptInterface<IInteractable>> Members;
	for (const FString& Id : MemberIds)
	{
		// An id that no longer resolves to an interactable object is skipped, so the group may be
		// rebuilt with fewer members than ids, or with none.
		UObject* Found = FindActorById(Id).GetObject();
		if (Found && IsValid(Found) && Found->Implements<UInteractable>())
		{
			Members.Add(TScriptInterface<IInteractable>(Found));
		}
	}
	return SelectionManager->RebuildGroup(InstanceId, Transform, Members);
}

// Meant to be called once per undo manager, since each call adds another OnStepRun handler. Both
// lambdas are tied weakly to the controller.
void AHVPlayerController::RegisterGroupRecreateFactory()
{
	if (!UndoRedoManager)
	{
		return;
	}
	const TWeakObjectPtr<AHVPlayerController> WeakThis(this);
	UndoRedoManager->SetRecreateFactory(AHVGroupActor::StaticClass(), [WeakThis](const FInstancedStruct& SaveData) -> AActor*
										{
											AHVPlayerController* Self = WeakThis.Get();
											const FGroupSaveData* Record = SaveData.GetPtr<FGroupSaveData>();
											if (!Self || !Self->SelectionManager || !Record)
											{
												return nullptr;
											}
											return Self->SelectionManager->SpawnGroupForUndo(Record->ActorTransform, Record->MemberUniqueIds); });
	UndoRedoManager->OnStepRun.AddWeakLambda(this, [this]()
											 {
												 if (SelectionManager)
												 {
													 SelectionManager->CompleteGroupsFromUndo();
												 } });
}
