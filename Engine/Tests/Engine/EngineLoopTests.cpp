/*
 * Runs a whole engine on a fixture project through a test harness and checks startup, subsystem
 * order, map travel, frame order, the clock and quitting. Each test builds its own harness, drives
 * it by ticking or opening maps, then reads engine state and the shared event lists. The fixture
 * class clears those lists and turns the test subsystems on before the harness exists. Harnesses
 * are locals, so the engine shuts down when they leave scope, before TearDown runs.
 */
#include "EngineFrameworkTypes.h"
#include "EngineTestHarness.h"
#include "EngineTestTypes.h"

#include "Async/Async.h"
#include "Containers/Ticker.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/GameUserSettings.h"
#include "Kismet/GameplayStatics.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Subsystems/SubsystemBlueprintLibrary.h"
#include "TimerManager.h"

#include <gtest/gtest.h>

namespace
{
// With no map given, the harness has no world until Engine->Start() opens the default map; with
// one, the world is there as soon as the harness is ready.
FEngineTestOptions FixtureProject(const FString& Map = FString())
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = Map;
	return Options;
}

// The event lists and the switch are process-wide, so what an earlier test logged must be cleared
// here. TearDown turns the switch off again for tests outside this fixture.
class EngineLoop : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FrameworkEvents().Empty();
		EngineTestEvents().Empty();
		TestSubsystemsEnabled() = true;
	}
	void TearDown() override
	{
		TestSubsystemsEnabled() = false;
	}
};

// Adds map load events to the same list as the framework classes, so their relative order can be
// checked. The delegates are global and outlive this object, so the destructor has to unbind both
// lambdas.
struct FMapEventRecorder
{
	FMapEventRecorder()
	{
		PreHandle = FCoreUObjectDelegates::PreLoadMap.AddLambda([this](const FString& MapName)
																{ FrameworkEvents().Add(TEXT("PreLoadMap ") + MapName); });
		PostHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddLambda([this](UWorld* World)
																		   { FrameworkEvents().Add(TEXT("PostLoadMap ") + (World ? World->GetMapName() : FString(TEXT("null")))); });
	}
	~FMapEventRecorder()
	{
		FCoreUObjectDelegates::PreLoadMap.Remove(PreHandle);
		FCoreUObjectDelegates::PostLoadMapWithWorld.Remove(PostHandle);
	}
	// Kept only so that the destructor removes these bindings and leaves other listeners alone.
	FDelegateHandle PreHandle;
	FDelegateHandle PostHandle;
};
} // namespace

TEST_F(EngineLoop, StartUpMakesTheConfiguredClassesAndOpensTheDefaultMap)
{
	FEngineTestHarness Harness(FixtureProject());
	ASSERT_TRUE(Harness.IsReady());
	UEngine* Engine = Harness.GetEngine();
	ASSERT_NE(Engine, nullptr);
	EXPECT_EQ(GEngine, Engine);
	EXPECT_TRUE(Harness.GetGameInstance()->IsA<UTestGameInstance>());
	EXPECT_TRUE(Engine->GameViewport->IsA<UTestViewportClient>());
	EXPECT_TRUE(Engine->GetGameUserSettings()->IsA<UTestGameUserSettings>());
	EXPECT_EQ(Harness.GetWorld(), nullptr) << "no map until asked";
	// The local player exists before any world does; its controller comes with a map.
	ASSERT_EQ(Harness.GetGameInstance()->GetNumLocalPlayers(), 1);
	ULocalPlayer* Player = Harness.GetGameInstance()->GetFirstGamePlayer();
	EXPECT_EQ(Player->Origin, FVector2D(0.1, 0.1)) << "the configured viewport client laid the player out";
	EXPECT_EQ(Player->Size, FVector2D(0.8, 0.8));

	// Start is what opens the default map, so the world checks have to follow it.
	Engine->Start();
	ASSERT_NE(Harness.GetWorld(), nullptr);
	EXPECT_EQ(Harness.GetWorld()->GetMapName(), TEXT("TestMap")) << "GameDefaultMap";
	EXPECT_EQ(UGameplayStatics::GetCurrentLevelName(Harness.GetWorld()), TEXT("TestMap"));
}

