#pragma once

#include "CoreMinimal.h"
#include "Managers/HVGroupActor.h"
#include "UObject/WeakObjectPtr.h"
#include "TemporaryGroupActor.generated.h"

/**
 * The unsaved group that wraps a multi-selection while two or more objects are selected: the selection pop-up,
 * the gizmo and the property panel act on it, and it is destroyed as soon as the multi-selection ends. Moving,
 * turning, scaling, locking or deleting it applies to every member, and dragging it or any one member carries the
 * others along as one undo step. The selection manager selects and deselects the members itself.
 */
UCLASS()
class ATemporaryGroupActor : public AHVGroupActor
{
	GENERATED_BODY()

public:
	ATemporaryGroupActor();

	/** Replaces the member list. */
	void SetMembers(const TArray<TScriptInterface<IInteractable>>& Members);
	/** Wall for true, FloorGLTF for false. */
	void SetIsWallGroup(bool bInIsWallGroup);
	bool IsWallGroup() const { return bIsWallGroup; }
	void SetShowBoundingBox(bool bShow);
	/** Opens the drag's undo transaction; the actor leads the drag. */
	void BeginGroupDrag(AActor* Actor);
	/** Closes the transaction BeginGroupDrag opened; nothing when none is open. */
	void EndGroupDrag();

	// A member moved on its own (a drag or the gizmo): the others follow the leader.
	UFUNCTION()
	void HandleMemberLocationChanged(FVector NewLocation);
	UFUNCTION()
	void HandleMemberRotationChanged(FRotator NewRotation);
	UFUNCTION()
	void HandleMemberTransformChanged(FTransform NewTransform);
	/** While the group itself is dragged: puts the bottom of its box where the pointer's ray meets the scene. */
	UFUNCTION()
	void UpdateGroupPosition();
	/** The rotate keys while the group itself is dragged. */
	UFUNCTION()
	void UpdateGroupRotation(float Input);

	/**
	 * Copies every placed model among the members into a new temporary group at the same place; none when nothing
	 * could be copied into a group of two or more (a single copy stays, ungrouped).
	 */
	virtual ATemporaryGroupActor* DuplicateGroup();
	/** Turns the selection by 90 degrees of yaw as one undo step. */
	virtual void RotateQuarterTurn();

	// --- IInteractable ---
	/** The members keep their own selection: the selection manager sets it. */
	void SetSelected(bool bInSelected) override;
	/** Every member goes, as one undo step; then the group. */
	void DeleteObject() override;
	void LockObject(bool bInLocked) override;
	bool LockEnabled() const override { return bLocked; }
	bool CanBeMultiSelected() const override { return false; }
	/** The gizmo moves, turns and scales a group of models but offers nothing for walls. */
	ETransformCapability GetTransformCapabilities() const override;
	/** Moves every member by the same offset. */
	void SetObjectLocation(FVector NewLocation) override;
	// The members keep their places relative to the group.
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	/** The group itself follows the pointer until EndDrag. */
	void StartDrag() override;
	UFUNCTION()
	void EndDrag() override;

	// --- ISaveInterface: the temporary group is never saved and never an undo object ---
	FString GetInstanceUniqueId() override { return FString(); }
	void SetInstanceUniqueId(const FString& NewId) override {}
	FInstancedStruct ToSaveData() override { return FInstancedStruct(); }
	void ApplySaveData(const FInstancedStruct& SaveData) override {}
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::None; }
	bool ShouldRegisterForUndo() const override { return false; }

	/** The member (or the group itself) whose drag is in progress. */
	TWeakObjectPtr<AActor> DragLeader;
	FTransform LeaderStartTransform = FTransform::Identity;
	FTransform GroupStartTransform = FTransform::Identity;
	bool bLocked = false;
	/** Every selected object belongs to one and the same persistent group. */
	bool bIsPersistentGroup = false;
	/** While the group itself moves its members their own events are ignored. */
	bool bUpdating = false;

protected:
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	void OnMemberAdded(TScriptInterface<IInteractable> Member) override;
	void OnMemberRemoved(TScriptInterface<IInteractable> Member) override;
	/** Deleting the group would delete its last member: the group lets it go and leaves alone. */
	void DissolveForTooFewMembers() override;

	/** Every other member actor at its relative place in the group's transform. */
	void PlaceMembersFromGroup(const AActor* Except);
	/** Closes the group's own drag (timer, rotate binding, transaction) when it goes without EndDrag. */
	void FinishOpenSelfDrag();

	bool bIsWallGroup = false;
	/** BeginGroupDrag's transaction is open. */
	bool bGroupDragOpen = false;
	/** StartDrag's transaction is open. */
	bool bSelfDragOpen = false;
};
