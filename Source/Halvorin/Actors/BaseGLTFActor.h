#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Actors/SaveData/CutOperationData.h"
#include "Core/HVPawnMode.h"
#include "Engine/EngineTypes.h"
#include "Engine/TimerHandle.h"
#include "StructUtils/InstancedStruct.h"
#include "glTFRuntimeAssetActor.h"
#include "BaseGLTFActor.generated.h"

class ABaseGLTFActor;
class AHVPlayerController;
class UBooleanCutComponent;
class UBoxComponent;
class UglTFRuntimeAsset;
class UMeshComponent;
class UStaticMeshComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnActorDragEnded, ABaseGLTFActor*, Actor);

/**
 * A GLB model placed into the design, built by the glTF plug-in's asset actor. On top of the plug-in's component
 * tree it keeps one material record per mesh slot (slots that show one material of the file share one
 * MaterialInstanceID), the model's local bounds with an outline box, mirroring and front-to-back flipping, the
 * object identity, and a settle timer that finishes each burst of transform changes 0.5 s after its first change.
 *
 * Every spawner hands the loaded asset, the mesh options, the model id and the catalog tags over before the
 * actor begins play (PrepareForSpawn). With the plug-in's bLoadAsync the components appear later; everything that
 * needs them (bounds, outline, shared materials, a record applied meanwhile) then waits for the model to be ready.
 */
UCLASS()
class ABaseGLTFActor : public AglTFRuntimeAssetActor, public IInteractable, public ITextureAssignable, public ISaveInterface
{
	GENERATED_BODY()

public:
	ABaseGLTFActor();

	/** How long after the first change of a burst FinalizeTransformUpdate runs. */
	static constexpr float TransformSettleSeconds = 0.5f;

	/**
	 * The pre-construction step of every spawner: the loaded asset, collision built from the meshes (simple and
	 * complex) with CPU access, and the model id and tags that BeginPlay reads. bWithoutMaterialCache gives every
	 * slot a material of its own (the replacement browser and undo); bLoadAsync builds the model on workers.
	 */
	static void PrepareForSpawn(AActor* Spawned, UglTFRuntimeAsset* InAsset, const FString& InModelId, const TArray<FName>& InTags, bool bWithoutMaterialCache, bool bInLoadAsync = false);

	/** Catalog or local-library id of the model; the key of its asset folder. */
	UPROPERTY(SaveGame)
	FString ModelId;

	/** Broadcast when a cutter model has finished moving, and when it stops being a cutter. */
	UPROPERTY(BlueprintAssignable)
	FOnActorDragEnded OnActorDragEnded;

	/** Holds the cuts that cutter models made into this model; none until the first cut. */
	UPROPERTY()
	TObjectPtr<UBooleanCutComponent> BooleanCutComp;

	/** Outline of the model's local bounds. */
	UPROPERTY()
	TObjectPtr<UBoxComponent> BoundingBoxVisual;

	UPROPERTY(EditAnywhere)
	ESelectableTypes SelectableType = ESelectableTypes::None;

	/** Channel of the placement trace. */
	UPROPERTY(EditAnywhere)
	TEnumAsByte<ECollisionChannel> TraceChannel = ECC_Visibility;

	UPROPERTY()
	TObjectPtr<AHVPlayerController> HVPlayerController;

	/** The model cuts the other placed models it overlaps. */
	UPROPERTY(SaveGame)
	bool bIsDynamicCutter = false;

	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	/** The glTF node each static mesh component was made from. */
	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, int32> ComponentToGLTFNodeIndexMap;

	UPROPERTY(SaveGame)
	FString InstanceUniqueId;

	/** Only while loading: the MaterialInstanceID given to each distinct material of the file. */
	UPROPERTY(Transient)
	TMap<TObjectPtr<UMaterialInterface>, FGuid> InitialLoadingMaterialMap;

	FTimerHandle TransformSettleTimerHandle;

	/** Local bounds of the model (the union of its static meshes); invalid for a model without meshes. */
	FBox ModelBounds = FBox(ForceInit);
	bool bIsSelected = false;
	/** Negative X scale. */
	bool bIsMirrored = false;
	/** Negative Y scale. */
	bool bIsBackForth = false;
	bool bIsLocked = false;
	/** Per-axis inset of this model's cutting box while it is a cutter (cm). */
	FVector Shrink = FVector::ZeroVector;
	/** A transform change waits for FinalizeTransformUpdate. */
	bool bTransformDirty = false;
	FOnObjectDestroyed OnObjectDestroyed;

