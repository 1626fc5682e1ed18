/*
 * Checks line traces, sweeps and overlap queries against a small world whose geometry is simple
 * enough to work out each expected hit by hand. The fixture builds a floor, a table top above it
 * and a box handle, and its tests change responses, transforms or registration and query again.
 * Most table tests share the vertical line through (340, 355), which crosses the table at Z 80 and
 * then the floor at Z 0, so the reported component tells whether the table was seen. The profile
 * test builds a separate world and uses the profiles by name.
 */
#include "CoreMinimal.h"
#include "CollisionTestTypes.h"
#include "Components/BoxComponent.h"
#include "Components/CapsuleComponent.h"
#include "Components/SphereComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "GameFramework/Actor.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
/** A flat grid in the XY plane from (0, 0) to (Cells * Size, Cells * Size); cell (x, y) holds triangles 2(y * Cells + x) and +1. */
UStaticMesh* MakeGridMesh(int32 Cells, float Size)
{
	// Vertices are stored row by row, with Cells + 1 in a row, so vertex (x, y) has index y *
	// (Cells + 1) + x. The triangle indices below and the numbers from GridFace rely on this
	// order.
	FStaticMeshBuildData Data;
	for (int32 Y = 0; Y <= Cells; ++Y)
	{
		for (int32 X = 0; X <= Cells; ++X)
		{
			Data.Positions.Add(FVector3f(X * Size, Y * Size, 0.0f));
		}
	}
	for (int32 Y = 0; Y < Cells; ++Y)
	{
		for (int32 X = 0; X < Cells; ++X)
		{
			// V is the cell's corner nearest the origin. With 2 cells a side, cell (0, 1) gives V
			// = 3 and the triangles {3, 4, 7} and {3, 7, 6}.
			const uint32 V = (uint32)(Y * (Cells + 1) + X);
			// This half holds the points whose X offset within the cell exceeds their Y offset. It
			// must be appended first, because GridFace gives it the even number.
			Data.Indices.Append({V, V + 1, V + Cells + 2});
			Data.Indices.Append({V, V + Cells + 2, V + Cells + 1});
		}
	}
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	Mesh->BuildFromData(Data);
	return Mesh;
}

// Repeats the order in which MakeGridMesh appends triangles, so the two must change together. For
// 10 cells a side, the upper-left half of cell (1, 7) is 2 * (7 * 10 + 1) + 1 = 143.
int32 GridFace(int32 Cells, int32 X, int32 Y, bool bUpperLeft)
{
	return 2 * (Y * Cells + X) + (bUpperLeft ? 1 : 0);
}

/**
 * A floor (10 x 10 cells of 100 cm at Z 0), a table top (2 x 2 cells of 50 cm at Z 80, from (300, 300)) and a
 * handle box (extent 20 at (500, 500, 150)) that ignores visibility and blocks the third game channel.
 */
class FCollisionTraceTest : public ::testing::Test
{
public:
	// Builds the scene anew for each test, so changes made by one test do not reach the next. A
	// failed assertion here skips the test body, but TearDown still runs.
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
		Floor = AddMesh(MakeGridMesh(10, 100.0f), FTransform::Identity, FloorActor);
		// Covers X and Y from 300 to 400, so a vertical line through that square meets the table
		// before the floor.
		TableTop = AddMesh(MakeGridMesh(2, 50.0f), FTransform(FVector(300, 300, 80)), TableActor);
		HandleActor = World->SpawnActor<AActor>();
		Handle = NewObject<UBoxComponent>(HandleActor);
		HandleActor->SetRootComponent(Handle);
		Handle->InitBoxExtent(FVector(20));
		Handle->RegisterComponent();
		Handle->SetWorldLocation(FVector(500, 500, 150));
		// The two responses differ on purpose: the same vertical line passes through the box on
		// the visibility channel and stops at its top, Z 150 + 20 = 170, on the third game
		// channel.
		Handle->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
		Handle->SetCollisionResponseToChannel(ECC_GameTraceChannel3, ECR_Block);
	}

	void TearDown() override
	{
		// World is still null when SetUp failed to create it. The world is destroyed before the
		// collection so that its actors and components can be reclaimed.
		if (World)
		{
			World->DestroyWorld(false);
		}
		CollectGarbage();
	}

	// Spawns an actor with the mesh component as its root, returning the component and handing the
	// actor back through OutActor. The actor is the component's outer, which is how GetOwner finds
	// it when tests compare the hit actor.
	UStaticMeshComponent* AddMesh(UStaticMesh* Mesh, const FTransform& Transform, AActor*& OutActor)
	{
		OutActor = World->SpawnActor<AActor>();
		UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>(OutActor);
		OutActor->SetRootComponent(Component);
		Component->SetStaticMesh(Mesh);
		Component->RegisterComponent();
		// Applied after registration, so the queries must see a registered component at its new
		// place.
		Component->SetWorldTransform(Transform);
		return Component;
	}

	// Together with Below this gives a vertical trace 2000 long. A surface at height Z is
	// therefore met at distance 1000 - Z and time (1000 - Z) / 2000; for the table at 80 that is
	// 920 and 0.46.
	static FVector Above(double X, double Y) { return FVector(X, Y, 1000); }
	static FVector Below(double X, double Y) { return FVector(X, Y, -1000); }

	// Asks for complex tracing, which tests triangles, and for the face index. Without the second
	// flag the index stays INDEX_NONE, as the first test checks.
	static FCollisionQueryParams ComplexWithFaces()
	{
		FCollisionQueryParams Params(SCENE_QUERY_STAT(CollisionTest), true);
		Params.bReturnFaceIndex = true;
		return Params;
	}

	UWorld* World = nullptr;
	AActor* FloorActor = nullptr;
	AActor* TableActor = nullptr;
	AActor* HandleActor = nullptr;
	UStaticMeshComponent* Floor = nullptr;
	UStaticMeshComponent* TableTop = nullptr;
	UBoxComponent* Handle = nullptr;
};
} // namespace

