/*
 * Stores the radius without its sign, so -5 becomes 5, and hands it out as a collision sphere.
 */
#include "Components/SphereComponent.h"

USphereComponent::USphereComponent()
{
}

void USphereComponent::SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps)
{
	SphereRadius = FMath::Abs(InSphereRadius);
	ShapeChanged();
}

bool USphereComponent::GetSimpleCollisionShape(FCollisionShape& OutShape) const
{
	OutShape = FCollisionShape::MakeSphere(SphereRadius);
	return true;
}
