/*
 * Takes actors through spawning, destruction, attachment, transforms, bounds and ticking in a real
 * world, and checks the state and order of events at each stage. The suites are aliases of one
 * fixture, so they share its World pointer, its Advance helper and the log returned by
 * EngineTestEvents(). Test actors write their lifecycle steps to that log, and tests compare it
 * whole, so a step that is extra, absent or out of order fails. Raw actor pointers are read after
 * Destroy in places, which works only until garbage is collected.
 */
#include "WorldTestFixture.h"

#include "EngineUtils.h"
#include "UObject/Package.h"

namespace
{
bool NearlyEqual(const FVector& A, const FVector& B)
{
	// The tolerance applies to each component separately. It absorbs the rounding left by
	// composing and inverting rotated, scaled transforms, which exact comparison would report as a
	// failure.
	return A.Equals(B, 1e-3);
}

struct FActorNames
{
	// Names come back in iteration order, so comparing the array checks both which actors the
	// world still yields and their sequence.
	static TArray<FString> Of(const UWorld* World)
	{
		TArray<FString> Names;
		for (TActorIterator<AActor> It(World); It; ++It)
		{
			Names.Add(It->GetName());
		}
		return Names;
	}
};
} // namespace

using ActorSpawning = FWorldTest;

TEST_F(ActorSpawning, NamesCountPerClassAndIterationFollowsSpawnOrder)
{
	ATestActor* First = World->SpawnActor<ATestActor>();
	ATestTickingActor* Other = World->SpawnActor<ATestTickingActor>();
	ATestActor* Second = World->SpawnActor<ATestActor>();
	ASSERT_TRUE(First && Other && Second);
	ASSERT_TRUE(First->GetName().StartsWith(TEXT("TestActor_")));
	int32 FirstNumber = -1;
	// "TestActor_" is 10 characters long, so Mid(10) leaves just the number. Reading it avoids
	// assuming where the counter starts: if First is TestActor_4, Second must be TestActor_5,
	// although a ticking actor was spawned between them.
	LexFromString(FirstNumber, *First->GetName().Mid(10));
	EXPECT_EQ(Second->GetName(), FString::Printf(TEXT("TestActor_%d"), FirstNumber + 1)) << "the counter is per class";
	EXPECT_TRUE(Other->GetName().StartsWith(TEXT("TestTickingActor_")));
	EXPECT_EQ(First->GetWorld(), World);
	EXPECT_EQ(First->Box->GetWorld(), World);

	const TArray<FString> Expected = {First->GetName(), Other->GetName(), Second->GetName()};
	EXPECT_EQ(FActorNames::Of(World), Expected);

	TArray<FString> OnlyTestActors;
	for (ATestActor* Actor : TActorRange<ATestActor>(World))
	{
		OnlyTestActors.Add(Actor->GetName());
	}
	// The same three names are expected as from the AActor iteration, because ATestTickingActor
	// derives from ATestActor and so passes the class filter.
	EXPECT_EQ(OnlyTestActors, Expected) << "subclasses are included";

	TArray<FString> OnlyTicking;
	for (TActorIterator<ATestTickingActor> It(World); It; ++It)
	{
		OnlyTicking.Add(It->GetName());
	}
	EXPECT_EQ(OnlyTicking, TArray<FString>{Other->GetName()});
}

