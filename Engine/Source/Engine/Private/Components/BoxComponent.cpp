/*
 * Keeps a box's half extents as absolute values, so negative input still yields a valid collision
 * box.
 */
#include "Components/BoxComponent.h"

UBoxComponent::UBoxComponent()
{
}

void UBoxComponent::SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps)
{
	BoxExtent = InBoxExtent.GetAbs();
	ShapeChanged();
}

bool UBoxComponent::GetSimpleCollisionShape(FCollisionShape& OutShape) const
{
	OutShape = FCollisionShape::MakeBox(BoxExtent);
	return true;
}
