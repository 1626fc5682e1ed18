/*
 * Checks when components in a running world begin and end overlapping, and that both sides hear of
 * it. The fixture supplies a world, an event recorder and AddBox, which puts a watched box on its
 * own actor. Tests move boxes, change their collision settings or resize a shape, then compare the
 * recorded events or query the components. Events add up until a test resets them, so a count
 * covers everything since the last reset.
 */
#include "CoreMinimal.h"
#include "CollisionTestTypes.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Owns a game world and a recorder for the length of one test, so that no overlaps or events carry
// over to the next.
class FCollisionOverlapTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
		Recorder = NewObject<UTestOverlapRecorder>();
		// The fixture holds the recorder in a plain pointer that garbage collection does not see,
		// so rooting is what keeps it alive.
		Recorder->AddToRoot();
	}

	void TearDown() override
	{
		// Unrooted before the collection below, which could not free it otherwise.
		Recorder->RemoveFromRoot();
		World->DestroyWorld(false);
		CollectGarbage();
	}

	/** A box with the overlap-all profile, as cutters and handles use, registered at Location. */
	UBoxComponent* AddBox(const TCHAR* Name, const FVector& Location, const FVector& Extent)
	{
		AActor* Actor = World->SpawnActor<AActor>();
		UBoxComponent* Box = NewObject<UBoxComponent>(Actor, FName(Name));
		Actor->SetRootComponent(Box);
		Box->InitBoxExtent(Extent);
		Box->SetCollisionProfileName(UCollisionProfile::OverlapAllDynamic_ProfileName);
		Box->SetWorldLocation(Location);
		// Watching starts before registration, so an event fired while registering is recorded
		// too.
		Recorder->Watch(Box);
		Box->RegisterComponent();
		return Box;
	}

	UWorld* World = nullptr;
	UTestOverlapRecorder* Recorder = nullptr;
};
} // namespace

TEST_F(FCollisionOverlapTest, MovingInAndOutFiresBeginAndEndOnBothSides)
{
	UBoxComponent* Fixed = AddBox(TEXT("Fixed"), FVector(0, 0, 0), FVector(50));
	UBoxComponent* Moving = AddBox(TEXT("Moving"), FVector(300, 0, 0), FVector(50));
	EXPECT_EQ(Recorder->Events.Num(), 0);

	// The moving box now spans 40 to 140 in X and the fixed one ends at 50, so they share 10
	// units. The events for the component that moved come first.
	Moving->SetWorldLocation(FVector(90, 0, 0));
	EXPECT_EQ(Recorder->Events, TArray<FString>({TEXT("Begin Moving Fixed"), TEXT("Begin Fixed Moving")}));
	EXPECT_TRUE(Fixed->IsOverlappingComponent(Moving));
	EXPECT_TRUE(Moving->IsOverlappingActor(Fixed->GetOwner()));

	// Moving within the overlap fires nothing new.
	Recorder->Events.Reset();
	Moving->SetWorldLocation(FVector(80, 10, 0));
	EXPECT_EQ(Recorder->Events.Num(), 0);

	Moving->SetWorldLocation(FVector(300, 0, 0));
	EXPECT_EQ(Recorder->Events, TArray<FString>({TEXT("End Moving Fixed"), TEXT("End Fixed Moving")}));
	EXPECT_FALSE(Fixed->IsOverlappingComponent(Moving));

	// A box turned 45 degrees reaches a neighbour its unturned bounds box would not touch exactly.
	Recorder->Events.Reset();
	// Turned, the box reaches its half diagonal of 70.7 along X. At 115 its corner is at 44.3,
	// inside the fixed box's 50, while an unturned face would stop at 65.
	Moving->SetWorldTransform(FTransform(FRotator(0, 45, 0), FVector(115, 0, 0)));
	EXPECT_EQ(Recorder->Events.Num(), 2);
	Recorder->Events.Reset();
	// Here the corner is at 54.3 and clear of 50, so the two events are the ends.
	Moving->SetWorldTransform(FTransform(FRotator(0, 45, 0), FVector(125, 0, 0)));
	EXPECT_EQ(Recorder->Events.Num(), 2) << "the turned box's corner reaches 120.7";
}

