#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/OutputDevice.h"
#include "UObject/NameTypes.h"

#include <mutex>

struct FBufferedLine
{
	FString Data;
	FName Category;
	double Time = 0.0;
	ELogVerbosity::Type Verbosity = ELogVerbosity::Log;
};

/** Keeps the lines it receives, for replay or for tests to inspect. Thread-safe. */
class FBufferedOutputDevice : public FOutputDevice
{
public:
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time) override;

	bool CanBeUsedOnAnyThread() const override
	{
		return true;
	}

	bool CanBeUsedOnMultipleThreads() const override
	{
		return true;
	}

	bool IsMemoryOnly() const override
	{
		return true;
	}

	/** Only lines at this verbosity or more severe are kept. */
	void SetVerbosity(ELogVerbosity::Type InVerbosity)
	{
		FilterLevel = InVerbosity;
	}

	/** Moves the kept lines out, leaving the buffer empty. */
	void GetContents(TArray<FBufferedLine>& DestBuffer);

	/** Sends the kept lines to another device, keeping them. */
	void RedirectTo(FOutputDevice& Ar);

	int32 Num() const;

	void Clear();

private:
	mutable std::mutex Mutex;
	TArray<FBufferedLine> BufferedLines;
	ELogVerbosity::Type FilterLevel = ELogVerbosity::All;
};
