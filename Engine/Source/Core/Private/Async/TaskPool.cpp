/*
 * Runs queued tasks on a fixed set of workers that share a high-priority and a normal queue under
 * one mutex. Enqueue adds a task and wakes one worker; WorkerLoop leaves only when the pool is
 * stopping and both queues are empty, so work queued before shutdown still runs.
 */
#include "Async/TaskPool.h"

#include <algorithm>

std::atomic<bool> FTaskPool::bInlineExecution{false};

namespace
{
thread_local const FTaskPool* GCurrentWorkerPool = nullptr;
}

FTaskPool& FTaskPool::Get()
{
	// hardware_concurrency may return 0 when the count is unknown; the clamp then gives one
	// worker, and 16 cores give four.
	static FTaskPool Pool(static_cast<int32>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
	return Pool;
}

FTaskPool::FTaskPool(int32 InNumThreads)
	: NumThreads(std::max(1, InNumThreads))
{
	// New workers block on this mutex in WorkerLoop until the constructor has finished filling
	// Workers.
	std::lock_guard<std::mutex> Lock(Mutex);
	NumActiveWorkers = NumThreads;
	Workers.reserve(static_cast<size_t>(NumThreads));
	for (int32 Index = 0; Index < NumThreads; ++Index)
	{
		Workers.emplace_back([this]
							 { WorkerLoop(); });
	}
}

FTaskPool::~FTaskPool()
{
	Shutdown();
}

void FTaskPool::Enqueue(TUniqueFunction<void()> Task, bool bHighPriority)
{
	if (!Task)
	{
		return;
	}
	if (bInlineExecution.load())
	{
		Task();
		return;
	}
	{
		std::unique_lock<std::mutex> Lock(Mutex);
		if (NumActiveWorkers == 0)
		{
			// Every worker has left: run here rather than lose the work.
			Lock.unlock();
			// The lock is released first because the task may call Enqueue itself and the mutex is
			// not recursive.
			Task();
			return;
		}
		(bHighPriority ? HighPriorityTasks : NormalTasks).push_back(std::move(Task));
	}
	WorkAvailable.notify_one();
}

void FTaskPool::Shutdown()
{
	// Keeps two callers from joining the same threads; a later call finds Workers empty.
	std::lock_guard<std::mutex> ShutdownLock(ShutdownMutex);
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		bStopping = true;
	}
	WorkAvailable.notify_all();
	for (std::thread& Worker : Workers)
	{
		if (Worker.get_id() == std::this_thread::get_id())
		{
			// Shut down from one of its own tasks: this worker leaves by itself once the queue is empty.
			Worker.detach();
		}
		else if (Worker.joinable())
		{
			Worker.join();
		}
	}
	Workers.clear();
}

int32 FTaskPool::NumPending() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return static_cast<int32>(HighPriorityTasks.size() + NormalTasks.size());
}

bool FTaskPool::IsInWorkerThread() const
{
	return GCurrentWorkerPool == this;
}

void FTaskPool::SetInlineExecutionForTesting(bool bInline)
{
	bInlineExecution.store(bInline);
}

bool FTaskPool::IsInlineExecutionForTesting()
{
	return bInlineExecution.load();
}

void FTaskPool::WorkerLoop()
{
	GCurrentWorkerPool = this;
	for (;;)
	{
		TUniqueFunction<void()> Task;
		{
			std::unique_lock<std::mutex> Lock(Mutex);
			WorkAvailable.wait(Lock, [this]
							   { return bStopping || !HighPriorityTasks.empty() || !NormalTasks.empty(); });
			std::deque<TUniqueFunction<void()>>& Source = !HighPriorityTasks.empty() ? HighPriorityTasks : NormalTasks;
			if (Source.empty())
			{
				// Stopping, and nothing is left: this worker is done.
				--NumActiveWorkers;
				return;
			}
			Task = std::move(Source.front());
			Source.pop_front();
		}
		// Runs without the lock, so other workers can take tasks meanwhile and this one may queue
		// more.
		Task();
	}
}
