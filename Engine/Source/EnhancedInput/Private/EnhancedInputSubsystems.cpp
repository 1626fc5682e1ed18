/*
 * Keeps the mapping contexts of one local player in the order in which the player input walks
 * them. Adding a context replaces its earlier entry, sorts the list again and can mark the keys
 * already down as ignored; the player input clears those marks once the keys are up. Queries read
 * the same list, and injected values are handed on to the player input.
 */
#include "EnhancedInputSubsystems.h"

#include "EnhancedPlayerInput.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "InputMappingContext.h"

// Gives null when the player, its controller or an Enhanced player input is absent, so callers
// test the result.
UEnhancedPlayerInput* UEnhancedInputLocalPlayerSubsystem::GetPlayerInput() const
{
	ULocalPlayer* Player = GetLocalPlayer();
	APlayerController* Controller = Player ? Player->PlayerController.Get() : nullptr;
	return Controller ? Cast<UEnhancedPlayerInput>(Controller->PlayerInput.Get()) : nullptr;
}

void UEnhancedInputLocalPlayerSubsystem::AddMappingContext(const UInputMappingContext* MappingContext, int32 Priority, const FModifyContextOptions& Options)
{
	if (!MappingContext)
	{
		return;
	}
	// Dropping the old entry first keeps one entry per context; adding a context again gives it
	// the new priority and the newest order.
	AppliedContexts.RemoveAll([MappingContext](const FAppliedContext& Applied)
							  { return Applied.Context == MappingContext; });
	AppliedContexts.Add({MappingContext, Priority, NextOrder++});
	// For example, A with priority 0, then B with 1, then C with 0 sorts to B, C, A.
	AppliedContexts.StableSort([](const FAppliedContext& A, const FAppliedContext& B)
							   { return A.Priority != B.Priority ? A.Priority > B.Priority : A.Order > B.Order; });
	// The applied entries hold plain pointers that garbage collection does not see; this UPROPERTY
	// array keeps the contexts alive.
	ReferencedContexts.AddUnique(const_cast<UInputMappingContext*>(MappingContext));
	if (Options.bIgnoreAllPressedKeysUntilRelease)
	{
		if (UEnhancedPlayerInput* PlayerInput = GetPlayerInput())
		{
			for (const FEnhancedActionKeyMapping& Mapping : MappingContext->GetMappings())
			{
				if (PlayerInput->IsPressed(Mapping.Key))
				{
					KeysIgnoredUntilRelease.Add(Mapping.Key.GetFName());
				}
			}
		}
	}
}

void UEnhancedInputLocalPlayerSubsystem::RemoveMappingContext(const UInputMappingContext* MappingContext, const FModifyContextOptions& Options)
{
	// Keys already marked as ignored stay marked until they are released, even though their
	// context is gone.
	AppliedContexts.RemoveAll([MappingContext](const FAppliedContext& Applied)
							  { return Applied.Context == MappingContext; });
	ReferencedContexts.Remove(const_cast<UInputMappingContext*>(MappingContext));
}

void UEnhancedInputLocalPlayerSubsystem::ClearAllMappings()
{
	AppliedContexts.Empty();
	ReferencedContexts.Empty();
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* MappingContext) const
{
	int32 Priority = 0;
	return HasMappingContext(MappingContext, Priority);
}

bool UEnhancedInputLocalPlayerSubsystem::HasMappingContext(const UInputMappingContext* MappingContext, int32& OutFoundPriority) const
{
	for (const FAppliedContext& Applied : AppliedContexts)
	{
		if (Applied.Context == MappingContext)
		{
			// Written only on a match; otherwise the caller's value is left as it was.
			OutFoundPriority = Applied.Priority;
			return true;
		}
	}
	return false;
}

TArray<FKey> UEnhancedInputLocalPlayerSubsystem::QueryKeysMappedToAction(const UInputAction* Action) const
{
	TArray<FKey> Keys;
	for (const FAppliedContext& Applied : AppliedContexts)
	{
		for (const FEnhancedActionKeyMapping& Mapping : Applied.Context->GetMappings())
		{
			// A key mapped in several contexts is listed once, at the place of its
			// highest-priority context.
			if (Mapping.Action == Action && !Keys.Contains(Mapping.Key))
			{
				Keys.Add(Mapping.Key);
			}
		}
	}
	return Keys;
}

void UEnhancedInputLocalPlayerSubsystem::InjectInputForAction(const UInputAction* Action, FInputActionValue RawValue)
{
	if (UEnhancedPlayerInput* PlayerInput = GetPlayerInput())
	{
		PlayerInput->InjectInputForAction(Action, RawValue);
	}
}
