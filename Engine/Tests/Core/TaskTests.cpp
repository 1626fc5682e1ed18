/*
 * Exercises game-thread queueing, worker pools, futures and promises, and the thread primitives
 * beneath them, using real threads rather than mocks. The pool tests block workers on a gate,
 * queue more work behind them, then open the gate and check what ran and in which order. Work sent
 * to the game thread sits in a queue until the test drains it, so the fixture makes the test
 * thread the game thread first. The game-thread identity, shared queue, inline-execution switch
 * and exit request are process-wide, so tests that change them put them back.
 */
#include "CoreMinimal.h"
#include "Async/Async.h"
#include "Async/Future.h"
#include "Async/GameThreadQueue.h"
#include "Async/TaskPool.h"
#include "CoreGlobals.h"
#include "HAL/CriticalSection.h"
#include "HAL/ThreadSafeBool.h"
#include "HAL/ThreadSafeCounter.h"
#include "Misc/ScopeLock.h"
#include "Misc/Timespan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Generous: only a broken pool ever reaches it.
constexpr auto WorkerTimeout = std::chrono::seconds(20);

// Holds worker threads until the test opens it, so work is still queued when the test acts.
class FGate
{
public:
	void Open()
	{
		{
			// The flag changes under the mutex so that a waiter cannot test it, find it false and
			// then miss the notification before it sleeps.
			std::lock_guard<std::mutex> Lock(Mutex);
			bOpen = true;
		}
		Changed.notify_all();
	}

	// Returns false if the gate is still shut at the timeout. An opened gate stays open, so later
	// callers pass straight through.
	bool WaitOpen()
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		return Changed.wait_for(Lock, WorkerTimeout, [this]
								{ return bOpen; });
	}

private:
	std::mutex Mutex;
	std::condition_variable Changed;
	bool bOpen = false;
};

// Each test starts and ends with an empty game-thread queue, on the game thread, with real workers.
class FTaskTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Draining runs tasks only on the registered game thread, so this thread must claim that
		// role before any test drains.
		SetGameThreadToCurrent();
		FGameThreadQueue::Get().Clear();
		FTaskPool::SetInlineExecutionForTesting(false);
	}

	void TearDown() override
	{
		FTaskPool::SetInlineExecutionForTesting(false);
		FGameThreadQueue::Get().Clear();
	}

	// Drains until Condition holds, for results that workers hand back to the game thread.
	template <typename ConditionType>
	bool DrainUntil(ConditionType Condition)
	{
		const auto Deadline = std::chrono::steady_clock::now() + WorkerTimeout;
		while (!Condition())
		{
			if (std::chrono::steady_clock::now() > Deadline)
			{
				return false;
			}
			FGameThreadQueue::Get().Drain();
			std::this_thread::yield();
		}
		return true;
	}
};
} // namespace

TEST_F(FTaskTest, GameThreadTasksRunOnlyWhenTheQueueIsDrained)
{
	std::vector<int32> Order;
	AsyncTask(ENamedThreads::GameThread, [&Order]
			  { Order.push_back(1); });
	AsyncTask(ENamedThreads::GameThread_Local, [&Order]
			  { Order.push_back(2); });
	// The returned future is discarded, yet the task still counts as the third queued item and
	// runs in its turn.
	Async(EAsyncExecution::TaskGraphMainThread, [&Order]
		  { Order.push_back(3); });
	EXPECT_TRUE(Order.empty());
	EXPECT_EQ(FGameThreadQueue::Get().Num(), 3);
	EXPECT_EQ(FGameThreadQueue::Get().Drain(), 3);
	EXPECT_EQ(Order, (std::vector<int32>{1, 2, 3}));
	EXPECT_EQ(FGameThreadQueue::Get().Drain(), 0);
}

TEST_F(FTaskTest, DrainLeavesTasksQueuedDuringItForTheNextDrain)
{
	FGameThreadQueue Queue;
	int32 Runs = 0;
	std::function<void()> Requeue;
	// The first drain runs this once and the plain increment once, giving Runs = 2 with one new
	// task waiting. The second drain runs that task, giving 3, and again leaves one behind for
	// Clear to drop.
	Requeue = [&]()
	{
		// Bounded, so a drain that kept running new work fails the counts below instead of hanging.
		if (++Runs < 1000)
		{
			Queue.Enqueue([&]
						  { Requeue(); });
		}
	};
	Queue.Enqueue([&]
				  { Requeue(); });
	Queue.Enqueue([&]
				  { ++Runs; });
	EXPECT_EQ(Queue.Drain(), 2);
	EXPECT_EQ(Runs, 2);
	EXPECT_EQ(Queue.Num(), 1);
	EXPECT_EQ(Queue.Drain(), 1);
	EXPECT_EQ(Runs, 3);
	Queue.Clear();
	EXPECT_EQ(Queue.Drain(), 0);
}

