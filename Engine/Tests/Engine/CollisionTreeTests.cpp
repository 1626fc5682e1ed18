#include "CoreMinimal.h"
#include "Collision/CollisionBoundsTree.h"
#include "Components/BoxComponent.h"
#include "Components/SphereComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Math/RandomStream.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/**
 * Boxes scattered over a 2,000 cm square, some of them overlapping, two of them on exactly the same spot, and a
 * sphere. Every query is checked against a walk over every actor and component of the world, which is what the
 * queries answered before the tree: same components, same order, same ties.
 */
class FCollisionTreeTest : public ::testing::Test
{
public:
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
		FRandomStream Random(31);
		for (int32 Index = 0; Index < 60; ++Index)
		{
			const FVector At(Random.FRandRange(0, 2000), Random.FRandRange(0, 2000), Random.FRandRange(0, 300));
			Boxes.Add(AddBox(At, FVector(Random.FRandRange(5, 120), Random.FRandRange(5, 120), Random.FRandRange(5, 60))));
		}
		// Two boxes in the same place: a tie that the actor walk gives to the one spawned first.
		Twins[0] = AddBox(FVector(2500, 2500, 50), FVector(40));
		Twins[1] = AddBox(FVector(2500, 2500, 50), FVector(40));
		AActor* SphereActor = World->SpawnActor<AActor>();
		Sphere = NewObject<USphereComponent>(SphereActor);
		SphereActor->SetRootComponent(Sphere);
		Sphere->InitSphereRadius(70);
		Sphere->RegisterComponent();
		Sphere->SetWorldLocation(FVector(1000, 1000, 100));
		// The overlap channel of the overlap queries below.
		Sphere->SetCollisionResponseToChannel(ECC_Camera, ECR_Overlap);
		Boxes[3]->SetCollisionResponseToChannel(ECC_Camera, ECR_Overlap);
	}

	void TearDown() override
	{
		if (World)
		{
			World->DestroyWorld(false);
		}
		CollectGarbage();
	}

	UBoxComponent* AddBox(const FVector& At, const FVector& Extent)
	{
		AActor* Actor = World->SpawnActor<AActor>();
		UBoxComponent* Box = NewObject<UBoxComponent>(Actor);
		Actor->SetRootComponent(Box);
		Box->InitBoxExtent(Extent);
		Box->RegisterComponent();
		Box->SetWorldLocation(At);
		return Box;
	}

	/** The nearest blocking hit of a walk over every component, the first of equal ones winning. */
	UPrimitiveComponent* WalkTrace(const FVector& Start, const FVector& End, ECollisionChannel Channel, double& OutTime) const
	{
		UPrimitiveComponent* Nearest = nullptr;
		OutTime = 2.0;
		ForEachQueried(Channel, [&](UPrimitiveComponent& Component, ECollisionResponse Response)
					   {
			FHitResult Hit;
			if (Response == ECR_Block && Component.LineTraceComponent(Hit, Start, End, FCollisionQueryParams::DefaultQueryParam) && (!Hit.bStartPenetrating || FCollisionQueryParams::DefaultQueryParam.bFindInitialOverlaps) && Hit.Time < OutTime)
			{
				OutTime = Hit.Time;
				Nearest = &Component;
			} });
		return Nearest;
	}

	/** The components a walk over every component finds touching a sphere, in walk order. */
	TArray<UPrimitiveComponent*> WalkOverlap(const FVector& At, double Radius, ECollisionChannel Channel) const
	{
		TArray<UPrimitiveComponent*> Found;
		ForEachQueried(Channel, [&](UPrimitiveComponent& Component, ECollisionResponse)
					   {
			if (Component.Bounds.GetBox().ExpandBy(1e-3).Intersect(FBox(At - FVector(Radius), At + FVector(Radius))) && Component.OverlapComponentWithSphere(At, Radius))
			{
				Found.Add(&Component);
			} });
		return Found;
	}

	template <typename VisitType>
	void ForEachQueried(ECollisionChannel Channel, VisitType&& Visit) const
	{
		for (AActor* Actor : World->GetActorList())
		{
			if (!Actor || Actor->IsActorBeingDestroyed() || !Actor->GetActorEnableCollision())
			{
				continue;
			}
			for (UActorComponent* Owned : Actor->GetComponents())
			{
				UPrimitiveComponent* Component = Cast<UPrimitiveComponent>(Owned);
				if (!Component || !Component->IsRegistered() || !Component->IsQueryCollisionEnabled())
				{
					continue;
				}
				const ECollisionResponse Response = Component->GetCollisionResponseToChannel(Channel);
				if (Response != ECR_Ignore)
				{
					Visit(*Component, Response);
				}
			}
		}
	}

	/** Random rays and spheres, each answered by the world and by the walk; the walk must agree on every one. */
	void ExpectQueriesMatchTheWalk(const char* After)
	{
		FRandomStream Random(77);
		for (int32 Index = 0; Index < 300; ++Index)
		{
			const FVector Start(Random.FRandRange(-500, 3000), Random.FRandRange(-500, 3000), Random.FRandRange(-200, 800));
			const FVector End(Random.FRandRange(-500, 3000), Random.FRandRange(-500, 3000), Random.FRandRange(-200, 800));
			double WalkTime = 0.0;
			UPrimitiveComponent* Expected = WalkTrace(Start, End, ECC_Visibility, WalkTime);
			FHitResult Hit;
			const bool bHit = World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility);
			ASSERT_EQ(bHit, Expected != nullptr) << After << ", ray " << Index;
			if (bHit)
			{
				EXPECT_EQ(Hit.GetComponent(), Expected) << After << ", ray " << Index;
				EXPECT_DOUBLE_EQ(Hit.Time, WalkTime) << After << ", ray " << Index;
			}
		}
		for (int32 Index = 0; Index < 100; ++Index)
		{
			const FVector At(Random.FRandRange(-200, 2700), Random.FRandRange(-200, 2700), Random.FRandRange(0, 300));
			const double Radius = Random.FRandRange(10, 300);
			TArray<FOverlapResult> Overlaps;
			World->OverlapMultiByChannel(Overlaps, At, FQuat::Identity, ECC_Camera, FCollisionShape::MakeSphere(Radius));
			TArray<UPrimitiveComponent*> Found;
			for (const FOverlapResult& Overlap : Overlaps)
			{
				Found.Add(Overlap.GetComponent());
			}
			EXPECT_EQ(Found, WalkOverlap(At, Radius, ECC_Camera)) << After << ", sphere " << Index;
		}
	}

	bool TraceHits(UPrimitiveComponent* Component) const
	{
		const FVector Centre = Component->Bounds.Origin;
		FHitResult Hit;
		return World->LineTraceSingleByChannel(Hit, Centre + FVector(0, 0, 5000), Centre - FVector(0, 0, 5000), ECC_Visibility) && Hit.GetComponent() == Component;
	}

	UWorld* World = nullptr;
	TArray<UBoxComponent*> Boxes;
	UBoxComponent* Twins[2] = {};
	USphereComponent* Sphere = nullptr;
};
} // namespace

