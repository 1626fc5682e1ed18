#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "GameFramework/Actor.h"
#include "TimerManager.h"
#include "CustomTransformGizmo.generated.h"

class ADimensionActor;
class AHVPlayerController;
class UMaterialInterface;
class UStaticMeshComponent;

UENUM(BlueprintType)
enum class EGizmoMode : uint8
{
	None = 0,
	Translation = 1,
	Rotation = 2,
	Scale = 3,
	Dimensions = 4,
};

UENUM(BlueprintType)
enum class EConstraintAxis : uint8
{
	None = 0,
	X = 1,
	Y = 2,
	Z = 3,
	XY = 4,
	YZ = 5,
	XZ = 6,
	XYZ = 7,
	Screen = 8,
};

/** What grabbing a handle does; of several handles under the cursor the highest priority wins. */
USTRUCT(BlueprintType)
struct FHandleInfo
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Priority = 0;
	UPROPERTY()
	EGizmoMode TransformMode = EGizmoMode::Translation;
	UPROPERTY()
	EConstraintAxis ConstraintAxis = EConstraintAxis::None;
};

/**
 * The on-screen manipulator of the selected object: translation, rotation and scale handles, and measuring lines
 * in the dimensions mode. The selection manager spawns one and hands it its target; the gizmo-mode keys choose
 * the mode. The handles' meshes and materials come from the content subclass.
 */
UCLASS()
class ACustomTransformGizmo : public AActor
{
	GENERATED_BODY()

public:
	ACustomTransformGizmo();

	UFUNCTION()
	void SetTargetActor(TScriptInterface<IInteractable> InTargetActor);
	UFUNCTION()
	void UnAttach();
	UFUNCTION()
	void SetGizmoMode(EGizmoMode NewMode);
	UFUNCTION()
	void OnPointerDown();
	UFUNCTION()
	void OnPointerUp();
	/** One step of a drag (every 16 ms while the button is held). */
	UFUNCTION()
	void OnDragUpdate();
	/** The hover poll (every 0.1 s while a target is set and no drag runs). */
	UFUNCTION()
	void CheckHoveredHandle();
	/** Measures again from the target to the nearest obstacles (the transform itself is not used). */
	UFUNCTION()
	void UpdateDimensionsInternalOnTransform(FTransform NewTransform);
	/** Hides every measuring line and forgets the hovered one. */
	void ClearDimensions();

	EGizmoMode GetCurrentMode() const { return CurrentMode; }
	const FHandleInfo& GetActiveHandle() const { return ActiveHandle; }
	bool IsDragging() const { return ActiveHandle.ConstraintAxis != EConstraintAxis::None; }
	float GetAccumulatedAngle() const { return AccumulatedAngle; }
	/** The ring's colour of the latest rotation step: yellow while the angle snaps. */
	const FLinearColor& GetRingColor() const { return RingColor; }
	const FTimerHandle& GetGizmoTimerHandle() const { return GizmoTimerHandle; }

	/** The seconds between two drag steps and between two hover checks. */
	static constexpr float DragStepSeconds = 0.016f;
	static constexpr float HoverPollSeconds = 0.1f;
	uint8 GetTransformCapabilities() const { return TransformCapabilities; }

	/** Of the hit components, the listed and visible handle of the highest priority; the earlier on a tie. */
	UStaticMeshComponent* FindWinningHandle(const TArray<UPrimitiveComponent*>& HitComponents) const;
	/** Colours the handles through dynamic instances of GizmoAxisMaterial; the rings keep their own materials. */
	void CreateHandleMaterials();
	/** Hover moves from the previous handle to this one (none clears it) and tells the controller. */
	void UpdateHoveredComponent(UStaticMeshComponent* Component);

	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> RootSceneComponent;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> UniversalRoot;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> TranslationGizmoGroup;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> XTranslationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> YTranslationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> ZTranslationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> XYPlaneHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> XZPlaneHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> YZPlaneHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> ScreenTranslationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> TranslationHelperGroup;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> TranslationHelper_X;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> TranslationHelper_Y;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> TranslationHelper_Z;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> RotationRoot;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> XRotationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> YRotationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> ZRotationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> ScreenRotationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> TrackballRotationHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> RotationGizmoGroup;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> AngleHelperMesh;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<USceneComponent> ScaleRoot;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> XScaleHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> YScaleHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> ZScaleHandle;
	UPROPERTY(VisibleAnywhere, Category = "Gizmo")
	TObjectPtr<UStaticMeshComponent> UniformScaleHandle;

	UPROPERTY(EditAnywhere, Category = "Gizmo")
	TObjectPtr<UMaterialInterface> GizmoAxisMaterial;
	UPROPERTY(EditAnywhere, Category = "Gizmo")
	FLinearColor HoverColor = FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Gizmo")
	TSubclassOf<ADimensionActor> DimensionActorClass;
	/** The measuring lines, reused in order by each measuring pass. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<ADimensionActor>> ActiveDimensions;
	UPROPERTY(Transient)
	TObjectPtr<ADimensionActor> HoveredDimensionActor;
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> TargetActor;
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;
	UPROPERTY(Transient)
	TMap<TObjectPtr<UStaticMeshComponent>, FHandleInfo> ComponentHandleInfoMap;
	UPROPERTY(Transient)
	TObjectPtr<UStaticMeshComponent> HoveredMeshComponent;

protected:
	void BeginPlay() override;

	void AssignHandleInfos();
	void UpdateHandlesVisibility(EGizmoMode Mode, bool bVisible);
	UStaticMeshComponent* CreateHandle(const TCHAR* Name, USceneComponent* Parent);
	void StartHoverPoll();
	void StopTimer();
	void BindPointer(bool bBind);
	FPlane CalculateDragPlane() const;
	FVector GetAxisVector(EConstraintAxis Axis) const;
	/** The camera's place and direction: the controller's view point. */
	bool GetCameraView(FVector& OutLocation, FRotator& OutRotation) const;
	/** The mouse ray's hit with the plane within 100000 units; false when it misses. */
	bool IntersectMouseRay(const FPlane& Plane, FVector& OutHit) const;
	bool MapToTrackball(FVector& OutPoint) const;
	void HandleTranslationDrag();
	void HandleRotationDrag();
	void HandleScaleDrag();
	void SetTranslationHelpersVisible(EConstraintAxis Axis, bool bVisible);
	bool IsTargetLocked() const;
	void BindDimensionUpdates(bool bBind);
	/** The hovered measuring line moves to this one (none clears it) and tells the controller. */
	void UpdateHoveredDimension(ADimensionActor* Dimension);

private:
	uint8 TransformCapabilities = 0;
	EGizmoMode CurrentMode = EGizmoMode::Translation;
	FHandleInfo ActiveHandle;
	FTimerHandle GizmoTimerHandle;
	FTransform DragStartTransform = FTransform::Identity;
	FVector DragStartScale = FVector::OneVector;
	FVector2D DragStartMousePosition = FVector2D::ZeroVector;
	FVector DragStartHitPoint = FVector::ZeroVector;
	FPlane RotationPlane;
	FVector RotationStartVector = FVector::ZeroVector;
	FVector RotationCurrentVector = FVector::ZeroVector;
	float AccumulatedAngle = 0.0f;
	FVector TrackballStartVector = FVector::ZeroVector;
	FLinearColor RingColor = FLinearColor::White;
	FLinearColor SavedHandleColor = FLinearColor::White;
};
