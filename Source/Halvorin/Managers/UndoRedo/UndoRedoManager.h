#pragma once

#include "CoreMinimal.h"
#include "Engine/TimerHandle.h"
#include "StructUtils/InstancedStruct.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/ScriptInterface.h"
#include "UndoRedoManager.generated.h"

class AActor;
class ISaveInterface;
class UCommand;
class UCompoundCommand;

DECLARE_LOG_CATEGORY_EXTERN(LogHalvorinUndo, Log, All);

/**
 * The undo and redo stacks of the editing map and the registry of saveable objects by InstanceUniqueId. Objects
 * announce a change before they make it; the record from before the first change of a burst and the record after
 * 0.5 s of quiet become one step. Transactions bracket changes of several objects into one compound step.
 */
UCLASS()
class UUndoRedoManager : public UObject
{
	GENERATED_BODY()

public:
	/** Brings an object of one class family back from its record; none when it cannot. */
	using FRecreateFactory = TFunction<AActor*(const FInstancedStruct& SavedData)>;

	/** How long an object must be left alone before its burst of changes becomes a step. */
	static constexpr float SnapshotDelaySeconds = 0.5f;

	void RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void UnregisterActor(const FString& Id);
	/** None when nothing is registered under Id or its object is gone. */
	TScriptInterface<ISaveInterface> FindActorById(const FString& Id) const;

	void AddCommand(UCommand* Command);
	void RequestSnapshotForActor(const FString& Id);
	/**
	 * Runs Work with change announcements ignored, as they are while a step runs: what it changes follows from
	 * something that is no step of the user's (a room that detection brings back with its kept record), so it
	 * neither becomes a step nor discards the undone ones.
	 */
	void RunUnrecorded(TFunctionRef<void()> Work);
	/**
	 * Forgets every step, done and undone, and the change still waiting to become one: a design just opened has
	 * nothing to undo. The registry stays.
	 */
	void ClearHistory();
	UFUNCTION()
	void CreateSnapshotForActor();

	void BeginTransaction();
	void EndTransaction();

	void Undo();
	void Redo();

	void RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void RegisterActorDeleted(TScriptInterface<ISaveInterface> Object);
	/**
	 * A deletion that follows from the step just recorded (a group dissolved by its member's deletion) becomes part
	 * of that step, so that one undo brings both back. Outside that case it is a deletion like any other.
	 */
	void RegisterActorDeletedWithLastStep(TScriptInterface<ISaveInterface> Object);
	/** Spawns an object again from its record and registers it under the record's id; none when it cannot. */
	AActor* RecreateActor(const FInstancedStruct& SavedData, TSubclassOf<AActor> ActorClass);

	/**
	 * Object kinds that are rebuilt through their own factory (walls through their plan widget, openings on their
	 * wall) rather than spawned plainly. The factory of the nearest registered base class of the record's class
	 * wins; the manager then applies the record and registers the result.
	 */
	void SetRecreateFactory(UClass* BaseClass, FRecreateFactory Factory);

	/** Raised after every undo or redo step has run, once all of its objects are back. */
	FSimpleMulticastDelegate OnStepRun;

	bool IsExecutingUndoRedo() const { return bIsExecutingUndoRedo; }
	bool IsInTransaction() const { return bInTransaction; }
	bool IsSnapshotPending() const { return bSnapshotPending; }
	/**
	 * The done steps as commands, oldest first. A step kept as its two records gets its command object here, the
	 * first time it is asked for; the hot path never makes one.
	 */
	const TArray<TObjectPtr<UCommand>>& GetUndoStack();
	/** The undone steps as commands, most recently undone last. */
	const TArray<TObjectPtr<UCommand>>& GetRedoStack();
	int32 GetNumUndoSteps() const { return UndoCount; }
	int32 GetNumRedoSteps() const { return RedoSteps.Num(); }
	/**
	 * The records of the done step at Index (0 is the oldest) when it is kept as records; a step's "before" is often
	 * the very record that the object's previous step holds as its "after". False for a command step.
	 */
	bool GetUndoStepRecords(int32 Index, const FInstancedStruct*& OutBefore, const FInstancedStruct*& OutAfter) const;
	const TMap<FString, TScriptInterface<ISaveInterface>>& GetActorRegistry() const { return ActorRegistry; }
	int32 GetUndoStackLimit() const { return UndoStackLimit; }

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

protected:
	UPROPERTY()
	int32 UndoStackLimit = 50;

