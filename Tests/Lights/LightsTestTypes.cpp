/*
 * A box actor for placement traces to hit. It is spawned without arguments, and Setup then gives
 * it place, size and collision.
 */
#include "LightsTestTypes.h"

#include "Components/BoxComponent.h"

ALightsTestSurface::ALightsTestSurface()
{
	Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
	RootComponent = Box;
}

void ALightsTestSurface::Setup(const FVector& Center, const FVector& HalfExtent, FName Profile)
{
	SetActorLocation(Center);
	Box->SetBoxExtent(HalfExtent);
	Box->SetCollisionProfileName(Profile);
}
