/*
 * Abstract base through which per-player subsystems reach their local player and a world.
 */
#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "LocalPlayerSubsystem.generated.h"

class ULocalPlayer;

/** One per local player. */
UCLASS(Abstract)
class ULocalPlayerSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	ULocalPlayer* GetLocalPlayer() const;
	template <class T>
	T* GetLocalPlayer() const
	{
		/* Cast checks the type, so a player that is not a T gives null. */
		return Cast<T>(GetLocalPlayer());
	}
	UWorld* GetWorld() const override;
};
