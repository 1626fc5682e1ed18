/*
 * Supplies the process with seconds, UTC ticks and a local offset, either from the system or from
 * simulated values moved by hand. All state sits in one object behind one mutex. AdvanceSeconds
 * has an effect only after UseSimulatedTime, and UseRealTime switches back without letting seconds
 * run backwards.
 */
#include "HAL/ProcessClock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace
{
constexpr int64 TicksPerSecond = 10000000;
// 1970-01-01 in ticks since 0001-01-01.
constexpr int64 UnixEpochTicks = 621355968000000000LL;

struct FClockState
{
	std::mutex Mutex;
	bool bSimulated = false;
	// Added to the steady clock so that real seconds continue from where simulated seconds stopped.
	double RealSecondsOffset = 0.0;
	double SimulatedSeconds = 0.0;
	int64 SimulatedUtcTicks = 0;
	int64 SimulatedLocalOffsetTicks = 0;
	// Fractions of a tick carried between AdvanceSeconds calls, so many small steps add up exactly.
	double PendingTickFraction = 0.0;
};

FClockState& GetState()
{
	static FClockState State;
	return State;
}

double SteadySeconds()
{
	using namespace std::chrono;
	return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The caller must hold the mutex, as the offset is read without taking it.
double RealSecondsLocked(const FClockState& State)
{
	return SteadySeconds() + State.RealSecondsOffset;
}

int64 RealUtcTicks()
{
	using namespace std::chrono;
	const int64 SinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
	return UnixEpochTicks + SinceEpoch;
}

int64 RealLocalOffsetTicks()
{
	const std::time_t Now = std::time(nullptr);
	std::tm Local{};
	if (!localtime_r(&Now, &Local))
	{
		return 0;
	}
	// tm_gmtoff counts seconds east of UTC: 3600 becomes 36000000000 ticks.
	return static_cast<int64>(Local.tm_gmtoff) * TicksPerSecond;
}
} // namespace

double FProcessClock::GetSeconds()
{
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.bSimulated ? State.SimulatedSeconds : RealSecondsLocked(State);
}

int64 FProcessClock::GetUtcTicks()
{
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.bSimulated ? State.SimulatedUtcTicks : RealUtcTicks();
}

int64 FProcessClock::GetLocalOffsetTicks()
{
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.bSimulated ? State.SimulatedLocalOffsetTicks : RealLocalOffsetTicks();
}

void FProcessClock::UseSimulatedTime(int64 StartUtcTicks, int64 LocalOffsetTicks)
{
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	// Seconds are taken over only when leaving real time. A repeated call resets the date but lets
	// the simulated seconds run on.
	if (!State.bSimulated)
	{
		State.SimulatedSeconds = RealSecondsLocked(State);
	}
	State.bSimulated = true;
	State.SimulatedUtcTicks = StartUtcTicks;
	State.SimulatedLocalOffsetTicks = LocalOffsetTicks;
	State.PendingTickFraction = 0.0;
}

void FProcessClock::AdvanceSeconds(double Seconds)
{
	// Written as a negated comparison so that NaN is rejected along with zero and negative steps.
	if (!(Seconds > 0.0) || !std::isfinite(Seconds))
	{
		return;
	}
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	if (!State.bSimulated)
	{
		return;
	}
	State.SimulatedSeconds += Seconds;
	const double Ticks = Seconds * static_cast<double>(TicksPerSecond) + State.PendingTickFraction;
	// The small nudge absorbs floating-point error: 2.9999999 ticks count as 3, and the carried
	// fraction becomes slightly negative to make up for it.
	const double WholeTicks = std::floor(Ticks + 1e-6);
	State.PendingTickFraction = Ticks - WholeTicks;
	State.SimulatedUtcTicks += static_cast<int64>(WholeTicks);
}

void FProcessClock::UseRealTime()
{
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	if (State.bSimulated)
	{
		const double Steady = SteadySeconds();
		// The offset only grows. With steady time 100, offset 0 and simulated 160 it becomes 60;
		// with simulated 90 it stays 0 and seconds go on from 100.
		if (State.SimulatedSeconds > Steady + State.RealSecondsOffset)
		{
			State.RealSecondsOffset = State.SimulatedSeconds - Steady;
		}
	}
	State.bSimulated = false;
}

bool FProcessClock::IsSimulated()
{
	FClockState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	return State.bSimulated;
}
