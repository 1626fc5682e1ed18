#pragma once

#include "CoreMinimal.h"
#include "Components/InputComponent.h"
#include "InputAction.h"
#include "EnhancedInputComponent.generated.h"

/** One binding of an action's trigger event to a callback. */
struct FEnhancedInputActionEventBinding
{
	const UInputAction* Action = nullptr;
	ETriggerEvent TriggerEvent = ETriggerEvent::None;
	uint32 Handle = 0;
	/** The object the callback belongs to; a binding whose object is gone is skipped. */
	FWeakObjectPtr Object;
	bool bHasObject = false;
	TFunction<void(const FInputActionInstance&)> Callback;

	const UInputAction* GetAction() const { return Action; }
	ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
	uint32 GetHandle() const { return Handle; }
};

/** An input component whose bindings are to input actions and their trigger events. */
UCLASS()
class UEnhancedInputComponent : public UInputComponent
{
	GENERATED_BODY()

public:
	template <class UserClass>
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object, void (UserClass::*Func)())
	{
		return AddBinding(Action, TriggerEvent, Object, [Object, Func](const FInputActionInstance&)
						  { (Object->*Func)(); });
	}
	template <class UserClass>
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object, void (UserClass::*Func)(const FInputActionValue&))
	{
		return AddBinding(Action, TriggerEvent, Object, [Object, Func](const FInputActionInstance& Instance)
						  { (Object->*Func)(Instance.GetValue()); });
	}
	template <class UserClass>
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UserClass* Object, void (UserClass::*Func)(const FInputActionInstance&))
	{
		return AddBinding(Action, TriggerEvent, Object, [Object, Func](const FInputActionInstance& Instance)
						  { (Object->*Func)(Instance); });
	}
	/** By reflected function name; the function takes no parameter or one FInputActionValue. */
	FEnhancedInputActionEventBinding& BindAction(const UInputAction* Action, ETriggerEvent TriggerEvent, UObject* Object, FName FunctionName);
	FEnhancedInputActionEventBinding& BindActionValueLambda(const UInputAction* Action, ETriggerEvent TriggerEvent, TFunction<void(const FInputActionValue&)> Callback);
	FEnhancedInputActionEventBinding& BindActionInstanceLambda(const UInputAction* Action, ETriggerEvent TriggerEvent, TFunction<void(const FInputActionInstance&)> Callback);

	const TArray<TUniquePtr<FEnhancedInputActionEventBinding>>& GetActionEventBindings() const { return Bindings; }
	bool RemoveBindingByHandle(uint32 Handle);
	void ClearActionEventBindings() { Bindings.Empty(); }
	void ClearBindingsForObject(UObject* InOwner);
	bool HasBindings() const { return !Bindings.IsEmpty(); }

	/** Used by the player input: calls the bindings of this action and event, in binding order. */
	void DispatchAction(const FInputActionInstance& Instance, ETriggerEvent Event) const;

private:
	FEnhancedInputActionEventBinding& AddBinding(const UInputAction* Action, ETriggerEvent TriggerEvent, const UObject* Object, TFunction<void(const FInputActionInstance&)>&& Callback);

	TArray<TUniquePtr<FEnhancedInputActionEventBinding>> Bindings;
	uint32 NextHandle = 1;
};
