/*
 * Runs callbacks after a delay, once or in a loop, timed by the owning world's clock or, without a
 * world, by one that Tick advances. Timers sit in a map keyed by handle and start out Pending;
 * Tick makes them Active and then fires those that are due, earliest first. Pausing swaps clock
 * times for durations, and unpausing swaps them back. Callbacks may set, clear or pause timers
 * while Tick runs, so a timer's state is looked up again after its callback returns.
 */
#include "TimerManager.h"

#include "Engine/World.h"

namespace
{
// Frame deltas are floats summed into doubles; a due time reached up to this much early still counts as reached.
constexpr double TimerTolerance = 1e-5;
} // namespace

void FTimerUnifiedDelegate::Execute()
{
	// At most one target runs: the native delegate comes before the dynamic one, and the plain
	// function is last.
	if (FuncDelegate.IsBound())
	{
		FuncDelegate.Execute();
	}
	else if (FuncDynDelegate.IsBound())
	{
		FuncDynDelegate.Execute();
	}
	else if (FuncCallback)
	{
		FuncCallback();
	}
}

bool FTimerUnifiedDelegate::IsBound() const
{
	return FuncDelegate.IsBound() || FuncDynDelegate.IsBound() || static_cast<bool>(FuncCallback);
}

bool FTimerUnifiedDelegate::IsBoundToObject(const void* Object) const
{
	if (!Object)
	{
		return false;
	}
	if (FuncDelegate.IsBoundToObject(Object))
	{
		return true;
	}
	// FuncCallback has no object to compare, so timers set with a plain function are not found by
	// ClearAllTimersForObject.
	return FuncDynDelegate.IsBoundToObjectEvenIfUnreachable(Object);
}

void FTimerUnifiedDelegate::Unbind()
{
	FuncDelegate.Unbind();
	FuncDynDelegate.Unbind();
	FuncCallback = nullptr;
}

FTimerManager::FTimerManager(UWorld* InOwningWorld)
	: OwningWorld(InOwningWorld)
{
}

FTimerManager::~FTimerManager() = default;

double FTimerManager::GetCurrentTime() const
{
	return OwningWorld ? OwningWorld->GetTimeSeconds() : InternalTime;
}

FTimerManager::FTimerData* FTimerManager::Find(FTimerHandle InHandle)
{
	return InHandle.IsValid() ? Timers.Find(InHandle.Handle) : nullptr;
}

const FTimerManager::FTimerData* FTimerManager::Find(FTimerHandle InHandle) const
{
	return InHandle.IsValid() ? Timers.Find(InHandle.Handle) : nullptr;
}

FTimerHandle FTimerManager::AddTimer(FTimerData&& Data)
{
	FTimerHandle Handle;
	// Handles count upwards and are not handed out again, so a stale handle finds nothing instead
	// of someone else's timer.
	Handle.Handle = NextHandle++;
	Data.Sequence = NextSequence++;
	Data.Status = ETimerStatus::Pending;
	Timers.Add(Handle.Handle, MoveTemp(Data));
	return Handle;
}

void FTimerManager::InternalSetTimer(FTimerHandle& InOutHandle, FTimerUnifiedDelegate&& InDelegate, float InRate, bool InbLoop, float InFirstDelay)
{
	// Re-setting a handle replaces its timer.
	if (InOutHandle.IsValid())
	{
		ClearTimer(InOutHandle);
	}
	// Setting a zero or negative rate therefore just clears the handle's old timer. NaN passes the
	// first comparison, hence the finite check.
	if (InRate <= 0.0f || !FMath::IsFinite(InRate))
	{
		InOutHandle.Invalidate();
		return;
	}
	// A timer without a callback still runs, for its elapsed and remaining time.
	const bool bRequiresDelegate = InDelegate.IsBound();
	// A negative first delay means one full rate. With rate 2 and first delay 0.5, a loop set at
	// time 10 is due at 10.5, then 12.5.
	const double FirstDelay = (InFirstDelay >= 0.0f && FMath::IsFinite(InFirstDelay)) ? InFirstDelay : InRate;
	const double Now = GetCurrentTime();

	FTimerData Data;
	Data.Delegate = MoveTemp(InDelegate);
	Data.Rate = InRate;
	Data.bLoop = InbLoop;
	Data.bRequiresDelegate = bRequiresDelegate;
	Data.PeriodStart = Now;
	Data.ExpireTime = Now + FirstDelay;
	InOutHandle = AddTimer(MoveTemp(Data));
}