TEST_F(ActorSpawning, RefusedSpawnsReturnNull)
{
	// Four separate reasons to refuse: no class, an abstract class, a class that is not an actor,
	// and a location holding NaN. Each must give null, and the actor count at the end of the test
	// shows that none left an actor behind.
	EXPECT_EQ(World->SpawnActor(nullptr, nullptr, nullptr), nullptr);
	EXPECT_EQ(World->SpawnActor(ATestAbstractActor::StaticClass(), nullptr, nullptr), nullptr);
	EXPECT_EQ(World->SpawnActor(USceneComponent::StaticClass(), nullptr, nullptr), nullptr);
	const FTransform NaNTransform(FVector(NAN, 0, 0));
	EXPECT_EQ(World->SpawnActor(ATestActor::StaticClass(), NaNTransform), nullptr);

	// NameMode is left at its default here, which treats the name as required: the second spawn
	// under "Stair" fails. With Requested the same clash gives a name starting with "Stair_"
	// instead.
	FActorSpawnParameters Named;
	Named.Name = TEXT("Stair");
	ATestActor* Stair = World->SpawnActor<ATestActor>(Named);
	ASSERT_NE(Stair, nullptr);
	EXPECT_EQ(Stair->GetName(), TEXT("Stair"));
	EXPECT_EQ(World->SpawnActor<ATestActor>(Named), nullptr) << "a required name that is taken fails";
	Named.NameMode = ESpawnActorNameMode::Requested;
	ATestActor* Renamed = World->SpawnActor<ATestActor>(Named);
	ASSERT_NE(Renamed, nullptr);
	EXPECT_NE(Renamed->GetName(), TEXT("Stair"));
	EXPECT_TRUE(Renamed->GetName().StartsWith(TEXT("Stair_")));
	// Stair and Renamed, and nothing from the five refused spawns above.
	EXPECT_EQ(World->GetActorCount(), 2);
}

TEST_F(ActorSpawning, PreSpawnInitialisationRunsBeforeConstructionAndBeginPlay)
{
	FActorSpawnParameters Params;
	Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	TArray<FString> SeenAtPreSpawn;
	// The hook runs inside SpawnActor, so capturing a local by reference is fine here. Values set
	// in it are already visible to OnConstruction, which is how ModelIdSeenAtConstruction comes to
	// be 42.
	Params.CustomPreSpawnInitalization = [&SeenAtPreSpawn](AActor* Actor)
	{
		ATestActor* Test = CastChecked<ATestActor>(Actor);
		Test->ModelId = 42;
		Test->Tags.Add(TEXT("Placed"));
		// Copies the log as it stands now. Looking at it after SpawnActor returns would be too
		// late, since the three lifecycle entries are in it by then.
		SeenAtPreSpawn = EngineTestEvents();
	};
	ATestActor* Actor = World->SpawnActor<ATestActor>(FVector(10, 20, 30), FRotator(0, 90, 0), Params);
	ASSERT_NE(Actor, nullptr);
	EXPECT_TRUE(SeenAtPreSpawn.IsEmpty()) << "the hook runs before any construction step";
	EXPECT_EQ(Actor->ModelIdSeenAtConstruction, 42);
	EXPECT_TRUE(Actor->ActorHasTag(TEXT("Placed")));
	EXPECT_EQ(Actor->SpawnCollisionHandlingMethod, ESpawnActorCollisionHandlingMethod::AlwaysSpawn);
	const FString Name = Actor->GetName();
	// Components are initialised after construction and before play begins. The log must match
	// exactly, so this also proves that each step ran once.
	const TArray<FString> Expected = {Name + TEXT(":OnConstruction"), Name + TEXT(":PostInitializeComponents"), Name + TEXT(":BeginPlay")};
	EXPECT_EQ(EngineTestEvents(), Expected);
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(NearlyEqual(Actor->GetActorLocation(), FVector(10, 20, 30)));
	EXPECT_NEAR(Actor->GetActorRotation().Yaw, 90.0, 1e-3);
	EXPECT_TRUE(Actor->Box->IsRegistered());
	EXPECT_TRUE(Actor->Box->HasBegunPlay());
}

TEST_F(ActorSpawning, DeferredSpawnWaitsForFinishSpawning)
{
	const FTransform Where(FRotator(0, 0, 0), FVector(100, 0, 0));
	// The gap between this call and FinishSpawning is where a caller sets properties that
	// construction must see. The actor can already be found by iteration during that time, but it
	// has logged no lifecycle step.
	ATestActor* Actor = World->SpawnActorDeferred<ATestActor>(ATestActor::StaticClass(), Where);
	ASSERT_NE(Actor, nullptr);
	EXPECT_TRUE(EngineTestEvents().IsEmpty());
	EXPECT_FALSE(Actor->HasActorBegunPlay());
	EXPECT_EQ(FActorNames::Of(World), TArray<FString>{Actor->GetName()}) << "the actor is in the world already";
	Actor->ModelId = 7;
	Actor->FinishSpawning(Where);
	EXPECT_EQ(Actor->ModelIdSeenAtConstruction, 7);
	EXPECT_TRUE(Actor->HasActorBegunPlay());
	EXPECT_TRUE(NearlyEqual(Actor->GetActorLocation(), FVector(100, 0, 0)));
	Actor->FinishSpawning(Where);
	// The three entries are construction, component initialisation and begin play from the first
	// call. Running the steps again would add to them.
	EXPECT_EQ(EngineTestEvents().Num(), 3) << "finishing twice does nothing";
}

