// Placing a model along a ray onto floors, walls and ceilings, rugs under other models, dragging with the mouse and
// the rotate input, and the gizmo's dimension directions.

#include "CoreMinimal.h"
#include "Actors/FloorGLTFActor.h"
#include "Engine/World.h"
#include "ModelsTestFixture.h"
#include "ModelsTestTypes.h"
#include "TimerManager.h"

namespace
{
/**
 * A room cut open: a floor whose top is at z = 0, a wall whose face looks along -X at x = 490, and a ceiling whose
 * underside is at z = 300.
 */
class FPlacementTest : public FModelsTest
{
protected:
	// The test bodies spawn model "200" and trace at once, so the surfaces and the stored chair
	// must exist before they start.
	void SetUp() override
	{
		FModelsTest::SetUp();
		// A fatal assertion in the base SetUp returns from that function alone; without this check
		// the spawning below would run on a half-built fixture.
		if (HasFatalFailure())
		{
			return;
		}
		// Centre and half extents: -5 + 5 puts the floor's top at 0, 500 - 10 the wall's face at
		// 490, and 305 - 5 the ceiling's underside at 300. Floor and ceiling carry the same text,
		// so it cannot be what tells them apart.
		SpawnSurface(FVector(0, 0, -5), FVector(1000, 1000, 5), TEXT("Zemin"));
		SpawnSurface(FVector(500, 0, 150), FVector(10, 1000, 150), TEXT("Wall"));
		SpawnSurface(FVector(0, 0, 305), FVector(1000, 1000, 5), TEXT("Zemin"));
		StoreModel(TEXT("200"), MakeChair());
	}
};
} // namespace

TEST_F(FPlacementTest, TheRayDecidesTheSurfaceAndHowTheModelSitsOnIt)
{
	// The starting yaw of 30 comes back in the first two rows, because floor and wall placements
	// without Shift keep the model's yaw.
	AModelsTestFloorModel* Model = SpawnModel(TEXT("200"), {}, FTransform(FRotator(0, 30, 0), FVector(0, -300, 100), FVector(1, 1, 1)));
	ASSERT_NE(Model, nullptr);
	UModelsTestListener* Listener = NewObject<UModelsTestListener>();
	Keep.Emplace(Listener);
	Model->OnObjectTransformChanged.AddDynamic(Listener, &UModelsTestListener::HandleTransform);

	struct FRayCase
	{
		const TCHAR* What;
		FVector Origin;
		FVector Direction;
		bool bShift;
		FVector Location;
		FRotator Rotation;
		FVector Normal;
	};
	// The chair's bounds: X -50..50, Y -20..20, Z 0..80.
	const FRayCase Cases[] = {
		{TEXT("floor"), FVector(100, 50, 200), FVector(0, 0, -1), false, FVector(100, 50, 0), FRotator(0, 30, 0), FVector(0, 0, 1)},
		{TEXT("wall without Shift: upright at the hit height"), FVector(0, 0, 120), FVector(1, 0, 0), false, FVector(490, 0, 120), FRotator(0, 30, 0), FVector(-1, 0, 0)},
		{TEXT("wall with Shift: turned to it, back against it"), FVector(0, 10, 120), FVector(1, 0, 0), true, FVector(470, 10, 120), FRotator(0, 90, 0), FVector(-1, 0, 0)},
		{TEXT("ceiling: hung by its top"), FVector(50, 0, 100), FVector(0, 0, 1), false, FVector(50, 0, 220), FRotator(0, 90, 0), FVector(0, 0, -1)},
	};
	// One model goes through the rows in order, so they depend on each other: the ceiling row
	// expects the yaw of 90 that the Shift row left behind. The Shift row's x is 490 - 20, half
	// the chair's depth in front of the wall, and the ceiling row's z is 300 - 80, the chair's
	// height below it.
	for (const FRayCase& Case : Cases)
	{
		Controller()->bIsShiftDown = Case.bShift;
		Model->PlaceAlongTrace(Case.Origin, Case.Direction);
		EXPECT_TRUE(Model->GetActorLocation().Equals(Case.Location, 0.01)) << FString(Case.What) << ": " << Model->GetActorLocation().ToString();
		EXPECT_TRUE(Model->GetActorRotation().Equals(Case.Rotation, 0.01)) << FString(Case.What) << ": " << Model->GetActorRotation().ToString();
		EXPECT_TRUE(Model->SurfaceNormal.Equals(Case.Normal, 1e-3)) << FString(Case.What);
		EXPECT_TRUE(Model->bTransformDirty) << FString(Case.What);
	}
	// One broadcast for each successful placement; the misses below must not add to it.
	EXPECT_EQ(Listener->Transforms.Num(), 4);

	// Nothing within reach: the model stays where it is.
	const FTransform Before = Model->GetActorTransform();
	// At z = 100 this ray runs parallel to the wall and passes under the chair, which now hangs
	// from 220 to 300.
	Model->PlaceAlongTrace(FVector(0, 0, 100), FVector(0, -1, 0));
	EXPECT_TRUE(Model->GetActorTransform().Equals(Before));
	EXPECT_EQ(Listener->Transforms.Num(), 4);
	Model->PlaceAlongTrace(FVector(0, 0, 20000), FVector(0, 0, -1));
	EXPECT_TRUE(Model->GetActorTransform().Equals(Before)) << "the floor lies beyond the 10000 cm reach";
}

