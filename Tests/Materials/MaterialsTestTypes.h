#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "MaterialsTestTypes.generated.h"

class AHVPlayerController;
class UDynamicMeshComponent;
class UMeshComponent;
class USceneComponent;
class UStaticMeshComponent;

/** The record of the test object: its transform and its saved slots by component name. */
USTRUCT()
struct FMaterialsTestRecord : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY(SaveGame)
	TMap<FString, FMeshMaterialSaveData> MeshData;
};

/**
 * A meshed scene object written the way the application's actors are: three static-mesh parts and a
 * procedural one, each with its slots, saved and restored through its record.
 */
UCLASS()
class AMaterialsTestActor : public AActor, public IInteractable, public ISaveInterface, public ITextureAssignable
{
	GENERATED_BODY()

public:
	AMaterialsTestActor();

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }
	bool HasBooleanCuts() const override { return bHasCuts; }

	// IInteractable
	void RecordUndoSnapshot() override;

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Beam; }
	bool ShouldRegisterForUndo() const override { return true; }

	/** Restores the slots of a record as project loading does: shared slots of one object share one instance. */
	void RestoreMaterials(const TMap<FString, FMeshMaterialSaveData>& MeshData);
	UMeshComponent* FindMeshByName(const FString& Name) const;
	AHVPlayerController* GetHVController() const;

	UFUNCTION()
	void HandleMaterialApplied(UMeshComponent* TargetMesh, uint8 TargetMaterialIndex);

	UPROPERTY()
	TObjectPtr<USceneComponent> Scene;
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> MeshA;
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> MeshB;
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> MeshC;
	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> Surface;

	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	UPROPERTY()
	FString InstanceUniqueId;

	bool bHasCuts = false;
	int32 SnapshotCount = 0;
	TArray<TPair<UMeshComponent*, uint8>> AppliedEvents;
};

UCLASS()
class AMaterialsTestGameMode : public AGameModeBase
{
	GENERATED_BODY()

public:
	AMaterialsTestGameMode();
};
