/*
 * Funnels the Log overloads into Serialize and builds the text line that devices print. Calls that
 * name no category pass NAME_None, and those without a verbosity use Log. FormatLogLine puts the
 * parts in the order time, frame, category, verbosity, message and leaves out those that do not
 * apply.
 */
#include "Misc/OutputDevice.h"

#include "CoreGlobals.h"
#include "Misc/DateTime.h"

void FOutputDevice::Log(const TCHAR* S)
{
	Serialize(S, ELogVerbosity::Log, NAME_None);
}

void FOutputDevice::Log(ELogVerbosity::Type Verbosity, const TCHAR* S)
{
	Serialize(S, Verbosity, NAME_None);
}

void FOutputDevice::Log(const FName& Category, ELogVerbosity::Type Verbosity, const TCHAR* Str)
{
	Serialize(Str, Verbosity, Category);
}

void FOutputDevice::Log(const FString& S)
{
	Serialize(*S, ELogVerbosity::Log, NAME_None);
}

void FOutputDevice::Log(ELogVerbosity::Type Verbosity, const FString& S)
{
	Serialize(*S, Verbosity, NAME_None);
}

void FOutputDevice::Log(const FName& Category, ELogVerbosity::Type Verbosity, const FString& S)
{
	Serialize(*S, Verbosity, Category);
}

FString FOutputDeviceHelper::FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message, ELogTimes::Type LogTime, double Time)
{
	FString Line;
	switch (LogTime)
	{
	case ELogTimes::UTC:
	case ELogTimes::Local:
	{
		const FDateTime Stamp = LogTime == ELogTimes::UTC ? FDateTime::UtcNow() : FDateTime::Now();
		// The frame counter is cut to three digits: frame 12345 shows as 345, and frame 7 is
		// padded with blanks.
		Line = FString::Printf(TEXT("[%04d.%02d.%02d-%02d.%02d.%02d:%03d][%3llu]"), Stamp.GetYear(), Stamp.GetMonth(), Stamp.GetDay(),
							   Stamp.GetHour(), Stamp.GetMinute(), Stamp.GetSecond(), Stamp.GetMillisecond(), static_cast<unsigned long long>(GFrameCounter % 1000));
		break;
	}
	case ELogTimes::SinceGStartTime:
		// A negative time, such as the -1.0 passed by callers that have none, prints as zero; 12.5
		// prints as 0012.50.
		Line = FString::Printf(TEXT("[%07.2f][%3llu]"), Time >= 0.0 ? Time : 0.0, static_cast<unsigned long long>(GFrameCounter % 1000));
		break;
	case ELogTimes::None:
		break;
	}
	if (!Category.IsNone())
	{
		Line += Category.ToString();
		Line += TEXT(": ");
	}
	// The mask strips extra flag bits before the comparison; ordinary Log lines carry no verbosity
	// label.
	if ((Verbosity & ELogVerbosity::VerbosityMask) != ELogVerbosity::Log)
	{
		Line += ToString(Verbosity);
		Line += TEXT(": ");
	}
	if (Message)
	{
		Line += Message;
	}
	return Line;
}
