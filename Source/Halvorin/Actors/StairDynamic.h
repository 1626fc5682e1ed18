#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Actors/StairParameters.h"
#include "DynamicMeshActor.h"
#include "Engine/TimerHandle.h"
#include "StairDynamic.generated.h"

class AHVPlayerController;

/**
 * A parametric staircase: its whole mesh is made from its parameters, straight or curved, solid or floating. The
 * stair tool spawns one that follows the pointer in the 3D view until a click fixes it; only then does it become an
 * object of the undo history. Edits rebuild the mesh once, half a second after the last of them.
 */
UCLASS()
class AStairDynamic : public ADynamicMeshActor, public IInteractable, public ITextureAssignable, public ISaveInterface
{
	GENERATED_BODY()

public:
	AStairDynamic();

	static constexpr float RebuildDelaySeconds = 0.5f;
	static constexpr float DragStepSeconds = 0.02f;
	static constexpr double PlacementTraceLength = 10000.0;
	/** A hit whose normal rises more steeply than this is a floor. */
	static constexpr double WallNormalMaxZ = 0.7;

	/** Editors change the fields directly and then call UpdateMesh. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Stair")
	FStairParameters StairParameters;

	UPROPERTY(SaveGame)
	FString InstanceUniqueId;

	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	UPROPERTY()
	TObjectPtr<AHVPlayerController> HVPlayerController;

	bool bIsLocked = false;
	bool bIsSelected = false;
	/** From the stair tool's spawn until the click that fixes it or the cancel that removes it. */
	bool bIsBeingPlaced = false;
	FVectorDelegate OnObjectLocationChanged;
	FRotatorDelegate OnObjectRotationChanged;
	FVectorDelegate OnObjectScaleChanged;
	FTransformDelegate OnObjectTransformChanged;
	FOnObjectDestroyed OnObjectDestroyed;
	/** The impact normal of the last placement hit. */
	FVector PlacementSurfaceNormal = FVector(0.0, 0.0, 1.0);
	FTimerHandle RebuildTimerHandle;
	/** True at construction, so that the first rebuild always runs. */
	bool bMeshDirty = true;
	/** The component's bounds after the last rebuild. */
	FBox LastMeshBounds = FBox(ForceInit);

	/** Appends the stair the parameters describe to the mesh. */
	static void GenerateStairMesh(UE::Geometry::FDynamicMesh3& Mesh, const FStairParameters& Parameters);

	/** Marks the mesh dirty and restarts the rebuild timer, so a burst of edits rebuilds once after the last. */
	void UpdateMesh();
	void RotateBy90();
	/** Follows a ray: the stair stands where it meets the scene, facing into a wall while Shift is held. */
	void PlaceAlongTrace(const FVector& Origin, const FVector& Direction);
	/** Ensures the id and records the stair's creation as one undo step. */
	void RegisterWithController();

	UFUNCTION()
	void RebuildStairMesh();
	UFUNCTION()
	void CancelPlacement();
	UFUNCTION()
	void FinishPlacement();
	UFUNCTION()
	void UpdateObjectPosition();
	UFUNCTION()
	void UpdateObjectRotation(float Input);

	// IInteractable
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	void DeleteObject() override;
	void LockObject(bool bInLocked) override { bIsLocked = bInLocked; }
	bool LockEnabled() const override { return bIsLocked; }
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Stair; }
	void RecordUndoSnapshot() override;
	ETransformCapability GetTransformCapabilities() const override;
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FTransform GetObjectTransform() const override;
	FVectorDelegate* GetOnScaleChangedDelegate() override { return &OnObjectScaleChanged; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnObjectTransformChanged; }
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }
	void StartDrag() override;
	void EndDrag() override;
	void UpdatePlacementPosition(FVector2D ScreenPosition) override;
	bool CanBeMoved() const override { return !bIsLocked; }
	FBox GetObjectBounds() const override { return FBox(ForceInit); }

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }
	bool HasBooleanCuts() const override { return false; }

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Stair; }
	bool ShouldRegisterForUndo() const override { return true; }

	int32 GetRebuildCount() const { return RebuildCount; }

protected:
	void BeginPlay() override;
	void SetupDefaultMaterial();
	/** Takes the stair's handlers off the plan canvas's click and cancel lists. */
	void UnbindFromCanvas();
	/** Forgets the stair: out of the selection and, unless it never became an undo object, recorded as deleted. */
	void RemoveStair(bool bRecordDeletion);

	int32 RebuildCount = 0;
};
