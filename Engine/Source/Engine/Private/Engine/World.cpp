/*
 * Owns the actors, timers and subsystems of one world and drives them from creation to teardown.
 * CreateWorld sets up the subsystems, BeginPlay starts subsystems and then actors, and Tick
 * advances the clocks, the actors and finally the timers. SpawnActor adds to the shared Actors
 * list, and DestroyActor leaves a null hole there that Tick later squeezes out. IterationDepth
 * counts the passes now walking that list, and code that loops over it has to expect null entries.
 */
#include "Engine/World.h"

#include "ContentComponentTemplates.h"
#include "EngineLogs.h"
#include "EngineUtils.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "TimerManager.h"
#include "UObject/Package.h"

UWorld::UWorld()
{
	TimerManager = new FTimerManager(this);
}

UWorld::~UWorld()
{
	delete TimerManager;
}

// Without a package the world gets a fresh one under /Temp. Returns null if the world object
// cannot be made. Subsystems are initialized before the caller gets the world, but play does not
// start until BeginPlay is called.
UWorld* UWorld::CreateWorld(EWorldType::Type InWorldType, bool bInformEngineOfWorld, FName WorldName, UPackage* InWorldPackage, bool bAddToRoot)
{
	UPackage* Package = InWorldPackage;
	if (!Package)
	{
		static int32 UntitledCounter = 0;
		FString PackageName;
		do
		{
			// The counter lives as long as the process and rises on each try, so the loop moves
			// past names that are already taken.
			PackageName = FString::Printf(TEXT("/Temp/Untitled_%d"), UntitledCounter++);
		} while (FindPackage(nullptr, *PackageName));
		Package = CreatePackage(*PackageName);
	}
	const FName Name = WorldName != NAME_None ? WorldName : FName(TEXT("Untitled"));
	UWorld* World = NewObject<UWorld>(Package, Name);
	if (!World)
	{
		UE_LOG(LogWorld, Error, TEXT("CreateWorld(): a world called %s already exists in %s"), *Name.ToString(), *Package->GetName());
		return nullptr;
	}
	World->WorldType = InWorldType;
	if (bAddToRoot)
	{
		World->AddToRoot();
	}
	World->InitializeSubsystems();
	return World;
}

void UWorld::BeginPlay()
{
	if (bBegunPlay)
	{
		return;
	}
	bActorsInitialized = true;
	// Set before any callback, so that actors spawned from one can see that play has begun.
	bBegunPlay = true;
	for (USubsystem* Subsystem : SubsystemCollection.GetSubsystemArray(UWorldSubsystem::StaticClass()))
	{
		static_cast<UWorldSubsystem*>(Subsystem)->OnWorldBeginPlay(*this);
	}
	// While the depth is above zero a nested Tick will not compact the list, which would shift the
	// entries under this loop.
	++IterationDepth;
	// Actors spawned by another actor's BeginPlay begin play themselves when they finish spawning.
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		AActor* Actor = Actors[Index];
		if (Actor && !Actor->IsActorBeingDestroyed())
		{
			Actor->DispatchBeginPlay();
		}
	}
	--IterationDepth;
}

void UWorld::EndPlay(EEndPlayReason::Type EndPlayReason)
{
	++IterationDepth;
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		AActor* Actor = Actors[Index];
		if (Actor)
		{
			Actor->RouteEndPlay(EndPlayReason);
		}
	}
	--IterationDepth;
	bBegunPlay = false;
}

