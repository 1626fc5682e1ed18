#include "CoreMinimal.h"
#include "Collision/CollisionTriangleMesh.h"

#include <gtest/gtest.h>

namespace
{
/** A flat grid of quads in the XY plane at height Z, two triangles per cell, triangle 2k and 2k+1 in cell k. */
void MakeGrid(int32 Cells, double CellSize, double Z, TArray<FVector>& OutVertices, TArray<int32>& OutIndices)
{
	for (int32 Y = 0; Y <= Cells; ++Y)
	{
		for (int32 X = 0; X <= Cells; ++X)
		{
			OutVertices.Add(FVector(X * CellSize, Y * CellSize, Z));
		}
	}
	for (int32 Y = 0; Y < Cells; ++Y)
	{
		for (int32 X = 0; X < Cells; ++X)
		{
			const int32 V = Y * (Cells + 1) + X;
			OutIndices.Append({V, V + 1, V + Cells + 2});
			OutIndices.Append({V, V + Cells + 2, V + Cells + 1});
		}
	}
}
} // namespace

TEST(CollisionTriangleMesh, SegmentFindsTheNearestTriangleAndItsIndex)
{
	TArray<FVector> Vertices;
	TArray<int32> Indices;
	MakeGrid(32, 10.0, 0.0, Vertices, Indices);
	// A second, higher layer: the nearest of the two must win whichever order the tree visits them in.
	const int32 Offset = Vertices.Num();
	TArray<FVector> Upper;
	TArray<int32> UpperIndices;
	MakeGrid(32, 10.0, 50.0, Upper, UpperIndices);
	Vertices.Append(Upper);
	for (int32 Index : UpperIndices)
	{
		Indices.Add(Index + Offset);
	}
	FCollisionTriangleMesh Mesh;
	Mesh.Build(Vertices, Indices);
	ASSERT_EQ(Mesh.NumTriangles(), 2 * 32 * 32 * 2);
	EXPECT_GT(Mesh.NumNodes(), 1);

	struct FCase
	{
		FVector Start;
		FVector End;
		bool bHit;
		double Z;
		int32 Triangle;
	};
	// Cell (3, 5) is cell 5 * 32 + 3 = 163; its lower-right triangle is 326, upper-left 327.
	const FCase Cases[] = {
		{FVector(37, 51, 100), FVector(37, 51, -100), true, 50.0, 2048 + 326},
		{FVector(31, 58, 100), FVector(31, 58, -100), true, 50.0, 2048 + 327},
		{FVector(37, 51, -100), FVector(37, 51, 100), true, 0.0, 326},
		{FVector(37, 51, 25), FVector(37, 51, -100), true, 0.0, 326},
		{FVector(37, 51, 100), FVector(37, 51, 60), false, 0.0, INDEX_NONE},
		{FVector(-100, 51, 25), FVector(500, 51, 25), false, 0.0, INDEX_NONE},
		{FVector(400, 400, 100), FVector(400, 400, -100), false, 0.0, INDEX_NONE},
	};
	for (const FCase& Case : Cases)
	{
		FTriangleMeshHit Hit;
		const bool bHit = Mesh.LineTrace(Case.Start, Case.End, Hit);
		ASSERT_EQ(bHit, Case.bHit) << "from " << TCHAR_TO_UTF8(*Case.Start.ToString());
		if (bHit)
		{
			EXPECT_EQ(Hit.TriangleIndex, Case.Triangle) << "from " << TCHAR_TO_UTF8(*Case.Start.ToString());
			EXPECT_NEAR(Hit.Point.Z, Case.Z, 1e-9);
			// The normal faces the segment's start whichever side is struck.
			EXPECT_LT(Hit.Normal | (Case.End - Case.Start), 0.0);
		}
	}
}

TEST(CollisionTriangleMesh, BadTrianglesKeepTheirIndicesButAreNeverHit)
{
	const TArray<FVector> Vertices = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0), FVector(50, 50, 0)};
	// 0: out-of-range index, 1: degenerate (a line), 2: negative index, 3: the real one.
	const TArray<int32> Indices = {0, 1, 9, 0, 1, 1, -1, 1, 2, 0, 1, 2, 7};
	FCollisionTriangleMesh Mesh;
	Mesh.Build(Vertices, Indices);
	EXPECT_EQ(Mesh.NumTriangles(), 4);
	FTriangleMeshHit Hit;
	ASSERT_TRUE(Mesh.LineTrace(FVector(10, 10, 10), FVector(10, 10, -10), Hit));
	EXPECT_EQ(Hit.TriangleIndex, 3);
	FVector A, B, C;
	EXPECT_FALSE(Mesh.GetTriangle(0, A, B, C));
	EXPECT_FALSE(Mesh.GetTriangle(4, A, B, C));

	FCollisionTriangleMesh Empty;
	Empty.Build(TArray<FVector>(), TArray<int32>());
	EXPECT_TRUE(Empty.IsEmpty());
	EXPECT_FALSE(Empty.LineTrace(FVector(0, 0, 1), FVector(0, 0, -1), Hit));
	EXPECT_FALSE(Empty.GetBounds().IsValid);
}

