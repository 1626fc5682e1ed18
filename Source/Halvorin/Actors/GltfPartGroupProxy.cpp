/*
 * Moves, turns, scales, outlines and deletes several parts of one floor model as if they were a
 * single object. SetMembers places an unrotated group transform at the centre of the members'
 * bounds and stores each member's transform relative to it. The setters change that group
 * transform and pass it to ApplyGroupTransform, which derives the members' world transforms from
 * the stored offsets. Undo, lock and deletion state belong to the owning model, so InitializeGroup
 * has to come first: without an owner, the setters and DeleteObject do nothing.
 */
#include "Actors/GltfPartGroupProxy.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/GltfPartProxy.h"
#include "Components/SceneComponent.h"
#include "Core/HVPlayerController.h"

void UGltfPartGroupProxy::InitializeGroup(AFloorGLTFActor* InOwner, AHVPlayerController* InController)
{
	OwnerActor = InOwner;
	PlayerController = InController;
}

// Takes two passes, because the offsets need the centre of all members. Members and MemberOffsets
// stay parallel: the same index means the same part.
void UGltfPartGroupProxy::SetMembers(const TArray<UGltfPartProxy*>& InMembers)
{
	Members.Empty();
	MemberOffsets.Empty();
	FBox Bounds(ForceInit);
	for (UGltfPartProxy* Member : InMembers)
	{
		if (Member && Member->HasValidReferences())
		{
			Members.Add(Member);
			const FBox MemberBounds = Member->GetObjectBounds();
			if (MemberBounds.IsValid)
			{
				Bounds += MemberBounds;
			}
		}
	}
	// Bounds from X 0 to 300 put the group at X 150; without valid bounds it sits at the world
	// origin. Rotation and scale start neutral, however the members are turned or scaled.
	GroupTransform = FTransform(FQuat::Identity, Bounds.IsValid ? Bounds.GetCenter() : FVector::ZeroVector, FVector::OneVector);
	for (UGltfPartProxy* Member : Members)
	{
		MemberOffsets.Add(Member->PartComponent->GetComponentTransform().GetRelativeTransform(GroupTransform));
	}
}

void UGltfPartGroupProxy::ApplyGroupTransform(const FTransform& X)
{
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Owner)
	{
		return;
	}
	// Has to precede the first move, or the snapshot would already contain the change.
	Owner->RecordUndoSnapshot();
	for (int32 Index = 0; Index < Members.Num() && Index < MemberOffsets.Num(); ++Index)
	{
		const UGltfPartProxy* Member = Members[Index];
		if (Member && Member->HasValidReferences())
		{
			// The offset is applied first, then the group. A member at X 100 in a group at 150 has
			// offset -50: moving the group to 170 puts it at 120, and scaling by 2 at 150 puts it
			// at 50. The offsets themselves stay as they are, so repeated changes do not add up
			// rounding errors.
			UGltfPartProxy::ApplyWorldTransform(Member->PartComponent.Get(), MemberOffsets[Index] * X);
		}
	}
	GroupTransform = X;
	Owner->RecalculateModelBounds();
	Owner->OnTransformChanged();
}

void UGltfPartGroupProxy::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	for (const UGltfPartProxy* Member : Members)
	{
		if (Member)
		{
			UGltfPartProxy::ApplyPartOutline(Member->PartComponent.Get(), bInSelected);
		}
	}
}

void UGltfPartGroupProxy::DeleteObject()
{
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Owner)
	{
		return;
	}
	int32 Remaining = 0;
	for (const UGltfPartProxy* Member : Members)
	{
		// Members already deleted are left out because GetVisiblePartCount leaves them out too.
		// With five visible parts, five live members delete the model and four delete only
		// themselves.
		if (Member && Member->HasValidReferences() && !Owner->DeletedParts.Contains(Member->PartKey))
		{
			++Remaining;
		}
	}
	// Deleting every part that is left deletes the model.
	if (Remaining >= Owner->GetVisiblePartCount())
	{
		Owner->DeleteObject();
		return;
	}
	if (AHVPlayerController* Controller = PlayerController.Get())
	{
		Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
	}
	Owner->RecordUndoSnapshot();
	Owner->CachePartTree();
	for (const UGltfPartProxy* Member : Members)
	{
		if (Member && Member->HasValidReferences())
		{
			Owner->DeletePart(Member->PartKey);
		}
	}
	Owner->RecalculateModelBounds();
	Owner->OnTransformChanged();
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
}

bool UGltfPartGroupProxy::LockEnabled() const
{
	const AFloorGLTFActor* Owner = OwnerActor.Get();
	// A group whose owner is gone reports itself as locked.
	return !Owner || Owner->LockEnabled();
}

void UGltfPartGroupProxy::RecordUndoSnapshot()
{
	if (AFloorGLTFActor* Owner = OwnerActor.Get())
	{
		Owner->RecordUndoSnapshot();
	}
}

ETransformCapability UGltfPartGroupProxy::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
}

void UGltfPartGroupProxy::SetObjectLocation(FVector NewLocation)
{
	// Checked here as well as in ApplyGroupTransform, so that listeners hear of no move when there
	// is no owner.
	if (!OwnerActor.IsValid())
	{
		return;
	}
	FTransform X = GroupTransform;
	X.SetLocation(NewLocation);
	ApplyGroupTransform(X);
	OnObjectLocationChanged.Broadcast(NewLocation);
	OnObjectTransformChanged.Broadcast(GroupTransform);
}

void UGltfPartGroupProxy::SetObjectRotation(FRotator NewRotation)
{
	if (!OwnerActor.IsValid())
	{
		return;
	}
	FTransform X = GroupTransform;
	X.SetRotation(NewRotation.Quaternion());
	ApplyGroupTransform(X);
	OnObjectRotationChanged.Broadcast(NewRotation);
	OnObjectTransformChanged.Broadcast(GroupTransform);
}

void UGltfPartGroupProxy::SetObjectScale(FVector NewScale)
{
	if (!OwnerActor.IsValid())
	{
		return;
	}
	FTransform X = GroupTransform;
	// The scale is absolute, measured from the size at SetMembers: setting 2 twice gives double
	// size, not four times.
	X.SetScale3D(NewScale);
	ApplyGroupTransform(X);
	OnObjectScaleChanged.Broadcast(NewScale);
	OnObjectTransformChanged.Broadcast(GroupTransform);
}

void UGltfPartGroupProxy::SetObjectTransform(FTransform NewTransform)
{
	if (!OwnerActor.IsValid())
	{
		return;
	}
	ApplyGroupTransform(NewTransform);
	OnObjectTransformChanged.Broadcast(GroupTransform);
}

// Asks the members anew on each call, so the centre can differ from the group's location once the
// group was turned. Without valid member bounds the box is invalid, which callers have to check.
FBox UGltfPartGroupProxy::GetObjectBounds() const
{
	FBox Bounds(ForceInit);
	for (const UGltfPartProxy* Member : Members)
	{
		const FBox MemberBounds = Member ? Member->GetObjectBounds() : FBox(ForceInit);
		if (MemberBounds.IsValid)
		{
			Bounds += MemberBounds;
		}
	}
	return Bounds;
}

TArray<AActor*> UGltfPartGroupProxy::GetDimensionIgnoredActors() const
{
	TArray<AActor*> Ignored;
	if (AFloorGLTFActor* Owner = OwnerActor.Get())
	{
		Ignored.Add(Owner);
	}
	return Ignored;
}
