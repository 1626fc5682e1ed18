/*
 * Keeps process-wide engine state: a few plain globals, the id of the game thread and a flag that
 * asks the engine to stop. Requesting an exit only logs and raises the flag; code that polls
 * IsEngineExitRequested has to act on it. Thread id and flag are atomic, so different threads may
 * use them.
 */
#include "CoreGlobals.h"

#include "Containers/UnrealString.h"
#include "Logging/LogMacros.h"

#include <atomic>
#include <thread>

uint64 GFrameCounter = 0;
bool GIsEditor = false;
bool GIsAutomationTesting = false;

namespace
{
std::atomic<std::thread::id>& GameThreadId()
{
	// A function-local static is built on first use, so a static initialiser elsewhere that asks
	// for it early still finds a valid id.
	static std::atomic<std::thread::id> Id{std::this_thread::get_id()};
	return Id;
}

// Static initialisation runs on main's thread, which is the game thread unless start-up says otherwise.
const bool bGameThreadRecorded = (GameThreadId(), true);

std::atomic<bool> bEngineExitRequested{false};
} // namespace

bool IsInGameThread()
{
	return GameThreadId().load(std::memory_order_relaxed) == std::this_thread::get_id();
}

void SetGameThreadToCurrent()
{
	GameThreadId().store(std::this_thread::get_id());
}

void RequestEngineExit(const TCHAR* ReasonString)
{
	UE_LOG(LogCore, Log, TEXT("Engine exit requested (reason: %s)"), ReasonString ? ReasonString : TEXT(""));
	bEngineExitRequested.store(true);
}

void RequestEngineExit(const FString& ReasonString)
{
	RequestEngineExit(*ReasonString);
}

bool IsEngineExitRequested()
{
	return bEngineExitRequested.load();
}

void CancelEngineExitRequest()
{
	bEngineExitRequested.store(false);
}
