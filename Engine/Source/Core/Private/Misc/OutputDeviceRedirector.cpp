/*
 * Sends log lines to a list of devices through one shared redirector. Get creates it with the
 * standard error device already attached. Further devices are added and removed by pointer and
 * nothing here deletes them, so a device must be removed before it is destroyed. One recursive
 * mutex guards the list and stays held during device calls, so a device can call back into the
 * redirector on the same thread without a deadlock.
 */
#include "Misc/OutputDeviceRedirector.h"

#include "Misc/OutputDeviceStdErr.h"

#include <algorithm>

FOutputDeviceRedirector* GetGlobalLogSingleton()
{
	return FOutputDeviceRedirector::Get();
}

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
	// Leaked on purpose: static destructors elsewhere may still log.
	static FOutputDeviceRedirector* Singleton = []()
	{
		FOutputDeviceRedirector* Redirector = new FOutputDeviceRedirector();
		Redirector->AddOutputDevice(FOutputDeviceStdErr::Get());
		return Redirector;
	}();
	return Singleton;
}

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* OutputDevice)
{
	// Adding the redirector to itself would make Serialize call itself without end.
	if (!OutputDevice || OutputDevice == this)
	{
		return;
	}
	std::lock_guard<std::recursive_mutex> Lock(Mutex);
	if (std::find(OutputDevices.begin(), OutputDevices.end(), OutputDevice) == OutputDevices.end())
	{
		OutputDevices.push_back(OutputDevice);
	}
}

// Serialize holds the same mutex, so a removal on another thread waits until the current line is
// done.
void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* OutputDevice)
{
	std::lock_guard<std::recursive_mutex> Lock(Mutex);
	OutputDevices.erase(std::remove(OutputDevices.begin(), OutputDevices.end(), OutputDevice), OutputDevices.end());
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* OutputDevice)
{
	std::lock_guard<std::recursive_mutex> Lock(Mutex);
	return std::find(OutputDevices.begin(), OutputDevices.end(), OutputDevice) != OutputDevices.end();
}

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time)
{
	std::lock_guard<std::recursive_mutex> Lock(Mutex);
	// A copy: a device may add or remove devices while it handles the line.
	const std::vector<FOutputDevice*> Devices = OutputDevices;
	for (FOutputDevice* Device : Devices)
	{
		// An earlier device may have removed this one during the same line; devices added
		// meanwhile start with the next.
		if (std::find(OutputDevices.begin(), OutputDevices.end(), Device) != OutputDevices.end())
		{
			Device->Serialize(V ? V : TEXT(""), Verbosity, Category, Time);
		}
	}
}

void FOutputDeviceRedirector::Flush()
{
	std::lock_guard<std::recursive_mutex> Lock(Mutex);
	const std::vector<FOutputDevice*> Devices = OutputDevices;
	for (FOutputDevice* Device : Devices)
	{
		Device->Flush();
	}
}

void FOutputDeviceRedirector::TearDown()
{
	std::lock_guard<std::recursive_mutex> Lock(Mutex);
	// The list is emptied first, so lines logged while the devices shut down reach none of them.
	const std::vector<FOutputDevice*> Devices = std::move(OutputDevices);
	OutputDevices.clear();
	for (FOutputDevice* Device : Devices)
	{
		Device->Flush();
		Device->TearDown();
	}
}
