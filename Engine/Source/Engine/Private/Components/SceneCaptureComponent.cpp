/*
 * Decides which primitives a scene capture draws and when it captures again. Callers fill a hidden
 * set and a show-only set, each made of single components and whole actors, and
 * ShouldRenderComponent weighs both against the render mode. Moving a registered component only
 * raises a flag; the tick later captures if a capture is pending, then clears that flag and any
 * explicit request.
 */
#include "Components/SceneCaptureComponent.h"

#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"

namespace
{
void CollectPrimitives(AActor* Actor, TArray<UPrimitiveComponent*>& OutComponents)
{
	if (Actor)
	{
		Actor->GetComponents<UPrimitiveComponent>(OutComponents);
	}
}

// Entries whose component no longer exists go along with the match, so each removal also prunes
// the weak list.
void RemoveComponent(TArray<TWeakObjectPtr<UPrimitiveComponent>>& List, const UPrimitiveComponent* Component)
{
	List.RemoveAll([Component](const TWeakObjectPtr<UPrimitiveComponent>& Entry)
				   { return !Entry.IsValid() || Entry.Get() == Component; });
}
} // namespace

USceneCaptureComponent::USceneCaptureComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
}

void USceneCaptureComponent::HideComponent(UPrimitiveComponent* InComponent)
{
	if (InComponent)
	{
		HiddenComponents.AddUnique(InComponent);
	}
}

// Lists the primitives the actor has at this moment; ones it gains later are not hidden by this
// call. A null actor yields an empty array and changes nothing.
void USceneCaptureComponent::HideActorComponents(AActor* InActor, bool bIncludeFromChildActors)
{
	TArray<UPrimitiveComponent*> Components;
	CollectPrimitives(InActor, Components);
	for (UPrimitiveComponent* Component : Components)
	{
		HideComponent(Component);
	}
}

void USceneCaptureComponent::ShowOnlyComponent(UPrimitiveComponent* InComponent)
{
	if (InComponent)
	{
		// Showing only some components implies showing only what is listed.
		PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList;
		ShowOnlyComponents.AddUnique(InComponent);
	}
}

// Stores the actor itself instead of its components, so ShouldRenderComponent also accepts
// primitives the actor gains later.
void USceneCaptureComponent::ShowOnlyActorComponents(AActor* InActor, bool bIncludeFromChildActors)
{
	if (!InActor)
	{
		return;
	}
	PrimitiveRenderMode = ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList;
	ShowOnlyActors.AddUnique(InActor);
}

void USceneCaptureComponent::RemoveShowOnlyComponent(UPrimitiveComponent* InComponent)
{
	RemoveComponent(ShowOnlyComponents, InComponent);
}

// An actor's primitives can be listed through the actor or one by one, so both kinds of entry are
// removed.
void USceneCaptureComponent::RemoveShowOnlyActorComponents(AActor* InActor, bool bIncludeFromChildActors)
{
	ShowOnlyActors.Remove(InActor);
	TArray<UPrimitiveComponent*> Components;
	CollectPrimitives(InActor, Components);
	for (UPrimitiveComponent* Component : Components)
	{
		RemoveComponent(ShowOnlyComponents, Component);
	}
}

// The render mode is left alone: in show-only mode with both lists empty, ShouldRenderComponent
// returns false for every component.
void USceneCaptureComponent::ClearShowOnlyComponents()
{
	ShowOnlyComponents.Empty();
	ShowOnlyActors.Empty();
}

void USceneCaptureComponent::ClearHiddenComponents()
{
	HiddenComponents.Empty();
	HiddenActors.Empty();
}

bool USceneCaptureComponent::ShouldRenderComponent(const UPrimitiveComponent* InComponent) const
{
	if (!InComponent)
	{
		return false;
	}
	const AActor* Owner = InComponent->GetOwner();
	const auto Listed = [InComponent](const TArray<TWeakObjectPtr<UPrimitiveComponent>>& List)
	{
		return List.ContainsByPredicate([InComponent](const TWeakObjectPtr<UPrimitiveComponent>& Entry)
										{ return Entry.Get() == InComponent; });
	};
	const auto ActorListed = [Owner](const TArray<TObjectPtr<AActor>>& List)
	{
		return Owner && List.ContainsByPredicate([Owner](const TObjectPtr<AActor>& Entry)
												 { return Entry.Get() == Owner; });
	};
	// Hiding wins over showing: a component in both HiddenComponents and ShowOnlyComponents is not
	// drawn.
	if (Listed(HiddenComponents) || ActorListed(HiddenActors))
	{
		return false;
	}
	if (PrimitiveRenderMode == ESceneCapturePrimitiveRenderMode::PRM_UseShowOnlyList)
	{
		return Listed(ShowOnlyComponents) || ActorListed(ShowOnlyActors);
	}
	return true;
}

void USceneCaptureComponent::SetShowFlagSettings(const TArray<FEngineShowFlagsSetting>& InShowFlagSettings)
{
	ShowFlagSettings = InShowFlagSettings;
	// Settings apply in array order, so the last entry wins if a flag name appears twice.
	for (const FEngineShowFlagsSetting& Setting : ShowFlagSettings)
	{
		ShowFlags.SetSingleFlag(Setting.ShowFlagName, Setting.Enabled);
	}
}

void USceneCaptureComponent::OnUpdateTransform(ETeleportType Teleport)
{
	Super::OnUpdateTransform(Teleport);
	// Several moves in one frame make one capture, at the next tick (if capturing on movement is still on then).
	if (IsRegistered())
	{
		bMovedSinceCapture = true;
	}
}

void USceneCaptureComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (IsCapturePending())
	{
		CaptureScene();
	}
	// Cleared even when CaptureScene did not run or returned early for lack of a target, so an old
	// request does not linger into later ticks.
	bCaptureRequested = false;
	bMovedSinceCapture = false;
}
