/*
 * Drives FTSTicker by hand with chosen frame times and checks when callbacks fire, what elapsed
 * time they receive and when they are dropped. A ticker stays while its callback returns true; it
 * goes when the callback returns false, when it is removed through its handle or when its bound
 * object dies. Each test has its own ticker and reads the outcome from captured counters or lists,
 * often along with the handle's validity and NumTickers. The last test ticks on the main thread
 * while workers add and remove.
 */
#include "CoreMinimal.h"
#include "Containers/Ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct FFireRecord
{
	int32 Tick;
	float Elapsed;
};
} // namespace

TEST(Ticker, FiresOnceItsDelayHasPassedAndRepeatsAfterIt)
{
	struct FCase
	{
		const char* Name;
		float Delay;
		std::vector<float> Deltas;
		std::vector<int32> FiringTicks;
	};
	// FiringTicks holds zero-based Tick indices. In the overshot case, steps of 0.4 reach 1.2 at
	// tick 2, and the wait restarts from there, so the next firing is at tick 5; carrying the
	// extra 0.2 over would bring it forward to tick 4. A frame of 3.0 fires a 0.5 delay once, not
	// six times.
	const FCase Cases[] = {
		{"no delay fires every tick", 0.0f, {0.1f, 0.2f, 0.3f}, {0, 1, 2}},
		{"delay reached exactly", 1.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {1, 3}},
		{"delay overshot", 1.0f, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, {2, 5}},
		{"float frame deltas add up to the delay", 1.0f, std::vector<float>(20, 0.1f), {9, 19}},
		{"one long frame fires once", 0.5f, {3.0f, 0.1f, 0.5f}, {0, 2}},
	};
	for (const FCase& Case : Cases)
	{
		FTSTicker Ticker;
		std::vector<int32> Fired;
		int32 TickIndex = 0;
		Ticker.AddTicker(FTickerDelegate::CreateLambda([&](float)
													   { Fired.push_back(TickIndex); return true; }),
						 Case.Delay);
		for (float Delta : Case.Deltas)
		{
			Ticker.Tick(Delta);
			// Advanced after Tick, so that a callback records the index of the call it runs in.
			++TickIndex;
		}
		EXPECT_EQ(Fired, Case.FiringTicks) << Case.Name;
	}
}

TEST(Ticker, ReceivesTheTimeSinceAddedOrLastFired)
{
	FTSTicker Ticker;
	// Time that passed before the ticker was added must not count towards its delay or its
	// reported time.
	Ticker.Tick(5.0f);
	std::vector<float> Elapsed;
	Ticker.AddTicker(FTickerDelegate::CreateLambda([&Elapsed](float Seconds)
												   { Elapsed.push_back(Seconds); return true; }),
					 1.0f);
	// 0.75 + 0.75 passes the delay and reports the full 1.5; then 0.25 + 0.25 + 0.5 reports 1.0.
	// These steps are exact in binary, so no rounding disturbs the sums.
	for (float Delta : {0.75f, 0.75f, 0.25f, 0.25f, 0.5f})
	{
		Ticker.Tick(Delta);
	}
	ASSERT_EQ(Elapsed.size(), 2u);
	EXPECT_FLOAT_EQ(Elapsed[0], 1.5f);
	EXPECT_FLOAT_EQ(Elapsed[1], 1.0f);
}

TEST(Ticker, ReturningFalseRemovesTheTicker)
{
	FTSTicker Ticker;
	int32 Calls = 0;
	// The first two calls return true and the third returns false, so the seven remaining ticks
	// find nothing to call.
	FTSTicker::FDelegateHandle Handle = Ticker.AddTicker(TEXT("ThreeTimes"), 0.0f, [&Calls](float)
														 { return ++Calls < 3; });
	for (int32 Index = 0; Index < 10; ++Index)
	{
		Ticker.Tick(0.1f);
	}
	EXPECT_EQ(Calls, 3);
	EXPECT_FALSE(Handle.IsValid());
	EXPECT_EQ(Ticker.NumTickers(), 0);
}

TEST(Ticker, RemovalInsideACallbackStopsThatTickerAtOnce)
{
	FTSTicker Ticker;
	std::vector<std::string> Calls;
	// Both handles are declared ahead of the callbacks because Remover captures them by reference;
	// they are filled in before the first Tick runs it.
	FTSTicker::FDelegateHandle Later;
	FTSTicker::FDelegateHandle Self;
	Self = Ticker.AddTicker(TEXT("Remover"), 0.0f,
							[&](float)
							{
								Calls.push_back("Remover");
								// Later is registered after Remover and has not run yet in this
								// pass, so it must not run at all.
								FTSTicker::RemoveTicker(Later);
								FTSTicker::RemoveTicker(Self);
								// Asking to continue does not undo the removal.
								return true;
							});
	Later = Ticker.AddTicker(TEXT("Later"), 0.0f, [&](float)
							 { Calls.push_back("Later"); return true; });
	FTSTicker::FDelegateHandle Survivor = Ticker.AddTicker(TEXT("Survivor"), 0.0f, [&](float)
														   { Calls.push_back("Survivor"); return true; });

	Ticker.Tick(0.1f);
	Ticker.Tick(0.1f);
	EXPECT_EQ(Calls, (std::vector<std::string>{"Remover", "Survivor", "Survivor"}));
	EXPECT_FALSE(Later.IsValid());
	EXPECT_TRUE(Survivor.IsValid());
	EXPECT_EQ(Ticker.NumTickers(), 1);
}