TEST_F(ActorSpawning, ActorsSpawnedBeforePlayBeginWithTheWorld)
{
	// The fixture's world is already playing, so actors spawned there begin play at once. A
	// separate world that has not begun play is needed to see an actor wait for it.
	UWorld* Fresh = UWorld::CreateWorld(EWorldType::Game, false);
	ATestActor* Early = Fresh->SpawnActor<ATestActor>();
	ASSERT_NE(Early, nullptr);
	EXPECT_FALSE(Early->HasActorBegunPlay());
	Fresh->BeginPlay();
	EXPECT_TRUE(Early->HasActorBegunPlay());
	// The fixture knows nothing of this world, so the test has to destroy it itself.
	Fresh->DestroyWorld(false);
}

TEST_F(ActorSpawning, RootScaleMultipliesWithTheSpawnTransformUnlessOverridden)
{
	FActorSpawnParameters Params;
	// The scale has to be set in the hook, because the spawn transform is combined with the root's
	// own scale during the spawn.
	Params.CustomPreSpawnInitalization = [](AActor* Actor)
	{ Actor->GetRootComponent()->RelativeScale3D = FVector(2, 2, 2); };
	const FTransform Spawn(FRotator::ZeroRotator, FVector(0, 0, 0), FVector(3, 3, 3));
	ATestActor* Multiplied = World->SpawnActor<ATestActor>(ATestActor::StaticClass(), Spawn, Params);
	// Params is used again with its hook, so the root scale is 2 in both spawns. The first gives 2
	// * 3 = 6; overriding drops the root's 2 and leaves 3.
	Params.TransformScaleMethod = ESpawnActorScaleMethod::OverrideRootScale;
	ATestActor* Overridden = World->SpawnActor<ATestActor>(ATestActor::StaticClass(), Spawn, Params);
	ASSERT_TRUE(Multiplied && Overridden);
	EXPECT_TRUE(NearlyEqual(Multiplied->GetActorScale3D(), FVector(6, 6, 6)));
	EXPECT_TRUE(NearlyEqual(Overridden->GetActorScale3D(), FVector(3, 3, 3)));
}

using ActorDestruction = FWorldTest;

TEST_F(ActorDestruction, DestroyEndsPlayBroadcastsAndLeavesTheWorld)
{
	ATestActor* Watcher = World->SpawnActor<ATestActor>();
	ATestActor* Victim = World->SpawnActor<ATestActor>();
	ASSERT_TRUE(Watcher && Victim);
	Victim->OnDestroyed.AddDynamic(Watcher, &ATestActor::HandleDestroyed);
	TWeakObjectPtr<ATestActor> Weak(Victim);
	const FString VictimName = Victim->GetName();
	// Drops the entries written by the two spawns, so that the comparison below covers destruction
	// alone.
	EngineTestEvents().Empty();

	EXPECT_TRUE(Victim->Destroy());
	EXPECT_TRUE(Victim->IsActorBeingDestroyed());
	EXPECT_EQ(Victim->LastEndPlayReason, EEndPlayReason::Destroyed);
	// Destroyed is logged ahead of EndPlay. The reason is written as the enum's integer value, so
	// the expected text is built from the enum instead of a fixed digit.
	const TArray<FString> Expected = {VictimName + TEXT(":Destroyed"), FString::Printf(TEXT("%s:EndPlay(%d)"), *VictimName, (int32)EEndPlayReason::Destroyed)};
	EXPECT_EQ(EngineTestEvents(), Expected);
	EXPECT_EQ(Watcher->DestroyedNames, TArray<FString>{VictimName});
	// The repeated call still returns true, but the watcher's list stays at one name, so
	// OnDestroyed is not broadcast again.
	EXPECT_TRUE(Victim->Destroy()) << "a second Destroy is harmless";
	EXPECT_EQ(Watcher->DestroyedNames.Num(), 1);
	EXPECT_EQ(FActorNames::Of(World), TArray<FString>{Watcher->GetName()});
	// The weak pointer turns invalid as soon as the actor is destroyed, while the object itself
	// still exists. That is why the checks above may still read Victim.
	EXPECT_FALSE(Weak.IsValid());

	World->Tick(LEVELTICK_All, 0.1f);
	CollectGarbage();
	// Get(true) also returns objects that are merely marked for destruction, so null here means
	// the object is really gone. Victim dangles from this point and must not be read.
	EXPECT_EQ(Weak.Get(true), nullptr) << "collected once nothing refers to it";
	EXPECT_EQ(World->GetActorList().Num(), 1);
}

