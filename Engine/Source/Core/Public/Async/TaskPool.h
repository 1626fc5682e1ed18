#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

/**
 * A few worker threads for background work. Results go back to the game thread through FGameThreadQueue.
 * Shutdown runs everything already queued, then joins the workers; work queued after that runs on the caller's
 * thread, so nothing is ever lost and no future waits forever.
 */
class FTaskPool
{
public:
	/** The shared pool: min(4, cores) workers, started on first use and shut down at exit. */
	static FTaskPool& Get();

	explicit FTaskPool(int32 InNumThreads);
	~FTaskPool();

	FTaskPool(const FTaskPool&) = delete;
	FTaskPool& operator=(const FTaskPool&) = delete;

	/** Any thread. High-priority tasks run before normal ones still waiting. */
	void Enqueue(TUniqueFunction<void()> Task, bool bHighPriority = false);

	/** Finishes the queued work and joins the workers; later calls do nothing. */
	void Shutdown();

	int32 GetNumThreads() const
	{
		return NumThreads;
	}

	/** Tasks waiting for a worker, not counting the running ones. */
	int32 NumPending() const;

	/** True on one of this pool's worker threads. */
	bool IsInWorkerThread() const;

	/**
	 * While set, every pool (and Async's dedicated threads) runs work at once on the thread that queues it,
	 * so tests are deterministic. Hand-offs to the game thread still wait for its queue to be drained.
	 */
	static void SetInlineExecutionForTesting(bool bInline);
	static bool IsInlineExecutionForTesting();

private:
	void WorkerLoop();

	const int32 NumThreads;
	mutable std::mutex Mutex;
	std::condition_variable WorkAvailable;
	std::deque<TUniqueFunction<void()>> HighPriorityTasks;
	std::deque<TUniqueFunction<void()>> NormalTasks;
	std::vector<std::thread> Workers;
	int32 NumActiveWorkers = 0;
	bool bStopping = false;
	std::mutex ShutdownMutex;

	static std::atomic<bool> bInlineExecution;
};