TEST_F(FTaskTest, ClearDuringADrainDropsTheRestOfIt)
{
	FGameThreadQueue Queue;
	int32 Runs = 0;
	// The task empties the queue it is being run from. The drain counts this task alone, and
	// neither the increment nor the empty function behind it is run.
	Queue.Enqueue([&]
				  { ++Runs; Queue.Clear(); });
	Queue.Enqueue([&]
				  { ++Runs; });
	Queue.Enqueue(nullptr);
	EXPECT_EQ(Queue.Drain(), 1);
	EXPECT_EQ(Runs, 1);
	EXPECT_EQ(Queue.Num(), 0);
}

TEST_F(FTaskTest, DrainOutsideTheGameThreadRunsNothing)
{
	FGameThreadQueue Queue;
	Queue.Enqueue([] {});
	// Starts at -1 so that the expected 0 can only have come from Drain, not from a thread that
	// never assigned it.
	int32 Ran = -1;
	std::thread([&]
				{ Ran = Queue.Drain(); })
		.join();
	EXPECT_EQ(Ran, 0);
	EXPECT_EQ(Queue.Num(), 1);
}

TEST_F(FTaskTest, WorkersHandResultsBackThroughTheGameThreadQueue)
{
	constexpr int32 NumTasks = 64;
	std::vector<int32> Results;
	std::atomic<int32> OnGameThread{0};
	for (int32 Index = 0; Index < NumTasks; ++Index)
	{
		// Index is copied because the loop changes it while workers run. Results needs no lock:
		// workers only compute the square, and the push happens in the nested game-thread task.
		AsyncTask(ENamedThreads::AnyBackgroundThreadNormalTask,
				  [Index, &Results, &OnGameThread]()
				  {
					  const int32 Square = Index * Index;
					  AsyncTask(ENamedThreads::GameThread,
								[Square, &Results, &OnGameThread]()
								{
									OnGameThread += IsInGameThread() ? 1 : 0;
									Results.push_back(Square);
								});
				  });
	}
	ASSERT_TRUE(DrainUntil([&]
						   { return static_cast<int32>(Results.size()) == NumTasks; }));
	EXPECT_EQ(OnGameThread.load(), NumTasks);
}

TEST_F(FTaskTest, AsyncReturnsThroughTheFuture)
{
	struct FCase
	{
		const char* Name;
		EAsyncExecution Execution;
	};
	const FCase Cases[] = {
		{"ThreadPool", EAsyncExecution::ThreadPool},
		{"TaskGraph", EAsyncExecution::TaskGraph},
		{"LargeThreadPool", EAsyncExecution::LargeThreadPool},
		{"Thread", EAsyncExecution::Thread},
	};
	for (const FCase& Case : Cases)
	{
		std::atomic<bool> bCompleted{false};
		TFuture<std::string> Future = Async(
			Case.Execution, []
			{ return std::string("result"); },
			[&bCompleted]
			{ bCompleted = true; });
		ASSERT_TRUE(Future.IsValid());
		// A bounded wait comes before Get, so a result that never arrives fails the test instead
		// of blocking it for good.
		ASSERT_TRUE(Future.WaitFor(FTimespan::FromSeconds(20.0))) << Case.Name;
		EXPECT_EQ(Future.Get(), "result") << Case.Name;
		// The callback follows the result on the worker: wait for it rather than race it.
		const auto Deadline = std::chrono::steady_clock::now() + WorkerTimeout;
		// This wait also keeps bCompleted alive until the callback has written to it, since the
		// callback holds a reference to a variable local to this loop pass.
		while (!bCompleted && std::chrono::steady_clock::now() < Deadline)
		{
			std::this_thread::yield();
		}
		EXPECT_TRUE(bCompleted) << Case.Name;
	}
}

