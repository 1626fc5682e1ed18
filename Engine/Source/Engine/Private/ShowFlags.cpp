/*
 * Reads and writes engine show flags by name and offers console commands that set them on the game
 * viewport. FindFlag maps a name to the member itself, and both the accessors and the commands go
 * through it.
 */
#include "ShowFlags.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "HAL/IConsoleManager.h"

namespace
{
// Serves const and mutable flags alike: FBool takes the constness of FlagsType, so a const object
// yields a pointer that cannot be written through. Names match without regard to case, and an
// unknown one gives null.
template <class FlagsType>
auto* FindFlag(FlagsType& Flags, const FString& Name)
{
	using FBool = std::conditional_t<std::is_const_v<FlagsType>, const bool, bool>;
	struct FEntry
	{
		const TCHAR* Name;
		FBool* Flag;
	};
	const FEntry Entries[] = {
		{TEXT("PathTracing"), &Flags.PathTracing},
		{TEXT("PostProcessing"), &Flags.PostProcessing},
		{TEXT("Fog"), &Flags.Fog},
		{TEXT("AntiAliasing"), &Flags.AntiAliasing},
	};
	for (const FEntry& Entry : Entries)
	{
		if (Name.Equals(Entry.Name, ESearchCase::IgnoreCase))
		{
			return Entry.Flag;
		}
	}
	// The cast gives this return the same type as the one above, which the deduced return type
	// requires.
	return static_cast<FBool*>(nullptr);
}

const FEngineShowFlags DefaultFlags;

/** "ShowFlag.Name 0|1|2": off, on, or back to the default. */
void RegisterShowFlagCommands()
{
	// These names must also be in FindFlag's table, or the command would find no flag to set.
	for (const TCHAR* Name : {TEXT("PathTracing"), TEXT("PostProcessing"), TEXT("Fog"), TEXT("AntiAliasing")})
	{
		const FString FlagName(Name);
		IConsoleManager::Get().RegisterConsoleCommand(*(TEXT("ShowFlag.") + FlagName), TEXT("Sets a show flag of the game viewport: 0, 1 or 2 (default)"),
													  FConsoleCommandWithArgsDelegate::CreateLambda([FlagName](const TArray<FString>& Args)
																									{
						// Looked up at each use, because the command is registered once and the
						// viewport may come later or change.
						UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
						int32 Value = 2;
						if (!Viewport || Args.IsEmpty() || !LexTryParseString(Value, *Args[0]))
						{
							return;
						}
						// For Fog, 0 turns it off, 2 restores the value of a freshly built flag
						// set, and any other number, such as 1 or 5, turns it on.
						const bool bEnabled = Value == 2 ? DefaultFlags.GetSingleFlag(FlagName) == 1 : Value != 0;
						Viewport->EngineShowFlags.SetSingleFlag(FlagName, bEnabled); }));
	}
}

struct FShowFlagCommands
{
	FShowFlagCommands() { RegisterShowFlagCommands(); }
};
} // namespace

bool FEngineShowFlags::SetSingleFlag(const FString& Name, bool bEnabled)
{
	bool* Flag = FindFlag(*this, Name);
	if (!Flag)
	{
		return false;
	}
	*Flag = bEnabled;
	return true;
}

int32 FEngineShowFlags::GetSingleFlag(const FString& Name) const
{
	const bool* Flag = FindFlag(*this, Name);
	// Three results: 1 for on, 0 for off and -1 for an unknown name, so the value must not be used
	// directly as a bool.
	return Flag ? (*Flag ? 1 : 0) : -1;
}

void RegisterEngineShowFlagCommands()
{
	// The static is built on the first call, so repeated calls register the commands once.
	static FShowFlagCommands Commands;
}