TEST(CollisionTriangleMesh, SegmentAlongAnAxisThroughSharedEdgesStillHits)
{
	TArray<FVector> Vertices;
	TArray<int32> Indices;
	MakeGrid(4, 10.0, 0.0, Vertices, Indices);
	FCollisionTriangleMesh Mesh;
	Mesh.Build(Vertices, Indices);
	// Straight down on a grid vertex and along a diagonal edge: the tree's flat boxes and the shared edges must not let it through.
	for (const FVector& Point : {FVector(10, 10, 0), FVector(15, 15, 0), FVector(20, 5, 0), FVector(0, 0, 0), FVector(40, 40, 0)})
	{
		FTriangleMeshHit Hit;
		EXPECT_TRUE(Mesh.LineTrace(Point + FVector(0, 0, 10), Point - FVector(0, 0, 10), Hit)) << TCHAR_TO_UTF8(*Point.ToString());
	}
}

TEST(CollisionTriangleMesh, SphereSweepAndOverlapsMeetFacesEdgesAndCorners)
{
	const TArray<FVector> Vertices = {FVector(0, 0, 0), FVector(100, 0, 0), FVector(0, 100, 0)};
	const TArray<int32> Indices = {0, 1, 2};
	FCollisionTriangleMesh Mesh;
	Mesh.Build(Vertices, Indices);

	FTriangleMeshHit Hit;
	// Onto the face: the centre stops one radius above it.
	ASSERT_TRUE(Mesh.SweepSphere(FVector(20, 20, 100), FVector(20, 20, -100), 10.0, Hit));
	EXPECT_NEAR(Hit.Time, 0.45, 1e-9);
	EXPECT_NEAR(Hit.Point.Z, 0.0, 1e-9);
	// Past the hypotenuse edge, grazing it.
	const FVector Edge(50, 50, 0);
	const FVector Out = FVector(1, 1, 0).GetSafeNormal();
	ASSERT_TRUE(Mesh.SweepSphere(Edge + Out * 5.0 + FVector(0, 0, 100), Edge + Out * 5.0 - FVector(0, 0, 100), 10.0, Hit));
	EXPECT_NEAR(Hit.Point.X, 50.0, 1e-6);
	EXPECT_NEAR(Hit.Point.Y, 50.0, 1e-6);
	// Towards a corner from outside the triangle's plane span.
	ASSERT_TRUE(Mesh.SweepSphere(FVector(-50, -5, 0), FVector(50, -5, 0), 10.0, Hit));
	EXPECT_GT(Hit.Time, 0.0);
	// A sphere too far to the side misses; one that starts touching reports time 0.
	EXPECT_FALSE(Mesh.SweepSphere(FVector(-20, -20, 100), FVector(-20, -20, -100), 10.0, Hit));
	ASSERT_TRUE(Mesh.SweepSphere(FVector(10, 10, 5), FVector(10, 10, 100), 10.0, Hit));
	EXPECT_EQ(Hit.Time, 0.0);

	EXPECT_TRUE(Mesh.OverlapsSphere(FVector(10, 10, 9), 10.0));
	EXPECT_FALSE(Mesh.OverlapsSphere(FVector(10, 10, 11), 10.0));
	EXPECT_TRUE(Mesh.OverlapsOrientedBox(FVector(10, 10, 4), FQuat::Identity, FVector(5, 5, 5)));
	EXPECT_FALSE(Mesh.OverlapsOrientedBox(FVector(10, 10, 6), FQuat::Identity, FVector(5, 5, 5)));
	// Turned 45 degrees about X, the box's edge reaches 5 * sqrt(2) down.
	const FQuat Turned(FVector(1, 0, 0), UE_DOUBLE_PI / 4.0);
	EXPECT_TRUE(Mesh.OverlapsOrientedBox(FVector(10, 10, 6.5), Turned, FVector(5, 5, 5)));
	EXPECT_FALSE(Mesh.OverlapsOrientedBox(FVector(10, 10, 7.5), Turned, FVector(5, 5, 5)));
}
