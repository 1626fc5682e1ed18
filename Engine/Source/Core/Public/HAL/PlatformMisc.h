#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

struct FPlatformMisc
{
	// "" when the variable is not set.
	static FString GetEnvironmentVariable(const TCHAR* VariableName);
	// An empty or null value removes the variable.
	static void SetEnvironmentVar(const TCHAR* VariableName, const TCHAR* Value);
	// The user's locale from LC_ALL, LC_MESSAGES or LANG as a tag ("tr-TR"); "en-US" for the C locale.
	static FString GetDefaultLocale();
	// The language part of the default locale ("tr").
	static FString GetDefaultLanguage();
	static int32 NumberOfCores();
	static int32 NumberOfCoresIncludingHyperthreads();
	static const TCHAR* GetDefaultPathSeparator() { return TEXT("/"); }
	// Asks for the cache line holding Ptr + Offset to be loaded; no effect on the program's results.
	static void Prefetch(const void* Ptr, int32 Offset = 0) { __builtin_prefetch(static_cast<const char*>(Ptr) + Offset); }
	static const TCHAR* GetLineTerminator() { return TEXT("\n"); }
};

#ifndef LINE_TERMINATOR
#define LINE_TERMINATOR TEXT("\n")
#endif