TEST_F(ActorDestruction, ADestroyedActorsNameIsFreeAtOnce)
{
	FActorSpawnParameters Named;
	Named.Name = TEXT("Ceiling");
	ATestActor* First = World->SpawnActor<ATestActor>(Named);
	ASSERT_NE(First, nullptr);
	// No tick or garbage collection follows, so Destroy itself has to release the name. The second
	// spawn requires "Ceiling" and would return null if it were still taken.
	First->Destroy();
	ATestActor* Second = World->SpawnActor<ATestActor>(Named);
	ASSERT_NE(Second, nullptr);
	EXPECT_EQ(Second->GetName(), TEXT("Ceiling"));
}

TEST_F(ActorDestruction, AnActorDestroyedInBeginPlayIsNotReturned)
{
	FActorSpawnParameters Params;
	// BeginPlay runs within SpawnActor, so the flag must be set beforehand. The caller gets null
	// instead of a pointer to an actor that is already destroyed.
	Params.CustomPreSpawnInitalization = [](AActor* Actor)
	{ CastChecked<ATestActor>(Actor)->bDestroyInBeginPlay = true; };
	EXPECT_EQ(World->SpawnActor<ATestActor>(Params), nullptr);
	EXPECT_EQ(World->GetActorCount(), 0);
}

TEST_F(ActorDestruction, ActorsDestroyedDuringIterationAreSkipped)
{
	TArray<ATestActor*> Spawned;
	for (int32 Index = 0; Index < 4; ++Index)
	{
		Spawned.Add(World->SpawnActor<ATestActor>());
	}
	TArray<AActor*> Visited;
	for (TActorIterator<ATestActor> It(World); It; ++It)
	{
		Visited.Add(*It);
		if (*It == Spawned[0])
		{
			// Spawned[2] still lies ahead of the iterator, which therefore has to check each actor
			// when it gets there and cannot rely on what was alive when the loop began.
			Spawned[2]->Destroy();
		}
	}
	// The extra parentheses keep the preprocessor from splitting the braced list at its commas
	// into further macro arguments. Lists of one element do without them.
	EXPECT_EQ(Visited, (TArray<AActor*>{Spawned[0], Spawned[1], Spawned[3]}));
}

TEST_F(ActorDestruction, ChildrenKeepTheirWorldTransformAndOwnedActorsLoseTheirOwner)
{
	// Child ends up with a relative location of (50, 0, 0): its world offset (0, 50, 0) turned
	// back by the parent's yaw of 90. If destruction kept relative values, the child would jump
	// there instead of staying at (100, 50, 0).
	ATestActor* Parent = World->SpawnActor<ATestActor>(FVector(100, 0, 0), FRotator(0, 90, 0));
	ATestActor* Child = World->SpawnActor<ATestActor>(FVector(100, 50, 0), FRotator::ZeroRotator);
	ATestActor* Owned = World->SpawnActor<ATestActor>();
	// Ownership is a link apart from attachment. Owned is never attached, so its owner must be
	// cleared by a different step than the one that detaches Child.
	Owned->SetOwner(Parent);
	ASSERT_TRUE(Child->AttachToActor(Parent, FAttachmentTransformRules::KeepWorldTransform));
	Parent->Destroy();
	EXPECT_EQ(Child->GetAttachParentActor(), nullptr);
	EXPECT_TRUE(NearlyEqual(Child->GetActorLocation(), FVector(100, 50, 0)));
	EXPECT_EQ(Owned->GetOwner(), nullptr);
}

