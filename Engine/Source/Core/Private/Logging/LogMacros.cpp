/*
 * Defines two log categories and passes messages to the global output device, ending the process
 * after a fatal one.
 */
#include "Logging/LogMacros.h"

#include "CoreGlobals.h"
#include "Misc/OutputDeviceRedirector.h"

#include <cstdlib>

DEFINE_LOG_CATEGORY(LogTemp);
DEFINE_LOG_CATEGORY(LogCore);

void FMsg::LogString(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity, const FString& Message)
{
	GLog->Serialize(*Message, Verbosity, Category);
	if ((Verbosity & ELogVerbosity::VerbosityMask) == ELogVerbosity::Fatal)
	{
		GLog->Serialize(*FString::Printf(TEXT("Fatal error at %s:%d"), File, Line), ELogVerbosity::Error, Category);
		// abort() skips normal cleanup, so pending output must be flushed first.
		GLog->Flush();
		std::abort();
	}
}
