#pragma once

#include "CoreMinimal.h"

enum class ESingleInstanceLockResult : uint8
{
	// This process is the primary instance.
	Acquired,
	// Another process of this user holds the lock: this start should hand its link over and end.
	HeldByAnotherInstance,
	// No lock could be made (no private runtime folder, a file error). The caller runs as the primary
	// instance: a broken lock must never keep the application from starting.
	Unavailable,
};

/**
 * One primary instance per user: an exclusive flock on "<Name>.lock" in the user's runtime folder. The kernel
 * drops the lock with the last descriptor, so an instance that crashes or is killed never blocks the next
 * start, and the descriptor is close-on-exec so a browser or dialog started by the application cannot keep it.
 * Locks are per open file: two objects in one process contend as two processes would.
 */
class FSingleInstanceLock
{
public:
	static constexpr const TCHAR* DefaultName = TEXT("Halvorin_SingleInstance");

	explicit FSingleInstanceLock(const FString& InName = DefaultName);
	~FSingleInstanceLock();

	FSingleInstanceLock(const FSingleInstanceLock&) = delete;
	FSingleInstanceLock& operator=(const FSingleInstanceLock&) = delete;

	// Never waits. Calling it again while held returns Acquired.
	ESingleInstanceLockResult TryAcquire();

	bool IsHeld() const { return FileDescriptor >= 0; }

	void Release();

	// The lock file's path, in the current runtime folder.
	FString GetLockFilePath() const;

private:
	FString Name;
	int FileDescriptor = -1;
};
