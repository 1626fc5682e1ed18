#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "InputCoreTypes.h"
#include "InputAction.h"
#include "InputMappingContext.generated.h"

/** One key for one action, with the modifiers and triggers of this mapping. */
struct FEnhancedActionKeyMapping
{
	FEnhancedActionKeyMapping() = default;
	FEnhancedActionKeyMapping(const UInputAction* InAction, const FKey& InKey)
		: Action(InAction), Key(InKey) {}

	const UInputAction* Action = nullptr;
	FKey Key;
	TArray<UInputModifier*> Modifiers;
	TArray<UInputTrigger*> Triggers;
};

/** A set of key mappings that a player applies with a priority; higher priorities take their keys first. */
UCLASS()
class UInputMappingContext : public UObject
{
	GENERATED_BODY()

public:
	FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, FKey ToKey);
	void UnmapKey(const UInputAction* Action, FKey Key);
	void UnmapAll() { Mappings.Empty(); }
	const TArray<FEnhancedActionKeyMapping>& GetMappings() const { return Mappings; }
	/** Modifiers and triggers made for mappings are owned here (outer and this list) so they stay alive. */
	template <class T>
	T* NewModifierOrTrigger()
	{
		T* Object = NewObject<T>(this);
		Owned.Add(Object);
		return Object;
	}

private:
	TArray<FEnhancedActionKeyMapping> Mappings;
	UPROPERTY()
	TArray<TObjectPtr<UObject>> Owned;
	UPROPERTY()
	TArray<TObjectPtr<UInputAction>> ReferencedActions;
};
