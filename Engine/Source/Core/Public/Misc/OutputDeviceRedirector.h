#pragma once

#include "CoreTypes.h"
#include "CoreGlobals.h"
#include "Misc/OutputDevice.h"

#include <mutex>
#include <vector>

/**
 * Sends every line to each attached device. Lines are delivered at once, on the calling thread, one line at a time
 * for the whole process, so lines from different threads never interleave and a device removed here is no longer
 * being called once RemoveOutputDevice returns. GLog starts with the standard-error device attached.
 */
class FOutputDeviceRedirector : public FOutputDevice
{
public:
	static FOutputDeviceRedirector* Get();

	FOutputDeviceRedirector() = default;

	/** Ignores null and devices already attached. */
	void AddOutputDevice(FOutputDevice* OutputDevice);
	void RemoveOutputDevice(FOutputDevice* OutputDevice);
	bool IsRedirectingTo(FOutputDevice* OutputDevice);

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time) override;
	void Flush() override;

	/** Flushes and tears down every device and detaches them all. */
	void TearDown() override;

	bool CanBeUsedOnAnyThread() const override
	{
		return true;
	}

	bool CanBeUsedOnMultipleThreads() const override
	{
		return true;
	}

private:
	// Recursive: a device may log while it handles a line.
	std::recursive_mutex Mutex;
	std::vector<FOutputDevice*> OutputDevices;
};
