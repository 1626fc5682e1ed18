#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "GameFramework/Actor.h"
#include "UObject/UObjectGlobals.h"

class ARendererTestSquareActor;
class UMaterial;
class UMaterialInterface;
class UStaticMesh;
class UStaticMeshComponent;

/** The engine's empty test project with its empty map: a world with nothing in it. */
FEngineTestOptions EmptyWorld();

/** A material of one base colour. */
UMaterial* MakeColorMaterial(const FLinearColor& Color);

/** A box of the given half size around its origin, with normals (and one set of UVs if asked), one material. */
UStaticMesh* MakeBoxMesh(const FVector3f& Half, UMaterialInterface* Material, bool bWithUVs = false);

/** A registered component of the given class as the root of an actor of its own. */
template <typename TComponent>
TComponent* SpawnRootComponent(UWorld* World, const FVector& ActorLocation = FVector::ZeroVector)
{
	AActor* Actor = World->SpawnActor<AActor>(ActorLocation, FRotator::ZeroRotator);
	TComponent* Component = NewObject<TComponent>(Actor);
	Actor->SetRootComponent(Component);
	Component->RegisterComponent();
	return Component;
}

/** StaticMesh on an actor of its own, placed at Location. */
UStaticMeshComponent* SpawnStaticMesh(UWorld* World, UStaticMesh* StaticMesh, const FVector& Location, const FRotator& Rotation = FRotator::ZeroRotator);

/** A square of Side centimetres at Location facing -X, drawn with Material. */
ARendererTestSquareActor* SpawnTestSquare(UWorld* World, const FVector& Location, float Side, UMaterialInterface* Material);
