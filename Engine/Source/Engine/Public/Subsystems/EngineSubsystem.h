#pragma once

#include "CoreMinimal.h"
#include "Subsystems/Subsystem.h"
#include "EngineSubsystem.generated.h"

class UEngine;

/** Lives as long as the engine: made when it initialises, ended when it exits. */
UCLASS(Abstract)
class UEngineSubsystem : public USubsystem
{
	GENERATED_BODY()

public:
	UEngine* GetEngine() const;
};