FTimerHandle FTimerManager::InternalSetTimerForNextTick(FTimerUnifiedDelegate&& InDelegate)
{
	if (!InDelegate.IsBound())
	{
		return FTimerHandle();
	}
	const double Now = GetCurrentTime();
	FTimerData Data;
	Data.Delegate = MoveTemp(InDelegate);
	Data.Rate = 0.0f;
	Data.bLoop = false;
	Data.bRequiresDelegate = true;
	Data.PeriodStart = Now;
	// Already due, but Pending status holds it back until a Tick begins, so one set from a timer
	// callback waits for the following tick.
	Data.ExpireTime = Now;
	return AddTimer(MoveTemp(Data));
}

void FTimerManager::Tick(float DeltaTime)
{
	// A callback that calls Tick again gets no effect, and the internal clock is not advanced
	// twice.
	if (bInTick)
	{
		return;
	}
	if (!OwningWorld)
	{
		// A negative delta must not turn the clock back.
		InternalTime += FMath::Max(0.0f, DeltaTime);
	}
	const double Now = GetCurrentTime();
	bInTick = true;

	// Everything set before this tick takes part in it; what its callbacks set waits for the next one.
	for (auto& Pair : Timers)
	{
		if (Pair.Value.Status == ETimerStatus::Pending)
		{
			Pair.Value.Status = ETimerStatus::Active;
		}
	}

	for (;;)
	{
		// The map is searched afresh for every timer fired, because the last callback may have
		// changed it. Id 0 means none found, so no timer may have that handle.
		uint64 BestId = 0;
		double BestTime = 0.0;
		uint64 BestSequence = 0;
		for (const auto& Pair : Timers)
		{
			const FTimerData& Data = Pair.Value;
			if (Data.Status != ETimerStatus::Active || Data.ExpireTime > Now + TimerTolerance)
			{
				continue;
			}
			// Timers due at the same time fire in the order they were set.
			if (BestId == 0 || Data.ExpireTime < BestTime || (Data.ExpireTime == BestTime && Data.Sequence < BestSequence))
			{
				BestId = Pair.Key;
				BestTime = Data.ExpireTime;
				BestSequence = Data.Sequence;
			}
		}
		if (BestId == 0)
		{
			break;
		}

		FTimerData* Data = Timers.Find(BestId);
		if (Data->bRequiresDelegate && !Data->Delegate.IsBound())
		{
			// Its object is gone.
			Timers.Remove(BestId);
			continue;
		}
		// The callback may clear or re-set this very timer (or add others, moving the map's storage), so it runs
		// from a local copy and the timer is looked up again afterwards.
		Data->Status = ETimerStatus::Executing;
		FTimerUnifiedDelegate Callback = Data->Delegate;
		Callback.Execute();

		Data = Timers.Find(BestId);
		// A missing entry was cleared, or re-set under a new handle. A different status means the
		// callback paused the timer, and rescheduling it here would undo that.
		if (!Data || Data->Status != ETimerStatus::Executing)
		{
			continue;
		}
		if (Data->bLoop && (!Data->bRequiresDelegate || Data->Delegate.IsBound()))
		{
			Data->PeriodStart = Data->ExpireTime;
			// The next due time counts from the last due time, not from now, so loops do not drift
			// and missed periods are caught up. With rate 0.1, due at 1.0 and the clock at 1.35,
			// this tick fires four times and leaves 1.4 as the next due time.
			Data->ExpireTime += Data->Rate;
			Data->Status = ETimerStatus::Active;
		}
		else
		{
			Timers.Remove(BestId);
		}
	}

	bInTick = false;
}

void FTimerManager::ClearTimer(FTimerHandle& InHandle)
{
	if (InHandle.IsValid())
	{
		Timers.Remove(InHandle.Handle);
	}
	InHandle.Invalidate();
}

void FTimerManager::ClearAllTimersForObject(const void* Object)
{
	if (!Object)
	{
		return;
	}
	// Ids are collected first because the map must not lose entries while it is being iterated.
	TArray<uint64> ToRemove;
	for (const auto& Pair : Timers)
	{
		if (Pair.Value.Delegate.IsBoundToObject(Object))
		{
			ToRemove.Add(Pair.Key);
		}
	}
	for (uint64 Id : ToRemove)
	{
		Timers.Remove(Id);
	}
}

