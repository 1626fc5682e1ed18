#pragma once

#include "CoreMinimal.h"
#include "Actors/WallBooleanBaseActor.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "WallPlaceableActor.generated.h"

class UGUIPlaceable;

/**
 * A door or window: a placed model of its kind's catalog model that stands in a wall and cuts its hole through the
 * wall's whole thickness. It is paired one to one with its plan widget, which spawns it, holds its position along
 * the wall and its measurements and draws its symbol. Every move, scale or transform edit is kept inside the owner
 * wall: an opening is never wider or taller than its wall, never deeper than the wall or its own model, doors stand
 * on the floor and windows keep a height above it.
 */
UCLASS()
class AWallPlaceableActor : public AWallBooleanBaseActor
{
	GENERATED_BODY()

public:
	AWallPlaceableActor();

	/** How far the placement trace reaches along the mouse ray (cm). */
	static constexpr double PlacementTraceLength = 10000.0;
	/** How often the opening follows the mouse while dragged. */
	static constexpr float DragStepSeconds = 0.02f;
	/** How much deeper than the wall the hole is cut, so that it pierces both faces (cm). */
	static constexpr float HoleDepthMargin = 5.0f;

	/** Whether the plan widget spawns the kind as a door (on the floor) rather than a window. */
	static bool IsDoorType(EPlaceableTypes Type);

	UPROPERTY(SaveGame)
	EPlaceableTypes PlaceableType = EPlaceableTypes::None;

	UPROPERTY()
	TObjectPtr<UGUIPlaceable> GUIPlaceable;

	/** The relative location when a drag started, and at each valid placement during it. */
	UPROPERTY()
	FVector CachedPosition = FVector::ZeroVector;

	/** X and Z size of the model's local bounds (cm). */
	float ModelWidth = 0.0f;
	float ModelHeight = 0.0f;

	FVectorDelegate OnObjectLocationChanged;
	FVectorDelegate OnObjectScaleChanged;
	FTransformDelegate OnObjectTransformChanged;

	/** Pairs the actor with its plan widget and builds the cutter from the model's bounds. */
	void Initialize(UGUIPlaceable* Widget);
	/** Only stores the owner wall (the controller's spawner attaches later). */
	void SetOwnerWall(AWallDynamic* Wall) { OwnerWall = Wall; }
	/** Scales the opening into its owner wall and fits the cutter and the plan widget to it. */
	void AdjustToWall();

	UFUNCTION()
	void OnObjectLeftDistanceChanged(float NewValue);
	UFUNCTION()
	void OnObjectRightDistanceChanged(float NewValue);
	UFUNCTION()
	void PlaceOnAttachedWall();
	UFUNCTION()
	void SetNewHeight(float NewHeight);
	UFUNCTION()
	void SetNewWidth(float NewWidth);
	UFUNCTION()
	void SetNewZLocation(float NewZLocation);
	UFUNCTION()
	void UpdateRelativePositionX(float Position);
	UFUNCTION()
	void UpdateRelativeTransform(float NewRelativeX, FVector NewScale);
	UFUNCTION()
	void UpdateWallPosition(float NewPosition);

	/** The plan tool still moves it with the pointer: it stands on no wall yet and is no part of the design. */
	bool IsBeingPlaced() const;

	/** Read-backs of the plan widget; 0 without a widget or an owner wall. */
	float GetLeftDistance() const;
	float GetRightDistance() const;
	float GetWallPosition() const;

	// ABaseGLTFActor
	void MirrorObject() override;
	void BackForthFlip() override;
	AActor* DuplicateActor() override;
	void UpdateObjectPosition() override;
	void PlaceAlongTrace(const FVector& Start, const FVector& Direction) override;

	// AWallBooleanBaseActor
	void AttachToWall(AWallDynamic* Wall, float DistanceAlongWall) override;
	void SetAttachedWallThickness(float Thickness) override;
	void OnPlacementValidityChanged(bool bValid) override;

	// IInteractable
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override;
	void DeleteObject() override;
	void LockObject(bool bInLocked) override;
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::WallPlaceable; }
	ETransformCapability GetTransformCapabilities() const override;
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override {}
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FVectorDelegate* GetOnScaleChangedDelegate() override { return &OnObjectScaleChanged; }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnObjectTransformChanged; }
	void StartDrag() override;
	/** Reflected, so that a copy can end its drag on the controller's next left click. */
	UFUNCTION()
	void EndDrag() override;
	/** Reflected so that the toolbar's drag-over event can drive it. */
	UFUNCTION()
	void UpdatePlacementPosition(FVector2D ScreenPosition) override;
	FBox GetObjectBounds() const override;
	TArray<FVector> GetDimensionDirections() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;

	// ISaveInterface
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::WallPlaceable; }

protected:
	/** Across the wall within its thickness; the height on the floor for a door, inside the wall for a window. */
	FVector ClampToWall(const FVector& Local) const;
	/** The window's height rule: at most the wall height minus its own, never below the floor; 0 for a door. */
	double ClampHeight(double LocalZ) const;
	/** The actor's relative location and scale; identity without a root. */
	FVector GetRelativeLocation() const;
	void RequestOwnerWallRebuild();
	void RefreshMeshRenderState();
	/** Scale (1, 1, 1) and the widget back to the model's own width and depth, as an opening on no wall. */
	void ResetToModelScale();
	/** Lists the opening on its owner wall again, attached to it, and puts the plan widget there. */
	void AttachAfterDrag();

	/** The wall the opening stood on validly last during a drag; a drop elsewhere returns it there. */
	UPROPERTY()
	TObjectPtr<AWallDynamic> CachedWall;
};
