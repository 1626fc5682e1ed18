/*
 * Exercises the geometry-script mesh functions on small solids whose volumes, areas and bounds can
 * be worked out by hand. A typical test builds a box, wall, stair or sweep, applies one operation
 * or a chain of them, then compares closedness, volume, material areas or UVs with figures written
 * as plain arithmetic. The wall measures 400 x 20 x 280 with its lowest corner at the origin, and
 * many expected numbers depend on that. Table-driven tests print the case name on failure. The
 * helpers in the unnamed namespace supply the shared door cutter, the height count and the mapping
 * from normal to material slot.
 */
#include "CoreMinimal.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScript/MeshSpatialFunctions.h"
#include "GeometryScript/MeshTransformFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GeometryTestHelpers.h"

#include <gtest/gtest.h>

#include <set>

using namespace UE::Geometry;
using namespace UE::GeometryScript;
using GeometryTest::MakeBox;
using GeometryTest::MakeWall;
using GeometryTest::Volume;

namespace
{
// Distinct heights of the mesh's vertices, rounded to 1e-6.
std::set<long long> DistinctHeights(const FDynamicMesh3& Mesh)
{
	// Heights are scaled by 1e6 and rounded to integers so that values differing by floating-point
	// noise fall into one set entry. A Z of 93.3333333 and one of 93.33333331 both become
	// 93333333.
	std::set<long long> Heights;
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		Heights.insert((long long)FMath::RoundToDouble(Mesh.GetVertex(VertexID).Z * 1e6));
	}
	return Heights;
}

// Picks the axis with the largest absolute component, then its sign. Ties go to X before Y and Y
// before Z, so (1, 1, 0) gives 0. A zero vector passes the first test and gives 1, because its X
// is not above zero.
int32 DominantSlot(const FVector& N)
{
	// +X 0, -X 1, +Y 2, -Y 3, +Z 4, -Z 5.
	const FVector A(FMath::Abs(N.X), FMath::Abs(N.Y), FMath::Abs(N.Z));
	if (A.X >= A.Y && A.X >= A.Z)
	{
		return N.X > 0 ? 0 : 1;
	}
	if (A.Y >= A.Z)
	{
		return N.Y > 0 ? 2 : 3;
	}
	return N.Z > 0 ? 4 : 5;
}

// Gives each triangle the slot of its own face normal, which later lets a test check a wall face
// against its material by calling DominantSlot again. It writes slots 0 to 5, so the cutter's
// material 7 stays distinguishable after a cut.
void AssignMaterialsByNormal(FDynamicMesh3& Mesh)
{
	TArray<int32> Triangles;
	bool bGaps;
	// The IDs are gathered into an array first, so the loop that writes materials does not walk
	// the mesh's own iterator.
	GetAllTriangleIDs(Mesh, Triangles, bGaps);
	for (int32 TriangleID : Triangles)
	{
		bool bValid;
		const FVector Normal = GetTriangleFaceNormal(Mesh, TriangleID, bValid);
		SetTriangleMaterialID(Mesh, TriangleID, DominantSlot(Normal), bValid);
	}
}

// The box starts at Z = -1, below the wall's underside at 0, so the opening has no threshold and
// no cutter face lies in the wall's bottom plane. It therefore removes 90 x 20 x 210 from the
// wall, although the box itself is 90 x 40 x 211. The last argument, 7, is the material that the
// cut faces are expected to carry.
FDynamicMesh3 DoorCutter()
{
	// 90 wide, 210 high, deeper than the wall so it goes through.
	return MakeBox(FVector(100, -10, -1), FVector(190, 30, 210), 7);
}
} // namespace

// Each row must give a closed prism of volume area times height, whatever the winding of the input
// polygon. The second row lists the first row's rectangle the other way round, and the third
// repeats a point and has an inward corner.
TEST(GeometryScriptExtrude, PrismHasVolumeBoundsStepsAndClosedTopology)
{
	struct FCase
	{
		const char* Name;
		TArray<FVector2D> Polygon;
		double Height;
		// Zero is accepted and behaves like one step, which is why the expected level count uses
		// at least 1.
		int32 HeightSteps;
		EGeometryScriptPrimitiveOriginMode Origin;
		// Written out by hand rather than computed from the polygon. The L is a 100 x 20 bar plus
		// a 20 x 80 upright, 3600 in total.
		double Area;
		FBox Bounds;
	};
	const FCase Cases[] = {
		{"wall 280 cm in 3 steps", {{0, 0}, {400, 0}, {400, 20}, {0, 20}}, 280, 3, EGeometryScriptPrimitiveOriginMode::Base, 8000, FBox(FVector(0, 0, 0), FVector(400, 20, 280))},
		{"clockwise input, centred", {{0, 0}, {0, 20}, {400, 20}, {400, 0}}, 99, 1, EGeometryScriptPrimitiveOriginMode::Center, 8000, FBox(FVector(0, 0, -49.5), FVector(400, 20, 49.5))},
		{"concave L with repeated point", {{0, 0}, {100, 0}, {100, 0}, {100, 20}, {20, 20}, {20, 100}, {0, 100}}, 50, 0, EGeometryScriptPrimitiveOriginMode::Base, 100 * 20 + 20 * 80, FBox(FVector(0, 0, 0), FVector(100, 100, 50))},
	};
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 Mesh;
		ASSERT_TRUE(AppendSimpleExtrudePolygon(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Case.Polygon, Case.Height, Case.HeightSteps,
											   true, Case.Origin))
			<< Case.Name;
		EXPECT_TRUE(Mesh.IsClosed()) << Case.Name;
		EXPECT_TRUE(Mesh.CheckValidity()) << Case.Name;
		// The tolerance is relative, one millionth of the expected volume, so the large wall and
		// the small L are held to the same precision.
		EXPECT_NEAR(Volume(Mesh), Case.Area * Case.Height, 1e-6 * Case.Area * Case.Height) << Case.Name;
		const FBox Bounds = GetMeshBoundingBox(Mesh);
		EXPECT_TRUE(Bounds.Min.Equals(Case.Bounds.Min, 1e-9) && Bounds.Max.Equals(Case.Bounds.Max, 1e-9)) << Case.Name;
		// N steps produce N + 1 rings of vertices: 3 steps give heights 0, 93.33, 186.67 and 280,
		// so 4. A step count of 0 gives just bottom and top, so 2.
		EXPECT_EQ((int32)DistinctHeights(Mesh).size(), FMath::Max(1, Case.HeightSteps) + 1) << Case.Name;
	}
}

// Two points enclose no area, so the call must return false and leave the mesh empty. The same
// mesh is then filled with two boxes to show that a second append adds to the first, with its own
// material and its own group IDs.
TEST(GeometryScriptExtrude, TooFewPointsAppendNothingAndAppendingKeepsEarlierParts)
{
	FDynamicMesh3 Mesh;
	EXPECT_FALSE(AppendSimpleExtrudePolygon(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, {{0, 0}, {10, 0}}, 100, 1));
	EXPECT_EQ(Mesh.TriangleCount(), 0);

	FGeometryScriptPrimitiveOptions Options;
	Options.MaterialID = 2;
	ASSERT_TRUE(AppendBox(Mesh, Options, FTransform(FVector(0, 0, 0)), 10, 10, 10));
	Options.MaterialID = 5;
	ASSERT_TRUE(AppendBox(Mesh, Options, FTransform(FVector(100, 0, 0)), 10, 10, 10));
	EXPECT_NEAR(Volume(Mesh), 2000, 1e-6);
	EXPECT_TRUE(Mesh.IsClosed());
	// Sets are used because the counts of distinct values matter, not how many triangles share
	// them. If the second box restarted its groups, the set would hold 6 instead of 12.
	std::set<int32> Groups;
	std::set<int32> Materials;
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		Groups.insert(Mesh.GetTriangleGroup(TriangleID));
		bool bValid;
		Materials.insert(GetTriangleMaterialID(Mesh, TriangleID, bValid));
	}
	EXPECT_EQ(Groups.size(), 12u) << "one group per box face, the second box's after the first's";
	EXPECT_EQ(Materials, (std::set<int32>{2, 5}));
}

