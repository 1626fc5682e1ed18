#include "Managers/TemporaryGroupActor.h"

#include "Components/BoxComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"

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
	EndGroupDrag();
	Super::EndPlay(EndPlayReason);
}

void ATemporaryGroupActor::SetMembers(const TArray<TScriptInterface<IInteractable>>& Members)
{
	const TArray<TScriptInterface<IInteractable>> Previous = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Previous)
	{
		if (Member && IsValid(Member.GetObject()))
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

void ATemporaryGroupActor::BeginGroupDrag(AActor* Actor)
{
	if (bGroupDragOpen)
	{
		EndGroupDrag();
	}
	if (HVPlayerController)
	{
		HVPlayerController->BeginTransaction();
		bGroupDragOpen = true;
	}
	if (Actor)
	{
		DragLeader = Actor;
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

void ATemporaryGroupActor::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	if (!bInSelected)
	{
		SetShowBoundingBox(false);
	}
}

void ATemporaryGroupActor::LockObject(bool bInLocked)
{
	bLocked = bInLocked;
	const TArray<TScriptInterface<IInteractable>> Members = GroupMembers;
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		if (Member && IsValid(Member.GetObject()))
		{
			Member->LockObject(bInLocked);
		}
	}
}

ETransformCapability ATemporaryGroupActor::GetTransformCapabilities() const
{
	return bIsWallGroup ? ETransformCapability::None : ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
}
