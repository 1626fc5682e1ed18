/*
 * Drives the mesh script libraries through the rebuild of a wall: generate it, cut a door, repair,
 * assign material slots, project UVs, then query the result. MakeWall, RepairDynamicMesh and
 * SlotForNormal hold steps of that sequence, while CountChanges and VolumeOf observe it. The
 * remaining tests take single stages and look at their edges: refused booleans, null targets, gaps
 * in triangle ids, stairs, stale ray trees, partial UV selections and reflected signatures.
 * Library calls edit their target in place and report trouble through a debug object or out
 * parameters, which the tests often preset to the wrong answer so that an untouched value fails.
 */
#include "CoreMinimal.h"
#include "GeometryScript/ListUtilityFunctions.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPolygroupFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScript/MeshSpatialFunctions.h"
#include "GeometryScript/MeshTransformFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "UDynamicMesh.h"

#include <gtest/gtest.h>

using UE::Geometry::FDynamicMesh3;

namespace
{
using Primitives = UGeometryScriptLibrary_MeshPrimitiveFunctions;
using Booleans = UGeometryScriptLibrary_MeshBooleanFunctions;
using Queries = UGeometryScriptLibrary_MeshQueryFunctions;
using Materials = UGeometryScriptLibrary_MeshMaterialFunctions;
using Repair = UGeometryScriptLibrary_MeshRepairFunctions;

// Counts change events of the mesh from here on. The handler keeps a reference to the caller's
// counter, which therefore must outlive later edits of the mesh; the return value is a copy of the
// count at the moment of the call, not a live one.
int32 CountChanges(UDynamicMesh* Mesh, int32& Counter)
{
	Mesh->OnMeshChanged().AddLambda([&Counter](UDynamicMesh*, FDynamicMeshChangeInfo) { ++Counter; });
	return Counter;
}

// Volume comes back as a float. Near the wall's 2,240,000 neighbouring floats are 0.25 apart, so a
// comparison with a computed value needs a tolerance well above that.
float VolumeOf(UDynamicMesh* Mesh)
{
	float Area = 0;
	float Volume = 0;
	Queries::GetMeshVolumeArea(Mesh, Area, Volume);
	return Volume;
}

// The wall of the rebuild: 400 x 20 x 280 cm, one height step per whole 100 cm plus one, UVs scaled to fill.
UDynamicMesh* MakeWall()
{
	UDynamicMesh* Wall = NewObject<UDynamicMesh>();
	Materials::EnableMaterialIDs(Wall);
	FGeometryScriptPrimitiveOptions Options;
	Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
	Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
	const TArray<FVector2D> Footprint = {FVector2D(0, 0), FVector2D(400, 0), FVector2D(400, 20), FVector2D(0, 20)};
	Primitives::AppendSimpleExtrudePolygon(Wall, Options, FTransform::Identity, Footprint, 280, 3, true, EGeometryScriptPrimitiveOriginMode::Base);
	return Wall;
}

// The six face slots of a wall by the dominant axis of the triangle normal (Y first, then X, then Z).
int32 SlotForNormal(const FVector& N)
{
	// 0.7 lies just under cos 45 degrees (0.7071), so a unit normal halfway between X and Y passes
	// both tests and the order decides: (0.707, 0.707, 0) gives slot 1, not 2. What passes neither
	// goes by the sign of Z, and a zero normal from a degenerate triangle ends in slot 5.
	if (FMath::Abs(N.Y) > 0.7)
	{
		return N.Y > 0 ? 1 : 0;
	}
	if (FMath::Abs(N.X) > 0.7)
	{
		return N.X > 0 ? 2 : 3;
	}
	return N.Z > 0 ? 4 : 5;
}

// The order matters. Dropping degenerate triangles can leave vertices unused, removing those
// leaves gaps in the ids, and compacting closes the gaps, on which the caller's gap check relies.
// Welding joins edges afterwards, and the normals come after it because they depend on the final
// triangles.
void RepairDynamicMesh(UDynamicMesh* Mesh)
{
	FGeometryScriptDegenerateTriangleOptions Degenerate;
	Repair::RepairMeshDegenerateGeometry(Mesh, Degenerate);
	Repair::RemoveUnusedVertices(Mesh);
	Repair::CompactMesh(Mesh);
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 0.0001f;
	// With unique pairs only, an edge with more than one possible partner stays open rather than
	// being joined to an arbitrary one.
	Weld.bOnlyUniquePairs = true;
	Repair::WeldMeshEdges(Mesh, Weld);
	UGeometryScriptLibrary_MeshNormalsFunctions::RecomputeNormals(Mesh, FGeometryScriptCalculateNormalsOptions());
	UGeometryScriptLibrary_MeshPolygroupFunctions::EnablePolygroups(Mesh);
}
} // namespace

