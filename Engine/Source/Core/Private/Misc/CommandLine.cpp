/*
 * Holds the process command line as one string behind a mutex, together with a copy of the first
 * text it was set to. SetFromArguments joins the argument array into such a string with
 * BuildFromArguments and passes it to Set. Append then extends the current text, while the first
 * copy stays as it was.
 */
#include "Misc/CommandLine.h"
#include "Containers/StringConv.h"

#include <mutex>

namespace
{
struct FCommandLineState
{
	std::mutex Mutex;
	FString Current;
	FString Original;
	bool bInitialized = false;
};

FCommandLineState& GetState()
{
	static FCommandLineState State;
	return State;
}

bool HasWhitespace(const FString& Text)
{
	return Text.FindCharByPredicate([](TCHAR Ch)
									{ return Ch == TEXT(' ') || Ch == TEXT('\t') || Ch == TEXT('\n') || Ch == TEXT('\r'); }) != INDEX_NONE;
}
} // namespace

const TCHAR* FCommandLine::Get()
{
	FCommandLineState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return *State.Current;
}

const TCHAR* FCommandLine::GetOriginal()
{
	FCommandLineState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return *State.Original;
}

bool FCommandLine::IsInitialized()
{
	FCommandLineState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.bInitialized;
}

bool FCommandLine::Set(const TCHAR* NewCommandLine)
{
	FCommandLineState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.Current = NewCommandLine ? NewCommandLine : TEXT("");
	// Later calls replace Current but leave Original at the text of the first call.
	if (!State.bInitialized)
	{
		State.Original = State.Current;
	}
	State.bInitialized = true;
	return true;
}

void FCommandLine::Append(const TCHAR* AppendString)
{
	if (!AppendString)
	{
		return;
	}
	FCommandLineState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.Current += AppendString;
}

FString FCommandLine::BuildFromArguments(int32 ArgC, char** ArgV)
{
	FString Result;
	// Starts at 1 because entry 0 is by convention the program name; a null ArgV gives an empty
	// result.
	for (int32 Index = 1; Index < ArgC && ArgV; ++Index)
	{
		if (!ArgV[Index])
		{
			continue;
		}
		FString Argument = UTF8ToFString(ArgV[Index]);
		if (!Result.IsEmpty())
		{
			Result += TEXT(' ');
		}
		if (!HasWhitespace(Argument))
		{
			Result += Argument;
			continue;
		}
		// Quote only the value of a switch, so FParse::Value finds "-Key=" followed by a quoted value.
		int32 Equals = INDEX_NONE;
		if (Argument.StartsWith(TEXT("-")) && Argument.FindChar(TEXT('='), Equals) && !HasWhitespace(Argument.Left(Equals)))
		{
			// The argument -Map=My Level is written as -Map="My Level"; My Level alone, with no
			// switch, is quoted as a whole below.
			Result += Argument.Left(Equals + 1) + TEXT("\"") + Argument.RightChop(Equals + 1) + TEXT("\"");
		}
		else
		{
			Result += TEXT("\"") + Argument + TEXT("\"");
		}
	}
	return Result;
}

bool FCommandLine::SetFromArguments(int32 ArgC, char** ArgV)
{
	return Set(*BuildFromArguments(ArgC, ArgV));
}
