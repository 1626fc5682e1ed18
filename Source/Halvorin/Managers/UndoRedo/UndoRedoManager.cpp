#include "Managers/UndoRedo/UndoRedoManager.h"

#include "Actors/BaseGLTFActor.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Managers/UndoRedo/CompoundCommand.h"
#include "Managers/UndoRedo/CreateDeleteCommand.h"
#include "Managers/UndoRedo/SnapshotCommand.h"
#include "Projects/ModelDownloadLibrary.h"
#include "TimerManager.h"
#include "UObject/UnrealType.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY(LogHalvorinUndo);

namespace
{
/**
 * The catalog id of a placed model's record. Every placed-model record (floor models, niches) carries it as its
 * string field "ModelId"; any other record has none.
 */
FString GetRecordModelId(const FInstancedStruct& SavedData)
{
	const UScriptStruct* Struct = SavedData.GetScriptStruct();
	const FStrProperty* Property = Struct ? CastField<FStrProperty>(Struct->FindPropertyByName(TEXT("ModelId"))) : nullptr;
	return Property ? Property->GetPropertyValue_InContainer(SavedData.GetMemory()) : FString();
}

/** The catalog tags of a placed model's record (its name array "Tags"); none for any other record. */
TArray<FName> GetRecordTags(const FInstancedStruct& SavedData)
{
	const UScriptStruct* Struct = SavedData.GetScriptStruct();
	const FArrayProperty* Property = Struct ? CastField<FArrayProperty>(Struct->FindPropertyByName(TEXT("Tags"))) : nullptr;
	if (!Property || !CastField<FNameProperty>(Property->Inner))
	{
		return TArray<FName>();
	}
	return *Property->ContainerPtrToValuePtr<TArray<FName>>(SavedData.GetMemory());
}

bool IsGoneOrGoing(const UObject* Object)
{
	if (!IsValid(Object))
	{
		return true;
	}
	const AActor* Actor = Cast<AActor>(Object);
	return Actor && Actor->IsActorBeingDestroyed();
}

// The records move into the step: a wall's record with its material slots is not cheap to copy.
USnapshotCommand* MakeSnapshotCommand(UUndoRedoManager* Manager, const FString& Id, FInstancedStruct&& Before, FInstancedStruct&& After)
{
	USnapshotCommand* Command = NewObject<USnapshotCommand>(GetTransientPackage());
	Command->InstanceUniqueId = Id;
	Command->BeforeData = MoveTemp(Before);
	Command->AfterData = MoveTemp(After);
	Command->UndoRedoManager = Manager;
	return Command;
}
} // namespace

void UUndoRedoManager::RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	if (Id.IsEmpty() || !IsValid(Object.GetObject()) || !Object.GetInterface())
	{
		return;
	}
	ActorRegistry.Add(Id, Object);
}

void UUndoRedoManager::UnregisterActor(const FString& Id)
{
	ActorRegistry.Remove(Id);
}

TScriptInterface<ISaveInterface> UUndoRedoManager::FindActorById(const FString& Id) const
{
	if (Id.IsEmpty())
	{
		return nullptr;
	}
	const TScriptInterface<ISaveInterface>* Entry = ActorRegistry.Find(Id);
	if (!Entry || !IsValid(Entry->GetObject()) || !Entry->GetInterface())
	{
		return nullptr;
	}
	return *Entry;
}

FInstancedStruct UUndoRedoManager::TakeRecord(const TScriptInterface<ISaveInterface>& Object)
{
	if (!IsValid(Object.GetObject()) || !Object.GetInterface())
	{
		return FInstancedStruct();
	}
	return Object->ToSaveData();
}

void UUndoRedoManager::PushUndo(UCommand* Command)
{
	UndoStack.Add(Command);
	while (UndoStack.Num() > FMath::Max(UndoStackLimit, 1))
	{
		UndoStack.RemoveAt(0);
	}
}

void UUndoRedoManager::AddCommand(UCommand* Command)
{
	if (!Command)
	{
		return;
	}
	if (bInTransaction && CurrentCompoundCommand)
	{
		CurrentCompoundCommand->Commands.Add(Command);
		return;
	}
	PushUndo(Command);
	// A new step discards every undone step.
	RedoStack.Empty();
}