// Follows one cut through its consequences: topology, removed volume, ray hits, materials and UVs.
// The material and UVs are put on the wall before the cut, because the point is that they survive
// it.
TEST(GeometryScriptBoolean, DoorSubtractMakesClosedThroughHoleAndKeepsMaterials)
{
	FDynamicMesh3 Wall = MakeWall();
	SetAllTriangleMaterialIDs(Wall, 3);
	// The scale of 100 means one UV unit per 100 length units, measured from the origin. The check
	// at the end of this test divides positions by 100 for that reason.
	SetMeshUVsFromBoxProjection(Wall, 0, FTransform(FQuat::Identity, FVector(0, 0, 0), FVector(100, 100, 100)));
	const double Before = Volume(Wall);
	const FDynamicMesh3 Cutter = DoorCutter();
	ASSERT_TRUE(ApplyMeshBoolean(Wall, FTransform::Identity, Cutter, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract,
								 FGeometryScriptMeshBooleanOptions()));
	EXPECT_TRUE(Wall.IsClosed());
	EXPECT_TRUE(Wall.CheckValidity());
	// Just the part of the cutter inside the wall counts: 2,240,000 - 378,000 leaves 1,862,000.
	EXPECT_NEAR(Volume(Wall), Before - 90.0 * 20.0 * 210.0, 1e-3);

	// A ray along Y through the door's middle passes; one beside it hits the wall.
	FGeometryScriptDynamicMeshBVH BVH;
	BuildBVHForMesh(Wall, BVH);
	FGeometryScriptRayHitResult Hit;
	// X = 145 is halfway between the door's sides at 100 and 190, and Z = 100 is below its top at
	// 210, so the ray meets nothing in front or behind.
	EXPECT_FALSE(FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(145, -50, 100), FVector(0, 1, 0), FGeometryScriptSpatialQueryOptions(), Hit));
	ASSERT_TRUE(FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(50, -50, 100), FVector(0, 1, 0), FGeometryScriptSpatialQueryOptions(), Hit));
	// The ray starts at Y = -50 with a unit direction and the front face lies at Y = 0, so the
	// parameter equals the distance of 50.
	EXPECT_NEAR(Hit.RayParameter, 50, 1e-9);
	bool bValid;
	EXPECT_EQ(GetTriangleMaterialID(Wall, Hit.HitTriangleID, bValid), 3);
	// A tree built before the mesh changed answers nothing rather than reading triangles that moved.
	Wall.CompactInPlace();
	EXPECT_FALSE(FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(50, -50, 100), FVector(0, 1, 0), FGeometryScriptSpatialQueryOptions(), Hit));
	// Rebuilding the tree after compaction makes the same ray hit again, which shows that the
	// refusal came from the outdated tree and not from the wall.
	BuildBVHForMesh(Wall, BVH);
	EXPECT_TRUE(FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(50, -50, 100), FVector(0, 1, 0), FGeometryScriptSpatialQueryOptions(), Hit));

	// The reveal of the opening is made of the cutter's faces and carries its material.
	double RevealArea = 0;
	for (int32 TriangleID : Wall.TriangleIndicesItr())
	{
		const int32 Material = GetTriangleMaterialID(Wall, TriangleID, bValid);
		EXPECT_TRUE(Material == 3 || Material == 7);
		if (Material == 7)
		{
			RevealArea += Wall.GetTriArea(TriangleID);
		}
	}
	// Two jambs of 210 x 20 and a lintel of 90 x 20 make 10,200. There is no fourth side, since
	// the opening runs out through the underside.
	EXPECT_NEAR(RevealArea, (210.0 + 210.0 + 90.0) * 20.0, 1e-3);

	// UVs of the wall's faces are carried over: the pieces of the front face keep the projection they had.
	for (int32 TriangleID : Wall.TriangleIndicesItr())
	{
		// Selects what remains of the front face: the wall's material and a normal along -Y. The
		// reveal faces are skipped because the cutter had its own UVs.
		if (GetTriangleMaterialID(Wall, TriangleID, bValid) != 3 || !Wall.GetTriNormal(TriangleID).Equals(FVector(0, -1, 0), 1e-9))
		{
			continue;
		}
		FVector P[3];
		GetTrianglePositions(Wall, TriangleID, bValid, P[0], P[1], P[2]);
		FVector2D UV[3];
		GetTriangleUVs(Wall, 0, TriangleID, UV[0], UV[1], UV[2], bValid);
		ASSERT_TRUE(bValid);
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// A vertex made by the cut must have interpolated UVs that still fit the projection.
			// The door's upper corner at X = 100, Z = 210 should read (1, -2.1).
			EXPECT_NEAR(UV[Corner].X, P[Corner].X / 100, 1e-4);
			EXPECT_NEAR(UV[Corner].Y, -P[Corner].Z / 100, 1e-4);
		}
	}
}

// Checks that the two transforms are both applied before cutting and that the result is brought
// back into the target's own space.
TEST(GeometryScriptBoolean, TransformsPlaceBothMeshes)
{
	// The same cut with the wall turned and moved: the cutter, given relative to the world, lands in the same spot.
	FDynamicMesh3 Wall = MakeWall();
	// A yaw of 90 degrees sends local X to world Y and local Y to world -X. The wall therefore
	// covers X 980 to 1000 and Y 0 to 400 in the world.
	const FTransform WallTransform(FRotator(0, 90, 0), FVector(1000, 0, 0));
	const FDynamicMesh3 Cutter = MakeBox(FVector(-50, -45, 0), FVector(50, 45, 210));
	// Placed here, the cutter covers world X 940 to 1040 and Y 100 to 190. In the wall's space
	// that is X 100 to 190, the same door as elsewhere, so the same volume is expected.
	const FTransform CutterTransform(FVector(1000 - 10, 145, 0));
	ASSERT_TRUE(ApplyMeshBoolean(Wall, WallTransform, Cutter, CutterTransform, EGeometryScriptBooleanOperation::Subtract,
								 FGeometryScriptMeshBooleanOptions()));
	EXPECT_NEAR(Volume(Wall), 400.0 * 20 * 280 - 90.0 * 20 * 210, 1e-3);
	// In world space the maximum would be (1000, 400, 280), so this comparison fails if the result
	// were left there.
	const FBox Bounds = GetMeshBoundingBox(Wall);
	EXPECT_TRUE(Bounds.Max.Equals(FVector(400, 20, 280), 1e-6)) << "result stays in the wall's space";
}

// A boolean that returns false must not have touched its target. Unchanged triangle count and
// volume serve as the evidence, and the last part shows that an empty result becomes a success
// once it is allowed.
TEST(GeometryScriptBoolean, FailedBooleanLeavesTargetUnchanged)
{
	struct FCase
	{
		const char* Name;
		EGeometryScriptBooleanOperation Operation;
		// Selects the door cutter as the tool; otherwise a box larger than the wall is used. The
		// cutter then loses a triangle unless the row also asks for an inside-out tool.
		bool bOpenTool;
		FVector ToolOffset;
		// Defaulted so that rows which do not need it can leave it out. When set it takes
		// precedence over opening the tool, so that row tests a reversed but closed cutter.
		bool bInsideOut = false;
	};
	const FCase Cases[] = {
		{"open tool", EGeometryScriptBooleanOperation::Subtract, true, FVector(0, 0, 0)},
		{"empty intersection", EGeometryScriptBooleanOperation::Intersection, false, FVector(5000, 0, 0)},
		{"tool swallows target", EGeometryScriptBooleanOperation::Subtract, false, FVector(0, 0, 0)},
		{"inside-out tool", EGeometryScriptBooleanOperation::Subtract, true, FVector(0, 0, 0), true},
	};
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 Wall = MakeWall();
		FDynamicMesh3 Tool = Case.bOpenTool ? DoorCutter() : MakeBox(FVector(-10, -10, -10), FVector(410, 30, 300));
		if (Case.bInsideOut)
		{
			Tool = DoorCutter();
			Tool.ReverseOrientation();
		}
		else if (Case.bOpenTool)
		{
			Tool.RemoveTriangle(0);
		}
		const int32 Triangles = Wall.TriangleCount();
		const double Before = Volume(Wall);
		FGeometryScriptMeshBooleanOptions Options;
		// With the default options the open tool would have its hole closed and the subtraction
		// would succeed, as the hole-filling test relies on.
		Options.bFillHoles = false;
		EXPECT_FALSE(ApplyMeshBoolean(Wall, FTransform::Identity, Tool, FTransform(Case.ToolOffset), Case.Operation, Options)) << Case.Name;
		EXPECT_EQ(Wall.TriangleCount(), Triangles) << Case.Name;
		// Compared almost bit for bit, because an untouched mesh gives the same sum both times. A
		// looser tolerance could hide a small alteration.
		EXPECT_DOUBLE_EQ(Volume(Wall), Before) << Case.Name;
	}

	FDynamicMesh3 Wall = MakeWall();
	FGeometryScriptMeshBooleanOptions AllowEmpty;
	AllowEmpty.bAllowEmptyResult = true;
	EXPECT_TRUE(ApplyMeshBoolean(Wall, FTransform::Identity, MakeBox(FVector(-10, -10, -10), FVector(410, 30, 300)), FTransform::Identity,
								 EGeometryScriptBooleanOperation::Subtract, AllowEmpty));
	EXPECT_EQ(Wall.TriangleCount(), 0);
}