// Goes through the ways a pair can fail to overlap. Both boxes are WorldDynamic, so that channel's
// response on each side decides. The moving box returns to 300 between cases so that each starts
// apart.
TEST_F(FCollisionOverlapTest, BlockingPairsIgnoredActorsAndDisabledComponentsDoNotOverlap)
{
	UBoxComponent* Fixed = AddBox(TEXT("Fixed"), FVector(0, 0, 0), FVector(50));
	UBoxComponent* Moving = AddBox(TEXT("Moving"), FVector(300, 0, 0), FVector(50));

	// The weaker side decides: a pair that both block collides, one that either ignores passes; neither overlaps.
	Fixed->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Block);
	Moving->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Block);
	Moving->SetWorldLocation(FVector(90, 0, 0));
	EXPECT_EQ(Recorder->Events.Num(), 0);
	Moving->SetWorldLocation(FVector(300, 0, 0));
	Moving->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Ignore);
	Moving->SetWorldLocation(FVector(90, 0, 0));
	EXPECT_EQ(Recorder->Events.Num(), 0);
	Moving->SetWorldLocation(FVector(300, 0, 0));
	// Block on one side and Overlap on the other is an overlap.
	Moving->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
	Moving->SetWorldLocation(FVector(90, 0, 0));
	EXPECT_EQ(Recorder->Events.Num(), 2);
	Moving->SetWorldLocation(FVector(300, 0, 0));
	Fixed->SetCollisionResponseToChannel(ECC_WorldDynamic, ECR_Overlap);
	// Clears the begin and end events of the Block and Overlap case, so the next checks can expect
	// zero.
	Recorder->Events.Reset();

	Moving->IgnoreActorWhenMoving(Fixed->GetOwner(), true);
	Moving->SetWorldLocation(FVector(90, 0, 0));
	EXPECT_EQ(Recorder->Events.Num(), 0);
	// Lifted while the boxes still intersect. The count is still zero at the next check, so
	// lifting the ignore must not start an overlap by itself.
	Moving->IgnoreActorWhenMoving(Fixed->GetOwner(), false);
	Moving->SetWorldLocation(FVector(300, 0, 0));

	// Turning events off on one box is enough to silence both sides, although the fixed box still
	// generates them.
	Moving->SetGenerateOverlapEvents(false);
	Moving->SetWorldLocation(FVector(90, 0, 0));
	EXPECT_EQ(Recorder->Events.Num(), 0);

	// Turning events back on finds the overlap at once; switching collision off ends it.
	Moving->SetGenerateOverlapEvents(true);
	EXPECT_EQ(Recorder->Events.Num(), 2);
	Recorder->Events.Reset();
	Fixed->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	// The fixed box leads this time because the change was made on it; nothing has moved.
	EXPECT_EQ(Recorder->Events, TArray<FString>({TEXT("End Fixed Moving"), TEXT("End Moving Fixed")}));

	// Destroying a component ends its overlaps.
	Fixed->SetCollisionEnabled(ECollisionEnabled::QueryOnly);
	// Enabling collision again finds the overlap without a move, which leaves a live pair for the
	// destruction below.
	EXPECT_TRUE(Fixed->IsOverlappingComponent(Moving));
	Recorder->Events.Reset();
	// Both ends must still fire, and the surviving box must drop the destroyed one from its
	// overlaps.
	Moving->DestroyComponent();
	EXPECT_EQ(Recorder->Events.Num(), 2);
	EXPECT_FALSE(Fixed->IsOverlappingComponent(Moving));
}

// Resizing alone must refresh overlaps, with no move afterwards. The box ends at Y = 50; the
// sphere at Y = 100 reaches down to 90 with radius 10 and to 40 with radius 60.
TEST_F(FCollisionOverlapTest, GrowingAShapeUpdatesItsOverlaps)
{
	UBoxComponent* Fixed = AddBox(TEXT("Fixed"), FVector(0, 0, 0), FVector(50));
	AActor* Actor = World->SpawnActor<AActor>();
	USphereComponent* Sphere = NewObject<USphereComponent>(Actor, FName(TEXT("Sphere")));
	Actor->SetRootComponent(Sphere);
	Sphere->InitSphereRadius(10);
	Sphere->SetCollisionProfileName(UCollisionProfile::OverlapAllDynamic_ProfileName);
	Sphere->SetWorldLocation(FVector(0, 100, 0));
	Sphere->RegisterComponent();
	EXPECT_FALSE(Fixed->IsOverlappingComponent(Sphere));
	Sphere->SetSphereRadius(60);
	EXPECT_TRUE(Fixed->IsOverlappingComponent(Sphere));
	TArray<AActor*> Actors;
	Fixed->GetOverlappingActors(Actors);
	EXPECT_EQ(Actors, TArray<AActor*>({Actor}));
}