	UPROPERTY()
	TMap<FString, TScriptInterface<ISaveInterface>> ActorRegistry;

	/** The record of each object from before its first change in the open transaction. */
	UPROPERTY()
	TMap<FString, FInstancedStruct> TransactionOriginalStates;

	UPROPERTY()
	TObjectPtr<UCompoundCommand> CurrentCompoundCommand;

	/** The object announced last outside a transaction. */
	UPROPERTY()
	FString PendingSnapshotActorId;

	FTimerHandle SnapshotTimerHandle;

private:
	/**
	 * A value shared by steps on the game thread alone, so its count needs no atomic operations: a step shares its
	 * records with its neighbours and its id with every step of its object.
	 */
	template <typename ValueType>
	class TStepShared
	{
	public:
		TStepShared() = default;
		TStepShared(const TStepShared& Other)
			: Box(Other.Box)
		{
			if (Box)
			{
				++Box->Refs;
			}
		}
		TStepShared(TStepShared&& Other)
			: Box(Other.Box) { Other.Box = nullptr; }
		TStepShared& operator=(TStepShared Other)
		{
			Swap(Box, Other.Box);
			return *this;
		}
		~TStepShared() { Reset(); }

		static TStepShared Make(ValueType&& Value)
		{
			TStepShared Result;
			Result.Box = new FBox{MoveTemp(Value), 1};
			return Result;
		}
		void Reset()
		{
			if (Box && --Box->Refs == 0)
			{
				delete Box;
			}
			Box = nullptr;
		}
		bool IsValid() const { return Box != nullptr; }
		bool IsUnique() const { return Box && Box->Refs == 1; }
		const ValueType* Get() const { return Box ? &Box->Value : nullptr; }
		const ValueType& operator*() const { return Box->Value; }
		const ValueType* operator->() const { return &Box->Value; }
		/** Only for a holder nothing else shares. */
		ValueType& GetUnique() { return Box->Value; }

	private:
		struct FBox
		{
			ValueType Value;
			int32 Refs;
		};
		FBox* Box = nullptr;
	};
	using FRecordRef = TStepShared<FInstancedStruct>;

	/**
	 * One undo step. A change of one object is its id and its two records, shared with the neighbouring steps of the
	 * same object; anything else (creations, deletions, transactions) is its command.
	 */
	using FIdRef = TStepShared<FString>;

	struct FUndoStep
	{
		/** Shared by all the steps of one object. */
		FIdRef Id;
		FRecordRef Before;
		FRecordRef After;
		UCommand* Command = nullptr;
	};