TEST(GeometryScriptLibrary, WallRebuildWithADoorThroughTheLibraries)
{
	UDynamicMesh* Wall = MakeWall();
	ASSERT_GT(Wall->GetTriangleCount(), 0);
	EXPECT_NEAR(VolumeOf(Wall), 400.0f * 20.0f * 280.0f, 1.0f);
	const FBox Bounds = Queries::GetMeshBoundingBox(Wall);
	EXPECT_TRUE(Bounds.Min.Equals(FVector(0, 0, 0), 1e-6));
	EXPECT_TRUE(Bounds.Max.Equals(FVector(400, 20, 280), 1e-6));
	EXPECT_TRUE(Queries::GetIsClosedMesh(Wall));

	// A door cutter, 90 x 25 x 210 cm, base on the floor, placed at the wall's middle and deeper than the wall.
	UDynamicMesh* Cutter = NewObject<UDynamicMesh>();
	Primitives::AppendBox(Cutter, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 90, 25, 210, 0, 0, 0, EGeometryScriptPrimitiveOriginMode::Base);
	int32 Changes = 0;
	CountChanges(Wall, Changes);
	FGeometryScriptMeshBooleanOptions Cut;
	Cut.bFillHoles = true;
	Cut.bSimplifyOutput = true;
	Cut.SimplifyPlanarTolerance = 0.01f;
	// Placed at (200, 10, 0) the cutter spans X 155 to 245 and Y -2.5 to 22.5, so it sticks out
	// 2.5 cm on both sides of the wall and no cutter face coincides with them. Its base does lie
	// in the wall's floor plane, which leaves the door open at the bottom.
	Booleans::ApplyMeshBoolean(Wall, FTransform::Identity, Cutter, FTransform(FVector(200, 10, 0)), EGeometryScriptBooleanOperation::Subtract, Cut);
	// Cutting, hole filling and simplification together count as one edit for listeners.
	EXPECT_EQ(Changes, 1);
	// The cutter is 25 deep but the wall just 20, so taking out 90 x 20 x 210 = 378,000 leaves
	// 1,862,000.
	EXPECT_NEAR(VolumeOf(Wall), 400.0f * 20.0f * 280.0f - 90.0f * 20.0f * 210.0f, 5.0f);
	EXPECT_TRUE(Queries::GetIsClosedMesh(Wall));

	RepairDynamicMesh(Wall);
	EXPECT_TRUE(Queries::GetIsClosedMesh(Wall));
	EXPECT_TRUE(Queries::GetHasPolygroups(Wall));

	// Material slots by normal direction, as the wall sorts its faces.
	FGeometryScriptIndexList TriangleIDs;
	bool bHasGaps = true;
	Queries::GetAllTriangleIDs(Wall, TriangleIDs, bHasGaps);
	EXPECT_FALSE(bHasGaps);
	TArray<int32> IDs;
	UGeometryScriptLibrary_ListUtilityFunctions::ConvertIndexListToArray(TriangleIDs, IDs);
	ASSERT_EQ(IDs.Num(), Wall->GetTriangleCount());
	for (int32 TriangleID : IDs)
	{
		bool bValid = false;
		FVector A, B, C;
		Queries::GetTrianglePositions(Wall, TriangleID, bValid, A, B, C);
		ASSERT_TRUE(bValid);
		// The slot comes from the winding, through the cross product of two edges, not from stored
		// normals. The last argument defers the change event, so listeners are not called for each
		// triangle.
		Materials::SetTriangleMaterialID(Wall, TriangleID, SlotForNormal(((B - A) ^ (C - A)).GetSafeNormal()), bValid, true);
		ASSERT_TRUE(bValid);
	}
	bool bHasMaterialIDs = false;
	// Slot 5 is the highest, and the downward faces at the floor and above the door take it.
	EXPECT_EQ(Materials::GetMaxMaterialID(Wall, bHasMaterialIDs), 5);
	EXPECT_TRUE(bHasMaterialIDs);

	// One texture repeat per metre: the front face (-Y) at X = 100 .. 200 spans one unit of U.
	FTransform UVBox = FTransform::Identity;
	UVBox.SetScale3D(FVector(100, 100, 100));
	UGeometryScriptLibrary_MeshUVFunctions::SetMeshUVsFromBoxProjection(Wall, 0, UVBox, FGeometryScriptMeshSelection(), 2);
	// Tangents are built from normals and UVs, so they come after both.
	UGeometryScriptLibrary_MeshNormalsFunctions::SetPerFaceNormals(Wall);
	UGeometryScriptLibrary_MeshNormalsFunctions::ComputeTangents(Wall, FGeometryScriptTangentsOptions());
	for (int32 TriangleID : IDs)
	{
		bool bValid = false;
		FVector A, B, C;
		Queries::GetTrianglePositions(Wall, TriangleID, bValid, A, B, C);
		FVector2D UVA, UVB, UVC;
		bool bValidUVs = false;
		Queries::GetTriangleUVs(Wall, 0, TriangleID, UVA, UVB, UVC, bValidUVs);
		ASSERT_TRUE(bValidUVs);
		FVector NA, NB, NC;
		bool bValidNormals = false;
		Queries::GetTriangleNormals(Wall, TriangleID, NA, NB, NC, bValidNormals);
		ASSERT_TRUE(bValidNormals);
		EXPECT_TRUE(NA.Equals(((B - A) ^ (C - A)).GetSafeNormal(), 1e-4));
		if (bValid && SlotForNormal(NA) == 0)
		{
			// On a face seen along +Y the U difference of two corners is their X difference in metres.
			EXPECT_NEAR(FMath::Abs(UVB.X - UVA.X), FMath::Abs(B.X - A.X) / 100.0, 1e-4);
			// The differences are compared without sign, so the scale is pinned but neither the
			// offset nor the direction of the projection.
			EXPECT_NEAR(FMath::Abs(UVC.Y - UVA.Y), FMath::Abs(C.Z - A.Z) / 100.0, 1e-4);
		}
	}
	EXPECT_TRUE(Wall->GetMeshRef().Attributes()->HasTangentSpace());
}