void FTimerManager::ClearAllTimers()
{
	// Callbacks may hold objects whose destruction sets timers; empty the map before they are released.
	TMap<uint64, FTimerData> Old = MoveTemp(Timers);
	Timers.Empty();
	Old.Empty();
}

void FTimerManager::PauseTimer(FTimerHandle InHandle)
{
	FTimerData* Data = Find(InHandle);
	if (!Data || Data->Status == ETimerStatus::Paused)
	{
		return;
	}
	const double Now = GetCurrentTime();
	if (Data->Status == ETimerStatus::Executing)
	{
		// Paused from its own callback: a looping timer waits a whole period once unpaused; a one-shot is done.
		if (!Data->bLoop)
		{
			Timers.Remove(InHandle.Handle);
			return;
		}
		Data->PausedRemaining = Data->Rate;
		Data->PeriodStart = 0.0;
	}
	else
	{
		Data->PausedRemaining = FMath::Max(0.0, Data->ExpireTime - Now);
		// While paused, PeriodStart holds elapsed seconds instead of a clock time. A timer started
		// at 10 and due at 15, paused at 12, stores 3 remaining and 2 elapsed; unpaused at 20, it
		// is due at 23 with its start at 18.
		Data->PeriodStart = Now - Data->PeriodStart;
	}
	Data->Status = ETimerStatus::Paused;
}

void FTimerManager::UnPauseTimer(FTimerHandle InHandle)
{
	FTimerData* Data = Find(InHandle);
	if (!Data || Data->Status != ETimerStatus::Paused)
	{
		return;
	}
	const double Now = GetCurrentTime();
	Data->ExpireTime = Now + Data->PausedRemaining;
	Data->PeriodStart = Now - Data->PeriodStart;
	// Pending rather than Active, so a timer unpaused by a callback cannot fire within the same
	// tick.
	Data->Status = ETimerStatus::Pending;
}

float FTimerManager::GetTimerRate(FTimerHandle InHandle) const
{
	const FTimerData* Data = Find(InHandle);
	return Data ? Data->Rate : -1.0f;
}

bool FTimerManager::IsTimerActive(FTimerHandle InHandle) const
{
	const FTimerData* Data = Find(InHandle);
	// Covers timers that are waiting for their first tick or running their callback, not just
	// those with Active status.
	return Data && Data->Status != ETimerStatus::Paused;
}

bool FTimerManager::IsTimerPaused(FTimerHandle InHandle) const
{
	const FTimerData* Data = Find(InHandle);
	return Data && Data->Status == ETimerStatus::Paused;
}

bool FTimerManager::IsTimerPending(FTimerHandle InHandle) const
{
	const FTimerData* Data = Find(InHandle);
	// True only until the next Tick picks the timer up; it does not mean "still waiting to fire".
	return Data && Data->Status == ETimerStatus::Pending;
}

bool FTimerManager::TimerExists(FTimerHandle InHandle) const
{
	return Find(InHandle) != nullptr;
}

float FTimerManager::GetTimerElapsed(FTimerHandle InHandle) const
{
	const FTimerData* Data = Find(InHandle);
	if (!Data)
	{
		return -1.0f;
	}
	switch (Data->Status)
	{
	case ETimerStatus::Paused:
		return (float)Data->PeriodStart;
	case ETimerStatus::Executing:
		// During the callback this is the planned length of the period, however late the tick
		// came.
		return (float)(Data->ExpireTime - Data->PeriodStart);
	default:
		// A loop fired slightly early under the tolerance has a period start just ahead of the
		// clock, hence the clamp.
		return (float)FMath::Max(0.0, GetCurrentTime() - Data->PeriodStart);
	}
}

float FTimerManager::GetTimerRemaining(FTimerHandle InHandle) const
{
	const FTimerData* Data = Find(InHandle);
	if (!Data)
	{
		return -1.0f;
	}
	switch (Data->Status)
	{
	case ETimerStatus::Paused:
		return (float)Data->PausedRemaining;
	case ETimerStatus::Executing:
		return 0.0f;
	default:
		return (float)FMath::Max(0.0, Data->ExpireTime - GetCurrentTime());
	}
}