// Runs four vertical traces and checks the whole hit record, then checks that a miss clears a hit
// that was filled before.
TEST_F(FCollisionTraceTest, TraceHitsTheNearestTriangleOfTheRightComponentOnTheRightChannel)
{
	struct FCase
	{
		const char* Name;
		// X and Y alone are used; Above and Below supply the heights.
		FVector At;
		ECollisionChannel Channel;
		double ImpactZ;
		int32 FaceIndex;
	};
	// The offset within a cell picks the face. (340, 355) is (40, 55) from the table's corner, so
	// it lies in cell (0, 1) at offset (40, 5); X is larger, which gives the lower-right half,
	// face 4. The handle is a box without triangles, so its face is INDEX_NONE.
	const FCase Cases[] = {
		{"table top, lower-right triangle of cell (0, 1)", FVector(340, 355, 0), ECC_Visibility, 80.0, GridFace(2, 0, 1, false)},
		{"floor, upper-left triangle of cell (1, 7)", FVector(110, 780, 0), ECC_Visibility, 0.0, GridFace(10, 1, 7, true)},
		{"handle ignores visibility", FVector(510, 505, 0), ECC_Visibility, 0.0, GridFace(10, 5, 5, false)},
		{"handle blocks the third game channel", FVector(505, 495, 0), ECC_GameTraceChannel3, 170.0, INDEX_NONE},
	};
	// Parallel to Cases, so both lists must keep the same order and length.
	UPrimitiveComponent* const ExpectedComponents[] = {TableTop, Floor, Floor, Handle};
	for (int32 Index = 0; Index < (int32)UE_ARRAY_COUNT(Cases); ++Index)
	{
		const FCase& Case = Cases[Index];
		FHitResult Hit;
		// A fatal check, since the expectations below mean nothing without a hit.
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(Case.At.X, Case.At.Y), Below(Case.At.X, Case.At.Y), Case.Channel, ComplexWithFaces())) << Case.Name;
		EXPECT_EQ(Hit.GetComponent(), ExpectedComponents[Index]) << Case.Name;
		EXPECT_EQ(Hit.GetActor(), ExpectedComponents[Index]->GetOwner()) << Case.Name;
		EXPECT_TRUE(Hit.bBlockingHit) << Case.Name;
		EXPECT_FALSE(Hit.bStartPenetrating) << Case.Name;
		EXPECT_EQ(Hit.FaceIndex, Case.FaceIndex) << Case.Name;
		EXPECT_NEAR(Hit.ImpactPoint.Z, Case.ImpactZ, 1e-6) << Case.Name;
		// For a line the stopping place and the touched point coincide. For a swept shape they
		// differ by the shape's size, as the sweep checks show.
		EXPECT_EQ(Hit.Location, Hit.ImpactPoint) << Case.Name;
		EXPECT_NEAR(Hit.Distance, 1000.0 - Case.ImpactZ, 1e-3) << Case.Name;
		EXPECT_NEAR(Hit.Time, (1000.0 - Case.ImpactZ) / 2000.0, 1e-6) << Case.Name;
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-9)) << Case.Name;
		EXPECT_EQ(Hit.TraceStart, Above(Case.At.X, Case.At.Y)) << Case.Name;
		EXPECT_EQ(Hit.TraceEnd, Below(Case.At.X, Case.At.Y)) << Case.Name;
	}

	// Face indices only when asked for; a trace that ends short of everything misses and leaves the hit empty.
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility));
	EXPECT_EQ(Hit.FaceIndex, INDEX_NONE);
	// Ends at Z 100, which is 20 above the table. Hit still holds the previous result on entry, so
	// the two checks that follow prove the query resets it.
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Above(340, 355), FVector(340, 355, 100), ECC_Visibility));
	EXPECT_FALSE(Hit.bBlockingHit);
	EXPECT_EQ(Hit.GetComponent(), nullptr);
	// The floor ends at 1000 in X and Y, so this line passes outside the whole scene.
	EXPECT_FALSE(World->LineTraceSingleByChannel(Hit, Above(2000, 2000), Below(2000, 2000), ECC_Visibility));
}