using ActorAttachment = FWorldTest;

TEST_F(ActorAttachment, RulesDecideWhatStaysInWorldAndWhatInRelativeSpace)
{
	struct FCase
	{
		const TCHAR* Name;
		FAttachmentTransformRules Rules;
		FVector WorldLocation;
		double WorldYaw;
		FVector WorldScale;
		FVector RelativeLocation;
	};
	// Parent at (100,0,0), yaw 90, scale 2; the child starts at (100,50,0), yaw 0, scale 1, with
	// relative values equal to those world values since it has no parent.
	const FCase Cases[] = {
		{TEXT("KeepWorld"), FAttachmentTransformRules::KeepWorldTransform, FVector(100, 50, 0), 0.0, FVector(1, 1, 1), FVector(25, 0, 0)},
		{TEXT("KeepRelative"), FAttachmentTransformRules::KeepRelativeTransform, FVector(0, 200, 0), 90.0, FVector(2, 2, 2), FVector(100, 50, 0)},
		{TEXT("SnapNotScale"), FAttachmentTransformRules::SnapToTargetNotIncludingScale, FVector(100, 0, 0), 90.0, FVector(1, 1, 1), FVector(0, 0, 0)},
		{TEXT("SnapWithScale"), FAttachmentTransformRules::SnapToTargetIncludingScale, FVector(100, 0, 0), 90.0, FVector(2, 2, 2), FVector(0, 0, 0)},
	};
	// KeepWorld: the offset (0, 50, 0) turned back by 90 degrees is (50, 0, 0), and divided by
	// scale 2 gives (25, 0, 0). KeepRelative: (100, 50, 0) doubled is (200, 100, 0), turned by 90
	// degrees is (-100, 200, 0), and moved by the parent's location gives (0, 200, 0). Both snap
	// rules zero the relative location and take the parent's yaw; they differ in whether the child
	// keeps its world scale of 1 or takes the parent's 2.
	for (const FCase& Case : Cases)
	{
		// Each case gets a new pair, as attaching and moving change both actors.
		ATestActor* Parent = World->SpawnActor<ATestActor>(ATestActor::StaticClass(), FTransform(FRotator(0, 90, 0), FVector(100, 0, 0), FVector(2, 2, 2)));
		ATestActor* Child = World->SpawnActor<ATestActor>(FVector(100, 50, 0), FRotator::ZeroRotator);
		ASSERT_TRUE(Child->AttachToActor(Parent, Case.Rules)) << FString(Case.Name);
		EXPECT_EQ(Child->GetAttachParentActor(), Parent) << FString(Case.Name);
		EXPECT_TRUE(NearlyEqual(Child->GetActorLocation(), Case.WorldLocation)) << FString(Case.Name) << ": " << Child->GetActorLocation().ToString();
		EXPECT_NEAR(Child->GetActorRotation().Yaw, Case.WorldYaw, 1e-3) << FString(Case.Name);
		EXPECT_TRUE(NearlyEqual(Child->GetActorScale3D(), Case.WorldScale)) << FString(Case.Name);
		EXPECT_TRUE(NearlyEqual(Child->GetRootComponent()->GetRelativeLocation(), Case.RelativeLocation)) << FString(Case.Name) << ": " << Child->GetRootComponent()->GetRelativeLocation().ToString();

		// Moving the parent carries the child along.
		const FVector Before = Child->GetActorLocation();
		Parent->AddActorWorldOffset(FVector(0, 0, 10));
		EXPECT_TRUE(NearlyEqual(Child->GetActorLocation(), Before + FVector(0, 0, 10))) << FString(Case.Name);

		Child->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		EXPECT_EQ(Child->GetAttachParentActor(), nullptr) << FString(Case.Name);
		EXPECT_TRUE(NearlyEqual(Child->GetActorLocation(), Before + FVector(0, 0, 10))) << FString(Case.Name);
		// Without a parent, relative and world location are the same value, so detaching must
		// rewrite the relative one to keep the child in place.
		EXPECT_TRUE(NearlyEqual(Child->GetRootComponent()->GetRelativeLocation(), Before + FVector(0, 0, 10))) << FString(Case.Name);
		Parent->Destroy();
		Child->Destroy();
	}
}

