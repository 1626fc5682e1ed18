/*
 * Collects log lines in memory, to be handed over or replayed later. One mutex guards the shared
 * array; lines are filtered and built before it is taken.
 */
#include "Misc/BufferedOutputDevice.h"

void FBufferedOutputDevice::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FBufferedOutputDevice::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time)
{
	if ((Verbosity & ELogVerbosity::VerbosityMask) > FilterLevel)
	{
		return;
	}
	FBufferedLine Line;
	Line.Data = V ? V : TEXT("");
	Line.Category = Category;
	Line.Time = Time;
	Line.Verbosity = static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
	std::lock_guard<std::mutex> Lock(Mutex);
	BufferedLines.Add(MoveTemp(Line));
}

void FBufferedOutputDevice::GetContents(TArray<FBufferedLine>& DestBuffer)
{
	std::lock_guard<std::mutex> Lock(Mutex);
	// Hands the lines over and leaves the buffer empty, so each line is collected once.
	DestBuffer = MoveTemp(BufferedLines);
	BufferedLines.Reset();
}

void FBufferedOutputDevice::RedirectTo(FOutputDevice& Ar)
{
	// Replaying a copy outside the lock lets Ar log back into this device without deadlocking.
	TArray<FBufferedLine> Copy;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Copy = BufferedLines;
	}
	for (const FBufferedLine& Line : Copy)
	{
		Ar.Serialize(*Line.Data, Line.Verbosity, Line.Category, Line.Time);
	}
}

int32 FBufferedOutputDevice::Num() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return BufferedLines.Num();
}

void FBufferedOutputDevice::Clear()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	BufferedLines.Reset();
}
