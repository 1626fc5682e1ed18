#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/SaveData/GltfPartEditData.h"
#include "FloorGLTFActor.generated.h"

class UPrimitiveComponent;
class USceneComponent;
class UStaticMeshComponent;

/**
 * Every placed GLB model that is not a door, window or niche: furniture and objects from the catalog or the local
 * library. A placement trace under the mouse puts it on a floor, against a wall (turned to the wall only while
 * Shift is held) or under a ceiling. The catalog tags read at BeginPlay decide how it behaves: "hali" or "halı"
 * make a rug that other models land on, "background" takes its shadows away; the first mesh named "boolean" is
 * the model's hidden cutter.
 */
UCLASS()
class AFloorGLTFActor : public ABaseGLTFActor
{
	GENERATED_BODY()

public:
	AFloorGLTFActor();

	/** How far the placement trace reaches along the mouse ray (cm). */
	static constexpr double PlacementTraceLength = 10000.0;
	/** How often the model follows the mouse while dragged. */
	static constexpr float DragStepSeconds = 0.02f;

	FVectorDelegate OnObjectLocationChanged;
	FRotatorDelegate OnObjectRotationChanged;
	FVectorDelegate OnObjectScaleChanged;
	FTransformDelegate OnObjectTransformChanged;
	/** Normal of the surface the last placement trace hit. */
	FVector SurfaceNormal = FVector(0.0, 0.0, 1.0);

	/** The model's hidden cutter mesh (the first one named "boolean"), or none. */
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> CutterMeshComponent;

	// ABaseGLTFActor
	void HandlePawnModeChange(EPawnMode NewMode) override;
	void RotateObject() override;
	AActor* DuplicateActor() override;
	void UpdateObjectPosition() override;
	void PlaceAlongTrace(const FVector& Origin, const FVector& Direction) override;

	/** Bound to the controller's OnRotateObject while dragged: turns the model by -Input degrees of yaw. */
	UFUNCTION()
	void UpdateObjectRotation(float Input);

	// IInteractable
	EGroupType GetGroupType() const override { return EGroupType::FloorGLTF; }
	bool CanBeMultiSelected() const override { return true; }
	ETransformCapability GetTransformCapabilities() const override;
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FVectorDelegate* GetOnScaleChangedDelegate() override { return &OnObjectScaleChanged; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnObjectTransformChanged; }
	void StartDrag() override;
	/** Reflected, so that a copy can end its drag on the controller's next left click. */
	UFUNCTION()
	void EndDrag() override;
	void UpdatePlacementPosition(FVector2D ScreenPosition) override;
	TArray<FVector> GetDimensionDirections() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;

	// Parts: the nodes of the model as loaded that the user may move, turn, scale or delete one by one. A part's
	// key is its glTF node index in decimal.
	/** The candidate part components: the scene's nodes, below single wrapper nodes, without animated ones. */
	TArray<USceneComponent*> GetTopLevelParts() const;
	/** The plug-in's node tags of a component; false when it has no node index tag. */
	static bool ReadNodeTags(const USceneComponent* Component, int32& OutNodeIndex, FString& OutNodeName);
	/** Builds the part cache once, with the transforms the parts have at that moment. */
	void CachePartTree();
	int32 GetPartCount();
	/** Parts that are not deleted and whose component exists and is not hidden in game. */
	int32 GetVisiblePartCount();
	TArray<USceneComponent*> GetPartComponents();
	/** Empty when the component is no part. */
	FString GetPartKeyForComponent(const USceneComponent* Component) const;
	/** The part that holds the component: the component itself or its nearest ancestor of this model that is a part. */
	USceneComponent* FindPartComponent(USceneComponent* Component);
	/** The moved and deleted parts by part key. */
	virtual TMap<FString, FGltfPartEditData> CollectPartEdits() const;
	/** Sets the whole part state: parts the map does not name (or names for another node) go back as loaded. */
	virtual void ApplyPartEdits(const TMap<FString, FGltfPartEditData>& PartEdits);
	/** Every part back to its loaded transform, and every deleted part back. */
	void ResetPartEdits();
	virtual bool ModelHasModifiedParts() const;
	/** Hides the part and its descendants and takes their collision away. */
	void DeletePart(const FString& PartKey);
	/** Shows what the part's deletion hid, with the collision profiles it had. */
	void RestorePart(const FString& PartKey);
	/** The local bounds of the meshes that are not deleted; the outline box follows. */
	void RecalculateModelBounds();

	/** Whether a relative transform differs from a part's loaded one: by more than 0.001, a quaternion's sign aside. */
	static bool IsPartTransformChanged(const FTransform& Current, const FTransform& Initial);

	bool bPartsCached = false;
	TMap<FString, TWeakObjectPtr<USceneComponent>> PartComponents;
	/** Node name of each part (empty when the node has no name tag). */
	TMap<FString, FString> PartNodeNames;
	TMap<FString, FTransform> InitialPartTransforms;
	TSet<FString> DeletedParts;
	/** Components hidden because their part was deleted. */
	TSet<TWeakObjectPtr<USceneComponent>> HiddenByDeletion;
	/** The collision profile each such component had before the deletion. */
	TMap<TWeakObjectPtr<UPrimitiveComponent>, FName> SavedCollisionProfiles;

	/** Whether any actor tag is "hali" or "halı", ignoring ASCII letter case only. */
	bool IsRug() const;
	/** Whether any actor tag is "background", ignoring ASCII letter case. */
	bool IsBackground() const;

protected:
	void OnModelLoaded() override;

	/** The first mesh whose component or mesh name contains "boolean" is hidden and lets traces through. */
	void HideCutterMesh();
	/** A rug traces on the camera channel and takes the floor profile; "background" casts no shadows. */
	void ApplyTagConventions();
	/** Sets the transform found by a placement, as one undoable change. */
	void ApplyPlacement(const FTransform& NewTransform);

	/** Whether a part deletion hides the component. */
	virtual bool IsHiddenByPartDeletion(const USceneComponent* Component) const;
};
