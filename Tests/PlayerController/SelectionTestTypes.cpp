/*
 * Gives the test objects their answers to the selection code, nearly all derived from the kind set
 * on them. Selecting one stores a flag and switches its mesh's outline, which IsOutlined reads
 * back, so tests can compare the two. The test manager uses the same kind to sort actors into
 * walls and floor models.
 */
#include "SelectionTestTypes.h"

#include "Components/BoxComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Utils/HVUtils.h"

ATestInteractable::ATestInteractable()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	RootComponent = Box;
	Box->InitBoxExtent(FVector(20.0, 20.0, 20.0));
	Box->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	Box->SetCollisionResponseToAllChannels(ECR_Block);
	Box->SetHiddenInGame(false);
	Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
	Mesh->SetupAttachment(Box);
}

bool ATestInteractable::IsOutlined() const
{
	return Mesh->bRenderCustomDepth;
}

EGroupType ATestInteractable::GetGroupType() const
{
	// Models and lights share a type, so they can be selected together. A beam falls to None,
	// which keeps it out of groups.
	switch (Kind)
	{
	case ETestObjectKind::Model:
	case ETestObjectKind::Light:
		return EGroupType::FloorGLTF;
	case ETestObjectKind::Wall:
		return EGroupType::Wall;
	default:
		return EGroupType::None;
	}
}

void ATestInteractable::SetSelected(bool bInSelected)
{
	bSelected = bInSelected;
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

void ATestInteractable::DeleteObject()
{
	// Listeners are told first, while the actor is still alive, so they can drop their references
	// to it.
	OnDestroyedEvent.Broadcast(TScriptInterface<IInteractable>(this));
	Destroy();
}

ESelectableTypes ATestInteractable::GetSelectableType() const
{
	switch (Kind)
	{
	case ETestObjectKind::Model:
		return ESelectableTypes::FloorPlaceable;
	case ETestObjectKind::Light:
		return ESelectableTypes::PointLight;
	case ETestObjectKind::Wall:
		return ESelectableTypes::Wall;
	default:
		return ESelectableTypes::Beam;
	}
}

bool ATestInteractable::CanBeMoved() const
{
	return !bLocked && (Kind == ETestObjectKind::Model || Kind == ETestObjectKind::Light);
}

bool ATestSelectionManager::IsWallActor(const AActor* Actor) const
{
	// The cast gives null for a null actor or one of another class, and both then count as no
	// wall.
	const ATestInteractable* Object = Cast<ATestInteractable>(Actor);
	return Object && Object->GetKind() == ETestObjectKind::Wall;
}

bool ATestSelectionManager::IsFloorModelActor(const AActor* Actor) const
{
	const ATestInteractable* Object = Cast<ATestInteractable>(Actor);
	return Object && Object->GetKind() == ETestObjectKind::Model;
}