TEST(GeometryScriptLibrary, AFailedBooleanLeavesTheMeshAndReportsWithoutAChangeEvent)
{
	UDynamicMesh* Wall = MakeWall();
	const int32 Triangles = Wall->GetTriangleCount();
	const float Volume = VolumeOf(Wall);
	int32 Changes = 0;
	CountChanges(Wall, Changes);
	UGeometryScriptDebug* Debug = NewObject<UGeometryScriptDebug>();

	struct FCase
	{
		const TCHAR* Name;
		bool bFillHoles;
		bool bAllowEmptyResult;
		FVector CutterSize;
		FVector CutterAt;
		bool bOpenCutter;
	};
	const FCase Cases[] = {
		// The cutter swallows the whole wall: an empty result is refused.
		{TEXT("empty result"), true, false, FVector(1000, 1000, 1000), FVector(200, 10, -100), false},
		// An open cutter without hole filling is not a solid.
		{TEXT("open tool"), false, false, FVector(90, 25, 210), FVector(200, 10, 0), true},
	};
	for (const FCase& Case : Cases)
	{
		UDynamicMesh* Cutter = NewObject<UDynamicMesh>();
		Primitives::AppendBox(Cutter, FGeometryScriptPrimitiveOptions(), FTransform::Identity, Case.CutterSize.X, Case.CutterSize.Y, Case.CutterSize.Z);
		if (Case.bOpenCutter)
		{
			// Taking one triangle out opens the cutter's surface, so it no longer encloses a
			// volume.
			Cutter->EditMesh([](FDynamicMesh3& Mesh) { Mesh.RemoveTriangle(0); });
		}
		FGeometryScriptMeshBooleanOptions Options;
		Options.bFillHoles = Case.bFillHoles;
		Options.bAllowEmptyResult = Case.bAllowEmptyResult;
		// Cleared per case, so the single message expected below belongs to this boolean.
		Debug->Reset();
		UDynamicMesh* Result = Booleans::ApplyMeshBoolean(Wall, FTransform::Identity, Cutter, FTransform(Case.CutterAt), EGeometryScriptBooleanOperation::Subtract,
														  Options, Debug);
		EXPECT_EQ(Result, Wall) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Wall->GetTriangleCount(), Triangles) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_FLOAT_EQ(VolumeOf(Wall), Volume) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Changes, 0) << TCHAR_TO_UTF8(Case.Name);
		ASSERT_EQ(Debug->Messages.Num(), 1) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Debug->Messages[0].ErrorType, EGeometryScriptErrorType::OperationFailed) << TCHAR_TO_UTF8(Case.Name);
	}

	// A missing tool or target is an input error, never a crash.
	Debug->Reset();
	EXPECT_EQ(Booleans::ApplyMeshBoolean(Wall, FTransform::Identity, nullptr, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract,
										 FGeometryScriptMeshBooleanOptions(), Debug),
			  Wall);
	EXPECT_EQ(Booleans::ApplyMeshBoolean(nullptr, FTransform::Identity, Wall, FTransform::Identity, EGeometryScriptBooleanOperation::Subtract,
										 FGeometryScriptMeshBooleanOptions(), Debug),
			  nullptr);
	ASSERT_EQ(Debug->Messages.Num(), 2);
	EXPECT_EQ(Debug->Messages[0].ErrorType, EGeometryScriptErrorType::InvalidInputs);
	EXPECT_EQ(Wall->GetTriangleCount(), Triangles);
}

