/*
 * Builds the actor around one sky atmosphere component that doubles as its root.
 */
#include "Components/SkyAtmosphereComponent.h"

ASkyAtmosphere::ASkyAtmosphere()
{
	SkyAtmosphereComponent = CreateDefaultSubobject<USkyAtmosphereComponent>(TEXT("SkyAtmosphereComponent"));
	RootComponent = SkyAtmosphereComponent.Get();
}
