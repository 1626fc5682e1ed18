#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

/** Returns true to keep ticking; receives the seconds since it was added or last fired. */
DECLARE_DELEGATE_RetVal_OneParam(bool, FTickerDelegate, float);

/**
 * Calls delegates as its accumulated time passes their fire time (the time they were added plus their delay);
 * a delegate that returns true fires again one delay later, one that returns false is removed.
 * Tickers may be added and removed from any thread, including from inside a ticker's own call; a removed
 * ticker never fires again (its delegate is released at the next Tick), and one whose object is gone is dropped.
 * Tickers added during a Tick first fire on a later Tick. Tick runs on one thread, normally the game thread.
 */
class FTSTicker
{
	struct FElement;

public:
	class FDelegateHandle
	{
	public:
		FDelegateHandle() = default;

		/** Still registered and not removed. */
		bool IsValid() const;

		void Reset()
		{
			Element.reset();
		}

		bool operator==(const FDelegateHandle& Other) const
		{
			return !Element.owner_before(Other.Element) && !Other.Element.owner_before(Element);
		}

		bool operator!=(const FDelegateHandle& Other) const
		{
			return !(*this == Other);
		}

	private:
		friend class FTSTicker;

		explicit FDelegateHandle(const std::shared_ptr<FElement>& InElement)
			: Element(InElement)
		{
		}

		std::weak_ptr<FElement> Element;
	};

	/** The ticker the engine loop ticks once per frame. */
	static FTSTicker& GetCoreTicker();

	FTSTicker() = default;
	FTSTicker(const FTSTicker&) = delete;
	FTSTicker& operator=(const FTSTicker&) = delete;

	FDelegateHandle AddTicker(const FTickerDelegate& InDelegate, float InDelay = 0.0f);
	FDelegateHandle AddTicker(const TCHAR* InName, float InDelay, TFunction<bool(float)> Function);

	/** Any thread; removing an unknown or already removed ticker does nothing. */
	static void RemoveTicker(FDelegateHandle Handle);

	void Tick(float DeltaTime);

	/** Removes every ticker. */
	void Reset();

	/** Registered tickers, counting removed ones not yet dropped by a Tick. */
	int32 NumTickers() const;

private:
	struct FElement
	{
		FTickerDelegate Delegate;
		FString Name;
		double FireTime = 0.0;
		double LastFireTime = 0.0;
		float DelayTime = 0.0f;
		std::atomic<bool> bRemoved{false};
	};

	mutable std::mutex Mutex;
	std::vector<std::shared_ptr<FElement>> Elements;
	double CurrentTime = 0.0;
	bool bInTick = false;
};

/** The older name; its handle type is FTSTicker::FDelegateHandle. */
using FTicker = FTSTicker;

/** Ticks itself through a ticker for as long as it lives. */
class FTSTickerObjectBase
{
public:
	explicit FTSTickerObjectBase(float InDelay = 0.0f, FTSTicker& InTicker = FTSTicker::GetCoreTicker());
	virtual ~FTSTickerObjectBase();

	FTSTickerObjectBase(const FTSTickerObjectBase&) = delete;
	FTSTickerObjectBase& operator=(const FTSTickerObjectBase&) = delete;

	/** Returns false to stop ticking. */
	virtual bool Tick(float DeltaTime) = 0;

private:
	FTSTicker::FDelegateHandle TickHandle;
};