TEST(GeometryScriptLibrary, NullTargetsAreReportedAndQueriesAnswerEmpty)
{
	UGeometryScriptDebug* Debug = NewObject<UGeometryScriptDebug>();
	EXPECT_EQ(Primitives::AppendBox(nullptr, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, 100, 100, 0, 0, 0,
									EGeometryScriptPrimitiveOriginMode::Base, Debug),
			  nullptr);
	EXPECT_EQ(Repair::CompactMesh(nullptr, Debug), nullptr);
	EXPECT_EQ(UGeometryScriptLibrary_MeshNormalsFunctions::ComputeTangents(nullptr, FGeometryScriptTangentsOptions(), Debug), nullptr);
	// One message for each of the three calls above; the queries below are called without a debug
	// object and answer through their return and out values.
	EXPECT_EQ(Debug->Messages.Num(), 3);

	// Set to true so that the false expected below must come from the query.
	bool bValid = true;
	EXPECT_EQ(Materials::GetTriangleMaterialID(nullptr, 0, bValid), 0);
	EXPECT_FALSE(bValid);
	FVector A, B, C;
	bValid = true;
	Queries::GetTrianglePositions(nullptr, 0, bValid, A, B, C);
	EXPECT_FALSE(bValid);
	EXPECT_FALSE(Queries::GetMeshBoundingBox(nullptr).IsValid);
	EXPECT_EQ(Queries::GetNumTriangleIDs(nullptr), 0);
	FGeometryScriptIndexList List;
	bool bGaps = true;
	Queries::GetAllTriangleIDs(nullptr, List, bGaps);
	EXPECT_EQ(List.Num(), 0);
	EXPECT_FALSE(bGaps);
}

