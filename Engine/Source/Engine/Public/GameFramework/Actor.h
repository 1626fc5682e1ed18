/*
 * Gives a world its basic object: a bundle of components whose root supplies the transform, plus
 * ownership, attachment, tags, ticking and a tracked life cycle. The world drives an actor through
 * the entry points marked for its use, while subclasses extend the virtual hooks behind them. The
 * component queries read one shared owned list. Ownership (Owner, Children) and attachment (the
 * root's parent) are separate relations. State without a public setter is reached by the world
 * through friendship.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineTypes.h"
#include "Components/SceneComponent.h"
#include "Engine/TimerHandle.h"
#include "Templates/SubclassOf.h"
#include "Actor.generated.h"

class UWorld;
// Declared here rather than included because Pawn.h itself includes this header, and so does the
// player controller's through Controller.h; including either would make a cycle.
class APawn;
class UActorComponent;
class UPrimitiveComponent;
class UInputComponent;
class APlayerController;
class UGameInstance;
struct FHitResult;

// Stands before the class because the OnDestroyed member needs a complete delegate type. Listeners
// get the actor that is going away.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FActorDestroyedSignature, AActor*, DestroyedActor);

/**
 * Something placed in a world. Made only by UWorld::SpawnActor (or a map), named after its class without the
 * prefix plus a counter ("StaticMeshActor_3"). Its transform is its root component's.
 */
UCLASS()
class AActor : public UObject
{
	// Expands to the reflection code from Actor.generated.h, which must therefore stay the last
	// include.
	GENERATED_BODY()

public:
	AActor();

	UWorld* GetWorld() const override;
	UGameInstance* GetGameInstance() const;
	template <class T>
	T* GetGameInstance() const
	{
		// With no template argument the call picks the plain overload, since T cannot be deduced,
		// so there is no recursion. Cast gives null when there is no instance or it is of another
		// class.
		return Cast<T>(GetGameInstance());
	}

	// Life cycle.
	/** Runs after construction, once the transform and pre-spawn values are in place, before BeginPlay. */
	virtual void OnConstruction(const FTransform& Transform) {}
	// This hook and the next are empty here, so overrides have no base work to preserve.
	// PostInitializeComponents has a body elsewhere, so its overrides must call the base version.
	virtual void PostActorCreated() {}
	virtual void PreInitializeComponents() {}
	virtual void PostInitializeComponents();
	/** Ends a deferred spawn (SpawnActorDeferred): construction, then BeginPlay if the world is playing. */
	void FinishSpawning(const FTransform& Transform, bool bIsDefaultTransform = false);
	bool IsActorInitialized() const { return bActorInitialized; }
	// Still false while the state is BeginningPlay; a caller that wants to include that phase must
	// ask IsActorBeginningPlay too.
	bool HasActorBegunPlay() const { return ActorHasBegunPlay == EActorBeginPlayState::HasBegunPlay; }
	bool IsActorBeginningPlay() const { return ActorHasBegunPlay == EActorBeginPlayState::BeginningPlay; }
	/** Removes the actor from its world: EndPlay(Destroyed), OnDestroyed, detachment; true once it is going. */
	bool Destroy(bool bNetForce = false, bool bShouldModifyLevel = true);
	bool IsActorBeingDestroyed() const { return bActorIsBeingDestroyed; }
	/** The actor's place in its world's actor list, compared with another's; 0 when it is in no list. */
	uint64 GetWorldListOrder() const { return WorldListOrder; }
	/** Called by Destroy before the actor leaves the world; broadcasts OnDestroyed. */
	virtual void Destroyed();
	void SetLifeSpan(float InLifespan);
	float GetLifeSpan() const;

	UPROPERTY(BlueprintAssignable)
	FActorDestroyedSignature OnDestroyed;

	// Ticking.
	virtual void Tick(float DeltaSeconds);
	void SetActorTickEnabled(bool bEnabled);
	bool IsActorTickEnabled() const;
	// Only stores the interval in the tick function; whether the actor ticks at all is a separate
	// matter for SetActorTickEnabled.
	void SetActorTickInterval(float TickInterval) { PrimaryActorTick.TickInterval = TickInterval; }
	float GetActorTickInterval() const { return PrimaryActorTick.TickInterval; }
	FActorTickFunction PrimaryActorTick;