TEST_F(FTaskTest, AsyncOnTheGameThreadIsReadyOnlyAfterADrain)
{
	TFuture<int32> Future = Async(EAsyncExecution::TaskGraphMainThread, []
								  { return 7; });
	EXPECT_FALSE(Future.IsReady());
	FGameThreadQueue::Get().Drain();
	EXPECT_TRUE(Future.IsReady());
	// Consume takes the value out and leaves the future invalid, which the next check confirms.
	EXPECT_EQ(Future.Consume(), 7);
	EXPECT_FALSE(Future.IsValid());
}

TEST_F(FTaskTest, InlineExecutionRunsBackgroundWorkAtOnceButKeepsTheGameThreadHandOff)
{
	FTaskPool::SetInlineExecutionForTesting(true);
	const std::thread::id Caller = std::this_thread::get_id();
	// A plain variable is enough here because inline execution runs the outer task on this same
	// thread before AsyncTask returns.
	std::thread::id RanOn;
	bool bHandedBack = false;
	AsyncTask(ENamedThreads::AnyHiPriThreadHiPriTask,
			  [&]()
			  {
				  RanOn = std::this_thread::get_id();
				  AsyncTask(ENamedThreads::GameThread, [&]
							{ bHandedBack = true; });
			  });
	EXPECT_EQ(RanOn, Caller);
	EXPECT_FALSE(bHandedBack);
	FGameThreadQueue::Get().Drain();
	EXPECT_TRUE(bHandedBack);

	TFuture<int32> Future = Async(EAsyncExecution::Thread, []
								  { return 5; });
	EXPECT_TRUE(Future.IsReady());
	EXPECT_EQ(Future.Get(), 5);
}

TEST_F(FTaskTest, PoolShutdownFinishesQueuedWork)
{
	FTaskPool Pool(2);
	EXPECT_EQ(Pool.GetNumThreads(), 2);
	FGate Gate;
	std::atomic<int32> Done{0};
	// One gated task per worker keeps both threads busy, so the 100 short tasks that follow stay
	// queued and the pending count is above zero.
	for (int32 Index = 0; Index < 2; ++Index)
	{
		Pool.Enqueue([&]
					 { Gate.WaitOpen(); ++Done; });
	}
	for (int32 Index = 0; Index < 100; ++Index)
	{
		Pool.Enqueue([&]
					 { ++Done; });
	}
	EXPECT_GT(Pool.NumPending(), 0);
	// The gate opens from another thread so that Shutdown can start while work is still held up.
	// Shutdown must then wait for 2 gated and 100 short tasks, 102 in all, before the locals they
	// reference go away.
	std::thread Opener([&]
					   { Gate.Open(); });
	Pool.Shutdown();
	Opener.join();
	EXPECT_EQ(Done.load(), 102);
	EXPECT_EQ(Pool.NumPending(), 0);

	// Work queued after shutdown runs on the caller instead of being lost.
	bool bRan = false;
	Pool.Enqueue([&]
				 { bRan = true; });
	EXPECT_TRUE(bRan);
	// A second Shutdown on a stopped pool has to be accepted.
	Pool.Shutdown();
}

TEST_F(FTaskTest, HighPriorityWorkRunsBeforeWaitingNormalWork)
{
	FTaskPool Pool(1);
	FGate Gate;
	std::vector<std::string> Order;
	std::mutex OrderMutex;
	// Name is captured by value because it is a parameter that ends when Record returns. The other
	// captures refer to the test's own locals, which last until after Shutdown.
	auto Record = [&](const char* Name)
	{
		return [&, Name]()
		{
			std::lock_guard<std::mutex> Lock(OrderMutex);
			Order.push_back(Name);
		};
	};
	std::atomic<bool> bBlocked{false};
	// With a single worker, this task holds back both later ones. Should the worker be slow to
	// start and take the high-priority task first, the recorded order is still High, then Normal.
	Pool.Enqueue([&]
				 { bBlocked = true; Gate.WaitOpen(); });
	Pool.Enqueue(Record("Normal"));
	Pool.Enqueue(Record("High"), true);
	Gate.Open();
	Pool.Shutdown();
	EXPECT_TRUE(bBlocked);
	EXPECT_EQ(Order, (std::vector<std::string>{"High", "Normal"}));
}

TEST_F(FTaskTest, TasksKnowTheyRunOnAWorker)
{
	FTaskPool Pool(1);
	std::atomic<bool> bOnWorker{false};
	Pool.Enqueue([&]
				 { bOnWorker = Pool.IsInWorkerThread(); });
	Pool.Shutdown();
	EXPECT_TRUE(bOnWorker);
	EXPECT_FALSE(Pool.IsInWorkerThread());
}