// Applies a list of tools in one call and the same tools one by one, then compares both with a
// hand-computed volume. Comparing the two results alone would miss an error that they share.
TEST(GeometryScriptBoolean, SeveralToolsGiveWhatOneAfterTheOtherGives)
{
	const FDynamicMesh3 Door = DoorCutter();
	const FDynamicMesh3 Window = MakeBox(FVector(250, -5, 90), FVector(370, 25, 210), 5);
	// Overlaps the door's upper half and reaches past its side.
	const FDynamicMesh3 Overlapping = MakeBox(FVector(150, -5, 100), FVector(230, 25, 250), 6);
	// Lies wholly inside the area of solid wall left of the door. If this reversed box were
	// applied by mistake, the volume would differ from the door and window alone.
	FDynamicMesh3 InsideOut = MakeBox(FVector(20, -5, 20), FVector(60, 25, 60));
	InsideOut.ReverseOrientation();
	// In this test Wall is a volume, not a mesh: 2,240,000. The door takes 378,000 of it and the
	// window 288,000, counting just the 20 units of wall depth.
	const double Wall = 400.0 * 20 * 280;
	const double DoorVolume = 90.0 * 20 * 210;
	const double WindowVolume = 120.0 * 20 * 120;
	struct FCase
	{
		const char* Name;
		// The tools refer to their meshes by pointer, so Door, Window, Overlapping and InsideOut
		// have to outlive the table.
		TArray<FMeshBooleanTool> Tools;
		EGeometryScriptBooleanOperation Operation;
		// Number of tools that took effect, not the number passed in. A rejected tool is skipped
		// and those after it are still applied, so three tools with one reversed give 2.
		int32 Applied;
		double Volume;
	};
	// The overlap is added back once since both tools remove it. The second box takes 80 x 20 x
	// 150 and shares 40 x 20 x 110 with the door, leaving 1,710,000. In the union row the boxes
	// are lifted by 300 and clear the wall's top at 280, so their whole volumes are added.
	const FCase Cases[] = {
		{"door and window apart", {{&Door, FTransform::Identity}, {&Window, FTransform::Identity}}, EGeometryScriptBooleanOperation::Subtract, 2, Wall - DoorVolume - WindowVolume},
		{"a tool overlapping the door", {{&Door, FTransform::Identity}, {&Overlapping, FTransform::Identity}}, EGeometryScriptBooleanOperation::Subtract, 2, Wall - DoorVolume - 80.0 * 20 * 150 + 40.0 * 20 * 110},
		{"an inside-out tool between two good ones", {{&Door, FTransform::Identity}, {&InsideOut, FTransform::Identity}, {&Window, FTransform::Identity}}, EGeometryScriptBooleanOperation::Subtract, 2, Wall - DoorVolume - WindowVolume},
		{"union with boxes apart", {{&Door, FTransform(FVector(0, 0, 300))}, {&Window, FTransform(FVector(0, 0, 300))}}, EGeometryScriptBooleanOperation::Union, 2, Wall + 90.0 * 40 * 211 + 120.0 * 30 * 120},
		// Intersections stay one after the other: with the door the window's part is gone, so the second fails.
		{"intersection", {{&Door, FTransform::Identity}, {&Window, FTransform::Identity}}, EGeometryScriptBooleanOperation::Intersection, 1, DoorVolume},
	};
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 Together = MakeWall();
		FDynamicMesh3 OneByOne = MakeWall();
		const FGeometryScriptMeshBooleanOptions Options;
		EXPECT_EQ(ApplyMeshBooleanWithTools(Together, FTransform::Identity, Case.Tools, Case.Operation, Options), Case.Applied) << Case.Name;
		for (const FMeshBooleanTool& Tool : Case.Tools)
		{
			// The result is ignored on purpose: the inside-out tool and the second intersection
			// are expected to fail, and a failed call leaves the mesh as it was.
			ApplyMeshBoolean(OneByOne, FTransform::Identity, *Tool.Mesh, Tool.Transform, Case.Operation, Options);
		}
		EXPECT_NEAR(Volume(Together), Case.Volume, 1e-2) << Case.Name;
		EXPECT_NEAR(Volume(Together), Volume(OneByOne), 1e-2) << Case.Name;
		EXPECT_TRUE(Together.IsClosed()) << Case.Name;
		EXPECT_TRUE(Together.CheckValidity()) << Case.Name;
		// Every face keeps the material of the mesh it came from.
		TMap<int32, double> Areas;
		TMap<int32, double> ExpectedAreas;
		bool bValid;
		for (int32 TriangleID : Together.TriangleIndicesItr())
		{
			Areas.FindOrAdd(GetTriangleMaterialID(Together, TriangleID, bValid)) += Together.GetTriArea(TriangleID);
		}
		for (int32 TriangleID : OneByOne.TriangleIndicesItr())
		{
			ExpectedAreas.FindOrAdd(GetTriangleMaterialID(OneByOne, TriangleID, bValid)) += OneByOne.GetTriArea(TriangleID);
		}
		// Areas per material are compared instead of triangle counts, because the two routes may
		// triangulate the same faces differently.
		ASSERT_EQ(Areas.Num(), ExpectedAreas.Num()) << Case.Name;
		for (const TPair<int32, double>& Area : ExpectedAreas)
		{
			// FindRef gives 0 for a material that is missing from the combined result, so a lost
			// material shows up as an area mismatch rather than a crash.
			EXPECT_NEAR(Areas.FindRef(Area.Key), Area.Value, 1e-2) << Case.Name << " material " << Area.Key;
		}
	}
}

// Counterpart of the failing open tool: with default options the missing cap is filled before the
// cut. The fill has to lie flat at Z = 210, or the removed volume would not match that of the
// whole cutter.
TEST(GeometryScriptBoolean, HoleFillingClosesAnOpenToolFirst)
{
	FDynamicMesh3 Wall = MakeWall();
	FDynamicMesh3 Tool = DoorCutter();
	// Without its top face the cutter is open.
	for (int32 TriangleID : Tool.TriangleIndicesItr())
	{
		// Just the top has a normal pointing up, so this takes out that face's triangles and
		// leaves a single rectangular hole.
		if (Tool.GetTriNormal(TriangleID).Z > 0.5)
		{
			Tool.RemoveTriangle(TriangleID);
		}
	}
	ASSERT_FALSE(Tool.IsClosed());
	ASSERT_TRUE(ApplyMeshBoolean(Wall, FTransform::Identity, Tool, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract,
								 FGeometryScriptMeshBooleanOptions()));
	EXPECT_NEAR(Volume(Wall), 400.0 * 20 * 280 - 90.0 * 20 * 210, 1e-3);
	EXPECT_TRUE(Wall.IsClosed());
}