// Takes the table out of the query in several ways, and expects the same line to fall through to
// the floor, then to hit the table again once the change is undone.
TEST_F(FCollisionTraceTest, IgnoredActorsComponentsAndDisabledCollisionAreSkipped)
{
	struct FCase
	{
		const char* Name;
		// Arrange changes either the query parameters or the scene. Restore undoes scene changes
		// alone, because each case starts from new parameters; cases that touch only the
		// parameters have an empty Restore.
		TFunction<void(FCollisionTraceTest&, FCollisionQueryParams&)> Arrange;
		TFunction<void(FCollisionTraceTest&)> Restore;
	};
	const FCase Cases[] = {
		{"ignored actor", [](FCollisionTraceTest& T, FCollisionQueryParams& P)
		 { P.AddIgnoredActor(T.TableActor); },
		 [](FCollisionTraceTest&) {}},
		{"ignored actors as an array", [](FCollisionTraceTest& T, FCollisionQueryParams& P)
		 { P.AddIgnoredActors(TArray<AActor*>({T.HandleActor, T.TableActor})); },
		 [](FCollisionTraceTest&) {}},
		{"ignored component", [](FCollisionTraceTest& T, FCollisionQueryParams& P)
		 { P.AddIgnoredComponent(T.TableTop); },
		 [](FCollisionTraceTest&) {}},
		{"NoCollision profile", [](FCollisionTraceTest& T, FCollisionQueryParams&)
		 { T.TableTop->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName); },
		 [](FCollisionTraceTest& T)
		 { T.TableTop->SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName); }},
		{"physics-only collision", [](FCollisionTraceTest& T, FCollisionQueryParams&)
		 { T.TableTop->SetCollisionEnabled(ECollisionEnabled::PhysicsOnly); },
		 [](FCollisionTraceTest& T)
		 { T.TableTop->SetCollisionEnabled(ECollisionEnabled::QueryAndPhysics); }},
		{"actor collision off", [](FCollisionTraceTest& T, FCollisionQueryParams&)
		 { T.TableActor->SetActorEnableCollision(false); },
		 [](FCollisionTraceTest& T)
		 { T.TableActor->SetActorEnableCollision(true); }},
		{"unregistered", [](FCollisionTraceTest& T, FCollisionQueryParams&)
		 { T.TableTop->UnregisterComponent(); },
		 [](FCollisionTraceTest& T)
		 { T.TableTop->RegisterComponent(); }},
		{"static only, table movable", [](FCollisionTraceTest& T, FCollisionQueryParams& P)
		 {
				// The table is left movable, so a query limited to static objects drops it. The
				// floor has to be made static first, or the trace would have nothing to land on.
				T.Floor->SetMobility(EComponentMobility::Static);
				P.MobilityType = EQueryMobilityType::Static; },
		 [](FCollisionTraceTest& T)
		 { T.Floor->SetMobility(EComponentMobility::Movable); }},
	};
	for (const FCase& Case : Cases)
	{
		FCollisionQueryParams Params = ComplexWithFaces();
		Case.Arrange(*this, Params);
		FHitResult Hit;
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility, Params)) << Case.Name;
		EXPECT_EQ(Hit.GetComponent(), Floor) << Case.Name;
		// The cases share one scene, so a change left in place here would carry over into the
		// following cases.
		Case.Restore(*this);
		// Uses default parameters, so the ignore lists and the mobility filter of this case no
		// longer apply.
		ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility)) << Case.Name;
		EXPECT_EQ(Hit.GetComponent(), TableTop) << Case.Name << " (restored)";
	}

	// Hiding does not change collision.
	TableTop->SetHiddenInGame(true);
	TableTop->SetVisibility(false);
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), TableTop);
	// A destroyed actor's components are gone from the scene at once.
	TableActor->Destroy();
	// Traced straight after Destroy, with no world tick and no garbage collection in between.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Floor);
}

