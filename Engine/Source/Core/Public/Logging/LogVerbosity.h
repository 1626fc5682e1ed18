#pragma once

#include "CoreTypes.h"

class FString;

namespace ELogVerbosity
{
enum Type : uint8
{
	NoLogging = 0,
	/** Always printed, then the process stops. */
	Fatal,
	Error,
	Warning,
	Display,
	Log,
	Verbose,
	VeryVerbose,
	All = VeryVerbose,
	NumVerbosity,
	VerbosityMask = 0xf,
	SetColor = 0x40,
	BreakOnLog = 0x80
};
}

/** "Fatal", "Error", ... "VeryVerbose"; "NoLogging" for NoLogging and "UnknownVerbosity" for anything else. */
const TCHAR* ToString(ELogVerbosity::Type Verbosity);

/** The verbosity named by the text (case-insensitive); "off"/"none" give NoLogging, "on" gives All. NumVerbosity if unknown. */
ELogVerbosity::Type ParseLogVerbosityFromString(const FString& VerbosityString);
