/*
 * Builds the actor around one volumetric cloud component that doubles as its root.
 */
#include "Components/VolumetricCloudComponent.h"

AVolumetricCloud::AVolumetricCloud()
{
	VolumetricCloudComponent = CreateDefaultSubobject<UVolumetricCloudComponent>(TEXT("VolumetricCloudComponent"));
	RootComponent = VolumetricCloudComponent.Get();
}
