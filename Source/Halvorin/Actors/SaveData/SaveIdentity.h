#pragma once

#include "CoreMinimal.h"
#include "StructUtils/InstancedStruct.h"

class AHVPlayerController;
class ISaveInterface;

/**
 * The identity rules every saveable object shares: an InstanceUniqueId is a fresh GUID as 32 upper-case
 * hexadecimal digits, made the first time the object is asked for it, and ids compare without regard to case.
 * Implementers keep the id in a member and pass it here together with their controller (none when they have
 * none yet), so that the undo registry follows every change of identity.
 */
struct FSaveIdentity
{
	static FString NewInstanceUniqueId();
	static bool IdsMatch(const FString& A, const FString& B);

	/** The id, created and registered with the controller's undo registry when it is still empty. */
	static FString GetOrCreate(FString& StoredId, ISaveInterface* Object, AHVPlayerController* Controller);
	/** Takes NewId unless it matches the current id, moving the registration from the old id to the new one. */
	static void Set(FString& StoredId, const FString& NewId, ISaveInterface* Object, AHVPlayerController* Controller);
	/**
	 * The first steps of ApplySaveData: false when the record is empty or of neither OwnRecordType nor a type
	 * derived from it; otherwise takes the record's id when it holds one of the FActorSaveData family.
	 */
	static bool AcceptRecord(FString& StoredId, const FInstancedStruct& SaveData, const UScriptStruct* OwnRecordType, ISaveInterface* Object, AHVPlayerController* Controller);
};
