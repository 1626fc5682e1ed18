#pragma once

#include "CoreTypes.h"

/**
 * The one clock of the process: everything that tells the time reads it, so a test can replace real time
 * with simulated time and drive timers, time stamps and frame deltas exactly.
 *
 * Real time (the default): monotonic seconds from the steady clock, UTC from the system clock, the local
 * offset from the system's time zone. Simulated time: UTC starts at the given tick count, the local offset
 * is fixed, and time moves only through AdvanceSeconds. Monotonic seconds never go backwards across a switch.
 * All members are thread-safe.
 */
class FProcessClock
{
public:
	// Monotonic seconds from an arbitrary origin.
	static double GetSeconds();
	// 100 ns ticks since 0001-01-01 00:00:00 UTC, the FDateTime tick base.
	static int64 GetUtcTicks();
	// Local time minus UTC, in ticks.
	static int64 GetLocalOffsetTicks();

	static void UseSimulatedTime(int64 StartUtcTicks, int64 LocalOffsetTicks = 0);
	// Only moves simulated time; negative or non-finite amounts are ignored so time never runs backwards.
	static void AdvanceSeconds(double Seconds);
	static void UseRealTime();
	static bool IsSimulated();
};