// Both cubes hold 1000 and share the slab from X = 5 to 10, which is 500. The union is 1000 + 1000
// - 500 = 1500, while the intersection and the difference are 500 each. The cubes also share four
// side planes, so coplanar faces are covered here.
TEST(GeometryScriptBoolean, UnionAndIntersectionVolumes)
{
	struct FCase
	{
		EGeometryScriptBooleanOperation Operation;
		double Volume;
	};
	// Two 10 cm cubes overlapping by half along X.
	const FCase Cases[] = {{EGeometryScriptBooleanOperation::Union, 1500}, {EGeometryScriptBooleanOperation::Intersection, 500}, {EGeometryScriptBooleanOperation::Subtract, 500}};
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 A = MakeBox(FVector(0, 0, 0), FVector(10, 10, 10));
		ASSERT_TRUE(ApplyMeshBoolean(A, FTransform::Identity, MakeBox(FVector(5, 0, 0), FVector(15, 10, 10)), FTransform::Identity, Case.Operation,
									 FGeometryScriptMeshBooleanOptions()))
			<< (int32)Case.Operation;
		EXPECT_NEAR(Volume(A), Case.Volume, 1e-6) << (int32)Case.Operation;
		EXPECT_TRUE(A.IsClosed()) << (int32)Case.Operation;
	}
}

TEST(GeometryScriptUV, BoxProjectionAtOneRepeatPerMetreOnKnownFaces)
{
	FDynamicMesh3 Wall = MakeWall();
	const double Length = 400;
	// The projection's origin sits at X = -400, so U on the front face starts at 4 instead of 0.
	// This shows that the transform's location shifts the UVs as well as its scale dividing them.
	ASSERT_TRUE(SetMeshUVsFromBoxProjection(Wall, 0, FTransform(FQuat::Identity, FVector(-Length, 0, 0), FVector(100, 100, 100)), 2));
	struct FFace
	{
		const char* Name;
		FVector Normal;
		// Expected UV of a point on that face.
		FVector2D (*UV)(const FVector&);
	};
	// The lambdas capture nothing, which is what lets them convert to the plain function pointer
	// in FFace. The point (100, 0, 210) on the front expects (5, -2.1), while the back face with
	// the same X and Z expects a U of -5.
	const FFace Faces[] = {
		{"front (-Y)", FVector(0, -1, 0), [](const FVector& P)
		 { return FVector2D((P.X + 400) / 100, -P.Z / 100); }},
		{"back (+Y)", FVector(0, 1, 0), [](const FVector& P)
		 { return FVector2D(-(P.X + 400) / 100, -P.Z / 100); }},
		{"end (+X)", FVector(1, 0, 0), [](const FVector& P)
		 { return FVector2D(P.Y / 100, -P.Z / 100); }},
		{"top (+Z)", FVector(0, 0, 1), [](const FVector& P)
		 { return FVector2D((P.X + 400) / 100, -P.Y / 100); }},
	};
	for (const FFace& Face : Faces)
	{
		int32 Checked = 0;
		for (int32 TriangleID : Wall.TriangleIndicesItr())
		{
			bool bValid;
			if (!GetTriangleFaceNormal(Wall, TriangleID, bValid).Equals(Face.Normal, 1e-9))
			{
				continue;
			}
			FVector P[3];
			GetTrianglePositions(Wall, TriangleID, bValid, P[0], P[1], P[2]);
			FVector2D UV[3];
			bool bValidUVs;
			GetTriangleUVs(Wall, 0, TriangleID, UV[0], UV[1], UV[2], bValidUVs);
			ASSERT_TRUE(bValidUVs) << Face.Name;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const FVector2D Expected = Face.UV(P[Corner]);
				EXPECT_NEAR(UV[Corner].X, Expected.X, 1e-5) << Face.Name;
				EXPECT_NEAR(UV[Corner].Y, Expected.Y, 1e-5) << Face.Name;
			}
			++Checked;
		}
		// Without this count a face whose normal matched no triangle would pass with nothing
		// compared.
		EXPECT_GT(Checked, 0) << Face.Name;
	}
}

// The pitch of 180 degrees negates U and leaves V as it was. The corner at X = 100, Y = 50 should
// get (-1, 0.5), and since Z plays no part, the thin sides of the slab obey the same formula.
TEST(GeometryScriptUV, PlanarProjectionTurnedByPitch180MirrorsV)
{
	FDynamicMesh3 Slab = MakeBox(FVector(-100, -50, 0), FVector(100, 50, 2));
	ASSERT_TRUE(SetMeshUVsFromPlanarProjection(Slab, 0, FTransform(FRotator(180, 0, 0), FVector(0, 0, 0), FVector(100, 100, 100))));
	for (int32 TriangleID : Slab.TriangleIndicesItr())
	{
		FVector P[3];
		bool bValid;
		GetTrianglePositions(Slab, TriangleID, bValid, P[0], P[1], P[2]);
		FVector2D UV[3];
		GetTriangleUVs(Slab, 0, TriangleID, UV[0], UV[1], UV[2], bValid);
		ASSERT_TRUE(bValid);
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// Pitch 180 turns X to -X and keeps Y.
			EXPECT_NEAR(UV[Corner].X, -P[Corner].X / 100, 1e-5);
			EXPECT_NEAR(UV[Corner].Y, P[Corner].Y / 100, 1e-5);
		}
	}
}

// Each wall side gets its own material slot before the cut, so the area per slot shows which side
// lost how much. Slots 0 to 5 belong to the wall and 7 to the cutter.
TEST(GeometryScriptMaterials, IdsByNormalDirectionSurviveACut)
{
	FDynamicMesh3 Wall = MakeWall();
	AssignMaterialsByNormal(Wall);
	ASSERT_TRUE(ApplyMeshBoolean(Wall, FTransform::Identity, DoorCutter(), FTransform::Identity, EGeometryScriptBooleanOperation::Subtract,
								 FGeometryScriptMeshBooleanOptions()));
	// Corefinement can leave zero-area slivers along the cut; the repair that follows every cut removes them.
	ASSERT_TRUE(RepairMeshDegenerateGeometry(Wall, FGeometryScriptDegenerateTriangleOptions()));
	EXPECT_TRUE(Wall.IsClosed());
	double AreaBySlot[8] = {};
	for (int32 TriangleID : Wall.TriangleIndicesItr())
	{
		bool bValid;
		const int32 Slot = GetTriangleMaterialID(Wall, TriangleID, bValid);
		// An assertion rather than an expectation, because the slot is used as an array index on
		// the next line.
		ASSERT_TRUE(Slot >= 0 && Slot < 8);
		AreaBySlot[Slot] += Wall.GetTriArea(TriangleID);
		if (Slot < 6)
		{
			EXPECT_EQ(DominantSlot(Wall.GetTriNormal(TriangleID)), Slot) << "wall faces keep their slot; area " << Wall.GetTriArea(TriangleID);
		}
	}
	// 112,000 - 18,900 = 93,100 on the front, and the same on the back because the door goes right
	// through. The underside loses 90 x 20 and keeps 6200.
	EXPECT_NEAR(AreaBySlot[3], 400.0 * 280 - 90.0 * 210, 1e-3) << "front face minus the door";
	EXPECT_NEAR(AreaBySlot[2], 400.0 * 280 - 90.0 * 210, 1e-3);
	EXPECT_NEAR(AreaBySlot[4], 400.0 * 20, 1e-3) << "the top is whole";
	EXPECT_NEAR(AreaBySlot[5], 400.0 * 20 - 90.0 * 20, 1e-3) << "the door opens the underside";
	EXPECT_NEAR(AreaBySlot[7], (210.0 * 2 + 90.0) * 20, 1e-3);

	// Done after the areas are summed, since it overwrites the slot of a whole group. Slot 6 was
	// not used before, so reading it back from triangle 0 proves the write.
	EXPECT_TRUE(SetPolygroupMaterialID(Wall, Wall.GetTriangleGroup(0), 6));
	bool bValid;
	EXPECT_EQ(GetTriangleMaterialID(Wall, 0, bValid), 6);
	// An ID far beyond the mesh must be refused through both the return value and the flag.
	EXPECT_FALSE(SetTriangleMaterialID(Wall, 100000, 1, bValid));
	EXPECT_FALSE(bValid);
}

