/*
 * Builds a camera actor from a plain scene root and a camera component attached to it; a derived
 * class picks the component's class through the constructor argument.
 */
#include "Camera/CameraActor.h"

ACameraActor::ACameraActor()
	: ACameraActor(UCameraComponent::StaticClass())
{
}

ACameraActor::ACameraActor(UClass* CameraClass)
{
	SceneComponent = CreateDefaultSubobject<USceneComponent>(TEXT("SceneComponent"));
	RootComponent = SceneComponent.Get();
	// A null or unrelated class falls back to UCameraComponent, which keeps the static_cast below
	// valid.
	UClass* ClassToCreate = (CameraClass && CameraClass->IsChildOf(UCameraComponent::StaticClass())) ? CameraClass : UCameraComponent::StaticClass();
	CameraComponent = static_cast<UCameraComponent*>(CreateDefaultSubobject(TEXT("CameraComponent"), UCameraComponent::StaticClass(), ClassToCreate, false));
	CameraComponent->SetupAttachment(SceneComponent);
}