// Changes the responses of the table, floor and query in steps. The steps build on one another, so
// their order matters.
TEST_F(FCollisionTraceTest, ResponsesDecideWhatBlocksAndWhatAMultiTraceCollects)
{
	// Overlapping the channel: single traces pass, multi traces collect it before the block.
	TableTop->SetCollisionProfileName(UCollisionProfile::OverlapAll_ProfileName);
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Floor);

	AActor* Below0Actor = nullptr;
	// Lies at Z -300, below the floor and still above the trace's end at -1000. It shows whether a
	// multi trace goes on past a block.
	UStaticMeshComponent* Basement = AddMesh(MakeGridMesh(10, 100.0f), FTransform(FVector(0, 0, -300)), Below0Actor);
	Basement->SetCollisionResponseToAllChannels(ECR_Overlap);
	TArray<FHitResult> Hits;
	EXPECT_TRUE(World->LineTraceMultiByChannel(Hits, Above(340, 355), Below(340, 355), ECC_Visibility, ComplexWithFaces()));
	// The table overlap at Z 80 and the floor block at Z 0. The basement is missing because the
	// block ends the collection.
	ASSERT_EQ(Hits.Num(), 2);
	EXPECT_EQ(Hits[0].GetComponent(), TableTop);
	EXPECT_FALSE(Hits[0].bBlockingHit);
	EXPECT_EQ(Hits[0].FaceIndex, GridFace(2, 0, 1, false));
	EXPECT_EQ(Hits[1].GetComponent(), Floor);
	EXPECT_TRUE(Hits[1].bBlockingHit);

	// Without a block every overlap along the way comes back, nearest first, and the trace reports no block.
	Floor->SetCollisionResponseToChannel(ECC_Visibility, ECR_Overlap);
	// The return value reports a block, not whether anything was found: it is false here although
	// three hits come back.
	EXPECT_FALSE(World->LineTraceMultiByChannel(Hits, Above(340, 355), Below(340, 355), ECC_Visibility));
	ASSERT_EQ(Hits.Num(), 3);
	EXPECT_EQ(Hits[0].GetComponent(), TableTop);
	EXPECT_EQ(Hits[1].GetComponent(), Floor);
	EXPECT_EQ(Hits[2].GetComponent(), Basement);
	// The later steps need the floor to stop the visibility trace again.
	Floor->SetCollisionResponseToChannel(ECC_Visibility, ECR_Block);

	// The query's own responses count too: ignoring dynamic objects skips the (now dynamic) table.
	TableTop->SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
	// Starts by blocking everything, then ignores one object type. The table itself still blocks
	// visibility, so what removes it is the query's response to the table's type.
	FCollisionResponseParams IgnoreDynamic(ECR_Block);
	IgnoreDynamic.CollisionResponse.SetResponse(ECC_WorldDynamic, ECR_Ignore);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility, FCollisionQueryParams::DefaultQueryParam, IgnoreDynamic));
	EXPECT_EQ(Hit.GetComponent(), Floor);

	// By profile: the profile's object type is the channel; the table ignores dynamic objects, the floor blocks them.
	TableTop->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Ignore);
	ASSERT_TRUE(World->LineTraceSingleByProfile(Hit, Above(340, 355), Below(340, 355), UCollisionProfile::BlockAllDynamic_ProfileName));
	EXPECT_EQ(Hit.GetComponent(), Floor);
	// Shows that the change was limited to one channel: the table still blocks visibility.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(340, 355), Below(340, 355), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), TableTop);
	// The same line crosses two blocking surfaces, yet tracing with the NoCollision profile finds
	// neither.
	EXPECT_FALSE(World->LineTraceSingleByProfile(Hit, Above(340, 355), Below(340, 355), UCollisionProfile::NoCollision_ProfileName));
}

