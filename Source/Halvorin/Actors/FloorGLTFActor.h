#pragma once

#include "CoreMinimal.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/SaveData/GltfPartEditData.h"
#include "FloorGLTFActor.generated.h"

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
	void EndDrag() override;
	void UpdatePlacementPosition(FVector2D ScreenPosition) override;
	TArray<FVector> GetDimensionDirections() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;

	// Part edits come with the model's part tree; until then a model has none.
	/** The moved and deleted parts by part key. */
	virtual TMap<FString, FGltfPartEditData> CollectPartEdits() const { return TMap<FString, FGltfPartEditData>(); }
	virtual void ApplyPartEdits(const TMap<FString, FGltfPartEditData>& PartEdits) {}
	virtual bool ModelHasModifiedParts() const { return false; }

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

	/** Whether a part deletion hides the component (the part tree's HiddenByDeletion); none can until parts exist. */
	virtual bool IsHiddenByPartDeletion(const USceneComponent* Component) const { return false; }
};
