#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Templates/SubclassOf.h"
#include "SubsystemBlueprintLibrary.generated.h"

class UGameInstanceSubsystem;
class UWorldSubsystem;
class ULocalPlayerSubsystem;

/** Subsystems reached from any object with a world: the world's, its game instance's, its first player's. */
UCLASS()
class USubsystemBlueprintLibrary : public UObject
{
	GENERATED_BODY()

public:
	static UGameInstanceSubsystem* GetGameInstanceSubsystem(UObject* ContextObject, TSubclassOf<UGameInstanceSubsystem> Class);
	static UWorldSubsystem* GetWorldSubsystem(UObject* ContextObject, TSubclassOf<UWorldSubsystem> Class);
	/** The player of a controller or local player given as context, else the world's first local player. */
	static ULocalPlayerSubsystem* GetLocalPlayerSubsystem(UObject* ContextObject, TSubclassOf<ULocalPlayerSubsystem> Class);
};
