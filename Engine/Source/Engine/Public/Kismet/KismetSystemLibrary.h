/*
 * Static helpers for quitting, running console commands and querying objects, where the name and
 * path getters answer a null object with an empty string.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "KismetSystemLibrary.generated.h"

class APlayerController;

namespace EQuitPreference
{
/* Unscoped inside a namespace, so values are written EQuitPreference::Quit yet still convert to
   int32. */
enum Type : int32
{
	Quit,
	Background,
};
}

UCLASS()
class UKismetSystemLibrary : public UObject
{
	GENERATED_BODY()

public:
	/** Asks the engine loop to end after the current frame. */
	static void QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer, EQuitPreference::Type QuitPreference, bool bIgnorePlatformRestrictions);
	static void ExecuteConsoleCommand(const UObject* WorldContextObject, const FString& Command, APlayerController* SpecificPlayer = nullptr);
	static FString GetPathName(const UObject* Object) { return Object ? Object->GetPathName() : FString(); }
	static FString GetDisplayName(const UObject* Object) { return Object ? Object->GetName() : FString(); }
	/* The leading :: is needed: without it the name would resolve to this method. */
	static bool IsValid(const UObject* Object) { return ::IsValid(Object); }
};
