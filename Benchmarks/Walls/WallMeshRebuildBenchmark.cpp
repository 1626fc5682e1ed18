// The wall actor's whole rebuild (extrusion, two cuts, repair, face slots, UVs, normals and tangents) of a
// 400 x 280 x 20 cm wall with a door and a window, beside its two booleans alone, measured in the same run.
// Goal: at most 5 ms per rebuild and at most twice the booleans alone (ratio_to_booleans <= 2).
#include "CoreMinimal.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "DynamicMeshActor.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GUI/Drawings/Wall/GUIWall.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
struct FWallScene
{
	TUniquePtr<FEngineTestHarness> Harness;
	AWallDynamic* Wall = nullptr;
	UGUIWall* Widget = nullptr;
	TArray<ADynamicMeshActor*> Cutters;

	FWallScene()
	{
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		UWorld* World = Harness->GetWorld();
		Wall = World->SpawnActor<AWallDynamic>();
		// The widget's parameters are all the rebuild reads of it.
		Widget = NewObject<UGUIWall>(Wall);
		Widget->Length = 400.0f;
		Widget->Thickness = 20.0f;
		Widget->WallHeight = 280.0f;
		Wall->GUIWall = Widget;
		Wall->UpdateBaseVertices({FVector2D(0, -10), FVector2D(400, -10), FVector2D(400, 10), FVector2D(0, 10)});
		// Cutters 5 cm deeper than the wall, as openings make them.
		Cutters.Add(MakeCutter(World, FVector(80, 0, 105.5), FVector(90, 25, 211)));
		Cutters.Add(MakeCutter(World, FVector(280, 0, 150), FVector(120, 25, 120)));
		for (ADynamicMeshActor* Cutter : Cutters)
		{
			Wall->AddPlaceable(Cutter);
		}
	}

	static ADynamicMeshActor* MakeCutter(UWorld* World, const FVector& Centre, const FVector& Size)
	{
		ADynamicMeshActor* Cutter = World->SpawnActor<ADynamicMeshActor>(Centre, FRotator::ZeroRotator);
		Cutter->GetDynamicMeshComponent()->GetDynamicMesh()->EditMesh([&](FDynamicMesh3& Mesh)
																	  { AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Size.X, Size.Y, Size.Z, 0, 0, 0, EGeometryScriptPrimitiveOriginMode::Center); });
		return Cutter;
	}

	void Rebuild()
	{
		Wall->bMeshDirty = true;
		Wall->WallMeshRebuild();
	}

	/** The two booleans the rebuild makes, on a fresh extrusion, with the rebuild's options. */
	void BooleansOnly(const FDynamicMesh3& Extruded)
	{
		FDynamicMesh3 Mesh = Extruded;
		FGeometryScriptMeshBooleanOptions Options;
		Options.SimplifyPlanarTolerance = 0.01f;
		for (ADynamicMeshActor* Cutter : Cutters)
		{
			ApplyMeshBoolean(Mesh, FTransform::Identity, Cutter->GetDynamicMeshComponent()->GetDynamicMesh()->GetMeshRef(), Cutter->GetActorTransform(), EGeometryScriptBooleanOperation::Subtract, Options);
		}
		benchmark::DoNotOptimize(Mesh.TriangleCount());
	}

	FDynamicMesh3 Extrude() const
	{
		FDynamicMesh3 Mesh;
		FGeometryScriptPrimitiveOptions Options;
		Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
		AppendSimpleExtrudePolygon(Mesh, Options, FTransform::Identity, Wall->BaseVertices, 280, 3, true);
		return Mesh;
	}
};

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_WallMeshRebuild(benchmark::State& State)
{
	FWallScene Scene;
	const FDynamicMesh3 Extruded = Scene.Extrude();
	double RebuildSeconds = 0.0;
	double BooleanSeconds = 0.0;
	for (auto _ : State)
	{
		const auto RebuildStart = std::chrono::steady_clock::now();
		Scene.Rebuild();
		RebuildSeconds += SecondsSince(RebuildStart);
		State.PauseTiming();
		const auto BooleanStart = std::chrono::steady_clock::now();
		Scene.BooleansOnly(Extruded);
		BooleanSeconds += SecondsSince(BooleanStart);
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(1, State.iterations()));
	State.counters["rebuild_ms"] = RebuildSeconds * 1000.0 / Iterations;
	State.counters["booleans_ms"] = BooleanSeconds * 1000.0 / Iterations;
	State.counters["ratio_to_booleans"] = BooleanSeconds > 0.0 ? RebuildSeconds / BooleanSeconds : 0.0;
	State.counters["triangles"] = Scene.Wall->GetDynamicMeshComponent()->GetDynamicMesh()->GetTriangleCount();
}
BENCHMARK(BM_WallMeshRebuild)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
