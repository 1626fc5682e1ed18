#pragma once

#include "CoreMinimal.h"

class UClass;
class USaveGame;

enum class EProtectedSlotResult : uint8
{
	Loaded,
	/** No file in the slot. */
	Missing,
	/** A file that the protected store does not open (tampered, truncated, another user's key, plain text). */
	Damaged,
	/** Opened, but it holds another kind of save game. */
	WrongClass,
};

/**
 * Save-game slots whose bytes hold credentials: the save file is encrypted for the current user by the platform's
 * data protection before it reaches the disk. There is no plain-text fallback: when protection fails nothing is
 * written, and a slot that does not decrypt reads as damaged, never as a plain save game.
 */
namespace HVProtectedSlot
{
	bool Save(USaveGame* SaveGame, const FString& SlotName);
	/** OutSaveGame is set only for Loaded. */
	EProtectedSlotResult Load(const FString& SlotName, UClass* ExpectedClass, USaveGame*& OutSaveGame);
	bool Exists(const FString& SlotName);
	bool Delete(const FString& SlotName);
}