TEST(Ticker, TickersAddedInsideACallbackStartOnTheNextTick)
{
	FTSTicker Ticker;
	std::vector<float> ChildElapsed;
	int32 ParentCalls = 0;
	Ticker.AddTicker(TEXT("Parent"), 0.0f,
					 [&](float)
					 {
						 ++ParentCalls;
						 // The child's time starts with the tick after this one, so it receives
						 // 0.25 and not 0.35.
						 Ticker.AddTicker(TEXT("Child"), 0.0f, [&](float Elapsed)
										  { ChildElapsed.push_back(Elapsed); return false; });
						 return false;
					 });
	Ticker.Tick(0.1f);
	EXPECT_EQ(ParentCalls, 1);
	EXPECT_TRUE(ChildElapsed.empty());
	Ticker.Tick(0.25f);
	ASSERT_EQ(ChildElapsed.size(), 1u);
	EXPECT_FLOAT_EQ(ChildElapsed[0], 0.25f);
	EXPECT_EQ(Ticker.NumTickers(), 0);
}

TEST(Ticker, TickerWhoseObjectIsGoneIsDropped)
{
	struct FTarget
	{
		bool Tick(float)
		{
			++Calls;
			return true;
		}

		int32 Calls = 0;
	};
	FTSTicker Ticker;
	TSharedPtr<FTarget> Target = MakeShared<FTarget>();
	FTSTicker::FDelegateHandle Handle = Ticker.AddTicker(FTickerDelegate::CreateSP(Target.ToSharedRef(), &FTarget::Tick));
	Ticker.Tick(0.1f);
	EXPECT_EQ(Target->Calls, 1);
	// Drops the only shared reference, so the object dies here. The binding must not have kept it
	// alive, and the next Tick drops the ticker instead of calling into it.
	Target.Reset();
	Ticker.Tick(0.1f);
	EXPECT_FALSE(Handle.IsValid());
	EXPECT_EQ(Ticker.NumTickers(), 0);

	// An unbound delegate gives an invalid handle, and RemoveTicker has to accept such a handle.
	EXPECT_FALSE(Ticker.AddTicker(FTickerDelegate()).IsValid());
	FTSTicker::RemoveTicker(FTSTicker::FDelegateHandle());
}

TEST(Ticker, HandlesCompareByTicker)
{
	FTSTicker Ticker;
	FTSTicker::FDelegateHandle First = Ticker.AddTicker(TEXT("A"), 0.0f, [](float)
														{ return true; });
	FTSTicker::FDelegateHandle Second = Ticker.AddTicker(TEXT("B"), 0.0f, [](float)
														 { return true; });
	FTSTicker::FDelegateHandle Copy = First;
	EXPECT_EQ(Copy, First);
	EXPECT_NE(First, Second);
	// Resetting one handle clears that copy alone, while Ticker.Reset below ends the ticker itself
	// and so invalidates First.
	Copy.Reset();
	EXPECT_FALSE(Copy.IsValid());
	EXPECT_TRUE(First.IsValid());
	Ticker.Reset();
	EXPECT_FALSE(First.IsValid());
	EXPECT_EQ(Ticker.NumTickers(), 0);
}

TEST(Ticker, TickerObjectTicksWhileItLives)
{
	class FCountingObject : public FTSTickerObjectBase
	{
	public:
		explicit FCountingObject(FTSTicker& InTicker, int32& InCalls)
			: FTSTickerObjectBase(0.0f, InTicker), Calls(InCalls)
		{
		}

		bool Tick(float) override
		{
			++Calls;
			return true;
		}

		// Refers to the test's own counter, because the count is read after the object has been
		// destroyed.
		int32& Calls;
	};
	FTSTicker Ticker;
	int32 Calls = 0;
	{
		// Leaving this block destroys the object, which has to take itself off the ticker before
		// the third Tick.
		FCountingObject Object(Ticker, Calls);
		Ticker.Tick(0.1f);
		Ticker.Tick(0.1f);
	}
	Ticker.Tick(0.1f);
	EXPECT_EQ(Calls, 2);
	EXPECT_EQ(Ticker.NumTickers(), 0);
}

TEST(Ticker, OtherThreadsMayAddAndRemoveWhileItTicks)
{
	FTSTicker Ticker;
	std::atomic<int32> Calls{0};
	std::atomic<bool> bDone{false};
	constexpr int32 NumThreads = 4;
	constexpr int32 NumPerThread = 200;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		Threads.emplace_back(
			[&]()
			{
				for (int32 Index = 0; Index < NumPerThread; ++Index)
				{
					FTSTicker::FDelegateHandle Handle = Ticker.AddTicker(TEXT("Worker"), 0.0f, [&Calls](float)
																		 { ++Calls; return true; });
					// A Tick may run the callback between the add and this removal, so the number
					// of calls varies from run to run and is not checked.
					FTSTicker::RemoveTicker(Handle);
				}
			});
	}
	// Joining happens on a separate thread so that the main thread can keep ticking meanwhile.
	// bDone is set only after the last worker has finished.
	std::thread Joiner(
		[&]()
		{
			for (std::thread& Thread : Threads)
			{
				Thread.join();
			}
			bDone = true;
		});
	while (!bDone)
	{
		Ticker.Tick(0.01f);
	}
	Joiner.join();
	// By now each worker has removed everything it added, so one more Tick must leave the count
	// unchanged.
	const int32 CallsBeforeLastTick = Calls.load();
	Ticker.Tick(0.01f);
	EXPECT_EQ(Calls.load(), CallsBeforeLastTick);
	EXPECT_EQ(Ticker.NumTickers(), 0);
}
