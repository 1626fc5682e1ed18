#pragma once

#include "CoreMinimal.h"
#include "Managers/UndoRedo/Command.h"
#include "StructUtils/InstancedStruct.h"
#include "Templates/SubclassOf.h"
#include "CreateDeleteCommand.generated.h"

class AActor;
class UUndoRedoManager;

/** What the user did to the object of a create/delete step. */
UENUM(BlueprintType)
enum class ECommandActionType : uint8
{
	Create = 0,
	Delete = 1,
};

/** Creates or deletes an object from its record; the object is named by the record's id, never held. */
UCLASS()
class UCreateDeleteCommand : public UCommand
{
	GENERATED_BODY()

public:
	void Execute() override;
	void Unexecute() override;

	UPROPERTY()
	ECommandActionType ActionType = ECommandActionType::Create;

	/** The record at creation, or just before deletion. */
	UPROPERTY()
	FInstancedStruct SavedData;

	UPROPERTY()
	TSubclassOf<AActor> ActorClass;

	UPROPERTY()
	TObjectPtr<UUndoRedoManager> UndoRedoManager;

private:
	void Recreate() const;
	void DeleteById() const;
};
