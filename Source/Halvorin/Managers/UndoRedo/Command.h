#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Command.generated.h"

/** One undo step: Execute performs (redoes) the change, Unexecute reverts it. */
UCLASS(Abstract)
class UCommand : public UObject
{
	GENERATED_BODY()

public:
	virtual void Execute();
	virtual void Unexecute();
};
