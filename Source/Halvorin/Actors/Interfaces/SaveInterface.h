#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SceneObjectTypes.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/Interface.h"
#include "SaveInterface.generated.h"

UINTERFACE(MinimalAPI, meta = (CannotImplementInterfaceInBlueprint))
class USaveInterface : public UInterface
{
	GENERATED_BODY()
};

/**
 * The identity and saved form of an object that is saved with the project and takes part in undo. Undo steps and
 * save records name objects only by their InstanceUniqueId. FSaveIdentity holds the identity rules every
 * implementer shares.
 */
class ISaveInterface
{
	GENERATED_BODY()

public:
	/** Created (and registered for undo) the first time it is asked for. */
	virtual FString GetInstanceUniqueId() { return FString(); }
	/** Replaces the identity and moves the undo registration with it. */
	virtual void SetInstanceUniqueId(const FString& NewId) {}
	/** The current state as one record with its struct type; empty when the object saves nothing. */
	virtual FInstancedStruct ToSaveData() { return FInstancedStruct(); }
	/** Restores the object from a record of its own record type; a record of another type is ignored. */
	virtual void ApplySaveData(const FInstancedStruct& SaveData) {}
	virtual ESaveableActorType GetSaveableActorType() const { return ESaveableActorType::None; }
	/** Whether creating and deleting the object are undo steps. */
	virtual bool ShouldRegisterForUndo() const { return false; }
};
