// One 1280 x 720 frame of a furnished ten-room plan: floors, ceilings, walls and twenty boxes of furniture per
// room, lit by a sun and a lamp per room, seen from above at an angle.

#include "Components/PointLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PointLight.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "GameFramework/Actor.h"
#include "Materials/Material.h"
#include "ProceduralMeshComponent.h"
#include "SoftwareSceneRenderer.h"

#include <benchmark/benchmark.h>

namespace
{
void AddBox(TArray<FVector>& Vertices, TArray<int32>& Triangles, TArray<FVector>& Normals, const FVector& Centre, const FVector& Half)
{
	const FVector Axes[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (double Sign : {-1.0, 1.0})
		{
			const FVector Normal = Axes[Axis] * Sign;
			const FVector U = Axes[(Axis + 1) % 3] * Half[(Axis + 1) % 3];
			const FVector V = Axes[(Axis + 2) % 3] * Half[(Axis + 2) % 3];
			const FVector Face = Centre + Normal * Half[Axis];
			const int32 First = Vertices.Num();
			Vertices.Append({Face - U - V, Face + U - V, Face + U + V, Face - U + V});
			Normals.Append({Normal, Normal, Normal, Normal});
			Triangles.Append({First, First + 1, First + 2, First, First + 2, First + 3});
		}
	}
}

void BuildPlan(UWorld* World)
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.7f, 0.65f, 0.6f, 1.0f));
	World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-50, 30, 0));
	for (int32 Room = 0; Room < 10; ++Room)
	{
		const FVector Origin((Room % 5) * 600.0, (Room / 5) * 600.0, 0.0);
		AActor* Actor = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		UProceduralMeshComponent* Mesh = NewObject<UProceduralMeshComponent>(Actor);
		Actor->SetRootComponent(Mesh);
		Mesh->RegisterComponent();
		TArray<FVector> Vertices, Normals;
		TArray<int32> Triangles;
		AddBox(Vertices, Triangles, Normals, Origin + FVector(0, 0, -5), FVector(300, 300, 5));
		AddBox(Vertices, Triangles, Normals, Origin + FVector(0, 0, 285), FVector(300, 300, 5));
		AddBox(Vertices, Triangles, Normals, Origin + FVector(-300, 0, 140), FVector(10, 300, 140));
		AddBox(Vertices, Triangles, Normals, Origin + FVector(300, 0, 140), FVector(10, 300, 140));
		AddBox(Vertices, Triangles, Normals, Origin + FVector(0, -300, 140), FVector(300, 10, 140));
		AddBox(Vertices, Triangles, Normals, Origin + FVector(0, 300, 140), FVector(300, 10, 140));
		for (int32 Item = 0; Item < 20; ++Item)
		{
			AddBox(Vertices, Triangles, Normals, Origin + FVector(-240 + (Item % 5) * 120, -240 + (Item / 5) * 120, 40), FVector(40, 30, 40));
		}
		Mesh->CreateMeshSection(0, Vertices, Triangles, Normals, {}, {}, {}, false);
		Mesh->SetMaterial(0, Material);
		World->SpawnActor<APointLight>(Origin + FVector(0, 0, 250), FRotator::ZeroRotator);
	}
}

void BM_TenRoomFrame(benchmark::State& State)
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	FEngineTestHarness Harness(Options);
	BuildPlan(Harness.GetWorld());
	FSoftwareRenderView View;
	View.Size = FIntPoint(1280, 720);
	View.View.Location = FVector(1200, -900, 1400);
	View.View.Rotation = FRotator(-45, 90, 0);
	View.View.FOV = 80.0f;
	FSoftwareRenderOutput Output;
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
	}
	int32 Covered = 0;
	for (float Depth : Output.Depth)
	{
		Covered += Depth < 1e30f ? 1 : 0;
	}
	State.counters["covered_fraction"] = double(Covered) / double(Output.Depth.Num());
}
}

BENCHMARK(BM_TenRoomFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
