#pragma once

#include "CoreTypes.h"
#include "Templates/Function.h"

#include <deque>
#include <mutex>

/**
 * Work handed to the game thread from any thread. The engine loop drains it once per frame; tasks queued while
 * a drain runs wait for the next one, so a task that queues itself again cannot keep a drain going forever.
 */
class FGameThreadQueue
{
public:
	/** The queue that AsyncTask(ENamedThreads::GameThread, ...) and Async(TaskGraphMainThread, ...) feed. */
	static FGameThreadQueue& Get();

	FGameThreadQueue() = default;
	~FGameThreadQueue();

	FGameThreadQueue(const FGameThreadQueue&) = delete;
	FGameThreadQueue& operator=(const FGameThreadQueue&) = delete;

	/** Any thread. Empty functions are ignored. */
	void Enqueue(TUniqueFunction<void()> Task);

	/** Game thread only: runs, in order, the tasks queued before this call began; returns how many ran. */
	int32 Drain();

	int32 Num() const;

	/** Drops every pending task without running it. */
	void Clear();

private:
	struct FQueuedTask
	{
		uint64 Sequence = 0;
		TUniqueFunction<void()> Function;
	};

	mutable std::mutex Mutex;
	std::deque<FQueuedTask> Tasks;
	uint64 NextSequence = 0;
};
