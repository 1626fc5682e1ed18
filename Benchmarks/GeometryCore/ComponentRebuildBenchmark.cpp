// The wall rebuild through the scripting libraries on a dynamic mesh component, with the one collision rebuild the
// next trace causes: what the object layer adds to the plain rebuild measured beside it.
#include "CoreMinimal.h"
#include "CollisionQueryParams.h"
#include "Components/DynamicMeshComponent.h"
#include "Engine/HitResult.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPolygroupFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"

#include <benchmark/benchmark.h>

namespace
{
// Times a full wall rebuild on one reused component, from emptied mesh to answered trace. The
// component and the two cutter meshes are made once; each round then extrudes the footprint,
// subtracts door and window, cleans up the result, gives it normals, UVs and tangents, and traces
// a ray against it. The steps build on each other in that order, and all of them work in place on
// the component's own mesh.
void BM_WallRebuildOnComponent(benchmark::State& State)
{
	UDynamicMeshComponent* Component = NewObject<UDynamicMeshComponent>();
	// Rooted so that garbage collection leaves it alone while only this local pointer refers to
	// it; undone at the end.
	Component->AddToRoot();
	// Lets the mesh's own triangles serve as collision, in line with the complex trace that
	// TraceParams asks for.
	Component->SetComplexAsSimpleCollisionEnabled(true);
	UDynamicMesh* Door = NewObject<UDynamicMesh>(Component);
	UDynamicMesh* Window = NewObject<UDynamicMesh>(Component);
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Door, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 90, 25, 211);
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Window, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 120, 25, 120);
	const TArray<FVector2D> Footprint = {FVector2D(0, 0), FVector2D(400, 0), FVector2D(400, 20), FVector2D(0, 20)};
	FGeometryScriptPrimitiveOptions Options;
	Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 0.0001f;
	const FTransform UVBox(FQuat::Identity, FVector(-400, 0, 0), FVector(100, 100, 100));
	FCollisionQueryParams TraceParams(NAME_None, true);
	for (auto _ : State)
	{
		UDynamicMesh* Wall = Component->GetDynamicMesh();
		// The mesh is carried over from the previous round, and the extrusion appends to it, so it
		// has to be emptied first.
		Wall->Reset();
		UGeometryScriptLibrary_MeshMaterialFunctions::EnableMaterialIDs(Wall);
		UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendSimpleExtrudePolygon(Wall, Options, FTransform::Identity, Footprint, 280, 3, true);
		// The cutter is placed here, not when it is built. 25 deep around y = 10, it spans -2.5 to
		// 22.5 and passes both faces of the 20 cm wall; starting at -1, it also passes the bottom
		// edge.
		UGeometryScriptLibrary_MeshBooleanFunctions::ApplyMeshBoolean(Wall, FTransform::Identity, Door, FTransform(FVector(80, 10, -1)),
																	  EGeometryScriptBooleanOperation::Subtract, FGeometryScriptMeshBooleanOptions());
		UGeometryScriptLibrary_MeshBooleanFunctions::ApplyMeshBoolean(Wall, FTransform::Identity, Window, FTransform(FVector(280, 10, 90)),
																	  EGeometryScriptBooleanOperation::Subtract, FGeometryScriptMeshBooleanOptions());
		UGeometryScriptLibrary_MeshRepairFunctions::RepairMeshDegenerateGeometry(Wall, FGeometryScriptDegenerateTriangleOptions());
		UGeometryScriptLibrary_MeshRepairFunctions::RemoveUnusedVertices(Wall);
		// Follows the removal of vertices, which leaves gaps in the numbering that compacting
		// closes.
		UGeometryScriptLibrary_MeshRepairFunctions::CompactMesh(Wall);
		UGeometryScriptLibrary_MeshRepairFunctions::WeldMeshEdges(Wall, Weld);
		UGeometryScriptLibrary_MeshNormalsFunctions::RecomputeNormals(Wall, FGeometryScriptCalculateNormalsOptions());
		UGeometryScriptLibrary_MeshPolygroupFunctions::EnablePolygroups(Wall);
		UGeometryScriptLibrary_MeshUVFunctions::SetMeshUVsFromBoxProjection(Wall, 0, UVBox, FGeometryScriptMeshSelection(), 2);
		UGeometryScriptLibrary_MeshNormalsFunctions::SetPerFaceNormals(Wall);
		// Tangents derive from normals and UVs, so both must be final by now.
		UGeometryScriptLibrary_MeshNormalsFunctions::ComputeTangents(Wall, FGeometryScriptTangentsOptions());
		FHitResult Hit;
		// The ray crosses the wall at x = 200, between the door, which ends at 125, and the
		// window, which begins at 220, so it meets solid wall. Without a trace in the loop, the
		// collision rebuild would not be timed.
		benchmark::DoNotOptimize(Component->LineTraceComponent(Hit, FVector(200, -100, 250), FVector(200, 100, 250), TraceParams));
	}
	State.counters["WallTriangles"] = Component->GetDynamicMesh()->GetTriangleCount();
	Component->RemoveFromRoot();
}
BENCHMARK(BM_WallRebuildOnComponent)->Unit(benchmark::kMillisecond);
} // namespace
