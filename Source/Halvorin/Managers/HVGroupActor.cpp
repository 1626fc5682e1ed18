/*
 * Binds several scene objects into one unit that is selected, deleted and saved together.
 * AddMember and RemoveMember keep the member list and the binding to each member's destroyed event
 * in step, but leave the geometry alone; UpdateGroupBounds has to run once the list is complete. A
 * member's destruction arrives in OnMemberDestroyed, which drops the member and refits the group.
 * With fewer than two members left, the refit ends in DeleteObject, which records the deletion for
 * undo, announces it, lets the members go and destroys the actor.
 */
#include "Managers/HVGroupActor.h"

#include "Actors/BaseLightActor.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Components/BoxComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Components/SphereComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "Managers/GroupSaveData.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

namespace
{
bool IsLiveMember(const TScriptInterface<IInteractable>& Member)
{
	// IsValid also rejects an object already marked for destruction, whose pointers can stay
	// non-null until garbage collection clears them.
	return Member.GetInterface() && IsValid(Member.GetObject());
}
} // namespace

AHVGroupActor::AHVGroupActor()
{
	PrimaryActorTick.bCanEverTick = false;
	SceneRoot = CreateDefaultSubobject<USceneComponent>(TEXT("SceneRoot"));
	RootComponent = SceneRoot;
	BoundingBoxVisual = CreateDefaultSubobject<UBoxComponent>(TEXT("BoundingBoxVisual"));
	BoundingBoxVisual->SetupAttachment(SceneRoot);
	// Without collision the box never catches a trace meant for the members inside it.
	BoundingBoxVisual->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// Shape components are hidden in game by default. With that lifted, the visibility flag alone
	// decides whether the box shows.
	BoundingBoxVisual->SetHiddenInGame(false, true);
	BoundingBoxVisual->SetVisibility(false, true);
	BoundingBoxVisual->InitBoxExtent(FVector(50.0, 50.0, 50.0));
	BoundingBoxVisual->ShapeColor = FColor(7, 128, 248, 255);
}

void AHVGroupActor::BeginPlay()
{
	Super::BeginPlay();
	// Called for its effect on InstanceUniqueId, not for the result: ToSaveData reads the field
	// directly.
	GetInstanceUniqueId();
}

AHVPlayerController* AHVGroupActor::FindPlayerController()
{
	// A failed lookup is not remembered, so a call made before the controller exists does no harm
	// to later ones.
	if (!HVPlayerController)
	{
		UWorld* World = GetWorld();
		HVPlayerController = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
	}
	return HVPlayerController;
}

// --- Members ---

void AHVGroupActor::AddMember(TScriptInterface<IInteractable> Member)
{
	if (!Member || GroupMembers.Contains(Member))
	{
		return;
	}
	// The bounds are not refitted here: UpdateGroupBounds run after the first of several additions
	// would find one member and dissolve the group.
	GroupMembers.Add(Member);
	OnMemberAdded(Member);
}

void AHVGroupActor::AddMembers(const TArray<TScriptInterface<IInteractable>>& Members)
{
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		AddMember(Member);
	}
}

void AHVGroupActor::RemoveMember(TScriptInterface<IInteractable> Member)
{
	if (!Member)
	{
		return;
	}
	OnMemberRemoved(Member);
	GroupMembers.Remove(Member);
}

void AHVGroupActor::OnMemberDestroyed(TScriptInterface<IInteractable> DestroyedMember)
{
	// A deletion this dissolves is recorded with the member, so that undo finds the group whole again.
	ISaveInterface* Saveable = Cast<ISaveInterface>(DestroyedMember.GetObject());
	// Both guards last until this method returns, so they cover a DeleteObject reached through
	// UpdateGroupBounds and are reset afterwards. The id is taken first, while the member can
	// still be asked for it. In a group of two, deleting one leaves one: the group dissolves, and
	// ToSaveData still lists both ids.
	TGuardValue<FString> Leaving(DestroyedMemberId, Saveable ? Saveable->GetInstanceUniqueId() : FString());
	RemoveMember(DestroyedMember);
	TGuardValue<bool> Guard(bMemberDestroyedNow, true);
	UpdateGroupBounds();
}

void AHVGroupActor::RemoveGoneMembers()
{
	// Backwards, because RemoveAt shifts the later entries down: removing index 2 moves index 3
	// into its place, and that one has already been checked.
	for (int32 Index = GroupMembers.Num() - 1; Index >= 0; --Index)
	{
		if (!IsLiveMember(GroupMembers[Index]))
		{
			GroupMembers.RemoveAt(Index);
		}
	}
	for (auto It = MemberRelativeTransforms.CreateIterator(); It; ++It)
	{
		if (!It->Key.IsValid())
		{
			It.RemoveCurrent();
		}
	}
}