// Takes a cube of unconnected quads to a closed, gap-free mesh by welding, removing unused
// vertices and compacting, in that order. Compacting last is what brings the highest ID down to
// match the count.
TEST(GeometryScriptRepair, WeldAndCompactJoinADuplicatedVertexMesh)
{
	// A cube from six separate quads: 24 vertices, every edge open.
	FDynamicMesh3 Mesh;
	Mesh.EnableAttributes();
	const FVector Corners[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
	// The corners of each quad are ordered so that its normal points outwards. The positive volume
	// of 1000 expected after welding depends on this.
	const int32 Quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
	for (const auto& Quad : Quads)
	{
		int32 V[4];
		for (int32 Index = 0; Index < 4; ++Index)
		{
			// Welding must tolerate tiny offsets.
			V[Index] = Mesh.AppendVertex(Corners[Quad[Index]] + FVector(1e-7 * Index, 0, 0));
		}
		Mesh.AppendTriangle(V[0], V[1], V[2]);
		Mesh.AppendTriangle(V[0], V[2], V[3]);
	}
	// One vertex is added and removed at once, and another is left without triangles. Together
	// with 6 x 4 quad corners that makes 25 live vertices.
	Mesh.RemoveVertex(Mesh.AppendVertex(FVector(50, 50, 50)));
	Mesh.AppendVertex(FVector(99, 99, 99));
	ASSERT_EQ(Mesh.VertexCount(), 25);
	EXPECT_FALSE(Mesh.IsClosed());

	FGeometryScriptWeldEdgesOptions Weld;
	// The corner offsets reach 3e-7 at most, well within this tolerance and far below the cube's
	// edge length of 10, so just matching corners can merge.
	Weld.Tolerance = 1e-5f;
	ASSERT_TRUE(WeldMeshEdges(Mesh, Weld));
	// Eight is expected straight after welding, before unused vertices are removed, so the weld
	// must also have dropped the stray vertex at 99.
	EXPECT_EQ(Mesh.VertexCount(), 8);
	EXPECT_TRUE(Mesh.IsClosed());
	EXPECT_NEAR(Volume(Mesh), 1000, 1e-3);
	RemoveUnusedVertices(Mesh);
	CompactMesh(Mesh);
	EXPECT_TRUE(Mesh.IsCompact());
	// This is one past the highest ID in use, so 8 means the IDs run from 0 to 7 without a hole.
	EXPECT_EQ(Mesh.MaxVertexID(), 8);
	EXPECT_TRUE(Mesh.CheckValidity());
}

TEST(GeometryScriptRepair, UniquePairsLeaveAmbiguousEdgesOpen)
{
	// Three coincident copies of one triangle edge: no edge has a single partner.
	FDynamicMesh3 Mesh;
	for (int32 Copy = 0; Copy < 3; ++Copy)
	{
		const int32 A = Mesh.AppendVertex(FVector(0, 0, 0));
		const int32 B = Mesh.AppendVertex(FVector(10, 0, 0));
		// The third corners sit at Z = 1, 4 and 7, so the edge from A to B is the one the
		// triangles have in common.
		const int32 C = Mesh.AppendVertex(FVector(5, 5, Copy * 3.0 + 1));
		Mesh.AppendTriangle(A, B, C);
	}
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 1e-4f;
	Weld.bOnlyUniquePairs = true;
	WeldMeshEdges(Mesh, Weld);
	// Each copy of that edge has two equally good candidates, so nothing may be merged and the 3 x
	// 3 vertices remain.
	EXPECT_EQ(Mesh.VertexCount(), 9);
}

TEST(GeometryScriptRepair, DegenerateTrianglesAreRepairedOrDeleted)
{
	// A box whose top has an extra vertex a hair off an edge: the sliver beside it must go and the mesh stay closed.
	FDynamicMesh3 Mesh = MakeBox(FVector(0, 0, 0), FVector(10, 10, 10));
	FGeometryScriptDegenerateTriangleOptions Options;
	ASSERT_TRUE(ApplyMeshBoolean(Mesh, FTransform::Identity, MakeBox(FVector(3, 3, 5), FVector(7, 7, 20)), FTransform::Identity,
								 EGeometryScriptBooleanOperation::Subtract, FGeometryScriptMeshBooleanOptions()));
	// Taken after the pocket is cut, so the later comparison isolates what the repair does. The 4
	// x 4 pocket from Z = 5 to the top should leave 1000 - 80 = 920.
	const double CutVolume = Volume(Mesh);
	ASSERT_TRUE(RepairMeshDegenerateGeometry(Mesh, Options));
	EXPECT_TRUE(Mesh.IsClosed());
	EXPECT_NEAR(Volume(Mesh), CutVolume, 1e-6);
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		// The limit is read from the options that were passed in, so the check follows the default
		// if it changes.
		EXPECT_GE(Mesh.GetTriArea(TriangleID), Options.MinTriangleArea);
	}

	// Collapsing a 1e-5 edge welds its ends.
	FDynamicMesh3 Tiny;
	const int32 A = Tiny.AppendVertex(FVector(0, 0, 0));
	const int32 B = Tiny.AppendVertex(FVector(1e-5, 0, 0));
	const int32 C = Tiny.AppendVertex(FVector(0, 10, 0));
	const int32 D = Tiny.AppendVertex(FVector(10, 0, 0));
	// This triangle has an area of just 5e-5. Merging A and B removes it and leaves the second
	// triangle on three vertices.
	Tiny.AppendTriangle(A, B, C);
	Tiny.AppendTriangle(B, D, C);
	ASSERT_TRUE(RepairMeshDegenerateGeometry(Tiny, Options));
	EXPECT_EQ(Tiny.TriangleCount(), 1);
	EXPECT_EQ(Tiny.VertexCount(), 3);
}

TEST(GeometryScriptNormals, PerFaceSplitAndTangents)
{
	struct FCase
	{
		const char* Name;
		double Angle;
		int32 Elements;
	};
	// Cube faces meet at 90 degrees. That exceeds 60, so every corner splits into three normals
	// and 8 x 3 = 24 elements result; it is below 180, so the corners stay shared and 8 remain.
	const FCase Cases[] = {{"sharp cube corners split", 60, 24}, {"everything smooth", 180, 8}};
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 Cube = MakeBox(FVector(0, 0, 0), FVector(10, 10, 10));
		FGeometryScriptWeldEdgesOptions Weld;
		FGeometryScriptSplitNormalsOptions Split;
		Split.OpeningAngleDeg = (float)Case.Angle;
		ASSERT_TRUE(ComputeSplitNormals(Cube, Split, FGeometryScriptCalculateNormalsOptions()));
		EXPECT_EQ(Cube.Attributes()->PrimaryNormals()->ElementCount(), Case.Elements) << Case.Name;
	}

	FDynamicMesh3 Wall = MakeWall();
	SetMeshUVsFromBoxProjection(Wall, 0, FTransform(FQuat::Identity, FVector(0, 0, 0), FVector(100, 100, 100)));
	// The order matters here: per-face normals split the elements, and the recalculation after it
	// must keep that split. Tangents come last because they are derived from the UVs and normals.
	ASSERT_TRUE(SetPerFaceNormals(Wall));
	ASSERT_TRUE(RecomputeNormals(Wall, FGeometryScriptCalculateNormalsOptions()));
	ASSERT_TRUE(ComputeTangents(Wall, FGeometryScriptTangentsOptions()));
	ASSERT_TRUE(Wall.Attributes()->HasTangentSpace());
	for (int32 TriangleID : Wall.TriangleIndicesItr())
	{
		FVector N[3];
		ASSERT_TRUE(GetTriangleNormals(Wall, TriangleID, N[0], N[1], N[2]));
		FVector3f T[3];
		FVector3f B[3];
		Wall.Attributes()->PrimaryTangents()->GetTriElements(TriangleID, T[0], T[1], T[2]);
		Wall.Attributes()->PrimaryBitangents()->GetTriElements(TriangleID, B[0], B[1], B[2]);
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			EXPECT_TRUE(N[Corner].Equals(Wall.GetTriNormal(TriangleID), 1e-5)) << "per-face normals stay per face";
			EXPECT_NEAR(T[Corner].Size(), 1.0, 1e-4);
			// Tangent and bitangent must be perpendicular to the normal at each corner. The
			// bitangent's length and the handedness of the frame are not checked.
			EXPECT_NEAR(FVector3f::DotProduct(T[Corner], FVector3f(N[Corner])), 0.0, 1e-4);
			EXPECT_NEAR(FVector3f::DotProduct(B[Corner], FVector3f(N[Corner])), 0.0, 1e-4);
		}
	}
	FGeometryScriptTangentsOptions MissingLayer;
	MissingLayer.UVLayer = 3;
	// The wall has no UV layer 3, so the call must fail instead of falling back to another layer.
	EXPECT_FALSE(ComputeTangents(Wall, MissingLayer));
}

