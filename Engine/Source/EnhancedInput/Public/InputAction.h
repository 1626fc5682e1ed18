#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/DataAsset.h"
#include "InputActionValue.h"
#include "InputModifiers.h"
#include "InputTriggers.h"
#include "InputAction.generated.h"

/** Something the player does (move, select, undo), bound to keys by mapping contexts. */
UCLASS()
class UInputAction : public UDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY()
	EInputActionValueType ValueType = EInputActionValueType::Boolean;
	/** Keys mapped to this action in a context are not seen by lower-priority contexts. */
	UPROPERTY()
	bool bConsumeInput = true;
	UPROPERTY()
	bool bTriggerWhenPaused = false;
	UPROPERTY()
	TArray<TObjectPtr<UInputTrigger>> Triggers;
	UPROPERTY()
	TArray<TObjectPtr<UInputModifier>> Modifiers;
};

/** The state of one action for a player this frame. */
struct FInputActionInstance
{
	FInputActionInstance() = default;
	explicit FInputActionInstance(const UInputAction* InAction)
		: SourceAction(InAction), Value(InAction ? InAction->ValueType : EInputActionValueType::Boolean, FVector::ZeroVector) {}

	const UInputAction* GetSourceAction() const { return SourceAction; }
	FInputActionValue GetValue() const { return Value; }
	ETriggerEvent GetTriggerEvent() const { return TriggerEvent; }
	float GetElapsedTime() const { return ElapsedTime; }
	float GetTriggeredTime() const { return TriggeredTime; }

	const UInputAction* SourceAction = nullptr;
	FInputActionValue Value;
	ETriggerState TriggerState = ETriggerState::None;
	ETriggerEvent TriggerEvent = ETriggerEvent::None;
	float ElapsedTime = 0.0f;
	float TriggeredTime = 0.0f;
};