	// --- The placed model's own operations ---
	UFUNCTION()
	virtual void HandlePawnModeChange(EPawnMode NewMode) {}
	/** Records the creation as an undo step. */
	virtual void RegisterWithController();
	virtual void MirrorObject();
	virtual void BackForthFlip();
	virtual void RotateObject() {}
	/** A copy at the same place with the same model and state; none when this model cannot be copied. */
	virtual AActor* DuplicateActor() { return nullptr; }
	/** Asks the toolbar (through the controller) to open the replacement browser for this model. */
	virtual void RequestReplace();
	UFUNCTION()
	virtual void HandleSelection();
	virtual FBox GetModelBounds() const { return ModelBounds; }
	virtual void ApplyOverlay();
	virtual void RemoveOverlay();
	/** Drops every cut made into this model and shows its own meshes again. */
	virtual void ResetCuts();
	UFUNCTION()
	virtual void UpdateObjectPosition() {}
	/** Moves the model onto the surface a world ray hits. */
	virtual void PlaceAlongTrace(const FVector& Origin, const FVector& Direction) {}
	/** Marks the transform dirty and starts the settle timer unless it runs already. */
	virtual void OnTransformChanged();
	UFUNCTION()
	virtual void FinalizeTransformUpdate();

	void SetActorHiddenInGame(bool bNewHidden) override;

	void SetShrink(FVector NewShrink);
	/** bSkipApply only stores the flag (project loading). */
	void SetIsDynamicCutter(bool bCutter, bool bSkipApply);
	void SetBoundingBoxVisible(bool bVisible);
	/** Cuts this model's (shrunk) box out of every other placed model it overlaps; only for a cutter. */
	void ApplyDynamicCut();
	/** The component that holds the cuts made into this model, created on first use. */
	UBooleanCutComponent* GetOrCreateBooleanCutComponent();
	/** Project loading: the saved cuts, cut again after Delay seconds, once the other models have their ids. */
	void RestoreCutOperations(const TArray<FCutOperationData>& Cuts, float Delay);
	/** The static mesh components the plug-in built, in component order. */
	TArray<UStaticMeshComponent*> GetModelMeshComponents() const;
	/** The key of a mesh component in the saved MeshData: its node index in decimal, else its name. */
	FString GetMeshDataKey(const UMeshComponent* Component) const;
	/**
	 * Puts the saved materials back on every mesh slot the record names (found by node index, else by name).
	 * bShareInstances: slots saved with one material instance share one instance again.
	 */
	void RestoreMeshMaterials(const TMap<FString, FMeshMaterialSaveData>& MeshData, bool bShareInstances);

	// IInteractable
	EGroupType GetGroupType() const override { return EGroupType::None; }
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	void DeleteObject() override;
	void LockObject(bool bInLocked) override { bIsLocked = bInLocked; }
	bool LockEnabled() const override { return bIsLocked; }
	ESelectableTypes GetSelectableType() const override { return SelectableType; }
	void RecordUndoSnapshot() override;
	bool CanBeMultiSelected() const override { return false; }
	ETransformCapability GetTransformCapabilities() const override { return ETransformCapability::None; }
	FTransform GetObjectTransform() const override;
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }
	UFUNCTION()
	void UpdatePlacementPosition(FVector2D ScreenPosition) override {}
	bool CanBeMoved() const override { return !bIsLocked; }
	FBox GetObjectBounds() const override;

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }
	bool HasBooleanCuts() const override;

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::GltfObject; }
	bool ShouldRegisterForUndo() const override { return true; }

	// glTF plug-in events
	void ReceiveOnStaticMeshComponentCreated_Implementation(UStaticMeshComponent* StaticMeshComponent, const FglTFRuntimeNode& Node) override;
	void ReceiveOnScenesLoaded_Implementation() override;

	/** Every slot whose MaterialInstanceID two or more slots carry is shared; the others are not. */
	void MarkSharedMaterials();

protected:
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;

	/** The controller of the editing map (player 0), when it is one. */
	AHVPlayerController* FindHVPlayerController() const;
	/** Runs once the plug-in has built every component: shared materials, outline, mirror flags. */
	virtual void OnModelLoaded();

	/** The component's AppliedCuts; none without the component. */
	virtual TArray<FCutOperationData> GetAppliedCuts() const;
	/** Re-checks each of the component's active cutters. */
	virtual void ValidateCutterIntersections();
	/** Drops every cut: the uncut meshes are shown again. */
	virtual void RemoveAllBooleanCuts();
	/** GetOrCreateBooleanCutComponent on the host, then registers this model as its cutter. */
	virtual void AddCutterToHost(ABaseGLTFActor* Host);

	/** A record that arrived before the model was ready; its materials and part edits wait for it. */
	FInstancedStruct PendingSaveData;
};
