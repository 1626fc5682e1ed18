#pragma once

#include "CoreMinimal.h"
#include "Managers/UndoRedo/Command.h"
#include "StructUtils/InstancedStruct.h"
#include "SnapshotCommand.generated.h"

class UUndoRedoManager;

/** Swaps one object between its records from before and after a change; the object is found by its id. */
UCLASS()
class USnapshotCommand : public UCommand
{
	GENERATED_BODY()

public:
	void Execute() override;
	void Unexecute() override;

	UPROPERTY()
	FInstancedStruct BeforeData;

	UPROPERTY()
	FInstancedStruct AfterData;

	UPROPERTY()
	TObjectPtr<UUndoRedoManager> UndoRedoManager;

	UPROPERTY()
	FString InstanceUniqueId;

private:
	void ApplyRecord(const FInstancedStruct& Record) const;
};