void UUndoRedoManager::StopSnapshotTimer()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(SnapshotTimerHandle);
	}
	SnapshotTimerHandle.Invalidate();
}

void UUndoRedoManager::FlushPendingSnapshot()
{
	StopSnapshotTimer();
	CreateSnapshotForActor();
}

void UUndoRedoManager::RequestSnapshotForActor(const FString& Id)
{
	if (bIsExecutingUndoRedo || Id.IsEmpty())
	{
		return;
	}
	const TScriptInterface<ISaveInterface> Object = FindActorById(Id);
	if (!Object)
	{
		return;
	}

	if (bInTransaction)
	{
		// Only the state from before the object's first change in the transaction counts; no timer runs meanwhile.
		if (!TransactionOriginalStates.Contains(Id))
		{
			FInstancedStruct Record = TakeRecord(Object);
			if (Record.IsValid())
			{
				TransactionOriginalStates.Add(Id, MoveTemp(Record));
			}
		}
		return;
	}

	// Another object's change becomes its own step before this one starts.
	if (!PendingSnapshotActorId.IsEmpty() && PendingSnapshotActorId != Id)
	{
		FlushPendingSnapshot();
	}
	PendingSnapshotActorId = Id;
	// An existing entry is the state from before the first change of the current burst, and stays.
	if (!OriginalStates.Contains(Id))
	{
		FInstancedStruct Record = TakeRecord(Object);
		if (Record.IsValid())
		{
			OriginalStates.Add(Id, MoveTemp(Record));
		}
	}
	bSnapshotPending = true;
	// Every further announcement within the quiet period restarts the timer, so a slider drag becomes one step.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().SetTimer(SnapshotTimerHandle, this, &UUndoRedoManager::CreateSnapshotForActor, SnapshotDelaySeconds, false);
	}
}

void UUndoRedoManager::CreateSnapshotForActor()
{
	if (PendingSnapshotActorId.IsEmpty())
	{
		return;
	}
	FInstancedStruct* Entry = OriginalStates.Find(PendingSnapshotActorId);
	if (!Entry)
	{
		return;
	}
	FInstancedStruct Before = MoveTemp(*Entry);
	OriginalStates.Remove(PendingSnapshotActorId);

	const TScriptInterface<ISaveInterface> Object = FindActorById(PendingSnapshotActorId);
	if (!Object)
	{
		PendingSnapshotActorId.Empty();
		bSnapshotPending = false;
		return;
	}
	FInstancedStruct After = TakeRecord(Object);
	// A change that ends where it began (a value typed again) is no step.
	if (After != Before)
	{
		AddCommand(MakeSnapshotCommand(this, PendingSnapshotActorId, MoveTemp(Before), MoveTemp(After)));
	}
	bSnapshotPending = false;
}

void UUndoRedoManager::BeginTransaction()
{
	if (bIsExecutingUndoRedo)
	{
		return;
	}
	++TransactionDepth;
	// A nested transaction joins the outer one.
	if (bInTransaction)
	{
		return;
	}
	// Changes made before the transaction form their own step.
	if (!PendingSnapshotActorId.IsEmpty())
	{
		FlushPendingSnapshot();
	}
	bInTransaction = true;
	CurrentCompoundCommand = NewObject<UCompoundCommand>(GetTransientPackage());
	TransactionOriginalStates.Empty();
}

