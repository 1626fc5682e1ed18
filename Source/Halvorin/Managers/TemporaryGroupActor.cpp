/*
 * Moves, turns, scales, locks, duplicates and deletes a set of scene objects as one. In a member's
 * drag, the leader's change events give the group its new transform and the other members follow
 * it; in a drag of the group itself, a timer places the group under the pointer. Turning and
 * scaling rebuild the members from MemberRelativeTransforms, while a plain move of the group
 * shifts them by the same offset. bUpdating is set during such changes so that events raised by
 * the followers don't start another round. Drags hold a controller transaction open from begin to
 * end, with a flag for each kind that lets EndPlay close one left open.
 */
#include "Managers/TemporaryGroupActor.h"

#include "Actors/BaseGLTFActor.h"
#include "CollisionQueryParams.h"
#include "Components/BoxComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "Managers/SelectionManager.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
// The drag timer fires every 0.02 seconds, 50 times a second.
constexpr float GroupDragStepSeconds = 0.02f;
constexpr double GroupDragTraceLength = 10000.0;

// Both tests are needed: an object can still be referenced after it has been marked for
// destruction, and IsValid rejects it then.
bool IsLiveMember(const TScriptInterface<IInteractable>& Member)
{
	return Member.GetInterface() && IsValid(Member.GetObject());
}
} // namespace

ATemporaryGroupActor::ATemporaryGroupActor()
{
	PrimaryActorTick.bCanEverTick = false;
}

void ATemporaryGroupActor::BeginPlay()
{
	Super::BeginPlay();
	UWorld* World = GetWorld();
	HVPlayerController = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void ATemporaryGroupActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	// A drag that never ended must not leave every later edit inside its undo step.
	FinishOpenSelfDrag();
	EndGroupDrag();
	Super::EndPlay(EndPlayReason);
}

void ATemporaryGroupActor::SetMembers(const TArray<TScriptInterface<IInteractable>>& Members)
{
	// The old members are unhooked from a copy while GroupMembers still holds them; the list is
	// emptied only afterwards, so the new members start from an empty one.
	const TArray<TScriptInterface<IInteractable>> Previous = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Previous)
	{
		if (IsLiveMember(Member))
		{
			OnMemberRemoved(Member);
		}
	}
	GroupMembers.Empty();
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		AddMember(Member);
	}
}

void ATemporaryGroupActor::SetIsWallGroup(bool bInIsWallGroup)
{
	bIsWallGroup = bInIsWallGroup;
	GroupType = bInIsWallGroup ? EGroupType::Wall : EGroupType::FloorGLTF;
}

void ATemporaryGroupActor::SetShowBoundingBox(bool bShow)
{
	BoundingBoxVisual->SetVisibility(bShow, true);
}

void ATemporaryGroupActor::OnMemberAdded(TScriptInterface<IInteractable> Member)
{
	Super::OnMemberAdded(Member);
	if (!IsLiveMember(Member))
	{
		return;
	}
	// A member without this event returns null and is skipped. AddUniqueDynamic keeps a member
	// that is added twice from calling the handler twice for one change.
	if (FVectorDelegate* Moved = Member->GetOnLocationChangedDelegate())
	{
		Moved->AddUniqueDynamic(this, &ATemporaryGroupActor::HandleMemberLocationChanged);
	}
	if (FRotatorDelegate* Turned = Member->GetOnRotationChangedDelegate())
	{
		Turned->AddUniqueDynamic(this, &ATemporaryGroupActor::HandleMemberRotationChanged);
	}
	if (FTransformDelegate* Changed = Member->GetOnTransformChangedDelegate())
	{
		Changed->AddUniqueDynamic(this, &ATemporaryGroupActor::HandleMemberTransformChanged);
	}
}

