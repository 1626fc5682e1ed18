/*
 * Derives seconds and two integer counters from the process clock, so simulated time drives all
 * three.
 */
#include "HAL/PlatformTime.h"
#include "HAL/ProcessClock.h"

double FPlatformTime::Seconds()
{
	return FProcessClock::GetSeconds();
}

uint32 FPlatformTime::Cycles()
{
	// Counts microseconds; the 32-bit value wraps after about 71.6 minutes.
	return static_cast<uint32>(static_cast<uint64>(FProcessClock::GetSeconds() * 1.0e6));
}

uint64 FPlatformTime::Cycles64()
{
	return static_cast<uint64>(FProcessClock::GetSeconds() * 1.0e7);
}
