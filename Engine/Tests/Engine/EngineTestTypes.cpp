/*
 * Implements actors and a component that record their lifecycle calls in a shared event list and
 * count ticks and timer calls in their own fields. Lifecycle entries start with the object's name,
 * so a test can follow one object among several. Ticks are counted, not logged, which keeps the
 * list short.
 */
#include "EngineTestTypes.h"

#include "Engine/World.h"

TArray<FString>& EngineTestEvents()
{
	static TArray<FString> Events;
	return Events;
}

UTestTickingComponent::UTestTickingComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void UTestTickingComponent::BeginPlay()
{
	Super::BeginPlay();
	EngineTestEvents().Add(GetName() + TEXT(":BeginPlay"));
}

void UTestTickingComponent::EndPlay(const EEndPlayReason::Type Reason)
{
	EngineTestEvents().Add(GetName() + TEXT(":EndPlay"));
	Super::EndPlay(Reason);
}

// Counts only and skips the base call; it needs bCanEverTick, set in the constructor, to be
// called.
void UTestTickingComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	++Ticks;
}

ATestActor::ATestActor()
{
	Scene = CreateDefaultSubobject<USceneComponent>(TEXT("Scene"));
	RootComponent = Scene;
	Box = CreateDefaultSubobject<UTestBoxComponent>(TEXT("Box"));
	// Box hangs under the root, so it moves with the actor.
	Box->SetupAttachment(Scene);
}

void ATestActor::OnConstruction(const FTransform& Transform)
{
	// Keeps the value ModelId had at this moment, so a test can tell whether it was set before
	// construction ran.
	ModelIdSeenAtConstruction = ModelId;
	EngineTestEvents().Add(GetName() + TEXT(":OnConstruction"));
}

void ATestActor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	EngineTestEvents().Add(GetName() + TEXT(":PostInitializeComponents"));
}

void ATestActor::BeginPlay()
{
	Super::BeginPlay();
	EngineTestEvents().Add(GetName() + TEXT(":BeginPlay"));
	// Destroys only after BeginPlay is logged, so that entry comes ahead of those from the
	// destruction.
	if (bDestroyInBeginPlay)
	{
		Destroy();
	}
}

void ATestActor::EndPlay(const EEndPlayReason::Type Reason)
{
	LastEndPlayReason = Reason;
	EngineTestEvents().Add(FString::Printf(TEXT("%s:EndPlay(%d)"), *GetName(), (int32)Reason));
	Super::EndPlay(Reason);
}

void ATestActor::Destroyed()
{
	EngineTestEvents().Add(GetName() + TEXT(":Destroyed"));
	Super::Destroyed();
}

void ATestActor::Tick(float DeltaSeconds)
{
	++TickCount;
	TickedSeconds += DeltaSeconds;
}

// Calls are counted even without a world, so TimerTimes can be shorter than TimerCalls.
void ATestActor::HandleTimer()
{
	++TimerCalls;
	if (UWorld* World = GetWorld())
	{
		TimerTimes.Add(World->GetTimeSeconds());
	}
}

void ATestActor::HandleDestroyed(AActor* DestroyedActor)
{
	// A null actor is recorded as "null" rather than skipped, so the array has one entry for each
	// call.
	DestroyedNames.Add(DestroyedActor ? DestroyedActor->GetName() : FString(TEXT("null")));
}

ATestTickingActor::ATestTickingActor()
{
	// Turns on ticking for this class; the ATestActor constructor leaves that setting alone.
	PrimaryActorTick.bCanEverTick = true;
	Ticker = CreateDefaultSubobject<UTestTickingComponent>(TEXT("Ticker"));
}