TEST(Future, PromiseSetOnAnotherThreadWakesTheWaiter)
{
	TPromise<int32> Promise;
	TFuture<int32> Future = Promise.GetFuture();
	EXPECT_FALSE(Future.IsReady());
	// A zero timespan makes this a poll: it reports that no value is there without blocking.
	EXPECT_FALSE(Future.WaitFor(FTimespan(0)));
	std::thread Setter([&Promise]
					   { Promise.SetValue(11); });
	EXPECT_EQ(Future.Get(), 11);
	// The setter uses Promise by reference, so it must be joined before the promise leaves scope.
	Setter.join();
	EXPECT_TRUE(Promise.IsSet());
}

TEST(Future, VoidFuturesCompleteToo)
{
	TPromise<void> Promise;
	TFuture<void> Future = Promise.GetFuture();
	EXPECT_FALSE(Future.IsReady());
	Promise.SetValue();
	EXPECT_TRUE(Future.IsReady());
	Future.Get();
	Future.Consume();
	EXPECT_FALSE(Future.IsValid());
}

TEST(Future, ThenAndNextChainOnTheSettingThread)
{
	TPromise<int32> Promise;
	std::vector<std::string> Steps;
	// Then passes the finished future to its callback, while Next passes the bare value. Setting
	// 21 therefore yields 42 from the first step and the string "42" from the second, all within
	// SetValue on this thread, so Steps needs no lock.
	TFuture<std::string> Chained = Promise.GetFuture()
									   .Then([&Steps](TFuture<int32> Previous)
											 { Steps.push_back("then"); return Previous.Get() * 2; })
									   .Next([&Steps](int32 Doubled)
											 { Steps.push_back("next"); return std::to_string(Doubled); });
	EXPECT_TRUE(Steps.empty());
	Promise.SetValue(21);
	EXPECT_EQ(Steps, (std::vector<std::string>{"then", "next"}));
	EXPECT_EQ(Chained.Get(), "42");

	// A continuation added to a finished future runs at once.
	TFuture<void> Done = MakeFulfilledPromise<int32>(1).GetFuture().Next([&Steps](int32)
																		 { Steps.push_back("late"); });
	EXPECT_TRUE(Done.IsReady());
	EXPECT_EQ(Steps.back(), "late");
}

TEST(Future, SharedFuturesAllSeeTheValue)
{
	TPromise<std::string> Promise;
	TSharedFuture<std::string> First = Promise.GetFuture().Share();
	TSharedFuture<std::string> Second = First;
	Promise.SetValue(std::string("shared"));
	EXPECT_EQ(First.Get(), "shared");
	EXPECT_EQ(Second.Get(), "shared");
}

TEST(Future, AbandonedPromiseCompletesWithADefaultValue)
{
	// The futures are declared outside the block so that they outlive their promises, which are
	// destroyed without ever being set.
	TFuture<int32> Future;
	TFuture<void> VoidFuture;
	{
		TPromise<int32> Promise;
		TPromise<void> VoidPromise;
		Future = Promise.GetFuture();
		VoidFuture = VoidPromise.GetFuture();
	}
	EXPECT_TRUE(Future.IsReady());
	EXPECT_EQ(Future.Get(), 0);
	EXPECT_TRUE(VoidFuture.IsReady());
}

TEST(Future, MisuseIsReportedAndHarmless)
{
	TPromise<int32> Promise;
	TFuture<int32> Future = Promise.GetFuture();
	// A promise hands out one valid future; asking again gives an invalid one. Likewise the first
	// value set stands, so the later 2 is ignored.
	EXPECT_FALSE(Promise.GetFuture().IsValid());
	Promise.SetValue(1);
	Promise.SetValue(2);
	EXPECT_EQ(Future.Get(), 1);
}

TEST(CoreGlobals, GameThreadIsTheOneThatWasSet)
{
	SetGameThreadToCurrent();
	EXPECT_TRUE(IsInGameThread());
	// Starts true so that the check below proves the thread really wrote its answer.
	bool bWorkerIsGameThread = true;
	std::thread([&]
				{ bWorkerIsGameThread = IsInGameThread(); })
		.join();
	EXPECT_FALSE(bWorkerIsGameThread);

	// Registering another thread displaces this one, and the role does not come back when that
	// thread ends. It has to be claimed again explicitly.
	std::thread([]
				{ SetGameThreadToCurrent(); })
		.join();
	EXPECT_FALSE(IsInGameThread());
	SetGameThreadToCurrent();
	EXPECT_TRUE(IsInGameThread());
}