// Gives the table an object type of its own, so that the type lists decide between table and floor
// on the same line.
TEST_F(FCollisionTraceTest, ByObjectTypeFindsOnlyTheListedTypes)
{
	TableTop->SetCollisionObjectType(ECC_GameTraceChannel5);
	// Responses play no part: the table even ignores every channel.
	TableTop->SetCollisionResponseToAllChannels(ECR_Ignore);
	FCollisionQueryParams Params(SCENE_QUERY_STAT(LightPlacement), false, HandleActor);
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, Above(340, 355), Below(340, 355), FCollisionObjectQueryParams(ECC_GameTraceChannel5), Params));
	EXPECT_EQ(Hit.GetComponent(), TableTop);
	// This line meets the floor but not the table, and the floor's type is not in the list, so a
	// surface in the way is not enough.
	EXPECT_FALSE(World->LineTraceSingleByObjectType(Hit, Above(100, 100), Below(100, 100), FCollisionObjectQueryParams(ECC_GameTraceChannel5), Params));
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, Above(340, 355), Below(340, 355), FCollisionObjectQueryParams(FCollisionObjectQueryParams::AllStaticObjects), Params));
	EXPECT_EQ(Hit.GetComponent(), Floor);

	FCollisionObjectQueryParams Both(ECC_GameTraceChannel5);
	Both.AddObjectTypesToQuery(ECC_WorldStatic);
	TArray<FHitResult> Hits;
	// Both surfaces come back, nearest first. Unlike the channel multi trace, the table's hit does
	// not end the collection.
	EXPECT_TRUE(World->LineTraceMultiByObjectType(Hits, Above(340, 355), Below(340, 355), Both));
	ASSERT_EQ(Hits.Num(), 2);
	EXPECT_EQ(Hits[0].GetComponent(), TableTop);
	EXPECT_EQ(Hits[1].GetComponent(), Floor);
	// An empty type list matches nothing, rather than everything.
	EXPECT_FALSE(World->LineTraceSingleByObjectType(Hit, Above(340, 355), Below(340, 355), FCollisionObjectQueryParams()));
}

// Derives the trace from the component's own transform, so the expected point and normal do not
// depend on which way the turn goes.
TEST_F(FCollisionTraceTest, MovedTurnedAndScaledMeshesReportWorldPointsAndNormals)
{
	// The table top stood up as a wall (turned 90 degrees about X) and stretched along X.
	TableTop->SetWorldTransform(FTransform(FRotator(0, 0, 90), FVector(300, 600, 0), FVector(2, 1, 1)));
	const FTransform& ToWorld = TableTop->GetComponentTransform();
	// Local (25, 60) lies in cell (0, 1), below its diagonal.
	const FVector Target = ToWorld.TransformPosition(FVector(25, 60, 0));
	// The mesh's local Z axis in world space, at right angles to the wall. After the turn it runs
	// along Y, with a sign that depends on the turn's direction, hence the absolute value in the
	// check.
	const FVector Across = ToWorld.TransformVector(FVector(0, 0, 1)).GetSafeNormal();
	EXPECT_NEAR(FMath::Abs(Across.Y), 1.0, 1e-9);
	EXPECT_NEAR(Target.X, 350.0, 1e-9);
	// Starting 600 before the wall fixes the expected distance. The line runs parallel to the
	// floor, so it cannot meet it.
	const FVector Start = Target - Across * 600.0;
	const FVector End = Target + Across * 400.0;
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, ComplexWithFaces()));
	ASSERT_EQ(Hit.GetComponent(), TableTop);
	EXPECT_TRUE(Hit.ImpactPoint.Equals(Target, 1e-6)) << TCHAR_TO_UTF8(*Hit.ImpactPoint.ToString());
	EXPECT_NEAR(Hit.Distance, 600.0, 1e-3);
	// The normal faces the start of the trace, so it opposes the travel direction.
	EXPECT_TRUE(Hit.ImpactNormal.Equals(-Across, 1e-6)) << TCHAR_TO_UTF8(*Hit.ImpactNormal.ToString());
	EXPECT_EQ(Hit.FaceIndex, GridFace(2, 0, 1, false));
	// From the other side the normal turns round; the face stays the same.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Target + Across * 600.0, Target - Across * 400.0, ECC_Visibility, ComplexWithFaces()));
	EXPECT_TRUE(Hit.ImpactNormal.Equals(Across, 1e-6));
	EXPECT_EQ(Hit.FaceIndex, GridFace(2, 0, 1, false));
	// The wall has no thickness, so its box is flat; the small growth keeps a point on the plane
	// from failing through rounding.
	EXPECT_TRUE(TableTop->Bounds.GetBox().ExpandBy(1e-3).IsInside(Hit.ImpactPoint));
}

