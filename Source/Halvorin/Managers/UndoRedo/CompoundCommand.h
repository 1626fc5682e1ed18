#pragma once

#include "CoreMinimal.h"
#include "Managers/UndoRedo/Command.h"
#include "CompoundCommand.generated.h"

/** The steps of one transaction as one undo step: redone first to last, undone last to first. */
UCLASS()
class UCompoundCommand : public UCommand
{
	GENERATED_BODY()

public:
	void Execute() override;
	void Unexecute() override;

	/** In the order they were recorded. */
	UPROPERTY()
	TArray<TObjectPtr<UCommand>> Commands;
};
