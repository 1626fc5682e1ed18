#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "GameFramework/Actor.h"
#include "UObject/ScriptInterface.h"
#include "UObject/WeakObjectPtr.h"
#include "HVGroupActor.generated.h"

class AHVPlayerController;
class UBoxComponent;
class UPrimitiveComponent;
class USceneComponent;

/**
 * Several scene objects bound together: a click on any of them selects all of them. The group lists its
 * members, keeps each member's transform relative to itself and carries a box around them that shows while the
 * group is selected. The selection manager creates, dissolves and maps groups; the temporary group of a
 * multi-selection derives from this class.
 */
UCLASS()
class AHVGroupActor : public AActor, public IInteractable, public ISaveInterface
{
	GENERATED_BODY()

public:
	AHVGroupActor();

	UPROPERTY(VisibleAnywhere, Category = "Group")
	TObjectPtr<USceneComponent> SceneRoot;
	/** Shown while the group is selected. */
	UPROPERTY(VisibleAnywhere, Category = "Group")
	TObjectPtr<UBoxComponent> BoundingBoxVisual;
	/** Without duplicates. */
	UPROPERTY(Transient)
	TArray<TScriptInterface<IInteractable>> GroupMembers;
	/** Each member actor's transform relative to the group, recorded by UpdateGroupBounds. */
	UPROPERTY(Transient)
	TMap<TWeakObjectPtr<AActor>, FTransform> MemberRelativeTransforms;
	/** Saved in the group's record. */
	UPROPERTY(SaveGame)
	FString InstanceUniqueId;
	/** Found on first use. */
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;
	UPROPERTY(EditAnywhere, Category = "Group")
	EGroupType GroupType = EGroupType::None;

	// --- Members ---
	/** Ignores an empty reference and one already present. */
	void AddMember(TScriptInterface<IInteractable> Member);
	void AddMembers(const TArray<TScriptInterface<IInteractable>>& Members);
	/** The bounds are not recomputed. */
	void RemoveMember(TScriptInterface<IInteractable> Member);
	UFUNCTION()
	void OnMemberDestroyed(TScriptInterface<IInteractable> DestroyedMember);
	/** Every member is deselected and let go; the group itself stays. */
	void ReleaseMembers();
	/**
	 * Moves the group to the centre of its members, records their relative transforms and fits the box around
	 * their visible geometry. A group left with one member or none deletes itself.
	 */
	void UpdateGroupBounds();
	/**
	 * The members that are actors, in order, and the group's transform lowered to the bottom of its box (the group
	 * export stands the models on it).
	 */
	void GetMemberActors(TArray<AActor*>& OutActors, FTransform& OutTransform) const;
	/** Drops members that are gone without telling anyone (walls announce no destruction). */
	void RemoveGoneMembers();

	// --- IInteractable ---
	EGroupType GetGroupType() const override;
	/** Shows the box and passes the flag to every member. */
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	/** Clears the selection, tells listeners and lets the members go; the members themselves stay. */
	void DeleteObject() override;
	ESelectableTypes GetSelectableType() const override;
	bool CanBeMultiSelected() const override { return true; }
	ETransformCapability GetTransformCapabilities() const override { return ETransformCapability::None; }
	// The group actor alone moves: members move through the temporary group.
	void SetObjectLocation(FVector NewLocation) override;
	void SetObjectRotation(FRotator NewRotation) override;
	void SetObjectScale(FVector NewScale) override;
	void SetObjectTransform(FTransform NewTransform) override;
	FTransform GetObjectTransform() const override;
	FOnObjectDestroyed* GetOnObjectDestroyedDelegate() override { return &OnGroupObjectDestroyed; }
	FBox GetObjectBounds() const override { return FBox(ForceInit); }

	// --- ISaveInterface ---
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	/** Transform and id only; the members are not touched. */
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Group; }
	bool ShouldRegisterForUndo() const override { return true; }

protected:
	void BeginPlay() override;

	/** A member joined: the group hears of its deletion. */
	virtual void OnMemberAdded(TScriptInterface<IInteractable> Member);
	/** A member is leaving: every binding of the group to it goes. */
	virtual void OnMemberRemoved(TScriptInterface<IInteractable> Member);

	/**
	 * AHVPlayerController::RegisterActorDeleted with the group's record; when a member's deletion dissolved the
	 * group, the group's deletion joins that step.
	 */
	virtual void RecordGroupDeletion();
	/** The drag sphere of a light member (ABaseLightActor's USphereComponent), whose bounds alone count. */
	virtual UPrimitiveComponent* FindLightDragSphere(AActor* Member) const;
	/** A group left with one member or none deletes itself. */
	virtual void DissolveForTooFewMembers();

	AHVPlayerController* FindPlayerController();

	bool bIsSelected = false;
	/** Set while a member's destruction is being handled. */
	bool bMemberDestroyedNow = false;
	/** The id of the member whose destruction is being handled. */
	FString DestroyedMemberId;
	FOnObjectDestroyed OnGroupObjectDestroyed;
};