TEST(GeometryScriptLibrary, TriangleQueriesReportValidityAndGaps)
{
	UDynamicMesh* Mesh = NewObject<UDynamicMesh>();
	FGeometryScriptPrimitiveOptions Options;
	Options.MaterialID = 3;
	Primitives::AppendBox(Mesh, Options, FTransform(FVector(0, 0, 0)), 100, 100, 100);
	ASSERT_EQ(Mesh->GetTriangleCount(), 12);
	// Removing triangle 4 leaves ids 0 to 3 and 5 to 11 as they were, 11 triangles in a range of
	// 12.
	Mesh->EditMesh([](FDynamicMesh3& EditMesh) { EditMesh.RemoveTriangle(4, false); });

	FGeometryScriptIndexList IDs;
	bool bHasGaps = false;
	Queries::GetAllTriangleIDs(Mesh, IDs, bHasGaps);
	EXPECT_TRUE(bHasGaps);
	EXPECT_EQ(IDs.Num(), 11);
	EXPECT_EQ(IDs.IndexType, EGeometryScriptIndexType::Triangle);
	// This is the upper bound of the id range, not the number of triangles, so a loop up to it
	// must check each id.
	EXPECT_EQ(Queries::GetNumTriangleIDs(Mesh), 12);
	EXPECT_FALSE(Queries::IsValidTriangleID(Mesh, 4));

	struct FCase
	{
		int32 TriangleID;
		bool bValid;
	};
	// The cases are both ends of the range, the gap, one past the end and a negative id.
	for (const FCase& Case : {FCase{0, true}, FCase{4, false}, FCase{11, true}, FCase{12, false}, FCase{-1, false}})
	{
		// Each flag starts as the opposite of what is expected, so a call that leaves it alone
		// fails.
		bool bValid = !Case.bValid;
		const int32 MaterialID = Materials::GetTriangleMaterialID(Mesh, Case.TriangleID, bValid);
		EXPECT_EQ(bValid, Case.bValid) << Case.TriangleID;
		EXPECT_EQ(MaterialID, Case.bValid ? 3 : 0) << Case.TriangleID;
		FVector2D UV1, UV2, UV3;
		bool bValidUVs = !Case.bValid;
		Queries::GetTriangleUVs(Mesh, 0, Case.TriangleID, UV1, UV2, UV3, bValidUVs);
		EXPECT_EQ(bValidUVs, Case.bValid) << Case.TriangleID;
		FVector N1, N2, N3;
		bool bValidNormals = !Case.bValid;
		Queries::GetTriangleNormals(Mesh, Case.TriangleID, N1, N2, N3, bValidNormals);
		EXPECT_EQ(bValidNormals, Case.bValid) << Case.TriangleID;
		bool bValidIndices = !Case.bValid;
		const FIntVector Indices = Queries::GetTriangleIndices(Mesh, Case.TriangleID, bValidIndices);
		EXPECT_EQ(bValidIndices, Case.bValid) << Case.TriangleID;
		if (Case.bValid)
		{
			FVector A, B, C;
			bool bValidPositions = false;
			Queries::GetTrianglePositions(Mesh, Case.TriangleID, bValidPositions, A, B, C);
			EXPECT_TRUE(A.Equals(Mesh->GetMeshRef().GetVertex(Indices.X)));
			EXPECT_TRUE(N1.Equals(((B - A) ^ (C - A)).GetSafeNormal(), 1e-4));
		}
	}
	// UV sets that do not exist answer no UVs.
	FVector2D UV1, UV2, UV3;
	// Triangle 0 is valid here, so the false must come from the missing UV set.
	bool bValidUVs = true;
	Queries::GetTriangleUVs(Mesh, 5, 0, UV1, UV2, UV3, bValidUVs);
	EXPECT_FALSE(bValidUVs);
}