TEST_F(EngineLoop, ConfigValuesGivenBeforeStartUpOverrideTheFiles)
{
	FEngineTestOptions Options = FixtureProject();
	// Each tuple is section, key and value. The first names a valid class, the plain base game
	// instance; the second names a class that does not exist, to reach the fallback.
	Options.EngineConfig.Add(MakeTuple(FString(TEXT("/Script/EngineSettings.GameMapsSettings")), FString(TEXT("GameInstanceClass")), FString(TEXT("/Script/Engine.GameInstance"))));
	Options.EngineConfig.Add(MakeTuple(FString(TEXT("/Script/Engine.Engine")), FString(TEXT("GameUserSettingsClassName")), FString(TEXT("/Script/EngineTests.NoSuchSettings"))));
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	EXPECT_EQ(Harness.GetGameInstance()->GetClass(), UGameInstance::StaticClass());
	EXPECT_EQ(Harness.GetEngine()->GetGameUserSettings()->GetClass(), UGameUserSettings::StaticClass()) << "an unknown class falls back to the base";
}

TEST_F(EngineLoop, SubsystemsInitialiseInDependencyOrderAndEndInReverse)
{
	{
		// The inner scope destroys the harness at its closing brace, so the shutdown events can be
		// read afterwards.
		FEngineTestHarness Harness(FixtureProject());
		ASSERT_TRUE(Harness.IsReady());
		UTestDeepLinkSubsystem* DeepLink = Harness.GetGameInstanceSubsystem<UTestDeepLinkSubsystem>();
		ASSERT_NE(DeepLink, nullptr);
		EXPECT_EQ(DeepLink->Catalog, Harness.GetGameInstanceSubsystem<UTestCatalogSubsystem>());
		EXPECT_EQ(DeepLink->GetGameInstance(), Harness.GetGameInstance());
		EXPECT_EQ(Harness.GetGameInstance()->GetSubsystem<UTestAuthSubsystem>(), Harness.GetGameInstanceSubsystem<UTestAuthSubsystem>());
		Harness.GetEngine()->Start();
		AActor* AnyActor = Harness.FindActor<AActor>();
		ASSERT_NE(AnyActor, nullptr);
		// Any actor can act as the context object, since it leads to its world and from there to
		// the game instance. A null context gives null.
		EXPECT_EQ(USubsystemBlueprintLibrary::GetGameInstanceSubsystem(AnyActor, UTestCatalogSubsystem::StaticClass()), DeepLink->Catalog) << "reached from an actor";
		EXPECT_EQ(USubsystemBlueprintLibrary::GetWorldSubsystem(AnyActor, UTestWorldSubsystem::StaticClass()), Harness.GetWorldSubsystem<UTestWorldSubsystem>());
		EXPECT_EQ(USubsystemBlueprintLibrary::GetGameInstanceSubsystem(nullptr, UTestCatalogSubsystem::StaticClass()), nullptr);
		// Drops possession and play events, keeping those that mention initialisation.
		FrameworkEvents().RemoveAll([](const FString& Event)
									{ return !Event.Contains(TEXT("Init")); });
		// Whatever order the classes are found in, each comes up after what it depends on.
		const int32 Auth = FrameworkEvents().Find(TEXT("Auth:Initialized"));
		const int32 Catalog = FrameworkEvents().Find(TEXT("Catalog:Initialized"));
		const int32 DeepLinkDone = FrameworkEvents().Find(TEXT("DeepLink:Initialized"));
		// Find gives INDEX_NONE, which is -1, for a missing event, and that would pass the
		// less-than checks below, so presence is asserted first.
		ASSERT_TRUE(Auth != INDEX_NONE && Catalog != INDEX_NONE && DeepLinkDone != INDEX_NONE);
		EXPECT_LT(Auth, Catalog);
		EXPECT_LT(Catalog, DeepLinkDone);
		// Find compares whole entries, so "GameInstance:Init" does not match "GameInstance:Init
		// done".
		EXPECT_LT(FrameworkEvents().Find(TEXT("GameInstance:Init")), Auth) << "inside the base Init";
		EXPECT_GT(FrameworkEvents().Find(TEXT("GameInstance:Init done")), DeepLinkDone);
		// Everything logged from here to the closing brace comes from shutdown.
		FrameworkEvents().Empty();
	}
	// The world ends first; then the game instance and its subsystems.
	FrameworkEvents().RemoveAll([](const FString& Event)
								{ return Event.StartsWith(TEXT("WorldSubsystem")) || Event.StartsWith(TEXT("PlayerController")) || Event.Contains(TEXT("Possess")); });
	// The exact reverse of the Auth, Catalog, DeepLink order seen at startup.
	const TArray<FString> Expected = {TEXT("GameInstance:Shutdown"), TEXT("DeepLink:Deinitialize"), TEXT("Catalog:Deinitialize"), TEXT("Auth:Deinitialize")};
	EXPECT_EQ(FrameworkEvents(), Expected) << FString::Join(FrameworkEvents(), TEXT(" | "));
}