TEST(GeometryScriptQueries, TriangleQueriesReturnWhatWasBuilt)
{
	FDynamicMesh3 Mesh;
	Mesh.EnableAttributes();
	EnableMaterialIDs(Mesh);
	const int32 A = Mesh.AppendVertex(FVector(0, 0, 0));
	const int32 B = Mesh.AppendVertex(FVector(10, 0, 0));
	const int32 C = Mesh.AppendVertex(FVector(0, 10, 0));
	const int32 T = Mesh.AppendTriangle(A, B, C);
	FDynamicMeshUVOverlay* UVs = Mesh.Attributes()->PrimaryUV();
	// Each UV element is created together with its parent vertex. C++ does not fix the order in
	// which these three calls run, so element IDs may vary, but the corner each one belongs to
	// does not.
	UVs->SetTriangle(T, FIndex3i(UVs->AppendElement(FVector2f(0, 0), A), UVs->AppendElement(FVector2f(1, 0), B), UVs->AppendElement(FVector2f(0, 1), C)));
	SetPerFaceNormals(Mesh);
	bool bValid = false;
	SetTriangleMaterialID(Mesh, T, 4, bValid);
	EXPECT_TRUE(bValid);

	TArray<int32> Triangles;
	// Starts as true so that the later check for false proves the function wrote it.
	bool bGaps = true;
	GetAllTriangleIDs(Mesh, Triangles, bGaps);
	EXPECT_EQ(Triangles, TArray<int32>({T}));
	EXPECT_FALSE(bGaps);
	FVector P1, P2, P3;
	GetTrianglePositions(Mesh, T, bValid, P1, P2, P3);
	EXPECT_TRUE(bValid);
	// Exact equality is right here because positions are stored and returned without arithmetic,
	// unlike the normal below, which is computed.
	EXPECT_EQ(P2, FVector(10, 0, 0));
	FVector N1, N2, N3;
	EXPECT_TRUE(GetTriangleNormals(Mesh, T, N1, N2, N3));
	EXPECT_TRUE(N3.Equals(FVector(0, 0, 1), 1e-6));
	FVector2D UV1, UV2, UV3;
	GetTriangleUVs(Mesh, 0, T, UV1, UV2, UV3, bValid);
	EXPECT_TRUE(bValid);
	EXPECT_EQ(UV3, FVector2D(0, 1));
	EXPECT_EQ(GetTriangleMaterialID(Mesh, T, bValid), 4);

	struct FInvalid
	{
		int32 TriangleID;
		int32 UVSet;
	};
	// Covers an ID past the end, a negative ID and an existing triangle with a UV set that was not
	// created. The flag must come back false in each case.
	for (const FInvalid& Case : {FInvalid{7, 0}, FInvalid{-1, 0}, FInvalid{T, 2}})
	{
		GetTriangleUVs(Mesh, Case.UVSet, Case.TriangleID, UV1, UV2, UV3, bValid);
		EXPECT_FALSE(bValid) << Case.TriangleID << " " << Case.UVSet;
	}
	GetTrianglePositions(Mesh, 7, bValid, P1, P2, P3);
	EXPECT_FALSE(bValid);
	GetTriangleMaterialID(Mesh, 7, bValid);
	EXPECT_FALSE(bValid);
	Mesh.RemoveTriangle(T);
	GetAllTriangleIDs(Mesh, Triangles, bGaps);
	EXPECT_TRUE(Triangles.IsEmpty());
	// The list is empty but gaps are still reported, since the removed triangle leaves a hole in
	// the ID range. The array still held one ID from the earlier call, so the function also has to
	// clear it.
	EXPECT_TRUE(bGaps);
}

// Solid and floating flights, straight and curved, must rise exactly one step height per step from
// Z = 0. Exact volume is checked for the straight solid flight, where it follows from simple
// boxes.
TEST(GeometryScriptStairs, StepCountHeightAndClosedFlights)
{
	struct FCase
	{
		const char* Name;
		bool bCurved;
		bool bFloating;
		int32 Steps;
	};
	const FCase Cases[] = {
		{"straight solid", false, false, 5},
		{"straight floating", false, true, 6},
		{"curved solid", true, false, 8},
		{"spiral", true, true, 12},
		{"single step", false, true, 1},
	};
	const double Width = 100, Height = 18, Depth = 30;
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 Mesh;
		FGeometryScriptPrimitiveOptions Options;
		Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
		const bool bMade = Case.bCurved ? AppendCurvedStairs(Mesh, Options, FTransform::Identity, Width, Height, 150, 90, Case.Steps, Case.bFloating)
										: AppendLinearStairs(Mesh, Options, FTransform::Identity, Width, Height, Depth, Case.Steps, Case.bFloating);
		ASSERT_TRUE(bMade) << Case.Name;
		EXPECT_TRUE(Mesh.IsClosed()) << Case.Name;
		EXPECT_GT(Volume(Mesh), 0) << Case.Name;
		const FBox Bounds = GetMeshBoundingBox(Mesh);
		EXPECT_NEAR(Bounds.Max.Z, Case.Steps * Height, 1e-9) << Case.Name;
		EXPECT_NEAR(Bounds.Min.Z, 0, 1e-9) << Case.Name;
		// Treads: the distinct heights of upward faces above the floor.
		std::set<long long> Treads;
		for (int32 TriangleID : Mesh.TriangleIndicesItr())
		{
			if (Mesh.GetTriNormal(TriangleID).Z > 0.999)
			{
				// Centroid heights are rounded to a thousandth so that the triangles of one tread
				// count once. With 5 steps of 18 the set holds 18000, 36000, 54000, 72000 and
				// 90000.
				Treads.insert((long long)FMath::RoundToDouble(Mesh.GetTriCentroid(TriangleID).Z * 1000));
			}
		}
		EXPECT_EQ((int32)Treads.size(), Case.Steps) << Case.Name;
		if (!Case.bCurved)
		{
			EXPECT_NEAR(Bounds.Max.X, Case.Steps * Depth, 1e-9) << Case.Name;
			EXPECT_NEAR(Bounds.Max.Y - Bounds.Min.Y, Width, 1e-9) << Case.Name;
			// Step number k of a solid flight is a column k risers high, so the columns add up to
			// N(N + 1) / 2 boxes. Five steps give 15 boxes of 100 x 30 x 18, or 810,000.
			const double Solid = Width * Depth * Height * Case.Steps * (Case.Steps + 1) / 2.0;
			if (!Case.bFloating)
			{
				EXPECT_NEAR(Volume(Mesh), Solid, 1e-6) << Case.Name;
			}
		}
	}
	FDynamicMesh3 Mesh;
	// Zero steps and a zero turning angle describe no flight at all, so both calls must refuse.
	EXPECT_FALSE(AppendLinearStairs(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, 20, 30, 0, false));
	EXPECT_FALSE(AppendCurvedStairs(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, 20, 150, 0, 5, false));
}

TEST(GeometryScriptPlaneCut, FloatingStairUndersideBecomesOneSlopeAndStaysClosed)
{
	const double Height = 20, Depth = 30;
	const int32 Steps = 6;
	FDynamicMesh3 Mesh;
	ASSERT_TRUE(AppendLinearStairs(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, Height, Depth, Steps, true));
	SetAllTriangleMaterialIDs(Mesh, 2);
	// Runs along the pitch line, 20 up for every 30 forward. ZAxis is perpendicular to it (30 x 20
	// - 20 x 30 = 0) and points down and forward, away from the part that is kept.
	const FVector XAxis = FVector(Depth, 0, Height).GetSafeNormal();
	const FVector ZAxis = FVector(Height, 0, -Depth).GetSafeNormal();
	// The plane passes half a riser below the origin, so it rises as Z = -10 + X * 2 / 3.
	const FTransform CutFrame(FRotationMatrix::MakeFromXZ(XAxis, ZAxis).ToQuat(), FVector(0, 0, -Height / 2));
	ASSERT_TRUE(ApplyMeshPlaneCut(Mesh, CutFrame, FGeometryScriptMeshPlaneCutOptions()));
	EXPECT_TRUE(Mesh.IsClosed());
	EXPECT_TRUE(Mesh.CheckValidity());
	int32 SlopeTriangles = 0;
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		// The | operator is the dot product, so this is the signed distance from the plane.
		// Positive values lie on the side the cut removes.
		EXPECT_LE((Mesh.GetVertex(VertexID) - CutFrame.GetLocation()) | ZAxis, 1e-6) << "nothing is left below the slope";
	}
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		if (Mesh.GetTriNormal(TriangleID).Equals(ZAxis, 1e-6))
		{
			++SlopeTriangles;
			bool bValid;
			EXPECT_EQ(GetTriangleMaterialID(Mesh, TriangleID, bValid), 2) << "the fill takes the neighbouring material";
		}
	}
	// Guards the loop above, whose material check would otherwise pass if no face lay in the
	// cutting plane.
	EXPECT_GT(SlopeTriangles, 0);
}