TEST_F(FCollisionTreeTest, QueriesAnswerAsAWalkOverEveryComponent)
{
	EXPECT_EQ(World->GetCollisionBoundsTree().NumLeaves(), Boxes.Num() + 3);
	ExpectQueriesMatchTheWalk("as built");
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(2500, 2500, 1000), FVector(2500, 2500, -1000), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Twins[0]);
}

TEST_F(FCollisionTreeTest, MovedComponentsAreFoundWhereTheyAreNow)
{
	const FVector Old = Boxes[5]->Bounds.Origin;
	// Far beyond the leaf's margin, then a little within it, then turned and scaled.
	Boxes[5]->SetWorldLocation(FVector(2800, 200, 100));
	EXPECT_TRUE(TraceHits(Boxes[5]));
	FHitResult Hit;
	const bool bOldSpot = World->LineTraceSingleByChannel(Hit, Old + FVector(0, 0, 5000), Old - FVector(0, 0, 5000), ECC_Visibility);
	EXPECT_FALSE(bOldSpot && Hit.GetComponent() == Boxes[5]);
	Boxes[5]->AddWorldOffset(FVector(1, 1, 0));
	Boxes[6]->SetWorldRotation(FRotator(0, 45, 0));
	Boxes[7]->SetWorldScale3D(FVector(3, 0.2, 1));
	// Moving a parent moves what hangs from it.
	Boxes[9]->AttachToComponent(Boxes[8], FAttachmentTransformRules::KeepWorldTransform);
	Boxes[8]->SetWorldLocation(FVector(2600, 1800, 40));
	ExpectQueriesMatchTheWalk("after moves");
	EXPECT_TRUE(TraceHits(Boxes[5]));
}

