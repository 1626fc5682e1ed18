/*
 * Ties a critical section or read/write lock to a C++ scope: constructors acquire and destructors
 * release, so an early return also unlocks. FScopeUnlock inverts this inside a scope where the
 * calling thread already holds the section. The guards keep only a pointer or reference, so the
 * lock must outlive them.
 */
#pragma once

#include "CoreTypes.h"
#include "HAL/CriticalSection.h"

class FScopeLock
{
public:
	explicit FScopeLock(FCriticalSection* InSynchObject)
		: SynchObject(InSynchObject)
	{
		check(SynchObject != nullptr);
		SynchObject->Lock();
	}

	~FScopeLock()
	{
		Unlock();
	}

	/** Releases early; the destructor then does nothing. */
	void Unlock()
	{
		if (SynchObject)
		{
			SynchObject->Unlock();
			/* Clearing the pointer keeps the destructor, or a second Unlock call, from releasing
			   the section twice. */
			SynchObject = nullptr;
		}
	}

	FScopeLock(const FScopeLock&) = delete;
	FScopeLock& operator=(const FScopeLock&) = delete;

private:
	FCriticalSection* SynchObject;
};

/** Unlocks a held critical section for the scope, for calling out without the lock. */
class FScopeUnlock
{
public:
	explicit FScopeUnlock(FCriticalSection* InSynchObject)
		: SynchObject(InSynchObject)
	{
		if (SynchObject)
		{
			SynchObject->Unlock();
		}
	}

	~FScopeUnlock()
	{
		if (SynchObject)
		{
			/* Other threads may have run meanwhile, so guarded state read before this scope must
			   be read again. */
			SynchObject->Lock();
		}
	}

	FScopeUnlock(const FScopeUnlock&) = delete;
	FScopeUnlock& operator=(const FScopeUnlock&) = delete;

private:
	FCriticalSection* SynchObject;
};

class FReadScopeLock
{
public:
	explicit FReadScopeLock(FRWLock& InLock)
		: Lock(InLock)
	{
		Lock.ReadLock();
	}

	~FReadScopeLock()
	{
		Lock.ReadUnlock();
	}

	FReadScopeLock(const FReadScopeLock&) = delete;
	FReadScopeLock& operator=(const FReadScopeLock&) = delete;

private:
	FRWLock& Lock;
};

class FWriteScopeLock
{
public:
	explicit FWriteScopeLock(FRWLock& InLock)
		: Lock(InLock)
	{
		Lock.WriteLock();
	}

	~FWriteScopeLock()
	{
		Lock.WriteUnlock();
	}

	FWriteScopeLock(const FWriteScopeLock&) = delete;
	FWriteScopeLock& operator=(const FWriteScopeLock&) = delete;

private:
	FRWLock& Lock;
};
