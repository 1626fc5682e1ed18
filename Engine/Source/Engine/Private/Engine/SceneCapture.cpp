/*
 * Sets up a capture actor rooted at a plain scene component.
 */
#include "Engine/SceneCapture.h"

ASceneCapture::ASceneCapture()
{
	SceneComponent = CreateDefaultSubobject<USceneComponent>(TEXT("SceneComponent"));
	RootComponent = SceneComponent.Get();
}
