/*
 * Provides a floor actor that blocks all collision channels and builds its own flat, textured
 * square when no mesh was assigned. The constructor sets up the collision, and the mesh is made
 * once the components are initialised.
 */
#include "Actors/BaseGridFloor.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"

const FName ABaseGridFloor::GridCollisionProfile(TEXT("GridFloor"));

ABaseGridFloor::ABaseGridFloor()
{
	PrimaryActorTick.bCanEverTick = false;
	FloorMeshComponent = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("FloorMesh"));
	RootComponent = FloorMeshComponent;
	FloorMeshComponent->SetCollisionProfileName(GridCollisionProfile);
	FloorMeshComponent->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics);
	FloorMeshComponent->SetCollisionResponseToAllChannels(ECR_Block);
}

void ABaseGridFloor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	// An assigned mesh is kept; a zero or negative extent leaves the floor without one.
	if (FloorMeshComponent && !FloorMeshComponent->GetStaticMesh() && GridExtent > 0.0f)
	{
		FloorMeshComponent->SetStaticMesh(MakeGridMesh(GridExtent, GridCellSize, GridMaterial, this));
	}
}

// With an extent of 10000 and cells of 100, the corners lie at ±5000 and the texture repeats 100
// times. A cell size of zero or less stretches it once across the square. Returns null when the
// build fails.
UStaticMesh* ABaseGridFloor::MakeGridMesh(float Extent, float CellSize, UMaterialInterface* Material, UObject* Outer)
{
	const float Half = Extent / 2.0f;
	const float Repeats = CellSize > 0.0f ? Extent / CellSize : 1.0f;
	FStaticMeshBuildData Data;
	Data.Positions = {FVector3f(-Half, -Half, 0.0f), FVector3f(Half, -Half, 0.0f), FVector3f(Half, Half, 0.0f), FVector3f(-Half, Half, 0.0f)};
	Data.Normals.Init(FVector3f(0.0f, 0.0f, 1.0f), 4);
	Data.Tangents.Init(FVector3f(1.0f, 0.0f, 0.0f), 4);
	Data.UVs.SetNum(1);
	Data.UVs[0] = {FVector2f(0.0f, Repeats), FVector2f(Repeats, Repeats), FVector2f(Repeats, 0.0f), FVector2f(0.0f, 0.0f)};
	// Wound like the top face of any mesh, so the floor is seen from above.
	Data.Indices = {0, 1, 2, 0, 2, 3};
	UStaticMesh* Mesh = NewObject<UStaticMesh>(Outer);
	Mesh->AddMaterial(Material);
	return Mesh->BuildFromData(Data) ? Mesh : nullptr;
}