TEST(GeometryScriptLibrary, StairsHaveTheirStepsAndTheFloatingUndersideIsCutToASlope)
{
	struct FCase
	{
		bool bCurved;
		bool bFloating;
		int32 NumSteps;
		float StepHeight;
	};
	const FCase Cases[] = {{false, false, 8, 20}, {false, true, 12, 17.5f}, {true, false, 10, 18}, {true, true, 5, 25}};
	for (const FCase& Case : Cases)
	{
		UDynamicMesh* Stairs = NewObject<UDynamicMesh>();
		if (Case.bCurved)
		{
			Primitives::AppendCurvedStairs(Stairs, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, Case.StepHeight, 150, 90, Case.NumSteps, Case.bFloating);
		}
		else
		{
			Primitives::AppendLinearStairs(Stairs, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, Case.StepHeight, 30, Case.NumSteps, Case.bFloating);
		}
		ASSERT_GT(Stairs->GetTriangleCount(), 0);
		EXPECT_TRUE(Queries::GetIsClosedMesh(Stairs));
		const FBox Bounds = Queries::GetMeshBoundingBox(Stairs);
		// The top tread sits at steps times height, for instance 12 x 17.5 = 210 for the straight
		// floating flight.
		EXPECT_NEAR(Bounds.Max.Z, Case.NumSteps * Case.StepHeight, 1e-3);
		// Every step adds one tread: count the upward faces at distinct heights.
		TSet<int32> TreadHeights;
		for (int32 TriangleID : Stairs->GetMeshRef().TriangleIndicesItr())
		{
			bool bValid = false;
			const FVector Normal = Queries::GetTriangleFaceNormal(Stairs, TriangleID, bValid);
			if (Normal.Z > 0.99)
			{
				FVector A, B, C;
				Queries::GetTrianglePositions(Stairs, TriangleID, bValid, A, B, C);
				// A tread has several triangles at one height; rounding to hundredths of a
				// centimetre gives them one key, such as 1750 for 17.5, despite small float
				// differences.
				TreadHeights.Add(FMath::RoundToInt32(A.Z * 100));
			}
		}
		EXPECT_EQ(TreadHeights.Num(), Case.NumSteps) << Case.bCurved << Case.bFloating;

		// One plane can follow the underside of a straight flight but not of a turning one.
		if (Case.bFloating && !Case.bCurved)
		{
			// One step goes 30 along X and StepHeight up, which is the slope. The normal is
			// perpendicular to it (30 x 17.5 - 17.5 x 30 = 0) and points down, and it becomes the
			// frame's Z axis; the cut takes away the side it points to. The plane passes half a
			// step, 8.75, below the origin.
			const FVector Slope = FVector(30, 0, Case.StepHeight).GetSafeNormal();
			const FVector Normal = FVector(Case.StepHeight, 0, -30).GetSafeNormal();
			const FTransform CutFrame(FRotationMatrix::MakeFromXZ(Slope, Normal).Rotator(), FVector(0, 0, -Case.StepHeight / 2));
			UGeometryScriptLibrary_MeshBooleanFunctions::ApplyMeshPlaneCut(Stairs, CutFrame, FGeometryScriptMeshPlaneCutOptions());
			EXPECT_TRUE(Queries::GetIsClosedMesh(Stairs));
			// No vertex is left below the sloped plane.
			for (int32 VertexID : Stairs->GetMeshRef().VertexIndicesItr())
			{
				const FVector P = Stairs->GetMeshRef().GetVertex(VertexID);
				EXPECT_LE((P - CutFrame.GetLocation()) | Normal, 1e-3);
			}
		}
	}
}

TEST(GeometryScriptLibrary, RayHitsTheNearestTriangleAndAStaleTreeFindsNothing)
{
	UDynamicMesh* Wall = MakeWall();
	Materials::SetAllTriangleMaterialIDs(Wall, 2);
	FGeometryScriptDynamicMeshBVH BVH;
	UGeometryScriptLibrary_MeshSpatial::BuildBVHForMesh(Wall, BVH);
	EXPECT_TRUE(UGeometryScriptLibrary_MeshSpatial::IsBVHValidForMesh(Wall, BVH));

	FGeometryScriptRayHitResult Hit;
	EGeometryScriptSearchOutcomePins Outcome = EGeometryScriptSearchOutcomePins::NotFound;
	// An unnormalised direction: the ray parameter is still a distance.
	UGeometryScriptLibrary_MeshSpatial::FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(150, -100, 120), FVector(0, 5, 0), FGeometryScriptSpatialQueryOptions(),
																		   Hit, Outcome);
	ASSERT_EQ(Outcome, EGeometryScriptSearchOutcomePins::Found);
	EXPECT_TRUE(Hit.bHit);
	// The wall's front face lies at Y = 0, so from Y = -100 the distance is 100; a parameter in
	// units of the given direction would be 20.
	EXPECT_NEAR(Hit.RayParameter, 100.0, 1e-6);
	EXPECT_TRUE(Hit.HitPosition.Equals(FVector(150, 0, 120), 1e-6));
	bool bValid = false;
	EXPECT_EQ(Materials::GetTriangleMaterialID(Wall, Hit.HitTriangleID, bValid), 2);
	EXPECT_TRUE(bValid);

	UGeometryScriptLibrary_MeshSpatial::FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(150, -100, 120), FVector(0, -1, 0), FGeometryScriptSpatialQueryOptions(),
																		   Hit, Outcome);
	EXPECT_EQ(Outcome, EGeometryScriptSearchOutcomePins::NotFound);

	Wall->Reset();
	EXPECT_FALSE(UGeometryScriptLibrary_MeshSpatial::IsBVHValidForMesh(Wall, BVH));
	// The new box stands in the ray's path with its near face at Y = -50, so the miss below means
	// that the outdated tree is refused, not that there is nothing to hit.
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Wall, FGeometryScriptPrimitiveOptions(), FTransform(FVector(150, 0, 0)), 100, 100, 300);
	UGeometryScriptLibrary_MeshSpatial::FindNearestRayIntersectionWithMesh(Wall, BVH, FVector(150, -100, 120), FVector(0, 1, 0), FGeometryScriptSpatialQueryOptions(),
																		   Hit, Outcome);
	EXPECT_EQ(Outcome, EGeometryScriptSearchOutcomePins::NotFound);
	EXPECT_FALSE(Hit.bHit);
}

