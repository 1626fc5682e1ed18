#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "PrimitiveComponent.generated.h"

/** A scene component with geometry: it has extent for bounds and may take part in collision. */
UCLASS(Abstract)
class UPrimitiveComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	UPrimitiveComponent();

	void SetCollisionEnabled(ECollisionEnabled::Type NewType) { CollisionEnabled = NewType; }
	ECollisionEnabled::Type GetCollisionEnabled() const;
	/** Collision is on for the component and its owner's collision is enabled. */
	bool IsCollisionEnabled() const;

	/** The local box this component's geometry occupies; empty (invalid) for none. */
	virtual FBox GetLocalBounds() const { return FBox(ForceInit); }
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override;

	UPROPERTY()
	bool CastShadow = true;

private:
	ECollisionEnabled::Type CollisionEnabled = ECollisionEnabled::QueryAndPhysics;
};