void ATemporaryGroupActor::OnMemberRemoved(TScriptInterface<IInteractable> Member)
{
	Super::OnMemberRemoved(Member);
	if (!IsLiveMember(Member))
	{
		return;
	}
	if (FVectorDelegate* Moved = Member->GetOnLocationChangedDelegate())
	{
		Moved->RemoveAll(this);
	}
	if (FRotatorDelegate* Turned = Member->GetOnRotationChangedDelegate())
	{
		Turned->RemoveAll(this);
	}
	if (FTransformDelegate* Changed = Member->GetOnTransformChangedDelegate())
	{
		Changed->RemoveAll(this);
	}
}

void ATemporaryGroupActor::DissolveForTooFewMembers()
{
	// Only the multi-selection ends here: the member left over stays in the scene and, told first, the selection
	// manager keeps it selected.
	OnGroupObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	for (const TScriptInterface<IInteractable>& Member : TArray<TScriptInterface<IInteractable>>(GroupMembers))
	{
		if (IsLiveMember(Member))
		{
			OnMemberRemoved(Member);
		}
	}
	// The lists are emptied before Destroy, whose EndPlay then closes a drag that is still open.
	GroupMembers.Empty();
	MemberRelativeTransforms.Empty();
	Destroy();
}

// --- Drags of a member ---

void ATemporaryGroupActor::BeginGroupDrag(AActor* Actor)
{
	// A drag still open is ended first; otherwise a second BeginTransaction would be matched by
	// only one EndTransaction, as a single flag tracks both.
	if (bGroupDragOpen)
	{
		EndGroupDrag();
	}
	RemoveGoneMembers();
	if (HVPlayerController)
	{
		HVPlayerController->BeginTransaction();
		bGroupDragOpen = true;
	}
	if (Actor)
	{
		DragLeader = Actor;
		// The location and rotation handlers measure from these two start transforms, not from the
		// last event, so repeated events don't add up.
		LeaderStartTransform = Actor->GetActorTransform();
		GroupStartTransform = GetActorTransform();
	}
}

void ATemporaryGroupActor::EndGroupDrag()
{
	DragLeader.Reset();
	// The controller ends a member's drag and the member reports its own end too: only one closes the step.
	if (!bGroupDragOpen)
	{
		return;
	}
	bGroupDragOpen = false;
	if (HVPlayerController)
	{
		HVPlayerController->EndTransaction();
	}
}

// A member's world transform is its relative transform followed by the group's. With the group at
// (500, 0, 0) turned by 90 degrees of yaw at scale 1, a member at relative (100, 0, 0) lands at
// (500, 100, 0). Members already gone resolve to null and are skipped, and so is Except, the
// leader that already stands where the user put it.
void ATemporaryGroupActor::PlaceMembersFromGroup(const AActor* Except)
{
	const FTransform GroupTransform = GetActorTransform();
	for (const TPair<TWeakObjectPtr<AActor>, FTransform>& Entry : MemberRelativeTransforms)
	{
		AActor* Actor = Entry.Key.Get();
		IInteractable* Member = Cast<IInteractable>(Actor);
		if (Member && Actor != Except)
		{
			Member->SetObjectTransform(Entry.Value * GroupTransform);
		}
	}
}

void ATemporaryGroupActor::HandleMemberLocationChanged(FVector NewLocation)
{
	AActor* Leader = DragLeader.Get();
	// Without a leader no member drag is running, so a member that changes for other reasons
	// doesn't pull the group along.
	if (bUpdating || !Leader)
	{
		return;
	}
	TGuardValue<bool> Guard(bUpdating, true);
	// The group keeps its starting distance from the leader: a leader that started at X 100 and is
	// now at 150 takes a group that started at 300 to 350.
	SetActorLocation(NewLocation - LeaderStartTransform.GetLocation() + GroupStartTransform.GetLocation());
	const FTransform GroupTransform = GetActorTransform();
	for (const TPair<TWeakObjectPtr<AActor>, FTransform>& Entry : MemberRelativeTransforms)
	{
		AActor* Actor = Entry.Key.Get();
		if (IInteractable* Member = Cast<IInteractable>(Actor); Member && Actor != Leader)
		{
			// Only the location is passed on, so the followers' rotation and scale aren't written
			// during a move.
			Member->SetObjectLocation(GroupTransform.TransformPosition(Entry.Value.GetLocation()));
		}
	}
}

