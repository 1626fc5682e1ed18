/*
 * Runs one frame of input for a player. ProcessInputStack reads keys through the applied contexts,
 * merges them with injected values into one value and trigger state per action, and compares that
 * state with the one kept in ActionInstances from the last frame. The change of state yields
 * events, which are collected for all actions before any binding is called. The getters read the
 * same stored instances, so between calls they show the last processed frame.
 */
#include "EnhancedPlayerInput.h"

#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "InputMappingContext.h"

namespace
{
/** Per component, the larger magnitude wins, so opposite keys held together do not cancel out. */
FVector AccumulateHighestAbsolute(const FVector& A, const FVector& B)
{
	// The sign is kept and a tie keeps A: 0.3 with -0.8 gives -0.8, while 1 with -1 stays 1.
	return FVector(FMath::Abs(B.X) > FMath::Abs(A.X) ? B.X : A.X, FMath::Abs(B.Y) > FMath::Abs(A.Y) ? B.Y : A.Y, FMath::Abs(B.Z) > FMath::Abs(A.Z) ? B.Z : A.Z);
}

ETriggerState Combine(ETriggerState A, ETriggerState B)
{
	// Compares the underlying numbers, so the result depends on the order in which ETriggerState
	// declares its values.
	return (uint8)A > (uint8)B ? A : B;
}

/** The events a change of trigger state produces, in the order bindings hear them. */
TArray<ETriggerEvent> EventsFor(ETriggerState From, ETriggerState To)
{
	// A hold that runs its course gives Started and Ongoing, then Ongoing each frame, Triggered
	// while it fires, and Completed on release. Let go too early, it ends with Canceled instead.
	switch (From)
	{
	case ETriggerState::None:
		if (To == ETriggerState::Ongoing)
		{
			return {ETriggerEvent::Started, ETriggerEvent::Ongoing};
		}
		if (To == ETriggerState::Triggered)
		{
			return {ETriggerEvent::Started, ETriggerEvent::Triggered};
		}
		// An action that stays idle produces no events.
		return {};
	case ETriggerState::Ongoing:
		if (To == ETriggerState::None)
		{
			return {ETriggerEvent::Canceled};
		}
		return {To == ETriggerState::Ongoing ? ETriggerEvent::Ongoing : ETriggerEvent::Triggered};
	case ETriggerState::Triggered:
		if (To == ETriggerState::None)
		{
			return {ETriggerEvent::Completed};
		}
		return {To == ETriggerState::Ongoing ? ETriggerEvent::Ongoing : ETriggerEvent::Triggered};
	}
	return {};
}
} // namespace

void UEnhancedPlayerInput::InjectInputForAction(const UInputAction* Action, const FInputActionValue& Value)
{
	if (Action)
	{
		// Adding under an existing key replaces the value, so the last injection before the next
		// ProcessInputStack counts.
		InjectedValues.Add(Action, Value);
	}
}

FInputActionValue UEnhancedPlayerInput::GetActionValue(const UInputAction* Action) const
{
	const FInputActionInstance* Instance = ActionInstances.Find(Action);
	// An action that has not been processed yet gets a zero of its own value type; a null action
	// gets a Boolean zero.
	return Instance ? Instance->GetValue() : FInputActionValue(Action ? Action->ValueType : EInputActionValueType::Boolean, FVector::ZeroVector);
}

const FInputActionInstance* UEnhancedPlayerInput::FindActionInstanceData(const UInputAction* Action) const
{
	// Points into the map, where adding another action can move the entries, so don't keep it
	// across frames. It is null for an action not yet processed.
	return ActionInstances.Find(Action);
}