TEST_F(FPlacementTest, DimensionsRunAlongTheSurfaceTheModelSitsOn)
{
	AModelsTestFloorModel* Model = SpawnModel(TEXT("200"), {}, FTransform(FRotator(0, 90, 0), FVector::ZeroVector));
	ASSERT_NE(Model, nullptr);
	Model->PlaceAlongTrace(FVector(0, 0, 200), FVector(0, 0, -1));
	TArray<FVector> Directions = Model->GetDimensionDirections();
	ASSERT_EQ(Directions.Num(), 4);
	// On a floor the pairs follow the model's own axes: at yaw 90 its forward is +Y and its right
	// is -X, each followed by its opposite.
	EXPECT_TRUE(Directions[0].Equals(FVector(0, 1, 0), 1e-6)) << Directions[0].ToString();
	EXPECT_TRUE(Directions[1].Equals(FVector(0, -1, 0), 1e-6));
	EXPECT_TRUE(Directions[2].Equals(FVector(-1, 0, 0), 1e-6)) << Directions[2].ToString();
	EXPECT_TRUE(Directions[3].Equals(FVector(1, 0, 0), 1e-6));

	// The ray runs at z = 120, above the 80 cm high chair standing at the origin.
	Model->PlaceAlongTrace(FVector(0, 0, 120), FVector(1, 0, 0));
	Directions = Model->GetDimensionDirections();
	ASSERT_EQ(Directions.Num(), 4);
	EXPECT_TRUE(Directions[0].Equals(FVector(0, 0, 1)));
	EXPECT_TRUE(Directions[1].Equals(FVector(0, 0, -1)));
	// On a wall the model's yaw no longer counts: the sideways direction is up crossed with the
	// normal, (0, 0, 1) x (-1, 0, 0) = (0, -1, 0).
	EXPECT_TRUE(Directions[2].Equals(FVector(0, -1, 0), 1e-6)) << Directions[2].ToString();
	EXPECT_TRUE(Directions[3].Equals(FVector(0, 1, 0), 1e-6));
	EXPECT_EQ(Model->GetDimensionIgnoredActors(), TArray<AActor*>({Model}));
	EXPECT_EQ(Model->GetTransformCapabilities(), ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale | ETransformCapability::Dimensions);
}

TEST_F(FPlacementTest, ModelsLandOnRugsAndRugsLandOnTheFloorBeneathModels)
{
	FTestModel Carpet;
	Carpet.Parts = {{"Carpet", {-100, -100, 0}, {100, 100, 2}, 0}};
	StoreModel(TEXT("201"), Carpet);
	// The tag is what sets the rug apart from an ordinary model here; its last letter is a dotless
	// i and must stay so.
	AModelsTestFloorModel* Rug = SpawnModel(TEXT("201"), {FName(TEXT("halı"))});
	// At z = 500 the chair waits above the ceiling, clear of the rug's ray that starts at 200.
	AModelsTestFloorModel* Chair = SpawnModel(TEXT("200"), {}, FTransform(FVector(0, 0, 500)));
	ASSERT_TRUE(Rug && Chair);
	Rug->PlaceAlongTrace(FVector(0, 0, 200), FVector(0, 0, -1));
	ASSERT_TRUE(Rug->GetActorLocation().Equals(FVector::ZeroVector, 0.01)) << Rug->GetActorLocation().ToString();

	Chair->PlaceAlongTrace(FVector(0, 0, 200), FVector(0, 0, -1));
	EXPECT_NEAR(Chair->GetActorLocation().Z, 2.0, 0.01) << "the chair stands on the rug";

	// A rug dragged under the chair traces past it onto the floor.
	Rug->SetActorLocation(FVector(300, 0, 0));
	// The chair still stands at x = 0 from z = 2 to 82, so a ray that stopped at it would not put
	// the rug at z = 0.
	Rug->PlaceAlongTrace(FVector(0, 0, 200), FVector(0, 0, -1));
	EXPECT_TRUE(Rug->GetActorLocation().Equals(FVector::ZeroVector, 0.01)) << Rug->GetActorLocation().ToString();
}

TEST_F(FPlacementTest, ADragRunsOnTheControllersTimerAndTurnsWithTheRotateInput)
{
	AModelsTestFloorModel* Model = SpawnModel(TEXT("200"), {}, FTransform(FRotator(0, 40, 0), FVector::ZeroVector));
	ASSERT_NE(Model, nullptr);
	FTimerManager& Timers = Harness->GetWorld()->GetTimerManager();
	Model->StartDrag();
	Model->StartDrag();
	ASSERT_TRUE(Timers.IsTimerActive(Controller()->DragTimerHandle));
	EXPECT_NEAR(Timers.GetTimerRate(Controller()->DragTimerHandle), 0.02f, 1e-6f);
	// Five periods of the 0.02 s timer; one that fired once would no longer be active.
	Harness->AdvanceSeconds(0.1, 0.02f);
	EXPECT_TRUE(Timers.IsTimerActive(Controller()->DragTimerHandle)) << "it keeps following the mouse";

	// The input is subtracted from the yaw: 40 - 15 = 25. Had the second StartDrag bound the
	// handler again, the yaw would be 10.
	Controller()->OnRotateObject.Broadcast(15.0f);
	EXPECT_NEAR(Model->GetActorRotation().Yaw, 25.0, 1e-3) << "bound once, however often the drag starts";
	EXPECT_TRUE(Model->bTransformDirty);

	// The drop finishes the transform at once: no settle step follows it.
	Model->EndDrag();
	EXPECT_FALSE(Timers.IsTimerActive(Controller()->DragTimerHandle));
	EXPECT_FALSE(Timers.IsTimerActive(Model->TransformSettleTimerHandle));
	EXPECT_FALSE(Model->bTransformDirty);
	Quiet();
	EXPECT_EQ(Model->FinalizeCount, 0);
	Controller()->OnRotateObject.Broadcast(15.0f);
	EXPECT_NEAR(Model->GetActorRotation().Yaw, 25.0, 1e-3) << "the rotate input is let go";
}
