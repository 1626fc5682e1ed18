#pragma once

#include "CoreTypes.h"
#include "Async/Future.h"
#include "Async/TaskGraphInterfaces.h"
#include "Templates/Function.h"

#include <type_traits>
#include <utility>

enum class EAsyncExecution
{
	/** The worker pool, for short work. */
	TaskGraph,
	/** The game-thread queue: runs at the next drain. */
	TaskGraphMainThread,
	/** A thread of its own, for long work that would hold a pool worker. */
	Thread,
	ThreadIfForkSafe,
	ThreadPool,
	LargeThreadPool,
};

namespace UE::Tasks::Private
{
void DispatchAsync(EAsyncExecution Execution, TUniqueFunction<void()>&& Task);
}

/** Runs Function on the game thread's queue (GameThread) or on the worker pool (any other value). */
void AsyncTask(ENamedThreads::Type Thread, TUniqueFunction<void()> Function);

/**
 * Runs Callable where Execution says and returns the future of its result. CompletionCallback runs right after
 * the result is set, on the same thread.
 */
template <typename CallableType>
auto Async(EAsyncExecution Execution, CallableType&& Callable, TUniqueFunction<void()> CompletionCallback = nullptr)
	-> TFuture<decltype(std::forward<CallableType>(Callable)())>
{
	using FResult = decltype(std::forward<CallableType>(Callable)());
	TPromise<FResult> Promise(std::move(CompletionCallback));
	TFuture<FResult> Future = Promise.GetFuture();
	UE::Tasks::Private::DispatchAsync(Execution,
									  [Function = std::decay_t<CallableType>(std::forward<CallableType>(Callable)), Promise = std::move(Promise)]() mutable
									  {
										  UE::Tasks::Private::SetPromiseFrom(Promise, Function);
									  });
	return Future;
}

/** Async(EAsyncExecution::Thread, ...). */
template <typename CallableType>
auto AsyncThread(CallableType&& Callable, TUniqueFunction<void()> CompletionCallback = nullptr)
{
	return Async(EAsyncExecution::Thread, std::forward<CallableType>(Callable), std::move(CompletionCallback));
}
