/*
 * Keeps a capsule as an unscaled radius and half height, from which local bounds and world sizes
 * are derived on request. Changing one dimension passes the other's current value through
 * SetCapsuleSize, so the pair is settled together. The scaled half height is computed from the
 * component transform at each call.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "CapsuleComponent.generated.h"

/** A capsule along the component's Z axis: a cylinder with half spheres, CapsuleHalfHeight from centre to tip. */
UCLASS()
class UCapsuleComponent : public UShapeComponent
{
	GENERATED_BODY()

public:
	UCapsuleComponent();

	/** The half height never drops below the radius. */
	void SetCapsuleSize(float InRadius, float InHalfHeight, bool bUpdateOverlaps = true);
	void SetCapsuleRadius(float InRadius, bool bUpdateOverlaps = true) { SetCapsuleSize(InRadius, CapsuleHalfHeight, bUpdateOverlaps); }
	void SetCapsuleHalfHeight(float InHalfHeight, bool bUpdateOverlaps = true) { SetCapsuleSize(CapsuleRadius, InHalfHeight, bUpdateOverlaps); }
	void InitCapsuleSize(float InRadius, float InHalfHeight);
	float GetUnscaledCapsuleRadius() const { return CapsuleRadius; }
	float GetUnscaledCapsuleHalfHeight() const { return CapsuleHalfHeight; }
	float GetScaledCapsuleRadius() const;
	/* The absolute value keeps a mirrored capsule's size positive: 44 at a Z scale of -2 gives 88. */
	float GetScaledCapsuleHalfHeight() const { return CapsuleHalfHeight * (float)FMath::Abs(GetComponentTransform().GetScale3D().Z); }
	void GetScaledCapsuleSize(float& OutRadius, float& OutHalfHeight) const
	{
		OutRadius = GetScaledCapsuleRadius();
		OutHalfHeight = GetScaledCapsuleHalfHeight();
	}

	/* Unscaled, with the caps already inside the half height: the defaults span -44 to 44 in Z. */
	FBox GetLocalBounds() const override { return FBox(FVector(-CapsuleRadius, -CapsuleRadius, -CapsuleHalfHeight), FVector(CapsuleRadius, CapsuleRadius, CapsuleHalfHeight)); }
	bool GetSimpleCollisionShape(FCollisionShape& OutShape) const override;

protected:
	UPROPERTY()
	float CapsuleHalfHeight = 44.0f;
	UPROPERTY()
	float CapsuleRadius = 22.0f;
};
