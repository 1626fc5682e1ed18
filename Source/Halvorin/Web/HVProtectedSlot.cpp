/*
 * Writes and reads save games as protected bytes: Save serialises, protects and writes, while Load
 * runs the same path backwards and tells a missing slot from a damaged one or one of the wrong
 * class. Both derive the file path from the slot name alone and keep no state between calls. The
 * unprotected bytes exist just briefly in a local array, which is overwritten once it has been
 * used.
 */
#include "Web/HVProtectedSlot.h"

#include "GameFramework/SaveGame.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformDataProtection.h"
#include "Halvorin.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

namespace HVProtectedSlot
{
bool Save(USaveGame* SaveGame, const FString& SlotName)
{
	if (!SaveGame || !UGameplayStatics::IsValidSaveSlotName(SlotName))
	{
		return false;
	}
	TArray<uint8> Plain;
	if (!UGameplayStatics::SaveGameToMemory(SaveGame, Plain))
	{
		return false;
	}
	TArray<uint8> Protected;
	const bool bProtected = FPlatformDataProtection::Protect(Plain, Protected);
	// The plain bytes hold credentials; they must not linger in freed memory.
	FMemory::Memzero(Plain.GetData(), Plain.Num());
	if (!bProtected)
	{
		UE_LOG(LogHalvorin, Warning, TEXT("Slot %s was not written: the protected store is not available"), *SlotName);
		return false;
	}
	return FPlatformDataProtection::WritePrivateFile(UGameplayStatics::GetSaveGameSlotPath(SlotName), Protected);
}

EProtectedSlotResult Load(const FString& SlotName, UClass* ExpectedClass, USaveGame*& OutSaveGame)
{
	// Cleared first, so each early return below leaves the caller with null.
	OutSaveGame = nullptr;
	// A slot name that is not valid also ends here as Missing, because Exists checks the name
	// before the disk.
	if (!Exists(SlotName))
	{
		return EProtectedSlotResult::Missing;
	}
	TArray<uint8> Protected;
	TArray<uint8> Plain;
	if (!FFileHelper::LoadFileToArray(Protected, *UGameplayStatics::GetSaveGameSlotPath(SlotName)) || !FPlatformDataProtection::Unprotect(Protected, Plain))
	{
		UE_LOG(LogHalvorin, Warning, TEXT("Slot %s does not open with this user's protection key and is ignored"), *SlotName);
		return EProtectedSlotResult::Damaged;
	}
	USaveGame* Loaded = UGameplayStatics::LoadGameFromMemory(Plain);
	// Wiped before the result is checked, so the returns below cannot skip it.
	FMemory::Memzero(Plain.GetData(), Plain.Num());
	if (!Loaded)
	{
		return EProtectedSlotResult::Damaged;
	}
	// A null ExpectedClass accepts whatever class was loaded; otherwise subclasses of it pass as
	// well.
	if (ExpectedClass && !Loaded->IsA(ExpectedClass))
	{
		return EProtectedSlotResult::WrongClass;
	}
	OutSaveGame = Loaded;
	return EProtectedSlotResult::Loaded;
}

bool Exists(const FString& SlotName)
{
	return UGameplayStatics::IsValidSaveSlotName(SlotName) && FPaths::FileExists(UGameplayStatics::GetSaveGameSlotPath(SlotName));
}

bool Delete(const FString& SlotName)
{
	return UGameplayStatics::DeleteGameInSlot(SlotName, 0);
}
} // namespace HVProtectedSlot