TEST_F(EngineLoop, TravelEndsTheOldWorldAndFiresTheMapEventsInOrder)
{
	FEngineTestHarness Harness(FixtureProject(TEXT("TestMap")));
	ASSERT_TRUE(Harness.IsReady());
	UWorld* OldWorld = Harness.GetWorld();
	ASSERT_NE(OldWorld, nullptr);
	ATestActor* Floor = Harness.FindActor<ATestActor>(TEXT("Floor"));
	ASSERT_NE(Floor, nullptr);
	int32 OldWorldTimerCalls = 0;
	FTimerHandle Handle;
	OldWorld->GetTimerManager().SetTimer(
		Handle, [&OldWorldTimerCalls]()
		{ ++OldWorldTimerCalls; },
		0.05f, true);
	// Taken while the old world is alive. After the tick, OldWorld may dangle, so later checks use
	// this weak pointer instead.
	TWeakObjectPtr<UWorld> WeakOld(OldWorld);

	// Created after the harness, so it is destroyed first and unbinds before the engine shuts
	// down.
	FMapEventRecorder Recorder;
	FrameworkEvents().Empty();
	EngineTestEvents().Empty();
	// Only queues the travel. The unchanged world and the empty list show that no load has begun,
	// so the caller's actor is still alive when the call returns.
	UGameplayStatics::OpenLevel(Floor, TEXT("OtherMap"));
	EXPECT_EQ(Harness.GetWorld(), OldWorld) << "travel waits for the next tick";
	EXPECT_TRUE(FrameworkEvents().IsEmpty());

	// A single tick carries out the whole travel: old world down, new world up, play begun.
	Harness.Tick(1.0f / 60.0f);
	UWorld* NewWorld = Harness.GetWorld();
	ASSERT_NE(NewWorld, nullptr);
	// The new world may be allocated where the old one was, so only the weak pointer's serial tells them apart.
	EXPECT_FALSE(TWeakObjectPtr<UWorld>(NewWorld).HasSameIndexAndSerialNumber(WeakOld)) << "a new world, not the old one";
	EXPECT_EQ(NewWorld->GetMapName(), TEXT("OtherMap"));
	// Actors log to the other event list, so Floor's end of play is checked apart from the ordered
	// list below.
	EXPECT_TRUE(EngineTestEvents().Contains(FString::Printf(TEXT("Floor:EndPlay(%d)"), (int32)EEndPlayReason::LevelTransition)));
	EXPECT_FALSE(WeakOld.IsValid()) << "the old world is gone";
	// PreLoadMap fires while the old world still runs, and PostLoadMap only once the new one has
	// begun play. In between, the old controller ends before the old world's subsystem, and the
	// new subsystem begins play before the new controller.
	const TArray<FString> Expected = {
		TEXT("PreLoadMap OtherMap"),
		FString::Printf(TEXT("PlayerController:EndPlay(%d)"), (int32)EEndPlayReason::LevelTransition),
		TEXT("WorldSubsystem:Deinitialize TestMap"),
		TEXT("WorldSubsystem:Initialize OtherMap"),
		TEXT("WorldSubsystem:BeginPlay OtherMap"),
		TEXT("PlayerController:BeginPlay in OtherMap"),
		TEXT("PostLoadMap OtherMap"),
	};
	// The new map's default pawn is possessed before play begins.
	const int32 Possessed = FrameworkEvents().IndexOfByPredicate([](const FString& Event)
																 { return Event.EndsWith(TEXT(":PossessedBy")); });
	ASSERT_NE(Possessed, INDEX_NONE);
	EXPECT_LT(Possessed, FrameworkEvents().Find(TEXT("PlayerController:BeginPlay in OtherMap")));
	// This entry starts with the pawn's own name, so it is matched by its ending and taken out
	// before the exact comparison.
	FrameworkEvents().RemoveAt(Possessed);
	// Compares the full list, so an extra event fails the test just as a missing or misplaced one
	// does.
	EXPECT_EQ(FrameworkEvents(), Expected) << FString::Join(FrameworkEvents(), TEXT(" | "));
	EXPECT_EQ(OldWorldTimerCalls, 0) << "timers die with their world";
	EXPECT_NE(Harness.FindActor<ATestTickingActor>(TEXT("Clock")), nullptr);
	EXPECT_NE(Harness.GetWorldSubsystem<UTestWorldSubsystem>(), nullptr);
	EXPECT_NE(Harness.GetPlayerController(), nullptr);
	EXPECT_EQ(Harness.GetPlayerController()->GetWorld(), NewWorld);
}

