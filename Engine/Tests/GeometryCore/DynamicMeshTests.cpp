/*
 * Checks the editable triangle mesh and the polygon triangulator by exact counts, ids, areas and
 * volumes. The mesh tests append, remove, compact, copy and move, and verify that ids, attributes
 * and parent pointers stay consistent. The triangulation test adds up signed triangle areas and
 * compares them with areas worked out by hand.
 */
#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMesh3.h"
#include "DynamicMesh/MeshTriangleSoup.h"
#include "CompGeom/PolygonTriangulation.h"
#include "GeometryTestHelpers.h"

#include <gtest/gtest.h>

using namespace UE::Geometry;

TEST(DynamicMesh3, RefusesNonManifoldAndDegenerateTriangles)
{
	FDynamicMesh3 Mesh;
	const int32 A = Mesh.AppendVertex(FVector3d(0, 0, 0));
	const int32 B = Mesh.AppendVertex(FVector3d(1, 0, 0));
	const int32 C = Mesh.AppendVertex(FVector3d(0, 1, 0));
	const int32 D = Mesh.AppendVertex(FVector3d(0, -1, 0));
	const int32 E = Mesh.AppendVertex(FVector3d(0, 0, 1));
	EXPECT_GE(Mesh.AppendTriangle(A, B, C), 0);
	// Uses the shared edge in the opposite direction, B to A, which gives both triangles the same
	// orientation.
	EXPECT_GE(Mesh.AppendTriangle(B, A, D), 0);
	EXPECT_EQ(Mesh.AppendTriangle(A, B, E), FDynamicMesh3::NonManifoldID) << "edge AB already has two triangles";
	// A repeated vertex and an unknown vertex id are bad input and give a different code from the
	// edge that is already full.
	EXPECT_EQ(Mesh.AppendTriangle(A, A, C), FDynamicMesh3::InvalidID);
	EXPECT_EQ(Mesh.AppendTriangle(A, B, 99), FDynamicMesh3::InvalidID);
	EXPECT_EQ(Mesh.TriangleCount(), 2);
	// Two triangles have six sides and share one, which leaves five edges. Four of them border a
	// single triangle, so the mesh is open.
	EXPECT_EQ(Mesh.EdgeCount(), 5);
	EXPECT_TRUE(Mesh.CheckValidity());
	EXPECT_FALSE(Mesh.IsClosed());
}

TEST(DynamicMesh3, RemoveAndCompactKeepAttributesWithTheirTriangles)
{
	FDynamicMesh3 Mesh = GeometryTest::MakeBox(FVector(0, 0, 0), FVector(10, 10, 10));
	ASSERT_EQ(Mesh.TriangleCount(), 12);
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		// Each triangle is stamped with its own id, so it can still be recognised after compacting
		// renumbers it.
		Mesh.Attributes()->GetMaterialID()->SetValue(TriangleID, TriangleID);
	}
	const FVector3d NormalOf5 = Mesh.GetTriNormal(5);
	Mesh.RemoveTriangle(0);
	// Removing a triangle leaves a gap and does not shift the others, so this is still the
	// original triangle 3.
	Mesh.RemoveTriangle(3);
	EXPECT_FALSE(Mesh.IsCompact());
	Mesh.CompactInPlace();
	EXPECT_TRUE(Mesh.IsCompact());
	EXPECT_TRUE(Mesh.CheckValidity());
	ASSERT_EQ(Mesh.TriangleCount(), 10);
	// Old triangle 5 is now triangle 3 (two lower ids were removed).
	EXPECT_EQ(Mesh.Attributes()->GetMaterialID()->GetValue(3), 5);
	EXPECT_TRUE(Mesh.GetTriNormal(3).Equals(NormalOf5, 1e-9));
	FVector3f N0, N1, N2;
	ASSERT_TRUE(Mesh.Attributes()->PrimaryNormals()->IsSetTriangle(3));
	Mesh.Attributes()->PrimaryNormals()->GetTriElements(3, N0, N1, N2);
	EXPECT_NEAR(N0.X, NormalOf5.X, 1e-6);
	EXPECT_NEAR(N0.Z, NormalOf5.Z, 1e-6);
}

