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

void AddRecordReferences(FReferenceCollector& Collector, const FInstancedStruct* Record, const UObject* Referencer)
{
	if (Record && Record->IsValid())
	{
		Collector.AddPropertyReferences(Record->GetScriptStruct(), const_cast<uint8*>(Record->GetMemory()), Referencer);
	}
}
} // namespace

void UUndoRedoManager::RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object)
{
	if (Id.IsEmpty() || !IsValid(Object.GetObject()) || !Object.GetInterface())
	{
		return;
	}
	ActorRegistry.Add(Id, Object);
	LastRecords.Remove(Id);
	++LastRecordsVersion;
	++RegistryVersion;
}

void UUndoRedoManager::UnregisterActor(const FString& Id)
{
	ActorRegistry.Remove(Id);
	LastRecords.Remove(Id);
	++LastRecordsVersion;
	++RegistryVersion;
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

UUndoRedoManager::FRecordRef UUndoRedoManager::ShareRecord(FInstancedStruct&& Record)
{
	FitUndoRing();
	// With the ring full, the oldest step is about to go, and its "before" usually with it: when nothing else holds
	// that record, its holder takes the new one instead of a new holder being made.
	if (UndoCount == UndoRing.Num())
	{
		FUndoStep& Oldest = UndoRing[UndoFirst];
		if (Oldest.Before.IsValid() && Oldest.Before.IsUnique())
		{
			FRecordRef Holder = MoveTemp(Oldest.Before);
			Oldest.Before.Reset();
			Holder.GetUnique() = MoveTemp(Record);
			return Holder;
		}
	}
	return FRecordRef::Make(MoveTemp(Record));
}

uint32 UUndoRedoManager::HashOfId(const FString& Id)
{
	constexpr int32 SlotBits = 10;
	constexpr int32 Slots = 1 << SlotBits;
	if (IdHashes.IsEmpty())
	{
		IdHashes.SetNum(Slots);
	}
	const TCHAR* Text = *Id;
	// Heap blocks lie 16 bytes apart at least; the multiplication spreads their addresses over the slots.
	const uint32 Place = (uint32)(reinterpret_cast<UPTRINT>(Text) >> 4) * 2654435761u;
	FIdHash& Entry = IdHashes[(int32)(Place >> (32 - SlotBits))];
	// The kept copy tells whether the text at that place is still the id it was.
	if (Entry.Text == Text && Entry.Len == Id.Len() && Entry.Copy.Equals(Id, ESearchCase::CaseSensitive))
	{
		return Entry.Hash;
	}
	Entry.Text = Text;
	Entry.Len = Id.Len();
	Entry.Copy = Id;
	Entry.Hash = GetTypeHash(Id);
	return Entry.Hash;
}

void UUndoRedoManager::FitUndoRing()
{
	const int32 Capacity = FMath::Max(UndoStackLimit, 1);
	if (UndoRing.Num() == Capacity)
	{
		return;
	}
	// The newest steps that fit stay, oldest first from slot 0.
	TArray<FUndoStep> Kept;
	const int32 Keep = FMath::Min(UndoCount, Capacity);
	Kept.Reserve(Capacity);
	for (int32 Index = UndoCount - Keep; Index < UndoCount && UndoRing.Num() > 0; ++Index)
	{
		Kept.Add(MoveTemp(UndoStepAt(Index)));
	}
	Kept.SetNum(Capacity);
	UndoRing = MoveTemp(Kept);
	UndoFirst = 0;
	UndoCount = Keep;
}

void UUndoRedoManager::PushUndo(FUndoStep&& Step)
{
	FitUndoRing();
	if (UndoCount == UndoRing.Num())
	{
		// The oldest step gives up its slot.
		UndoRing[UndoFirst] = MoveTemp(Step);
		UndoFirst = RingSlot(1);
	}
	else
	{
		UndoStepAt(UndoCount) = MoveTemp(Step);
		++UndoCount;
	}
	++StacksVersion;
}

UUndoRedoManager::FUndoStep UUndoRedoManager::PopUndo()
{
	FUndoStep Step = MoveTemp(UndoStepAt(UndoCount - 1));
	UndoStepAt(UndoCount - 1) = FUndoStep();
	--UndoCount;
	++StacksVersion;
	return Step;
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
	FUndoStep Step;
	Step.Command = Command;
	PushUndo(MoveTemp(Step));
	// A new step discards every undone step.
	RedoSteps.Empty();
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

void UUndoRedoManager::RunUnrecorded(TFunctionRef<void()> Work)
{
	++UnrecordedDepth;
	Work();
	--UnrecordedDepth;
}

void UUndoRedoManager::DiscardPendingSnapshot()
{
	StopSnapshotTimer();
	PendingBefore.Reset();
	PendingSnapshotActorId.Empty();
	PendingObject = nullptr;
	PendingLastRecord = nullptr;
	bSnapshotPending = false;
}

void UUndoRedoManager::CloseOtherPendingChange(const UObject* Registering)
{
	// Inside a transaction no change waits: the transaction's start made it a step, and its end takes the rest.
	if (!bSnapshotPending || bInTransaction)
	{
		return;
	}
	if (Registering && PendingObject.GetObject() == Registering)
	{
		DiscardPendingSnapshot();
		return;
	}
	FlushPendingSnapshot();
}

void UUndoRedoManager::ClearHistory()
{
	DiscardPendingSnapshot();
	while (UndoCount > 0)
	{
		PopUndo();
	}
	RedoSteps.Empty();
	ForgetLastRecords();
	++StacksVersion;
}

void UUndoRedoManager::RequestSnapshotForActor(const FString& Id)
{
	if (bIsExecutingUndoRedo || UnrecordedDepth > 0 || Id.IsEmpty())
	{
		return;
	}
	// The id is hashed once here; the step made from this announcement finds everything through it.
	const uint32 Hash = HashOfId(Id);
	// An object with a record of its last step is still the one registered: registering anew drops the record.
	FLastRecord* Known = LastRecords.FindByHash(Hash, Id);
	const uint64 KnownVersion = LastRecordsVersion;
	TScriptInterface<ISaveInterface> Object;
	if (Known && Known->Record.IsValid() && IsValid(Known->Object.GetObject()) && Known->Object.GetInterface())
	{
		Object = Known->Object;
	}
	else
	{
		const TScriptInterface<ISaveInterface>* Entry = ActorRegistry.FindByHash(Hash, Id);
		if (!Entry || !IsValid(Entry->GetObject()) || !Entry->GetInterface())
		{
			return;
		}
		Object = *Entry;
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

	// Another object's change becomes its own step before this one starts. Once that step is made, nothing is
	// left to flush: no record waits and no timer runs.
	if (!PendingSnapshotActorId.IsEmpty() && (PendingBefore.IsValid() || SnapshotTimerHandle.IsValid()) && PendingSnapshotActorId != Id)
	{
		FlushPendingSnapshot();
		PendingBefore.Reset();
	}
	PendingSnapshotActorId = Id;
	PendingHash = Hash;
	PendingObject = Object;
	PendingRegistryVersion = RegistryVersion;
	// An existing record is the state from before the first change of the current burst, and stays.
	if (!PendingBefore.IsValid())
	{
		// The entry found above, unless making the previous object's step has changed the map since.
		PendingLastRecord = KnownVersion == LastRecordsVersion ? Known : LastRecords.FindByHash(Hash, Id);
		if (!PendingLastRecord)
		{
			PendingLastRecord = &LastRecords.Add(Id);
			++LastRecordsVersion;
		}
		PendingLastRecordsVersion = LastRecordsVersion;
		if (PendingLastRecord->Record.IsValid())
		{
			PendingBefore = PendingLastRecord->Record;
		}
		else
		{
			FInstancedStruct Record = TakeRecord(Object);
			if (Record.IsValid())
			{
				PendingBefore = FRecordRef::Make(MoveTemp(Record));
			}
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
	if (PendingSnapshotActorId.IsEmpty() || !PendingBefore.IsValid())
	{
		return;
	}
	FRecordRef Before = MoveTemp(PendingBefore);
	PendingBefore.Reset();

	// Unless the registry changed since the announcement, its object is still the one registered under the id.
	TScriptInterface<ISaveInterface> Object;
	if (PendingRegistryVersion == RegistryVersion && IsValid(PendingObject.GetObject()) && PendingObject.GetInterface())
	{
		Object = PendingObject;
	}
	else
	{
		Object = FindActorById(PendingSnapshotActorId);
	}
	PendingObject = nullptr;
	if (!Object)
	{
		PendingSnapshotActorId.Empty();
		bSnapshotPending = false;
		return;
	}
	// The object was just found valid.
	FInstancedStruct Taken = Object->ToSaveData();
	// A change that ends where it began (a value typed again) is no step.
	const bool bChanged = Taken != *Before;
	// Only a step pushes the oldest out, so only a step's record may take the oldest step's holder.
	FRecordRef After = bChanged ? ShareRecord(MoveTemp(Taken)) : FRecordRef();
	// The record the object now has is the "before" of its next step.
	FLastRecord* Last = PendingLastRecordsVersion == LastRecordsVersion ? PendingLastRecord : LastRecords.FindByHash(PendingHash, PendingSnapshotActorId);
	if (!Last)
	{
		Last = &LastRecords.Add(PendingSnapshotActorId);
		++LastRecordsVersion;
	}
	if (bChanged)
	{
		if (!Last->Id.IsValid())
		{
			Last->Id = FIdRef::Make(FString(PendingSnapshotActorId));
		}
		FUndoStep Step;
		Step.Id = Last->Id;
		Step.Before = MoveTemp(Before);
		Step.After = After;
		PushUndo(MoveTemp(Step));
		RedoSteps.Empty();
	}
	Last->Record = bChanged ? MoveTemp(After) : MoveTemp(Before);
	Last->Object = Object;
	PendingLastRecord = nullptr;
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
		// The transaction changed the object: its next step starts from a fresh record.
		LastRecords.Remove(Pair.Key);
		++LastRecordsVersion;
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

UCommand* UUndoRedoManager::CommandOf(FUndoStep& Step)
{
	if (!Step.Command && Step.Before.IsValid() && Step.After.IsValid())
	{
		Step.Command = MakeSnapshotCommand(this, Step.Id.IsValid() ? *Step.Id : FString(), FInstancedStruct(*Step.Before), FInstancedStruct(*Step.After));
	}
	return Step.Command;
}

void UUndoRedoManager::RunStep(FUndoStep& Step, bool bRedo)
{
	bIsExecutingUndoRedo = true;
	if (Step.Command)
	{
		if (bRedo)
		{
			Step.Command->Execute();
		}
		else
		{
			Step.Command->Unexecute();
		}
	}
	// Looked up by id every time, so the step still applies after its object was deleted and re-created.
	else if (const TScriptInterface<ISaveInterface> Object = Step.Id.IsValid() ? FindActorById(*Step.Id) : nullptr)
	{
		Object->ApplySaveData(bRedo ? *Step.After : *Step.Before);
	}
	bIsExecutingUndoRedo = false;
	// The step may have changed, re-created or deleted any object.
	ForgetLastRecords();
	OnStepRun.Broadcast();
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
	if (UndoCount == 0)
	{
		return;
	}
	FUndoStep Step = PopUndo();
	if (!Step.Command && !Step.After.IsValid())
	{
		return;
	}
	RunStep(Step, false);
	RedoSteps.Add(MoveTemp(Step));
	++StacksVersion;
}

void UUndoRedoManager::Redo()
{
	if (bIsExecutingUndoRedo)
	{
		return;
	}
	FinishOpenWork(TEXT("Redo"));
	if (RedoSteps.IsEmpty())
	{
		return;
	}
	FUndoStep Step = RedoSteps.Pop();
	++StacksVersion;
	if (!Step.Command && !Step.After.IsValid())
	{
		return;
	}
	RunStep(Step, true);
	PushUndo(MoveTemp(Step));
}

const TArray<TObjectPtr<UCommand>>& UUndoRedoManager::GetUndoStack()
{
	if (UndoViewVersion != StacksVersion)
	{
		UndoStackView.Reset();
		for (int32 Index = 0; Index < UndoCount; ++Index)
		{
			UndoStackView.Add(CommandOf(UndoStepAt(Index)));
		}
		UndoViewVersion = StacksVersion;
	}
	return UndoStackView;
}

const TArray<TObjectPtr<UCommand>>& UUndoRedoManager::GetRedoStack()
{
	if (RedoViewVersion != StacksVersion)
	{
		RedoStackView.Reset();
		for (FUndoStep& Step : RedoSteps)
		{
			RedoStackView.Add(CommandOf(Step));
		}
		RedoViewVersion = StacksVersion;
	}
	return RedoStackView;
}

bool UUndoRedoManager::GetUndoStepRecords(int32 Index, const FInstancedStruct*& OutBefore, const FInstancedStruct*& OutAfter) const
{
	OutBefore = nullptr;
	OutAfter = nullptr;
	if (Index < 0 || Index >= UndoCount)
	{
		return false;
	}
	const FUndoStep& Step = UndoStepAt(Index);
	if (!Step.Before.IsValid() || !Step.After.IsValid())
	{
		return false;
	}
	OutBefore = Step.Before.Get();
	OutAfter = Step.After.Get();
	return true;
}

void UUndoRedoManager::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	Super::AddReferencedObjects(InThis, Collector);
	UUndoRedoManager* This = static_cast<UUndoRedoManager*>(InThis);
	const auto AddStep = [&Collector, This](FUndoStep& Step)
	{
		if (Step.Command)
		{
			Collector.AddReferencedObject(Step.Command, This);
		}
		AddRecordReferences(Collector, Step.Before.Get(), This);
		AddRecordReferences(Collector, Step.After.Get(), This);
	};
	for (int32 Index = 0; Index < This->UndoCount; ++Index)
	{
		AddStep(This->UndoStepAt(Index));
	}
	for (FUndoStep& Step : This->RedoSteps)
	{
		AddStep(Step);
	}
	for (TObjectPtr<UCommand>& Command : This->UndoStackView)
	{
		UCommand* Raw = Command.Get();
		Collector.AddReferencedObject(Raw, This);
		Command = Raw;
	}
	for (TObjectPtr<UCommand>& Command : This->RedoStackView)
	{
		UCommand* Raw = Command.Get();
		Collector.AddReferencedObject(Raw, This);
		Command = Raw;
	}
	for (TPair<FString, FLastRecord>& Pair : This->LastRecords)
	{
		AddRecordReferences(Collector, Pair.Value.Record.Get(), This);
	}
	AddRecordReferences(Collector, This->PendingBefore.Get(), This);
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
	CloseOtherPendingChange(Object.GetObject());
	RegisterActor(Id, Object);
	UCreateDeleteCommand* Command = NewObject<UCreateDeleteCommand>(GetTransientPackage());
	Command->ActionType = ECommandActionType::Create;
	Command->SavedData = MoveTemp(Record);
	Command->ActorClass = Object.GetObject()->GetClass();
	Command->UndoRedoManager = this;
	AddCommand(Command);
}

void UUndoRedoManager::RegisterActorDeletedWithLastStep(TScriptInterface<ISaveInterface> Object)
{
	// A change still waiting came after the last step, so the deletion does not follow from that step: it becomes
	// a step of its own after the waiting change's.
	if (bInTransaction || UndoCount == 0 || bIsExecutingUndoRedo || bSnapshotPending)
	{
		RegisterActorDeleted(Object);
		return;
	}
	UCommand* Last = CommandOf(UndoStepAt(UndoCount - 1));
	if (!Last)
	{
		RegisterActorDeleted(Object);
		return;
	}
	UCompoundCommand* Compound = Cast<UCompoundCommand>(Last);
	if (!Compound)
	{
		Compound = NewObject<UCompoundCommand>(GetTransientPackage());
		Compound->Commands.Add(Last);
	}
	// The deletion is recorded into the compound as if a transaction were open around both.
	CurrentCompoundCommand = Compound;
	bInTransaction = true;
	RegisterActorDeleted(Object);
	bInTransaction = false;
	CurrentCompoundCommand = nullptr;
	FUndoStep& Step = UndoStepAt(UndoCount - 1);
	if (Step.Command != Compound)
	{
		Step.Command = Compound;
		++StacksVersion;
	}
	ForgetLastRecords();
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