void AHVGroupActor::GetMemberActors(TArray<AActor*>& OutActors, FTransform& OutTransform) const
{
	OutActors.Reset();
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		if (AActor* Actor = Cast<AActor>(Member.GetObject()); Actor && IsValid(Actor))
		{
			OutActors.Add(Actor);
		}
	}
	OutTransform = GetRootComponent() ? GetActorTransform() : FTransform::Identity;
	if (BoundingBoxVisual)
	{
		// The unscaled extent is already half the height, so an extent of 50 at scale 2 lowers the
		// transform by 100 along world Z.
		const double HalfHeight = BoundingBoxVisual->GetUnscaledBoxExtent().Z * BoundingBoxVisual->GetComponentScale().Z;
		OutTransform.AddToTranslation(FVector(0.0, 0.0, -HalfHeight));
	}
}

void AHVGroupActor::ReleaseMembers()
{
	// Over a copy: a member's SetSelected may reach back into the group.
	const TArray<TScriptInterface<IInteractable>> Members = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		if (Member && IsValid(Member.GetObject()))
		{
			Member->SetSelected(false);
			// Unbinding keeps a member that outlives the group from reporting its later
			// destruction to it.
			OnMemberRemoved(Member);
		}
	}
	GroupMembers.Empty();
	MemberRelativeTransforms.Empty();
}

void AHVGroupActor::OnMemberAdded(TScriptInterface<IInteractable> Member)
{
	if (FOnObjectDestroyed* Destroyed = Member ? Member->GetOnObjectDestroyedDelegate() : nullptr)
	{
		// AddUniqueDynamic keeps a single binding even if the member is announced twice, so one
		// destruction is handled once.
		Destroyed->AddUniqueDynamic(this, &AHVGroupActor::OnMemberDestroyed);
	}
}

void AHVGroupActor::OnMemberRemoved(TScriptInterface<IInteractable> Member)
{
	if (FOnObjectDestroyed* Destroyed = Member ? Member->GetOnObjectDestroyedDelegate() : nullptr)
	{
		Destroyed->RemoveAll(this);
	}
}

void AHVGroupActor::DissolveForTooFewMembers()
{
	DeleteObject();
}

void AHVGroupActor::UpdateGroupBounds()
{
	RemoveGoneMembers();
	if (GroupMembers.Num() <= 1)
	{
		DissolveForTooFewMembers();
		return;
	}
	// First pass: the world box of the members, including components without collision, gives the
	// new centre. The group must move there before the second pass, which measures everything
	// against the moved transform. Two boxes spanning X 0 to 100 and 300 to 400 put the group at X
	// 200; a member whose origin is at X 0 is then recorded at -200 if the group is unrotated and
	// unscaled.
	FBox WorldBox(ForceInit);
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		if (const AActor* Actor = Cast<AActor>(Member.GetObject()); Actor && IsValid(Actor))
		{
			WorldBox += Actor->GetComponentsBoundingBox(true, false);
		}
	}
	if (WorldBox.IsValid)
	{
		SetActorLocation(WorldBox.GetCenter());
	}

	const FTransform GroupTransform = GetActorTransform();
	const FTransform ToGroup = GroupTransform.Inverse();
	FBox LocalBox(ForceInit);
	const auto AddComponentBounds = [&LocalBox, &ToGroup](const UPrimitiveComponent* Component)
	{
		const FBox World(Component->Bounds.Origin - Component->Bounds.BoxExtent, Component->Bounds.Origin + Component->Bounds.BoxExtent);
		// TransformBy returns an axis-aligned box around the transformed corners, so in a rotated
		// group the fit is looser than the geometry itself.
		LocalBox += World.TransformBy(ToGroup);
	};
	MemberRelativeTransforms.Empty();
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		AActor* Actor = Cast<AActor>(Member.GetObject());
		if (!Actor || !IsValid(Actor))
		{
			continue;
		}
		// A light's drag sphere counts even while hidden, since it skips the visibility tests
		// below. Without a sphere the visible primitives are used.
		if (const UPrimitiveComponent* Sphere = FindLightDragSphere(Actor))
		{
			AddComponentBounds(Sphere);
		}
		else
		{
			TArray<UPrimitiveComponent*> Primitives;
			Actor->GetComponents(Primitives);
			for (const UPrimitiveComponent* Primitive : Primitives)
			{
				if (Primitive && Primitive->IsRegistered() && Primitive->IsVisible() && !Primitive->bHiddenInGame)
				{
					AddComponentBounds(Primitive);
				}
			}
		}
		// Recorded even for a member without visible geometry, which adds nothing to the box but
		// still has a place in the group.
		MemberRelativeTransforms.Add(Actor, Actor->GetActorTransform().GetRelativeTransform(GroupTransform));
	}
	// With no visible geometry at all the box keeps its previous size and place.
	if (LocalBox.IsValid)
	{
		BoundingBoxVisual->SetBoxExtent(LocalBox.GetExtent(), true);
		BoundingBoxVisual->SetRelativeLocation(LocalBox.GetCenter());
	}
	if (bIsSelected)
	{
		BoundingBoxVisual->SetVisibility(true, true);
	}
}

