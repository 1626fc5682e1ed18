#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/DataAsset.h"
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
class UInputMappingContext : public UDataAsset
{
	GENERATED_BODY()

public:
	FEnhancedActionKeyMapping& MapKey(const UInputAction* Action, FKey ToKey);
	void UnmapKey(const UInputAction* Action, FKey Key);
	void UnmapAll() { Mappings.Empty(); }
	/**
	 * "Mappings": [{"Action": "/Game/Input/IA_Move.IA_Move", "Key": "W", "Modifiers": ["Swizzle", "Negate", "Scalar:2"],
	 * "Triggers": ["Pressed", "Released", "Hold:0.5", "HoldOnce:0.5", "Chord:/Game/Input/IA_Ctrl.IA_Ctrl"]}]; an
	 * unknown action, key, modifier or trigger (or a chord naming no action) refuses the file.
	 */
	bool ImportFromContent(const FJsonObject& Json, FString& OutError) override;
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
