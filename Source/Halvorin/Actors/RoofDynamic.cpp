/*
 * Prepares the ceiling's slab and crown moulding components and hands moulding switches and undo
 * requests to the owning room. The moulding flag lives on the room, so a ceiling without one
 * reports false and ignores changes.
 */
#include "Actors/RoofDynamic.h"

#include "Actors/RoomDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Utils/HVUtils.h"

namespace
{
// A hidden ceiling still shades and lights the room below it.
void SetupCeilingComponent(UDynamicMeshComponent* Component, FName Profile)
{
	Component->SetCollisionProfileName(Profile);
	// Collision uses the triangles of the generated mesh itself, so it follows the room's outline.
	Component->SetComplexAsSimpleCollisionEnabled(true, false);
	Component->SetCastHiddenShadow(true);
	Component->SetAffectIndirectLightingWhileHidden(true);
}
} // namespace

ARoofDynamic::ARoofDynamic()
{
	PrimaryActorTick.bCanEverTick = false;
	CrownMoldingComponent = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("CrownMoldingComponent"));
	CrownMoldingComponent->SetupAttachment(GetRootComponent());
	if (DynamicMeshComponent)
	{
		SetupCeilingComponent(DynamicMeshComponent, FName(TEXT("Zemin")));
	}
	SetupCeilingComponent(CrownMoldingComponent, FName(TEXT("Wall")));
}

ARoomDynamic* ARoofDynamic::GetRoom() const
{
	// The room names itself as owner when it spawns the ceiling; any other owner, or none, gives
	// null.
	return Cast<ARoomDynamic>(GetOwner());
}

bool ARoofDynamic::GetCrownMoldingEnabled() const
{
	const ARoomDynamic* Room = GetRoom();
	return Room && Room->bHasCrownMolding;
}

void ARoofDynamic::SetCrownMoldingEnabled(bool bEnable)
{
	ARoomDynamic* Room = GetRoom();
	// Setting the value it already has returns before the snapshot, so it adds no undo step.
	if (!Room || Room->bHasCrownMolding == bEnable)
	{
		return;
	}
	// The snapshot keeps the state before the switch, so undo can bring it back.
	Room->RecordUndoSnapshot();
	Room->bHasCrownMolding = bEnable;
	Room->UpdateMoldings();
}

void ARoofDynamic::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

void ARoofDynamic::RecordUndoSnapshot()
{
	if (ARoomDynamic* Room = GetRoom())
	{
		Room->RecordUndoSnapshot();
	}
}
