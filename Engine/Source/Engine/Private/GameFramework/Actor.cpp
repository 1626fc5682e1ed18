/*
 * Carries an actor from spawning through play to destruction and forwards its placement,
 * attachment and input to its components. PostSpawnInitialize places the root, registers the
 * components and, unless the spawn is deferred, calls FinishSpawning, which constructs and
 * initializes the actor. DispatchBeginPlay and RouteEndPlay are the gates around play, and both
 * work from ActorHasBegunPlay. The actor has no transform of its own: position, rotation and scale
 * are those of RootComponent. Loops that call into components walk a copy of OwnedComponents where
 * those calls may change the list.
 */
#include "GameFramework/Actor.h"

#include "Components/InputComponent.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerController.h"
#include "EngineLogs.h"
#include "Engine/World.h"
#include "TimerManager.h"

AActor::AActor()
{
	PrimaryActorTick.bCanEverTick = false;
}

// The world is found by walking the outer chain, so an actor belongs to the world it was created
// in. The class default object has none.
UWorld* AActor::GetWorld() const
{
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	return GetTypedOuter<UWorld>();
}

void AActor::PostInitializeComponents()
{
	bActorInitialized = true;
}

// Called by UWorld::SpawnActor once the actor is in the world's list. Owner and instigator are set
// first so that construction and component registration can already read them.
void AActor::PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator, bool bDeferConstruction, ESpawnActorScaleMethod ScaleMethod)
{
	SetOwner(InOwner);
	Instigator = InInstigator;
	if (RootComponent)
	{
		FTransform Final = SpawnTransform;
		if (ScaleMethod != ESpawnActorScaleMethod::OverrideRootScale)
		{
			// The root's own default offset is kept and the spawn transform is applied on top. A
			// root scaled by 2 and spawned at scale 3 ends up at 6.
			Final = RootComponent->GetRelativeTransform() * SpawnTransform;
		}
		else
		{
			// The root's scale is left out so that it cannot stretch the result. In the example
			// above the final scale is 3.
			const FTransform RootNoScale(RootComponent->GetRelativeRotation(), RootComponent->GetRelativeLocation());
			Final = RootNoScale * SpawnTransform;
			Final.SetScale3D(SpawnTransform.GetScale3D());
		}
		RootComponent->SetWorldTransform(Final);
	}
	// Done after placement, so components register at their final position.
	RegisterAllComponents();
	PostActorCreated();
	if (!bDeferConstruction)
	{
		// True says the transform was already applied above, so FinishSpawning must not set it
		// again and lose the root's offset.
		FinishSpawning(SpawnTransform, true);
	}
}