// Ends play, then discards actors, timers and subsystems. A second call returns at once. Actors
// are not sent through DestroyActor here, so they get EndPlay but no OnDestroyed broadcast.
void UWorld::DestroyWorld(bool bInformEngineOfWorld, UWorld* NewWorld, EEndPlayReason::Type EndPlayReason)
{
	if (bIsTearingDown)
	{
		return;
	}
	EndPlay(EndPlayReason);
	// Set after EndPlay, so actors ending play still see a working world. From here on SpawnActor
	// refuses and Tick does nothing.
	bIsTearingDown = true;
	TimerManager->ClearAllTimers();
	for (int32 Index = 0; Index < Actors.Num(); ++Index)
	{
		if (AActor* Actor = Actors[Index])
		{
			Actor->bActorIsBeingDestroyed = true;
			Actor->WorldListOrder = 0;
			Actor->UnregisterAllComponents();
			Actor->MarkComponentsAsGarbage();
			Actor->MarkAsGarbage();
		}
	}
	Actors.Empty();
	// Cleared again because unregistering components may have set new timers.
	TimerManager->ClearAllTimers();
	SubsystemCollection.Deinitialize();
	// Subsystems may have set timers while ending.
	TimerManager->ClearAllTimers();
	AuthorityGameMode = nullptr;
	RemoveFromRoot();
	MarkAsGarbage();
}

// While paused, the real and unpaused clocks still advance, but TimeSeconds, the actors and the
// timers stand still.
void UWorld::Tick(ELevelTick TickType, float DeltaSeconds)
{
	if (bIsTearingDown)
	{
		return;
	}
	// Compacting moves entries to lower indices, so it waits until no pass is walking the list.
	if (IterationDepth == 0)
	{
		CompactActorList();
	}
	DeltaTimeSeconds = DeltaSeconds;
	RealTimeSeconds += DeltaSeconds;
	UnpausedTimeSeconds += DeltaSeconds;
	if (bPaused)
	{
		return;
	}
	TimeSeconds += DeltaSeconds;

	++IterationDepth;
	// Actors spawned during this pass tick from the next frame on.
	const int32 NumToTick = Actors.Num();
	// The second test guards against the list becoming shorter during the pass, as it does when an
	// actor tears down the world.
	for (int32 Index = 0; Index < NumToTick && Index < Actors.Num(); ++Index)
	{
		AActor* Actor = Actors[Index];
		if (Actor && !Actor->IsActorBeingDestroyed())
		{
			Actor->TickActor(DeltaSeconds);
		}
	}
	--IterationDepth;

	TimerManager->Tick(DeltaSeconds);
}

AActor* UWorld::SpawnActor(UClass* Class, const FVector* Location, const FRotator* Rotation, const FActorSpawnParameters& SpawnParameters)
{
	FTransform Transform;
	if (Location)
	{
		Transform.SetLocation(*Location);
	}
	if (Rotation)
	{
		Transform.SetRotation(Rotation->Quaternion());
	}
	return SpawnActor(Class, &Transform, SpawnParameters);
}

AActor* UWorld::SpawnActor(UClass* Class, const FTransform& Transform, const FActorSpawnParameters& SpawnParameters)
{
	return SpawnActor(Class, &Transform, SpawnParameters);
}

// Makes the given scale final instead of multiplying it with the root component's own scale.
AActor* UWorld::SpawnActorAbsolute(UClass* Class, const FTransform& AbsoluteTransform, const FActorSpawnParameters& SpawnParameters)
{
	FActorSpawnParameters Params = SpawnParameters;
	Params.TransformScaleMethod = ESpawnActorScaleMethod::OverrideRootScale;
	return SpawnActor(Class, &AbsoluteTransform, Params);
}

