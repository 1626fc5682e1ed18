#pragma once

#include "CoreMinimal.h"
#include "Engine/TimerHandle.h"
#include "GameFramework/PlayerController.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/ScriptInterface.h"
#include "HVPlayerController.generated.h"

class ISaveInterface;
class UUndoRedoManager;

/**
 * The controller of the editing map. Tools, panels and scene objects reach the editing managers through it; scene
 * objects announce their changes, creations and deletions here and the undo/redo manager records them.
 */
UCLASS()
class AHVPlayerController : public APlayerController
{
	GENERATED_BODY()

public:
	// Undo forwarding: each does nothing (or answers none, false or an empty map) without an undo manager.
	void RegisterActor(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void UnregisterActor(const FString& Id);
	void RegisterActorCreated(const FString& Id, TScriptInterface<ISaveInterface> Object);
	void RegisterActorDeleted(TScriptInterface<ISaveInterface> Object);
	/** Every scene object calls this before it changes. */
	void RequestSnapshotForActor(const FString& Id);
	void BeginTransaction();
	void EndTransaction();
	TScriptInterface<ISaveInterface> FindActorById(const FString& Id) const;
	/** Every registered object by its id; the project save walks it. */
	TMap<FString, TScriptInterface<ISaveInterface>> GetRegisteredActors() const;
	void ApplySaveDataToActor(const FString& Id, const FInstancedStruct& SaveData);
	bool IsUndoRedoInProgress() const;

	UFUNCTION(BlueprintCallable, Category = "Undo")
	void Undo();
	UFUNCTION(BlueprintCallable, Category = "Undo")
	void Redo();

	UUndoRedoManager* GetUndoRedoManager() const { return UndoRedoManager; }

	// --- Pointer over the interface (reached through HVUtils::BeginMouseOverUI / EndMouseOverUI) ---
	/** The 3D view ignores the pointer from now on. */
	void BeginMouseOverUI();
	/** The 3D view takes the pointer again 0.15 s later, unless it enters another widget first. */
	void EndMouseOverUI();
	bool IsMouseOverUI() const { return bIsMouseOverUI; }
	// --- end of pointer over the interface ---

protected:
	void BeginPlay() override;

	UPROPERTY()
	TObjectPtr<UUndoRedoManager> UndoRedoManager;

	// --- Pointer over the interface ---
	void ReleaseMouseOverUI();
	bool bIsMouseOverUI = false;
	bool bViewportInputIgnored = false;
	FTimerHandle MouseOverUITimerHandle;
	// --- end of pointer over the interface ---
};