// Places a sphere and a capsule over the floor and compares queries with distances worked out by
// hand, many of them just inside or just outside contact.
TEST_F(FCollisionTraceTest, ShapesAnswerTracesSweepsAndOverlaps)
{
	AActor* ShapesActor = World->SpawnActor<AActor>();
	USphereComponent* Sphere = NewObject<USphereComponent>(ShapesActor);
	ShapesActor->SetRootComponent(Sphere);
	Sphere->InitSphereRadius(10);
	Sphere->RegisterComponent();
	Sphere->SetWorldLocation(FVector(800, 800, 50));
	UCapsuleComponent* Capsule = NewObject<UCapsuleComponent>(ShapesActor);
	Capsule->InitCapsuleSize(10, 40);
	Capsule->RegisterComponent();
	Capsule->SetWorldLocation(FVector(800, 200, 100));
	// The shapes' default profile blocks every channel.
	EXPECT_EQ(Sphere->GetCollisionProfileName(), UCollisionProfile::BlockAllDynamic_ProfileName);

	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(700, 800, 50), FVector(900, 800, 50), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Sphere);
	// The centre at X 800 less the radius of 10.
	EXPECT_NEAR(Hit.ImpactPoint.X, 790.0, 1e-6);
	EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(-1, 0, 0), 1e-6));
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(800, 200, 1000), FVector(800, 200, -1000), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Capsule);
	// The half height of 40 includes the rounded ends, so the top is at 100 + 40.
	EXPECT_NEAR(Hit.ImpactPoint.Z, 140.0, 1e-6);
	// A trace that starts inside a shape hits it at once.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(800, 800, 52), FVector(800, 800, 500), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Sphere);
	EXPECT_TRUE(Hit.bStartPenetrating);
	EXPECT_EQ(Hit.Time, 0.0f);
	// The hit still counts as blocking for the trace's return value, but a start inside the shape
	// makes it not valid for this check.
	EXPECT_FALSE(Hit.IsValidBlockingHit());

	// A sphere swept down stops one radius above the floor and above the box handle.
	ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(100, 100, 500), FVector(100, 100, -500), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(5.0f)));
	EXPECT_EQ(Hit.GetComponent(), Floor);
	// Location is the centre of the swept sphere at contact, while ImpactPoint is the touched
	// point on the floor.
	EXPECT_NEAR(Hit.Location.Z, 5.0, 1e-6);
	EXPECT_NEAR(Hit.ImpactPoint.Z, 0.0, 1e-6);
	EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-6));
	ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(500, 500, 500), FVector(500, 500, -500), FQuat::Identity, ECC_GameTraceChannel3, FCollisionShape::MakeSphere(5.0f)));
	EXPECT_EQ(Hit.GetComponent(), Handle);
	EXPECT_NEAR(Hit.Location.Z, 175.0, 1e-6);
	// Grazing the table top's edge from the side.
	ASSERT_TRUE(World->SweepSingleByChannel(Hit, FVector(0, 350, 84), FVector(1000, 350, 84), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(5.0f)));
	EXPECT_EQ(Hit.GetComponent(), TableTop);
	EXPECT_NEAR(Hit.ImpactPoint.X, 300.0, 1e-6);
	EXPECT_NEAR(Hit.Location.X, 300.0 - 3.0, 1e-6);

	// A box turned 45 degrees about Z reaches further along X than its extent.
	TArray<FOverlapResult> Overlaps;
	const FQuat Turned(FVector(0, 0, 1), UE_DOUBLE_PI / 4.0);
	// The turned box reaches 10 * sqrt(2), about 14.14, along X, to 791.14, past the sphere's near
	// side at 790. Its lowest point is Z 40, so the floor is not counted.
	EXPECT_TRUE(World->OverlapMultiByChannel(Overlaps, FVector(777, 800, 50), Turned, ECC_Visibility, FCollisionShape::MakeBox(FVector(10, 10, 10))));
	ASSERT_EQ(Overlaps.Num(), 1);
	EXPECT_EQ(Overlaps[0].GetComponent(), Sphere);
	// Not turned and with X extent 4, the box ends at 781 and misses. The next check shows that
	// the earlier result was cleared from the array.
	EXPECT_FALSE(World->OverlapMultiByChannel(Overlaps, FVector(777, 800, 50), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeBox(FVector(4, 10, 10))));
	EXPECT_EQ(Overlaps.Num(), 0);
	// Reaching down to the floor's triangles and the table's.
	EXPECT_TRUE(World->OverlapMultiByChannel(Overlaps, FVector(350, 350, 40), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeBox(FVector(10, 10, 41))));
	ASSERT_EQ(Overlaps.Num(), 2);
	EXPECT_EQ(Overlaps[0].GetComponent(), Floor);
	EXPECT_EQ(Overlaps[1].GetComponent(), TableTop);
	// Spheres test as spheres: one beside the sphere component's edge, and one near the box handle's corner.
	EXPECT_TRUE(World->OverlapMultiByChannel(Overlaps, FVector(800, 800, 70), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(10.5f)));
	EXPECT_FALSE(World->OverlapMultiByChannel(Overlaps, FVector(800, 800, 70), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(9.5f)));
	// The handle's corner is at (520, 520, 170). An offset of 7 on each axis is about 12.12 away,
	// beyond the radius of 10, although the sphere's bounding box would overlap. An offset of 5 is
	// about 8.66 and touches.
	EXPECT_FALSE(World->OverlapAnyTestByChannel(FVector(527, 527, 177), FQuat::Identity, ECC_GameTraceChannel3, FCollisionShape::MakeSphere(10.0f)));
	EXPECT_TRUE(World->OverlapAnyTestByChannel(FVector(525, 525, 175), FQuat::Identity, ECC_GameTraceChannel3, FCollisionShape::MakeSphere(10.0f)));
	// Against the floor's triangles.
	EXPECT_TRUE(World->OverlapBlockingTestByChannel(FVector(100, 100, 4), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(5.0f)));
	EXPECT_FALSE(World->OverlapBlockingTestByChannel(FVector(100, 100, 6), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeSphere(5.0f)));
	// This small box lies wholly inside the handle, touching none of its sides, so the handle must
	// count as solid. On visibility the same place is empty.
	EXPECT_TRUE(World->OverlapAnyTestByChannel(FVector(500, 500, 150), FQuat::Identity, ECC_GameTraceChannel3, FCollisionShape::MakeBox(FVector(1))));
	EXPECT_FALSE(World->OverlapAnyTestByChannel(FVector(500, 500, 150), FQuat::Identity, ECC_Visibility, FCollisionShape::MakeBox(FVector(1))));
}