TEST_F(EngineLoop, MapsPlaceTheirActorsAndPlayersGetTheGameModesClasses)
{
	// Uses the full /Game path where other tests pass the short name; both open the same map.
	FEngineTestHarness Harness(FixtureProject(TEXT("/Game/Maps/TestMap")));
	ASSERT_TRUE(Harness.IsReady());
	UWorld* World = Harness.GetWorld();
	ASSERT_NE(World, nullptr);
	EXPECT_TRUE(World->GetAuthGameMode<ATestGameMode>() != nullptr);
	TArray<ATestActor*> Placed = Harness.FindActors<ATestActor>();
	ASSERT_EQ(Placed.Num(), 2);
	EXPECT_EQ(Placed[0]->GetName(), TEXT("Floor"));
	EXPECT_EQ(Placed[0]->Tags, (TArray<FName>{TEXT("Floor"), TEXT("Grid")}));
	EXPECT_TRUE(Placed[0]->GetActorLocation().Equals(FVector(0, 0, -10)));
	// Only the prefix is checked, because the rest of this actor's name is generated.
	EXPECT_TRUE(Placed[1]->GetName().StartsWith(TEXT("TestActor_")));
	EXPECT_TRUE(Placed[1]->GetActorLocation().Equals(FVector(100, 200, 0)));
	EXPECT_NEAR(Placed[1]->GetActorRotation().Yaw, 90.0, 1e-3);
	EXPECT_TRUE(Placed[1]->GetActorScale3D().Equals(FVector(2, 2, 2)));
	EXPECT_TRUE(Placed[0]->HasActorBegunPlay());

	APlayerController* Controller = UGameplayStatics::GetPlayerController(World, 0);
	ASSERT_NE(Controller, nullptr);
	EXPECT_TRUE(Controller->IsA<ATestPlayerController>());
	EXPECT_EQ(Controller, World->GetFirstPlayerController());
	// Follows the links between local player, controller, pawn and view target, in both directions
	// where there are two, so a half-made possession shows up here.
	EXPECT_EQ(Controller->GetLocalPlayer(), Harness.GetGameInstance()->GetFirstGamePlayer());
	ASSERT_NE(Controller->GetPawn(), nullptr);
	EXPECT_TRUE(Controller->GetPawn()->IsA<ATestPawn>());
	EXPECT_EQ(Controller->GetPawn()->GetController(), Controller);
	EXPECT_EQ(Controller->GetViewTarget(), Controller->GetPawn());
	EXPECT_EQ(GEngine->GetFirstLocalPlayerController(World), Controller);

	TArray<AActor*> All;
	UGameplayStatics::GetAllActorsOfClass(World, ATestActor::StaticClass(), All);
	EXPECT_EQ(All.Num(), 2);
}

TEST_F(EngineLoop, BadMapsAreRefusedWithoutCrashing)
{
	FEngineTestHarness Harness(FixtureProject(TEXT("TestMap")));
	ASSERT_TRUE(Harness.IsReady());
	// Mixes names that fail in different ways: absent maps, unusable map content, paths that climb
	// out with "..", and a path under the /Engine root.
	const TCHAR* Bad[] = {TEXT("Missing"), TEXT("Broken"), TEXT("Truncated"), TEXT("UnknownClass"), TEXT("../../Config/DefaultEngine"), TEXT("/Game/../etc/passwd"), TEXT("/Engine/Maps/EntryMap"), TEXT("")};
	for (const TCHAR* Map : Bad)
	{
		// All the names run on one harness, so each refusal also has to leave the engine fit for
		// the next attempt.
		EXPECT_FALSE(Harness.OpenMap(Map)) << FString(Map);
	}
	EXPECT_TRUE(Harness.OpenMap(TEXT("OtherMap"))) << "the engine still travels afterwards";
	EXPECT_EQ(Harness.GetWorld()->GetMapName(), TEXT("OtherMap"));
}