// The other overloads end here. Class, world state, owner and transform are checked before
// anything is built, so a refusal leaves no half-made actor. The actor then joins the list, gets
// its content components and the caller's hook, and is placed and registered by
// PostSpawnInitialize.
AActor* UWorld::SpawnActor(UClass* Class, const FTransform* UserTransformPtr, const FActorSpawnParameters& SpawnParameters)
{
	if (!Class)
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because no class was specified"));
		return nullptr;
	}
	if (!Class->IsChildOf(AActor::StaticClass()))
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because %s is not an actor class"), *Class->GetName());
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because class %s is abstract"), *Class->GetName());
		return nullptr;
	}
	if (Class->HasAnyClassFlags(CLASS_Deprecated))
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because class %s is deprecated"), *Class->GetName());
		return nullptr;
	}
	if (bIsTearingDown)
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because the world is being torn down"));
		return nullptr;
	}
	if (SpawnParameters.Owner && SpawnParameters.Owner->GetWorld() != this)
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because the owner %s is in another world"), *SpawnParameters.Owner->GetName());
		return nullptr;
	}
	FTransform UserTransform = UserTransformPtr ? *UserTransformPtr : FTransform::Identity;
	if (UserTransform.ContainsNaN())
	{
		UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because the spawn transform contains NaN"));
		return nullptr;
	}

	FName NewActorName = SpawnParameters.Name;
	// Only a taken name needs a decision: Requested picks a unique variant, Required_ReturnNull
	// fails silently, and the remaining modes log an error and fail.
	if (NewActorName != NAME_None && StaticFindObjectFast(nullptr, this, NewActorName))
	{
		switch (SpawnParameters.NameMode)
		{
		case ESpawnActorNameMode::Requested:
			NewActorName = MakeUniqueObjectName(this, Class, NewActorName);
			break;
		case ESpawnActorNameMode::Required_ReturnNull:
			return nullptr;
		default:
			UE_LOG(LogSpawn, Error, TEXT("SpawnActor failed because an object called %s already exists in the world"), *NewActorName.ToString());
			return nullptr;
		}
	}
	if (NewActorName == NAME_None)
	{
		NewActorName = MakeUniqueObjectName(this, Class);
	}

	AActor* Actor = static_cast<AActor*>(StaticConstructObject_Internal(Class, this, NewActorName, SpawnParameters.ObjectFlags));
	if (!Actor)
	{
		UE_LOG(LogSpawn, Error, TEXT("SpawnActor failed to construct an actor of class %s"), *Class->GetName());
		return nullptr;
	}
	static uint64 NextWorldListOrder = 0;
	// Counting starts at 1, because 0 marks an actor that is not in the list.
	Actor->WorldListOrder = ++NextWorldListOrder;
	// Listed before initialization, so searches made from the actor's own construction or
	// BeginPlay can find it.
	Actors.Add(Actor);
	Actor->SpawnCollisionHandlingMethod = SpawnParameters.SpawnCollisionHandlingOverride;
	// A content class's components are made and set before any of them registers, as native ones are.
	ApplyContentComponents(Actor);
	// The hook sees an actor with its components made but neither placed nor registered, so values
	// set here are in force when registration happens.
	if (SpawnParameters.CustomPreSpawnInitalization)
	{
		SpawnParameters.CustomPreSpawnInitalization(Actor);
	}
	Actor->PostSpawnInitialize(UserTransform, SpawnParameters.Owner, SpawnParameters.Instigator, SpawnParameters.bDeferConstruction, SpawnParameters.TransformScaleMethod);
	if (!IsValid(Actor) || Actor->IsActorBeingDestroyed())
	{
		// Destroyed during its own construction or BeginPlay.
		return nullptr;
	}
	return Actor;
}