// Checks the settings of the named profiles first, then repeats the main ones as traces in a
// world, so that a wrong setting and a wrong query show up separately.
TEST(CollisionProjectProfiles, TheProjectConfigDefinesTheProfilesAndChannelsTheSceneUses)
{
	FEngineTestHarness Harness;
	UCollisionProfile* Profiles = UCollisionProfile::Get();
	for (const TCHAR* Name : {TEXT("Wall"), TEXT("Zemin"), TEXT("Placeable"), TEXT("NoCollision")})
	{
		// Not fatal, so one run names every profile in the list that is missing. The assertion
		// below then stops the test before a null template is read.
		EXPECT_NE(Profiles->FindProfile(FName(Name)), nullptr) << TCHAR_TO_UTF8(Name);
	}
	const FCollisionResponseTemplate* Wall = Profiles->FindProfile(FName(TEXT("Wall")));
	const FCollisionResponseTemplate* Zemin = Profiles->FindProfile(FName(TEXT("Zemin")));
	const FCollisionResponseTemplate* Placeable = Profiles->FindProfile(FName(TEXT("Placeable")));
	const FCollisionResponseTemplate* NoCollision = Profiles->FindProfile(FName(TEXT("NoCollision")));
	ASSERT_TRUE(Wall && Zemin && Placeable && NoCollision);
	// Lights land on walls, floors and placed models, found by object type.
	EXPECT_EQ(Wall->ObjectType, ECC_GameTraceChannel5);
	EXPECT_EQ(Zemin->ObjectType, ECC_GameTraceChannel5);
	EXPECT_EQ(Placeable->ObjectType, ECC_GameTraceChannel5);
	// Rugs trace on the camera channel, which models let through and floors stop.
	EXPECT_EQ(Placeable->ResponseToChannels.GetResponse(ECC_Camera), ECR_Ignore);
	EXPECT_EQ(Zemin->ResponseToChannels.GetResponse(ECC_Camera), ECR_Block);
	// The gizmo's channel and the cutter channel are ignored unless a component opts in; the material pick is blocked.
	for (const FCollisionResponseTemplate* Profile : {Wall, Zemin, Placeable})
	{
		EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_GameTraceChannel4), ECR_Ignore);
		EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_GameTraceChannel1), ECR_Ignore);
		EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_GameTraceChannel3), ECR_Block);
		EXPECT_EQ(Profile->ResponseToChannels.GetResponse(ECC_Visibility), ECR_Block);
		EXPECT_TRUE(CollisionEnabledHasQuery(Profile->CollisionEnabled));
	}
	EXPECT_EQ(NoCollision->CollisionEnabled, ECollisionEnabled::NoCollision);
	// Ties the name to the channel slot, so renaming it or moving it to another slot fails here.
	EXPECT_EQ(Profiles->ReturnContainerIndexFromChannelName(FName(TEXT("Gizmo"))), (int32)ECC_GameTraceChannel4);

	// In a world: a rug-placement trace on the camera channel passes the placed model and lands on the floor.
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false);
	ASSERT_NE(World, nullptr);
	World->BeginPlay();
	AActor* FloorActor = World->SpawnActor<AActor>();
	UStaticMeshComponent* FloorMesh = NewObject<UStaticMeshComponent>(FloorActor);
	FloorActor->SetRootComponent(FloorMesh);
	// Covers 0 to 400 in X and Y, with room beside the model for the trace at (350, 350).
	FloorMesh->SetStaticMesh(MakeGridMesh(4, 100.0f));
	FloorMesh->RegisterComponent();
	FloorMesh->SetCollisionProfileName(FName(TEXT("Zemin")));
	AActor* Model = World->SpawnActor<AActor>();
	UBoxComponent* ModelBox = NewObject<UBoxComponent>(Model);
	Model->SetRootComponent(ModelBox);
	ModelBox->InitBoxExtent(FVector(50));
	ModelBox->RegisterComponent();
	// The model fills 150 to 250 in X and Y and 0 to 100 in Z, so a vertical line at (200, 200)
	// meets it before the floor.
	ModelBox->SetWorldLocation(FVector(200, 200, 50));
	ModelBox->SetCollisionProfileName(FName(TEXT("Placeable")));
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(200, 200, 500), FVector(200, 200, -500), ECC_Camera));
	EXPECT_EQ(Hit.GetComponent(), FloorMesh);
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(200, 200, 500), FVector(200, 200, -500), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), ModelBox);
	// A light's placement trace, by object type, stops at the placed model as it does at floors and walls.
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(200, 200, 500), FVector(200, 200, -500), FCollisionObjectQueryParams(ECC_GameTraceChannel5)));
	EXPECT_EQ(Hit.GetComponent(), ModelBox);
	ASSERT_TRUE(World->LineTraceSingleByObjectType(Hit, FVector(350, 350, 500), FVector(350, 350, -500), FCollisionObjectQueryParams(ECC_GameTraceChannel5)));
	EXPECT_EQ(Hit.GetComponent(), FloorMesh);
	// The same line crosses both objects, and both ignore this channel, so nothing blocks.
	EXPECT_FALSE(World->LineTraceTestByChannel(FVector(200, 200, 500), FVector(200, 200, -500), ECC_GameTraceChannel4));
	World->DestroyWorld(false);
}

