/*
 * Stores callbacks keyed by input action and trigger event, and runs the matching ones when the
 * player input reports an event. The bind functions defined here wrap their target into one
 * callback signature and pass it to AddBinding, which owns the binding and numbers it. Removal and
 * dispatch then work on that same array, and dispatch finds its bindings again by handle so that
 * callbacks may change the array.
 */
#include "EnhancedInputComponent.h"

#include "UObject/UFunctionDelegateInstance.h"

FEnhancedInputActionEventBinding& UEnhancedInputComponent::AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent, const UObject* Object, TFunction<void(const FInputActionInstance&)>&& Callback)
{
	TUniquePtr<FEnhancedInputActionEventBinding> Binding = MakeUnique<FEnhancedInputActionEventBinding>();
	Binding->Action = Action;
	Binding->TriggerEvent = TriggerEvent;
	// The counter moves on with each binding, so removing one does not free its number for the
	// next.
	Binding->Handle = NextHandle++;
	Binding->Object = FWeakObjectPtr(Object);
	// Recorded separately because a weak pointer reads as null both when no object was given and
	// when the object has since been destroyed.
	Binding->bHasObject = Object != nullptr;
	Binding->Callback = MoveTemp(Callback);
	Bindings.Add(MoveTemp(Binding));
	// The local pointer is empty after the move, so the reference comes from the array. It stays
	// valid when the array grows, because the binding itself is on the heap.
	return *Bindings.Last();
}

FEnhancedInputActionEventBinding& UEnhancedInputComponent::BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UObject* Object, FName FunctionName)
{
	TWeakObjectPtr<UObject> Weak(Object);
	UFunction* Function = Object ? Object->FindFunction(FunctionName) : nullptr;
	// The lookup here only settles whether to pass the value; the call itself goes by name. An
	// unknown name leaves this false.
	const bool bTakesValue = Function && Function->NumParms() == 1;
	return AddBinding(Action, TriggerEvent, Object, [Weak, FunctionName, bTakesValue](const FInputActionInstance& Instance)
					  {
			UObject* Target = Weak.Get();
			if (!Target)
			{
				return;
			}
			if (bTakesValue)
			{
				CallFunctionByName(Target, FunctionName, Instance.GetValue());
			}
			else
			{
				CallFunctionByName(Target, FunctionName);
			} });
}

FEnhancedInputActionEventBinding& UEnhancedInputComponent::BindActionValueLambda(const UInputAction* Action, ETriggerEvent TriggerEvent, TFunction<void(const FInputActionValue&)> Callback)
{
	// With no object the binding has no lifetime check, and ClearBindingsForObject passes over it.
	return AddBinding(Action, TriggerEvent, nullptr, [Callback = MoveTemp(Callback)](const FInputActionInstance& Instance)
					  { Callback(Instance.GetValue()); });
}

FEnhancedInputActionEventBinding& UEnhancedInputComponent::BindActionInstanceLambda(const UInputAction* Action, ETriggerEvent TriggerEvent, TFunction<void(const FInputActionInstance&)> Callback)
{
	return AddBinding(Action, TriggerEvent, nullptr, MoveTemp(Callback));
}

bool UEnhancedInputComponent::RemoveBindingByHandle(uint32 Handle)
{
	return Bindings.RemoveAll([Handle](const TUniquePtr<FEnhancedInputActionEventBinding>& Binding)
							  { return Binding->Handle == Handle; }) > 0;
}

void UEnhancedInputComponent::ClearBindingsForObject(UObject* InOwner)
{
	// The bHasObject test keeps object-less bindings out when InOwner is null; a null InOwner then
	// matches only bindings whose object is gone.
	Bindings.RemoveAll([InOwner](const TUniquePtr<FEnhancedInputActionEventBinding>& Binding)
					   { return Binding->bHasObject && Binding->Object.Get() == InOwner; });
}

void UEnhancedInputComponent::DispatchAction(const FInputActionInstance& Instance, ETriggerEvent Event) const
{
	// Handles first: a callback may add or remove bindings of this component.
	TArray<uint32> Handles;
	for (const TUniquePtr<FEnhancedInputActionEventBinding>& Binding : Bindings)
	{
		if (Binding->Action == Instance.GetSourceAction() && Binding->TriggerEvent == Event)
		{
			Handles.Add(Binding->Handle);
		}
	}
	// A binding removed by an earlier callback is no longer found here, and one added meanwhile
	// waits for a later dispatch.
	for (uint32 Handle : Handles)
	{
		for (const TUniquePtr<FEnhancedInputActionEventBinding>& Binding : Bindings)
		{
			if (Binding->Handle != Handle)
			{
				continue;
			}
			if ((!Binding->bHasObject || Binding->Object.IsValid()) && Binding->Callback)
			{
				// Runs a copy, since a callback that removes its own binding would otherwise
				// destroy the function being executed.
				TFunction<void(const FInputActionInstance&)> Callback = Binding->Callback;
				Callback(Instance);
			}
			// Leaves the loop at once, because the callback may have changed the array being
			// iterated.
			break;
		}
	}
}
