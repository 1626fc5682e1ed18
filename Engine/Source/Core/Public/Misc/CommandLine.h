#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

/** The process's command line as one string, as the engine keeps it; read it with FParse. */
struct FCommandLine
{
	// The pointer stays valid until the command line is next changed.
	static const TCHAR* Get();
	static const TCHAR* GetOriginal();
	static bool IsInitialized();
	static bool Set(const TCHAR* NewCommandLine);
	// Adds text at the end as it is; callers include the leading space.
	static void Append(const TCHAR* AppendString);
	/**
	 * Joins the program's arguments (UTF-8, without the program name) with spaces. An argument holding
	 * white space is quoted: "-Key=Value with spaces" becomes -Key="Value with spaces", anything else "arg".
	 */
	static bool SetFromArguments(int32 ArgC, char** ArgV);
	static FString BuildFromArguments(int32 ArgC, char** ArgV);
};