void UUndoRedoManager::EndTransaction()
{
	// While a step runs no transaction is open (Undo and Redo close one first), so the ends of the ones its
	// objects open and the manager ignores find nothing to close.
	if (!bInTransaction)
	{
		return;
	}
	--TransactionDepth;
	if (TransactionDepth > 0)
	{
		return;
	}
	TransactionDepth = 0;

	// Taken out first: taking a record must not be able to disturb the walk.
	TMap<FString, FInstancedStruct> OriginalRecords = MoveTemp(TransactionOriginalStates);
	TransactionOriginalStates.Empty();
	for (TPair<FString, FInstancedStruct>& Pair : OriginalRecords)
	{
		// Objects deleted in the meantime keep only their deletion step.
		const TScriptInterface<ISaveInterface> Object = FindActorById(Pair.Key);
		if (!Object)
		{
			continue;
		}
		FInstancedStruct After = TakeRecord(Object);
		if (After != Pair.Value && CurrentCompoundCommand)
		{
			CurrentCompoundCommand->Commands.Add(MakeSnapshotCommand(this, Pair.Key, MoveTemp(Pair.Value), MoveTemp(After)));
		}
	}

	bInTransaction = false;
	UCompoundCommand* Compound = CurrentCompoundCommand;
	CurrentCompoundCommand = nullptr;
	if (Compound && Compound->Commands.Num() > 0)
	{
		AddCommand(Compound);
	}
}

void UUndoRedoManager::RunCommand(UCommand* Command, bool bExecute)
{
	bIsExecutingUndoRedo = true;
	if (bExecute)
	{
		Command->Execute();
	}
	else
	{
		Command->Unexecute();
	}
	bIsExecutingUndoRedo = false;
}

void UUndoRedoManager::FinishOpenWork(const TCHAR* Action)
{
	// A transaction left open (a drag whose end never came) is closed, so that its changes are a step like any
	// other and the late ends of its callers find nothing to close.
	if (bInTransaction)
	{
		UE_LOG(LogHalvorinUndo, Warning, TEXT("%s closes a transaction that was still open"), Action);
		TransactionDepth = 1;
		EndTransaction();
	}
	// The pending change becomes the top step, so an undo undoes exactly that change.
	if (bSnapshotPending)
	{
		FlushPendingSnapshot();
	}
}

void UUndoRedoManager::Undo()
{
	if (bIsExecutingUndoRedo)
	{
		return;
	}
	FinishOpenWork(TEXT("Undo"));
	if (UndoStack.IsEmpty())
	{
		return;
	}
	UCommand* Command = UndoStack.Pop();
	if (!Command)
	{
		return;
	}
	RunCommand(Command, false);
	RedoStack.Add(Command);
}

void UUndoRedoManager::Redo()
{
	if (bIsExecutingUndoRedo)
	{
		return;
	}
	FinishOpenWork(TEXT("Redo"));
	if (RedoStack.IsEmpty())
	{
		return;
	}
	UCommand* Command = RedoStack.Pop();
	if (!Command)
	{
		return;
	}
	RunCommand(Command, true);
	PushUndo(Command);
}

void UUndoRedoManager::RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	if (bIsExecutingUndoRedo || IsGoneOrGoing(Object.GetObject()) || !Object.GetInterface() || !Object->ShouldRegisterForUndo())
	{
		return;
	}
	FInstancedStruct Record = Object->ToSaveData();
	if (!Record.IsValid())
	{
		return;
	}
	RegisterActor(Id, Object);
	UCreateDeleteCommand* Command = NewObject<UCreateDeleteCommand>(GetTransientPackage());
	Command->ActionType = ECommandActionType::Create;
	Command->SavedData = MoveTemp(Record);
	Command->ActorClass = Object.GetObject()->GetClass();
	Command->UndoRedoManager = this;
	AddCommand(Command);
}

void UUndoRedoManager::RegisterActorDeleted(TScriptInterface<ISaveInterface> Object)
{
	if (bIsExecutingUndoRedo || IsGoneOrGoing(Object.GetObject()) || !Object.GetInterface() || !Object->ShouldRegisterForUndo())
	{
		return;
	}
	// A change still waiting for its quiet period would be lost once the object leaves the registry.
	if (bSnapshotPending && !bInTransaction)
	{
		FlushPendingSnapshot();
	}
	FInstancedStruct Record = Object->ToSaveData();
	if (Record.IsValid())
	{
		UCreateDeleteCommand* Command = NewObject<UCreateDeleteCommand>(GetTransientPackage());
		Command->ActionType = ECommandActionType::Delete;
		Command->SavedData = MoveTemp(Record);
		Command->ActorClass = Object.GetObject()->GetClass();
		Command->UndoRedoManager = this;
		AddCommand(Command);
	}
	const FString Id = Object->GetInstanceUniqueId();
	if (!Id.IsEmpty())
	{
		UnregisterActor(Id);
	}
}

