/*
 * Keeps the items in a std::deque and takes one mutex in every method that touches them. Enqueuing
 * adds at the back; reading and removing work at the front. Each call is atomic by itself, but a
 * sequence such as IsEmpty followed by Dequeue is not, so callers should act on the returned bool.
 * No call waits for an item to arrive.
 */
#pragma once

#include "CoreTypes.h"
#include "Templates/UnrealTemplate.h"

#include <deque>
#include <mutex>

enum class EQueueMode
{
	Mpsc,
	Spsc,
	SingleThreaded
};

// A FIFO queue that any number of threads may use at once, whatever the mode says.
template<typename T, EQueueMode Mode = EQueueMode::Spsc>
class TQueue
{
public:
	using FElementType = T;

	TQueue() = default;
	TQueue(const TQueue&) = delete;
	TQueue& operator=(const TQueue&) = delete;

	bool Enqueue(const T& Item)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Items.push_back(Item);
		return true;
	}

	bool Enqueue(T&& Item)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Items.push_back(MoveTemp(Item));
		return true;
	}

	bool Dequeue(T& OutItem)
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (Items.empty())
		{
			// OutItem keeps its old value when the queue is empty.
			return false;
		}
		// The move must come first, because pop_front destroys the front item.
		OutItem = MoveTemp(Items.front());
		Items.pop_front();
		return true;
	}

	bool Peek(T& OutItem) const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (Items.empty())
		{
			return false;
		}
		OutItem = Items.front();
		return true;
	}

	// Only the consumer may use the pointer, and only until it dequeues or pops.
	T* Peek()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return Items.empty() ? nullptr : &Items.front();
	}

	const T* Peek() const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return Items.empty() ? nullptr : &Items.front();
	}

	bool Pop()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (Items.empty())
		{
			return false;
		}
		Items.pop_front();
		return true;
	}

	bool IsEmpty() const
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		return Items.empty();
	}

	void Empty()
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		Items.clear();
	}

private:
	// Mutable so that the const methods can lock it too.
	mutable std::mutex Mutex;
	std::deque<T> Items;
};
