#pragma once

#include "CoreMinimal.h"
#include "Subsystems/LocalPlayerSubsystem.h"
#include "InputActionValue.h"
#include "InputCoreTypes.h"
#include "EnhancedInputSubsystems.generated.h"

class UInputMappingContext;
class UInputAction;
class UEnhancedPlayerInput;

struct FModifyContextOptions
{
	/** Keys of the context that are already down when it is added do nothing until released. */
	uint8 bIgnoreAllPressedKeysUntilRelease : 1 = 1;
	uint8 bForceImmediately : 1 = 0;
	uint8 bNotifyUserSettings : 1 = 0;
};

/** A local player's Enhanced Input: the mapping contexts applied to its controller's player input. */
UCLASS()
class UEnhancedInputLocalPlayerSubsystem : public ULocalPlayerSubsystem
{
	GENERATED_BODY()

public:
	void AddMappingContext(const UInputMappingContext* MappingContext, int32 Priority, const FModifyContextOptions& Options = FModifyContextOptions());
	void RemoveMappingContext(const UInputMappingContext* MappingContext, const FModifyContextOptions& Options = FModifyContextOptions());
	void ClearAllMappings();
	bool HasMappingContext(const UInputMappingContext* MappingContext) const;
	bool HasMappingContext(const UInputMappingContext* MappingContext, int32& OutFoundPriority) const;
	/** The keys mapped to the action in the applied contexts. */
	TArray<FKey> QueryKeysMappedToAction(const UInputAction* Action) const;
	void InjectInputForAction(const UInputAction* Action, FInputActionValue RawValue);
	/** The controller's player input, when it is an Enhanced one. */
	UEnhancedPlayerInput* GetPlayerInput() const;

	struct FAppliedContext
	{
		const UInputMappingContext* Context = nullptr;
		int32 Priority = 0;
		int32 Order = 0;
	};
	/** Highest priority first; at equal priority the later added first. */
	const TArray<FAppliedContext>& GetAppliedContexts() const { return AppliedContexts; }
	/** Keys held when their context was added: ignored until released. */
	TSet<FName>& GetKeysIgnoredUntilRelease() { return KeysIgnoredUntilRelease; }

private:
	TArray<FAppliedContext> AppliedContexts;
	TSet<FName> KeysIgnoredUntilRelease;
	int32 NextOrder = 0;
	UPROPERTY()
	TArray<TObjectPtr<UObject>> ReferencedContexts;
};
