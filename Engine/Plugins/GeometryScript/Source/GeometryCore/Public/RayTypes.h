#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
// A ray with a unit direction; distances along it are in the units of its origin.
struct FRay3d
{
	FVector3d Origin = FVector3d(0, 0, 0);
	FVector3d Direction = FVector3d(1, 0, 0);

	FRay3d() = default;
	FRay3d(const FVector3d& InOrigin, const FVector3d& InDirection, bool bIsNormalized = false)
		: Origin(InOrigin), Direction(bIsNormalized ? InDirection : InDirection.GetSafeNormal())
	{
	}

	FVector3d PointAt(double Distance) const { return Origin + Direction * Distance; }
};
} // namespace UE::Geometry