TEST_F(FCollisionTreeTest, RemovedComponentsAreNeverFound)
{
	const int32 Leaves = World->GetCollisionBoundsTree().NumLeaves();
	Boxes[1]->UnregisterComponent();
	Boxes[2]->DestroyComponent();
	World->DestroyActor(Boxes[4]->GetOwner());
	EXPECT_EQ(World->GetCollisionBoundsTree().NumLeaves(), Leaves - 3);
	EXPECT_FALSE(TraceHits(Boxes[1]));
	ExpectQueriesMatchTheWalk("after removals");
	// Collected: the tree holds no pointer to what is gone.
	CollectGarbage();
	ExpectQueriesMatchTheWalk("after a collection");
}

TEST_F(FCollisionTreeTest, ReRegisteredComponentsAreFoundAgain)
{
	Boxes[1]->UnregisterComponent();
	Boxes[1]->SetWorldLocation(FVector(2900, 2900, 10));
	EXPECT_FALSE(TraceHits(Boxes[1]));
	Boxes[1]->RegisterComponent();
	EXPECT_TRUE(TraceHits(Boxes[1]));
	// Twice in a row changes nothing.
	Boxes[1]->RegisterComponent();
	EXPECT_EQ(World->GetCollisionBoundsTree().NumLeaves(), Boxes.Num() + 3);
	ExpectQueriesMatchTheWalk("after registering again");
}

TEST_F(FCollisionTreeTest, CollisionChangesTakeEffectAtOnce)
{
	struct FCase
	{
		const char* Name;
		TFunction<void(UPrimitiveComponent&)> Change;
		bool bHit;
	};
	const FCase Cases[] = {
		{"no collision", [](UPrimitiveComponent& C)
		 { C.SetCollisionEnabled(ECollisionEnabled::NoCollision); },
		 false},
		{"query only again", [](UPrimitiveComponent& C)
		 { C.SetCollisionEnabled(ECollisionEnabled::QueryOnly); },
		 true},
		{"physics only", [](UPrimitiveComponent& C)
		 { C.SetCollisionEnabled(ECollisionEnabled::PhysicsOnly); },
		 false},
		{"profile without collision", [](UPrimitiveComponent& C)
		 { C.SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName); },
		 false},
		{"profile that blocks all", [](UPrimitiveComponent& C)
		 { C.SetCollisionProfileName(UCollisionProfile::BlockAll_ProfileName); },
		 true},
		{"ignores visibility", [](UPrimitiveComponent& C)
		 { C.SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore); },
		 false},
		{"blocks visibility again", [](UPrimitiveComponent& C)
		 { C.SetCollisionResponseToChannel(ECC_Visibility, ECR_Block); },
		 true},
		{"actor collision off", [](UPrimitiveComponent& C)
		 { C.GetOwner()->SetActorEnableCollision(false); },
		 false},
		{"actor collision on", [](UPrimitiveComponent& C)
		 { C.GetOwner()->SetActorEnableCollision(true); },
		 true},
	};
	// Moved while without collision: found at its new place once collision is back.
	Boxes[10]->SetWorldLocation(FVector(2900, 100, 20));
	for (const FCase& Case : Cases)
	{
		Case.Change(*Boxes[10]);
		EXPECT_EQ(TraceHits(Boxes[10]), Case.bHit) << Case.Name;
		if (!Case.bHit)
		{
			Boxes[10]->AddWorldOffset(FVector(0, 150, 0));
		}
	}
	Boxes[11]->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	Boxes[3]->SetCollisionProfileName(UCollisionProfile::NoCollision_ProfileName);
	ExpectQueriesMatchTheWalk("after collision changes");
}