// --- IInteractable ---

EGroupType AHVGroupActor::GetGroupType() const
{
	// The group's own type wins. Only a group set to None borrows the type of its first live
	// member.
	if (GroupType != EGroupType::None)
	{
		return GroupType;
	}
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		if (IsLiveMember(Member))
		{
			return Member->GetGroupType();
		}
	}
	return EGroupType::None;
}

void AHVGroupActor::SetSelected(bool bInSelected)
{
	RemoveGoneMembers();
	bIsSelected = bInSelected;
	BoundingBoxVisual->SetVisibility(bInSelected, true);
	const TArray<TScriptInterface<IInteractable>> Members = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		if (Member && IsValid(Member.GetObject()))
		{
			Member->SetSelected(bInSelected);
		}
	}
}

ESelectableTypes AHVGroupActor::GetSelectableType() const
{
	// Reads the field rather than GetGroupType, so a type borrowed from a member does not turn the
	// group into GroupWall.
	return GroupType == EGroupType::Wall ? ESelectableTypes::GroupWall : ESelectableTypes::Group;
}

void AHVGroupActor::DeleteObject()
{
	if (AHVPlayerController* Controller = FindPlayerController())
	{
		// The order matters: the selection is cleared while the group is intact, the deletion is
		// recorded and announced while GroupMembers is still filled, as ToSaveData builds its id
		// list from it, and only then are the members released.
		Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
		RecordGroupDeletion();
	}
	OnGroupObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	ReleaseMembers();
	Destroy();
}

void AHVGroupActor::SetObjectLocation(FVector NewLocation)
{
	// No sweep, so nothing blocks the move, and the teleport flag keeps physics from reading the
	// jump as velocity.
	SetActorLocation(NewLocation, false, nullptr, ETeleportType::TeleportPhysics);
}

void AHVGroupActor::SetObjectRotation(FRotator NewRotation)
{
	SetActorRotation(NewRotation, ETeleportType::TeleportPhysics);
}

void AHVGroupActor::SetObjectScale(FVector NewScale)
{
	SetActorScale3D(NewScale);
}

void AHVGroupActor::SetObjectTransform(FTransform NewTransform)
{
	SetActorTransform(NewTransform, false, nullptr, ETeleportType::TeleportPhysics);
}

FTransform AHVGroupActor::GetObjectTransform() const
{
	return GetRootComponent() ? GetActorTransform() : FTransform::Identity;
}

UPrimitiveComponent* AHVGroupActor::FindLightDragSphere(AActor* Member) const
{
	const ABaseLightActor* Light = Cast<ABaseLightActor>(Member);
	return Light ? Light->DragSphere.Get() : nullptr;
}

void AHVGroupActor::RecordGroupDeletion()
{
	AHVPlayerController* Controller = FindPlayerController();
	UUndoRedoManager* Undo = Controller ? Controller->GetUndoRedoManager() : nullptr;
	// Without an undo manager the deletion goes ahead unrecorded.
	if (!Undo)
	{
		return;
	}
	if (bMemberDestroyedNow)
	{
		Undo->RegisterActorDeletedWithLastStep(TScriptInterface<ISaveInterface>(this));
	}
	else
	{
		Undo->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
	}
}

// --- ISaveInterface ---

FString AHVGroupActor::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, FindPlayerController());
}

void AHVGroupActor::SetInstanceUniqueId(const FString& NewId)
{
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, FindPlayerController());
}

FInstancedStruct AHVGroupActor::ToSaveData()
{
	FGroupSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.ActorTransform = GetActorTransform();
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		if (ISaveInterface* Saveable = IsLiveMember(Member) ? Cast<ISaveInterface>(Member.GetObject()) : nullptr)
		{
			Record.MemberUniqueIds.Add(Saveable->GetInstanceUniqueId());
		}
	}
	// By now OnMemberDestroyed has taken the member off the list, so its id is put back here, at
	// the end. AddUnique avoids a second entry.
	if (bMemberDestroyedNow && !DestroyedMemberId.IsEmpty())
	{
		Record.MemberUniqueIds.AddUnique(DestroyedMemberId);
	}
	return FInstancedStruct::Make(Record);
}

void AHVGroupActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// Get requires a matching struct type, so an empty or foreign record is turned away first and
	// leaves the group unchanged. Records derived from FGroupSaveData pass.
	if (!SaveData.IsValid() || !SaveData.GetScriptStruct()->IsChildOf(FGroupSaveData::StaticStruct()))
	{
		return;
	}
	const FGroupSaveData& Record = SaveData.Get<FGroupSaveData>();
	SetActorTransform(Record.ActorTransform);
	SetInstanceUniqueId(Record.InstanceUniqueId);
}
