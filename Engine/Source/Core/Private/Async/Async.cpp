/*
 * Routes work to the game-thread queue, the shared worker pool or a detached thread of its own.
 * DispatchAsync chooses by execution kind, AsyncTask by thread name, and neither waits for queued
 * work to finish.
 */
#include "Async/Async.h"

#include "Async/GameThreadQueue.h"
#include "Async/TaskPool.h"

#include <thread>

namespace UE::Tasks::Private
{
void DispatchAsync(EAsyncExecution Execution, TUniqueFunction<void()>&& Task)
{
	switch (Execution)
	{
	case EAsyncExecution::TaskGraphMainThread:
		FGameThreadQueue::Get().Enqueue(std::move(Task));
		break;
	case EAsyncExecution::Thread:
	case EAsyncExecution::ThreadIfForkSafe:
		// Inline mode covers dedicated threads too, so the task has finished before DispatchAsync
		// returns.
		if (FTaskPool::IsInlineExecutionForTesting())
		{
			Task();
		}
		else
		{
			std::thread(std::move(Task)).detach();
		}
		break;
	case EAsyncExecution::TaskGraph:
	case EAsyncExecution::ThreadPool:
	case EAsyncExecution::LargeThreadPool:
		FTaskPool::Get().Enqueue(std::move(Task));
		break;
	}
}
} // namespace UE::Tasks::Private

void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Function)
{
	if (ENamedThreads::GetThreadIndex(Thread) == ENamedThreads::GameThread)
	{
		FGameThreadQueue::Get().Enqueue(std::move(Function));
	}
	else
	{
		FTaskPool::Get().Enqueue(std::move(Function), ENamedThreads::IsHighTaskPriority(Thread));
	}
}
