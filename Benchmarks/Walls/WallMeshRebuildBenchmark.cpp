// The wall actor's whole rebuild (extrusion, two cuts, repair, face slots, UVs, normals and tangents) of a
// 400 x 280 x 20 cm wall with a door and a window, beside the reference measured in the same run: CGAL's two
// corefinement differences alone, on surface meshes made beforehand from the same extrusion and cutters.
// Goal: at most 5 ms per rebuild and at most 1.5 times the reference (Ratio <= 1.5).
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

// CGAL names members "check"; the engine's assertion macro must not rewrite them.
#pragma push_macro("check")
#undef check
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#pragma pop_macro("check")

#include <chrono>

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
using FKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using FSurfaceMesh = CGAL::Surface_mesh<FKernel::Point_3>;

FSurfaceMesh ToSurfaceMesh(const FDynamicMesh3& Mesh, const FTransform& Transform)
{
	FSurfaceMesh Surface;
	TMap<int32, FSurfaceMesh::Vertex_index> Vertices;
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		const FVector3d P = Transform.TransformPosition(Mesh.GetVertex(VertexID));
		Vertices.Add(VertexID, Surface.add_vertex(FKernel::Point_3(P.X, P.Y, P.Z)));
	}
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		const FIndex3i Triangle = Mesh.GetTriangle(TriangleID);
		Surface.add_face(Vertices[Triangle.A], Vertices[Triangle.B], Vertices[Triangle.C]);
	}
	return Surface;
}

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

	/** The library's two differences alone, the inputs copied outside the timing; returns their seconds. */
	double CgalDifferencesSeconds(const FSurfaceMesh& Wall, const TArray<FSurfaceMesh>& CutterSurfaces) const
	{
		FSurfaceMesh Mesh = Wall;
		TArray<FSurfaceMesh> Tools = CutterSurfaces;
		const auto Start = std::chrono::steady_clock::now();
		for (FSurfaceMesh& Tool : Tools)
		{
			CGAL::Polygon_mesh_processing::corefine_and_compute_difference(Mesh, Tool, Mesh);
		}
		const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
		benchmark::DoNotOptimize(Mesh.number_of_faces());
		return Seconds;
	}

	TArray<FSurfaceMesh> CutterSurfaces() const
	{
		TArray<FSurfaceMesh> Surfaces;
		for (ADynamicMeshActor* Cutter : Cutters)
		{
			const FTransform Relative = Cutter->GetDynamicMeshComponent()->GetComponentTransform().GetRelativeTransform(Wall->GetActorTransform());
			Surfaces.Add(ToSurfaceMesh(Cutter->GetDynamicMeshComponent()->GetDynamicMesh()->GetMeshRef(), Relative));
		}
		return Surfaces;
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
	// The rebuild sets the cutters' depth to the wall's first, so the reference takes them as the rebuild sees them.
	Scene.Rebuild();
	const FSurfaceMesh Wall = ToSurfaceMesh(Scene.Extrude(), FTransform::Identity);
	const TArray<FSurfaceMesh> Cutters = Scene.CutterSurfaces();
	double RebuildSeconds = 0.0;
	double CgalSeconds = 0.0;
	for (auto _ : State)
	{
		// Alternating, so that a change in the machine's load falls on both.
		const auto RebuildStart = std::chrono::steady_clock::now();
		Scene.Rebuild();
		RebuildSeconds += SecondsSince(RebuildStart);
		State.PauseTiming();
		CgalSeconds += Scene.CgalDifferencesSeconds(Wall, Cutters);
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(1, State.iterations()));
	// Figure, Reference and Ratio are what Benchmarks/run.sh reads into its table (milliseconds here).
	State.counters["Figure"] = RebuildSeconds * 1000.0 / Iterations;
	State.counters["Reference"] = CgalSeconds * 1000.0 / Iterations;
	State.counters["Ratio"] = CgalSeconds > 0.0 ? RebuildSeconds / CgalSeconds : 0.0;
	State.counters["triangles"] = Scene.Wall->GetDynamicMeshComponent()->GetDynamicMesh()->GetTriangleCount();
}
BENCHMARK(BM_WallMeshRebuild)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
