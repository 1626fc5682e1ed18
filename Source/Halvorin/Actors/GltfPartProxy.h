#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "GltfPartProxy.generated.h"

class AFloorGLTFActor;
class AHVPlayerController;
class USceneComponent;

/**
 * One part of a placed model as a selectable object, so that the selection, the gizmo and the property panels
 * treat it like any other. It moves, turns and scales the part about its pivot (the centre of the part's bounds
 * when the proxy was made) and records every change as a change of the model. It holds only weak references: a
 * proxy whose model or part is gone does nothing.
 */
UCLASS()
class UGltfPartProxy : public UObject, public IInteractable
{
	GENERATED_BODY()

public:
	/** A world scale of at most this magnitude on an axis leaves the pivot at 0 on it. */
	static constexpr double MinPivotScale = 1e-8;

	void Initialize(AFloorGLTFActor* InOwner, USceneComponent* InPartComponent, const FString& InPartKey, AHVPlayerController* InController);
	FVector GetPivotWorldLocation() const;
	/** The owner model and the part's component both still exist. */
	bool HasValidReferences() const;
	/** Gives the part this world transform, relative to its parent when it has one. */
	static void ApplyWorldTransform(USceneComponent* Component, const FTransform& WorldTransform);
	/** The selection outline of the component and its mesh descendants of the same model. */
	static void ApplyPartOutline(USceneComponent* Component, bool bEnable);
	/** The world bounds of the component and its primitive descendants; invalid when there are none. */
	static FBox GetComponentTreeBounds(const USceneComponent* Component);

	/** The part's pivot in its component's local space. */
	FVector LocalPivot = FVector::ZeroVector;
	TWeakObjectPtr<AFloorGLTFActor> OwnerActor;
	TWeakObjectPtr<USceneComponent> PartComponent;
	TWeakObjectPtr<AHVPlayerController> PlayerController;
	FString PartKey;
	bool bIsSelected = false;
	FVectorDelegate OnObjectLocationChanged;
	FRotatorDelegate OnObjectRotationChanged;
	FVectorDelegate OnObjectScaleChanged;
	FTransformDelegate OnObjectTransformChanged;
	FOnObjectDestroyed OnObjectDestroyed;

	// IInteractable
	EGroupType GetGroupType() const override { return EGroupType::None; }
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	void DeleteObject() override;
	bool LockEnabled() const override;
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::GltfPart; }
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
	bool CanBeMoved() const override { return false; }
	FBox GetObjectBounds() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;

private:
	/** Places the part so that its pivot lands on the translation of the transform, then settles the model. */
	void ApplyPivotTransform(const FTransform& PivotTransform);
};