void UUndoRedoManager::SetRecreateFactory(UClass* BaseClass, FRecreateFactory Factory)
{
	if (!BaseClass)
	{
		return;
	}
	if (Factory)
	{
		RecreateFactories.Add(BaseClass, MoveTemp(Factory));
	}
	else
	{
		RecreateFactories.Remove(BaseClass);
	}
}

AActor* UUndoRedoManager::SpawnThroughFactory(const FInstancedStruct& SavedData, UClass* ActorClass, bool& bOutHasFactory) const
{
	bOutHasFactory = false;
	// The nearest registered base wins, so an arched wall takes its own route before the straight wall's.
	for (const UClass* Class = ActorClass; Class; Class = Class->GetSuperClass())
	{
		if (const FRecreateFactory* Factory = RecreateFactories.Find(const_cast<UClass*>(Class)))
		{
			bOutHasFactory = true;
			return (*Factory)(SavedData);
		}
	}
	return nullptr;
}

AActor* UUndoRedoManager::SpawnPlainly(const FInstancedStruct& SavedData, UClass* ActorClass)
{
	UWorld* World = GetWorld();
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	if (ActorClass->IsChildOf(ABaseGLTFActor::StaticClass()))
	{
		const FString ModelId = GetRecordModelId(SavedData);
		if (!ModelId.IsEmpty())
		{
			UglTFRuntimeAsset* Asset = nullptr;
			if (!UModelDownloadLibrary::GetGLTFAssetForModelId(ModelId, Asset) || !Asset)
			{
				UE_LOG(LogHalvorinUndo, Warning, TEXT("Cannot re-create model %s: its file in the asset store does not load"), *ModelId);
				return nullptr;
			}
			// The model's meshes are built and its tags read in BeginPlay, so all of it goes in before: an undone
			// rug is a rug again. Loading stays on the game thread, since the record is applied right after.
			const TArray<FName> Tags = GetRecordTags(SavedData);
			Parameters.CustomPreSpawnInitalization = [Asset, ModelId, Tags](AActor* Spawned)
			{
				ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, ModelId, Tags, true);
			};
		}
	}
	AActor* Actor = World->SpawnActor(ActorClass, FTransform::Identity, Parameters);
	if (!Actor)
	{
		return nullptr;
	}
	if (ISaveInterface* Saveable = Cast<ISaveInterface>(Actor))
	{
		Saveable->ApplySaveData(SavedData);
		const FString& Id = SavedData.Get<FActorSaveData>().InstanceUniqueId;
		if (!Id.IsEmpty())
		{
			RegisterActor(Id, TScriptInterface<ISaveInterface>(Actor));
		}
	}
	return Actor;
}

AActor* UUndoRedoManager::RecreateActor(const FInstancedStruct& SavedData, TSubclassOf<AActor> ActorClass)
{
	UClass* Class = ActorClass.Get();
	const FActorSaveData* Record = SavedData.GetPtr<FActorSaveData>();
	if (!GetWorld() || !Class || !Class->IsChildOf(AActor::StaticClass()) || !Record)
	{
		return nullptr;
	}
	bool bHasFactory = false;
	AActor* Actor = SpawnThroughFactory(SavedData, Class, bHasFactory);
	if (!bHasFactory)
	{
		return SpawnPlainly(SavedData, Class);
	}
	if (!IsValid(Actor))
	{
		return nullptr;
	}
	// The factories rebuild the plan counterpart and the actor; the record's id, transform and the rest come here.
	if (ISaveInterface* Saveable = Cast<ISaveInterface>(Actor))
	{
		Saveable->ApplySaveData(SavedData);
		if (!Record->InstanceUniqueId.IsEmpty())
		{
			RegisterActor(Record->InstanceUniqueId, TScriptInterface<ISaveInterface>(Actor));
		}
	}
	return Actor;
}
