#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "GameFramework/Actor.h"
#include "GizmoTestTypes.generated.h"

/** An object the gizmo can move: its transform is the actor's, its modes are the test's choice. */
UCLASS()
class AGizmoTestTarget : public AActor, public IInteractable
{
	GENERATED_BODY()

public:
	AGizmoTestTarget()
	{
		SetRootComponent(CreateDefaultSubobject<USceneComponent>(TEXT("Root")));
	}

	ETransformCapability Capabilities = ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
	bool bLocked = false;

	ETransformCapability GetTransformCapabilities() const override { return Capabilities; }
	bool LockEnabled() const override { return bLocked; }
	void SetObjectLocation(FVector NewLocation) override { SetActorLocation(NewLocation); }
	void SetObjectRotation(FRotator NewRotation) override { SetActorRotation(NewRotation); }
	void SetObjectScale(FVector NewScale) override { SetActorScale3D(NewScale); }
	void SetObjectTransform(FTransform NewTransform) override { SetActorTransform(NewTransform); }
	FTransform GetObjectTransform() const override { return GetActorTransform(); }
};
