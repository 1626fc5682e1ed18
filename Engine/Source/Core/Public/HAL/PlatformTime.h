#pragma once

#include "CoreTypes.h"

/**
 * Timing for profiling and frame deltas, read from FProcessClock so that simulated time drives it too.
 * Cycles count microseconds, Cycles64 counts 100 ns ticks.
 */
struct FPlatformTime
{
	static double Seconds();
	// Wraps about every 71 minutes, as 32-bit cycle counters do; use Cycles64 for long spans.
	static uint32 Cycles();
	static uint64 Cycles64();
	static double GetSecondsPerCycle() { return 1.0e-6; }
	static double GetSecondsPerCycle64() { return 1.0e-7; }
	static float ToMilliseconds(uint32 Cycles) { return static_cast<float>(static_cast<double>(Cycles) * GetSecondsPerCycle() * 1000.0); }
	static float ToSeconds(uint32 Cycles) { return static_cast<float>(static_cast<double>(Cycles) * GetSecondsPerCycle()); }
	static double ToMilliseconds64(uint64 Cycles) { return static_cast<double>(Cycles) * GetSecondsPerCycle64() * 1000.0; }
	static double ToSeconds64(uint64 Cycles) { return static_cast<double>(Cycles) * GetSecondsPerCycle64(); }
};
