#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "SphereComponent.generated.h"

/** A sphere of SphereRadius around the component; uneven scale takes the smallest axis. */
UCLASS()
class USphereComponent : public UShapeComponent
{
	GENERATED_BODY()

public:
	USphereComponent();

	void SetSphereRadius(float InSphereRadius, bool bUpdateOverlaps = true);
	void InitSphereRadius(float InSphereRadius) { SphereRadius = FMath::Abs(InSphereRadius); }
	float GetUnscaledSphereRadius() const { return SphereRadius; }
	float GetScaledSphereRadius() const { return SphereRadius * GetShapeScale(); }
	/** The smallest absolute axis of the world scale. */
	float GetShapeScale() const { return (float)GetComponentTransform().GetScale3D().GetAbs().GetMin(); }

	FBox GetLocalBounds() const override { return FBox(FVector(-SphereRadius), FVector(SphereRadius)); }
	bool GetSimpleCollisionShape(FCollisionShape& OutShape) const override;

protected:
	UPROPERTY()
	float SphereRadius = 32.0f;
};
