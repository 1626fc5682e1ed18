/*
 * Bends a straight bar along a spline segment and checks that the drawn vertices, the bounds and
 * the collision follow the bend. The test framework builds a new fixture object per test, so each
 * test starts with its own harness, actor and registered component. A test sets the segment's
 * ends, then reads vertices back through GetRenderGeometry or asks the component for slice
 * transforms. The expected positions depend on the corner numbering in MakeBar, so reordering its
 * corners changes what Positions[1], [2] and [3] stand for.
 */
#include "EngineTestHarness.h"

#include "Components/SplineMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Rendering/PrimitiveRenderGeometry.h"

#include <gtest/gtest.h>

namespace
{
/** A bar from X 0 to 100 with a 2 by 2 cross-section, closed at both ends. */
UStaticMesh* MakeBar()
{
	FStaticMeshBuildData Data;
	// The bits of Corner pick the side on each axis: bit 0 is X, bit 1 is Y and bit 2 is Z. Corner
	// 3 is therefore (100, 1, -1).
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		Data.Positions.Add(FVector3f((Corner & 1) ? 100.0f : 0.0f, (Corner & 2) ? 1.0f : -1.0f, (Corner & 4) ? 1.0f : -1.0f));
	}
	const uint32 Faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
	for (const auto& Face : Faces)
	{
		Data.Indices.Append({Face[0], Face[1], Face[2], Face[0], Face[2], Face[3]});
	}
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	// This check is non-fatal because the ASSERT macros return without a value, which does not
	// compile in a function that returns one.
	EXPECT_TRUE(Mesh->BuildFromData(Data));
	return Mesh;
}

FEngineTestOptions ContentProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = TEXT("/Game/Maps/TestMap");
	return Options;
}

class FSplineMeshTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp keeps the test body from running, so no test goes on with a
		// harness that is not ready.
		ASSERT_TRUE(Harness.IsReady());
		Actor = Harness.GetWorld()->SpawnActor<AActor>();
		Spline = NewObject<USplineMeshComponent>(Actor, TEXT("Line"));
		Actor->SetRootComponent(Spline);
		Spline->SetStaticMesh(MakeBar());
		Spline->RegisterComponent();
	}

	FBox RenderedBox() const
	{
		FPrimitiveRenderGeometry Geometry;
		EXPECT_TRUE(Spline->GetRenderGeometry(Geometry));
		// The box starts empty, not as a point at the origin, so it spans only the vertices added
		// below.
		FBox Box(ForceInit);
		for (const FVector3f& Position : Geometry.Positions)
		{
			Box += FVector(Position);
		}
		return Box;
	}

	FEngineTestHarness Harness{ContentProject()};
	AActor* Actor = nullptr;
	USplineMeshComponent* Spline = nullptr;
};
} // namespace

TEST_F(FSplineMeshTest, AStraightSegmentStretchesTheMeshFromStartToEnd)
{
	// Tangents as long as the segment keep it straight.
	Spline->SetStartAndEnd(FVector(0.0, 0.0, 0.0), FVector(0.0, 300.0, 0.0), FVector(0.0, 300.0, 0.0), FVector(0.0, 300.0, 0.0));
	const FBox Expected(FVector(-1.0, 0.0, -1.0), FVector(1.0, 300.0, 1.0));
	EXPECT_TRUE(RenderedBox().Equals(Expected, 1e-3)) << FStringToUTF8(RenderedBox().ToString());
	EXPECT_TRUE(Spline->GetLocalBounds().Equals(Expected, 1e-3));
	EXPECT_TRUE(Spline->Bounds.GetBox().Equals(Expected, 1e-3)) << "world bounds follow the bent mesh";
	FPrimitiveRenderGeometry Geometry;
	ASSERT_TRUE(Spline->GetRenderGeometry(Geometry));
	// Heading along +Y turns the mesh's +Y side towards -X, so corner 1 at (100, -1, -1) lands at
	// (1, 300, -1).
	EXPECT_TRUE(FVector(Geometry.Positions[1]).Equals(FVector(1.0, 300.0, -1.0), 1e-3)) << "the mesh's right side stays on the curve's right";

	// Collision is the bent mesh's: a trace across the new place hits, one across the old place misses.
	FHitResult Hit;
	EXPECT_TRUE(Harness.GetWorld()->LineTraceSingleByChannel(Hit, FVector(-50.0, 150.0, 0.0), FVector(50.0, 150.0, 0.0), ECC_Visibility));
	EXPECT_NEAR(Hit.ImpactPoint.X, -1.0, 1e-3);
	// The unbent bar would lie along X from 0 to 100, so this trace at X 50 would cross it if
	// collision had kept the old shape.
	EXPECT_FALSE(Harness.GetWorld()->LineTraceSingleByChannel(Hit, FVector(50.0, -50.0, 0.0), FVector(50.0, 50.0, 0.0), ECC_Visibility));
}