TEST(CoreGlobals, EngineExitRequestIsSeenEverywhere)
{
	// The exit request is global, so it is cleared first in case an earlier test left it set, and
	// again at the end for later ones.
	CancelEngineExitRequest();
	EXPECT_FALSE(IsEngineExitRequested());
	std::thread([]
				{ RequestEngineExit(TEXT("test")); })
		.join();
	EXPECT_TRUE(IsEngineExitRequested());
	CancelEngineExitRequest();
	EXPECT_FALSE(IsEngineExitRequested());
	EXPECT_FALSE(GIsEditor);
}

TEST(ThreadSafeCounter, ReturnsAsTheEngineDoes)
{
	// Increment and Decrement return the new value, while Add, Subtract, Set and Reset return the
	// old one. From 5, Add(10) returns 5 and leaves 15, Subtract(3) returns 15 and leaves 12, and
	// Set(100) returns 12.
	FThreadSafeCounter Counter(5);
	EXPECT_EQ(Counter.Increment(), 6);
	EXPECT_EQ(Counter.Decrement(), 5);
	EXPECT_EQ(Counter.Add(10), 5);
	EXPECT_EQ(Counter.Subtract(3), 15);
	EXPECT_EQ(Counter.Set(100), 12);
	EXPECT_EQ(Counter.Reset(), 100);
	EXPECT_EQ(Counter.GetValue(), 0);

	FThreadSafeCounter64 Big;
	// The cast comes before the shift because 1 << 40 does not fit a 32-bit int. The sum also
	// shows that the counter keeps more than 32 bits.
	EXPECT_EQ(Big.Add(int64(1) << 40), 0);
	EXPECT_EQ(Big.GetValue(), int64(1) << 40);

	FThreadSafeBool Flag;
	EXPECT_FALSE(Flag);
	EXPECT_FALSE(Flag.AtomicSet(true));
	EXPECT_TRUE(Flag.AtomicSet(false));
	Flag = true;
	EXPECT_TRUE(Flag == true);
}

TEST(ThreadSafeCounter, CountsEveryIncrementFromManyThreads)
{
	FThreadSafeCounter Counter;
	FCriticalSection Section;
	// An ordinary integer, so its total of 8 x 2000 = 16000 is exact only if Section really
	// excludes the other threads. Counter is incremented outside the lock and relies on its own
	// atomicity.
	int64 Plain = 0;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < 8; ++ThreadIndex)
	{
		Threads.emplace_back(
			[&]()
			{
				for (int32 Index = 0; Index < 2000; ++Index)
				{
					Counter.Increment();
					FScopeLock Lock(&Section);
					// Re-entrant: the holder may lock again.
					FScopeLock Again(&Section);
					++Plain;
				}
			});
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Counter.GetValue(), 16000);
	EXPECT_EQ(Plain, 16000);
}

TEST(ThreadSafeCounter, ReadWriteLockLetsReadersShare)
{
	FRWLock Lock;
	{
		FReadScopeLock First(Lock);
		EXPECT_TRUE(Lock.TryReadLock());
		// The extra read lock has no scope object, so it is released by hand. First still holds
		// its own, which is why the write attempt that follows fails.
		Lock.ReadUnlock();
		EXPECT_FALSE(Lock.TryWriteLock());
	}
	{
		FWriteScopeLock Writer(Lock);
		EXPECT_FALSE(Lock.TryReadLock());
	}
	EXPECT_TRUE(Lock.TryWriteLock());
	Lock.WriteUnlock();

	FCriticalSection Section;
	{
		FScopeLock Scope(&Section);
		Scope.Unlock();
		std::atomic<bool> bTaken{false};
		// The attempt is made from another thread because the lock is re-entrant: on this thread
		// TryLock would succeed even if Scope still held it. The thread that takes the lock also
		// releases it.
		std::thread([&]
					{ bTaken = Section.TryLock(); if (bTaken) { Section.Unlock(); } })
			.join();
		EXPECT_TRUE(bTaken);
	}
}
