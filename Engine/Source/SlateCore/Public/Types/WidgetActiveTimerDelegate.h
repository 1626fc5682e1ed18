#pragma once

#include "CoreMinimal.h"

enum class EActiveTimerReturnType : uint8
{
	Stop,
	Continue,
};

DECLARE_DELEGATE_RetVal_TwoParams(EActiveTimerReturnType, FWidgetActiveTimerDelegate, double /*InCurrentTime*/, float /*InDeltaTime*/);

// A timer a widget registered; it runs every TickPeriod seconds of the process clock until it returns Stop.
struct FActiveTimerHandle
{
	FActiveTimerHandle(double InTickPeriod, FWidgetActiveTimerDelegate InTimerFunction, double InNextExecutionTime)
		: TickPeriod(InTickPeriod), NextExecutionTime(InNextExecutionTime), TimerFunction(MoveTemp(InTimerFunction))
	{
	}

	// Runs the timer if it is due; returns false once it has stopped.
	bool ExecuteIfPending(double CurrentTime, float DeltaTime);
	bool IsPendingUnregister() const { return bPendingUnregister; }
	void MarkPendingUnregister() { bPendingUnregister = true; }

	double TickPeriod;
	double NextExecutionTime;
	FWidgetActiveTimerDelegate TimerFunction;
	bool bPendingUnregister = false;
};