TEST(DynamicMesh3, CopyIsDeepAndReverseOrientationFlipsVolume)
{
	FDynamicMesh3 Mesh = GeometryTest::MakeBox(FVector(0, 0, 0), FVector(2, 3, 4));
	FDynamicMesh3 Copy = Mesh;
	Copy.ReverseOrientation();
	// The box is 2 * 3 * 4 = 24. The original keeps its sign although the copy was reversed, so
	// they share no triangles.
	EXPECT_NEAR(GeometryTest::Volume(Mesh), 24.0, 1e-9);
	EXPECT_NEAR(GeometryTest::Volume(Copy), -24.0, 1e-9);
	EXPECT_TRUE(Copy.CheckValidity());
	EXPECT_NE(Copy.Attributes(), Mesh.Attributes());
	EXPECT_EQ(Copy.Attributes()->GetParentMesh(), &Copy);

	FDynamicMesh3 Moved = MoveTemp(Copy);
	EXPECT_EQ(Moved.TriangleCount(), 12);
	EXPECT_EQ(Moved.Attributes()->PrimaryNormals()->GetParentMesh(), &Moved) << "moved layers point at their new mesh";
	// Reading the source after the move is deliberate: it must be left empty and without
	// attributes.
	EXPECT_EQ(Copy.TriangleCount(), 0);
	EXPECT_FALSE(Copy.HasAttributes());
}

TEST(PolygonTriangulation, CoversAreaOfConcavePolygonsAndHoles)
{
	struct FCase
	{
		const char* Name;
		TArray<FVector2d> Outer;
		TArray<FVector2d> Hole;
		double Area;
	};
	// The L is a 10 x 10 square less a 5 x 5 corner, 100 - 25 = 75, and the hole takes 2 x 2 away,
	// 100 - 4 = 96. The L runs clockwise, and the hole runs the same way round as its outer
	// square.
	const FCase Cases[] = {
		{"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, 100},
		{"clockwise L", {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}}, {}, 75},
		{"square with hole", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}, 96},
	};
	for (const FCase& Case : Cases)
	{
		FGeneralPolygon2d Polygon{FPolygon2d(Case.Outer)};
		if (Case.Hole.Num() > 0)
		{
			Polygon.AddHole(FPolygon2d(Case.Hole));
		}
		TArray<FVector2d> Vertices;
		TArray<FIndex3i> Triangles;
		ASSERT_TRUE(PolygonTriangulation::TriangulateGeneralPolygon(Polygon, Vertices, Triangles)) << Case.Name;
		double Area = 0;
		for (const FIndex3i& Tri : Triangles)
		{
			// Half the cross product of two sides is the signed area, positive when the corners
			// run counter-clockwise.
			const double Signed = 0.5 * ((Vertices[Tri.B] - Vertices[Tri.A]) ^ (Vertices[Tri.C] - Vertices[Tri.A]));
			EXPECT_GT(Signed, 0) << Case.Name << ": triangles are counter-clockwise";
			Area += Signed;
		}
		EXPECT_NEAR(Area, Case.Area, 1e-9) << Case.Name;
		// For the square with a hole this means 4 + 4 = 8 vertices.
		EXPECT_EQ(Vertices.Num(), Case.Outer.Num() + Case.Hole.Num()) << Case.Name << ": no extra points";
	}
	TArray<FIndex3i> Triangles;
	// Two points enclose no area, and neither does the straight line below. A coordinate that is
	// not a number must also fail rather than yield triangles.
	EXPECT_FALSE(PolygonTriangulation::TriangulateSimplePolygon({{0, 0}, {1, 1}}, Triangles));
	EXPECT_FALSE(PolygonTriangulation::TriangulateSimplePolygon({{0, 0}, {1, 1}, {2, 2}}, Triangles)) << "collinear";
	EXPECT_FALSE(PolygonTriangulation::TriangulateSimplePolygon({{0, 0}, {NAN, 1}, {2, 0}}, Triangles));
}