TEST_F(ActorAttachment, DetachKeepingRelativeMakesTheRelativeTransformWorld)
{
	ATestActor* Parent = World->SpawnActor<ATestActor>(FVector(100, 0, 0), FRotator::ZeroRotator);
	ATestActor* Child = World->SpawnActor<ATestActor>(FVector(150, 0, 0), FRotator::ZeroRotator);
	// The relative location becomes 150 - 100 = 50. Detaching with KeepRelative leaves that number
	// alone, and with no parent it is now read as a world location.
	Child->AttachToActor(Parent, FAttachmentTransformRules::KeepWorldTransform);
	Child->DetachFromActor(FDetachmentTransformRules::KeepRelativeTransform);
	EXPECT_TRUE(NearlyEqual(Child->GetActorLocation(), FVector(50, 0, 0)));
}

TEST_F(ActorAttachment, CyclesAndSelfAttachmentAreRefused)
{
	ATestActor* A = World->SpawnActor<ATestActor>();
	ATestActor* B = World->SpawnActor<ATestActor>();
	EXPECT_FALSE(A->AttachToActor(A, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_TRUE(B->AttachToActor(A, FAttachmentTransformRules::KeepWorldTransform));
	EXPECT_FALSE(A->AttachToActor(B, FAttachmentTransformRules::KeepWorldTransform)) << "B hangs from A";
	// Box hangs below A's own root, so this would close a loop inside a single actor.
	EXPECT_FALSE(A->AttachToComponent(A->Box, FAttachmentTransformRules::KeepWorldTransform));
	TArray<AActor*> Attached;
	A->GetAttachedActors(Attached);
	// B is the sole entry, so the refused calls have left the hierarchy as it was.
	EXPECT_EQ(Attached, TArray<AActor*>{B});
	EXPECT_TRUE(B->IsAttachedTo(A));
}

TEST_F(ActorAttachment, AttachingToAnotherParentSnapsOrKeepsAsTold)
{
	ATestActor* WallA = World->SpawnActor<ATestActor>(FVector(0, 0, 0), FRotator::ZeroRotator);
	ATestActor* WallB = World->SpawnActor<ATestActor>(FVector(500, 0, 0), FRotator::ZeroRotator);
	ATestActor* Door = World->SpawnActor<ATestActor>(FVector(30, 0, 0), FRotator::ZeroRotator);
	Door->AttachToActor(WallA, FAttachmentTransformRules::KeepWorldTransform);
	EXPECT_TRUE(NearlyEqual(Door->GetRootComponent()->GetRelativeLocation(), FVector(30, 0, 0)));
	// Attaches to the new parent without detaching first, so this call also has to take Door off
	// WallA's list of children.
	Door->AttachToActor(WallB, FAttachmentTransformRules::SnapToTargetNotIncludingScale);
	EXPECT_TRUE(NearlyEqual(Door->GetRootComponent()->GetRelativeLocation(), FVector::ZeroVector));
	EXPECT_TRUE(NearlyEqual(Door->GetActorLocation(), FVector(500, 0, 0)));
	TArray<AActor*> OnA;
	WallA->GetAttachedActors(OnA);
	EXPECT_TRUE(OnA.IsEmpty()) << "the old parent lets go";
}

using SceneComponents = FWorldTest;

TEST_F(SceneComponents, AbsoluteFlagsIgnoreTheParentPart)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>(ATestActor::StaticClass(), FTransform(FRotator(0, 90, 0), FVector(100, 0, 0), FVector(2, 2, 2)));
	UTestBoxComponent* Box = Actor->Box;
	Box->SetRelativeLocation(FVector(10, 0, 0));
	// The offset (10, 0, 0) is doubled by the root's scale and turned by its yaw to (0, 20, 0),
	// then added to (100, 0, 0).
	EXPECT_TRUE(NearlyEqual(Box->GetComponentLocation(), FVector(100, 20, 0)));
	// The stored relative values do not change, but location, rotation and scale are now read as
	// world values. Moving the actor afterwards therefore no longer moves the box.
	Box->SetAbsolute(true, true, true);
	EXPECT_TRUE(NearlyEqual(Box->GetComponentLocation(), FVector(10, 0, 0)));
	EXPECT_NEAR(Box->GetComponentRotation().Yaw, 0.0, 1e-3);
	EXPECT_TRUE(NearlyEqual(Box->GetComponentScale(), FVector(1, 1, 1)));
	Actor->SetActorLocation(FVector(0, 0, 0));
	EXPECT_TRUE(NearlyEqual(Box->GetComponentLocation(), FVector(10, 0, 0)));
}

TEST_F(SceneComponents, WorldSettersGoThroughTheParent)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>(ATestActor::StaticClass(), FTransform(FRotator(0, 90, 0), FVector(100, 0, 0), FVector(2, 2, 2)));
	UTestBoxComponent* Box = Actor->Box;
	// World values are converted to the parent's space before they are stored. The offset (0, 40,
	// 0) turned back by 90 degrees is (40, 0, 0), and halved is (20, 0, 0). Likewise scale 4 / 2 =
	// 2, and yaw 0 - 90 = -90.
	Box->SetWorldLocation(FVector(100, 40, 0));
	EXPECT_TRUE(NearlyEqual(Box->GetRelativeLocation(), FVector(20, 0, 0)));
	Box->SetWorldScale3D(FVector(4, 4, 4));
	EXPECT_TRUE(NearlyEqual(Box->GetRelativeScale3D(), FVector(2, 2, 2)));
	Box->SetWorldRotation(FRotator(0, 0, 0));
	EXPECT_NEAR(Box->GetRelativeRotation().Yaw, -90.0, 1e-3);
	const FTransform Target(FRotator(0, 45, 0), FVector(1, 2, 3), FVector(1, 1, 1));
	Box->SetWorldTransform(Target);
	EXPECT_TRUE(Box->GetComponentTransform().Equals(Target, 1e-3));
	Box->AddWorldOffset(FVector(0, 0, 5));
	EXPECT_TRUE(NearlyEqual(Box->GetComponentLocation(), FVector(1, 2, 8)));
}

