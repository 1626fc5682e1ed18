/*
 * Keeps a component's place in an attachment tree and derives its world transform from its
 * relative one. The relative location, rotation and scale are the source values, and
 * ComponentToWorld is a cache rebuilt from them and the parent. World-space setters convert their
 * input to relative values and go through the relative setters, which end in
 * UpdateComponentToWorld; that refreshes bounds, notifies the component and recurses into its
 * children. Attaching, detaching and destroying edit the links on both sides, AttachParent on the
 * child and AttachChildren on the parent, which must agree for updates to reach a child.
 */
#include "Components/SceneComponent.h"

#include "GameFramework/Actor.h"

USceneComponent::USceneComponent()
{
}

// Composes the transform now because SetupAttachment and direct edits of the relative fields do
// not refresh ComponentToWorld.
void USceneComponent::OnRegister()
{
	Super::OnRegister();
	UpdateComponentToWorld();
}

FTransform USceneComponent::GetParentTransform() const
{
	return AttachParent ? AttachParent->GetSocketTransform(AttachSocketName) : FTransform::Identity;
}

// Every socket name resolves to the component's own world transform here, so children attached
// under different names share the same parent frame.
FTransform USceneComponent::GetSocketTransform(FName InSocketName, int32 TransformSpace) const
{
	return ComponentToWorld;
}

// Rebuilds the cached world transform of this component and then of everything below it. With a
// parent at (100,0,0), yaw 90 and scale 2, a relative location of (10,0,0) is scaled to 20, turned
// onto Y and ends at (100,20,0).
void USceneComponent::UpdateComponentToWorld(ETeleportType Teleport)
{
	const FTransform Relative = GetRelativeTransform();
	FTransform NewWorld = Relative;
	if (AttachParent)
	{
		const FTransform ParentToWorld = GetParentTransform();
		// FTransform products apply the left operand first, so the relative transform must stand
		// on the left.
		NewWorld = Relative * ParentToWorld;
		// An absolute part ignores the parent: its relative field already holds the world value
		// and replaces the composed one.
		if (bAbsoluteLocation)
		{
			NewWorld.SetTranslation(RelativeLocation);
		}
		if (bAbsoluteRotation)
		{
			NewWorld.SetRotation(RelativeRotation.Quaternion());
		}
		if (bAbsoluteScale)
		{
			NewWorld.SetScale3D(RelativeScale3D);
		}
	}
	// Must be stored before the calls below: UpdateBounds reads it, and children read it through
	// GetParentTransform.
	ComponentToWorld = NewWorld;
	UpdateBounds();
	OnUpdateTransform(Teleport);
	// Copy: a child's OnUpdateTransform may reattach things.
	const TArray<TObjectPtr<USceneComponent>> Children = AttachChildren;
	for (USceneComponent* Child : Children)
	{
		// Skips a child that was moved to another parent while an earlier sibling was updating;
		// its new parent is now the one to place it.
		if (Child && Child->AttachParent == this)
		{
			Child->UpdateComponentToWorld(Teleport);
		}
	}
}

// The common end of the relative setters. There is no check for unchanged values, so setting the
// same transform again still updates the whole subtree and calls OnUpdateTransform.
void USceneComponent::SetRelativeTransformInternal(const FVector& NewLocation, const FRotator& NewRotation, const FVector& NewScale, ETeleportType Teleport)
{
	RelativeLocation = NewLocation;
	RelativeRotation = NewRotation;
	RelativeScale3D = NewScale;
	UpdateComponentToWorld(Teleport);
}

void USceneComponent::SetRelativeLocation(FVector NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewLocation, RelativeRotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeRotation(FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(RelativeLocation, NewRotation, RelativeScale3D, Teleport);
}

// Rotation is stored as a rotator, so the angles may come back in another form: a quaternion made
// from yaw 270 is stored as yaw -90.
void USceneComponent::SetRelativeRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(RelativeLocation, NewRotation.Rotator(), RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeScale3D(FVector NewScale3D)
{
	SetRelativeTransformInternal(RelativeLocation, RelativeRotation, NewScale3D, ETeleportType::None);
}

void USceneComponent::SetRelativeTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewTransform.GetTranslation(), NewTransform.Rotator(), NewTransform.GetScale3D(), Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewLocation, NewRotation, RelativeScale3D, Teleport);
}

void USceneComponent::SetRelativeLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeTransformInternal(NewLocation, NewRotation.Rotator(), RelativeScale3D, Teleport);
}

