#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineTypes.h"
#include "ActorComponent.generated.h"

class AActor;
class UWorld;

/**
 * A reusable piece of an actor. Components made in the actor's constructor or later with NewObject(Actor)
 * join the actor's component list in creation order; they take part in play once registered.
 */
UCLASS(Abstract)
class UActorComponent : public UObject
{
	GENERATED_BODY()

public:
	UActorComponent();

	void PostInitProperties() override;
	UWorld* GetWorld() const override;

	AActor* GetOwner() const;
	template <class T>
	T* GetOwner() const
	{
		return Cast<T>(GetOwner());
	}

	/** Enters the owner's world: OnRegister, and BeginPlay when the owner is already playing. */
	void RegisterComponent();
	void UnregisterComponent();
	bool IsRegistered() const { return bRegistered; }
	/** Ends play, unregisters, leaves the owner and is marked as garbage. */
	virtual void DestroyComponent(bool bPromoteChildren = false);
	bool IsBeingDestroyed() const { return bIsBeingDestroyed; }
	/** The component's place in its owner's component list, compared with a sibling's. */
	uint64 GetOwnerListOrder() const { return OwnerListOrder; }

	virtual void InitializeComponent();
	virtual void UninitializeComponent();
	bool HasBeenInitialized() const { return bHasBeenInitialized; }
	virtual void BeginPlay();
	virtual void EndPlay(const EEndPlayReason::Type EndPlayReason);
	bool HasBegunPlay() const { return bHasBegunPlay; }
	virtual void TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction);

	void SetComponentTickEnabled(bool bEnabled);
	bool IsComponentTickEnabled() const;
	void SetComponentTickInterval(float TickInterval) { PrimaryComponentTick.TickInterval = TickInterval; }

	virtual void Activate(bool bReset = false);
	virtual void Deactivate();
	void SetActive(bool bNewActive, bool bReset = false);
	bool IsActive() const { return bIsActive; }

	bool ComponentHasTag(FName Tag) const { return Tag != NAME_None && ComponentTags.Contains(Tag); }

	/** Used by the owner and the world. */
	void BeginPlayIfNeeded();
	void RouteEndPlay(const EEndPlayReason::Type EndPlayReason);
	void TickIfEnabled(float DeltaTime);

	FActorComponentTickFunction PrimaryComponentTick;

	UPROPERTY()
	TArray<FName> ComponentTags;

	uint8 bAutoActivate : 1 = 1;
	uint8 bWantsInitializeComponent : 1 = 0;

protected:
	virtual void OnRegister();
	virtual void OnUnregister();
	virtual void OnComponentCreated() {}
	virtual void OnComponentDestroyed(bool bDestroyingHierarchy);

private:
	friend class AActor;
	bool bRegistered = false;
	bool bIsBeingDestroyed = false;
	bool bHasBeenInitialized = false;
	bool bHasBegunPlay = false;
	bool bIsActive = false;
	uint64 OwnerListOrder = 0;
};