TEST(GeometryScriptPlaneCut, BoxCutInHalfWithFillMaterial)
{
	FDynamicMesh3 Box = MakeBox(FVector(0, 0, 0), FVector(10, 10, 10));
	FGeometryScriptMeshPlaneCutOptions Options;
	Options.HoleFillMaterialID = 9;
	// The frame's Z points up, and the cut removes the side it points to. What stays is the lower
	// 10 x 10 x 4, closed by a lid that faces up and carries the fill material.
	ASSERT_TRUE(ApplyMeshPlaneCut(Box, FTransform(FVector(0, 0, 4)), Options));
	EXPECT_TRUE(Box.IsClosed());
	EXPECT_NEAR(Volume(Box), 400, 1e-6);
	double FillArea = 0;
	for (int32 TriangleID : Box.TriangleIndicesItr())
	{
		bool bValid;
		if (GetTriangleMaterialID(Box, TriangleID, bValid) == 9)
		{
			FillArea += Box.GetTriArea(TriangleID);
			EXPECT_TRUE(Box.GetTriNormal(TriangleID).Equals(FVector(0, 0, 1), 1e-9));
		}
	}
	EXPECT_NEAR(FillArea, 100, 1e-6);
}

// A looped sweep must join its last frame to the first with mitred corners, while an open one must
// be closed by end caps. A path with a single frame has no length and is refused.
TEST(GeometryScriptSweep, MouldingAroundAClosedRoomIsClosedAndHugsTheWalls)
{
	const TArray<FVector2D> Profile = {{0, 0}, {2, 0}, {2, 2}, {1.5, 4}, {1.2, 8}, {0.5, 10}, {0, 10}};
	// Counter-clockwise room 300 x 200; the profile's depth points into the room.
	const TArray<FTransform> Path = {FTransform(FVector(0, 0, 2)), FTransform(FVector(300, 0, 2)), FTransform(FVector(300, 200, 2)),
									 FTransform(FVector(0, 200, 2))};
	FDynamicMesh3 Mesh;
	FGeometryScriptPrimitiveOptions Options;
	ASSERT_TRUE(AppendSweepPolygon(Mesh, Options, FTransform::Identity, Profile, Path, true, true, 1, 1, 0, 2.0));
	EXPECT_TRUE(Mesh.IsClosed());
	EXPECT_GT(Volume(Mesh), 0);
	const FBox Bounds = GetMeshBoundingBox(Mesh);
	EXPECT_TRUE(Bounds.Min.Equals(FVector(0, 0, 2), 1e-6)) << "mitred corners stay in the room's corners";
	// The path lies at Z = 2 and the profile is 10 high, so the top is at 12. In plan the outer
	// edge coincides with the room's outline.
	EXPECT_TRUE(Bounds.Max.Equals(FVector(300, 200, 12), 1e-6));
	// Cross-section area times the centre-line length of the inner band, roughly.
	double ProfileArea = 0;
	for (int32 Index = 0; Index < Profile.Num(); ++Index)
	{
		// The ^ operator is the 2D cross product, so this is the shoelace formula, with the modulo
		// closing the outline. The profile comes to 14.6.
		ProfileArea += 0.5 * (Profile[Index] ^ Profile[(Index + 1) % Profile.Num()]);
	}
	// The outline is 1000 long, but the moulding lies inside it and is a little shorter at each
	// corner. The estimate is 14,600, and the tolerance allows for a length error of 40.
	EXPECT_NEAR(Volume(Mesh), ProfileArea * 2 * (300 + 200), ProfileArea * 2 * 20);

	FDynamicMesh3 Open;
	ASSERT_TRUE(AppendSweepPolygon(Open, Options, FTransform::Identity, Profile, {FTransform(FVector(0, 0, 0)), FTransform(FVector(0, 100, 0))}, false,
								   true));
	EXPECT_TRUE(Open.IsClosed());
	// A straight run has no corners, so here area times length is exact: 14.6 x 100 = 1460.
	EXPECT_NEAR(Volume(Open), ProfileArea * 100, 1e-6);
	EXPECT_FALSE(AppendSweepPolygon(Open, Options, FTransform::Identity, Profile, {FTransform(FVector(0, 0, 0))}, false, true));
}

// A negative scale on one axis turns a mesh inside out unless the winding is reversed as well. The
// positive volume shows that it was, and the last loop checks that the stored normals agree with
// the new faces.
TEST(GeometryScriptTransform, MirroringKeepsTheMeshFacingOutwards)
{
	FDynamicMesh3 Mesh = MakeBox(FVector(0, 0, 0), FVector(10, 20, 30));
	ASSERT_TRUE(TransformMesh(Mesh, FTransform(FQuat::Identity, FVector(5, 0, 0), FVector(-1, 2, 1))));
	// The box of 6000 is stretched by 2 along Y. Along X it is mirrored to -10..0 and then moved
	// by 5, giving the bounds -5 to 5.
	EXPECT_NEAR(Volume(Mesh), 12000, 1e-6);
	const FBox Bounds = GetMeshBoundingBox(Mesh);
	EXPECT_TRUE(Bounds.Min.Equals(FVector(-5, 0, 0), 1e-9));
	EXPECT_TRUE(Bounds.Max.Equals(FVector(5, 40, 30), 1e-9));
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		FVector N[3];
		ASSERT_TRUE(GetTriangleNormals(Mesh, TriangleID, N[0], N[1], N[2]));
		EXPECT_TRUE(N[0].Equals(Mesh.GetTriNormal(TriangleID), 1e-5));
	}
}

// Parameters that are not finite, are out of range or enclose no area must be rejected before
// anything is added. Each case begins with an empty mesh, so a triangle count of zero proves that
// nothing was left behind.
TEST(GeometryScriptPrimitives, HostileParametersAppendNothing)
{
	struct FCase
	{
		const char* Name;
		bool (*Append)(FDynamicMesh3&);
	};
	const FCase Cases[] = {
		{"stairs NaN width", [](FDynamicMesh3& M)
		 { return AppendLinearStairs(M, {}, FTransform::Identity, NAN, 20, 30, 5, false); }},
		{"stairs negative height", [](FDynamicMesh3& M)
		 { return AppendLinearStairs(M, {}, FTransform::Identity, 100, -20, 30, 5, false); }},
		{"a billion steps", [](FDynamicMesh3& M)
		 { return AppendLinearStairs(M, {}, FTransform::Identity, 100, 20, 30, 1000000000, false); }},
		{"curved infinite radius", [](FDynamicMesh3& M)
		 { return AppendCurvedStairs(M, {}, FTransform::Identity, 100, 20, INFINITY, 90, 5, false); }},
		{"curved over a full turn", [](FDynamicMesh3& M)
		 { return AppendCurvedStairs(M, {}, FTransform::Identity, 100, 20, 150, 400, 5, false); }},
		{"extrude NaN height", [](FDynamicMesh3& M)
		 {
			 return AppendSimpleExtrudePolygon(M, {}, FTransform::Identity, {{0, 0}, {1, 0}, {0, 1}}, NAN, 1);
		 }},
		{"extrude zero height", [](FDynamicMesh3& M)
		 {
			 return AppendSimpleExtrudePolygon(M, {}, FTransform::Identity, {{0, 0}, {1, 0}, {0, 1}}, 0, 1);
		 }},
		{"extrude collinear", [](FDynamicMesh3& M)
		 {
			 // Three points satisfy the minimum count, but they lie on one line and enclose
			 // nothing, so the area has to be checked too.
			 return AppendSimpleExtrudePolygon(M, {}, FTransform::Identity, {{0, 0}, {1, 0}, {2, 0}}, 10, 1);
		 }},
		{"box NaN size", [](FDynamicMesh3& M)
		 { return AppendBox(M, {}, FTransform::Identity, NAN, 10, 10); }},
		{"sweep NaN scale", [](FDynamicMesh3& M)
		 {
			 return AppendSweepPolygon(M, {}, FTransform::Identity, {{0, 0}, {1, 0}, {0, 1}},
									   {FTransform(FVector(0, 0, 0)), FTransform(FVector(10, 0, 0))}, false, true, NAN);
		 }},
	};
	for (const FCase& Case : Cases)
	{
		FDynamicMesh3 Mesh;
		EXPECT_FALSE(Case.Append(Mesh)) << Case.Name;
		EXPECT_EQ(Mesh.TriangleCount(), 0) << Case.Name;
	}
	FDynamicMesh3 Clamped;
	ASSERT_TRUE(AppendSimpleExtrudePolygon(Clamped, {}, FTransform::Identity, {{0, 0}, {1, 0}, {0, 1}}, 10, 1000000000));
	// Unlike the stairs, which refuse a billion steps, the extrusion limits its height steps to
	// 1000 and succeeds. At a height of 10 the levels are 0.01 apart, far enough for
	// DistinctHeights to tell them apart.
	EXPECT_EQ((int32)DistinctHeights(Clamped).size(), 1001) << "height steps are clamped";
}