TEST_F(FSplineMeshTest, TheCrossSectionFollowsTheCurvesDirectionScaleAndRoll)
{
	// For these values the halfway point is (50, 50, 0) + (200, -200, 0) / 8 = (75, 25, 0).
	const FVector P0(0.0, 0.0, 0.0), T0(200.0, 0.0, 0.0), P1(100.0, 100.0, 0.0), T1(0.0, 200.0, 0.0);
	Spline->SetStartAndEnd(P0, T0, P1, T1);
	const FTransform Start = Spline->CalcSliceTransformAtSplineOffset(0.0f);
	const FTransform End = Spline->CalcSliceTransformAtSplineOffset(1.0f);
	const FTransform Middle = Spline->CalcSliceTransformAtSplineOffset(0.5f);
	EXPECT_TRUE(Start.GetRotation().GetForwardVector().Equals(FVector(1.0, 0.0, 0.0), 1e-6));
	EXPECT_TRUE(End.GetRotation().GetForwardVector().Equals(FVector(0.0, 1.0, 0.0), 1e-6));
	EXPECT_TRUE(End.GetLocation().Equals(P1, 1e-6));
	// The cubic Hermite point halfway: (P0 + P1) / 2 + (T0 - T1) / 8.
	EXPECT_TRUE(Middle.GetLocation().Equals((P0 + P1) * 0.5 + (T0 - T1) * 0.125, 1e-6)) << FStringToUTF8(Middle.GetLocation().ToString());
	EXPECT_TRUE(Middle.GetRotation().GetUpVector().Equals(FVector(0.0, 0.0, 1.0), 1e-6)) << "the cross-section keeps the spline's up direction";

	// Changes without bUpdateMesh wait for UpdateMesh.
	const int32 Updates = Spline->GetMeshUpdateCount();
	Spline->SetStartAndEnd(FVector::ZeroVector, FVector(100.0, 0.0, 0.0), FVector(100.0, 0.0, 0.0), FVector(100.0, 0.0, 0.0), false);
	Spline->SetStartScale(FVector2D(3.0, 2.0), false);
	Spline->SetStartRoll(FMath::DegreesToRadians(90.0f), false);
	Spline->SetEndRoll(FMath::DegreesToRadians(90.0f), false);
	EXPECT_EQ(Spline->GetMeshUpdateCount(), Updates);
	Spline->UpdateMesh();
	EXPECT_EQ(Spline->GetMeshUpdateCount(), Updates + 1);
	// Rolled a quarter turn, the start's 3 by 2 scale puts the mesh's right (Y) side up.
	FPrimitiveRenderGeometry Geometry;
	// Corner 2 is (0, 1, -1). Scaling by 3 and 2 gives Y 3 and Z -2, then the quarter turn moves Y
	// to Z and -Z to Y, which gives (0, 2, 3). Corner 3 has scale 1 and goes from (100, 1, -1) to
	// (100, 1, 1).
	ASSERT_TRUE(Spline->GetRenderGeometry(Geometry));
	EXPECT_TRUE(FVector(Geometry.Positions[2]).Equals(FVector(0.0, 2.0, 3.0), 1e-3)) << FStringToUTF8(FVector(Geometry.Positions[2]).ToString());
	EXPECT_TRUE(FVector(Geometry.Positions[3]).Equals(FVector(100.0, 1.0, 1.0), 1e-3)) << "the end keeps scale 1";
}
