#include "Async/GameThreadQueue.h"

#include "CoreGlobals.h"

FGameThreadQueue& FGameThreadQueue::Get()
{
	// Leaked: worker tasks may still hand work over while static destructors run at exit.
	static FGameThreadQueue* Queue = new FGameThreadQueue();
	return *Queue;
}

FGameThreadQueue::~FGameThreadQueue()
{
	Clear();
}

void FGameThreadQueue::Enqueue(TUniqueFunction<void()> Task)
{
	if (!Task)
	{
		return;
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	Tasks.push_back(FQueuedTask{NextSequence++, std::move(Task)});
}

int32 FGameThreadQueue::Drain()
{
	if (!ensure(IsInGameThread()))
	{
		return 0;
	}
	uint64 Limit = 0;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Limit = NextSequence;
	}
	int32 NumRun = 0;
	for (;;)
	{
		TUniqueFunction<void()> Task;
		{
			std::lock_guard<std::mutex> Lock(Mutex);
			if (Tasks.empty() || Tasks.front().Sequence >= Limit)
			{
				break;
			}
			Task = std::move(Tasks.front().Function);
			Tasks.pop_front();
		}
		// One at a time, without the lock: a task may queue more work or clear the queue.
		Task();
		++NumRun;
	}
	return NumRun;
}

int32 FGameThreadQueue::Num() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return static_cast<int32>(Tasks.size());
}

void FGameThreadQueue::Clear()
{
	std::deque<FQueuedTask> Dropped;
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Dropped.swap(Tasks);
	}
}
