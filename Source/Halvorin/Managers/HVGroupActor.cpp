#include "Managers/HVGroupActor.h"

#include "Components/BoxComponent.h"
#include "Components/PrimitiveComponent.h"
#include "Components/SceneComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"

AHVGroupActor::AHVGroupActor()
{
	PrimaryActorTick.bCanEverTick = false;
	SceneRoot = CreateDefaultSubobject<USceneComponent>(TEXT("SceneRoot"));
	RootComponent = SceneRoot;
	BoundingBoxVisual = CreateDefaultSubobject<UBoxComponent>(TEXT("BoundingBoxVisual"));
	BoundingBoxVisual->SetupAttachment(SceneRoot);
	BoundingBoxVisual->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	BoundingBoxVisual->SetHiddenInGame(false, true);
	BoundingBoxVisual->SetVisibility(false, true);
	BoundingBoxVisual->InitBoxExtent(FVector(50.0, 50.0, 50.0));
	BoundingBoxVisual->ShapeColor = FColor(7, 128, 248, 255);
}

AHVPlayerController* AHVGroupActor::FindPlayerController()
{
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
	RemoveMember(DestroyedMember);
	UpdateGroupBounds();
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

void AHVGroupActor::UpdateGroupBounds()
{
	if (GroupMembers.Num() <= 1)
	{
		DeleteObject();
		return;
	}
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
		MemberRelativeTransforms.Add(Actor, Actor->GetActorTransform().GetRelativeTransform(GroupTransform));
	}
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
	if (GroupType != EGroupType::None)
	{
		return GroupType;
	}
	for (const TScriptInterface<IInteractable>& Member : GroupMembers)
	{
		if (Member)
		{
			return Member->GetGroupType();
		}
	}
	return EGroupType::None;
}

void AHVGroupActor::SetSelected(bool bInSelected)
{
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
	return GroupType == EGroupType::Wall ? ESelectableTypes::GroupWall : ESelectableTypes::Group;
}

void AHVGroupActor::DeleteObject()
{
	if (AHVPlayerController* Controller = FindPlayerController())
	{
		Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
		RecordGroupDeletion();
	}
	OnGroupObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	ReleaseMembers();
	Destroy();
}

void AHVGroupActor::SetObjectLocation(FVector NewLocation)
{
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
