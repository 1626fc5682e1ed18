/*
 * Implements engine classes that append a line to one shared event list when the engine calls
 * them, so tests can compare the order of startup, travel and shutdown. The list keeps growing
 * until a test empties it. A second shared flag decides whether the test subsystems are created,
 * and has to be set before the engine starts.
 */
#include "EngineFrameworkTypes.h"

#include "Engine/LocalPlayer.h"
#include "Engine/World.h"

// A function-local static is built on first use and returned by reference, so callers append to
// and clear the same array.
TArray<FString>& FrameworkEvents()
{
	static TArray<FString> Events;
	return Events;
}

bool& TestSubsystemsEnabled()
{
	static bool bEnabled = false;
	return bEnabled;
}

// The two entries bracket Super::Init, so whatever the base class starts, subsystems included,
// logs between them.
void UTestGameInstance::Init()
{
	FrameworkEvents().Add(TEXT("GameInstance:Init"));
	Super::Init();
	FrameworkEvents().Add(TEXT("GameInstance:Init done"));
}

void UTestGameInstance::Shutdown()
{
	FrameworkEvents().Add(TEXT("GameInstance:Shutdown"));
	Super::Shutdown();
}

void UTestViewportClient::LayoutPlayers()
{
	// A padded view: 10% margin left and top, 80% wide and tall.
	for (ULocalPlayer* Player : GetGameInstance()->GetLocalPlayers())
	{
		Player->Origin = FVector2D(0.1, 0.1);
		Player->Size = FVector2D(0.8, 0.8);
	}
}

void ATestPlayerController::BeginPlay()
{
	Super::BeginPlay();
	FrameworkEvents().Add(FString::Printf(TEXT("PlayerController:BeginPlay in %s"), *GetWorld()->GetMapName()));
}

// Logs the reason as its number before the base class ends play; the travel test matches that
// exact text.
void ATestPlayerController::EndPlay(const EEndPlayReason::Type Reason)
{
	FrameworkEvents().Add(FString::Printf(TEXT("PlayerController:EndPlay(%d)"), (int32)Reason));
	Super::EndPlay(Reason);
}

ATestGameMode::ATestGameMode()
{
	PlayerControllerClass = ATestPlayerController::StaticClass();
	DefaultPawnClass = ATestPawn::StaticClass();
}

// Asks for its dependencies between its two entries. If this class comes up first, the log reads
// DeepLink:Initialize, Auth:Initialized, Catalog:Initialized, DeepLink:Initialized.
void UTestDeepLinkSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	FrameworkEvents().Add(TEXT("DeepLink:Initialize"));
	Collection.InitializeDependency<UTestAuthSubsystem>();
	Catalog = Collection.InitializeDependency<UTestCatalogSubsystem>();
	FrameworkEvents().Add(TEXT("DeepLink:Initialized"));
}

void UTestDeepLinkSubsystem::Deinitialize()
{
	FrameworkEvents().Add(TEXT("DeepLink:Deinitialize"));
}

void UTestCatalogSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	// Auth may already be up through another subsystem; logging after this call keeps Auth ahead
	// of Catalog either way.
	Collection.InitializeDependency<UTestAuthSubsystem>();
	FrameworkEvents().Add(TEXT("Catalog:Initialized"));
}

void UTestCatalogSubsystem::Deinitialize()
{
	FrameworkEvents().Add(TEXT("Catalog:Deinitialize"));
}

void UTestAuthSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	FrameworkEvents().Add(TEXT("Auth:Initialized"));
}

void UTestAuthSubsystem::Deinitialize()
{
	FrameworkEvents().Add(TEXT("Auth:Deinitialize"));
}

// Uses the world's object name, while the other two world events use the map name; the travel test
// expects OtherMap from both.
void UTestWorldSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	FrameworkEvents().Add(FString::Printf(TEXT("WorldSubsystem:Initialize %s"), *GetWorld()->GetName()));
}

void UTestWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
	FrameworkEvents().Add(FString::Printf(TEXT("WorldSubsystem:BeginPlay %s"), *InWorld.GetMapName()));
}

void UTestWorldSubsystem::Deinitialize()
{
	FrameworkEvents().Add(FString::Printf(TEXT("WorldSubsystem:Deinitialize %s"), *GetWorld()->GetMapName()));
}

ATestPawn::ATestPawn()
{
	Camera = CreateDefaultSubobject<UCameraComponent>(TEXT("Camera"));
	RootComponent = Camera.Get();
	Movement = CreateDefaultSubobject<UFloatingPawnMovement>(TEXT("Movement"));
}

void ATestPawn::PossessedBy(AController* NewController)
{
	Super::PossessedBy(NewController);
	FrameworkEvents().Add(GetName() + TEXT(":PossessedBy"));
}

void ATestPawn::UnPossessed()
{
	FrameworkEvents().Add(GetName() + TEXT(":UnPossessed"));
	Super::UnPossessed();
}
