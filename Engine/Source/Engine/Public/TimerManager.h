#pragma once

#include "CoreMinimal.h"
#include "Engine/TimerHandle.h"
#include "UObject/Object.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UFunctionDelegateInstance.h"

#include <type_traits>
#include "TimerManager.generated.h"

class UWorld;

DECLARE_DELEGATE(FTimerDelegate);
DECLARE_DYNAMIC_DELEGATE(FTimerDynamicDelegate);

/** One of the three kinds of callback a timer may hold. */
struct FTimerUnifiedDelegate
{
	FTimerDelegate FuncDelegate;
	FTimerDynamicDelegate FuncDynDelegate;
	TFunction<void(void)> FuncCallback;

	FTimerUnifiedDelegate() = default;
	explicit FTimerUnifiedDelegate(const FTimerDelegate& D)
		: FuncDelegate(D) {}
	explicit FTimerUnifiedDelegate(const FTimerDynamicDelegate& D)
		: FuncDynDelegate(D) {}
	struct FFromCallback
	{
	};
	FTimerUnifiedDelegate(FFromCallback, TFunction<void(void)>&& Callback)
		: FuncCallback(MoveTemp(Callback)) {}

	void Execute();
	bool IsBound() const;
	/** Whether the callback is bound to this object (lambdas are bound to none). */
	bool IsBoundToObject(const void* Object) const;
	void Unbind();
};

/**
 * A world's timers. Time is the owning world's game time (or the manager's own when it has no world), so a
 * timer set at time T with delay D fires at the first tick that reaches T + D. Due timers fire in time order,
 * earlier-set first at equal times; a looping timer that falls behind fires once per period it missed, each in
 * its place in that order. A timer set during a tick first fires on a later tick. A timer whose object is gone
 * is dropped without firing.
 */
class FTimerManager
{
public:
	explicit FTimerManager(UWorld* InOwningWorld = nullptr);
	~FTimerManager();
	FTimerManager(const FTimerManager&) = delete;
	FTimerManager& operator=(const FTimerManager&) = delete;

	/** Advances the manager's time (a world's manager follows the world's clock instead) and fires what is due. */
	void Tick(float DeltaTime);

