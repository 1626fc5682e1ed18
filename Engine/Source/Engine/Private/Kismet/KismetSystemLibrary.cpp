/*
 * Passes game-level requests on: quitting asks for an engine exit, and a console command goes to
 * the given player or, without one, to the engine.
 */
#include "Kismet/KismetSystemLibrary.h"

#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"

void UKismetSystemLibrary::QuitGame(const UObject* WorldContextObject, APlayerController* SpecificPlayer, EQuitPreference::Type QuitPreference, bool bIgnorePlatformRestrictions)
{
	RequestEngineExit(TEXT("QuitGame"));
}

void UKismetSystemLibrary::ExecuteConsoleCommand(const UObject* WorldContextObject, const FString& Command, APlayerController* SpecificPlayer)
{
	if (SpecificPlayer)
	{
		SpecificPlayer->ConsoleCommand(Command);
		return;
	}
	// GEngine can be null outside a running engine; the command is then dropped.
	if (GEngine)
	{
		GEngine->Exec(WorldContextObject ? WorldContextObject->GetWorld() : nullptr, *Command);
	}
}
