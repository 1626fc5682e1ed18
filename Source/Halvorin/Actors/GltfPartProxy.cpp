/*
 * Turns edits of one component of a placed model into new component transforms. Each setter
 * records an undo snapshot on the owner model, builds a transform whose translation is the wanted
 * pivot position and passes it to ApplyPivotTransform, which works out the component's own
 * location, writes it and has the model refresh itself. Listeners are told after that. Initialize
 * has to run first, because it fixes LocalPivot, from which later pivot positions are derived.
 */
#include "Actors/GltfPartProxy.h"

#include "Actors/FloorGLTFActor.h"
#include "Components/MeshComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Core/HVPlayerController.h"

namespace
{
const FName IgnoreOutlineTag(TEXT("IgnoreSelectionOutline"));
} // namespace

void UGltfPartProxy::Initialize(AFloorGLTFActor* InOwner, USceneComponent* InPartComponent, const FString& InPartKey, AHVPlayerController* InController)
{
	OwnerActor = InOwner;
	PartComponent = InPartComponent;
	PartKey = InPartKey;
	PlayerController = InController;
	LocalPivot = FVector::ZeroVector;
	// GetObjectBounds reads PartComponent, so the bounds can only be taken after the references
	// above are set.
	const FBox Bounds = GetObjectBounds();
	// A part with no primitive geometry keeps the zero pivot set above and so turns about its
	// component's origin.
	if (!InPartComponent || !Bounds.IsValid)
	{
		return;
	}
	const FTransform World = InPartComponent->GetComponentTransform();
	// Undoes the component's transform in reverse order: location, then rotation, then scale. A
	// part at (100,0,0) with yaw 90, scale 2 and bounds centre (100,40,0) gives the offset
	// (0,40,0), unrotated (40,0,0), and so the local pivot (20,0,0).
	const FVector Unrotated = World.GetRotation().UnrotateVector(Bounds.GetCenter() - World.GetLocation());
	const FVector Scale = World.GetScale3D();
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// The guard avoids dividing by a scale of zero or nearly zero, which would put an infinite
		// or huge value into every later pivot calculation.
		LocalPivot[Axis] = FMath::Abs(Scale[Axis]) <= MinPivotScale ? 0.0 : Unrotated[Axis] / Scale[Axis];
	}
}

bool UGltfPartProxy::HasValidReferences() const
{
	return OwnerActor.IsValid() && PartComponent.IsValid();
}

FVector UGltfPartProxy::GetPivotWorldLocation() const
{
	const USceneComponent* Component = PartComponent.Get();
	// Recomputed from the live component on each call, so the pivot follows the part when its
	// model moves.
	return Component ? Component->GetComponentTransform().TransformPosition(LocalPivot) : FVector::ZeroVector;
}

void UGltfPartProxy::ApplyWorldTransform(USceneComponent* Component, const FTransform& WorldTransform)
{
	if (!Component)
	{
		return;
	}
	if (const USceneComponent* Parent = Component->GetAttachParent())
	{
		// With a parent at x = 50, unrotated and unscaled, a world x of 80 is stored as a relative
		// x of 30.
		Component->SetRelativeTransform(WorldTransform.GetRelativeTransform(Parent->GetComponentTransform()));
	}
	else
	{
		Component->SetWorldTransform(WorldTransform);
	}
}

void UGltfPartProxy::ApplyPartOutline(USceneComponent* Component, bool bEnable)
{
	if (!Component)
	{
		return;
	}
	const AActor* Owner = Component->GetOwner();
	TArray<USceneComponent*> Tree;
	Component->GetChildrenComponents(true, Tree);
	// The children call empties the array first.
	Tree.Insert(Component, 0);
	for (USceneComponent* Member : Tree)
	{
		UMeshComponent* Mesh = Cast<UMeshComponent>(Member);
		// Meshes of other actors attached below the part, and meshes carrying the tag, keep their
		// custom depth setting both when the outline goes on and when it goes off.
		if (Mesh && Mesh->GetOwner() == Owner && !Mesh->ComponentHasTag(IgnoreOutlineTag))
		{
			Mesh->SetRenderCustomDepth(bEnable);
		}
	}
}

FBox UGltfPartProxy::GetComponentTreeBounds(const USceneComponent* Component)
{
	FBox Bounds(ForceInit);
	if (!Component)
	{
		return Bounds;
	}
	TArray<USceneComponent*> Tree;
	Component->GetChildrenComponents(true, Tree);
	// The children call empties the array first.
	Tree.Insert(const_cast<USceneComponent*>(Component), 0);
	// The gizmo attaches to a selected part; components of other actors are not the part's.
	const AActor* Owner = Component->GetOwner();
	for (const USceneComponent* Member : Tree)
	{
		const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Member);
		const FBox Local = Primitive && Primitive->GetOwner() == Owner ? Primitive->GetLocalBounds() : FBox(ForceInit);
		if (Local.IsValid)
		{
			// Each local box is turned into an axis-aligned world box before the union, so a
			// rotated part can report more than its real size: a 100 cm square turned by 45
			// degrees measures about 141 cm across.
			Bounds += Local.TransformBy(Primitive->GetComponentTransform());
		}
	}
	return Bounds;
}

void UGltfPartProxy::SetSelected(bool bInSelected)
{
	// The flag is stored even when the component is gone; ApplyPartOutline then returns without
	// doing anything.
	bIsSelected = bInSelected;
	ApplyPartOutline(PartComponent.Get(), bInSelected);
}

