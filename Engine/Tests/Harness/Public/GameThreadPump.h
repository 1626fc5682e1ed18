#pragma once

#include "CoreMinimal.h"
#include "Async/GameThreadQueue.h"
#include "Templates/Function.h"

#include <chrono>
#include <thread>

/**
 * Runs game-thread completions, as the engine tick does, until Done holds or a generous real-time limit passes.
 * For tests whose other side is a real server or process; everything else in tests runs on the simulated clock.
 */
inline bool PumpGameThreadUntil(const TFunction<bool()>& Done, double LimitSeconds = 30.0)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LimitSeconds);
	while (true)
	{
		FGameThreadQueue::Get().Drain();
		if (Done())
		{
			return true;
		}
		if (std::chrono::steady_clock::now() > Deadline)
		{
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
}
