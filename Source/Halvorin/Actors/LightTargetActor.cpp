/*
 * Builds a small cube and lets the user drag it across the scene to aim a linked light. StartDrag
 * runs a repeating timer whose step traces from the pointer to a surface and moves the cube there
 * through SetObjectLocation, which re-aims the light; EndDrag stops the timer. Selection state and
 * deletion are passed on to the light, so LinkToLight has to be called before they have any effect
 * there.
 */
#include "Actors/LightTargetActor.h"

#include "Actors/BaseLightActor.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "ProceduralMeshComponent.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

ALightTargetActor::ALightTargetActor()
{
	PrimaryActorTick.bCanEverTick = false;
	Root = CreateDefaultSubobject<USceneComponent>(TEXT("Root"));
	RootComponent = Root;
	TargetVisualMesh = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("TargetVisualMesh"));
	TargetVisualMesh->SetupAttachment(Root);
	TargetVisualMesh->SetCollisionProfileName(FName(TEXT("Placeable")));
}

void ALightTargetActor::BeginPlay()
{
	Super::BeginPlay();
	BuildCube();
	const UWorld* World = GetWorld();
	HVPlayerController = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void ALightTargetActor::BuildCube()
{
	if (!TargetVisualMesh)
	{
		return;
	}
	TargetVisualMesh->ClearAllMeshSections();
	const double S = HalfSize;
	const FVector Corners[8] = {FVector(-S, -S, -S), FVector(-S, S, -S), FVector(S, S, -S), FVector(S, -S, -S), FVector(-S, -S, S), FVector(-S, S, S), FVector(S, S, S), FVector(S, -S, S)};
	struct FQuad
	{
		int32 A, B, C, D;
		FVector Normal;
	};
	// Each face lists its four corners in order around its edge, and the order sets which side the
	// triangles face. Swapping two indices would twist the face or turn it inward.
	const FQuad Quads[6] = {
		{0, 1, 2, 3, FVector(0, 0, -1)},
		{4, 7, 6, 5, FVector(0, 0, 1)},
		{0, 3, 7, 4, FVector(0, -1, 0)},
		{2, 1, 5, 6, FVector(0, 1, 0)},
		{1, 0, 4, 5, FVector(-1, 0, 0)},
		{3, 2, 6, 7, FVector(1, 0, 0)},
	};
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	for (const FQuad& Quad : Quads)
	{
		// Corners are not shared between faces, since each face needs its own normal: 6 faces give
		// 24 vertices and 36 indices. The second face starts at 4 and adds the triangles 4,5,6 and
		// 4,6,7.
		const int32 First = Vertices.Num();
		for (int32 Corner : {Quad.A, Quad.B, Quad.C, Quad.D})
		{
			Vertices.Add(Corners[Corner]);
			Normals.Add(Quad.Normal);
		}
		Triangles.Append({First, First + 1, First + 2, First, First + 2, First + 3});
	}
	TargetVisualMesh->CreateMeshSection(0, Vertices, Triangles, Normals, TArray<FVector2D>(), TArray<FColor>(), TArray<FProcMeshTangent>(), true);
}

void ALightTargetActor::LinkToLight(ABaseLightActor* Light, UMaterialInterface* Material)
{
	ParentLightActor = Light;
	if (TargetVisualMesh && Material)
	{
		TargetVisualMesh->SetMaterial(0, Material);
	}
}

void ALightTargetActor::SetSelected(bool bInSelected)
{
	// The cube is shown first in either case and hidden again only at the end, when its light is
	// not selected either. Without a light it stays visible.
	SetActorHiddenInGame(false);
	HVUtils::ApplySelectionOutline(this, bInSelected);
	if (!ParentLightActor)
	{
		return;
	}
	if (bInSelected)
	{
		ParentLightActor->ApplySelectionVisuals(true);
		return;
	}
	// When selection passes from the cube to its light, the light still needs its visuals and the
	// cube, so both are left on.
	if (ParentLightActor->GetSelected())
	{
		return;
	}
	ParentLightActor->ApplySelectionVisuals(false);
	SetActorHiddenInGame(true);
}

bool ALightTargetActor::GetSelected() const
{
	// The answer is the light's state; SetSelected stores no flag of its own here.
	return ParentLightActor && ParentLightActor->GetSelected();
}

void ALightTargetActor::DeleteObject()
{
	if (ParentLightActor)
	{
		ParentLightActor->DeleteObject();
	}
}

void ALightTargetActor::SetObjectLocation(FVector NewLocation)
{
	SetActorLocation(NewLocation);
	if (ParentLightActor)
	{
		ParentLightActor->LookAtTarget(NewLocation);
	}
}

void ALightTargetActor::StartDrag()
{
	if (ParentLightActor)
	{
		// Recorded once per drag, because SetObjectLocation records nothing and runs on every
		// timer step that finds a surface.
		ParentLightActor->RecordUndoSnapshot();
	}
	UWorld* World = GetWorld();
	if (HVPlayerController && World)
	{
		// The handle lives on the controller, so EndDrag can clear the same timer.
		World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &ALightTargetActor::UpdateObjectPosition, ABaseLightActor::DragStepSeconds, true);
	}
}

void ALightTargetActor::EndDrag()
{
	UWorld* World = GetWorld();
	if (HVPlayerController && World)
	{
		World->GetTimerManager().ClearTimer(HVPlayerController->DragTimerHandle);
	}
}

void ALightTargetActor::UpdateObjectPosition()
{
	const auto RestOnSurface = [this](const FVector& Origin, const FVector& Direction)
	{
		FHitResult Hit;
		// The cube itself is ignored, or the ray would hit it under the pointer and each step
		// would push it towards the viewer. On a miss the cube stays where it was.
		if (!HVUtils::TracePlacementRay(GetWorld(), Origin, Direction, {.Length = ABaseLightActor::PlacementTraceLength, .Channel = ECC_Visibility, .IgnoredActors = {this, ParentLightActor}}, Hit))
		{
			return;
		}
		// The cube rests on the surface instead of sinking into it.
		const double Extent = TargetVisualMesh ? TargetVisualMesh->Bounds.BoxExtent.GetMax() : HalfSize;
		// An unrotated, unscaled cube has an extent of 10, so over a floor at z = 0 its centre
		// goes to z = 10.5, leaving a gap of 0.5 cm.
		SetObjectLocation(Hit.Location + Hit.ImpactNormal * (Extent + 0.5));
	};
	HVUtils::WithPointerRay(HVPlayerController, {}, RestOnSurface);
}

FBox ALightTargetActor::GetObjectBounds() const
{
	if (TargetVisualMesh)
	{
		const FBoxSphereBounds& Bounds = TargetVisualMesh->Bounds;
		return FBox(Bounds.Origin - Bounds.BoxExtent, Bounds.Origin + Bounds.BoxExtent);
	}
	return GetComponentsBoundingBox();
}

TArray<AActor*> ALightTargetActor::GetDimensionIgnoredActors() const
{
	TArray<AActor*> Ignored = {const_cast<ALightTargetActor*>(this)};
	if (ParentLightActor)
	{
		Ignored.Add(ParentLightActor);
	}
	return Ignored;
}
