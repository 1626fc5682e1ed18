/*
 * Gives undo tests actors whose edits, creation and deletion are reported to the player
 * controller. An edit first requests a snapshot under the actor's identity, then changes the
 * field. ToSaveData copies the state into a record, and ApplySaveData writes such a record back
 * once FSaveIdentity accepts it. Both directions share InstanceUniqueId, which ties a record to
 * its actor. The game mode supplies the controller class that the lookups expect.
 */
#include "UndoTestTypes.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Components/SceneComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"

AUndoTestActor::AUndoTestActor()
{
	Scene = CreateDefaultSubobject<USceneComponent>(TEXT("Scene"));
	RootComponent = Scene;
}

AHVPlayerController* AUndoTestActor::GetHVController() const
{
	UWorld* World = GetWorld();
	// Null without a world, without a player controller, or when the first one is of another
	// class. Callers then skip the undo call, but the edit itself still happens.
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void AUndoTestActor::SetWidth(float NewWidth)
{
	// Must precede the write: with Width at 100, SetWidth(250) makes its request while the field
	// still reads 100.
	RecordUndoSnapshot();
	Width = NewWidth;
}

void AUndoTestActor::SetLabel(const FString& NewLabel)
{
	RecordUndoSnapshot();
	Label = NewLabel;
}

void AUndoTestActor::AddValue(int32 Value)
{
	RecordUndoSnapshot();
	Values.Add(Value);
}

void AUndoTestActor::AnnounceCreated()
{
	if (AHVPlayerController* Controller = GetHVController())
	{
		Controller->RegisterActorCreated(GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(this));
	}
}

void AUndoTestActor::DeleteObject()
{
	if (AHVPlayerController* Controller = GetHVController())
	{
		// Registered while the actor is still intact, so its identity and state can still be read;
		// listeners are likewise told before Destroy.
		Controller->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
	}
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	Destroy();
}

void AUndoTestActor::RecordUndoSnapshot()
{
	if (AHVPlayerController* Controller = GetHVController())
	{
		Controller->RequestSnapshotForActor(GetInstanceUniqueId());
	}
}

void AUndoTestActor::BeginUndoTransaction()
{
	if (AHVPlayerController* Controller = GetHVController())
	{
		Controller->BeginTransaction();
	}
}

void AUndoTestActor::EndUndoTransaction()
{
	if (AHVPlayerController* Controller = GetHVController())
	{
		Controller->EndTransaction();
	}
}

void AUndoTestActor::SetObjectLocation(FVector NewLocation)
{
	RecordUndoSnapshot();
	SetActorLocation(NewLocation);
	OnLocationChanged.Broadcast(NewLocation);
}

FString AUndoTestActor::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, GetHVController());
}

void AUndoTestActor::SetInstanceUniqueId(const FString& NewId)
{
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, GetHVController());
}

FInstancedStruct AUndoTestActor::ToSaveData()
{
	// Returns before GetInstanceUniqueId, so the empty result creates no identity as a side
	// effect.
	if (bSavesNothing)
	{
		return FInstancedStruct();
	}
	FUndoTestRecord Record;
	Record.InstanceUniqueId = GetInstanceUniqueId();
	Record.ActorTransform = GetActorTransform();
	Record.Width = Width;
	Record.Label = Label;
	Record.Values = Values;
	return FInstancedStruct::Make(Record);
}

void AUndoTestActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// Has to run before Get, which requires a matching struct type. A refused record leaves the
	// fields and ApplyCount unchanged.
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FUndoTestRecord::StaticStruct(), this, GetHVController()))
	{
		return;
	}
	if (bBracketsRestore)
	{
		BeginUndoTransaction();
	}
	const FUndoTestRecord& Record = SaveData.Get<FUndoTestRecord>();
	// Assigns state directly instead of through the setters, so restoring requests no snapshots
	// and does not broadcast OnLocationChanged.
	SetActorTransform(Record.ActorTransform);
	Width = Record.Width;
	Label = Record.Label;
	Values = Record.Values;
	++ApplyCount;
	if (bBracketsRestore)
	{
		EndUndoTransaction();
	}
}

AUndoTestGameMode::AUndoTestGameMode()
{
	PlayerControllerClass = AHVPlayerController::StaticClass();
}

AHVPlayerController* AUndoTestModelActor::GetHVController() const
{
	UWorld* World = GetWorld();
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void AUndoTestModelActor::BeginPlay()
{
	// Read before Super::BeginPlay, so both values show what was set before the base class's own
	// start-up ran.
	bHadAssetAtBeginPlay = Asset != nullptr;
	ConfigAtBeginPlay = StaticMeshConfig;
	Super::BeginPlay();
}

FInstancedStruct AUndoTestModelActor::ToSaveData()
{
	FUndoTestModelRecord Record;
	Record.InstanceUniqueId = GetInstanceUniqueId();
	Record.ActorTransform = GetActorTransform();
	Record.ModelId = ModelId;
	return FInstancedStruct::Make(Record);
}

void AUndoTestModelActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FUndoTestModelRecord::StaticStruct(), this, GetHVController()))
	{
		return;
	}
	const FUndoTestModelRecord& Record = SaveData.Get<FUndoTestModelRecord>();
	SetActorTransform(Record.ActorTransform);
	// Restores the id alone; Asset is not touched here.
	ModelId = Record.ModelId;
}
