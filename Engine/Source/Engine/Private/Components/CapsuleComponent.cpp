/*
 * Holds an unscaled capsule and hands it out as the component's simple collision shape.
 */
#include "Components/CapsuleComponent.h"

UCapsuleComponent::UCapsuleComponent()
{
}

// Does not call ShapeChanged; SetCapsuleSize does.
void UCapsuleComponent::InitCapsuleSize(float InRadius, float InHalfHeight)
{
	CapsuleRadius = FMath::Abs(InRadius);
	// The half height includes the caps: radius 50 with half height 30 becomes 50 and 50.
	CapsuleHalfHeight = FMath::Max(CapsuleRadius, FMath::Abs(InHalfHeight));
}

void UCapsuleComponent::SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps)
{
	InitCapsuleSize(InRadius, InHalfHeight);
	ShapeChanged();
}

float UCapsuleComponent::GetScaledCapsuleRadius() const
{
	const FVector Scale = GetComponentTransform().GetScale3D().GetAbs();
	return CapsuleRadius * (float)FMath::Min(Scale.X, Scale.Y);
}

bool UCapsuleComponent::GetSimpleCollisionShape(FCollisionShape& OutShape) const
{
	OutShape = FCollisionShape::MakeCapsule(CapsuleRadius, CapsuleHalfHeight);
	return true;
}
