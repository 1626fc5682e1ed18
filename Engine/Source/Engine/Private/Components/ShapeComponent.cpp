/*
 * Keeps shapes blocking but hidden in game and shadowless, and refreshes bounds, render state and,
 * once registered, overlaps after a change.
 */
#include "Components/ShapeComponent.h"

#include "Engine/CollisionProfile.h"

UShapeComponent::UShapeComponent()
{
	SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
	bHiddenInGame = true;
	bCastDynamicShadow = false;
	CastShadow = false;
}

void UShapeComponent::ShapeChanged()
{
	UpdateBounds();
	MarkRenderStateDirty();
	if (IsRegistered())
	{
		UpdateOverlaps();
	}
}