// Completes a spawn once; later calls return at once. After a deferred spawn the caller has to
// make this call, because DispatchBeginPlay refuses an actor that has not finished spawning.
void AActor::FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform)
{
	if (bHasFinishedSpawning || bActorIsBeingDestroyed)
	{
		return;
	}
	// Set before construction runs, so a nested call from OnConstruction cannot start the sequence
	// again.
	bHasFinishedSpawning = true;
	if (!bIsDefaultTransform && RootComponent)
	{
		// A deferred spawn may be finished at a different transform than it was started with.
		RootComponent->SetWorldTransform(Transform);
	}
	OnConstruction(GetActorTransform());
	// OnConstruction may have destroyed the actor, in which case nothing more is initialized.
	if (bActorIsBeingDestroyed)
	{
		return;
	}
	PreInitializeComponents();
	for (UActorComponent* Component : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
	{
		// Only registered components that asked for it are initialized, and none twice.
		if (Component && Component->IsRegistered() && Component->bWantsInitializeComponent && !Component->HasBeenInitialized())
		{
			Component->InitializeComponent();
		}
	}
	PostInitializeComponents();
	// Set here as well, for overrides of PostInitializeComponents that do not call the base
	// version.
	bActorInitialized = true;
	UWorld* World = GetWorld();
	// In a world that has not begun play the actor waits, and UWorld::BeginPlay dispatches to it
	// later.
	if (World && World->HasBegunPlay() && !bActorIsBeingDestroyed)
	{
		DispatchBeginPlay();
	}
}

// May be called repeatedly, since both FinishSpawning and UWorld::BeginPlay use it; only the first
// call that passes the checks has an effect.
void AActor::DispatchBeginPlay()
{
	if (ActorHasBegunPlay != EActorBeginPlayState::HasNotBegunPlay || bActorIsBeingDestroyed || !bHasFinishedSpawning)
	{
		return;
	}
	// The middle state blocks a nested dispatch and has to come before SetLifeSpan, which only
	// starts its timer once the state has left HasNotBegunPlay.
	ActorHasBegunPlay = EActorBeginPlayState::BeginningPlay;
	PrimaryActorTick.Register();
	if (InitialLifeSpan > 0.0f)
	{
		SetLifeSpan(InitialLifeSpan);
	}
	BeginPlay();
	// If BeginPlay destroyed the actor, RouteEndPlay has already reset the state, and it must not
	// be marked as playing again.
	if (ActorHasBegunPlay == EActorBeginPlayState::BeginningPlay)
	{
		ActorHasBegunPlay = EActorBeginPlayState::HasBegunPlay;
	}
}

void AActor::BeginPlay()
{
	// Copy: a component's BeginPlay may add components.
	for (UActorComponent* Component : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
	{
		if (Component && Component->IsRegistered())
		{
			Component->BeginPlayIfNeeded();
		}
	}
}

void AActor::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	for (UActorComponent* Component : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
	{
		if (Component)
		{
			Component->RouteEndPlay(EndPlayReason);
		}
	}
}

// Calls EndPlay only for an actor that began play, and once for each time it did. Both world
// teardown and destruction come through here, so an actor already ended by one is skipped by the
// other.
void AActor::RouteEndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (ActorHasBegunPlay == EActorBeginPlayState::HasNotBegunPlay)
	{
		return;
	}
	// Reset before EndPlay runs, so destroying the actor from inside EndPlay does not call it
	// again.
	ActorHasBegunPlay = EActorBeginPlayState::HasNotBegunPlay;
	EndPlay(EndPlayReason);
	PrimaryActorTick.Unregister();
	// Timers of an actor that left play never fire, whatever its EndPlay override did.
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearAllTimersForObject(this);
		// The life span timer runs a free lambda, so it is cleared by its handle.
		World->GetTimerManager().ClearTimer(LifeSpanTimer);
	}
}

// Returns true if the actor is already being destroyed. The full teardown is in
// UWorld::DestroyActor, which calls back into Destroyed.
bool AActor::Destroy(bool bNetForce, bool bShouldModifyLevel)
{
	if (bActorIsBeingDestroyed)
	{
		return true;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		// Without a world there are no lists or timers to leave, so the actor is only marked.
		// EndPlay and OnDestroyed do not run on this path.
		bActorIsBeingDestroyed = true;
		MarkComponentsAsGarbage();
		MarkAsGarbage();
		return true;
	}
	return World->DestroyActor(this, bNetForce, bShouldModifyLevel);
}

// Listeners hear of the destruction after EndPlay has finished, while the components are still
// registered.
void AActor::Destroyed()
{
	RouteEndPlay(EEndPlayReason::Destroyed);
	OnDestroyed.Broadcast(this);
}

// Before play the value is only stored, and DispatchBeginPlay starts the countdown. During play a
// positive value restarts the timer, while zero or less cancels it and lets the actor live on.
void AActor::SetLifeSpan(float InLifespan)
{
	InitialLifeSpan = InLifespan;
	UWorld* World = GetWorld();
	if (!World || ActorHasBegunPlay == EActorBeginPlayState::HasNotBegunPlay)
	{
		return;
	}
	if (InLifespan > 0.0f)
	{
		// The weak pointer keeps the pending timer from touching an actor that was collected in
		// the meantime.
		TWeakObjectPtr<AActor> WeakThis(this);
		World->GetTimerManager().SetTimer(
			LifeSpanTimer, [WeakThis]()
			{
				if (AActor* Actor = WeakThis.Get())
				{
					Actor->Destroy();
				} },
			InLifespan, false);
	}
	else
	{
		World->GetTimerManager().ClearTimer(LifeSpanTimer);
	}
}