// Returns true when the actor is gone or already on its way out, and false for null or an actor of
// another world. The order matters: game code hears of the end first, then attachment and
// ownership links are cut, and only then are the components unregistered and marked as garbage.
bool UWorld::DestroyActor(AActor* Actor, bool bNetForce, bool bShouldModifyLevel)
{
	if (!Actor)
	{
		return false;
	}
	if (Actor->IsActorBeingDestroyed())
	{
		return true;
	}
	if (Actor->GetWorld() != this)
	{
		UE_LOG(LogSpawn, Warning, TEXT("DestroyActor(): %s is not in this world"), *Actor->GetName());
		return false;
	}
	// Set before any callback, so a Destroy call made from EndPlay or OnDestroyed returns early
	// instead of running the teardown twice.
	Actor->bActorIsBeingDestroyed = true;
	Actor->Destroyed();

	// Actors hanging from this one stay where they are in the world.
	TArray<AActor*> AttachedActors;
	Actor->GetAttachedActors(AttachedActors);
	for (AActor* Attached : AttachedActors)
	{
		if (USceneComponent* AttachedRoot = Attached->GetRootComponent())
		{
			// An actor is reported when any of its components hangs from this one, so the root's
			// own parent is checked before detaching.
			if (AttachedRoot->GetAttachParentActor() == Actor)
			{
				Attached->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
			}
		}
	}
	Actor->DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);

	// Owned actors lose their owner rather than pointing at a dead one.
	for (AActor* Child : TArray<AActor*>(Actor->Children))
	{
		Child->SetOwner(nullptr);
	}
	// Also takes the actor out of its owner's Children list.
	Actor->SetOwner(nullptr);

	RemoveActor(Actor);
	Actor->UnregisterAllComponents();
	Actor->MarkComponentsAsGarbage();
	Actor->MarkAsGarbage();
	// The name is free at once, so a rebuild can spawn its replacement under the same name.
	const FName TrashName = MakeUniqueObjectName(this, Actor->GetClass(), FName(*(TEXT("TRASH_") + Actor->GetName())));
	Actor->Rename(*TrashName.ToString());
	return true;
}

void UWorld::RemoveActor(AActor* Actor)
{
	const int32 Index = Actors.Find(Actor);
	if (Index != INDEX_NONE)
	{
		// Leave a hole so iterators and tick passes over the list keep their place.
		Actors[Index] = nullptr;
		Actor->WorldListOrder = 0;
	}
}

void UWorld::CompactActorList()
{
	Actors.RemoveAll([](const TObjectPtr<AActor>& Actor)
					 { return Actor == nullptr; });
}

int32 UWorld::GetActorCount() const
{
	int32 Count = 0;
	for (AActor* Actor : Actors)
	{
		if (Actor && !Actor->IsActorBeingDestroyed())
		{
			++Count;
		}
	}
	return Count;
}

// Runs once. Every subsystem is created before the first PostInitialize call, so they can look
// each other up there.
void UWorld::InitializeSubsystems()
{
	if (bSubsystemsInitialized)
	{
		return;
	}
	bSubsystemsInitialized = true;
	SubsystemCollection.Initialize(this);
	for (USubsystem* Subsystem : SubsystemCollection.GetSubsystemArray(UWorldSubsystem::StaticClass()))
	{
		static_cast<UWorldSubsystem*>(Subsystem)->PostInitialize();
	}
}

FString UWorld::GetMapName() const
{
	return MapName.IsEmpty() ? GetName() : MapName;
}

// First means earliest in the actor list, which is spawn order. Controllers being destroyed are
// passed over.
APlayerController* UWorld::GetFirstPlayerController() const
{
	for (AActor* Actor : Actors)
	{
		APlayerController* Controller = Cast<APlayerController>(Actor);
		if (Controller && !Controller->IsActorBeingDestroyed())
		{
			return Controller;
		}
	}
	return nullptr;
}

TArray<APlayerController*> UWorld::GetPlayerControllers() const
{
	TArray<APlayerController*> Result;
	for (AActor* Actor : Actors)
	{
		APlayerController* Controller = Cast<APlayerController>(Actor);
		if (Controller && !Controller->IsActorBeingDestroyed())
		{
			Result.Add(Controller);
		}
	}
	return Result;
}

// Skips controllers without a local player, so the result need not belong to the first controller.
ULocalPlayer* UWorld::GetFirstLocalPlayerFromController() const
{
	for (APlayerController* Controller : GetPlayerControllers())
	{
		if (ULocalPlayer* Player = Controller->GetLocalPlayer())
		{
			return Player;
		}
	}
	return nullptr;
}
