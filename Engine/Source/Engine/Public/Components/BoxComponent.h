#pragma once

#include "CoreMinimal.h"
#include "Components/ShapeComponent.h"
#include "BoxComponent.generated.h"

/** A box of half extents BoxExtent around the component, scaled with it. */
UCLASS()
class UBoxComponent : public UShapeComponent
{
	GENERATED_BODY()

public:
	UBoxComponent();

	/** Negative extents count as their size. */
	void SetBoxExtent(FVector InBoxExtent, bool bUpdateOverlaps = true);
	/** For constructors: the same without side effects. */
	void InitBoxExtent(const FVector& InBoxExtent) { BoxExtent = InBoxExtent.GetAbs(); }
	FVector GetUnscaledBoxExtent() const { return BoxExtent; }
	FVector GetScaledBoxExtent() const { return BoxExtent * GetComponentTransform().GetScale3D().GetAbs(); }
	void SetLineThickness(float Thickness) { LineThickness = Thickness; }

	FBox GetLocalBounds() const override { return FBox(-BoxExtent, BoxExtent); }
	bool GetSimpleCollisionShape(FCollisionShape& OutShape) const override;

protected:
	UPROPERTY()
	FVector BoxExtent = FVector(32.0, 32.0, 32.0);
};
