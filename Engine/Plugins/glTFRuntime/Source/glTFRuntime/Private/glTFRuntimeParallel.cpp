/*
 * Threads claim job indices from one shared atomic counter, and a second counter of finished jobs
 * tells the caller when it may return.
 */
#include "glTFRuntimeParallel.h"

#include "Async/TaskPool.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace glTFRuntimeParallel
{
void RunOnWorkersAndHere(int32 Count, TFunction<void(int32)> Job)
{
	if (Count <= 0)
	{
		return;
	}
	struct FShared
	{
		TFunction<void(int32)> Job;
		int32 Count = 0;
		std::atomic<int32> Next{0};
		std::atomic<int32> Done{0};
		std::mutex Mutex;
		std::condition_variable Finished;
	};
	// Helpers that start after the last job only look at the shared counters, which they keep alive themselves.
	std::shared_ptr<FShared> Shared = std::make_shared<FShared>();
	Shared->Job = MoveTemp(Job);
	Shared->Count = Count;
	auto Work = [Shared]()
	{
		// With Count 3 the claims give 0, 1 and 2; a later claim gets 3 or more and ends its loop.
		for (int32 Index = Shared->Next++; Index < Shared->Count; Index = Shared->Next++)
		{
			Shared->Job(Index);
			if (++Shared->Done == Shared->Count)
			{
				// Without the lock, the notify could fall between the caller's check of Done and
				// its sleep, and be lost.
				std::lock_guard<std::mutex> Lock(Shared->Mutex);
				Shared->Finished.notify_all();
			}
		}
	};
	FTaskPool& Pool = FTaskPool::Get();
	if (!Pool.IsInWorkerThread())
	{
		// The caller is a runner too: Count 5 with 8 pool threads queues 4 helpers, Count 1 none.
		const int32 Helpers = FMath::Min(Pool.GetNumThreads(), Count - 1);
		for (int32 Helper = 0; Helper < Helpers; ++Helper)
		{
			Pool.Enqueue(Work);
		}
	}
	Work();
	std::unique_lock<std::mutex> Lock(Shared->Mutex);
	Shared->Finished.wait(Lock, [&Shared]()
						  { return Shared->Done.load() == Shared->Count; });
}
} // namespace glTFRuntimeParallel