void ATemporaryGroupActor::HandleMemberRotationChanged(FRotator NewRotation)
{
	AActor* Leader = DragLeader.Get();
	if (bUpdating || !Leader)
	{
		return;
	}
	TGuardValue<bool> Guard(bUpdating, true);
	// The turn since the drag began, in world space; applied on the left, it turns the group about
	// the world axes.
	const FQuat Delta = NewRotation.Quaternion() * LeaderStartTransform.GetRotation().Inverse();
	const FQuat Rotation = Delta * GroupStartTransform.GetRotation();
	// The group orbits the leader's start location. With the leader at the origin turned from yaw
	// 0 to 90, a group at (100, 0, 0) goes to (0, 100, 0) and turns by 90 degrees as well.
	const FVector Location = LeaderStartTransform.GetLocation() + Delta.RotateVector(GroupStartTransform.GetLocation() - LeaderStartTransform.GetLocation());
	SetActorLocationAndRotation(Location, Rotation);
	PlaceMembersFromGroup(Leader);
}

void ATemporaryGroupActor::HandleMemberTransformChanged(FTransform NewTransform)
{
	AActor* Leader = DragLeader.Get();
	if (bUpdating || !Leader)
	{
		return;
	}
	const FTransform* Relative = MemberRelativeTransforms.Find(Leader);
	if (!Relative)
	{
		return;
	}
	TGuardValue<bool> Guard(bUpdating, true);
	const FVector Scale = Relative->GetScale3D();
	// A member flattened to nothing has no inverse; the group then takes the member's transform as it is.
	const FTransform Inverse = (FMath::Abs(Scale.X) <= 1e-8 && FMath::Abs(Scale.Z) <= 1e-8) ? FTransform::Identity : Relative->Inverse();
	// A member is Relative * Group, so the group is the inverse of Relative times the member.
	// Unrotated at scale 1, a leader with relative X 50 that is now at 250 puts the group at 200.
	const FTransform GroupTransform = Inverse * NewTransform;
	SetActorTransform(GroupTransform, false, nullptr, ETeleportType::TeleportPhysics);
	PlaceMembersFromGroup(Leader);
	// The start transforms move up to the new state, so a location or rotation event later in the
	// same drag continues from here.
	GroupStartTransform = GroupTransform;
	LeaderStartTransform = NewTransform;
}

// --- The group's own transform ---

void ATemporaryGroupActor::SetObjectLocation(FVector NewLocation)
{
	RemoveGoneMembers();
	TGuardValue<bool> Guard(bUpdating, true);
	const FVector Old = GetActorLocation();
	SetActorLocation(NewLocation);
	const TArray<TScriptInterface<IInteractable>> Members = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		if (IsLiveMember(Member))
		{
			// Each member is shifted from where it stands now, not placed from its relative
			// transform: a group going from X 100 to 130 takes a member at 250 to 280. The old
			// group location must therefore be read before the group moves.
			Member->SetObjectLocation(NewLocation - Old + Member->GetObjectTransform().GetLocation());
		}
	}
}

void ATemporaryGroupActor::SetObjectRotation(FRotator NewRotation)
{
	RemoveGoneMembers();
	TGuardValue<bool> Guard(bUpdating, true);
	SetActorRotation(NewRotation);
	PlaceMembersFromGroup(nullptr);
}

void ATemporaryGroupActor::SetObjectScale(FVector NewScale)
{
	RemoveGoneMembers();
	TGuardValue<bool> Guard(bUpdating, true);
	SetActorScale3D(NewScale);
	PlaceMembersFromGroup(nullptr);
}

void ATemporaryGroupActor::SetObjectTransform(FTransform NewTransform)
{
	RemoveGoneMembers();
	TGuardValue<bool> Guard(bUpdating, true);
	SetActorTransform(NewTransform);
	PlaceMembersFromGroup(nullptr);
}