void USceneComponent::AddRelativeLocation(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeLocation(RelativeLocation + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

// Adds the angles axis by axis, which is not the same as composing two rotations once more than
// one axis is involved. AddLocalRotation composes them.
void USceneComponent::AddRelativeRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetRelativeRotation(RelativeRotation + DeltaRotation, bSweep, OutSweepHitResult, Teleport);
}

// Takes the offset along the component's own axes, without its scale. With a relative yaw of 90, a
// delta of (10,0,0) adds (0,10,0) to the relative location.
void USceneComponent::AddLocalOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	const FVector LocalOffset = RelativeRotation.Quaternion().RotateVector(DeltaLocation);
	SetRelativeLocation(RelativeLocation + LocalOffset, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddLocalRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The right-hand quaternion acts first, so the delta turns about the component's own axes.
	// Swapping the operands would turn it about the parent's axes.
	const FQuat NewRelative = RelativeRotation.Quaternion() * DeltaRotation.Quaternion();
	SetRelativeRotation(NewRelative, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddLocalTransform(const FTransform& DeltaTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// Unlike AddLocalOffset, the delta's translation is also scaled by the relative scale: 10
	// units at scale 2 move the component 20 units in its parent's space.
	const FTransform NewRelative = DeltaTransform * GetRelativeTransform();
	SetRelativeTransform(NewRelative, bSweep, OutSweepHitResult, Teleport);
}

// The axis comes from the rotation alone, so it has unit length whatever the component's scale.
FVector USceneComponent::GetForwardVector() const
{
	return ComponentToWorld.GetUnitAxis(EAxis::X);
}

FVector USceneComponent::GetRightVector() const
{
	return ComponentToWorld.GetUnitAxis(EAxis::Y);
}

FVector USceneComponent::GetUpVector() const
{
	return ComponentToWorld.GetUnitAxis(EAxis::Z);
}

// Reverses the composition in UpdateComponentToWorld. Under a parent at (100,0,0) with yaw 90 and
// scale 2, world (100,20,0) becomes relative (10,0,0). Without a parent, or with absolute
// location, the world value is stored directly.
void USceneComponent::SetWorldLocation(FVector NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FVector NewRelative = NewLocation;
	if (AttachParent && !bAbsoluteLocation)
	{
		NewRelative = GetParentTransform().InverseTransformPosition(NewLocation);
	}
	SetRelativeLocation(NewRelative, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FQuat NewRelative = NewRotation;
	if (AttachParent && !bAbsoluteRotation)
	{
		// World rotation is parent times relative, so the parent's inverse goes on the left. With
		// the parent at yaw 90, a world yaw of 120 gives a relative yaw of 30.
		NewRelative = GetParentTransform().GetRotation().Inverse() * NewRotation;
	}
	SetRelativeRotation(NewRelative, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldRotation(FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!AttachParent || bAbsoluteRotation)
	{
		// Keep the rotator as given (no round trip through a quaternion) when nothing is composed.
		SetRelativeRotation(NewRotation, bSweep, OutSweepHitResult, Teleport);
		return;
	}
	SetWorldRotation(NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldScale3D(FVector NewScale)
{
	FVector NewRelative = NewScale;
	if (AttachParent && !bAbsoluteScale)
	{
		// Divides per axis: world scale 6 under parent scale 2 gives 3. The safe reciprocal is 0
		// for a parent axis near zero, so the relative scale becomes 0 there instead of infinite.
		NewRelative = NewScale * FTransform::GetSafeScaleReciprocal(GetParentTransform().GetScale3D());
	}
	SetRelativeScale3D(NewRelative);
}

void USceneComponent::SetWorldTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!AttachParent)
	{
		SetRelativeTransform(NewTransform, bSweep, OutSweepHitResult, Teleport);
		return;
	}
	const FTransform ParentToWorld = GetParentTransform();
	FTransform Relative = NewTransform.GetRelativeTransform(ParentToWorld);
	// Absolute parts take the world value unconverted, matching the way UpdateComponentToWorld
	// reads those fields back.
	if (bAbsoluteLocation)
	{
		Relative.SetTranslation(NewTransform.GetTranslation());
	}
	if (bAbsoluteRotation)
	{
		Relative.SetRotation(NewTransform.GetRotation());
	}
	if (bAbsoluteScale)
	{
		Relative.SetScale3D(NewTransform.GetScale3D());
	}
	SetRelativeTransform(Relative, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::SetWorldLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// With no parent nothing needs composing, so the rotator is stored exactly as given.
	if (!AttachParent)
	{
		SetRelativeLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
		return;
	}
	SetWorldLocationAndRotation(NewLocation, NewRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

// Converts both parts against one parent transform and applies them together, so the subtree
// updates once and OnUpdateTransform never sees the new location with the old rotation.
void USceneComponent::SetWorldLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	FVector NewRelativeLocation = NewLocation;
	FQuat NewRelativeRotation = NewRotation;
	if (AttachParent)
	{
		const FTransform ParentToWorld = GetParentTransform();
		if (!bAbsoluteLocation)
		{
			NewRelativeLocation = ParentToWorld.InverseTransformPosition(NewLocation);
		}
		if (!bAbsoluteRotation)
		{
			NewRelativeRotation = ParentToWorld.GetRotation().Inverse() * NewRotation;
		}
	}
	SetRelativeLocationAndRotation(NewRelativeLocation, NewRelativeRotation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	SetWorldLocation(GetComponentLocation() + DeltaLocation, bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(const FQuat& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	// The delta stands on the left and so acts after the current rotation, turning the component
	// about the world axes; AddLocalRotation uses the opposite order.
	SetWorldRotation(DeltaRotation * GetComponentQuat(), bSweep, OutSweepHitResult, Teleport);
}

void USceneComponent::AddWorldRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	AddWorldRotation(DeltaRotation.Quaternion(), bSweep, OutSweepHitResult, Teleport);
}

// Translation and rotation are added separately: the delta's rotation turns the component in place
// and does not swing its location around the world origin. The delta's scale is not used.
void USceneComponent::AddWorldTransform(const FTransform& DeltaTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	const FQuat NewRotation = DeltaTransform.GetRotation() * GetComponentQuat();
	const FVector NewLocation = GetComponentLocation() + DeltaTransform.GetTranslation();
	SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
}

// The relative fields are not converted, only read differently, so the component can jump. With
// RelativeLocation (10,0,0) under an unrotated, unscaled parent at (100,0,0), making location
// absolute moves it from world X 110 to 10.
void USceneComponent::SetAbsolute(bool bNewAbsoluteLocation, bool bNewAbsoluteRotation, bool bNewAbsoluteScale)
{
	bAbsoluteLocation = bNewAbsoluteLocation;
	bAbsoluteRotation = bNewAbsoluteRotation;
	bAbsoluteScale = bNewAbsoluteScale;
	UpdateComponentToWorld();
}

void USceneComponent::SetUsingAbsoluteLocation(bool bInAbsoluteLocation)
{
	SetAbsolute(bInAbsoluteLocation, bAbsoluteRotation, bAbsoluteScale);
}

void USceneComponent::SetUsingAbsoluteRotation(bool bInAbsoluteRotation)
{
	SetAbsolute(bAbsoluteLocation, bInAbsoluteRotation, bAbsoluteScale);
}

void USceneComponent::SetUsingAbsoluteScale(bool bInAbsoluteScale)
{
	SetAbsolute(bAbsoluteLocation, bAbsoluteRotation, bInAbsoluteScale);
}

// Edits only this side of the link; the caller sets the child's AttachParent. The check keeps a
// child from being listed, and so updated, twice.
void USceneComponent::AddChild(USceneComponent* Child)
{
	if (!AttachChildren.Contains(Child))
	{
		AttachChildren.Add(Child);
	}
}

void USceneComponent::RemoveChild(USceneComponent* Child)
{
	AttachChildren.Remove(Child);
}

// Links the components without touching any transform, so ComponentToWorld stays stale until the
// next update, such as the one in OnRegister. A null parent just unlinks.
void USceneComponent::SetupAttachment(USceneComponent* InParent, FName InSocketName)
{
	// Attaching to itself or to a descendant would close a loop, and the walks up and down the
	// tree would never end.
	if (InParent == this || (InParent && InParent->IsAttachedTo(this)))
	{
		return;
	}
	if (AttachParent)
	{
		AttachParent->RemoveChild(this);
	}
	AttachParent = InParent;
	AttachSocketName = InSocketName;
	if (InParent)
	{
		InParent->AddChild(this);
	}
}

// Returns true if the component ends up attached as asked. A refused request returns false before
// anything has changed.
bool USceneComponent::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (!Parent || Parent == this || Parent->IsAttachedTo(this) || Parent->IsBeingDestroyed() || IsBeingDestroyed())
	{
		return false;
	}
	// Already in place: the rules are not applied, so even SnapToTarget leaves the transform as it
	// is.
	if (Parent == AttachParent && SocketName == AttachSocketName)
	{
		return true;
	}
	if (AttachParent)
	{
		// Leaving the old parent keeps the world transform; the rules below then apply against the new one.
		DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	}

	const FTransform ParentTransform = Parent->GetSocketTransform(SocketName);
	// The current world transform seen from the new parent; the KeepWorld cases store its parts.
	// World X 110 under a plain parent at X 100 gives a relative X of 10.
	const FTransform RelativeTM = ComponentToWorld.GetRelativeTransform(ParentTransform);

	switch (AttachmentRules.LocationRule)
	{
	case EAttachmentRule::KeepRelative:
		break;
	case EAttachmentRule::KeepWorld:
		// An absolute location is read back as a world value, so the world translation is stored
		// instead of the parent-relative one.
		RelativeLocation = bAbsoluteLocation ? ComponentToWorld.GetTranslation() : RelativeTM.GetTranslation();
		break;
	case EAttachmentRule::SnapToTarget:
		RelativeLocation = FVector::ZeroVector;
		break;
	}
	switch (AttachmentRules.RotationRule)
	{
	case EAttachmentRule::KeepRelative:
		break;
	case EAttachmentRule::KeepWorld:
		RelativeRotation = bAbsoluteRotation ? ComponentToWorld.Rotator() : RelativeTM.Rotator();
		break;
	case EAttachmentRule::SnapToTarget:
		RelativeRotation = FRotator::ZeroRotator;
		break;
	}
	switch (AttachmentRules.ScaleRule)
	{
	case EAttachmentRule::KeepRelative:
		break;
	case EAttachmentRule::KeepWorld:
		RelativeScale3D = bAbsoluteScale ? ComponentToWorld.GetScale3D() : RelativeTM.GetScale3D();
		break;
	case EAttachmentRule::SnapToTarget:
		RelativeScale3D = FVector::OneVector;
		break;
	}

	// Both links must be set before the update, which composes with AttachParent.
	AttachParent = Parent;
	AttachSocketName = SocketName;
	Parent->AddChild(this);
	UpdateComponentToWorld();
	return true;
}

// Does nothing without a parent. Each part not kept in world space retains its relative value,
// which now counts as a world value: relative X 10 under a parent at X 100 jumps to world X 10.
void USceneComponent::DetachFromComponent(const FDetachmentTransformRules& DetachmentRules)
{
	if (!AttachParent)
	{
		return;
	}
	// The parent has to drop this child before the pointer to it is cleared.
	AttachParent->RemoveChild(this);
	AttachParent = nullptr;
	AttachSocketName = NAME_None;

	// Without a parent the relative transform is the world one.
	if (DetachmentRules.LocationRule == EDetachmentRule::KeepWorld)
	{
		// ComponentToWorld still holds the transform from before the detach, because it is only
		// recomputed at the end.
		RelativeLocation = ComponentToWorld.GetTranslation();
	}
	if (DetachmentRules.RotationRule == EDetachmentRule::KeepWorld)
	{
		RelativeRotation = ComponentToWorld.Rotator();
	}
	if (DetachmentRules.ScaleRule == EDetachmentRule::KeepWorld)
	{
		RelativeScale3D = ComponentToWorld.GetScale3D();
	}
	UpdateComponentToWorld();
}

AActor* USceneComponent::GetAttachParentActor() const
{
	return AttachParent ? AttachParent->GetOwner() : nullptr;
}

USceneComponent* USceneComponent::GetChildComponent(int32 ChildIndex) const
{
	return AttachChildren.IsValidIndex(ChildIndex) ? AttachChildren[ChildIndex].Get() : nullptr;
}

// Replaces the contents of the output array. The full listing is depth first, each child ahead of
// its own descendants: with children B and C, and D under B, the result is B, D, C.
void USceneComponent::GetChildrenComponents(bool bIncludeAllDescendants, TArray<USceneComponent*>& Children) const
{
	Children.Reset();
	if (!bIncludeAllDescendants)
	{
		for (USceneComponent* Child : AttachChildren)
		{
			if (Child)
			{
				Children.Add(Child);
			}
		}
		return;
	}
	// The lambda calls itself through the named TFunction, which it captures by reference; that is
	// valid because Visit outlives the calls.
	TFunction<void(const USceneComponent*)> Visit = [&Children, &Visit](const USceneComponent* Node)
	{
		for (USceneComponent* Child : Node->AttachChildren)
		{
			if (Child)
			{
				Children.Add(Child);
				Visit(Child);
			}
		}
	};
	Visit(this);
}

// Fills the array from the nearest parent up to the top of the tree, replacing what it held.
void USceneComponent::GetParentComponents(TArray<USceneComponent*>& Parents) const
{
	Parents.Reset();
	for (USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
	{
		Parents.Add(Parent);
	}
}

// Tests ancestors at any depth but not the component itself, which is why the attach methods
// compare with this separately.
bool USceneComponent::IsAttachedTo(const USceneComponent* TestComp) const
{
	if (!TestComp)
	{
		return false;
	}
	for (const USceneComponent* Parent = AttachParent; Parent; Parent = Parent->AttachParent)
	{
		if (Parent == TestComp)
		{
			return true;
		}
	}
	return false;
}

void USceneComponent::SetVisibility(bool bNewVisibility, bool bPropagateToChildren)
{
	if (bVisible != bNewVisibility)
	{
		bVisible = bNewVisibility;
		OnVisibilityChanged();
	}
	// Runs even if this component's own flag did not change, since descendants may differ from it.
	if (bPropagateToChildren)
	{
		TArray<USceneComponent*> Descendants;
		GetChildrenComponents(true, Descendants);
		for (USceneComponent* Child : Descendants)
		{
			// The list already holds every descendant, so flags are set directly instead of
			// through a recursive SetVisibility. Only components that really change are notified.
			if (Child->bVisible != bNewVisibility)
			{
				Child->bVisible = bNewVisibility;
				Child->OnVisibilityChanged();
			}
		}
	}
}

void USceneComponent::SetHiddenInGame(bool NewHidden, bool bPropagateToChildren)
{
	if (bHiddenInGame != NewHidden)
	{
		bHiddenInGame = NewHidden;
		OnHiddenInGameChanged();
	}
	// As in SetVisibility, descendants are brought into line even when this component already had
	// the requested value.
	if (bPropagateToChildren)
	{
		TArray<USceneComponent*> Descendants;
		GetChildrenComponents(true, Descendants);
		for (USceneComponent* Child : Descendants)
		{
			if (Child->bHiddenInGame != NewHidden)
			{
				Child->bHiddenInGame = NewHidden;
				Child->OnHiddenInGameChanged();
			}
		}
	}
}

// Looks at this component's own flags and its owner, not at its parents; a hidden parent matters
// only if the change was propagated.
bool USceneComponent::ShouldRender() const
{
	const AActor* Owner = GetOwner();
	return bVisible && !bHiddenInGame && !(Owner && Owner->IsHidden());
}

// Gives a single point at the component's location, with zero extent and zero radius.
FBoxSphereBounds USceneComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	return FBoxSphereBounds(LocalToWorld.GetLocation(), FVector::ZeroVector, 0.0);
}

void USceneComponent::UpdateBounds()
{
	Bounds = CalcBounds(ComponentToWorld);
}

// Unhooks the component from its children, its parent and its owner before the base class destroys
// it. The early return makes a repeated call harmless.
void USceneComponent::DestroyComponent(bool bPromoteChildren)
{
	if (IsBeingDestroyed())
	{
		return;
	}
	// Children either move up to this component's parent or leave with their world transform kept.
	const TArray<TObjectPtr<USceneComponent>> Children = AttachChildren;
	// Read before the detach below, which clears AttachParent. The children are copied for a
	// similar reason: each detach removes an entry from AttachChildren.
	USceneComponent* NewParent = AttachParent;
	for (USceneComponent* Child : Children)
	{
		if (!Child)
		{
			continue;
		}
		// Every child is detached first, so one that NewParent refuses, for example because it is
		// being destroyed, is left without a parent but still at its world position.
		Child->DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
		if (bPromoteChildren && NewParent)
		{
			Child->AttachToComponent(NewParent, FAttachmentTransformRules::KeepWorldTransform);
		}
	}
	DetachFromComponent(FDetachmentTransformRules::KeepWorldTransform);
	if (AActor* Owner = GetOwner())
	{
		// Clears the owner's root so it does not keep pointing at a destroyed component.
		if (Owner->GetRootComponent() == this)
		{
			Owner->SetRootComponent(nullptr);
		}
	}
	Super::DestroyComponent(bPromoteChildren);
}
