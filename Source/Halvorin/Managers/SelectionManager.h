#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Core/HVPawnMode.h"
#include "GameFramework/Actor.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptInterface.h"
#include "SelectionManager.generated.h"

class AHVGroupActor;
class AHVPlayerController;
class ATemporaryGroupActor;

/**
 * What the user has selected in the scene and in the plan: one object, or a multi-selection wrapped in a
 * temporary group; the persistent group of every grouped object; and the transform gizmo that follows the
 * selection. The player controller owns one and forwards clicks, marquees, Shift and drags to it. Objects are
 * reached only through their interactable interface.
 */
UCLASS()
class ASelectionManager : public AActor
{
	GENERATED_BODY()

public:
	ASelectionManager();

	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;
	/** During a multi-selection, the temporary group. */
	UPROPERTY(Transient)
	TScriptInterface<IInteractable> SingleSelectedObject;
	/** In the order they were added; a persistent group selected as a whole comes before its members. */
	UPROPERTY(Transient)
	TArray<TScriptInterface<IInteractable>> MultiSelectedObjects;
	/** The persistent groups that take part in the multi-selection. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<AHVGroupActor>> MultiSelectedGroups;
	/** The group of every grouped object; every group is entered under itself as well. */
	UPROPERTY(Transient)
	TMap<TObjectPtr<UObject>, TObjectPtr<AHVGroupActor>> ObjectToGroupMap;
	/** Exists exactly while two or more objects are selected, and is then the single selection. */
	UPROPERTY(Transient)
	TObjectPtr<ATemporaryGroupActor> TemporaryGroupActor;
	UPROPERTY(Transient)
	TObjectPtr<AActor> TransformGizmo;

	/** Follows the controller's Shift key. */
	bool bMultiSelectEnabled = false;

	/** Stores the controller, follows its Shift key and spawns the gizmo; returns the gizmo or none. */
	AActor* Initialize(AHVPlayerController* Controller, TSubclassOf<AActor> GizmoClass);

	UFUNCTION()
	void EnableMultiSelect();
	UFUNCTION()
	void DisableMultiSelect();
	/** Bound to the selected object's destroyed event. */
	UFUNCTION()
	void OnObjectDestroyed(TScriptInterface<IInteractable> Interactable);
	/** Bound to every group's destroyed event. */
	UFUNCTION()
	void OnGroupDestroyed(TScriptInterface<IInteractable> Interactable);

	/**
	 * The click selection: none clears it; with Shift an object of the selection's group type joins or leaves
	 * the multi-selection; a second click on the selected object deselects it. False when nothing is selected
	 * afterwards.
	 */
	bool SelectObject(TScriptInterface<IInteractable> Object);
	/** Adds the object (or its whole group) to the multi-selection, or takes it out when it is there. */
	bool ToggleMultiSelection(TScriptInterface<IInteractable> Object);
	/** Replaces the selection by the given objects. */
	void CreateMultiSelection(const TArray<TScriptInterface<IInteractable>>& Objects, bool bWallGroup);
	/**
	 * The marquee between two screen points: walls first in the plan view, placed floor models only in the 3D
	 * view. Returns the resulting selection (the temporary group or the single object), or none.
	 */
	TScriptInterface<IInteractable> SelectActorsInRect(const FVector2D& Start, const FVector2D& End, EPawnMode Mode);
	/** The dragged actor leads the temporary group's drag. */
	void BeginGroupDrag(AActor* DraggedActor);
	void EndGroupDrag(AActor* DraggedActor);
	/** Re-attaches the gizmo to the selection. */
	void RefreshGizmo();

	/** The object's persistent group, or none. */
	AHVGroupActor* FindGroupOf(const UObject* Object) const;

	// --- Persistent groups ---
	/**
	 * Binds the multi-selection into one new persistent group (groups taking part are merged into it) and selects
	 * that group.
	 */
	void GroupSelectedObjects();
	/** Dissolves the persistent group of the selection; its members stay selected. */
	void UngroupSelection();
	/** A new group of the given objects (at least two); the selection is not changed. */
	AHVGroupActor* CreateGroupFromMembers(const TArray<TScriptInterface<IInteractable>>& Members);
	/** A saved group again, with the members that were found (at least two). */
	AHVGroupActor* RebuildGroup(const FString& InstanceId, const FTransform& Transform, const TArray<TScriptInterface<IInteractable>>& Members);
	/**
	 * A deleted group brought back by undo: spawned now so that the step can register it, and given its members
	 * once the whole step has run (they may come back after it within the step).
	 */
	AHVGroupActor* SpawnGroupForUndo(const FTransform& Transform, const TArray<FString>& MemberIds);
	/** The groups SpawnGroupForUndo made take their members, or go when fewer than two are there. */
	void CompleteGroupsFromUndo();

protected:
	void DestroyTemporaryGroup();
	void ClearMultiSelection();
	void ClearSingleSelection(bool bDeselect);
	/** Keeps the temporary group in step with MultiSelectedObjects; false when nothing is selected then. */
	bool UpdateTemporaryGroup();
	/** Clears the whole selection. */
	void ClearSelection();

	/** Whether the actor is a wall (AWallDynamic or derived), which the plan marquee takes before anything else. */
	virtual bool IsWallActor(const AActor* Actor) const;
	/** Whether the actor is a placed floor model (AFloorGLTFActor), the only kind the 3D marquee takes. */
	virtual bool IsFloorModelActor(const AActor* Actor) const;
	/** Spawns the transform gizmo (ACustomTransformGizmo or derived) in the manager's world. */
	virtual AActor* SpawnTransformGizmo(TSubclassOf<AActor> GizmoClass);
	/** ACustomTransformGizmo::UnAttach. */
	virtual void UnAttachGizmo();
	/**
	 * Attaches the gizmo to a model part (UGltfPartProxy) or a group of parts (UGltfPartGroupProxy) and places
	 * it from the proxy's transform; false for anything else.
	 */
	virtual bool AttachGizmoToPart(TScriptInterface<IInteractable> Object);
	/** ACustomTransformGizmo::SetTargetActor. */
	virtual void SetGizmoTarget(TScriptInterface<IInteractable> Object);

private:
	/** Spawns a group and makes the manager hear of its deletion; none when spawning fails. */
	AHVGroupActor* SpawnGroup(const FTransform& Transform, bool bAlwaysSpawn);
	/** Each member leaves any earlier group's entry, joins the group and is mapped to it; then the bounds. */
	void FillGroup(AHVGroupActor* Group, const TArray<TScriptInterface<IInteractable>>& Members);

	struct FPendingGroup
	{
		TWeakObjectPtr<AHVGroupActor> Group;
		TArray<FString> MemberIds;
	};
	TArray<FPendingGroup> PendingUndoGroups;

	/** The valid entry of the map for the object: an entry without a group is dropped. */
	AHVGroupActor* TakeGroupOf(const UObject* Object);
	void BindDestroyed(TScriptInterface<IInteractable> Object);
	void UnbindDestroyed(TScriptInterface<IInteractable> Object);
};