	// Transform.
	USceneComponent* GetRootComponent() const { return RootComponent; }
	bool SetRootComponent(USceneComponent* NewRootComponent);
	/** The component others attach to (the root). */
	virtual USceneComponent* GetDefaultAttachComponent() const { return RootComponent; }
	FTransform GetActorTransform() const;
	// Returns a reference where GetActorTransform returns a value. Copy it if it has to outlast a
	// later move or the actor itself.
	const FTransform& GetTransform() const;
	FVector GetActorLocation() const;
	FRotator GetActorRotation() const;
	FQuat GetActorQuat() const;
	FVector GetActorScale3D() const;
	FVector GetActorScale() const { return GetActorScale3D(); }
	FVector GetActorForwardVector() const;
	FVector GetActorRightVector() const;
	FVector GetActorUpVector() const;
	bool SetActorLocation(const FVector& NewLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(FRotator NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorRotation(const FQuat& NewRotation, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(FVector NewLocation, FRotator NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	bool SetActorLocationAndRotation(FVector NewLocation, const FQuat& NewRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorScale3D(FVector NewScale3D);
	bool SetActorTransform(const FTransform& NewTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	// The relative setters and the Add functions return nothing, unlike SetActorLocation and its
	// kin, so a caller that cares how a sweep ended has to pass OutSweepHitResult.
	void SetActorRelativeLocation(FVector NewRelativeLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorRelativeRotation(FRotator NewRelativeRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void SetActorRelativeScale3D(FVector NewRelativeScale);
	void SetActorRelativeTransform(const FTransform& NewRelativeTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	FVector GetActorRelativeScale3D() const;
	void AddActorWorldOffset(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorWorldRotation(FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorWorldRotation(const FQuat& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorWorldTransform(const FTransform& DeltaTransform, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorLocalOffset(FVector DeltaLocation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorLocalRotation(FRotator DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);
	void AddActorLocalRotation(const FQuat& DeltaRotation, bool bSweep = false, FHitResult* OutSweepHitResult = nullptr, ETeleportType Teleport = ETeleportType::None);

	// Attachment.
	bool AttachToActor(AActor* ParentActor, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	bool AttachToComponent(USceneComponent* Parent, const FAttachmentTransformRules& AttachmentRules, FName SocketName = NAME_None);
	void DetachFromActor(const FDetachmentTransformRules& DetachmentRules);
	AActor* GetAttachParentActor() const;
	FName GetAttachParentSocketName() const;
	/** Actors whose root hangs (directly, or through other attached actors when recursive) under this one. */
	void GetAttachedActors(TArray<AActor*>& OutActors, bool bResetArray = true, bool bRecursivelyIncludeAttachedActors = false) const;
	bool IsAttachedTo(const AActor* Other) const;

	// Ownership.
	virtual void SetOwner(AActor* NewOwner);
	AActor* GetOwner() const { return Owner; }
	template <class T>
	T* GetOwner() const
	{
		// Get() unwraps the object pointer for Cast. The result is null both without an owner and
		// with an owner of another class, so null alone does not prove the actor is unowned.
		return Cast<T>(Owner.Get());
	}
	bool IsOwnedBy(const AActor* TestOwner) const;
	APawn* GetInstigator() const { return Instigator; }
	// A plain assignment: null clears it, and nothing on the old or new pawn is updated.
	void SetInstigator(APawn* InInstigator) { Instigator = InInstigator; }
	// Hands out the live array, so a loop whose body may add or remove children should walk a
	// copy.
	const TArray<AActor*>& GetChildren() const { return Children; }

	// Tags and visibility.
	bool ActorHasTag(FName Tag) const { return Tag != NAME_None && Tags.Contains(Tag); }
	virtual void SetActorHiddenInGame(bool bNewHidden);
	bool IsHidden() const { return bHidden; }
	// Stores the flag only; the components' own collision settings are not touched here.
	void SetActorEnableCollision(bool bNewActorEnableCollision) { bActorEnableCollision = bNewActorEnableCollision; }
	bool GetActorEnableCollision() const { return bActorEnableCollision; }

	UPROPERTY()
	TArray<FName> Tags;

	// Components.
	/** Every component of the actor in creation order. */
	const TArray<TObjectPtr<UActorComponent>>& GetComponents() const { return OwnedComponents; }
	// Accepts arrays with a custom allocator, such as inline storage. For a default-allocator
	// array both templates fit and the more specialised one below wins, so keep the two bodies in
	// step.
	template <class T, class AllocatorType>
	void GetComponents(TArray<T*, AllocatorType>& OutComponents, bool bIncludeFromChildActors = false) const
	{
		// The results replace whatever the caller's array held; they are not appended.
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			if (T* Typed = Cast<T>(Component))
			{
				OutComponents.Add(Typed);
			}
		}
	}
	template <class T>
	void GetComponents(TArray<T*>& OutComponents, bool bIncludeFromChildActors = false) const
	{
		OutComponents.Reset();
		for (UActorComponent* Component : OwnedComponents)
		{
			// Matches subclasses too and keeps the owned order. If the actor owns a
			// USpringArmComponent and a UFloatingPawnMovement, T = USceneComponent collects just
			// the arm, while T = UActorComponent collects both.
			if (T* Typed = Cast<T>(Component))
			{
				OutComponents.Add(Typed);
			}
		}
	}
	void GetComponents(TSubclassOf<UActorComponent> ComponentClass, TArray<UActorComponent*>& OutComponents, bool bIncludeFromChildActors = false) const;
	UActorComponent* FindComponentByClass(const UClass* ComponentClass) const;
	template <class T>
	T* FindComponentByClass() const
	{
		// The static_cast checks nothing: it relies on the lookup returning a component of T's
		// class or null, and passes null through. T must be a complete type derived from
		// UActorComponent.
		return static_cast<T*>(FindComponentByClass(T::StaticClass()));
	}
	template <class T>
	T* GetComponentByClass() const
	{
		return FindComponentByClass<T>();
	}
	// The same lookup under another name, as is the template above, so a change to
	// FindComponentByClass(const UClass*) reaches them all.
	UActorComponent* GetComponentByClass(TSubclassOf<UActorComponent> ComponentClass) const { return FindComponentByClass(ComponentClass); }
	TArray<UActorComponent*> GetComponentsByTag(TSubclassOf<UActorComponent> ComponentClass, FName Tag) const;
	void AddOwnedComponent(UActorComponent* Component);
	void RemoveOwnedComponent(UActorComponent* Component);
	void RegisterAllComponents();
	void UnregisterAllComponents();

	// Bounds.
	/** The box around every registered primitive component (only colliding ones unless bNonColliding). */
	virtual FBox GetComponentsBoundingBox(bool bNonColliding = false, bool bIncludeFromChildActors = false) const;
	void GetActorBounds(bool bOnlyCollidingComponents, FVector& Origin, FVector& BoxExtent, bool bIncludeFromChildActors = false) const;

	// Input.
	virtual void EnableInput(APlayerController* PlayerController);
	virtual void DisableInput(APlayerController* PlayerController);
	UPROPERTY()
	TObjectPtr<UInputComponent> InputComponent;

	/** Used by the world. */
	void DispatchBeginPlay();
	// Not virtual, and neither is DispatchBeginPlay: subclasses override the protected BeginPlay
	// and EndPlay and cannot replace these entry points.
	void RouteEndPlay(const EEndPlayReason::Type EndPlayReason);
	void TickActor(float DeltaSeconds);
	// When bDeferConstruction is set, the spawn is completed later by FinishSpawning.
	void PostSpawnInitialize(const FTransform& SpawnTransform, AActor* InOwner, APawn* InInstigator, bool bDeferConstruction, ESpawnActorScaleMethod ScaleMethod);
	void MarkComponentsAsGarbage();

	ESpawnActorCollisionHandlingMethod SpawnCollisionHandlingMethod = ESpawnActorCollisionHandlingMethod::Undefined;
	// One-bit fields, so the five flags share a byte and cannot be passed by pointer or non-const
	// reference. Change this one through SetActorHiddenInGame, because a direct write bypasses its
	// overrides.
	uint8 bHidden : 1 = 0;
	uint8 bActorEnableCollision : 1 = 1;
	uint8 bFindCameraComponentWhenViewTarget : 1 = 1;
	uint8 bBlockInput : 1 = 0;
	uint8 bCanBeDamaged : 1 = 1;

protected:
	// The base has a body of its own, as does EndPlay, so overrides must call it.
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);

	// UPROPERTY lets the garbage collector see the reference, which keeps the root alive while the
	// actor is.
	UPROPERTY()
	TObjectPtr<USceneComponent> RootComponent;

private:
	// Lets the world write private state that has no setter, such as WorldListOrder.
	friend class UWorld;
	// Three states rather than a bool, so code running during BeginPlay can tell that phase from
	// before and after.
	enum class EActorBeginPlayState : uint8
	{
		HasNotBegunPlay,
		BeginningPlay,
		HasBegunPlay,
	};

	UPROPERTY()
	TObjectPtr<AActor> Owner;
	UPROPERTY()
	TObjectPtr<APawn> Instigator;
	UPROPERTY()
	TArray<TObjectPtr<UActorComponent>> OwnedComponents;
	// Raw pointers without UPROPERTY: the garbage collector neither follows nor clears them, so an
	// entry has to leave the list before its actor is freed.
	TArray<AActor*> Children;
	EActorBeginPlayState ActorHasBegunPlay = EActorBeginPlayState::HasNotBegunPlay;
	bool bActorInitialized = false;
	bool bActorIsBeingDestroyed = false;
	/** Rises with each actor the world's list takes in, so queries can answer in list order; 0 outside the list. */
	uint64 WorldListOrder = 0;
	bool bHasFinishedSpawning = false;
	float InitialLifeSpan = 0.0f;
	// Identifies the pending timer, which is needed to cancel it or ask how long it has left.
	FTimerHandle LifeSpanTimer;
};
