/*
 * Runs delegates once their delay has passed, and again at that interval while they return true,
 * on a clock that advances only through Tick. The list owns its elements and handles hold weak
 * pointers, so an outdated handle just fails to lock. Removal raises an atomic flag without
 * touching the list; Tick works on a snapshot, runs the delegates with the mutex released, then
 * drops flagged elements.
 */
#include "Containers/Ticker.h"

#include <algorithm>

namespace
{
// Frame deltas summed as floats land a hair short of a round delay; this much earlier still counts as on time.
constexpr double FireTimeTolerance = 1.0e-6;
} // namespace

bool FTSTicker::FDelegateHandle::IsValid() const
{
	const std::shared_ptr<FElement> Pinned = Element.lock();
	return Pinned && !Pinned->bRemoved.load();
}

FTSTicker& FTSTicker::GetCoreTicker()
{
	static FTSTicker Ticker;
	return Ticker;
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const FTickerDelegate& InDelegate, float InDelay)
{
	if (!InDelegate.IsBound())
	{
		return FDelegateHandle();
	}
	auto Element = std::make_shared<FElement>();
	Element->Delegate = InDelegate;
	Element->DelayTime = std::max(0.0f, InDelay);
	std::lock_guard<std::mutex> Lock(Mutex);
	Element->LastFireTime = CurrentTime;
	Element->FireTime = CurrentTime + Element->DelayTime;
	Elements.push_back(Element);
	return FDelegateHandle(Element);
}

FTSTicker::FDelegateHandle FTSTicker::AddTicker(const TCHAR* InName, float InDelay, TFunction<bool(float)> Function)
{
	if (!Function)
	{
		return FDelegateHandle();
	}
	FDelegateHandle Handle = AddTicker(FTickerDelegate::CreateLambda(MoveTemp(Function)), InDelay);
	if (const std::shared_ptr<FElement> Element = Handle.Element.lock())
	{
		Element->Name = InName ? InName : TEXT("");
	}
	return Handle;
}

void FTSTicker::RemoveTicker(FDelegateHandle Handle)
{
	if (const std::shared_ptr<FElement> Element = Handle.Element.lock())
	{
		Element->bRemoved.store(true);
	}
}

void FTSTicker::Tick(float DeltaTime)
{
	std::vector<std::shared_ptr<FElement>> Ticked;
	double Now = 0.0;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// A Tick made from inside a delegate is turned away before it can advance the clock.
		if (!ensure(!bInTick))
		{
			return;
		}
		bInTick = true;
		CurrentTime += std::max(0.0f, DeltaTime);
		Now = CurrentTime;
		// Tickers added by the calls below join Elements, not this list, so they wait for the next Tick.
		Ticked = Elements;
	}
	for (const std::shared_ptr<FElement>& Element : Ticked)
	{
		if (Element->bRemoved.load() || Element->FireTime > Now + FireTimeTolerance)
		{
			continue;
		}
		if (!Element->Delegate.IsBound())
		{
			Element->bRemoved.store(true);
			continue;
		}
		// Elapsed counts from the last firing, not the last frame, and lateness is not made up:
		// with a delay of 1.0 and steps of 0.4, the first call comes at 1.2 with Elapsed 1.2, and
		// the next is due at 2.2.
		const float Elapsed = static_cast<float>(Now - Element->LastFireTime);
		const bool bKeepTicking = Element->Delegate.Execute(Elapsed);
		if (bKeepTicking && !Element->bRemoved.load())
		{
			Element->LastFireTime = Now;
			Element->FireTime = Now + Element->DelayTime;
		}
		else
		{
			Element->bRemoved.store(true);
		}
	}
	// Released when this returns, outside the lock: a delegate's destructor may add or remove a ticker.
	std::vector<std::shared_ptr<FElement>> Dropped;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		// The stable partition keeps the surviving tickers in the order they were added.
		auto FirstRemoved = std::stable_partition(Elements.begin(), Elements.end(), [](const std::shared_ptr<FElement>& Element)
												  { return !Element->bRemoved.load(); });
		Dropped.assign(std::make_move_iterator(FirstRemoved), std::make_move_iterator(Elements.end()));
		Elements.erase(FirstRemoved, Elements.end());
		bInTick = false;
	}
}

void FTSTicker::Reset()
{
	// Declared before the lock so it is destroyed after the unlock, which lets delegate
	// destructors take the mutex. During a Tick the elements are only flagged, and that Tick drops
	// them.
	std::vector<std::shared_ptr<FElement>> Dropped;
	std::lock_guard<std::mutex> Lock(Mutex);
	for (const std::shared_ptr<FElement>& Element : Elements)
	{
		Element->bRemoved.store(true);
	}
	if (!bInTick)
	{
		Dropped.swap(Elements);
	}
}

int32 FTSTicker::NumTickers() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return static_cast<int32>(Elements.size());
}

FTSTickerObjectBase::FTSTickerObjectBase(float InDelay, FTSTicker& InTicker)
{
	TickHandle = InTicker.AddTicker(FTickerDelegate::CreateRaw(this, &FTSTickerObjectBase::Tick), InDelay);
}

FTSTickerObjectBase::~FTSTickerObjectBase()
{
	FTSTicker::RemoveTicker(TickHandle);
}