TEST_F(SceneComponents, ChildrenInAttachmentOrderAndVisibilityPropagation)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>();
	UTestBoxComponent* Inner = NewObject<UTestBoxComponent>(Actor, TEXT("Inner"));
	// The parent is set before registration, which is when SetupAttachment may be used.
	// Registering on an actor that is already playing also begins play for the component.
	Inner->SetupAttachment(Actor->Box);
	Inner->RegisterComponent();
	EXPECT_TRUE(Inner->HasBegunPlay()) << "registered on a playing actor";

	TArray<USceneComponent*> Direct;
	Actor->Scene->GetChildrenComponents(false, Direct);
	EXPECT_EQ(Direct, TArray<USceneComponent*>{Actor->Box});
	TArray<USceneComponent*> All;
	Actor->Scene->GetChildrenComponents(true, All);
	// The recursive list holds a parent before its children and leaves out the component that was
	// asked.
	EXPECT_EQ(All, (TArray<USceneComponent*>{Actor->Box, Inner}));

	TArray<UActorComponent*> Components;
	Actor->GetComponents(UActorComponent::StaticClass(), Components);
	EXPECT_EQ(Components, (TArray<UActorComponent*>{Actor->Scene, Actor->Box, Inner})) << "creation order";
	TArray<UTestBoxComponent*> Boxes;
	Actor->GetComponents(Boxes);
	EXPECT_EQ(Boxes, (TArray<UTestBoxComponent*>{Actor->Box, Inner}));

	// The second argument says whether children are changed too. Without it Inner keeps its own
	// flag and still counts as visible below an invisible parent.
	Actor->Scene->SetVisibility(false, false);
	EXPECT_FALSE(Actor->Scene->IsVisible());
	EXPECT_TRUE(Inner->IsVisible());
	Actor->Scene->SetVisibility(false, true);
	EXPECT_FALSE(Inner->IsVisible());
	Actor->Box->SetHiddenInGame(true, true);
	EXPECT_TRUE(Inner->bHiddenInGame);
	EXPECT_FALSE(Actor->Scene->bHiddenInGame) << "hidden-in-game is separate from visibility and goes down only";

	Inner->DestroyComponent();
	EXPECT_TRUE(Inner->IsBeingDestroyed());
	EXPECT_FALSE(Inner->HasBegunPlay());
	// Boxes still holds two entries from before, so the single entry expected shows that the call
	// replaces the array's contents instead of appending. The same goes for Direct below.
	Actor->GetComponents(Boxes);
	EXPECT_EQ(Boxes, TArray<UTestBoxComponent*>{Actor->Box});
	Actor->Box->GetChildrenComponents(false, Direct);
	EXPECT_TRUE(Direct.IsEmpty());
}