void UEnhancedPlayerInput::ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused)
{
	APlayerController* Controller = GetOuterAPlayerController();
	ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
	UEnhancedInputLocalPlayerSubsystem* Subsystem = Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
	if (!ImplicitDown)
	{
		// One trigger can serve all actions, because the Down trigger's UpdateState stores nothing
		// between calls.
		ImplicitDown = NewObject<UInputTriggerDown>(this);
	}

	// Keys held when their context came in count again once released.
	if (Subsystem)
	{
		TSet<FName>& Ignored = Subsystem->GetKeysIgnoredUntilRelease();
		// Collected first, since the set must not lose elements while it is being iterated.
		TArray<FName> Released;
		for (const FName& KeyName : Ignored)
		{
			if (!IsPressed(FKey(KeyName)))
			{
				Released.Add(KeyName);
			}
		}
		for (const FName& KeyName : Released)
		{
			Ignored.Remove(KeyName);
		}
	}

	// What one action has gathered during this call. An entry with bHasMapping false is there only
	// to let a formerly live action wind down.
	struct FActionFrame
	{
		FVector Value = FVector::ZeroVector;
		ETriggerState State = ETriggerState::None;
		bool bHasMapping = false;
		bool bHasTriggers = false;
	};
	TMap<const UInputAction*, FActionFrame> Frame;
	// Sees only what has been gathered so far, so the chord's action must be mapped earlier in the
	// same context or in one walked before it. Without an entry for that action, the chord counts
	// as not held.
	const auto AreChordsHeld = [](const FEnhancedActionKeyMapping& Mapping, const TMap<const UInputAction*, FActionFrame>& SoFar)
	{
		for (const UInputTrigger* Trigger : Mapping.Triggers)
		{
			const UInputTriggerChordAction* Chord = Cast<UInputTriggerChordAction>(Trigger);
			if (!Chord)
			{
				continue;
			}
			const FActionFrame* ChordFrame = Chord->ChordAction ? SoFar.Find(Chord->ChordAction.Get()) : nullptr;
			if (!ChordFrame || !Chord->IsActuated(FInputActionValue(Chord->ChordAction->ValueType, ChordFrame->Value)))
			{
				return false;
			}
		}
		return true;
	};
	TArray<const UInputAction*> ActionOrder;
	TSet<FName> ConsumedKeys;

	if (Subsystem)
	{
		for (const UEnhancedInputLocalPlayerSubsystem::FAppliedContext& Applied : Subsystem->GetAppliedContexts())
		{
			// Kept apart until the context is finished, so that several mappings of one key within
			// the same context all see it.
			TSet<FName> ConsumedByThisContext;
			for (const FEnhancedActionKeyMapping& Mapping : Applied.Context->GetMappings())
			{
				const UInputAction* Action = Mapping.Action;
				const FName KeyName = Mapping.Key.GetFName();
				if (!Action || ConsumedKeys.Contains(KeyName))
				{
					continue;
				}
				// Tested before consumption, so an action skipped during pause leaves its key to
				// lower contexts.
				if (bGamePaused && !Action->bTriggerWhenPaused)
				{
					continue;
				}
				if (Action->bConsumeInput)
				{
					ConsumedByThisContext.Add(KeyName);
				}
				// An ignored key reads as zero but its mapping is still processed, so its triggers
				// see an unpressed key rather than missing a frame.
				FVector Raw = Subsystem->GetKeysIgnoredUntilRelease().Contains(KeyName) ? FVector::ZeroVector : GetRawVectorKeyValue(Mapping.Key);
				if (!AreChordsHeld(Mapping, Frame))
				{
					Raw = FVector::ZeroVector;
				}
				// Modifiers run in array order, each on the result of the one before.
				for (const UInputModifier* Modifier : Mapping.Modifiers)
				{
					if (Modifier)
					{
						Raw = Modifier->ModifyRaw(Raw, DeltaTime);
					}
				}
				FActionFrame& Entry = Frame.FindOrAdd(Action);
				if (!Entry.bHasMapping)
				{
					ActionOrder.Add(Action);
				}
				Entry.bHasMapping = true;
				Entry.Value = AccumulateHighestAbsolute(Entry.Value, Raw);
				// Mapping triggers judge this key's value alone; the action's own triggers further
				// down judge the merged value.
				const FInputActionValue MappingValue(Action->ValueType, Raw);
				for (UInputTrigger* Trigger : Mapping.Triggers)
				{
					// A chord only gates the value above; it decides nothing about firing.
					if (Trigger && !Trigger->IsA<UInputTriggerChordAction>())
					{
						Entry.bHasTriggers = true;
						Entry.State = Combine(Entry.State, Trigger->UpdateState(MappingValue, DeltaTime));
					}
				}
			}
			ConsumedKeys.Append(ConsumedByThisContext);
		}
	}
	// Injected values merge like another key. They bring no triggers, so an action without any
	// fires through ImplicitDown.
	for (const TPair<const UInputAction*, FInputActionValue>& Injected : InjectedValues)
	{
		FActionFrame& Entry = Frame.FindOrAdd(Injected.Key);
		if (!Entry.bHasMapping)
		{
			ActionOrder.Add(Injected.Key);
		}
		Entry.bHasMapping = true;
		Entry.Value = AccumulateHighestAbsolute(Entry.Value, Injected.Value.Get<FVector>());
	}
	// An injection lasts one frame. Clearing before the callbacks run keeps whatever they inject
	// for the next call.
	InjectedValues.Empty();
	// Actions that were live last frame and lost every mapping still get their Completed or Canceled.
	for (const TPair<const UInputAction*, FInputActionInstance>& Previous : ActionInstances)
	{
		if (!Frame.Contains(Previous.Key) && Previous.Value.TriggerState != ETriggerState::None)
		{
			// The empty entry has a zero value and state None, and no mapping, so ImplicitDown is
			// not consulted for it.
			Frame.Add(Previous.Key, FActionFrame());
			ActionOrder.Add(Previous.Key);
		}
	}

	// Each event carries its own copy of the instance. Dispatching only after this loop lets a
	// callback that asks for another action's value get this frame's.
	TArray<TPair<FInputActionInstance, ETriggerEvent>> Events;
	for (const UInputAction* Action : ActionOrder)
	{
		FActionFrame& Entry = Frame.FindChecked(Action);
		const FInputActionValue Value(Action->ValueType, Entry.Value);
		// The action's own triggers; with none anywhere, the input fires while it is down.
		ETriggerState State = Entry.State;
		bool bAnyTrigger = Entry.bHasTriggers;
		for (UInputTrigger* Trigger : Action->Triggers)
		{
			if (Trigger)
			{
				bAnyTrigger = true;
				State = Combine(State, Trigger->UpdateState(Value, DeltaTime));
			}
		}
		if (!bAnyTrigger && Entry.bHasMapping)
		{
			State = ImplicitDown->UpdateState(Value, DeltaTime);
		}

		FInputActionInstance& Instance = ActionInstances.FindOrAdd(Action, FInputActionInstance(Action));
		const ETriggerState PreviousState = Instance.TriggerState;
		Instance.Value = Value;
		// Both times include the current frame. With frames of 0.1 s, three Ongoing and then one
		// Triggered give about 0.4 elapsed and 0.1 triggered; both are back at zero when Completed
		// or Canceled is sent.
		Instance.ElapsedTime = State != ETriggerState::None ? Instance.ElapsedTime + DeltaTime : 0.0f;
		Instance.TriggeredTime = State == ETriggerState::Triggered ? Instance.TriggeredTime + DeltaTime : 0.0f;
		Instance.TriggerState = State;
		for (ETriggerEvent Event : EventsFor(PreviousState, State))
		{
			Instance.TriggerEvent = Event;
			Events.Add(TPair<FInputActionInstance, ETriggerEvent>(Instance, Event));
		}
		if (!Entry.bHasMapping && State == ETriggerState::None)
		{
			Instance.Value = FInputActionValue(Action->ValueType, FVector::ZeroVector);
		}
	}

	// Top of the stack first; a blocking component stops the ones under it.
	for (UInputComponent* Component : InputComponentStack)
	{
		if (UEnhancedInputComponent* Enhanced = Cast<UEnhancedInputComponent>(Component))
		{
			for (const TPair<FInputActionInstance, ETriggerEvent>& Event : Events)
			{
				Enhanced->DispatchAction(Event.Key, Event.Value);
			}
		}
		// Tested after the dispatch, so a blocking component still gets its own events. A
		// component that is not an Enhanced one can block too.
		if (Component && Component->bBlockInput)
		{
			break;
		}
	}
}
