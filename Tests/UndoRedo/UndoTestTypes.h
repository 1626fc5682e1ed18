#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "UndoTestTypes.generated.h"

class AHVPlayerController;
class USceneComponent;

/** The record of the test objects: a number, a text and a list, so that every kind of field takes part. */
USTRUCT()
struct FUndoTestRecord : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	float Width = 100.0f;

	UPROPERTY(SaveGame)
	FString Label;

	UPROPERTY(SaveGame)
	TArray<int32> Values;
};

/** A record of another kind, which the test objects refuse. */
USTRUCT()
struct FUndoTestOtherRecord : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	int32 Other = 0;
};

/** A scene object with both contracts, written the way the application's actors are. */
UCLASS()
class AUndoTestActor : public AActor, public IInteractable, public ISaveInterface
{
	GENERATED_BODY()

public:
	AUndoTestActor();

	// What the editor changes.
	void SetWidth(float NewWidth);
	void SetLabel(const FString& NewLabel);
	void AddValue(int32 Value);
	/** Tells the undo manager that the user made this object. */
	void AnnounceCreated();

	// IInteractable
	void DeleteObject() override;
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Beam; }
	void RecordUndoSnapshot() override;
	void BeginUndoTransaction() override;
	void EndUndoTransaction() override;
	void SetObjectLocation(FVector NewLocation) override;
	FTransform GetObjectTransform() const override { return GetActorTransform(); }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnLocationChanged; }
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Beam; }
	bool ShouldRegisterForUndo() const override { return true; }

	AHVPlayerController* GetHVController() const;

	UPROPERTY()
	TObjectPtr<USceneComponent> Scene;

	UPROPERTY()
	FVectorDelegate OnLocationChanged;

	UPROPERTY()
	FOnObjectDestroyed OnObjectDestroyed;

	/** The stored identity; empty until first asked for. */
	UPROPERTY()
	FString InstanceUniqueId;

	float Width = 100.0f;
	FString Label;
	TArray<int32> Values;
	/** Set to make the object save nothing at all. */
	bool bSavesNothing = false;
	/** Set to make restoring bracket itself in an undo transaction, as walls do. */
	bool bBracketsRestore = false;
	int32 ApplyCount = 0;
};

/** A second class of the family, for the recreate routes. */
UCLASS()
class AUndoTestArchActor : public AUndoTestActor
{
	GENERATED_BODY()
};

/** An object whose creation and deletion are no undo steps (as rooms and the temporary group). */
UCLASS()
class AUndoTestOptOutActor : public AUndoTestActor
{
	GENERATED_BODY()

public:
	bool ShouldRegisterForUndo() const override { return false; }
};

/** The record of a placed test model: the catalog id its file is found by. */
USTRUCT()
struct FUndoTestModelRecord : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	FString ModelId;
};

/** A placed model as the scene has them, with a record of its own. */
UCLASS()
class AUndoTestModelActor : public ABaseGLTFActor
{
	GENERATED_BODY()

public:
	AHVPlayerController* GetHVController() const;

	// IInteractable
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::FloorPlaceable; }

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;

	/** What the asset and its options were when the model began play. */
	bool bHadAssetAtBeginPlay = false;
	FglTFRuntimeStaticMeshConfig ConfigAtBeginPlay;

protected:
	void BeginPlay() override;
};

UCLASS()
class AUndoTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AUndoTestGameMode();
};
