#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Subsystem.generated.h"

class FSubsystemCollectionBase;

/** A singleton that lives as long as its owner (the game instance, a world, a local player). */
UCLASS(Abstract)
class USubsystem : public UObject
{
	GENERATED_BODY()

public:
	/** Asked of the class default object before one is made for Outer. */
	virtual bool ShouldCreateSubsystem(UObject* Outer) const { return true; }
	/** The owner is being set up; call Collection.InitializeDependency<T>() for subsystems this one needs first. */
	virtual void Initialize(FSubsystemCollectionBase& Collection) {}
	/** The owner is going away; subsystems end in the reverse of the order they were initialised. */
	virtual void Deinitialize() {}
};
