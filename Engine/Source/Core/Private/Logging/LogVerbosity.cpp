/*
 * Converts verbosity levels to names and back; the parser accepts more spellings than ToString
 * produces.
 */
#include "Logging/LogVerbosity.h"

#include "Containers/UnrealString.h"

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
	// Masking drops flag bits, so a level combined with flags still gets its plain name.
	switch (Verbosity & ELogVerbosity::VerbosityMask)
	{
	case ELogVerbosity::NoLogging:
		return TEXT("NoLogging");
	case ELogVerbosity::Fatal:
		return TEXT("Fatal");
	case ELogVerbosity::Error:
		return TEXT("Error");
	case ELogVerbosity::Warning:
		return TEXT("Warning");
	case ELogVerbosity::Display:
		return TEXT("Display");
	case ELogVerbosity::Log:
		return TEXT("Log");
	case ELogVerbosity::Verbose:
		return TEXT("Verbose");
	case ELogVerbosity::VeryVerbose:
		return TEXT("VeryVerbose");
	default:
		return TEXT("UnknownVerbosity");
	}
}

ELogVerbosity::Type ParseLogVerbosityFromString(const FString& VerbosityString)
{
	struct FNamedVerbosity
	{
		const TCHAR* Name;
		ELogVerbosity::Type Verbosity;
	};
	// Several words share a level, so a round trip can change the spelling: "Off" parses to
	// NoLogging, which prints as "NoLogging".
	static const FNamedVerbosity Names[] = {
		{TEXT("NoLogging"), ELogVerbosity::NoLogging},
		{TEXT("Off"), ELogVerbosity::NoLogging},
		{TEXT("None"), ELogVerbosity::NoLogging},
		{TEXT("Fatal"), ELogVerbosity::Fatal},
		{TEXT("Error"), ELogVerbosity::Error},
		{TEXT("Warning"), ELogVerbosity::Warning},
		{TEXT("Display"), ELogVerbosity::Display},
		{TEXT("Log"), ELogVerbosity::Log},
		{TEXT("Verbose"), ELogVerbosity::Verbose},
		{TEXT("VeryVerbose"), ELogVerbosity::VeryVerbose},
		{TEXT("All"), ELogVerbosity::All},
		{TEXT("On"), ELogVerbosity::All},
	};
	const FString Trimmed = VerbosityString.TrimStartAndEnd();
	for (const FNamedVerbosity& Entry : Names)
	{
		// The whole word must match, apart from case and outer spaces: " warning " is accepted,
		// "Warn" is not.
		if (Trimmed.Equals(Entry.Name, ESearchCase::IgnoreCase))
		{
			return Entry.Verbosity;
		}
	}
	// Doubles as the "not recognised" result, which callers must test for before using it as a
	// level.
	return ELogVerbosity::NumVerbosity;
}
