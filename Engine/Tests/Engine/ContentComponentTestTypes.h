#pragma once

#include "CoreMinimal.h"
#include "Components/StaticMeshComponent.h"
#include "GameFramework/Actor.h"
#include "ContentComponentTestTypes.generated.h"

/** An actor with a root and a mesh of its own, and a mesh slot that only its content classes fill. */
UCLASS()
class ATestComponentsActor : public AActor
{
	GENERATED_BODY()

public:
	ATestComponentsActor()
	{
		Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
		SetRootComponent(Root);
		Mesh = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("Mesh"));
		Mesh->SetupAttachment(Root);
	}

	UPROPERTY()
	TObjectPtr<USceneComponent> Root;
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> Mesh;
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> Extra;
	/** Content must not put a component into a property of another kind. */
	UPROPERTY()
	TObjectPtr<UStaticMeshComponent> Loose;
};