// Gives the time left while the timer handle is valid, and otherwise the configured span.
float AActor::GetLifeSpan() const
{
	UWorld* World = GetWorld();
	if (!World || !LifeSpanTimer.IsValid())
	{
		return InitialLifeSpan;
	}
	const float Remaining = World->GetTimerManager().GetTimerRemaining(LifeSpanTimer);
	// A negative answer from the timer manager is reported as no time left.
	return Remaining >= 0.0f ? Remaining : 0.0f;
}

void AActor::Tick(float DeltaSeconds)
{
}

// Called by UWorld::Tick with the frame's time. The actor's own tick comes first and its
// components follow, even when the actor's tick is disabled.
void AActor::TickActor(float DeltaSeconds)
{
	if (!HasActorBegunPlay() || bActorIsBeingDestroyed)
	{
		return;
	}
	float TickDelta = 0.0f;
	// TickDelta is filled in by ShouldTick and is what Tick receives, in place of the raw frame
	// time.
	if (PrimaryActorTick.ShouldTick(DeltaSeconds, TickDelta))
	{
		Tick(TickDelta);
	}
	for (UActorComponent* Component : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
	{
		// Checked before each component, because the actor's tick or an earlier component may have
		// destroyed the actor.
		if (bActorIsBeingDestroyed)
		{
			return;
		}
		if (Component)
		{
			Component->TickIfEnabled(DeltaSeconds);
		}
	}
}

void AActor::SetActorTickEnabled(bool bEnabled)
{
	// An actor whose class does not allow ticking ignores the request, so bCanEverTick has to be
	// set first.
	if (PrimaryActorTick.bCanEverTick)
	{
		PrimaryActorTick.SetTickFunctionEnable(bEnabled);
	}
}

bool AActor::IsActorTickEnabled() const
{
	return PrimaryActorTick.bCanEverTick && PrimaryActorTick.IsTickFunctionEnabled();
}

// Accepts null, which leaves the actor without a transform, but refuses a component owned by
// another actor. Nothing is attached or moved by the change.
bool AActor::SetRootComponent(USceneComponent* NewRootComponent)
{
	if (NewRootComponent && NewRootComponent->GetOwner() != this)
	{
		return false;
	}
	RootComponent = NewRootComponent;
	return true;
}

// Without a root the actor reads as sitting at the origin, unrotated and at scale one. The getters
// below fall back to the matching part of that identity.
FTransform AActor::GetActorTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

const FTransform& AActor::GetTransform() const
{
	return RootComponent ? RootComponent->GetComponentTransform() : FTransform::Identity;
}

FVector AActor::GetActorLocation() const
{
	return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector;
}

FRotator AActor::GetActorRotation() const
{
	return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator;
}

FQuat AActor::GetActorQuat() const
{
	return RootComponent ? RootComponent->GetComponentQuat() : FQuat::Identity;
}

FVector AActor::GetActorScale3D() const
{
	return RootComponent ? RootComponent->GetComponentScale() : FVector::OneVector;
}

FVector AActor::GetActorForwardVector() const
{
	// The fallbacks follow the engine's axes: X is forward, Y is right and Z is up.
	return RootComponent ? RootComponent->GetForwardVector() : FVector(1, 0, 0);
}

FVector AActor::GetActorRightVector() const
{
	return RootComponent ? RootComponent->GetRightVector() : FVector(0, 1, 0);
}

FVector AActor::GetActorUpVector() const
{
	return RootComponent ? RootComponent->GetUpVector() : FVector(0, 0, 1);
}

// The result only says that there was a root to move. Whether a sweep was cut short has to be read
// from OutSweepHitResult. The other setters that return bool work the same way.
bool AActor::SetActorLocation(const FVector& NewLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocation(NewLocation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

bool AActor::SetActorRotation(FRotator NewRotation, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	// Rotation alone is never swept, so no hit is reported.
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldRotation(NewRotation, false, nullptr, Teleport);
	return true;
}

bool AActor::SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

bool AActor::SetActorLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldLocationAndRotation(NewLocation, NewRotation, bSweep, OutSweepHitResult, Teleport);
	return true;
}

// Does nothing without a root and, unlike the setters that return bool, does not tell the caller.
void AActor::SetActorScale3D(FVector NewScale3D)
{
	if (RootComponent)
	{
		RootComponent->SetWorldScale3D(NewScale3D);
	}
}

bool AActor::SetActorTransform(const FTransform& NewTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (!RootComponent)
	{
		return false;
	}
	RootComponent->SetWorldTransform(NewTransform, bSweep, OutSweepHitResult, Teleport);
	return true;
}

// Relative values are measured from the component the root is attached to; for an unattached root
// they are the same as world values.
void AActor::SetActorRelativeLocation(FVector NewRelativeLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeLocation(NewRelativeLocation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::SetActorRelativeRotation(FRotator NewRelativeRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeRotation(NewRelativeRotation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::SetActorRelativeScale3D(FVector NewRelativeScale)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeScale3D(NewRelativeScale);
	}
}

void AActor::SetActorRelativeTransform(const FTransform& NewRelativeTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->SetRelativeTransform(NewRelativeTransform, bSweep, OutSweepHitResult, Teleport);
	}
}

FVector AActor::GetActorRelativeScale3D() const
{
	return RootComponent ? RootComponent->GetRelativeScale3D() : FVector::OneVector;
}

// The world offsets and rotations work along the world's axes, while the local versions further
// down use the root's own axes.
void AActor::AddActorWorldOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldOffset(DeltaLocation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AddActorWorldRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldRotation(DeltaRotation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AddActorWorldRotation(const FQuat& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldRotation(DeltaRotation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AddActorWorldTransform(const FTransform& DeltaTransform, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddWorldTransform(DeltaTransform, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AddActorLocalOffset(FVector DeltaLocation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddLocalOffset(DeltaLocation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AddActorLocalRotation(FRotator DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		RootComponent->AddLocalRotation(DeltaRotation, bSweep, OutSweepHitResult, Teleport);
	}
}

void AActor::AddActorLocalRotation(const FQuat& DeltaRotation, bool bSweep, FHitResult* OutSweepHitResult, ETeleportType Teleport)
{
	if (RootComponent)
	{
		// Converted to a rotator first, whereas the world version passes the quaternion on as it
		// is.
		RootComponent->AddLocalRotation(DeltaRotation.Rotator(), bSweep, OutSweepHitResult, Teleport);
	}
}

// Hangs this actor's root from the other actor's default attach component. Fails for null, for
// itself, and when either side has no component to use.
bool AActor::AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	if (!ParentActor || ParentActor == this || !RootComponent)
	{
		return false;
	}
	USceneComponent* ParentComponent = ParentActor->GetDefaultAttachComponent();
	return ParentComponent && RootComponent->AttachToComponent(ParentComponent, AttachmentRules, SocketName);
}

bool AActor::AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName)
{
	// A parent owned by this same actor is refused, as the actor would then hang from itself.
	if (!Parent || !RootComponent || Parent->GetOwner() == this)
	{
		return false;
	}
	return RootComponent->AttachToComponent(Parent, AttachmentRules, SocketName);
}

void AActor::DetachFromActor(const FDetachmentTransformRules& DetachmentRules)
{
	if (RootComponent)
	{
		RootComponent->DetachFromComponent(DetachmentRules);
	}
}

AActor* AActor::GetAttachParentActor() const
{
	return RootComponent ? RootComponent->GetAttachParentActor() : nullptr;
}

FName AActor::GetAttachParentSocketName() const
{
	return RootComponent ? RootComponent->GetAttachSocketName() : NAME_None;
}

// Collects the actors whose components hang from this one. With a lamp on a table and a bulb on
// the lamp, the table reports the lamp, and the bulb too when recursion is on.
void AActor::GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray, bool bRecursivelyIncludeAttachedActors) const
{
	if (bResetArray)
	{
		OutActors.Reset();
	}
	// Walk every component of this actor: other actors may hang from any of them, not only the root.
	for (UActorComponent* Component : OwnedComponents)
	{
		USceneComponent* Scene = Cast<USceneComponent>(Component);
		if (!Scene)
		{
			continue;
		}
		for (USceneComponent* Child : Scene->GetAttachChildren())
		{
			AActor* ChildOwner = Child ? Child->GetOwner() : nullptr;
			// Components of this same actor are skipped. The Contains test keeps an actor attached
			// at several points from being listed twice, and it also ends the recursion.
			if (ChildOwner && ChildOwner != this && !OutActors.Contains(ChildOwner))
			{
				OutActors.Add(ChildOwner);
				if (bRecursivelyIncludeAttachedActors)
				{
					// The array must not be reset here, or the actors found so far would be lost.
					ChildOwner->GetAttachedActors(OutActors, false, true);
				}
			}
		}
	}
}

bool AActor::IsAttachedTo(const AActor* Other) const
{
	return RootComponent && Other && Other->RootComponent && RootComponent->IsAttachedTo(Other->RootComponent);
}

// Keeps Owner and the owner's Children list in agreement, so ownership should be changed through
// here. Null clears the owner.
void AActor::SetOwner(AActor* NewOwner)
{
	// Returning early also keeps the actor from being added to the same Children list again.
	if (Owner == NewOwner)
	{
		return;
	}
	// An owner chain must not loop back to this actor.
	for (AActor* Test = NewOwner; Test; Test = Test->Owner)
	{
		if (Test == this)
		{
			UE_LOG(LogActor, Warning, TEXT("SetOwner(): %s cannot be owned by %s: ownership would loop"), *GetName(), *NewOwner->GetName());
			return;
		}
	}
	if (Owner)
	{
		// Leaves the old owner's list before Owner is overwritten, since the old pointer is needed
		// for it.
		Owner->Children.Remove(this);
	}
	Owner = NewOwner;
	if (NewOwner)
	{
		NewOwner->Children.Add(this);
	}
}

// The walk starts at the actor itself, so an actor counts as owned by itself. Indirect owners
// match too, and null gives false.
bool AActor::IsOwnedBy(const AActor* TestOwner) const
{
	for (const AActor* Arg = this; Arg; Arg = Arg->Owner)
	{
		if (Arg == TestOwner)
		{
			return true;
		}
	}
	return false;
}

void AActor::SetActorHiddenInGame(bool bNewHidden)
{
	bHidden = bNewHidden;
}

// Replaces the contents of OutComponents. A null class matches every component.
void AActor::GetComponents(TSubclassOf<UActorComponent> ComponentClass, TArray<UActorComponent*>& OutComponents, bool bIncludeFromChildActors) const
{
	OutComponents.Reset();
	UClass* Class = ComponentClass.Get();
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && (!Class || Component->IsA(Class)))
		{
			OutComponents.Add(Component);
		}
	}
}

// Returns the first match in the order the components were added. A null class finds nothing here,
// whereas in GetComponents it matches all.
UActorComponent* AActor::FindComponentByClass(const UClass* ComponentClass) const
{
	if (!ComponentClass)
	{
		return nullptr;
	}
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && Component->IsA(ComponentClass))
		{
			return Component;
		}
	}
	return nullptr;
}

TArray<UActorComponent*> AActor::GetComponentsByTag(TSubclassOf<UActorComponent> ComponentClass, FName Tag) const
{
	TArray<UActorComponent*> Result;
	UClass* Class = ComponentClass.Get();
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component && (!Class || Component->IsA(Class)) && Component->ComponentHasTag(Tag))
		{
			Result.Add(Component);
		}
	}
	return Result;
}

void AActor::AddOwnedComponent(UActorComponent* Component)
{
	// Null and components already in the list are ignored, so a repeated call neither duplicates
	// an entry nor changes its order number.
	if (Component && !OwnedComponents.Contains(Component))
	{
		// Rises with every component any actor takes in, so it orders each actor's list as the list does.
		static uint64 NextOwnerListOrder = 0;
		Component->OwnerListOrder = ++NextOwnerListOrder;
		OwnedComponents.Add(Component);
	}
}

void AActor::RemoveOwnedComponent(UActorComponent* Component)
{
	OwnedComponents.Remove(Component);
}

void AActor::RegisterAllComponents()
{
	// Parents before children so each child's world transform is computed from a placed parent.
	if (RootComponent)
	{
		RootComponent->RegisterComponent();
	}
	// Copied because registering a component may add others to the list; those are not visited by
	// this loop.
	for (UActorComponent* Component : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
	{
		if (!Component || Component->IsRegistered())
		{
			continue;
		}
		TArray<USceneComponent*> Parents;
		if (USceneComponent* Scene = Cast<USceneComponent>(Component))
		{
			Scene->GetParentComponents(Parents);
		}
		// Walked backwards so that the outermost parent registers first and the direct parent
		// last.
		for (int32 Index = Parents.Num() - 1; Index >= 0; --Index)
		{
			// Parents that belong to another actor are left for that actor to register.
			if (Parents[Index]->GetOwner() == this)
			{
				Parents[Index]->RegisterComponent();
			}
		}
		Component->RegisterComponent();
	}
}

void AActor::UnregisterAllComponents()
{
	for (UActorComponent* Component : TArray<TObjectPtr<UActorComponent>>(OwnedComponents))
	{
		if (Component)
		{
			Component->UnregisterComponent();
		}
	}
}

// Marks each component as being destroyed and as garbage without unregistering it, so callers with
// a live world run UnregisterAllComponents first.
void AActor::MarkComponentsAsGarbage()
{
	for (UActorComponent* Component : OwnedComponents)
	{
		if (Component)
		{
			Component->bIsBeingDestroyed = true;
			Component->MarkAsGarbage();
		}
	}
}

FBox AActor::GetComponentsBoundingBox(bool bNonColliding, bool bIncludeFromChildActors) const
{
	// Starts out invalid and stays so if no component qualifies, which GetActorBounds checks for.
	FBox Box(ForceInit);
	for (UActorComponent* Component : OwnedComponents)
	{
		const UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Component);
		// Unregistered primitives are left out. With bNonColliding false, those without collision
		// are left out as well.
		if (Primitive && Primitive->IsRegistered() && (bNonColliding || Primitive->IsCollisionEnabled()))
		{
			Box += Primitive->Bounds.GetBox();
		}
	}
	return Box;
}

void AActor::GetActorBounds(bool bOnlyCollidingComponents, FVector& Origin, FVector& BoxExtent, bool bIncludeFromChildActors) const
{
	// The flag is inverted, because the callee asks whether to include components without
	// collision.
	const FBox Bounds = GetComponentsBoundingBox(!bOnlyCollidingComponents, bIncludeFromChildActors);
	if (Bounds.IsValid)
	{
		// The extent is half the size: a box from -10 to 30 on an axis has its centre at 10 and an
		// extent of 20.
		Bounds.GetCenterAndExtents(Origin, BoxExtent);
	}
	else
	{
		Origin = FVector::ZeroVector;
		BoxExtent = FVector::ZeroVector;
	}
}

UGameInstance* AActor::GetGameInstance() const
{
	UWorld* World = GetWorld();
	return World ? World->GetGameInstance() : nullptr;
}

// Creates the actor's input component on first use and puts it on the controller's stack. Later
// calls push the same component again.
void AActor::EnableInput(APlayerController* PlayerController)
{
	if (!PlayerController)
	{
		return;
	}
	if (!InputComponent)
	{
		// The class comes from the input settings, so a project can supply its own kind; the cast
		// gives null if the object made is not an input component.
		UClass* InputClass = UInputSettings::GetDefaultInputComponentClass();
		InputComponent = Cast<UInputComponent>(NewObjectOfClass(UInputComponent::StaticClass(), this, InputClass, NAME_None, RF_Transient));
		if (!InputComponent)
		{
			return;
		}
		InputComponent->RegisterComponent();
		// Copied only at creation, so changing bBlockInput on the actor afterwards does not reach
		// an existing component.
		InputComponent->bBlockInput = bBlockInput;
	}
	PlayerController->PushInputComponent(InputComponent);
}

void AActor::DisableInput(APlayerController* PlayerController)
{
	if (InputComponent && PlayerController)
	{
		// The component is only taken off the stack, not destroyed, so a later EnableInput finds
		// it with its bindings intact.
		PlayerController->PopInputComponent(InputComponent);
	}
}
