#pragma once

#include "CoreMinimal.h"

/** A box and a sphere around the same origin, as components report their extent in world space. */
struct FBoxSphereBounds
{
	FVector Origin = FVector::ZeroVector;
	FVector BoxExtent = FVector::ZeroVector;
	double SphereRadius = 0.0;

	FBoxSphereBounds() = default;
	explicit FBoxSphereBounds(EForceInit) {}
	FBoxSphereBounds(const FVector& InOrigin, const FVector& InBoxExtent, double InSphereRadius)
		: Origin(InOrigin), BoxExtent(InBoxExtent), SphereRadius(InSphereRadius)
	{
	}
	explicit FBoxSphereBounds(const FBox& Box)
	{
		Box.GetCenterAndExtents(Origin, BoxExtent);
		SphereRadius = BoxExtent.Size();
	}

	FBox GetBox() const { return FBox(Origin - BoxExtent, Origin + BoxExtent); }
	FVector GetBoxExtrema(uint32 Extrema) const { return Extrema ? Origin + BoxExtent : Origin - BoxExtent; }

	/** The bounds of this local box after the transform: the eight corners' box. */
	FBoxSphereBounds TransformBy(const FTransform& M) const
	{
		const FBox Transformed = GetBox().TransformBy(M);
		FBoxSphereBounds Result(Transformed);
		Result.SphereRadius = FMath::Min(Result.SphereRadius, SphereRadius * M.GetMaximumAxisScale());
		return Result;
	}

	FBoxSphereBounds operator+(const FBoxSphereBounds& Other) const
	{
		FBox Box = GetBox();
		Box += Other.GetBox();
		return FBoxSphereBounds(Box);
	}

	bool operator==(const FBoxSphereBounds& Other) const
	{
		return Origin == Other.Origin && BoxExtent == Other.BoxExtent && SphereRadius == Other.SphereRadius;
	}
};
