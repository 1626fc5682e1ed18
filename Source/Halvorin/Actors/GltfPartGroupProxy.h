#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "GltfPartGroupProxy.generated.h"

class AFloorGLTFActor;
class AHVPlayerController;
class UGltfPartProxy;

/**
 * Several parts of one placed model selected together: they move, turn and scale as one about the centre of
 * their bounds, and are deleted together. One exists per part-edit session and is reused for every selection of
 * several parts.
 */
UCLASS()
class UGltfPartGroupProxy : public UObject, public IInteractable
{
	GENERATED_BODY()

public:
	void InitializeGroup(AFloorGLTFActor* InOwner, AHVPlayerController* InController);
	/** Keeps the members whose model and part still exist and puts the group's pivot at the centre of their bounds. */
	void SetMembers(const TArray<UGltfPartProxy*>& InMembers);
	/** Moves every member as if fixed to the group's pivot, which takes the transform X. */
	void ApplyGroupTransform(const FTransform& X);

	TWeakObjectPtr<AFloorGLTFActor> OwnerActor;
	TWeakObjectPtr<AHVPlayerController> PlayerController;

	UPROPERTY()
	TArray<TObjectPtr<UGltfPartProxy>> Members;

	/** Each member's world transform relative to GroupTransform, in the order of Members. */
	TArray<FTransform> MemberOffsets;
	FTransform GroupTransform = FTransform::Identity;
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
	FTransform GetObjectTransform() const override { return GroupTransform; }
	FVectorDelegate* GetOnScaleChangedDelegate() override { return &OnObjectScaleChanged; }
	FRotatorDelegate* GetOnRotationChangedDelegate() override { return &OnObjectRotationChanged; }
	FVectorDelegate* GetOnLocationChangedDelegate() override { return &OnObjectLocationChanged; }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnObjectTransformChanged; }
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnObjectDestroyed; }
	bool CanBeMoved() const override { return false; }
	FBox GetObjectBounds() const override;
	TArray<AActor*> GetDimensionIgnoredActors() const override;
};
