#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/Materials/TextureAssignable.h"
#include "DynamicMeshActor.h"
#include "Engine/TimerHandle.h"
#include "WallDynamic.generated.h"

class AHVPlayerController;
class UDynamicMesh;
class UGUIWallBase;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnWallMeshGenerated);
DECLARE_DYNAMIC_DELEGATE(FOnWallSplitComplete);

/**
 * The 3D counterpart of a wall drawn on the plan. It owns no geometry of its own: its plan widget holds the end
 * points, thickness, height and alignment, places the actor at the start of the wall turned by its angle, and hands
 * it the footprint in the actor's frame (X along the wall from its start, Y across it, Z up, cm). The actor
 * extrudes that footprint, cuts the holes of its openings, sorts its faces into six material slots and announces
 * each finished rebuild so that the rooms beside it can follow. Rebuilds are deferred: every change restarts a
 * 0.5 s timer, so a burst of edits costs one extrusion and one cut per opening.
 */
UCLASS()
class AWallDynamic : public ADynamicMeshActor, public IInteractable, public ITextureAssignable, public ISaveInterface
{
	GENERATED_BODY()

public:
	AWallDynamic();

	/** How long a wall waits after its last change before it rebuilds. */
	static constexpr float RebuildDelaySeconds = 0.5f;
	/** The string-table keys of the six face slots, in slot order. */
	static const TArray<FString>& GetFaceSlotLabelKeys();

	/** The openings cut into this wall, each at most once. */
	UPROPERTY()
	TArray<TObjectPtr<AActor>> PlacedPlaceables;

	/** The plan widget that owns the wall's parameters; null before SetGUIWall and after deletion. */
	UPROPERTY()
	TObjectPtr<UGUIWallBase> GUIWall;

	UPROPERTY()
	TObjectPtr<AHVPlayerController> HVPlayerController;

	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	UPROPERTY(SaveGame)
	FString InstanceUniqueId;

	/** Footprint in the actor's XY plane (cm), from the plan widget. */
	TArray<FVector2D> BaseVertices;

	/** A straight-wall rebuild has finished. */
	UPROPERTY(BlueprintAssignable)
	FOnWallMeshGenerated OnWallMeshGenerated;

	/** Fired by the plan widget when its split mode ends; the wall pop-up binds it by name. */
	UPROPERTY()
	FOnWallSplitComplete OnSplitComplete;

	FTimerHandle RebuildTimerHandle;
	bool bMeshDirty = false;
	bool bIsLocked = false;
	FRotatorDelegate OnObjectRotationChanged;

	// --- Called by the plan widget and the wall tools ---
	/** Binds the widget and the controller, and gives the wall its identity. */
	void SetGUIWall(UGUIWallBase* Widget);
	/** Records the wall's creation as an undo step. */
	void RegisterWithController();
	/** Replaces the footprint; the next rebuild extrudes it. */
	void UpdateBaseVertices(const TArray<FVector2D>& NewVertices);
	/** Marks the mesh dirty and (re)starts the deferred rebuild. */
	void UpdateDynamicMesh();
	/** The timer's target: extrudes, cuts, repairs, sorts the faces into slots and announces the result. */
	UFUNCTION()
	virtual void WallMeshRebuild();
	/** Cuts one opening's hole into the current mesh at once. */
	void ApplyPlaceableCut(AActor* Placeable);
	/** Subtracts a cutter placed at a transform relative to the wall; false when nothing was cut. */
	bool ApplyCut(UDynamicMesh* CutterMesh, const FTransform& RelativeTransform);
	/** Ignores null and openings already on the wall. */
	void AddPlaceable(AActor* Placeable);

	float GetWallHeight() const;
	float GetWallThickness() const;
	float GetWallLength() const;
	void SetWallHeight(float NewHeight);
	void SetWallThickness(float NewThickness);
	void SetWallLength(float NewLength);
	/** Degrees. */
	void SetWallAngle(float NewAngle);
	bool GetCanSplit() const;
	void DuplicateWall();

	/** Asks the controller to select this wall. */
	UFUNCTION()
	void HandleSelection();
	/** Shows or hides the wall and its openings; a hidden wall still shades the room. */
	void UpdateVisibility(bool bVisible);

	/** Slot by normal of each triangle: the sides, the ends, the top (4) and the underside (5). */
	static void AssignFaceMaterialIdsByNormal(UE::Geometry::FDynamicMesh3& Mesh);
	static int32 GetFaceSlotForNormal(const FVector& Normal);
	/** The fixed repair after booleans, shared with the mouldings' cuts. */
	static void RepairDynamicMesh(UE::Geometry::FDynamicMesh3& Mesh);

	// IInteractable
	EGroupType GetGroupType() const override { return EGroupType::Wall; }
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override;
	void DeleteObject() override;
	void LockObject(bool bInLocked) override;
	bool LockEnabled() const override { return bIsLocked; }
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Wall; }
	void RecordUndoSnapshot() override;
	void BeginUndoTransaction() override;
	void EndUndoTransaction() override;
	bool IsUndoRedoInProgress() const override;
	bool CanBeMultiSelected() const override { return true; }
	ETransformCapability GetTransformCapabilities() const override { return ETransformCapability::None; }
	void SetObjectRotation(FRotator NewRotation) override;
	FTransform GetObjectTransform() const override { return FTransform::Identity; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FBox GetObjectBounds() const override;
	bool CanBeMoved() const override { return false; }

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }
	bool HasBooleanCuts() const override { return false; }

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Wall; }
	bool ShouldRegisterForUndo() const override { return true; }

	/** How many rebuilds ran; for tests and the benchmark. */
	int32 GetRebuildCount() const { return RebuildCount; }

protected:
	void BeginPlay() override;

	/** Complex collision used as simple, profile "Wall": set in the constructor and again at every rebuild. */
	void ApplyMeshCollisionSettings();
	/** The six face slots with instances of the default wall material. */
	void SetupFaceSlots();

	// How the wall reaches its openings (AWallBooleanBaseActor); any other listed actor with a dynamic mesh cuts as
	// itself.
	/** AWallBooleanBaseActor::SetAttachedWallThickness: the opening sizes its cutter to the wall. */
	virtual void SetPlaceableAttachedWallThickness(AActor* Placeable, float Thickness);
	/**
	 * An opening's cutter mesh (its DynamicMeshComponent) at AWallBooleanBaseActor::GetHoleRelativeTransform. For
	 * another actor the cutter is its first dynamic mesh, placed where that component stands relative to the wall.
	 */
	virtual bool GetPlaceableCutter(AActor* Placeable, UDynamicMesh*& OutCutter, FTransform& OutRelativeTransform) const;
	/** Whether the opening's owner wall is this wall; any other listed actor counts as on it. */
	virtual bool IsPlaceableAttachedToThisWall(AActor* Placeable) const;

	int32 RebuildCount = 0;
};