	template <class UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, void (UserClass::*InTimerMethod)(), float InRate, bool InbLoop = false, float InFirstDelay = -1.f)
	{
		FTimerDelegate Delegate;
		if (InObj)
		{
			Delegate.BindUObject(InObj, InTimerMethod);
		}
		InternalSetTimer(InOutHandle, FTimerUnifiedDelegate(Delegate), InRate, InbLoop, InFirstDelay);
	}
	template <class UserClass>
	void SetTimer(FTimerHandle& InOutHandle, UserClass* InObj, void (UserClass::*InTimerMethod)() const, float InRate, bool InbLoop = false, float InFirstDelay = -1.f)
	{
		FTimerDelegate Delegate;
		if (InObj)
		{
			Delegate.BindUObject(InObj, InTimerMethod);
		}
		InternalSetTimer(InOutHandle, FTimerUnifiedDelegate(Delegate), InRate, InbLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDelegate& InDelegate, float InRate, bool InbLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerUnifiedDelegate(InDelegate), InRate, InbLoop, InFirstDelay);
	}
	void SetTimer(FTimerHandle& InOutHandle, const FTimerDynamicDelegate& InDynDelegate, float InRate, bool InbLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerUnifiedDelegate(InDynDelegate), InRate, InbLoop, InFirstDelay);
	}
	/** A timer with no callback, for measuring time with GetTimerElapsed/GetTimerRemaining. */
	void SetTimer(FTimerHandle& InOutHandle, float InRate, bool InbLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerUnifiedDelegate(), InRate, InbLoop, InFirstDelay);
	}
	/** A lambda or other callable; it is not tied to any object, so it fires even after its captures are gone. */
	template <class FunctorType>
	requires std::is_invocable_v < std::decay_t<FunctorType>
	& >
		void SetTimer(FTimerHandle& InOutHandle, FunctorType&& Callback, float InRate, bool InbLoop, float InFirstDelay = -1.f)
	{
		InternalSetTimer(InOutHandle, FTimerUnifiedDelegate(FTimerUnifiedDelegate::FFromCallback(), TFunction<void(void)>(Forward<FunctorType>(Callback))), InRate, InbLoop, InFirstDelay);
	}

	template <class UserClass>
	FTimerHandle SetTimerForNextTick(UserClass* InObj, void (UserClass::*InTimerMethod)())
	{
		FTimerDelegate Delegate;
		if (InObj)
		{
			Delegate.BindUObject(InObj, InTimerMethod);
		}
		return InternalSetTimerForNextTick(FTimerUnifiedDelegate(Delegate));
	}
	template <class UserClass>
	FTimerHandle SetTimerForNextTick(UserClass* InObj, void (UserClass::*InTimerMethod)() const)
	{
		FTimerDelegate Delegate;
		if (InObj)
		{
			Delegate.BindUObject(InObj, InTimerMethod);
		}
		return InternalSetTimerForNextTick(FTimerUnifiedDelegate(Delegate));
	}
	FTimerHandle SetTimerForNextTick(const FTimerDelegate& InDelegate) { return InternalSetTimerForNextTick(FTimerUnifiedDelegate(InDelegate)); }
	FTimerHandle SetTimerForNextTick(const FTimerDynamicDelegate& InDynDelegate) { return InternalSetTimerForNextTick(FTimerUnifiedDelegate(InDynDelegate)); }
	template <class FunctorType>
	requires std::is_invocable_v < std::decay_t<FunctorType>
	& >
		FTimerHandle SetTimerForNextTick(FunctorType&& Callback)
	{
		return InternalSetTimerForNextTick(FTimerUnifiedDelegate(FTimerUnifiedDelegate::FFromCallback(), TFunction<void(void)>(Forward<FunctorType>(Callback))));
	}

	/** Removes the timer and invalidates the handle; a timer may clear itself from its own callback. */
	void ClearTimer(FTimerHandle& InHandle);
	/** Removes every timer whose callback is bound to Object. */
	void ClearAllTimersForObject(const void* Object);
	/** Removes every timer (the world is going away). */
	void ClearAllTimers();

	void PauseTimer(FTimerHandle InHandle);
	void UnPauseTimer(FTimerHandle InHandle);

	/** The period, or -1 when there is no such timer. */
	float GetTimerRate(FTimerHandle InHandle) const;
	/** Exists and is not paused (pending and executing timers count as active). */
	bool IsTimerActive(FTimerHandle InHandle) const;
	bool IsTimerPaused(FTimerHandle InHandle) const;
	/** Set since the last tick began and not yet considered by one. */
	bool IsTimerPending(FTimerHandle InHandle) const;
	bool TimerExists(FTimerHandle InHandle) const;
	/** Seconds since the current period began, or -1 when there is no such timer. */
	float GetTimerElapsed(FTimerHandle InHandle) const;
	/** Seconds until it fires (0 while its callback runs), or -1 when there is no such timer. */
	float GetTimerRemaining(FTimerHandle InHandle) const;

	/** The manager's current time in seconds. */
	double GetCurrentTime() const;
	/** How many timers exist (for tests). */
	int32 GetNumTimers() const { return Timers.Num(); }

private:
	enum class ETimerStatus : uint8
	{
		Pending,
		Active,
		Paused,
		Executing,
	};

	struct FTimerData
	{
		FTimerUnifiedDelegate Delegate;
		double ExpireTime = 0.0;
		/** When the current period began; for a paused timer, the elapsed part. */
		double PeriodStart = 0.0;
		/** Seconds left, while paused. */
		double PausedRemaining = 0.0;
		float Rate = 0.0f;
		uint64 Sequence = 0;
		ETimerStatus Status = ETimerStatus::Pending;
		bool bLoop = false;
		bool bRequiresDelegate = false;
	};

	void InternalSetTimer(FTimerHandle& InOutHandle, FTimerUnifiedDelegate&& InDelegate, float InRate, bool InbLoop, float InFirstDelay);
	FTimerHandle InternalSetTimerForNextTick(FTimerUnifiedDelegate&& InDelegate);
	FTimerHandle AddTimer(FTimerData&& Data);
	const FTimerData* Find(FTimerHandle InHandle) const;
	FTimerData* Find(FTimerHandle InHandle);

	UWorld* OwningWorld = nullptr;
	TMap<uint64, FTimerData> Timers;
	uint64 NextHandle = 1;
	uint64 NextSequence = 1;
	double InternalTime = 0.0;
	bool bInTick = false;
};