TEST_F(SceneComponents, BoundsFollowTransformsAndCollisionFilters)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>(ATestActor::StaticClass(), FTransform(FRotator(0, 0, 0), FVector(100, 0, 0), FVector(2, 1, 1)));
	const FBox Box = Actor->GetComponentsBoundingBox();
	EXPECT_TRUE(Box.IsValid);
	// The box reaches 50 from its centre. Scale 2 along X makes that 100, giving 0 to 200 around
	// the actor at 100, while Y and Z keep 50.
	EXPECT_TRUE(NearlyEqual(Box.Min, FVector(0, -50, -50))) << Box.Min.ToString();
	EXPECT_TRUE(NearlyEqual(Box.Max, FVector(200, 50, 50))) << Box.Max.ToString();
	FVector Origin, Extent;
	Actor->GetActorBounds(false, Origin, Extent);
	EXPECT_TRUE(NearlyEqual(Origin, FVector(100, 0, 0)));
	EXPECT_TRUE(NearlyEqual(Extent, FVector(100, 50, 50)));

	Actor->Box->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	EXPECT_FALSE(Actor->GetComponentsBoundingBox(false).IsValid) << "colliding components only";
	EXPECT_TRUE(Actor->GetComponentsBoundingBox(true).IsValid);
	// The flags have opposite senses: true here means colliding components only, while true in
	// GetComponentsBoundingBox lets the others in. With no component left to count, the extent is
	// zero.
	Actor->GetActorBounds(true, Origin, Extent);
	EXPECT_TRUE(NearlyEqual(Extent, FVector::ZeroVector));
}

using ActorTicking = FWorldTest;

TEST_F(ActorTicking, OnlyActorsThatCanTickDoAndTheFlagsSwitchThem)
{
	ATestActor* Still = World->SpawnActor<ATestActor>();
	ATestTickingActor* Ticking = World->SpawnActor<ATestTickingActor>();
	// Advance steps in frames of 0.1 s, so 0.5 s makes 5 ticks.
	Advance(0.5);
	EXPECT_EQ(Still->TickCount, 0);
	EXPECT_EQ(Ticking->TickCount, 5);
	EXPECT_EQ(Ticking->Ticker->Ticks, 5);
	EXPECT_NEAR(Ticking->TickedSeconds, 0.5f, 1e-4);

	Ticking->SetActorTickEnabled(false);
	// The component has its own tick switch, so the test turns it off separately from the actor's.
	Ticking->Ticker->SetComponentTickEnabled(false);
	Advance(0.3);
	EXPECT_EQ(Ticking->TickCount, 5);
	EXPECT_EQ(Ticking->Ticker->Ticks, 5);

	Ticking->SetActorTickEnabled(true);
	Ticking->SetActorTickInterval(0.25f);
	Advance(1.0);
	// The wait starts afresh at each tick and the extra 0.05 s is not carried over. If it were,
	// ticks would fall on frames 3, 5, 8 and 10, making four.
	EXPECT_EQ(Ticking->TickCount, 5 + 3) << "an interval of 0.25 s at 0.1 s frames ticks on frames 3, 6 and 9";
}

TEST_F(ActorTicking, WorldTeardownEndsPlayWithTheGivenReason)
{
	ATestActor* Actor = World->SpawnActor<ATestActor>();
	World->DestroyWorld(false, nullptr, EEndPlayReason::LevelTransition);
	EXPECT_EQ(Actor->LastEndPlayReason, EEndPlayReason::LevelTransition);
	EXPECT_EQ(World->SpawnActor<ATestActor>(), nullptr) << "no spawning into a dying world";
	// The test has already destroyed this world, so the fixture's pointer must not go on naming
	// it.
	World = nullptr;
}
