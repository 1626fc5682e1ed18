/*
 * Carries a component through its life: it joins its owner on creation, registers, may be
 * initialized, begins play, ticks, and is taken down in reverse when destroyed. The flags for
 * registered, initialized, begun play and being destroyed guard the steps, so repeated calls to
 * the register, play and destroy routines do nothing. The owner is not stored but found through
 * the chain of outer objects.
 */
#include "Components/ActorComponent.h"

#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "TimerManager.h"

UActorComponent::UActorComponent()
{
	PrimaryComponentTick.bCanEverTick = false;
}

void UActorComponent::PostInitProperties()
{
	Super::PostInitProperties();
	if (AActor* Owner = GetOwner())
	{
		Owner->AddOwnedComponent(this);
	}
}

AActor* UActorComponent::GetOwner() const
{
	return GetTypedOuter<AActor>();
}

UWorld* UActorComponent::GetWorld() const
{
	// The class default object belongs to no world, so the lookup stops before the owner is asked.
	if (HasAnyFlags(RF_ClassDefaultObject))
	{
		return nullptr;
	}
	AActor* Owner = GetOwner();
	return Owner ? Owner->GetWorld() : Super::GetWorld();
}

void UActorComponent::RegisterComponent()
{
	if (bRegistered || bIsBeingDestroyed || IsTemplate())
	{
		return;
	}
	AActor* Owner = GetOwner();
	if (Owner && Owner->IsTemplate())
	{
		return;
	}
	// Set before OnRegister so that a nested call returns at once, and because BeginPlayIfNeeded
	// further down requires it.
	bRegistered = true;
	OnRegister();
	PrimaryComponentTick.Register();
	if (bAutoActivate && !bIsActive)
	{
		Activate(true);
	}
	// A component added to an actor that is already playing joins play at once.
	if (Owner && (Owner->HasActorBegunPlay() || Owner->IsActorBeginningPlay()))
	{
		if (bWantsInitializeComponent && !bHasBeenInitialized)
		{
			InitializeComponent();
		}
		BeginPlayIfNeeded();
	}
}

void UActorComponent::UnregisterComponent()
{
	if (!bRegistered)
	{
		return;
	}
	// The hook runs while bRegistered is still true, so overrides see the component as registered.
	OnUnregister();
	PrimaryComponentTick.Unregister();
	bRegistered = false;
}

void UActorComponent::OnRegister()
{
}

void UActorComponent::OnUnregister()
{
}

void UActorComponent::OnComponentDestroyed(bool bDestroyingHierarchy)
{
}

void UActorComponent::DestroyComponent(bool bPromoteChildren)
{
	if (bIsBeingDestroyed)
	{
		return;
	}
	// Raised first: a second call made from the hooks below returns early, and RegisterComponent
	// refuses the component from here on.
	bIsBeingDestroyed = true;
	// Play ends before uninitializing and unregistering, while the component still has its owner's
	// list entry and its registration.
	RouteEndPlay(EEndPlayReason::Destroyed);
	if (bHasBeenInitialized)
	{
		UninitializeComponent();
	}
	UnregisterComponent();
	OnComponentDestroyed(false);
	if (AActor* Owner = GetOwner())
	{
		Owner->RemoveOwnedComponent(this);
	}
	MarkAsGarbage();
}

void UActorComponent::InitializeComponent()
{
	bHasBeenInitialized = true;
}

void UActorComponent::UninitializeComponent()
{
	bHasBeenInitialized = false;
}

void UActorComponent::BeginPlay()
{
	bHasBegunPlay = true;
}

void UActorComponent::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	bHasBegunPlay = false;
}

void UActorComponent::BeginPlayIfNeeded()
{
	if (bRegistered && !bHasBegunPlay && !bIsBeingDestroyed)
	{
		BeginPlay();
		// Repeated after the call so that an override that skips the base BeginPlay is still not
		// started twice.
		bHasBegunPlay = true;
	}
}

void UActorComponent::RouteEndPlay(const EEndPlayReason::Type EndPlayReason)
{
	if (bHasBegunPlay)
	{
		EndPlay(EndPlayReason);
		bHasBegunPlay = false;
		if (UWorld* World = GetWorld())
		{
			// Timers go after EndPlay, which also catches any that EndPlay itself set on this
			// object.
			World->GetTimerManager().ClearAllTimersForObject(this);
		}
	}
}

void UActorComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
}

void UActorComponent::TickIfEnabled(float DeltaTime)
{
	float TickDelta = 0.0f;
	// ShouldTick stands last, so it is not consulted for a component that is out of play.
	// TickComponent receives TickDelta, which ShouldTick may fill with a value other than the
	// frame's DeltaTime.
	if (bRegistered && bHasBegunPlay && !bIsBeingDestroyed && PrimaryComponentTick.ShouldTick(DeltaTime, TickDelta))
	{
		TickComponent(TickDelta, LEVELTICK_All, &PrimaryComponentTick);
	}
}

void UActorComponent::SetComponentTickEnabled(bool bEnabled)
{
	if (PrimaryComponentTick.bCanEverTick)
	{
		PrimaryComponentTick.SetTickFunctionEnable(bEnabled);
	}
}

bool UActorComponent::IsComponentTickEnabled() const
{
	return PrimaryComponentTick.bCanEverTick && PrimaryComponentTick.IsTickFunctionEnabled();
}

void UActorComponent::Activate(bool bReset)
{
	bIsActive = true;
}

void UActorComponent::Deactivate()
{
	bIsActive = false;
}

void UActorComponent::SetActive(bool bNewActive, bool bReset)
{
	if (bNewActive)
	{
		Activate(bReset);
	}
	else
	{
		Deactivate();
	}
}
