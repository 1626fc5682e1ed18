#include "Components/PrimitiveComponent.h"

#include "GameFramework/Actor.h"

UPrimitiveComponent::UPrimitiveComponent()
{
}

ECollisionEnabled::Type UPrimitiveComponent::GetCollisionEnabled() const
{
	const AActor* Owner = GetOwner();
	if (Owner && !Owner->GetActorEnableCollision())
	{
		return ECollisionEnabled::NoCollision;
	}
	return CollisionEnabled;
}

bool UPrimitiveComponent::IsCollisionEnabled() const
{
	return GetCollisionEnabled() != ECollisionEnabled::NoCollision;
}

FBoxSphereBounds UPrimitiveComponent::CalcBounds(const FTransform& LocalToWorld) const
{
	const FBox Local = GetLocalBounds();
	if (!Local.IsValid)
	{
		return Super::CalcBounds(LocalToWorld);
	}
	return FBoxSphereBounds(Local).TransformBy(LocalToWorld);
}
