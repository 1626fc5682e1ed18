#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Components/BoxComponent.h"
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
	void SetObjectLocation(FVector NewLocation) override
	{
		SetActorLocation(NewLocation);
		OnTransformChanged.Broadcast(GetActorTransform());
	}
	void SetObjectRotation(FRotator NewRotation) override { SetActorRotation(NewRotation); }
	void SetObjectScale(FVector NewScale) override { SetActorScale3D(NewScale); }
	void SetObjectTransform(FTransform NewTransform) override
	{
		SetActorTransform(NewTransform);
		OnTransformChanged.Broadcast(GetActorTransform());
	}
	FTransform GetObjectTransform() const override { return GetActorTransform(); }
	FTransformDelegate* GetOnTransformChangedDelegate() override { return &OnTransformChanged; }
	/** A box of HalfSize around the actor's place. */
	FBox GetObjectBounds() const override { return FBox(GetActorLocation() - HalfSize, GetActorLocation() + HalfSize); }
	TArray<FVector> GetDimensionDirections() const override { return Directions; }
	TArray<AActor*> GetDimensionIgnoredActors() const override { return {const_cast<AGizmoTestTarget*>(this)}; }

	UPROPERTY()
	FTransformDelegate OnTransformChanged;
	FVector HalfSize = FVector(50.0);
	TArray<FVector> Directions;
};

/** A solid box that blocks every trace, standing for a wall or a piece of furniture. */
UCLASS()
class AGizmoTestObstacle : public AActor
{
	GENERATED_BODY()

public:
	AGizmoTestObstacle()
	{
		Box = CreateDefaultSubobject<UBoxComponent>(TEXT("Box"));
		SetRootComponent(Box);
		Box->SetCollisionProfileName(FName(TEXT("BlockAll")));
	}

	UPROPERTY()
	TObjectPtr<UBoxComponent> Box;
};