// --- Dragging the group itself ---

void ATemporaryGroupActor::StartDrag()
{
	UWorld* World = GetWorld();
	if (!HVPlayerController || !World)
	{
		return;
	}
	RemoveGoneMembers();
	HVPlayerController->BeginTransaction();
	bSelfDragOpen = true;
	World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &ATemporaryGroupActor::UpdateGroupPosition, GroupDragStepSeconds, true);
	HVPlayerController->OnRotateObject.AddUniqueDynamic(this, &ATemporaryGroupActor::UpdateGroupRotation);
	HVPlayerController->OnActorDragStateChanged(this, true);
}

void ATemporaryGroupActor::UpdateGroupPosition()
{
	// The group and its members are left out of the trace; otherwise the pointer would hit the
	// dragged objects themselves instead of the surface behind them.
	HVUtils::FPlacementTrace Trace{.Length = GroupDragTraceLength, .Channel = ECC_Visibility, .IgnoredActors = {this}};
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		if (const AActor* Actor = Cast<AActor>(Member.GetObject()); Actor && IsValid(Actor))
		{
			Trace.IgnoredActors.Add(Actor);
		}
	}
	FHitResult Hit;
	if (HVUtils::TraceUnderPointer(HVPlayerController, {}, GetWorld(), Trace, Hit))
	{
		const double HalfHeight = BoundingBoxVisual->GetScaledBoxExtent().Z;
		// Lifts the group by half its box height so that it rests on the surface: a hit at Z 0
		// with a half height of 50 gives Z 50. Without a hit the group stays where it is.
		SetObjectLocation(Hit.Location + FVector(0.0, 0.0, HalfHeight));
	}
}

void ATemporaryGroupActor::UpdateGroupRotation(float Input)
{
	FRotator Rotation = GetActorRotation();
	// Positive input lowers the yaw: an input of 15 takes a yaw of 30 to 15.
	Rotation.Yaw -= Input;
	SetObjectRotation(Rotation);
}

void ATemporaryGroupActor::EndDrag()
{
	if (!HVPlayerController)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(HVPlayerController->DragTimerHandle);
	}
	HVPlayerController->OnRotateObject.RemoveDynamic(this, &ATemporaryGroupActor::UpdateGroupRotation);
	HVPlayerController->OnActorDragStateChanged(this, false);
	RemoveGoneMembers();
	// The snapshots are taken before EndTransaction so that they fall within the drag's own undo
	// step.
	for (const TScriptInterface<IInteractable>& Member : TArray<TScriptInterface<IInteractable>>(GroupMembers))
	{
		if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Member.GetObject()); Model && IsValid(Model))
		{
			Model->RecordUndoSnapshot();
		}
	}
	if (bSelfDragOpen)
	{
		bSelfDragOpen = false;
		HVPlayerController->EndTransaction();
	}
}

// The short way out for a group that is going away: it stops the timer and the rotation input and
// closes the transaction, but records no snapshots and doesn't report the drag state to the
// controller.
void ATemporaryGroupActor::FinishOpenSelfDrag()
{
	if (!bSelfDragOpen || !HVPlayerController)
	{
		bSelfDragOpen = false;
		return;
	}
	bSelfDragOpen = false;
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(HVPlayerController->DragTimerHandle);
	}
	HVPlayerController->OnRotateObject.RemoveDynamic(this, &ATemporaryGroupActor::UpdateGroupRotation);
	HVPlayerController->EndTransaction();
}

// --- Pop-up operations ---

void ATemporaryGroupActor::RotateQuarterTurn()
{
	if (HVPlayerController)
	{
		HVPlayerController->BeginTransaction();
	}
	FRotator Rotation = GetActorRotation();
	Rotation.Yaw += 90.0;
	SetObjectRotation(Rotation);
	if (HVPlayerController)
	{
		HVPlayerController->EndTransaction();
	}
}