void UGltfPartProxy::DeleteObject()
{
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Owner)
	{
		return;
	}
	// The last part left takes the whole model with it.
	if (Owner->GetVisiblePartCount() <= 1)
	{
		Owner->DeleteObject();
		return;
	}
	if (AHVPlayerController* Controller = PlayerController.Get())
	{
		// An empty interface is passed as the new selection while the part still exists, before
		// anything is deleted.
		Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
	}
	// The snapshot has to come before DeletePart, or undo would keep a state in which the part is
	// already missing.
	Owner->RecordUndoSnapshot();
	Owner->CachePartTree();
	Owner->DeletePart(PartKey);
	Owner->RecalculateModelBounds();
	Owner->OnTransformChanged();
	// Sent last, so listeners run after the part's deletion and the model's refresh.
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
}

bool UGltfPartProxy::LockEnabled() const
{
	const AFloorGLTFActor* Owner = OwnerActor.Get();
	// A part whose model is gone counts as locked.
	return !Owner || Owner->LockEnabled();
}

void UGltfPartProxy::RecordUndoSnapshot()
{
	if (AFloorGLTFActor* Owner = OwnerActor.Get())
	{
		Owner->RecordUndoSnapshot();
	}
}

ETransformCapability UGltfPartProxy::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
}

void UGltfPartProxy::ApplyPivotTransform(const FTransform& PivotTransform)
{
	USceneComponent* Component = PartComponent.Get();
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Component || !Owner)
	{
		return;
	}
	// The translation that puts the pivot, scaled and turned with the part, on the wanted point.
	const FQuat Rotation = PivotTransform.GetRotation();
	const FVector Scale = PivotTransform.GetScale3D();
	// The component's origin has to sit back from the wanted point by the scaled and rotated
	// pivot. With pivot (10,0,0), scale 2, yaw 90 and wanted point (100,0,0), the pivot offset
	// becomes (0,20,0) and the origin goes to (100,-20,0).
	const FVector Location = PivotTransform.GetLocation() - Rotation.RotateVector(Scale * LocalPivot);
	ApplyWorldTransform(Component, FTransform(Rotation, Location, Scale));
	Owner->RecalculateModelBounds();
	Owner->OnTransformChanged();
}

void UGltfPartProxy::SetObjectLocation(FVector NewLocation)
{
	USceneComponent* Component = PartComponent.Get();
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Component || !Owner)
	{
		return;
	}
	Owner->RecordUndoSnapshot();
	const FTransform World = Component->GetComponentTransform();
	// NewLocation is where the pivot goes, not the component's origin; the current world rotation
	// and scale are carried over unchanged.
	ApplyPivotTransform(FTransform(World.GetRotation(), NewLocation, World.GetScale3D()));
	OnObjectLocationChanged.Broadcast(NewLocation);
	OnObjectTransformChanged.Broadcast(GetObjectTransform());
}

void UGltfPartProxy::SetObjectRotation(FRotator NewRotation)
{
	USceneComponent* Component = PartComponent.Get();
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Component || !Owner)
	{
		return;
	}
	Owner->RecordUndoSnapshot();
	const FTransform World = Component->GetComponentTransform();
	// Passing the pivot's present position keeps that point fixed, so the part turns in place even
	// when its component's origin lies far away.
	ApplyPivotTransform(FTransform(NewRotation.Quaternion(), GetPivotWorldLocation(), World.GetScale3D()));
	OnObjectRotationChanged.Broadcast(NewRotation);
	OnObjectTransformChanged.Broadcast(GetObjectTransform());
}

void UGltfPartProxy::SetObjectScale(FVector NewScale)
{
	USceneComponent* Component = PartComponent.Get();
	AFloorGLTFActor* Owner = OwnerActor.Get();
	if (!Component || !Owner)
	{
		return;
	}
	Owner->RecordUndoSnapshot();
	const FTransform World = Component->GetComponentTransform();
	// NewScale replaces the world scale and does not multiply it: a part at scale 2 given 3 ends
	// at 3, not 6. The pivot stays where it is.
	ApplyPivotTransform(FTransform(World.GetRotation(), GetPivotWorldLocation(), NewScale));
	OnObjectScaleChanged.Broadcast(NewScale);
	OnObjectTransformChanged.Broadcast(GetObjectTransform());
}

void UGltfPartProxy::SetObjectTransform(FTransform NewTransform)
{
	if (!PartComponent.IsValid() || !OwnerActor.IsValid())
	{
		return;
	}
	OwnerActor->RecordUndoSnapshot();
	ApplyPivotTransform(NewTransform);
	// Only the transform event fires here; the separate location, rotation and scale events stay
	// silent.
	OnObjectTransformChanged.Broadcast(GetObjectTransform());
}

FTransform UGltfPartProxy::GetObjectTransform() const
{
	const USceneComponent* Component = PartComponent.Get();
	if (!Component)
	{
		return FTransform::Identity;
	}
	const FTransform World = Component->GetComponentTransform();
	// The translation is the pivot and not the component's location, the same form that
	// ApplyPivotTransform takes, so setting the returned transform again leaves the part in place.
	return FTransform(World.GetRotation(), GetPivotWorldLocation(), World.GetScale3D());
}

FBox UGltfPartProxy::GetObjectBounds() const
{
	return GetComponentTreeBounds(PartComponent.Get());
}

TArray<AActor*> UGltfPartProxy::GetDimensionIgnoredActors() const
{
	TArray<AActor*> Ignored;
	if (AFloorGLTFActor* Owner = OwnerActor.Get())
	{
		// The whole model actor is listed, not just this part's component.
		Ignored.Add(Owner);
	}
	return Ignored;
}
