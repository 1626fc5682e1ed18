/*
 * Wraps an atomic bool so that threads can share a flag without a lock.
 */
#pragma once

#include "CoreTypes.h"

#include <atomic>

class FThreadSafeBool
{
public:
	FThreadSafeBool(bool bValue = false)
		: bFlag(bValue)
	{
	}

	operator bool() const
	{
		return bFlag.load();
	}

	FThreadSafeBool& operator=(bool bNewValue)
	{
		bFlag.store(bNewValue);
		return *this;
	}

	bool operator==(bool bOther) const
	{
		return bFlag.load() == bOther;
	}

	bool operator!=(bool bOther) const
	{
		return bFlag.load() != bOther;
	}

	/** Sets the flag and returns what it was. */
	bool AtomicSet(bool bNewValue)
	{
		/* One indivisible step: when several threads set a false flag to true, exactly one gets
		   false back. */
		return bFlag.exchange(bNewValue);
	}

private:
	std::atomic<bool> bFlag;
};