ATemporaryGroupActor* ATemporaryGroupActor::DuplicateGroup()
{
	UWorld* World = GetWorld();
	RemoveGoneMembers();
	if (!World || GroupMembers.IsEmpty())
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// The copy starts at the original's transform, where a collision check could otherwise refuse
	// or shift the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	ATemporaryGroupActor* Copy = Cast<ATemporaryGroupActor>(World->SpawnActor(GetClass(), GetActorTransform(), Parameters));
	if (!Copy || !HVPlayerController)
	{
		return Copy;
	}
	ASelectionManager* Selection = HVPlayerController->SelectionManager;
	Copy->HVPlayerController = HVPlayerController;
	Copy->bIsWallGroup = bIsWallGroup;
	Copy->GroupType = GroupType;
	for (const TScriptInterface<IInteractable>& Member : TArray<TScriptInterface<IInteractable>>(GroupMembers))
	{
		ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Member.GetObject());
		AActor* ModelCopy = Model ? Model->DuplicateActor() : nullptr;
		ISaveInterface* Saveable = Cast<ISaveInterface>(ModelCopy);
		// Only models that could be duplicated and can be saved join the copy; other members are
		// passed over, so the copy can be smaller than the original.
		if (!ModelCopy || !Saveable)
		{
			continue;
		}
		Copy->AddMember(TScriptInterface<IInteractable>(ModelCopy));
		HVPlayerController->RegisterActorCreated(Saveable->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(ModelCopy));
		if (Selection)
		{
			Selection->ObjectToGroupMap.Add(ModelCopy, Copy);
		}
	}
	Copy->UpdateGroupBounds();
	// Updating the bounds can end a copy with too few members, so its validity is tested again
	// before it is used.
	if (!IsValid(Copy))
	{
		// Fewer than two copies: the one made stays where its model is, ungrouped.
		if (Selection)
		{
			// Entries are removed through the iterator, which allows removal during the loop; left
			// in place, they would map the models to a group that is gone.
			for (auto It = Selection->ObjectToGroupMap.CreateIterator(); It; ++It)
			{
				if (It->Value == Copy)
				{
					It.RemoveCurrent();
				}
			}
		}
		return nullptr;
	}
	if (Selection)
	{
		Selection->ObjectToGroupMap.Add(Copy, Copy);
	}
	Copy->bIsPersistentGroup = bIsPersistentGroup;
	return Copy;
}

// --- IInteractable ---

void ATemporaryGroupActor::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	if (!bInSelected)
	{
		SetShowBoundingBox(false);
	}
}

void ATemporaryGroupActor::DeleteObject()
{
	RemoveGoneMembers();
	// Deleting members can end this group too, so the controller is kept in a local and the same
	// one gets both the begin and the end of the step.
	AHVPlayerController* Controller = HVPlayerController;
	if (Controller)
	{
		Controller->BeginTransaction();
	}
	// Loops over a copy because a member's deletion may change GroupMembers.
	for (const TScriptInterface<IInteractable>& Member : TArray<TScriptInterface<IInteractable>>(GroupMembers))
	{
		if (IsLiveMember(Member))
		{
			Member->DeleteObject();
		}
	}
	if (Controller)
	{
		Controller->EndTransaction();
	}
	// The group may already have been destroyed along with its members; only one still valid
	// releases what is left and destroys itself.
	if (IsValid(this))
	{
		ReleaseMembers();
		Destroy();
	}
}

void ATemporaryGroupActor::LockObject(bool bInLocked)
{
	RemoveGoneMembers();
	bLocked = bInLocked;
	const TArray<TScriptInterface<IInteractable>> Members = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		if (IsLiveMember(Member))
		{
			Member->LockObject(bInLocked);
		}
	}
}

// A wall group offers no transform at all; other groups can be moved, turned and scaled.
ETransformCapability ATemporaryGroupActor::GetTransformCapabilities() const
{
	return bIsWallGroup ? ETransformCapability::None : ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
}
