/*
 * Wraps an atomic integer in named operations and fixes it to 32 and 64 bits in two derived
 * classes, which inherit the constructors.
 */
#pragma once

#include "CoreTypes.h"

#include <atomic>

/**
 * An atomic counter with the engine's return conventions: Increment and Decrement give the new value;
 * Add, Subtract, Set and Reset give the old one.
 */
template <typename IntegerType>
class TThreadSafeCounterBase
{
public:
	TThreadSafeCounterBase() = default;

	TThreadSafeCounterBase(IntegerType Value)
		: Counter(Value)
	{
	}

	/* std::atomic cannot be copied, so the new counter starts from a snapshot of the other's value
	   and is independent afterwards. */
	TThreadSafeCounterBase(const TThreadSafeCounterBase& Other)
		: Counter(Other.GetValue())
	{
	}

	TThreadSafeCounterBase& operator=(const TThreadSafeCounterBase& Other) = delete;

	IntegerType Increment()
	{
		/* fetch_add returns the value before the addition, hence the + 1: from 4, two simultaneous
		   calls return 5 and 6, never the same number. */
		return Counter.fetch_add(1) + 1;
	}

	IntegerType Decrement()
	{
		return Counter.fetch_sub(1) - 1;
	}

	IntegerType Add(IntegerType Amount)
	{
		return Counter.fetch_add(Amount);
	}

	IntegerType Subtract(IntegerType Amount)
	{
		return Counter.fetch_sub(Amount);
	}

	IntegerType Set(IntegerType Value)
	{
		return Counter.exchange(Value);
	}

	IntegerType Reset()
	{
		return Counter.exchange(0);
	}

	IntegerType GetValue() const
	{
		return Counter.load();
	}

private:
	std::atomic<IntegerType> Counter{0};
};

class FThreadSafeCounter : public TThreadSafeCounterBase<int32>
{
public:
	using TThreadSafeCounterBase<int32>::TThreadSafeCounterBase;
};

class FThreadSafeCounter64 : public TThreadSafeCounterBase<int64>
{
public:
	using TThreadSafeCounterBase<int64>::TThreadSafeCounterBase;
};
