#include "Engine/PostProcessVolume.h"

APostProcessVolume::APostProcessVolume()
{
	RootComponent = CreateDefaultSubobject<USceneComponent>(TEXT("RootComponent"));
}

bool APostProcessVolume::EncompassesPoint(FVector Point, float SphereRadius, float* OutDistanceToPoint) const
{
	if (bUnbound)
	{
		if (OutDistanceToPoint)
		{
			*OutDistanceToPoint = 0.0f;
		}
		return true;
	}
	FBox Box = GetComponentsBoundingBox(true);
	if (!Box.IsValid)
	{
		// Without geometry the volume is its location: it then reaches only as far as the blend sphere.
		const FVector Location = GetActorLocation();
		Box = FBox(Location, Location);
	}
	const float Distance = (float)FMath::Sqrt(Box.ComputeSquaredDistanceToPoint(Point));
	if (OutDistanceToPoint)
	{
		*OutDistanceToPoint = Distance;
	}
	return Distance <= FMath::Max(SphereRadius, 0.0f);
}