TEST_F(FCollisionTreeTest, TiesAndMultiTracesFollowTheActorList)
{
	// The second twin moves away and back: still the second in the list, so still behind the first.
	Twins[1]->SetWorldLocation(FVector(100, 2900, 50));
	Twins[1]->SetWorldLocation(FVector(2500, 2500, 50));
	FHitResult Hit;
	ASSERT_TRUE(World->LineTraceSingleByChannel(Hit, FVector(2500, 2500, 1000), FVector(2500, 2500, -1000), ECC_Visibility));
	EXPECT_EQ(Hit.GetComponent(), Twins[0]);
	// Both twins overlap the camera channel: they come as touches in list order at the same time.
	Twins[0]->SetCollisionResponseToChannel(ECC_Camera, ECR_Overlap);
	Twins[1]->SetCollisionResponseToChannel(ECC_Camera, ECR_Overlap);
	TArray<FHitResult> Hits;
	World->LineTraceMultiByChannel(Hits, FVector(2500, 2500, 1000), FVector(2500, 2500, -1000), ECC_Camera);
	ASSERT_GE(Hits.Num(), 2);
	EXPECT_EQ(Hits[0].GetComponent(), Twins[0]);
	EXPECT_EQ(Hits[1].GetComponent(), Twins[1]);
	EXPECT_FALSE(Hits[0].bBlockingHit);
}

TEST(CollisionBoundsTree, StaysBalancedAndFindsEveryLeafAsLeavesComeAndGo)
{
	FCollisionBoundsTree Tree;
	TArray<int32> Leaves;
	// Leaves in a row, the worst order for a tree that does not rebalance.
	for (int32 Index = 0; Index < 1024; ++Index)
	{
		Leaves.Add(Tree.Insert(nullptr, FBox(FVector(Index * 100.0, 0, 0), FVector(Index * 100.0 + 50.0, 50, 50))));
	}
	EXPECT_EQ(Tree.NumLeaves(), 1024);
	EXPECT_LE(Tree.GetHeight(), 2 * 11);
	for (int32 Index = 0; Index < 1024; Index += 2)
	{
		Tree.Remove(Leaves[Index]);
	}
	for (int32 Index = 1; Index < 1024; Index += 2)
	{
		Tree.Move(Leaves[Index], FBox(FVector(0, Index * 100.0, 0), FVector(50, Index * 100.0 + 50.0, 50)));
	}
	EXPECT_EQ(Tree.NumLeaves(), 512);
	EXPECT_LE(Tree.GetHeight(), 2 * 10);
	for (int32 Index = 1; Index < 1024; Index += 2)
	{
		const FBox Fat = Tree.GetFatBox(Leaves[Index]);
		EXPECT_TRUE(Fat.IsInside(FVector(25, Index * 100.0 + 25.0, 25))) << Index;
	}
	// Bounds that cannot be measured keep a leaf that every query reaches.
	const int32 Odd = Tree.Insert(nullptr, FBox(FVector(NAN), FVector(NAN)));
	EXPECT_TRUE(Tree.GetFatBox(Odd).IsInside(FVector(1e9, -1e9, 0)));
}
