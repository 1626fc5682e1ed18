// One wall rebuild as the scene does it: a 400 x 280 x 20 cm wall with a door and a window, and a 30-segment swept
// moulding. The booleans alone are measured beside it as the reference the rebuild is compared with.
#include "CoreMinimal.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"

#include <benchmark/benchmark.h>

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
// Times a wall and moulding rebuild on bare FDynamicMesh3 values, with no components involved, and
// two of its parts separately. FWallInputs holds what stays the same between rounds and is only
// read after construction. RebuildWall runs ExtrudeWall, CutOpenings and the clean-up, then sweeps
// the moulding; the booleans benchmark reuses the first two, and the sweep benchmark repeats the
// sweep call alone.
struct FWallInputs
{
	TArray<FVector2D> Footprint = {FVector2D(0, 0), FVector2D(400, 0), FVector2D(400, 20), FVector2D(0, 20)};
	FDynamicMesh3 Door;
	FDynamicMesh3 Window;
	TArray<FVector2D> Profile = {{0, 0}, {2, 0}, {2, 2}, {1.5, 4}, {1.2, 8}, {0.5, 10}, {0, 10}};
	TArray<FTransform> MouldingPath;

	FWallInputs()
	{
		// Cutters 5 cm deeper than the wall, as openings make them.
		AppendBox(Door, FGeometryScriptPrimitiveOptions(), FTransform(FVector(80, 10, -1)), 90, 25, 211);
		// The position is baked into the cutter's vertices, so CutOpenings can pass identity
		// transforms.
		AppendBox(Window, FGeometryScriptPrimitiveOptions(), FTransform(FVector(280, 10, 90)), 120, 25, 120);
		// A closed path of 30 points around a 400 x 300 room.
		const FVector Corners[4] = {FVector(0, 0, 2), FVector(400, 0, 2), FVector(400, 300, 2), FVector(0, 300, 2)};
		for (int32 Side = 0; Side < 4; ++Side)
		{
			// 8 + 8 + 7 + 7 gives the 30 points.
			const int32 Points = Side < 2 ? 8 : 7;
			for (int32 Point = 0; Point < Points; ++Point)
			{
				// The fraction stays below 1, so a side stops short of its end corner, which the
				// next side adds as its own first point; no point occurs twice. On side 0, point 4
				// of 8 lies at x = 200. The cast prevents an integer division, which would always
				// give 0.
				MouldingPath.Add(FTransform(FMath::Lerp(Corners[Side], Corners[(Side + 1) % 4], (double)Point / Points)));
			}
		}
	}
};

FDynamicMesh3 ExtrudeWall(const FWallInputs& Inputs)
{
	FDynamicMesh3 Wall;
	FGeometryScriptPrimitiveOptions Options;
	Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
	AppendSimpleExtrudePolygon(Wall, Options, FTransform::Identity, Inputs.Footprint, 280, 3, true);
	return Wall;
}

// Changes Wall in place, the window being cut from the result of the door. The order doesn't
// affect the shape, as the openings lie apart: x from 35 to 125 and from 220 to 340.
void CutOpenings(FDynamicMesh3& Wall, const FWallInputs& Inputs)
{
	FGeometryScriptMeshBooleanOptions Boolean;
	ApplyMeshBoolean(Wall, FTransform::Identity, Inputs.Door, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract, Boolean);
	ApplyMeshBoolean(Wall, FTransform::Identity, Inputs.Window, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract, Boolean);
}

void RebuildWall(const FWallInputs& Inputs, FDynamicMesh3& Wall, FDynamicMesh3& Moulding)
{
	Wall = ExtrudeWall(Inputs);
	CutOpenings(Wall, Inputs);
	RepairMeshDegenerateGeometry(Wall, FGeometryScriptDegenerateTriangleOptions());
	RemoveUnusedVertices(Wall);
	CompactMesh(Wall);
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 0.0001f;
	// Welding comes before the normals and UVs, so these are computed on the joined surface.
	WeldMeshEdges(Wall, Weld);
	RecomputeNormals(Wall, FGeometryScriptCalculateNormalsOptions());
	SetMeshUVsFromBoxProjection(Wall, 0, FTransform(FQuat::Identity, FVector(-400, 0, 0), FVector(100, 100, 100)), 2);
	SetPerFaceNormals(Wall);
	ComputeTangents(Wall, FGeometryScriptTangentsOptions());

	// The sweep appends, so without this the moulding would grow by a full copy each round; the
	// wall needs no clearing because it is assigned anew.
	Moulding.Clear();
	// The first true closes the path from the last point back to the first, which is why
	// MouldingPath doesn't repeat its start.
	AppendSweepPolygon(Moulding, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Inputs.Profile, Inputs.MouldingPath, true, true, 1, 1, 0, 2.0);
	SetMeshUVsFromBoxProjection(Moulding, 0, FTransform(FRotator(90, 0, 0), FVector(0, 0, 0), FVector(100, 100, 100)), 2);
	ComputeTangents(Moulding, FGeometryScriptTangentsOptions());
}

void BM_WallRebuild(benchmark::State& State)
{
	const FWallInputs Inputs;
	// Declared outside the loop so that the triangle counts of the last round can be reported
	// after it.
	FDynamicMesh3 Wall;
	FDynamicMesh3 Moulding;
	for (auto _ : State)
	{
		RebuildWall(Inputs, Wall, Moulding);
		benchmark::DoNotOptimize(Wall.TriangleCount());
	}
	State.counters["WallTriangles"] = Wall.TriangleCount();
	State.counters["MouldingTriangles"] = Moulding.TriangleCount();
}
BENCHMARK(BM_WallRebuild)->Unit(benchmark::kMillisecond);

void BM_WallBooleansOnly(benchmark::State& State)
{
	const FWallInputs Inputs;
	const FDynamicMesh3 Extruded = ExtrudeWall(Inputs);
	for (auto _ : State)
	{
		// The cuts change their mesh, so each round needs an uncut copy. The copy is timed, the
		// extrusion is not.
		FDynamicMesh3 Wall = Extruded;
		CutOpenings(Wall, Inputs);
		benchmark::DoNotOptimize(Wall.TriangleCount());
	}
}
BENCHMARK(BM_WallBooleansOnly)->Unit(benchmark::kMillisecond);
// Leaves out the UV projection and tangents that RebuildWall adds to the moulding, so the figure
// is the sweep's alone.
void BM_MouldingSweep(benchmark::State& State)
{
	const FWallInputs Inputs;
	FDynamicMesh3 Moulding;
	for (auto _ : State)
	{
		Moulding.Clear();
		AppendSweepPolygon(Moulding, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Inputs.Profile, Inputs.MouldingPath, true, true, 1, 1, 0, 2.0);
		benchmark::DoNotOptimize(Moulding.TriangleCount());
	}
}
BENCHMARK(BM_MouldingSweep)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
