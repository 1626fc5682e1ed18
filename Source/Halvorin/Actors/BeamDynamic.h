#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Core/HVPawnMode.h"
#include "DynamicMeshActor.h"
#include "Engine/TimerHandle.h"
#include "BeamDynamic.generated.h"

class AHVPlayerController;
class UDynamicMeshComponent;
class UGUIBeam;

/**
 * The 3D body of a beam or column drawn on the plan. Its plan widget holds the type and the dimensions and hands it
 * the footprint; the actor extrudes it (a column from its base, a beam centred on its height), sorts the faces into
 * six slots and, for a column, sweeps a small skirting around its foot. Rebuilds are deferred: a burst of changes
 * rebuilds once, 0.5 s after its first change.
 */
UCLASS()
class ABeamDynamic : public ADynamicMeshActor, public IInteractable, public ITextureAssignable, public ISaveInterface
{
	GENERATED_BODY()

public:
	ABeamDynamic();

	static constexpr float RebuildDelaySeconds = 0.5f;
	/** The smallest extent a gizmo scale leaves (cm). */
	static constexpr float MinScaledExtent = 1.0f;
	/** The literal names of the six body slots, in slot order. */
	static const TArray<FString>& GetFaceSlotNames();

	UPROPERTY()
	TObjectPtr<UGUIBeam> GUIBeam;

	UPROPERTY(SaveGame)
	FString InstanceUniqueId;

	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> SweepMoldingMeshComponent;

	UPROPERTY()
	TObjectPtr<AHVPlayerController> HVPlayerController;

	bool bIsHidden = false;
	bool bIsLocked = false;
	FVectorDelegate OnObjectLocationChanged;
	FRotatorDelegate OnObjectRotationChanged;
	FVectorDelegate OnObjectScaleChanged;
	FTransformDelegate OnObjectTransformChanged;
	FOnObjectDestroyed OnObjectDestroyed;
	FTimerHandle RebuildTimerHandle;
	bool bMeshDirty = false;
	/** Footprint in the actor's frame (cm), written by the plan widget. */
	TArray<FVector2D> FootprintVertices;
	/**
	 * The type last handed over by the widget. The actor keeps its own copy so that a beam whose widget is gone can
	 * still tell a column (which is never hidden) from a beam.
	 */
	EBeamType BeamType = EBeamType::Beam;

	void SetGUIBeam(UGUIBeam* Widget);
	void RegisterWithController();
	/** Marks the mesh dirty and starts the rebuild timer unless one is already running. */
	void UpdateMesh();
	void MarkForReplication(bool bStarted);
	void SetBeamHidden(bool bHidden);
	void RotateBy90();
	/**
	 * Puts the source beam's recorded material slots on this beam: the same material, or a new dynamic instance
	 * of the same parent with the source's overrides, and the slot records.
	 */
	void CopyMaterialSlotsFrom(ABeamDynamic* Source);

	UFUNCTION()
	void HandlePawnModeChanged(EPawnMode NewMode);
	UFUNCTION()
	void HandleSelection();
	UFUNCTION()
	void RebuildBeamMesh();

	// IInteractable
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override;
	void DeleteObject() override;
	void LockObject(bool bInLocked) override { bIsLocked = bInLocked; }
	bool LockEnabled() const override { return bIsLocked; }
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Beam; }
	void RecordUndoSnapshot() override;
	bool CanBeMultiSelected() const override { return true; }
	ETransformCapability GetTransformCapabilities() const override;
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FTransform GetObjectTransform() const override { return GetActorTransform(); }
	FVectorDelegate* GetOnScaleChangedDelegate() override { return &OnObjectScaleChanged; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnObjectTransformChanged; }
	/** Offered so that a group drops a deleted beam. */
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }
	FBox GetObjectBounds() const override { return FBox(ForceInit); }
	bool CanBeMoved() const override { return false; }

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }
	bool HasBooleanCuts() const override { return false; }

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Beam; }
	bool ShouldRegisterForUndo() const override { return true; }

	int32 GetRebuildCount() const { return RebuildCount; }

protected:
	void BeginPlay() override;
	void SetupFaceSlots();

	int32 RebuildCount = 0;
};
