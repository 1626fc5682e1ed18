#pragma once

#include "CoreMinimal.h"
#include "Managers/HVGroupActor.h"
#include "UObject/WeakObjectPtr.h"
#include "TemporaryGroupActor.generated.h"

/**
 * The unsaved group that wraps a multi-selection while two or more objects are selected: the selection pop-up,
 * the gizmo and the property panel act on it, and it is destroyed as soon as the multi-selection ends. The
 * selection manager selects and deselects the members itself.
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

	// --- IInteractable ---
	/** The members keep their own selection: the selection manager sets it. */
	void SetSelected(bool bInSelected) override;
	void LockObject(bool bInLocked) override;
	bool LockEnabled() const override { return bLocked; }
	bool CanBeMultiSelected() const override { return false; }
	/** The gizmo moves, turns and scales a group of models but offers nothing for walls. */
	ETransformCapability GetTransformCapabilities() const override;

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

	bool bIsWallGroup = false;
	/** BeginGroupDrag's transaction is open. */
	bool bGroupDragOpen = false;
};