TEST_F(EngineLoop, OneFrameRunsQueueTickerActorsTimersAndInterfaceInOrder)
{
	FEngineTestHarness Harness(FixtureProject(TEXT("OtherMap")));
	ASSERT_TRUE(Harness.IsReady());
	// Callbacks append here in the order they run. They are registered as timer, task, ticker,
	// interface but expected as task, ticker, timer, interface, so registration order cannot pass
	// the test.
	TArray<FString> Order;
	ATestTickingActor* Clock = Harness.FindActor<ATestTickingActor>(TEXT("Clock"));
	ASSERT_NE(Clock, nullptr);
	// Baseline for the timer callback: a higher count by then means the actor has already ticked
	// in this frame.
	const int32 TicksBefore = Clock->TickCount;

	FTimerHandle Timer;
	// The 0.001 s delay is shorter than the 1/60 s frame, about 0.0167 s, so the timer is due
	// within the single tick below.
	Harness.GetWorld()->GetTimerManager().SetTimer(
		Timer, [&Order, Clock, TicksBefore]()
		{ Order.Add(Clock->TickCount > TicksBefore ? TEXT("timer after actor tick") : TEXT("timer before actor tick")); },
		0.001f, false);
	AsyncTask(ENamedThreads::GameThread, [&Order]()
			  { Order.Add(TEXT("game thread task")); });
	// Zero delay makes it due on the next tick, and returning false unregisters it after that one
	// call.
	FTSTicker::FDelegateHandle Ticker = FTSTicker::GetCoreTicker().AddTicker(TEXT("Test"), 0.0f, [&Order](float)
																			 { Order.Add(TEXT("ticker")); return false; });
	FDelegateHandle Interface = UEngine::OnUserInterfaceTick().AddLambda([&Order](float)
																		 { Order.Add(TEXT("interface")); });

	Harness.Tick(1.0f / 60.0f);
	// This delegate is static and its lambda refers to the local Order, so it must be unbound
	// before the test returns.
	UEngine::OnUserInterfaceTick().Remove(Interface);
	const TArray<FString> Expected = {TEXT("game thread task"), TEXT("ticker"), TEXT("timer after actor tick"), TEXT("interface")};
	EXPECT_EQ(Order, Expected);
}

TEST_F(EngineLoop, AdvanceSecondsMovesTheClockInWholeFrames)
{
	FEngineTestOptions Options = FixtureProject(TEXT("OtherMap"));
	// With frames of 0.1 s, advancing by 0.5 s has to give exactly 5 ticks.
	Options.FrameSeconds = 0.1f;
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	// Both clocks are read before the advance because only their differences matter. Agreement
	// within a microsecond shows that platform time follows the simulated frames, not the real
	// time the test takes.
	const double ClockBefore = FPlatformTime::Seconds();
	const FDateTime UtcBefore = FDateTime::UtcNow();
	ATestTickingActor* Clock = Harness.FindActor<ATestTickingActor>();
	const int32 TicksBefore = Clock->TickCount;
	Harness.AdvanceSeconds(0.5);
	EXPECT_EQ(Clock->TickCount - TicksBefore, 5);
	EXPECT_NEAR(FPlatformTime::Seconds() - ClockBefore, 0.5, 1e-6);
	EXPECT_NEAR((FDateTime::UtcNow() - UtcBefore).GetTotalSeconds(), 0.5, 1e-3);
	// Checked as an absolute value, unlike the clocks above, so the world's time must still be 0
	// before the advance.
	EXPECT_NEAR(Harness.GetWorld()->GetTimeSeconds(), 0.5, 1e-5);
}

TEST_F(EngineLoop, QuitGameRequestsTheLoopToEnd)
{
	FEngineTestHarness Harness(FixtureProject(TEXT("OtherMap")));
	ASSERT_TRUE(Harness.IsReady());
	// The flag has to start clear, or the check after QuitGame would prove nothing.
	EXPECT_FALSE(IsEngineExitRequested());
	// Quitting only raises a request; the engine itself is shut down later, by the harness
	// destructor.
	UKismetSystemLibrary::QuitGame(Harness.GetWorld(), nullptr, EQuitPreference::Quit, true);
	EXPECT_TRUE(IsEngineExitRequested());
}