// Uses a component that is not a static mesh, and checks that its faces keep their numbers and
// that later changes to its triangles take effect.
TEST_F(FCollisionTraceTest, AnyMeshTypeHandsItsTrianglesToTraces)
{
	// The way a dynamic or procedural mesh component plugs in: its own triangles through GetCollisionTriangleMesh.
	AActor* Actor = World->SpawnActor<AActor>();
	UTestTriangleMeshComponent* Mesh = NewObject<UTestTriangleMeshComponent>(Actor);
	Actor->SetRootComponent(Mesh);
	// Triangle 0 is a gap (as a sparse mesh leaves them); triangle 1 is real and lies at Z 500 over the floor.
	Mesh->SetTriangles({FVector(0, 0, 500), FVector(200, 0, 500), FVector(0, 200, 500)}, {0, 0, 0, 0, 1, 2});
	Mesh->RegisterComponent();
	Mesh->SetCollisionProfileName(UCollisionProfile::BlockAllDynamic_ProfileName);
	// The triangle is flat, so the box has no height and the point lies on its boundary. The grown
	// box accepts it where the exact one does not.
	EXPECT_TRUE(Mesh->Bounds.GetBox().IsInside(FVector(50, 50, 500)) || Mesh->Bounds.GetBox().ExpandBy(1e-3).IsInside(FVector(50, 50, 500)));

	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(50, 50), Below(50, 50), ECC_Visibility, ComplexWithFaces()));
	EXPECT_EQ(Hit.GetComponent(), Mesh);
	EXPECT_EQ(Hit.FaceIndex, 1);
	EXPECT_NEAR(Hit.ImpactPoint.Z, 500.0, 1e-9);

	// Empty triangles leave the component out of traces altogether.
	Mesh->SetTriangles({}, {});
	// The component stays registered and is not registered again, so the query has to notice the
	// emptied mesh by itself.
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, Above(50, 50), Below(50, 50), ECC_Visibility, ComplexWithFaces()));
	EXPECT_EQ(Hit.GetComponent(), Floor);
}
