/*
 * Writes log lines to standard error through one shared instance that is never deleted, so it can
 * still be used while static objects are destroyed.
 */
#include "Misc/OutputDeviceStdErr.h"

#include "Containers/StringConv.h"

#include <cstdio>

FOutputDeviceStdErr* FOutputDeviceStdErr::Get()
{
	static FOutputDeviceStdErr* Singleton = new FOutputDeviceStdErr();
	return Singleton;
}

void FOutputDeviceStdErr::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	const FString Line = bSuppressEventTag ? FString(V) : FOutputDeviceHelper::FormatLogLine(Verbosity, Category, V, ELogTimes::UTC);
	std::string Utf8 = FStringToUTF8(Line);
	if (bAutoEmitLineTerminator)
	{
		Utf8 += '\n';
	}
	// One write under the lock keeps lines from different threads apart.
	std::lock_guard<std::mutex> Lock(Mutex);
	std::fwrite(Utf8.data(), 1, Utf8.size(), stderr);
}

void FOutputDeviceStdErr::Flush()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	std::fflush(stderr);
}