TEST(GeometryScriptLibrary, UVProjectionOfASelectionLeavesTheOtherTriangles)
{
	UDynamicMesh* Mesh = NewObject<UDynamicMesh>();
	Primitives::AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, 100, 100);
	FVector2D Before[3];
	bool bValid = false;
	Queries::GetTriangleUVs(Mesh, 0, 5, Before[0], Before[1], Before[2], bValid);
	ASSERT_TRUE(bValid);

	FTransform Scale = FTransform::Identity;
	Scale.SetScale3D(FVector(10, 10, 10));
	FGeometryScriptMeshSelection Selection;
	// 999 is no triangle of the box and must be passed over; triangle 5, sampled before and after,
	// is not selected.
	Selection.SetTriangles({0, 1, 999});
	UGeometryScriptLibrary_MeshUVFunctions::SetMeshUVsFromPlanarProjection(Mesh, 0, Scale, Selection);
	FVector2D After[3];
	Queries::GetTriangleUVs(Mesh, 0, 5, After[0], After[1], After[2], bValid);
	for (int32 Corner = 0; Corner < 3; ++Corner)
	{
		EXPECT_TRUE(After[Corner].Equals(Before[Corner])) << Corner;
	}
	FVector A, B, C;
	Queries::GetTrianglePositions(Mesh, 0, bValid, A, B, C);
	FVector2D UV0[3];
	Queries::GetTriangleUVs(Mesh, 0, 0, UV0[0], UV0[1], UV0[2], bValid);
	// The projection drops Z and divides by the scale: a corner at (50, -50) gets the UV (5, -5).
	EXPECT_TRUE(UV0[0].Equals(FVector2D(A.X / 10, A.Y / 10), 1e-6));

	UGeometryScriptDebug* Debug = NewObject<UGeometryScriptDebug>();
	UGeometryScriptLibrary_MeshUVFunctions::SetMeshUVsFromBoxProjection(Mesh, 3, Scale, FGeometryScriptMeshSelection(), 2, Debug);
	EXPECT_EQ(Debug->Messages.Num(), 1);
}

TEST(GeometryScriptLibrary, LibrariesAreReflectedWithTheirParameters)
{
	struct FCase
	{
		UClass* Class;
		const TCHAR* Function;
		int32 NumParms;
	};
	// Parameter counts include the return value.
	const FCase Cases[] = {
		{UGeometryScriptLibrary_MeshPrimitiveFunctions::StaticClass(), TEXT("AppendSimpleExtrudePolygon"), 10},
		{UGeometryScriptLibrary_MeshBooleanFunctions::StaticClass(), TEXT("ApplyMeshBoolean"), 8},
		{UGeometryScriptLibrary_MeshQueryFunctions::StaticClass(), TEXT("GetTriangleUVs"), 8},
		{UGeometryScriptLibrary_MeshSpatial::StaticClass(), TEXT("FindNearestRayIntersectionWithMesh"), 9},
		{UGeometryScriptLibrary_MeshRepairFunctions::StaticClass(), TEXT("WeldMeshEdges"), 4},
		{UDynamicMesh::StaticClass(), TEXT("GetTriangleCount"), 1},
	};
	// Functions are looked up by name at run time, so a rename or a changed parameter list can
	// compile and still show up here. GetTriangleCount takes nothing, and its return value alone
	// makes 1.
	for (const FCase& Case : Cases)
	{
		const UFunction* Function = Case.Class->FindFunctionByName(Case.Function);
		ASSERT_NE(Function, nullptr) << TCHAR_TO_UTF8(Case.Function);
		EXPECT_EQ(Function->NumParms(), Case.NumParms) << TCHAR_TO_UTF8(Case.Function);
	}
	EXPECT_NE(FGeometryScriptMeshBooleanOptions::StaticStruct()->FindPropertyByName(TEXT("SimplifyPlanarTolerance")), nullptr);
}