	/** The object's current record, or an empty one when it has none. */
	static FInstancedStruct TakeRecord(const TScriptInterface<ISaveInterface>& Object);
	/** A record to be shared by a new step and the last records; the step must then be pushed. */
	FRecordRef ShareRecord(FInstancedStruct&& Record);
	/** Turns a pending announcement into its step at once, before anything else is recorded. */
	void FlushPendingSnapshot();
	/**
	 * Before a creation becomes a step: another object's change still waiting for its quiet period
	 * becomes its own step first, so that undo takes the two back in the order they were made. A change of the
	 * very object being created belongs to its making: the creation's record holds it, so it is dropped.
	 */
	void CloseOtherPendingChange(const UObject* Registering);
	/** Forgets the change still waiting to become a step, without making it one. */
	void DiscardPendingSnapshot();
	void StopSnapshotTimer();
	/** Before an undo or redo: closes an open transaction and makes a pending change its step. */
	void FinishOpenWork(const TCHAR* Action);
	/** Pushes onto the undo ring; beyond the limit the oldest step is overwritten. */
	void PushUndo(FUndoStep&& Step);
	FUndoStep PopUndo();
	int32 RingSlot(int32 Index) const
	{
		const int32 Slot = UndoFirst + Index;
		return Slot < UndoRing.Num() ? Slot : Slot - UndoRing.Num();
	}
	FUndoStep& UndoStepAt(int32 Index) { return UndoRing[RingSlot(Index)]; }
	const FUndoStep& UndoStepAt(int32 Index) const { return UndoRing[RingSlot(Index)]; }
	/** Lays the ring out afresh when the limit changed since it was made. */
	void FitUndoRing();
	/** Runs one step's Execute (bRedo) or Unexecute with the manager marked as executing. */
	void RunStep(FUndoStep& Step, bool bRedo);
	/** The step as a command object, made from its records the first time. */
	UCommand* CommandOf(FUndoStep& Step);
	/** What undo or redo or a new registration may have changed is taken afresh at the next announcement. */
	void ForgetLastRecords()
	{
		LastRecords.Empty();
		++LastRecordsVersion;
	}
	AActor* SpawnThroughFactory(const FInstancedStruct& SavedData, UClass* ActorClass, bool& bOutHasFactory) const;
	AActor* SpawnPlainly(const FInstancedStruct& SavedData, UClass* ActorClass);

	/** Done steps, oldest at UndoFirst; at most UndoStackLimit of them. */
	TArray<FUndoStep> UndoRing;
	int32 UndoFirst = 0;
	int32 UndoCount = 0;
	/** Undone steps, most recently undone last. */
	TArray<FUndoStep> RedoSteps;
	/** The stacks as commands, remade when asked after a change. */
	TArray<TObjectPtr<UCommand>> UndoStackView;
	TArray<TObjectPtr<UCommand>> RedoStackView;
	uint64 StacksVersion = 0;
	uint64 UndoViewVersion = ~0ull;
	uint64 RedoViewVersion = ~0ull;

	/**
	 * Each object's record as its last step left it: the "before" of its next step, so that a step copies one record,
	 * not two. Only objects announce their changes before making them, so this stays true until an undo, a redo, a
	 * transaction or a new registration, which drop it.
	 */
	struct FLastRecord
	{
		FRecordRef Record;
		FIdRef Id;
		/** The object registered under the id when the record was taken; registering anew drops the entry. */
		TScriptInterface<ISaveInterface> Object;
	};
	TMap<FString, FLastRecord> LastRecords;
	/** The pending object's record from before its current burst of changes. */
	FRecordRef PendingBefore;
	/** The pending id's hash and object, valid while the registry is as it was at the announcement. */
	uint32 PendingHash = 0;
	TScriptInterface<ISaveInterface> PendingObject;
	uint64 PendingRegistryVersion = 0;
	uint64 RegistryVersion = 0;
	/** The pending object's entry in LastRecords, valid while LastRecords is as it was at the announcement. */
	FLastRecord* PendingLastRecord = nullptr;
	uint64 PendingLastRecordsVersion = 0;
	uint64 LastRecordsVersion = 0;

	/**
	 * The hashes of the ids announced lately, by where their text lives: an object announces with its own id string
	 * each time, so its id is hashed once and then only compared. Equal text at the same place is the same id.
	 */
	struct FIdHash
	{
		const TCHAR* Text = nullptr;
		int32 Len = -1;
		uint32 Hash = 0;
		FString Copy;
	};
	uint32 HashOfId(const FString& Id);
	TArray<FIdHash> IdHashes;

	TMap<UClass*, FRecreateFactory> RecreateFactories;
	bool bIsExecutingUndoRedo = false;
	/** How many RunUnrecorded calls are running. */
	int32 UnrecordedDepth = 0;
	bool bSnapshotPending = false;
	bool bInTransaction = false;
	int32 TransactionDepth = 0;
};
