#pragma once

#include "CoreTypes.h"
#include "Misc/OutputDevice.h"

#include <mutex>

/** Writes formatted, time-stamped lines as UTF-8 to standard error. GLog starts with Get() attached. */
class FOutputDeviceStdErr : public FOutputDevice
{
public:
	static FOutputDeviceStdErr* Get();

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Flush() override;

	bool CanBeUsedOnAnyThread() const override
	{
		return true;
	}

	bool CanBeUsedOnMultipleThreads() const override
	{
		return true;
	}

private:
	std::mutex Mutex;
};
