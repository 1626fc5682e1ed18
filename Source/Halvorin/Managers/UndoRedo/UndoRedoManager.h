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
	UFUNCTION()
	void CreateSnapshotForActor();

	void BeginTransaction();
	void EndTransaction();

	void Undo();
	void Redo();

	void RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void RegisterActorDeleted(TScriptInterface<ISaveInterface> Object);
	/** Spawns an object again from its record and registers it under the record's id; none when it cannot. */
	AActor* RecreateActor(const FInstancedStruct& SavedData, TSubclassOf<AActor> ActorClass);

	/**
	 * Object kinds that are rebuilt through their own factory (walls through their plan widget, openings on their
	 * wall) rather than spawned plainly. The factory of the nearest registered base class of the record's class
	 * wins; the manager then applies the record and registers the result.
	 */
	void SetRecreateFactory(UClass* BaseClass, FRecreateFactory Factory);

	bool IsExecutingUndoRedo() const { return bIsExecutingUndoRedo; }
	bool IsInTransaction() const { return bInTransaction; }
	bool IsSnapshotPending() const { return bSnapshotPending; }
	const TArray<TObjectPtr<UCommand>>& GetUndoStack() const { return UndoStack; }
	const TArray<TObjectPtr<UCommand>>& GetRedoStack() const { return RedoStack; }
	const TMap<FString, TScriptInterface<ISaveInterface>>& GetActorRegistry() const { return ActorRegistry; }
	int32 GetUndoStackLimit() const { return UndoStackLimit; }

protected:
	/** Done steps, oldest first. */
	UPROPERTY()
	TArray<TObjectPtr<UCommand>> UndoStack;

	/** Undone steps, most recently undone last. */
	UPROPERTY()
	TArray<TObjectPtr<UCommand>> RedoStack;

	UPROPERTY()
	int32 UndoStackLimit = 50;

	UPROPERTY()
	TMap<FString, TScriptInterface<ISaveInterface>> ActorRegistry;

	/** The record of each object from before its current burst of changes. */
	UPROPERTY()
	TMap<FString, FInstancedStruct> OriginalStates;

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
	/** The object's current record, or an empty one when it has none. */
	static FInstancedStruct TakeRecord(const TScriptInterface<ISaveInterface>& Object);
	/** Turns a pending announcement into its step at once, before anything else is recorded. */
	void FlushPendingSnapshot();
	void StopSnapshotTimer();
	/** Before an undo or redo: closes an open transaction and makes a pending change its step. */
	void FinishOpenWork(const TCHAR* Action);
	/** Pushes onto the undo stack and drops the oldest steps beyond the limit. */
	void PushUndo(UCommand* Command);
	/** Runs one command's Execute or Unexecute with the manager marked as executing. */
	void RunCommand(UCommand* Command, bool bExecute);
	AActor* SpawnThroughFactory(const FInstancedStruct& SavedData, UClass* ActorClass, bool& bOutHasFactory) const;
	AActor* SpawnPlainly(const FInstancedStruct& SavedData, UClass* ActorClass);

	TMap<UClass*, FRecreateFactory> RecreateFactories;
	bool bIsExecutingUndoRedo = false;
	bool bSnapshotPending = false;
	bool bInTransaction = false;
	int32 TransactionDepth = 0;
};
