/*
 * Gives saveable objects their identity and keeps the controller's registry in step with it. The
 * id string lives in the caller, and a change made here is paired with removing the old
 * registration and adding the new one. Without a controller only the string changes.
 */
#include "Actors/SaveData/SaveIdentity.h"

#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "Core/HVPlayerController.h"

FString FSaveIdentity::NewInstanceUniqueId()
{
	return FGuid::NewGuid().ToString(EGuidFormats::Digits).ToUpper();
}

bool FSaveIdentity::IdsMatch(const FString& A, const FString& B)
{
	return A.Equals(B, ESearchCase::IgnoreCase);
}

FString FSaveIdentity::GetOrCreate(FString& StoredId, ISaveInterface* Object, AHVPlayerController* Controller)
{
	if (StoredId.IsEmpty())
	{
		StoredId = NewInstanceUniqueId();
		if (Controller && Object)
		{
			Controller->RegisterActor(StoredId, TScriptInterface<ISaveInterface>(Object));
		}
	}
	return StoredId;
}

void FSaveIdentity::Set(FString& StoredId, const FString& NewId, ISaveInterface* Object, AHVPlayerController* Controller)
{
	if (IdsMatch(NewId, StoredId))
	{
		return;
	}
	// The old entry goes first, while StoredId still holds its key.
	if (Controller && !StoredId.IsEmpty())
	{
		Controller->UnregisterActor(StoredId);
	}
	// An empty NewId leaves the object with no id and no registration, and GetOrCreate then makes
	// a fresh one.
	StoredId = NewId;
	if (Controller && Object && !StoredId.IsEmpty())
	{
		Controller->RegisterActor(StoredId, TScriptInterface<ISaveInterface>(Object));
	}
}

bool FSaveIdentity::AcceptRecord(FString& StoredId, const FInstancedStruct& SaveData, const UScriptStruct* OwnRecordType, ISaveInterface* Object, AHVPlayerController* Controller)
{
	if (!SaveData.IsValid() || !OwnRecordType || !SaveData.GetScriptStruct()->IsChildOf(OwnRecordType))
	{
		return false;
	}
	if (const FActorSaveData* Record = SaveData.GetPtr<FActorSaveData>())
	{
		Set(StoredId, Record->InstanceUniqueId, Object, Controller);
	}
	return true;
}
