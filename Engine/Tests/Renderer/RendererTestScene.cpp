/*
 * Builds the small scenes that renderer tests draw: startup options for an empty world, plain
 * materials, box meshes made from raw vertices, and actors to carry them. A test normally starts
 * its harness with the options, makes a material, passes it to a mesh and spawns that mesh. The
 * mesh builder returns null when the build fails, and the spawn helpers need a live world.
 */
#include "RendererTestScene.h"

#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"
#include "RendererTestTypes.h"

FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

UMaterial* MakeColorMaterial(const FLinearColor& Color)
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), Color);
	return Material;
}

UStaticMesh* MakeBoxMesh(const FVector3f& Half, UMaterialInterface* Material, bool bWithUVs)
{
	FStaticMeshBuildData Data;
	if (bWithUVs)
	{
		Data.UVs.SetNum(1);
	}
	const FVector3f Axes[3] = {FVector3f(1, 0, 0), FVector3f(0, 1, 0), FVector3f(0, 0, 1)};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (float Sign : {-1.0f, 1.0f})
		{
			const FVector3f Normal = Axes[Axis] * Sign;
			// The other two axes follow in cyclic order, so U cross V points along +Axis: for X
			// they are Y and Z.
			const int32 UAxis = (Axis + 1) % 3, VAxis = (Axis + 2) % 3;
			const FVector3f U = Axes[UAxis] * Half[UAxis];
			// Sign flips V along with the normal, so U cross V points outwards on both sides and
			// the corners run in the same sense seen from outside. Without it, opposite faces
			// would wind differently.
			const FVector3f V = Axes[VAxis] * Half[VAxis] * Sign;
			const FVector3f Face = Normal * Half[Axis];
			// Taken before the append, as the index of this face's first corner. Faces share no
			// vertices because their normals differ, which gives 24 vertices and 36 indices in
			// all.
			const uint32 First = uint32(Data.Positions.Num());
			Data.Positions.Append({Face - U - V, Face + U - V, Face + U + V, Face - U + V});
			Data.Normals.Append({Normal, Normal, Normal, Normal});
			if (bWithUVs)
			{
				Data.UVs[0].Append({FVector2f(0, 1), FVector2f(1, 1), FVector2f(1, 0), FVector2f(0, 0)});
			}
			Data.Indices.Append({First, First + 1, First + 2, First, First + 2, First + 3});
		}
	}
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	Mesh->AddMaterial(Material);
	return Mesh->BuildFromData(Data) ? Mesh : nullptr;
}

UStaticMeshComponent* SpawnStaticMesh(UWorld* World, UStaticMesh* StaticMesh, const FVector& Location, const FRotator& Rotation)
{
	UStaticMeshComponent* Component = SpawnRootComponent<UStaticMeshComponent>(World);
	Component->SetStaticMesh(StaticMesh);
	// The component is its actor's root, so this moves the actor from the origin as well.
	Component->SetWorldLocationAndRotation(Location, Rotation);
	return Component;
}

ARendererTestSquareActor* SpawnTestSquare(UWorld* World, const FVector& Location, float Side, UMaterialInterface* Material)
{
	ARendererTestSquareActor* Actor = World->SpawnActor<ARendererTestSquareActor>(Location, FRotator::ZeroRotator);
	Actor->Square->Side = Side;
	Actor->Square->Material = Material;
	return Actor;
}