// Cuts shapes that are not boxes: a faceted arch and a swept moulding. The arch's removed volume
// is checked within bounds, while the moulding is straight where it is cut and can be checked
// closely.
TEST(GeometryScriptBoolean, CurvedWallAndMouldingTakeTheirCuts)
{
	// An arched band: chord 400, curve height 100 (radius 250 around (200, -150)), 20 cm thick, in 24 segments.
	TArray<FVector2D> Band;
	const FVector2D Center(200, -150);
	const double Start = FMath::Atan2(150.0, -200.0);
	const double End = FMath::Atan2(150.0, 200.0);
	// The outer arc, radius 260, is walked from left to right and the inner arc, radius 240, back
	// again, so the 50 points form one outline that does not cross itself.
	for (int32 Index = 0; Index <= 24; ++Index)
	{
		const double Angle = FMath::Lerp(Start, End, Index / 24.0);
		Band.Add(Center + FVector2D(FMath::Cos(Angle), FMath::Sin(Angle)) * 260.0);
	}
	for (int32 Index = 24; Index >= 0; --Index)
	{
		const double Angle = FMath::Lerp(Start, End, Index / 24.0);
		Band.Add(Center + FVector2D(FMath::Cos(Angle), FMath::Sin(Angle)) * 240.0);
	}
	FDynamicMesh3 Arch;
	ASSERT_TRUE(AppendSimpleExtrudePolygon(Arch, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Band, 280, 3));
	ASSERT_TRUE(Arch.IsClosed());
	const double Before = Volume(Arch);
	const FDynamicMesh3 Door = MakeBox(FVector(155, 60, -1), FVector(245, 140, 210));
	ASSERT_TRUE(ApplyMeshBoolean(Arch, FTransform::Identity, Door, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract,
								 FGeometryScriptMeshBooleanOptions()));
	EXPECT_TRUE(Arch.IsClosed());
	// The removed part is close to 378,000 but not equal to it, since the band is slanted and
	// faceted across the door's width. Five percent either way allows for that.
	EXPECT_LT(Volume(Arch), Before - 90.0 * 20 * 210 * 0.95);
	EXPECT_GT(Volume(Arch), Before - 90.0 * 20 * 210 * 1.05);

	// The base moulding of a room, cut where the door crosses it.
	const TArray<FVector2D> Profile = {{0, 0}, {2, 0}, {2, 2}, {1.5, 4}, {1.2, 8}, {0.5, 10}, {0, 10}};
	const TArray<FTransform> Path = {FTransform(FVector(0, 0, 2)), FTransform(FVector(300, 0, 2)), FTransform(FVector(300, 200, 2)),
									 FTransform(FVector(0, 200, 2))};
	FDynamicMesh3 Moulding;
	ASSERT_TRUE(AppendSweepPolygon(Moulding, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Profile, Path, true, true, 1, 1, 0, 2.0));
	const double MouldingBefore = Volume(Moulding);
	// The box spans Y -20 to 20 and so contains the moulding's full depth on this side, without
	// reaching the opposite side at Y = 200.
	ASSERT_TRUE(ApplyMeshBoolean(Moulding, FTransform::Identity, MakeBox(FVector(100, -20, -1), FVector(190, 20, 210)), FTransform::Identity,
								 EGeometryScriptBooleanOperation::Subtract, FGeometryScriptMeshBooleanOptions()));
	ASSERT_TRUE(RepairMeshDegenerateGeometry(Moulding, FGeometryScriptDegenerateTriangleOptions()));
	EXPECT_TRUE(Moulding.IsClosed());
	double ProfileArea = 0;
	for (int32 Index = 0; Index < Profile.Num(); ++Index)
	{
		ProfileArea += 0.5 * (Profile[Index] ^ Profile[(Index + 1) % Profile.Num()]);
	}
	// A straight stretch of 90 is removed, which is 14.6 x 90 = 1314.
	EXPECT_NEAR(Volume(Moulding), MouldingBefore - ProfileArea * 90, 1e-3);
}

// Runs the operations in sequence on one wall, because a step can pass alone and still fail on
// what an earlier one left behind. UVs are written after the topology is final, and tangents come
// last because they need both UVs and normals.
TEST(GeometryScriptBoolean, WallWithTwoOpeningsSurvivesTheWholeRebuildChain)
{
	FDynamicMesh3 Wall = MakeWall();
	const FGeometryScriptMeshBooleanOptions Boolean;
	ASSERT_TRUE(ApplyMeshBoolean(Wall, FTransform::Identity, DoorCutter(), FTransform::Identity, EGeometryScriptBooleanOperation::Subtract, Boolean));
	// A window whose top lines up with the door's: the two cuts share a plane.
	ASSERT_TRUE(ApplyMeshBoolean(Wall, FTransform::Identity, MakeBox(FVector(250, -5, 90), FVector(370, 25, 210)), FTransform::Identity,
								 EGeometryScriptBooleanOperation::Subtract, Boolean));
	ASSERT_TRUE(RepairMeshDegenerateGeometry(Wall, FGeometryScriptDegenerateTriangleOptions()));
	RemoveUnusedVertices(Wall);
	CompactMesh(Wall);
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 0.0001f;
	WeldMeshEdges(Wall, Weld);
	ASSERT_TRUE(RecomputeNormals(Wall, FGeometryScriptCalculateNormalsOptions()));
	EnablePolygroups(Wall);
	ASSERT_TRUE(SetMeshUVsFromBoxProjection(Wall, 0, FTransform(FQuat::Identity, FVector(-400, 0, 0), FVector(100, 100, 100)), 2));
	ASSERT_TRUE(SetPerFaceNormals(Wall));
	ASSERT_TRUE(ComputeTangents(Wall, FGeometryScriptTangentsOptions()));

	EXPECT_TRUE(Wall.IsClosed());
	// The wall was compacted before welding, so this also requires that the weld and later steps
	// leave no holes in the IDs.
	EXPECT_TRUE(Wall.IsCompact());
	EXPECT_TRUE(Wall.CheckValidity());
	// Door and window do not overlap, so their volumes are simply subtracted: 2,240,000 - 378,000
	// - 288,000 = 1,574,000.
	EXPECT_NEAR(Volume(Wall), 400.0 * 20 * 280 - 90.0 * 20 * 210 - 120.0 * 20 * 120, 1e-3);
	for (int32 TriangleID : Wall.TriangleIndicesItr())
	{
		EXPECT_GE(Wall.GetTriArea(TriangleID), 0.001);
		FVector2D UV[3];
		bool bValidUVs;
		GetTriangleUVs(Wall, 0, TriangleID, UV[0], UV[1], UV[2], bValidUVs);
		EXPECT_TRUE(bValidUVs);
	}
}
